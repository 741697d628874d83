// What reaches the workspace's widgets from outside them, in the signed-in window of the real main
// view: a symbol chosen in the title bar's search and the order it reaches the primary widgets in,
// an option contract or a plain symbol dropped on each kind and a widget joining a link colour alone.
#include "canvas_harness.h"

#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/core/workspace/dock_layout.h>
#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/canvas_view_actions.h>
#include <kovex/features/main_view/contract_drop.h>
#include <kovex/features/main_view/link_groups.h>
#include <kovex/features/main_view/reset_layout.h>
#include <kovex/features/main_view/widget_navigation.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/widget_helpers/flow_store.h>
#include <kovex/kit/prim/root.h>
#include <kovex/net/subscriptions.h>

#include <gui/elements/div.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovex::features {
namespace {

using core::PanelKind;
using testing::canvas_saves;
using testing::canvas_window;
using testing::notices;
using testing::opened_on_canvas;
using testing::stored_canvas;
using testing::Workspace;

// Feeds symbols and contracts into a signed-in workspace and reads back what the widgets, link
// groups, notices and stored canvas then hold. Symbols go in through the main view's port or
// through a drop, and symbol_of reads them out again by WidgetRef, which names a dock primary by
// kind or a canvas window by id. Notices pile up over a test, so the cases compare their number
// before and after a drop. canvas_saves starts its count anew at each call, so a bare call to it
// discards what came before.
constexpr char const* contract = "AAPL240315C00150000";

// A stand-in body whose redraw requests the test hears.
struct HeardBody {
    gui::AnyElement render(gui::Window&, gui::Context<HeardBody>&) { return gui::AnyElement(gui::div().size_full()); }
};

// Empty for a widget that holds no symbol, which is how the tests tell an unfed watchlist or a
// refused drop on Positions.
std::optional<std::string> symbol_of(Workspace& w, WidgetRef const& ref)
{
    return widget_current_symbol(w.view(), ref, w.app());
}

// Hands the contract straight to the drop handling, with no pointer movement. Without an
// underlying, a widget that can't show contracts has to take the root from the contract itself,
// here AAPL.
void drop(Workspace& w, WidgetRef const& ref, std::optional<std::string> underlying = std::nullopt)
{
    ContractDrag const drag { std::make_shared<std::string const>(contract), std::move(underlying), {} };
    // in_window runs the application until it is idle after the call, so symbols and notices can
    // be read as soon as drop returns.
    w.in_window([&](MainView& v, gui::Window& window, gui::Context<MainView>& cx) {
        drop_symbol_on_widget(v, ref, dropped_symbol(drag), window, cx);
    });
}

TEST(WorkspaceFeeds, AChosenSymbolReachesTheSymbolFollowersInOrderAndLeavesTheOthers)
{
    Workspace w;
    w.sign_in();
    // Declared before the subscriptions and so destroyed after them: their callbacks hold a
    // reference to this vector.
    std::vector<PanelKind> heard;
    std::vector<gui::Subscription> listening;
    for (auto const kind : core::all_panel_kinds) {
        // These three keep the views the workspace gave them and can't appear in heard; the news
        // is checked by its symbol instead. The watchlist does get a listening body, so feeding it
        // by mistake would show up in the order below.
        if (kind == PanelKind::News || kind == PanelKind::Positions || kind == PanelKind::AccountDetails)
            continue;
        auto body = w.app().new_entity(HeardBody {});
        // kind is captured by value because the callback runs long after this turn of the loop,
        // while heard is shared by reference.
        listening.push_back(
            w.app().observe(body, [&heard, kind](gui::Entity<HeardBody>, gui::App&) { heard.push_back(kind); }));
        w.update([&](MainView& v, gui::Context<MainView>&) {
            // Replaces an entry that is already there; a plain insert would leave the existing
            // view in place and the listener would hear nothing.
            v.primaries.insert_or_assign(kind, PendingWidget { kind, gui::AnyView(body) });
        });
    }
    // The news may already have a symbol after sign-in, so it is compared with its earlier value
    // and not with an empty one.
    auto const news_before = symbol_of(w, widget_ref::Primary { PanelKind::News });
    auto const groups_before = w.view().link_symbols;
    auto port = w.harness->read().views.main_view;

    port->feed_primary_views(w.app(), "MSFT");
    w.test().run_until_parked();
    // Comparing the whole vector checks the order and also that each follower asks for one redraw:
    // a kind notified twice would make it longer.
    EXPECT_EQ(heard,
        (std::vector<PanelKind> { PanelKind::OptionChain, PanelKind::Chart, PanelKind::OrderEntry,
            PanelKind::ActiveTrader, PanelKind::TimeSales, PanelKind::Level2 }));
    for (auto const kind : heard)
        EXPECT_EQ(symbol_of(w, widget_ref::Primary { kind }), "MSFT") << panel_kind_name(kind);
    EXPECT_FALSE(symbol_of(w, widget_ref::Primary { PanelKind::Watchlist })) << "the watchlist is not fed";
    EXPECT_EQ(symbol_of(w, widget_ref::Primary { PanelKind::News }), news_before) << "nor the news";
    EXPECT_EQ(w.view().link_symbols, groups_before) << "the link groups keep their symbols";
    EXPECT_EQ(w.view().primary_symbol, "MSFT");

    // Without this the six kinds of the first feed would stand ahead of the five expected now.
    heard.clear();
    port->feed_primary_symbol(w.app(), "NVDA");
    w.test().run_until_parked();
    EXPECT_EQ(heard,
        (std::vector<PanelKind> { PanelKind::OptionChain, PanelKind::OrderEntry, PanelKind::ActiveTrader,
            PanelKind::TimeSales, PanelKind::Level2 }))
        << "the symbol waiting at sign-in skips the chart";
    // The second feed uses another symbol so that a chart left alone, still on MSFT, differs from
    // one that was fed.
    EXPECT_EQ(symbol_of(w, widget_ref::Primary { PanelKind::Chart }), "MSFT");
}

TEST(WorkspaceFeeds, AChosenSymbolReachesTheRealPrimaryViews)
{
    Workspace w;
    w.sign_in();
    auto port = w.harness->read().views.main_view;
    port->feed_primary_views(w.app(), "MSFT");
    w.redraw();
    for (auto const kind : { PanelKind::OptionChain, PanelKind::Chart, PanelKind::OrderEntry, PanelKind::ActiveTrader,
             PanelKind::TimeSales, PanelKind::Level2 }) {
        // Rules out the placeholder used in the test above, so that the symbol read next comes
        // from a built view.
        ASSERT_FALSE(std::holds_alternative<PendingWidget>(w.view().primaries.at(kind))) << panel_kind_name(kind);
        EXPECT_EQ(symbol_of(w, widget_ref::Primary { kind }), "MSFT") << panel_kind_name(kind);
    }
}

TEST(WorkspaceFeeds, ADroppedContractIsShownRefusedOrTurnedIntoItsUnderlyingByKind)
{
    Workspace w;
    w.sign_in();
    w.update([](MainView& v, gui::Context<MainView>& cx) {
        // The chart and the time and sales share a colour, so a contract passed on by the chart's
        // group would replace the QQQ set here.
        v.dock.links[{ PanelKind::Chart, 0 }] = core::link_color_index(core::LinkColor::Blue);
        v.dock.links[{ PanelKind::TimeSales, 0 }] = core::link_color_index(core::LinkColor::Blue);
        set_widget_symbol(v, widget_ref::Primary { PanelKind::TimeSales }, "QQQ", cx.app());
    });
    struct Case {
        PanelKind kind;
        std::optional<std::string> underlying;
        std::optional<std::string> shown;
        std::optional<std::string> notice;
    };
    // The cases share one workspace but each drops on a different kind, so no result hides
    // another. Level 2 gets no underlying and derives AAPL from the contract. Active Trader is
    // given " spy ", which is trimmed, upper-cased and preferred to the contract's own root. The
    // chart shows the contract itself although an underlying came with it.
    for (auto const& [kind, underlying, shown, notice] : std::vector<Case> {
             { PanelKind::Positions, std::nullopt, std::nullopt,
                 "Option contracts can't be opened in Positions. Drop it on a Chart, Time & Sales, Level 2, Active "
                 "Trader, Watchlist or Order Entry." },
             { PanelKind::Level2, std::nullopt, "AAPL",
                 "Level 2 shows AAPL: the market feed has no order book for option contracts." },
             { PanelKind::ActiveTrader, std::string(" spy "), "SPY",
                 "Active Trader shows SPY: the market feed has no order book for option contracts." },
             { PanelKind::Chart, std::string("AAPL"), contract, std::nullopt },
         }) {
        auto const before = notices(w).size();
        drop(w, widget_ref::Primary { kind }, underlying);
        auto const after = notices(w);
        if (notice) {
            // Stops here on a mismatch, since back() on an empty list is undefined.
            ASSERT_EQ(after.size(), before + 1) << panel_kind_name(kind);
            EXPECT_EQ(after.back(), *notice);
        } else {
            EXPECT_EQ(after.size(), before) << panel_kind_name(kind);
        }
        EXPECT_EQ(symbol_of(w, widget_ref::Primary { kind }), shown) << panel_kind_name(kind);
    }
    EXPECT_EQ(symbol_of(w, widget_ref::Primary { PanelKind::TimeSales }), "QQQ")
        << "the chart's link group does not follow the contract";
    // Neither the QQQ set at the start nor the contract dropped on the blue chart leaves a symbol
    // with the group.
    EXPECT_FALSE(w.view().link_symbols[core::link_color_index(core::LinkColor::Blue)]);
}

TEST(WorkspaceFeeds, ADroppedSymbolIsShownOnItsTargetAloneOrRefusedByKind)
{
    Workspace w;
    w.sign_in();
    w.update([](MainView& v, gui::Context<MainView>& cx) {
        v.dock.links[{ PanelKind::Level2, 0 }] = core::link_color_index(core::LinkColor::Blue);
        v.dock.links[{ PanelKind::TimeSales, 0 }] = core::link_color_index(core::LinkColor::Blue);
        set_widget_symbol(v, widget_ref::Primary { PanelKind::TimeSales }, "QQQ", cx.app());
    });
    // The id of the view inside Positions, given below as the place a drag started from.
    auto const positions
        = canvas_widget_view(*widget_view_handle(w.view(), widget_ref::Primary { PanelKind::Positions })).entity_id();
    struct Case {
        PanelKind kind;
        gui::EntityId source;
        std::optional<std::string> shown;
        std::optional<std::string> notice;
    };
    // The list is built before the first drop, so the news is expected to keep the symbol it had
    // then. Positions dropped on itself gives neither a symbol nor a notice, unlike a drop on the
    // news, which is refused aloud. The chart's drag has a default source id and is still
    // accepted.
    for (auto const& [kind, source, shown, notice] : std::vector<Case> {
             { PanelKind::News, positions, symbol_of(w, widget_ref::Primary { PanelKind::News }),
                 "Symbols can't be opened in News. Drop it on a Chart, Time & Sales, Level 2, Active Trader, "
                 "Watchlist or Order Entry." },
             { PanelKind::Positions, positions, std::nullopt, std::nullopt },
             { PanelKind::Level2, positions, "MSFT", std::nullopt },
             { PanelKind::Chart, {}, "MSFT", std::nullopt },
         }) {
        auto const before = notices(w).size();
        DraggedSymbol const drag { std::make_shared<std::string const>("MSFT"), source };
        w.in_window([&](MainView& v, gui::Window& window, gui::Context<MainView>& cx) {
            drop_symbol_on_widget(v, widget_ref::Primary { kind }, dropped_symbol(drag), window, cx);
        });
        auto const after = notices(w);
        if (notice) {
            ASSERT_EQ(after.size(), before + 1) << panel_kind_name(kind);
            EXPECT_EQ(after.back(), *notice);
        } else {
            EXPECT_EQ(after.size(), before) << panel_kind_name(kind) << " takes a plain symbol without a word";
        }
        EXPECT_EQ(symbol_of(w, widget_ref::Primary { kind }), shown) << panel_kind_name(kind);
    }
    EXPECT_EQ(symbol_of(w, widget_ref::Primary { PanelKind::TimeSales }), "QQQ")
        << "the level 2's link group does not follow the symbol";
}

TEST(WorkspaceFeeds, ACanvasChartRewritesCanvasJsonForEveryDropAndALevel2OnlyWhenItsSymbolChanges)
{
    Workspace w(opened_on_canvas(
        { canvas_window(1, PanelKind::Chart, 0, 0, 600, 400), canvas_window(2, PanelKind::Level2, 620, 0, 300, 400) }));
    w.sign_in();
    // Discards the saves made up to sign-in, so that the next count belongs to the first drop
    // alone.
    canvas_saves(w);
    drop(w, widget_ref::Canvas { 1 });
    EXPECT_EQ(canvas_saves(w), 1u);
    EXPECT_EQ(stored_canvas(w).symbols.at(1), contract);
    // Drops the same contract again: the chart still saves once, where the level 2 below saves
    // nothing the second time.
    drop(w, widget_ref::Canvas { 1 });
    EXPECT_EQ(canvas_saves(w), 1u) << "the same symbol is written again";

    drop(w, widget_ref::Canvas { 2 });
    EXPECT_EQ(canvas_saves(w), 1u);
    // The stored symbols are keyed by window id, and the level 2 stores the underlying it shows,
    // not the contract dropped on it.
    EXPECT_EQ(stored_canvas(w).symbols.at(2), "AAPL");
    drop(w, widget_ref::Canvas { 2 });
    EXPECT_EQ(canvas_saves(w), 0u) << "it already showed the underlying";
    EXPECT_EQ(symbol_of(w, widget_ref::Canvas { 2 }), "AAPL");
}

TEST(WorkspaceFeeds, AContractWindowJoiningAColourAloneKeepsItsContractAndGivesTheGroupItsRoot)
{
    Workspace w(opened_on_canvas({ canvas_window(1, PanelKind::Chart, 0, 0, 600, 400),
        canvas_window(2, PanelKind::TimeSales, 620, 0, 300, 400) }));
    // Set before sign-in, so the chart already shows the contract when it joins the colour; the
    // assertion below confirms that starting point.
    w.update([](MainView& v, gui::Context<MainView>&) { v.canvas.symbols[1] = contract; });
    w.sign_in();
    ASSERT_EQ(symbol_of(w, widget_ref::Canvas { 1 }), contract);
    canvas_saves(w);
    w.update([](MainView& v, gui::Context<MainView>& cx) {
        set_widget_link_color(v, widget_ref::Canvas { 1 }, core::LinkColor::Blue, cx);
    });
    EXPECT_EQ(symbol_of(w, widget_ref::Canvas { 1 }), contract) << "it keeps the contract";
    // The blue group had no symbol and no other member, so the joining chart supplies one: the
    // root AAPL, while the window itself stays on the contract.
    EXPECT_EQ(w.view().link_symbols[core::link_color_index(core::LinkColor::Blue)], "AAPL");
    EXPECT_EQ(canvas_saves(w), 1u);
    // Windows are read by position here, so window 1 is at index 0, unlike the symbols, which are
    // looked up by id.
    EXPECT_EQ(stored_canvas(w).windows.at(0).group, core::LinkColor::Blue);

    // The order of joining matters: the group has a symbol by now, so this window takes it over
    // instead of supplying its own.
    w.update([](MainView& v, gui::Context<MainView>& cx) {
        set_widget_link_color(v, widget_ref::Canvas { 2 }, core::LinkColor::Blue, cx);
    });
    EXPECT_EQ(symbol_of(w, widget_ref::Canvas { 2 }), "AAPL") << "the second member receives the root";
}

} // namespace
} // namespace kovex::features

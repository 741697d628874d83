// The canvas windows' title bars over the real main view: the quote texts, what each kind's bar
// carries, the symbol group from the market store, the not-synced badge, and the presses on
// the bar and its buttons (focus, lock, raise, the move handed to the canvas, nothing saved).
#include "canvas_chrome_harness.h"

#include <kovex/app/stores/market_store.h>
#include <kovex/core/option_symbol.h>
#include <kovex/features/main_view/canvas_title_bar.h>
#include <kovex/storage/chart_state/chart_state_store.h>

#include <gtest/gtest.h>

#include <array>

namespace kovex::features {
namespace {

using core::PanelKind;
using namespace testing;

// Every live window's bar, one under the other, at the rem size of zoom 1 and font scale 1.
ChromeBuild title_bars(CanvasChromeActions actions)
{
    // Each call builds the bars anew from `view.canvas.windows`, so a changed order shows the next
    // time they are drawn. The closure owns its copy of the actions, since it is kept and run
    // after this function has returned.
    return [actions = std::move(actions)](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        auto column = gui::div();
        column.flex().flex_col().w(gui::px(700)).with_rem_size(14);
        for (std::size_t i = 0; i < view.canvas.windows.size(); ++i)
            column.child(title_bar_of(view, i, actions, window, cx));
        return gui::AnyElement(std::move(column));
    };
}

// Sends a quote through the market store, where the bars look it up by symbol, so `symbol` has to
// equal the window's own to show there. The redraw lets bars already on screen pick it up.
void quote(ChromeBench& bench, std::string symbol, std::optional<double> last, std::optional<double> change)
{
    core::Quote update;
    update.symbol = std::move(symbol);
    update.last_trade = last;
    update.net_change = change;
    bench.w.view().stores.market.update(
        bench.w.app(), [&](app::MarketStore& store, auto& cx) { app::apply_quote(store, std::move(update), cx); });
    bench.redraw();
}

// A window whose view stands for its kind, remembering `symbol`.
void give_widget(ChromeBench& bench, std::uint64_t id, PanelKind kind, std::string symbol = {})
{
    // Replaces the view that the canvas holds for the window, so a second call with the same id
    // swaps it. An empty `symbol` writes nothing, and one given by an earlier call would stay.
    bench.update([&](MainView& view, gui::Context<MainView>& cx) {
        view.canvas_widgets.insert_or_assign(id, new_pending_widget(kind, cx.app()));
        if (!symbol.empty())
            view.canvas.symbols.insert_or_assign(id, symbol);
        cx.notify();
    });
}

TEST(CanvasTitleBar, QuoteTextsSignTheChangeAndItsShareOfThePreviousClose)
{
    struct Case {
        std::optional<double> last;
        std::optional<double> change;
        CanvasQuoteTexts expected;
    };
    // The share is taken of the previous close, which is the last price less the change. 236.25 -
    // 1.25 = 235 and 1.25 / 235 gives 0.53%; 236.80 + 0.40 = 237.20 and -0.40 / 237.20 gives
    // -0.17%. In the third row the previous close is 2.5 - 2.5 = 0, so there is no share to show
    // and a dash stands in for it, while the change itself still appears.
    for (auto const& [last, change, expected] : std::array<Case, 6> { {
             { 236.25, 1.25, { "236.25", "+1.25 (+0.53%)" } },
             { 100.0, 2.5, { "100.00", "+2.50 (+2.56%)" } },
             { 2.5, 2.5, { "2.50", "+2.50 (\u2014)" } },
             { 236.80, -0.40, { "236.80", "-0.40 (-0.17%)" } },
             { std::nullopt, std::nullopt, { "\u2014", "\u2014 (\u2014)" } },
             { 10.0, std::nullopt, { "10.00", "\u2014 (\u2014)" } },
         } })
        EXPECT_EQ(canvas_quote_texts(last, change), expected) << expected.change;
}

TEST(CanvasTitleBar, EachKindCarriesItsOwnPartsOfTheBar)
{
    struct Case {
        PanelKind kind;
        char const* label;
        bool search;
        bool link;
    };
    ChromeBench bench;
    RecordedActions recorded;
    // The two flags are independent of each other: a watchlist has the link chip without the
    // search, the chart and the chain have both, and positions and the TV have neither.
    std::array<Case, 5> const cases { {
        { PanelKind::Watchlist, "Watchlist", false, true },
        { PanelKind::Positions, "Positions", false, false },
        { PanelKind::Chart, "Chart", true, true },
        { PanelKind::OptionChain, "Chain", true, true },
        { PanelKind::Tv, "TV", false, false },
    } };
    std::vector<core::CanvasWindow> windows;
    // Window ids start at 10 while positions start at 0. The title's element id uses the position
    // and the buttons' ids use the window id, so mixing the two up would fail here.
    for (std::size_t i = 0; i < cases.size(); ++i)
        windows.push_back(canvas_window(10 + i, cases[i].kind, 0, 0, 400, 300));
    bench.set_windows(windows);
    bench.show(title_bars(recorded.actions));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto const id = std::to_string(10 + i);
        auto const& expected = cases[i];
        EXPECT_TRUE(bench.shows(gui::ElementId("canvas-title-" + std::to_string(i)))) << expected.label;
        EXPECT_TRUE(bench.drew_text(expected.label)) << expected.label;
        EXPECT_EQ(bench.shows(gui::ElementId("canvas-search-" + id)), expected.search) << expected.label;
        EXPECT_EQ(bench.shows(gui::ElementId("link-chip-canvas-" + id)), expected.link) << expected.label;
        EXPECT_TRUE(bench.shows(gui::ElementId("canvas-popout-" + id))) << expected.label;
        EXPECT_TRUE(bench.shows(gui::ElementId("canvas-close-" + id))) << expected.label;
        // The canvas built a view for each window; only the chain's shows a symbol of its own.
        EXPECT_EQ(bench.shows(gui::ElementId("canvas-title-sym-" + id)), expected.kind == PanelKind::OptionChain)
            << expected.label;
    }
    auto const bar = bench.bounds("canvas-title-0");
    ASSERT_TRUE(bar);
    // 2.5 rem at the 14 px set by `title_bars` is 2.5 x 14 = 35 px.
    EXPECT_FLOAT_EQ(bar->size.height, 35) << "2.5 rem";
    EXPECT_TRUE(bench.drew_text("\u2715"));
}

TEST(CanvasTitleBar, TheSymbolGroupShowsTheWindowsSymbolWithItsQuote)
{
    ChromeBench bench;
    RecordedActions recorded;
    // Three cases side by side: a symbol with a quote, a kind that shows a symbol but has none
    // yet, and a kind that shows none.
    bench.set_windows({ canvas_window(7, PanelKind::OptionChain, 0, 0, 400, 300),
        canvas_window(8, PanelKind::Level2, 0, 0, 400, 300), canvas_window(9, PanelKind::Watchlist, 0, 0, 240, 468) });
    give_widget(bench, 7, PanelKind::OptionChain, "AAPL");
    give_widget(bench, 8, PanelKind::Level2);
    // The watchlist is given a symbol on purpose, so its absence from the bar comes from the kind
    // and not from an empty value.
    give_widget(bench, 9, PanelKind::Watchlist, "MSFT");
    quote(bench, "AAPL", 236.25, 1.25);
    bench.show(title_bars(recorded.actions));

    EXPECT_TRUE(bench.shows("canvas-title-sym-7"));
    for (char const* text : { "AAPL", "236.25", "+1.25 (+0.53%)" })
        EXPECT_TRUE(bench.drew_text(text)) << text;
    EXPECT_TRUE(bench.shows("canvas-title-sym-8")) << "an empty symbol still shows the group";
    // Window 7 has its quote and window 9 shows no symbol group, so these dashes can only be
    // window 8's.
    EXPECT_TRUE(bench.drew_text("\u2014 (\u2014)")) << "no quote for it";
    EXPECT_FALSE(bench.shows("canvas-title-sym-9")) << "a watchlist shows no symbol of its own";
    EXPECT_FALSE(bench.drew_text("MSFT"));

    // An option symbol is spelled out; its tooltip says the same.
    std::string const option = "AAPL240315C00200000";
    give_widget(bench, 7, PanelKind::OptionChain, option);
    auto const spelled = core::display_symbol(option);
    // If the spelled-out form were the same as the raw symbol, finding it on the bar would prove
    // nothing, so the test stops here in that case.
    ASSERT_NE(spelled, option);
    EXPECT_EQ(bench.text_runs(spelled), 1u);
    // The hover adds the tooltip's copy of the text to the bar's, which takes the count from 1 to
    // 2.
    bench.hover("canvas-title-sym-7");
    EXPECT_EQ(bench.text_runs(spelled), 2u) << "the bar's and the tooltip's";
}

TEST(CanvasTitleBar, AChartWindowSavedOnThisComputerOnlyCarriesTheBadge)
{
    ChromeBench bench;
    RecordedActions recorded;
    bench.set_windows(
        { canvas_window(7, PanelKind::Chart, 0, 0, 800, 550), canvas_window(8, PanelKind::Chart, 0, 0, 800, 550) });
    // Ten extra dock charts take the ten synced places before the canvas chart.
    auto& charts = bench.w.files->chart_state_store();
    for (std::uint64_t instance = 1; instance <= 10; ++instance)
        storage::update_chart_prefs(
            storage::dock_extra_chart_slot(instance), [](storage::ChartPrefs& prefs) { prefs.symbol = "AAPL"; },
            charts);
    // Has to be saved after the loop: as the eleventh chart it is one past the ten places, and
    // that is what earns it the badge.
    storage::update_chart_prefs(
        storage::canvas_chart_slot(7), [](storage::ChartPrefs& prefs) { prefs.symbol = "SPY"; }, charts);
    bench.show(title_bars(recorded.actions));
    EXPECT_TRUE(bench.shows("canvas-unsynced-7"));
    // Window 8 has nothing saved, so there is nothing that could fail to sync.
    EXPECT_FALSE(bench.shows("canvas-unsynced-8")) << "a chart without a saved slot";
}

TEST(CanvasTitleBar, ThePadlockShowsWhileTheWindowHoldsTheLockAndTheRingShows)
{
    ChromeBench bench;
    RecordedActions recorded;
    bench.set_windows({ canvas_window(1, PanelKind::Watchlist, 0, 0, 240, 468) });
    struct Case {
        bool ring;
        bool locked;
        bool padlock;
    };
    // The padlock needs both flags. A lock without the ring stays hidden, and so does the ring on
    // a window that does not hold the lock.
    for (auto const [ring, locked, padlock] :
        std::array<Case, 3> { { { true, true, true }, { false, true, false }, { true, false, false } } }) {
        // Set as the bar is built: no canvas draws the window's widget, so the focus upkeep of
        // the main window's frames would take the lock away again.
        bench.show([ring, locked, bars = title_bars(recorded.actions)](
                       MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
            // Both flags are set before `bars` runs, so the bar built in this same call already
            // reads them.
            view.focus_display = ring;
            view.locked = locked ? std::optional<WidgetRef>(widget_ref::Canvas { 1 }) : std::nullopt;
            return bars(view, window, cx);
        });
        EXPECT_EQ(bench.shows("island-lock"), padlock) << ring << locked;
    }
}

TEST(CanvasTitleBar, APressOnTheBarFocusesRaisesAndHandsTheMoveToTheCanvas)
{
    ChromeBench bench;
    RecordedActions recorded;
    // The list runs from the bottom-most window to the top-most, so window 1, first in it, has the
    // longest way to rise.
    bench.set_windows({ canvas_window(1, PanelKind::Watchlist, 10, 20, 240, 468),
        canvas_window(2, PanelKind::Positions, 300, 20, 750, 400),
        canvas_window(3, PanelKind::News, 600, 20, 900, 560) });
    bench.show(title_bars(recorded.actions));
    bench.canvas_saves();

    auto const label = bench.bounds("canvas-title-0");
    ASSERT_TRUE(label);
    // Presses 20 px in from the bar's left end at half its height, where the label is. The bars
    // stand in a plain column here, so this point has nothing to do with the window's place on the
    // canvas.
    gui::Point<float> const at { label->origin.x + 20, label->center().y };
    bench.press_at(at);
    std::vector<std::uint64_t> order;
    for (auto const& window : bench.view().canvas.windows)
        order.push_back(window.id);
    EXPECT_EQ(order, (std::vector<std::uint64_t> { 2, 3, 1 })) << "the bottom-most window comes to the top";
    // Checked with ASSERT because `back()` below needs a recorded move.
    ASSERT_EQ(recorded.moves->size(), 1u);
    // The window is raised before the move begins, so the move carries its new index 2 and not the
    // 0 it had when pressed. An index taken before the raise would move another window.
    EXPECT_EQ(recorded.moves->back().index, 2u);
    EXPECT_EQ(recorded.moves->back().pointer, at);
    // The start position is the window's own 10, 20 on the canvas, kept apart from the pointer so
    // that a move can be worked out from the two.
    EXPECT_EQ(recorded.moves->back().x, 10);
    EXPECT_EQ(recorded.moves->back().y, 20);
    EXPECT_EQ(bench.view().focused, (WidgetRef { widget_ref::Canvas { 1 } }));
    EXPECT_EQ(bench.view().locked, std::nullopt) << "without the focus ring the lock stays";
    EXPECT_EQ(bench.canvas_saves(), 0u) << "nothing is saved at the press";

    // The top-most window's bar: the order stays; with the ring showing, the window takes the
    // lock (seen as the move starts: no canvas draws the widget, so the next frame drops it).
    auto locked_at_move = std::make_shared<std::optional<WidgetRef>>();
    auto actions = recorded.actions;
    // Replaces this one action in a copy. The lock is noted inside the call, the one moment at
    // which it is sure to be still held.
    actions.begin_window_move = [locked_at_move](MainView& view, CanvasMoveStart const&, gui::Window&,
                                    gui::Context<MainView>&) { *locked_at_move = view.locked; };
    bench.show(title_bars(actions));
    bench.update([](MainView& view, gui::Context<MainView>& cx) {
        view.focus_display = true;
        cx.notify();
    });
    // Title ids follow the position, so after the raise above "canvas-title-2" is window 1's bar.
    auto const top = bench.bounds("canvas-title-2");
    bench.press_at({ top->origin.x + 20, top->center().y });
    order.clear();
    for (auto const& window : bench.view().canvas.windows)
        order.push_back(window.id);
    EXPECT_EQ(order, (std::vector<std::uint64_t> { 2, 3, 1 }));
    EXPECT_EQ(*locked_at_move, (WidgetRef { widget_ref::Canvas { 1 } }));
}

TEST(CanvasTitleBar, TheButtonsActWithoutRaisingOrMoving)
{
    ChromeBench bench;
    RecordedActions recorded;
    bench.set_windows(
        { canvas_window(4, PanelKind::Chart, 0, 0, 800, 550), canvas_window(5, PanelKind::Level2, 0, 0, 760, 240) });
    bench.show(title_bars(recorded.actions));

    // The recorder only notes "close 4" and closes nothing, so the window is still there for the
    // search press that follows.
    bench.press("canvas-close-4");
    bench.press("canvas-search-4");
    bench.press("canvas-popout-5");
    // The pop-out press was only recorded as well, so the popped-out state is set by hand. The
    // same button then asks for the opposite action.
    bench.update([](MainView& view, gui::Context<MainView>& cx) {
        view.popouts[widget_ref::Canvas { 5 }] = PopoutEntry {};
        cx.notify();
    });
    bench.press("canvas-popout-5");
    EXPECT_EQ(
        *recorded.calls, (std::vector<std::string> { "close 4", "search 4", "pop out 5", "bring back canvas(5)" }))
        << "each button its own action";
    // Window 4 is the bottom-most and had two of its buttons pressed, so a raise by either would
    // have moved it from the front of the list.
    EXPECT_EQ(bench.view().canvas.windows.front().id, 4u) << "no raise";
    EXPECT_TRUE(recorded.moves->empty()) << "no move";
}

TEST(CanvasTitleBar, ThePopOutButtonsTooltipFollowsThePoppedOutState)
{
    ChromeBench bench;
    RecordedActions recorded;
    bench.set_windows({ canvas_window(5, PanelKind::Level2, 0, 0, 760, 240) });
    bench.show(title_bars(recorded.actions));
    bench.hover("canvas-popout-5");
    EXPECT_TRUE(bench.drew_text("Open in a window"));
    bench.update([](MainView& view, gui::Context<MainView>& cx) {
        view.popouts[widget_ref::Canvas { 5 }] = PopoutEntry {};
        cx.notify();
    });
    // Leaves the button for its neighbour first, so that the second hover starts afresh and its
    // tooltip is made from the popped-out state.
    bench.hover("canvas-close-5");
    bench.hover("canvas-popout-5");
    EXPECT_TRUE(bench.drew_text("Bring back"));
}

TEST(CanvasTitleBar, TheSearchShortcutIdIsTheKindsOwn)
{
    EXPECT_EQ(canvas_search_shortcut_id(PanelKind::OptionChain), "search_symbol") << "its \"Change underlying\"";
    EXPECT_EQ(canvas_search_shortcut_id(PanelKind::Chart), "symbol_search");
    EXPECT_EQ(canvas_search_shortcut_id(PanelKind::Level2), "symbol_search");
    // A positions bar has no search button, yet the function still answers with an id instead of
    // failing.
    EXPECT_EQ(canvas_search_shortcut_id(PanelKind::Positions), "symbol_search") << "none: the first name";
}

} // namespace
} // namespace kovex::features

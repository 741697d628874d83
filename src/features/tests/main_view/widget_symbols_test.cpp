// The dock widgets' symbols kept with the layout in the signed-in window of the real main view:
// a widget's choice recorded in layout.json and shown again by the next main view (as after a
// restart or a sign-in that restores the layouts), and each link group starting on the symbol
// its members stored, extra dock instances included.
#include "workspace_harness.h"

#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/level2/level2_view.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/time_and_sales/time_sales_view.h>
#include <kovex/storage/chart_state/chart_state_store.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kovex::features {
namespace {

using core::PanelKind;
using core::TabId;
using testing::Workspace;

std::optional<std::string> symbol_of(Workspace& w, WidgetRef const& ref)
{
    return widget_current_symbol(w.view(), ref, w.app());
}

std::optional<std::string> primary_symbol_of(Workspace& w, PanelKind kind)
{
    return symbol_of(w, widget_ref::Primary { kind });
}

// A symbol chosen inside the primary tape or level 2, as its own search chooses one.
void choose(Workspace& w, PanelKind kind, std::string symbol)
{
    auto const& widget = w.view().primaries.at(kind);
    if (auto const* tape = std::get_if<gui::Entity<time_and_sales::TimeSalesView>>(&widget))
        tape->update(
            w.app(), [&](auto& v, auto& cx) { time_and_sales::apply_time_sales_symbol_choice(v, symbol, cx); });
    else if (auto const* book = std::get_if<gui::Entity<level2::Level2View>>(&widget))
        book->update(w.app(), [&](auto& v, auto& cx) { level2::apply_level2_symbol_choice(v, symbol, cx); });
    else
        ADD_FAILURE() << "no tape or level 2 view";
    w.redraw();
}

// The main view made again from the files, as a sign-in that restores the layouts makes it.
void next_main_view(Workspace& w)
{
    w.harness->update([](app::AppState& state, gui::Context<app::AppState>& cx) {
        state.rebuild_main_view = true;
        cx.notify();
    });
    w.redraw();
}

std::optional<std::string> recorded(core::DockLayout const& dock, TabId tab)
{
    auto const found = dock.symbols.find(tab);
    return found == dock.symbols.end() ? std::nullopt : std::optional(found->second);
}

TEST(WidgetSymbols, ADockWidgetsChoiceIsKeptWithTheLayoutAndComesBackWithTheNextMainView)
{
    Workspace w;
    w.sign_in();
    w.dock_saves();
    choose(w, PanelKind::TimeSales, "KVXA");
    EXPECT_EQ(w.dock_saves(), 1u);
    choose(w, PanelKind::Level2, "msft");
    EXPECT_EQ(w.dock_saves(), 1u);
    choose(w, PanelKind::Level2, "MSFT");
    EXPECT_EQ(w.dock_saves(), 0u) << "nothing changed, nothing written";
    auto const stored = w.stored_dock();
    EXPECT_EQ(recorded(stored, { PanelKind::TimeSales, 0 }), "KVXA");
    EXPECT_EQ(recorded(stored, { PanelKind::Level2, 0 }), "MSFT");
    EXPECT_EQ(recorded(stored, { PanelKind::ActiveTrader, 0 }), "SPY") << "what the others show is kept as well";
    EXPECT_EQ(recorded(stored, { PanelKind::Chart, 0 }), std::nullopt) << "the chart keeps its own in the chart state";

    next_main_view(w);
    EXPECT_EQ(primary_symbol_of(w, PanelKind::TimeSales), "KVXA");
    EXPECT_EQ(primary_symbol_of(w, PanelKind::Level2), "MSFT");
    EXPECT_EQ(primary_symbol_of(w, PanelKind::ActiveTrader), "SPY");
    EXPECT_EQ(w.dock_saves(), 0u) << "starting on the stored symbols writes nothing";

    // The widget of the new main view is followed as the first one was.
    choose(w, PanelKind::TimeSales, "NVDA");
    EXPECT_EQ(recorded(w.stored_dock(), { PanelKind::TimeSales, 0 }), "NVDA");
    next_main_view(w);
    EXPECT_EQ(primary_symbol_of(w, PanelKind::TimeSales), "NVDA");
}

TEST(WidgetSymbols, ALinkedWidgetStartsOnTheSymbolItsGroupStored)
{
    auto dock = core::default_dock_layout();
    auto const extra_book = core::dock_add_widget(dock, PanelKind::Level2, std::nullopt, 1);
    auto const extra_tape = core::dock_add_widget(dock, PanelKind::TimeSales, std::nullopt, 1);
    ASSERT_TRUE(extra_book && extra_tape);
    auto const blue = core::link_color_index(core::LinkColor::Blue);
    dock.links = { { { PanelKind::Chart, 0 }, blue }, { { PanelKind::ActiveTrader, 0 }, blue },
        { { PanelKind::OptionChain, 0 }, blue }, { extra_book->tab, blue } };
    // The trader and the chain were never recorded; the unlinked widgets keep their own.
    dock.symbols = { { { PanelKind::Level2, 0 }, "MSFT" }, { extra_tape->tab, "NVDA" }, { extra_book->tab, "AAPL" } };
    Workspace w({ .dock = dock, .size = { 1200, 800 }, .seed = [](storage::Stores& files) {
                     storage::update_chart_prefs(
                         storage::dock_chart_slot(), [](storage::ChartPrefs& prefs) { prefs.symbol = "KVXA"; },
                         files.chart_state_store());
                 } });
    w.sign_in();

    EXPECT_EQ(w.view().link_symbols[blue], "KVXA") << "the one symbol the Blue members stored";
    for (auto const kind : { PanelKind::Chart, PanelKind::ActiveTrader, PanelKind::OptionChain })
        EXPECT_EQ(primary_symbol_of(w, kind), "KVXA") << panel_kind_name(kind);
    EXPECT_EQ(symbol_of(w, widget_ref::Dock { extra_book->tab }), "KVXA")
        << "a linked extra instance follows its group";
    EXPECT_EQ(primary_symbol_of(w, PanelKind::Level2), "MSFT");
    EXPECT_EQ(symbol_of(w, widget_ref::Dock { extra_tape->tab }), "NVDA");
    EXPECT_EQ(primary_symbol_of(w, PanelKind::TimeSales), "SPY") << "nothing stored: the start symbol";
}

} // namespace
} // namespace kovex::features

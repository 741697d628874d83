// The positions widget in the signed-in window: the dock's Positions tab shows the live widget
// over the application's stores, and its row menu emits the ticket intents.
#include "../main_view/workspace_harness.h"
#include "positions_records.h"

#include <kovex/features/positions/positions_view.h>

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace kovex::features::positions {
namespace {

// Walks one path through the widget: an empty store shows the loading text, a snapshot put into
// the shared store reaches the widget without a direct call to it, and a choice in the row menu
// comes back out as an intent.
TEST(PositionsWorkspace, ThePositionsTabShowsTheLiveWidget)
{
    features::testing::Workspace w;
    w.sign_in();
    auto const* view = std::get_if<gui::Entity<PositionsView>>(&w.view().primaries.at(core::PanelKind::Positions));
    ASSERT_TRUE(view) << "the primary positions widget is the live view";
    EXPECT_TRUE(w.shows("positions"));
    EXPECT_TRUE(w.drew_text("Loading positions\u2026"));

    std::vector<PositionsTicketIntent> intents;
    auto const listening = w.app().subscribe<PositionsTicketIntent>(*view,
        [&](gui::Entity<PositionsView>, PositionsTicketIntent const& intent, gui::App&) { intents.push_back(intent); });
    // The subscription is already in place here, so no intent can slip by unrecorded.
    w.harness->read().positions_store.update(w.app(), [](app::PositionsStore& store, auto& cx) {
        app::apply_positions_snapshot(store, { testing::holding("KVXA", 100, 180.5) }, cx);
    });
    w.redraw();
    EXPECT_TRUE(w.drew_text("1 position"));
    EXPECT_TRUE(w.drew_text("KVXA"));

    // The redraw after the right click lays out the menu, so that its close entry has a position
    // for the next click.
    w.test().mouse_down(w.window(), w.centre(gui::ElementId("frozen-row", 0)), gui::MouseButton::Right);
    w.redraw();
    w.test().click(w.window(), gui::ElementId("pos-rowmenu-close"));
    w.redraw();
    // Closing a holding of 100 stages a sell of the same 100, and comparing whole vectors also
    // rules out a second intent.
    std::vector<PositionsTicketIntent> const expected { StageOrder {
        std::nullopt, "KVXA", 100, core::OrderSide::Sell, std::nullopt, std::nullopt } };
    EXPECT_EQ(intents, expected);
}

} // namespace
} // namespace kovex::features::positions

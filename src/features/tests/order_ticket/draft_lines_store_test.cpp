// The draft lines the ticket publishes for the charts: only while shown, not while it still shows
// the order last placed, with the exits' amounts, rebuilt only when the ticket's summary changed
// and a change only when the lines differ.
#include "ticket_harness.h"

#include <kovex/features/order_ticket/draft_lines_store.h>
#include <kovex/features/order_ticket/ticket_staging.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kovex::features::order_ticket {
namespace {

using testing::TicketHarness;

// Drives a ticket through the harness and reads back the lines it leaves in the app's draft lines
// store. Each test starts from show_buy_with_exits, then changes the ticket by an act or by typing
// and looks at the store again. Code that sets a ticket field directly calls cx.notify()
// afterwards, while typed text and set_ticket_shown need no such call here. The ids come in the
// order entry, tp, sl, which the tests that index the lines depend on.
std::vector<std::string> line_ids(TicketHarness& h)
{
    std::vector<std::string> ids;
    for (auto const& line : draft_lines_store_global(h.app()).read(h.app()).lines)
        ids.push_back(line.id);
    return ids;
}

// Leaves a shown ticket for 100 XYZ at 50, with a take profit at 55 and a stop loss at 48. The
// exits are enabled and put in Price mode before the typing, so that the typed numbers are read as
// prices.
void show_buy_with_exits(TicketHarness& h)
{
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        stage_order(t, { .symbol = "XYZ", .price = 50.0, .quantity = 100 }, w, cx);
        set_ticket_shown(t, true, cx);
        for (auto* exit : { &t.take_profit_input, &t.stop_loss_input }) {
            exit->enabled = true;
            exit->mode = ExitMode::Price;
        }
    });
    h.type_into(h.read().take_profit_input.input, "55");
    h.type_into(h.read().stop_loss_input.input, "48");
}

TEST(DraftLines, AreDrawnOnlyWhileTheTicketShows)
{
    TicketHarness h;
    show_buy_with_exits(h);
    EXPECT_EQ(line_ids(h), (std::vector<std::string> { "entry", "tp", "sl" }));

    h.act([](OrderTicket& t, gui::Window&, auto& cx) { set_ticket_shown(t, false, cx); });
    EXPECT_TRUE(line_ids(h).empty());
    // Showing the ticket again brings the three lines back without staging, so hiding it clears
    // the store but not the draft.
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { set_ticket_shown(t, true, cx); });
    EXPECT_EQ(line_ids(h).size(), 3u);
}

TEST(DraftLines, CarryTheExitsProfitAndLoss)
{
    TicketHarness h;
    show_buy_with_exits(h);
    auto const& lines = draft_lines_store_global(h.app()).read(h.app()).lines;
    ASSERT_EQ(lines.size(), 3u);
    // The amounts are the distance from the entry times the quantity: (55 - 50) × 100 = 500 and
    // (48 - 50) × 100 = -200. The exits of a buy are sells.
    EXPECT_EQ(lines[1].amount, std::optional<double>(500));
    EXPECT_EQ(lines[2].amount, std::optional<double>(-200));
    EXPECT_EQ(lines[1].side, core::OrderSide::Sell);
}

TEST(DraftLines, WaitWhileTheTicketShowsTheOrderLastPlaced)
{
    TicketHarness h;
    show_buy_with_exits(h);
    h.act([](OrderTicket& t, gui::Window&, auto& cx) {
        // A snapshot of the ticket as it stands makes the last placed order equal to the one
        // shown, without sending anything.
        t.last_result = snapshot_ticket(t, cx.app());
        cx.notify();
    });
    EXPECT_TRUE(line_ids(h).empty());

    // One edit makes the ticket differ from that order: the result is dropped and the lines
    // return.
    h.type_into(h.read().take_profit_input.input, "56");
    EXPECT_EQ(line_ids(h).size(), 3u);
    EXPECT_EQ(h.read().last_result, std::nullopt);
}

TEST(DraftLines, ChangeOnlyWhenTheLinesDiffer)
{
    TicketHarness h;
    show_buy_with_exits(h);
    int changes = 0;
    auto const store = draft_lines_store_global(h.app());
    // Observing starts after the setup, so the changes made by staging and typing aren't counted.
    auto subscription = h.app().observe(store, [&](gui::Entity<DraftLinesStore>, gui::App&) { ++changes; });

    // Frames of a ticket that did not change, and a change that draws the same lines.
    for (int frame = 0; frame < 3; ++frame)
        h.act([](OrderTicket&, gui::Window&, auto& cx) { cx.notify(); });
    h.act([](OrderTicket& t, gui::Window&, auto& cx) {
        t.details_open = true;
        cx.notify();
    });
    EXPECT_EQ(changes, 0);

    // Moving the stop from 48 to 47 alters its line, and typing the whole text counts as one
    // change.
    h.type_into(h.read().stop_loss_input.input, "47");
    EXPECT_EQ(changes, 1);
}

TEST(DraftLines, AreRebuiltOnlyWhenTheTicketsSummaryChanged)
{
    TicketHarness h;
    show_buy_with_exits(h);
    // The store is emptied behind the ticket's back, so a rebuild would show as lines coming back.
    // Counting changes couldn't reveal it, because a rebuild that gives equal lines reports no
    // change.
    auto const store = draft_lines_store_global(h.app());
    // Lines taken out of the store stay out while the ticket's summary stays the same.
    store_draft_lines(store, {}, h.app());
    h.act([](OrderTicket& t, gui::Window&, auto& cx) {
        t.details_open = true;
        cx.notify();
    });
    EXPECT_TRUE(line_ids(h).empty());

    h.type_into(h.read().stop_loss_input.input, "47");
    EXPECT_EQ(line_ids(h), (std::vector<std::string> { "entry", "tp", "sl" }));
}

// The ticket is staged with a price of 50 and then switched to Market, which removes the entry
// line while both exits stay.
TEST(DraftLines, AMarketOrderHasExitsButNoEntry)
{
    TicketHarness h;
    h.quote("XYZ", 49.90, 50.10);
    show_buy_with_exits(h);
    h.act([](OrderTicket& t, gui::Window&, auto& cx) {
        t.order_type = core::OrderType::Market;
        cx.notify();
    });
    EXPECT_EQ(line_ids(h), (std::vector<std::string> { "tp", "sl" }));
}

} // namespace
} // namespace kovex::features::order_ticket

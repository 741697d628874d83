// Saving new exits for a held position: the old exits are cancelled, the new ones go out once
// the orders store shows the old ones ended, a fill stops the save, 10 seconds without the
// cancels' confirmation gives up, and a replaced old exit is followed to its newer order.
#include <kovex/features/order_ticket/exit_replacement.h>

#include "ticket_harness.h"

#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/features/order_ticket/ticket_submit.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace kovex::features::order_ticket {
namespace {

using namespace std::chrono_literals;
using testing::order_record;
using testing::position;
using testing::TicketHarness;

// Plays the broker by hand against a ticket that protects a held position. ProtectRun sets up the
// position, quote and old exits, save() submits, and each later set_orders delivers order statuses
// that make the replacement wait, place the new exits or stop. The take profit is O-1 and the stop
// loss O-2 in every update, so a later record stands for the same order. take_sent hands over what
// was sent since its last call, so a call left out lets earlier commands show up in a later check.
// The ten-second limit is reached with advance_clock.
core::OrderRecord exit_order(std::string id, std::string type, core::OrderStatus status, std::string cl_ord_id,
    std::optional<std::string> orig = std::nullopt)
{
    auto order = order_record(std::move(id), status, std::move(cl_ord_id), std::move(orig));
    order.side = core::OrderSide::Sell;
    order.quantity = 100;
    order.order_type = std::move(type);
    // Tests order.order_type because type has been moved from. Any type other than LIMIT gets a
    // stop price.
    if (order.order_type == "LIMIT")
        order.limit_price = 55;
    else
        order.stop_price = 45;
    return order;
}

// Status and filled quantity are set separately, so a test of a partial fill must pass both.
core::OrderRecord take_profit(core::OrderStatus status, double filled = 0)
{
    auto order = exit_order("O-1", "LIMIT", status, "C-1");
    order.filled_quantity = filled;
    return order;
}

core::OrderRecord stop_loss(core::OrderStatus status)
{
    return exit_order("O-2", "STOP", status, "C-2");
}

std::vector<std::string> names(std::vector<net::NetCommand> const& commands)
{
    std::vector<std::string> out;
    for (auto const& command : commands)
        out.emplace_back(net::command_name(command));
    return out;
}

// Commands of other kinds are skipped, and the ids keep the order in which the cancels were sent.
std::vector<std::string> cancelled_ids(std::vector<net::NetCommand> const& commands)
{
    std::vector<std::string> ids;
    for (auto const& command : commands)
        if (auto const* cancel = std::get_if<net::command::CancelOrder>(&command))
            ids.push_back(cancel->order.id);
    return ids;
}

// A long 100 XYZ with its two exits on, and the given working orders.
struct ProtectRun {
    TicketHarness h;
    std::vector<TicketEvent> events;
    // Declared last so that it is destroyed first, while the harness and the events vector its
    // callback writes to still exist.
    gui::Subscription listening;

    explicit ProtectRun(std::vector<core::OrderRecord> orders)
    {
        // The callback holds this, so a ProtectRun has to stay where it was built.
        listening = h.app().subscribe<TicketEvent>(h.ticket,
            [this](gui::Entity<OrderTicket>, TicketEvent const& event, gui::App&) { events.push_back(event); });
        // The position, quote and orders are in place before the protect form loads, so it opens
        // on a position that already has its exits.
        h.hold({ position("XYZ", 100, 48) });
        h.quote("XYZ", 49.90, 50.10, 50.00);
        h.set_orders(std::move(orders));
        h.act([](OrderTicket& t, gui::Window& w, auto& cx) { load_position_for_protect(t, { "XYZ" }, w, cx); });
        h.type_into(h.read().quantity_input, "100");
        // Throws away whatever the setup sent, so the first take_sent after save() holds only the
        // save's commands.
        h.take_sent();
    }

    void save()
    {
        // Passing true goes past the review stage; the review test passes false and stops there.
        h.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, true, w, cx); });
    }

    // Gives nullopt in any stage but Result, so comparing it with a text checks the stage as well.
    std::optional<std::string> result()
    {
        if (auto const* shown = std::get_if<stage::Result>(&h.read().stage))
            return shown->text;
        return std::nullopt;
    }
};

// With nothing to cancel, the save goes straight to Sending and replacing_exits stays false. After
// a real replacement the same stage has that flag set.
TEST(ExitReplacement, WithoutWorkingExitsTheNewOnesGoAtOnce)
{
    ProtectRun run({});
    run.save();
    EXPECT_EQ(names(run.h.take_sent()), std::vector<std::string> { "PlaceAdvancedOrder" });
    EXPECT_TRUE(std::holds_alternative<stage::Sending>(run.h.read().stage));
    EXPECT_FALSE(run.h.read().replacing_exits);
}

TEST(ExitReplacement, TwoWorkingExitsAreCancelledAndTheNewOnesGoOnceBothAreCancelled)
{
    ProtectRun run({ take_profit(core::OrderStatus::New), stop_loss(core::OrderStatus::New) });
    run.save();
    EXPECT_EQ(cancelled_ids(run.h.take_sent()), (std::vector<std::string> { "O-1", "O-2" }));
    EXPECT_TRUE(std::holds_alternative<stage::CancellingExits>(run.h.read().stage));

    // PendingCancel is not an end: that stop could still fill, and new exits beside it could sell
    // more than the position holds.
    run.h.set_orders({ take_profit(core::OrderStatus::Canceled), stop_loss(core::OrderStatus::PendingCancel) });
    EXPECT_TRUE(run.h.take_sent().empty()) << "one cancel still open";
    run.h.set_orders({ take_profit(core::OrderStatus::Canceled), stop_loss(core::OrderStatus::Canceled) });
    EXPECT_EQ(names(run.h.take_sent()), std::vector<std::string> { "PlaceAdvancedOrder" });
    EXPECT_TRUE(std::holds_alternative<stage::Sending>(run.h.read().stage));
    EXPECT_TRUE(run.h.read().replacing_exits);
    // The same final statuses arrive a second time, as a repeated store update would bring them,
    // and must not place a second set.
    run.h.set_orders({ take_profit(core::OrderStatus::Canceled), stop_loss(core::OrderStatus::Canceled) });
    EXPECT_TRUE(run.h.take_sent().empty()) << "the new exits go once";
    // The give-up time passes with the ticket already in Sending and must not turn it into a
    // failure.
    run.h.t.advance_clock(10s);
    EXPECT_TRUE(std::holds_alternative<stage::Sending>(run.h.read().stage)) << "the give-up finds no wait";
}

// Both exits share list id L-1, so a cancel of O-1 covers the pair and none is sent for O-2. The
// wait still covers both: with O-2 shown as New nothing is placed, until it too is Canceled.
TEST(ExitReplacement, AnOcoPairOfExitsGetsOneCancelAndTheNewOnesGoOnceTheBrokerEndsBoth)
{
    auto paired = [](core::OrderRecord order) {
        order.list_id = "L-1";
        return order;
    };
    ProtectRun run({ paired(take_profit(core::OrderStatus::New)), paired(stop_loss(core::OrderStatus::New)) });
    run.save();
    EXPECT_EQ(cancelled_ids(run.h.take_sent()), std::vector<std::string> { "O-1" });
    run.h.set_orders({ paired(take_profit(core::OrderStatus::Canceled)), paired(stop_loss(core::OrderStatus::New)) });
    EXPECT_TRUE(run.h.take_sent().empty()) << "the pair's cancel ends its other member";
    run.h.set_orders(
        { paired(take_profit(core::OrderStatus::Canceled)), paired(stop_loss(core::OrderStatus::Canceled)) });
    EXPECT_EQ(names(run.h.take_sent()), std::vector<std::string> { "PlaceAdvancedOrder" });
}

// 10 of the take profit's 100 fill during the wait, which leaves 90 shares held. New exits for 100
// would be too large, so the save ends with a message although the other exit did cancel.
TEST(ExitReplacement, AnOldExitThatFillsStopsTheSave)
{
    ProtectRun run({ take_profit(core::OrderStatus::New), stop_loss(core::OrderStatus::New) });
    run.save();
    run.h.take_sent();
    run.h.set_orders({ take_profit(core::OrderStatus::PartiallyFilled, 10), stop_loss(core::OrderStatus::Canceled) });
    EXPECT_TRUE(run.h.take_sent().empty());
    EXPECT_EQ(run.result(),
        "An exit filled while the old exits were being cancelled, so the new ones weren't placed. Check the position, "
        "then protect it again.");
}

TEST(ExitReplacement, GivesUpAfterTenSecondsAndReportsHowTheOldExitsEnded)
{
    ProtectRun run({ take_profit(core::OrderStatus::New), stop_loss(core::OrderStatus::New) });
    run.save();
    run.h.take_sent();
    // Checks the edge of the limit: at 9.999 seconds the ticket still waits, and one more
    // millisecond, exactly 10 seconds, ends it.
    run.h.t.advance_clock(10s - 1ms);
    EXPECT_TRUE(std::holds_alternative<stage::CancellingExits>(run.h.read().stage));
    run.h.t.advance_clock(1ms);
    std::string const gave_up = "The old exits haven't confirmed cancelled after 10 seconds, so the new ones weren't "
                                "placed. Their cancels may still go through: check Orders before trying again.";
    EXPECT_EQ(run.result(), gave_up);
    // ProtectRun never shows the ticket, so the text must also go out as a notification, or the
    // user would miss it.
    ASSERT_EQ(run.events.size(), 1u) << "the ticket is not shown";
    EXPECT_EQ(run.events[0], TicketEvent { ticket_event::Notification { gave_up } });
    // The old exits are remembered after the give-up because their cancels may still be confirmed
    // later.
    ASSERT_TRUE(run.h.read().abandoned_exits);

    // The late confirmation places nothing, but it leaves the position without exits. That is
    // reported once as an event and once as the ticket's notice, and then the remembered exits are
    // dropped.
    run.h.set_orders({ take_profit(core::OrderStatus::Canceled), stop_loss(core::OrderStatus::Canceled) });
    EXPECT_TRUE(run.h.take_sent().empty()) << "nothing is placed after the give-up";
    std::string const cancelled
        = "The old XYZ exits have now been cancelled. The position has no exits until you save new ones.";
    ASSERT_EQ(run.events.size(), 2u);
    EXPECT_EQ(run.events[1], TicketEvent { ticket_event::Notification { cancelled } });
    EXPECT_EQ(run.h.read().notice, cancelled);
    EXPECT_FALSE(run.h.read().abandoned_exits);
}

TEST(ExitReplacement, AReplacedOldExitIsFollowedToItsNewerOrderBeforeTheNewOnesGo)
{
    ProtectRun run({ take_profit(core::OrderStatus::New), stop_loss(core::OrderStatus::New) });
    run.save();
    run.h.take_sent();
    // The stop was moved before its cancel arrived: it works on as O-3.
    auto const moved = exit_order("O-3", "STOP", core::OrderStatus::New, "C-3", "C-2");
    // Replaced doesn't count as cancelled, since the order lives on under a new id. Only O-3 gets
    // a cancel now; O-1 and O-2 aren't cancelled again.
    run.h.set_orders({ take_profit(core::OrderStatus::Canceled), stop_loss(core::OrderStatus::Replaced), moved });
    EXPECT_EQ(cancelled_ids(run.h.take_sent()), std::vector<std::string> { "O-3" })
        << "the newer order is cancelled, and no new exits go while it works";
    EXPECT_TRUE(std::holds_alternative<stage::CancellingExits>(run.h.read().stage));

    auto gone = moved;
    gone.status = core::OrderStatus::Canceled;
    // O-2 stays Replaced to the end, so the wait is over once the newest order of its chain is
    // Canceled.
    run.h.set_orders({ take_profit(core::OrderStatus::Canceled), stop_loss(core::OrderStatus::Replaced), gone });
    EXPECT_EQ(names(run.h.take_sent()), std::vector<std::string> { "PlaceAdvancedOrder" });
}

// The cancels have already been sent when the user goes back. Their confirmation then places
// nothing, and passing the ten seconds gives no message and leaves the form as it is.
TEST(ExitReplacement, GoingBackDropsTheWaitSilently)
{
    ProtectRun run({ take_profit(core::OrderStatus::New), stop_loss(core::OrderStatus::New) });
    run.save();
    run.h.take_sent();
    run.h.act([](OrderTicket& t, gui::Window&, auto& cx) { back_to_form(t, cx); });
    run.h.set_orders({ take_profit(core::OrderStatus::Canceled), stop_loss(core::OrderStatus::Canceled) });
    EXPECT_FALSE(run.h.read().exit_replacement);
    run.h.t.advance_clock(10s);
    EXPECT_TRUE(run.h.take_sent().empty());
    EXPECT_TRUE(std::holds_alternative<stage::Form>(run.h.read().stage));
    EXPECT_TRUE(run.events.empty());
}

TEST(ExitReplacement, AReviewedSaveGoesOnTheConfirmAfter300Ms)
{
    ProtectRun run({ take_profit(core::OrderStatus::New), stop_loss(core::OrderStatus::New) });
    // A review sends nothing, not even the cancels; the plan waits in pending_exit_plan until the
    // confirm.
    run.h.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, false, w, cx); });
    EXPECT_TRUE(std::holds_alternative<stage::Review>(run.h.read().stage));
    EXPECT_TRUE(run.h.read().pending_exit_plan);
    EXPECT_TRUE(run.h.take_sent().empty()) << "a protect is reviewed in the ticket";
    auto const confirm
        = [&] { run.h.act([](OrderTicket& t, gui::Window&, auto& cx) { confirm_ticket_review(t, cx); }); };
    // A confirm at 299 ms is ignored but keeps the review open, so the next one at 299 + 1 = 300
    // ms goes through and sends both cancels.
    run.h.t.advance_clock(299ms);
    confirm();
    EXPECT_TRUE(run.h.take_sent().empty());
    run.h.t.advance_clock(1ms);
    confirm();
    EXPECT_EQ(cancelled_ids(run.h.take_sent()), (std::vector<std::string> { "O-1", "O-2" }));
    EXPECT_TRUE(std::holds_alternative<stage::CancellingExits>(run.h.read().stage));
}

} // namespace
} // namespace kovex::features::order_ticket

// The ticket's user actions: the Review / Place and confirm clicks with the activating click and
// the keyboard press, cancel, the class choice, the exit mode switch and the leg ratio.
#include <kovex/features/order_ticket/ticket_actions.h>

#include "ticket_harness.h"

#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/features/shared/activating_click.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace kovex::features::order_ticket {
namespace {

using namespace std::chrono_literals;
using testing::TicketHarness;

// Press and release share one position, because an activating click is recognised by its window
// and its coordinates, as the cases below show with the same and with shifted points.
gui::ClickEvent mouse_click(float x, float y)
{
    gui::ClickEvent click;
    click.down.position = { x, y };
    click.up.position = { x, y };
    return click;
}

// Only the keyboard flag is set. Such a click carries no meaningful position, so the tests judge
// it by the armed press and the Enter guard instead of by the activating click.
gui::ClickEvent keyboard_click()
{
    gui::ClickEvent click;
    click.keyboard = true;
    return click;
}

// A new LIMIT ticket for 10 XYZ at 12.50 that would be placed without a review.
void stage_placeable(TicketHarness& h)
{
    // Staging comes before the typing: it gives the ticket its symbol, and quantity and price are
    // then entered through the fields, as a trader would enter them.
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { stage_order(t, { .symbol = "XYZ" }, w, cx); });
    h.type_into(h.read().quantity_input, "10");
    h.type_into(h.read().price_input, "12.5");
    // The flag is recomputed after quantity and price are in, so the answer belongs to the filled
    // ticket. submit_button_click goes by skips_review, as the review case below shows by setting
    // it to false.
    h.act([](OrderTicket& t, gui::Window&, auto& cx) {
        t.skip_preview = true;
        t.skips_review = review_may_be_skipped(t, cx.app());
    });
    // Empties the list of sent messages, so that a later take_sent() counts just what the tested
    // click sent and nothing left from staging.
    h.take_sent();
}

void skip_preview(core::OrderDefaults& defaults)
{
    defaults.skip_preview = true;
}

// The same window and the same point make a click the activating one. The second click differs
// from the record in the window id alone and places the order, and the last part shows that a
// click leading to a review goes through even when it matches the record.
TEST(SubmitButtonClick, IgnoresTheClickThatActivatedTheWindowOnlyWhenItWouldPlace)
{
    TicketHarness h(skip_preview);
    stage_placeable(h);
    auto const click = [&](gui::ClickEvent const& event) {
        h.act([&](OrderTicket& t, gui::Window& w, auto& cx) { submit_button_click(t, event, w, cx); });
    };
    record_activating_click(ActivatingClick { h.window->id(), { 40, 20 } });
    click(mouse_click(40, 20));
    EXPECT_TRUE(h.take_sent().empty()) << "the activating click";
    // Besides sending nothing, the ignored click must leave the ticket in Form, so that the
    // trader's next click can still place the order.
    EXPECT_TRUE(std::holds_alternative<stage::Form>(h.read().stage));

    record_activating_click(ActivatingClick { gui::WindowId { h.window->id().value + 1 }, { 40, 20 } });
    click(mouse_click(40, 20));
    EXPECT_EQ(h.take_sent().size(), 1u) << "another window's activation";
    // The record is set through a free function and not through the harness, so a new harness
    // doesn't reset it. Without this line it could still be there for the next click or test.
    record_activating_click(std::nullopt);

    // A click that opens the review is never ignored.
    TicketHarness review;
    stage_placeable(review);
    // Set directly after staging, so this ticket must go through the review whatever
    // review_may_be_skipped answered. The click then ends in PreviewRequested instead of placing.
    review.act([](OrderTicket& t, gui::Window&, auto&) { t.skips_review = false; });
    record_activating_click(ActivatingClick { review.window->id(), { 40, 20 } });
    review.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_button_click(t, mouse_click(40, 20), w, cx); });
    EXPECT_TRUE(std::holds_alternative<stage::PreviewRequested>(review.read().stage));
    record_activating_click(std::nullopt);
}

// A keyboard click places when the press was armed, was armed in the stage the ticket is still in,
// and the Enter guard is off. Each of the last three cases breaks one of these conditions and
// expects nothing sent.
TEST(SubmitButtonClick, AKeyboardClickActsOnlyOnThePressArmedInTheSameEditableStage)
{
    struct Case {
        char const* name;
        // The first member says whether a press is armed, the second in which stage. The ticket is
        // in Form here, which goes with 0, so { true, 3 } stands for a press begun in another
        // stage.
        SubmitPress press;
        bool guard;
        std::size_t sent;
    };
    std::vector<Case> const cases {
        { "armed in Form", { true, 0 }, false, 1 },
        { "not armed", { false, 0 }, false, 0 },
        { "armed in another stage", { true, 3 }, false, 0 },
        { "Enter guard set", { true, 0 }, true, 0 },
    };
    for (auto const& c : cases) {
        // Each case needs its own ticket, since a case that places the order moves it out of the
        // freshly staged state.
        TicketHarness h(skip_preview);
        stage_placeable(h);
        // Press, guard and click go into one update, so no other harness step comes between
        // setting the state and using it.
        h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
            t.submit_press = c.press;
            t.enter_guard = c.guard;
            submit_button_click(t, keyboard_click(), w, cx);
        });
        EXPECT_EQ(h.take_sent().size(), c.sent) << c.name;
        // The press is used up even when the click is refused. With the guard set nothing is sent,
        // yet armed is false afterwards, so a repeated keyboard click needs a new press.
        EXPECT_FALSE(h.read().submit_press.armed) << c.name << ": the press is consumed";
    }
}

TEST(ConfirmButtonClick, IgnoresEveryActivatingClickAndWaitsOutTheGuard)
{
    TicketHarness h;
    stage_placeable(h);
    // With false the ticket asks for a preview first. That sets pending_request_id, which the next
    // line dereferences to address its answer, so the order of these two steps matters.
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, false, w, cx); });
    h.answer(net::event::OrderPreviewResult { *h.read().pending_request_id, {} });
    // Drops the preview request from the sent messages, otherwise the checks below would count it
    // as an order.
    h.take_sent();
    // Moves past the guard that follows the preview's arrival. Without this the first click could
    // be refused for being too early, and the test would say nothing about the activating click.
    h.t.advance_clock(300ms);
    record_activating_click(ActivatingClick { h.window->id(), { 5, 5 } });
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { confirm_button_click(t, mouse_click(5, 5), w, cx); });
    EXPECT_TRUE(h.take_sent().empty());
    // One unit to the right of the recorded point is enough to be a different click. The window is
    // the same and the record is still set, so the position alone makes the difference.
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { confirm_button_click(t, mouse_click(6, 5), w, cx); });
    EXPECT_EQ(h.take_sent().size(), 1u) << "another press position";
    record_activating_click(std::nullopt);
}

// What cancel does depends on how far the ticket has gone. A preview in progress is abandoned
// together with its request id and stored submission, while a protect already being sent keeps its
// stage and id, so that its answer can still be matched.
TEST(CancelTicket, DropsTheReviewButLetsAProtectSaveGoOn)
{
    TicketHarness h;
    stage_placeable(h);
    // Submit and cancel run in one update, so no preview answer can arrive between them and the
    // cancel meets a request that is still open.
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        set_ticket_shown(t, true, cx);
        submit_ticket(t, false, w, cx);
        cancel_ticket(t, w, cx);
    });
    EXPECT_FALSE(h.read().ticket_shown);
    EXPECT_TRUE(std::holds_alternative<stage::Form>(h.read().stage));
    EXPECT_FALSE(h.read().pending_request_id);
    EXPECT_FALSE(h.read().review_submission);

    TicketHarness protect;
    protect.hold({ testing::position("XYZ", 100) });
    // The protect ticket needs a held position, a price and a list of orders before it is loaded.
    // The empty list says that there are no working orders to replace.
    protect.quote("XYZ", 49.9, 50.1, 50);
    protect.set_orders({});
    protect.act([](OrderTicket& t, gui::Window& w, auto& cx) { load_position_for_protect(t, { "XYZ" }, w, cx); });
    protect.type_into(protect.read().quantity_input, "100");
    protect.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        submit_ticket(t, true, w, cx);
        cancel_ticket(t, w, cx);
    });
    EXPECT_TRUE(std::holds_alternative<stage::Sending>(protect.read().stage));
    EXPECT_TRUE(protect.read().pending_request_id);
}

// A cancelled order is over: shown again (the title bar's button, the key), the ticket is empty.
TEST(CancelTicket, LeavesNothingOfTheOrderForTheNextShow)
{
    TicketHarness h;
    stage_placeable(h);
    // Each call leaves a trace that the cancel has to remove: the class, both exits, the side and
    // the notice. The ticket is shown again at the end, because the checks are about what the next
    // show finds.
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        set_ticket_shown(t, true, cx);
        set_order_class(t, core::LinkKind::Bracket, w, cx);
        flip_ticket_side(t, cx);
        t.notice = "Order failed: rejected";
        cancel_ticket(t, w, cx);
        set_ticket_shown(t, true, cx);
    });
    auto const& ticket = h.read();
    EXPECT_TRUE(ticket.symbol.empty());
    EXPECT_TRUE(ticket.legs.empty());
    EXPECT_EQ(ticket.side, core::OrderSide::Buy);
    EXPECT_EQ(ticket.order_class, core::LinkKind::Single);
    // Choosing Bracket had switched both exits on, so finding them off shows that the cancel reset
    // them along with the class.
    EXPECT_FALSE(ticket.take_profit_input.enabled);
    EXPECT_FALSE(ticket.stop_loss_input.enabled);
    EXPECT_FALSE(ticket.notice);
    EXPECT_EQ(field_text(ticket.quantity_input, h.app()), "");
    EXPECT_EQ(field_text(ticket.price_input, h.app()), "");
    EXPECT_TRUE(h.take_sent().empty());
}

// One ticket is taken through Oto, Bracket, Single and Otoco in turn, so each check also covers
// what the previous class left behind.
TEST(SetOrderClass, BracketTurnsBothExitsOnAndDropsChildrenAndSpreadsStaySingle)
{
    TicketHarness h;
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        stage_order(t, { .symbol = "XYZ" }, w, cx);
        set_order_class(t, core::LinkKind::Oto, w, cx);
    });
    EXPECT_EQ(h.read().linked_children.size(), 1u);
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { set_order_class(t, core::LinkKind::Bracket, w, cx); });
    EXPECT_TRUE(h.read().linked_children.empty());
    EXPECT_TRUE(h.read().take_profit_input.enabled);
    EXPECT_TRUE(h.read().stop_loss_input.enabled);
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { set_order_class(t, core::LinkKind::Single, w, cx); });
    EXPECT_TRUE(h.read().take_profit_input.enabled) << "leaving Bracket keeps the exits";
    // Two more children are asked for after the switch, and the ticket ends with three.
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        set_order_class(t, core::LinkKind::Otoco, w, cx);
        add_linked_child(t, w, cx);
        add_linked_child(t, w, cx);
    });
    EXPECT_EQ(h.read().linked_children.size(), 3u) << "OTOCO takes at most three";

    TicketHarness spread;
    spread.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        stage_legs(t,
            { .underlying = "AAPL",
                .legs = { testing::leg_spec("AAPL250117C00150000", core::OrderSide::Buy),
                    testing::leg_spec("AAPL250117C00155000", core::OrderSide::Sell) } },
            w, cx);
        // With two option legs on the ticket the request has no effect: the class stays Single and
        // no error is raised.
        set_order_class(t, core::LinkKind::Bracket, w, cx);
    });
    EXPECT_EQ(spread.read().order_class, core::LinkKind::Single);
}

// The entry is 100 and the exit 105, so the distance of 5 reads as "5" percent, as "5.00" in money
// and as "105.00" as a price. Percent drops trailing zeros, the other two show cents.
TEST(SetExitMode, KeepsTheExitPriceInTheNewUnit)
{
    TicketHarness h;
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { stage_order(t, { .symbol = "XYZ" }, w, cx); });
    h.type_into(h.read().quantity_input, "10");
    h.type_into(h.read().price_input, "100");
    // Enabled and mode are written directly instead of through the ticket's actions, so the field
    // is not filled in beforehand and holds just the typed 105.
    h.act([](OrderTicket& t, gui::Window&, auto&) {
        t.take_profit_input.enabled = true;
        t.take_profit_input.mode = ExitMode::Price;
    });
    h.type_into(h.read().take_profit_input.input, "105");
    // Each call starts from the text the previous one left, so the three checks form a chain and
    // their order matters.
    auto const switch_to = [&](ExitMode mode) {
        h.act([&](OrderTicket& t, gui::Window&, auto& cx) { set_exit_mode(t, ExitKind::TakeProfit, mode, cx); });
        return h.text(h.read().take_profit_input.input);
    };
    EXPECT_EQ(switch_to(ExitMode::Percent), "5");
    EXPECT_EQ(switch_to(ExitMode::Amount), "5.00");
    EXPECT_EQ(switch_to(ExitMode::Price), "105.00");
    // The mode is Price again at this point, so 95 is read as a price. It lies 5 below the entry,
    // which a take profit on a long can't express as an offset, so the field is emptied.
    h.type_into(h.read().take_profit_input.input, "95");
    EXPECT_EQ(switch_to(ExitMode::Percent), "") << "a take profit below a long entry";
}

// A step past either limit leaves the ratio where it is, and an index with no leg is ignored: the
// ticket has two legs, so the step on index 5 changes nothing.
TEST(StepLegRatio, StaysWithinOneAndNinetyNine)
{
    TicketHarness h;
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        stage_legs(t,
            { .underlying = "AAPL",
                .legs = { testing::leg_spec("AAPL250117C00150000", core::OrderSide::Buy),
                    testing::leg_spec("AAPL250117C00155000", core::OrderSide::Sell, 99) } },
            w, cx);
        step_leg_ratio(t, 0, false, cx);
        step_leg_ratio(t, 1, true, cx);
        step_leg_ratio(t, 5, true, cx);
    });
    EXPECT_EQ(h.read().legs[0].ratio, 1u);
    EXPECT_EQ(h.read().legs[1].ratio, 99u);
}

} // namespace
} // namespace kovex::features::order_ticket

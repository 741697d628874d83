// The ticket's submit: when the review is skipped, the one command a ticket sends, the confirm's
// 300 ms guard, the answers it takes (only its own), and the give-up after the REST time limit.
#include <kovex/features/order_ticket/ticket_submit.h>

#include "ticket_harness.h"

#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_staging.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::order_ticket {
namespace {

using namespace std::chrono_literals;
using testing::TicketHarness;

// Reduces commands to their names so that one comparison checks how many were sent, which kinds
// and in what order. What a command carries is checked separately with std::get.
std::vector<std::string> names(std::vector<net::NetCommand> const& commands)
{
    std::vector<std::string> out;
    for (auto const& command : commands)
        out.emplace_back(net::command_name(command));
    return out;
}

// Handed to the harness to set up its order defaults. skip_preview alone would let orders go
// straight out; review_above then holds back those worth 25,000 or more, the amount itself
// included.
void skip_preview_over_25000(core::OrderDefaults& defaults)
{
    defaults.skip_preview = true;
    defaults.review_above = 25'000;
}

// A new XYZ order with the place-directly decision the footer's drawing stores.
void stage(TicketHarness& h, core::OrderType type, std::string quantity, std::string price)
{
    // Staging comes first because the texts typed below belong to the order it sets up.
    h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
        stage_order(t, { .symbol = "XYZ", .order_type = type }, w, cx);
    });
    h.type_into(h.read().quantity_input, quantity);
    // An empty price leaves the price field untouched, which is what the market order case needs.
    if (!price.empty())
        h.type_into(h.read().price_input, price);
    // This must come after the typing, since the decision rests on the typed quantity and price:
    // 100 at 300 is 30,000 and must not be skipped. A test that presses Enter relies on this
    // stored value, while one that calls submit_ticket passes its own.
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { t.skips_review = review_may_be_skipped(t, cx.app()); });
    // Throws away whatever staging and typing sent, so the next take_sent returns only what the
    // submit itself caused.
    h.take_sent();
}

// Emits the field's Enter event instead of calling submit_ticket, so the ticket's own handling of
// the key is tested together with the stored skips_review. Running until parked lets the resulting
// work finish before the caller looks at the ticket.
void press_enter(TicketHarness& h)
{
    h.read().quantity_input.update(
        h.app(), [](kit::InputState&, auto& icx) { icx.emit(kit::InputEvent { kit::input_event::PressEnter {} }); });
    h.t.run_until_parked();
}

// The estimate of a limit order is its quantity times its price: 100 at 200 is 20,000 and is
// placed directly, while 1 at 25000 meets the review amount exactly and is previewed. A market
// order with no quote has no value to compare, so it is previewed as well.
TEST(TicketSubmit, SkipsThePreviewOnlyBelowTheReviewAmountAndNeverForAnUnknownValue)
{
    // `sent` names the single command expected and also selects which stage the ticket must be in
    // afterwards.
    struct Case {
        char const* name;
        core::OrderType type;
        char const* quantity;
        char const* price;
        char const* sent;
    };
    std::vector<Case> const cases {
        { "estimate 30,000", core::OrderType::Limit, "100", "300", "PreviewOrder" },
        { "estimate 20,000", core::OrderType::Limit, "100", "200", "PlaceOrder" },
        { "just below", core::OrderType::Limit, "1", "24999.99", "PlaceOrder" },
        { "exactly the amount", core::OrderType::Limit, "1", "25000", "PreviewOrder" },
        { "market without a quote", core::OrderType::Market, "100", "", "PreviewOrder" },
    };
    for (auto const& c : cases) {
        // Each case gets its own ticket, because the previous one is left waiting for an answer
        // with a request pending.
        TicketHarness h(skip_preview_over_25000);
        stage(h, c.type, c.quantity, c.price);
        press_enter(h);
        EXPECT_EQ(names(h.take_sent()), std::vector<std::string> { c.sent }) << c.name;
        if (std::string(c.sent) == "PreviewOrder")
            EXPECT_TRUE(std::holds_alternative<stage::PreviewRequested>(h.read().stage)) << c.name;
        else
            EXPECT_TRUE(std::holds_alternative<stage::Sending>(h.read().stage)) << c.name;
        // Both paths must leave a pending id, because it is what an answer is matched against.
        EXPECT_TRUE(h.read().pending_request_id.has_value()) << c.name;
    }
}

// Passes the estimate in directly, so values that typed text would hardly produce can be tried.
// Negative infinity is the telling case: it is below 25,000, so a plain comparison would skip the
// review, and only a check for finite values stops it. Zero is a known value under the limit and
// is skipped.
TEST(TicketSubmit, AnEstimateThatIsMissingOrNotFiniteIsReviewed)
{
    struct Case {
        std::optional<double> estimate;
        bool skipped;
    };
    double const inf = std::numeric_limits<double>::infinity();
    // One ticket serves all the cases because nothing in the loop acts on it.
    TicketHarness h(skip_preview_over_25000);
    for (auto const& c : std::vector<Case> { { 24'999.99, true }, { 25'000, false }, { 0, true },
             { std::nullopt, false }, { std::nan(""), false }, { inf, false }, { -inf, false } })
        EXPECT_EQ(review_may_be_skipped(h.read(), c.estimate), c.skipped)
            << (c.estimate ? std::to_string(*c.estimate) : "none");
}

TEST(TicketSubmit, WithoutSkipPreviewEveryOrderIsPreviewedWithItsTerms)
{
    // The harness gets no changed defaults here, so submit_skips_review has to answer false for an
    // order worth only 125.
    TicketHarness h;
    stage(h, core::OrderType::Limit, "10", "12.5");
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, submit_skips_review(t, cx.app()), w, cx); });
    auto const sent = h.take_sent();
    ASSERT_EQ(names(sent), std::vector<std::string> { "PreviewOrder" });
    auto const& preview = std::get<net::command::PreviewOrder>(sent[0]);
    EXPECT_EQ(preview.order.symbol, "XYZ");
    EXPECT_EQ(preview.order.qty, "10");
    EXPECT_EQ(preview.order.type, "LIMIT");
    // The id in the command and the one the ticket remembers must be the same, or the ticket would
    // not recognise the answer to its own preview.
    EXPECT_EQ(preview.request_id, h.read().pending_request_id);
    ASSERT_TRUE(h.read().review_submission);
    // No quote is given in this test, and the reference price kept for the review equals the typed
    // limit of 12.5.
    EXPECT_EQ(h.read().review_submission->reference_price, 12.5);
}

// Follows one order from preview to placement. At each step an answer or a press that must not
// count is tried before the one that does, so a check that is too loose fails at the step where it
// matters.
TEST(TicketSubmit, TheConfirmWaits300MsActsOnceAndTakesOnlyItsOwnAnswer)
{
    TicketHarness h;
    std::vector<TicketEvent> events;
    // The callback writes to `events` by reference, so the vector is declared before the
    // subscription and outlives it.
    auto listening = h.app().subscribe<TicketEvent>(
        h.ticket, [&](gui::Entity<OrderTicket>, TicketEvent const& event, gui::App&) { events.push_back(event); });
    stage(h, core::OrderType::Limit, "10", "12.5");
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, false, w, cx); });
    // Copied now because confirming gives the ticket a new pending id, and the two are compared
    // later.
    auto const preview_id = *h.read().pending_request_id;
    h.take_sent();

    // Adding 1000 makes an id this ticket is not waiting for. The answer has the right type, so
    // only the id can tell the ticket to ignore it.
    h.answer(net::event::OrderPreviewResult { preview_id + 1000, {} });
    EXPECT_TRUE(std::holds_alternative<stage::PreviewRequested>(h.read().stage)) << "another request's answer";
    h.answer(net::event::OrderPreviewResult { preview_id, {} });
    ASSERT_TRUE(std::holds_alternative<stage::Preview>(h.read().stage));
    EXPECT_TRUE(h.read().focus_review);

    auto const confirm = [&] { h.act([](OrderTicket& t, gui::Window&, auto& cx) { confirm_ticket_review(t, cx); }); };
    // The guard counts from the moment the preview shows, on the test's own clock. 299 ms is one
    // short, and the press is dropped without being remembered: the stage stays Preview and
    // nothing goes out later by itself.
    h.t.advance_clock(299ms);
    confirm();
    EXPECT_TRUE(h.take_sent().empty()) << "within 300 ms of the preview showing";
    EXPECT_TRUE(std::holds_alternative<stage::Preview>(h.read().stage));
    // This brings the total to exactly 300 ms, so the limit itself is already late enough to
    // confirm.
    h.t.advance_clock(1ms);
    confirm();
    auto const placed = h.take_sent();
    ASSERT_EQ(names(placed), std::vector<std::string> { "PlaceOrder" });
    auto const place_id = std::get<net::command::PlaceOrder>(placed[0]).request_id;
    // The placement has an id of its own, so an answer to the preview cannot be taken for an
    // answer to the order.
    EXPECT_NE(place_id, preview_id);
    // The order is already on its way, so this press must not send it twice. The 300 ms have
    // passed by now, which means the time guard is not what stops it.
    confirm();
    EXPECT_TRUE(h.take_sent().empty()) << "a second press";

    h.answer(net::event::OrderPlaced { place_id + 1000, true, "O-9", std::nullopt, {} });
    EXPECT_TRUE(std::holds_alternative<stage::Sending>(h.read().stage)) << "an answer with another id";
    // No event may go out before the ticket's own answer arrives, or listeners would hear of a
    // placement that is not confirmed.
    EXPECT_TRUE(events.empty());
    // The matching answer clears the pending id, returns the ticket to its form, keeps the result
    // in last_result and emits Placed once.
    h.answer(net::event::OrderPlaced { place_id, true, "O-1", std::nullopt, {} });
    EXPECT_TRUE(std::holds_alternative<stage::Form>(h.read().stage));
    EXPECT_FALSE(h.read().pending_request_id);
    EXPECT_TRUE(h.read().last_result.has_value());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], TicketEvent { ticket_event::Placed {} });
}

TEST(TicketSubmit, AReviewLeftBeforeItWasDrawnDoesNotTakeTheFocusLater)
{
    TicketHarness h;
    stage(h, core::OrderType::Limit, "10", "12.5");
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, false, w, cx); });
    h.answer(net::event::OrderPreviewResult { *h.read().pending_request_id, {} });
    // The preview's answer sets this flag, and nothing in the test draws the review that would use
    // it up. back_to_form therefore has to clear it, or a later review would find it still set.
    ASSERT_TRUE(h.read().focus_review);
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { back_to_form(t, cx); });
    EXPECT_FALSE(h.read().focus_review);
}

TEST(TicketSubmit, AnAnswerThatNeverComesEndsInTheNoAnswerTextAndNothingIsResent)
{
    // Runs the same wait for both kinds of request. The second argument of submit_ticket means
    // skipping the review, hence the negation.
    for (bool const preview : { true, false }) {
        TicketHarness h;
        stage(h, core::OrderType::Limit, "10", "12.5");
        h.act([&](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, !preview, w, cx); });
        // Saved before the time limit, because giving up clears the pending id and the late answer
        // below still needs it.
        auto const id = *h.read().pending_request_id;
        ASSERT_EQ(h.take_sent().size(), 1u);
        // One millisecond before the limit the ticket must still be locked, and the next
        // millisecond must end the wait. Together the two steps pin the limit exactly.
        // stage_is_editable covers both waiting stages, so the check needs no branch.
        h.t.advance_clock(app::rest_time_limit() - 1ms);
        EXPECT_FALSE(stage_is_editable(h.read().stage)) << "still waiting";
        h.t.advance_clock(1ms);
        // This points into the ticket's current stage, so it is only used before the clock moves
        // on and the late answer comes in.
        auto const* result = std::get_if<stage::Result>(&h.read().stage);
        ASSERT_TRUE(result) << (preview ? "preview" : "place");
        EXPECT_EQ(result->text, no_answer_text);
        EXPECT_FALSE(h.read().pending_request_id);
        // Waits far beyond the limit to show that giving up leaves no timer behind that sends the
        // request again.
        h.t.advance_clock(5min);
        EXPECT_TRUE(h.take_sent().empty()) << "never resent by itself";
        // The id was right when the request went out, but giving up has forgotten it. Even a
        // success must not replace the no-answer text.
        h.answer(net::event::OrderPlaced { id, true, "O-1", std::nullopt, {} });
        EXPECT_TRUE(std::holds_alternative<stage::Result>(h.read().stage)) << "a late answer is ignored";
    }
}

TEST(TicketSubmit, FailuresAndRejectionsShowTheirTextAndLeaveTheTicketEditable)
{
    struct Case {
        bool preview;
        // A function instead of a finished event, because the request id is known only after the
        // submit. Lambdas without captures convert to this pointer type.
        net::NetEvent (*answer)(std::uint64_t id);
        char const* text;
    };
    std::vector<Case> const cases {
        { true,
            [](std::uint64_t id) -> net::NetEvent {
                return net::event::OrderRequestFailed { id, net::OrderOperation::Preview, "Market closed", false };
            },
            "Preview failed: Market closed" },
        { false,
            [](std::uint64_t id) -> net::NetEvent {
                // A failed placement whose last flag is true gains the warning that the order may
                // have gone in. The failed preview above, with false, shows only its prefix and
                // the message.
                return net::event::OrderRequestFailed { id, net::OrderOperation::Place, "Timed out", true };
            },
            "Order failed: Timed out. It may have gone in: check Orders before sending again." },
        { false,
            [](std::uint64_t id) -> net::NetEvent {
                // A refusal that brings no text of its own falls back to the plain "Order
                // rejected".
                return net::event::OrderPlaced { id, false, std::nullopt, std::nullopt, {} };
            },
            "Order rejected" },
    };
    for (auto const& c : cases) {
        TicketHarness h;
        stage(h, core::OrderType::Limit, "10", "12.5");
        h.act([&](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, !c.preview, w, cx); });
        h.answer(c.answer(*h.read().pending_request_id));
        auto const* result = std::get_if<stage::Result>(&h.read().stage);
        ASSERT_TRUE(result) << c.text;
        EXPECT_EQ(result->text, c.text);
        // The Result stage counts as editable, so the user can correct the order and submit again
        // without first leaving the message.
        EXPECT_TRUE(stage_is_editable(h.read().stage));
    }
}

TEST(TicketSubmit, BackForgetsTheRequestSoItsAnswerIsIgnored)
{
    TicketHarness h;
    stage(h, core::OrderType::Limit, "10", "12.5");
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, false, w, cx); });
    // Read before going back, because back_to_form empties the optional and dereferencing it
    // afterwards would be undefined.
    auto const id = *h.read().pending_request_id;
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { back_to_form(t, cx); });
    h.answer(net::event::OrderPreviewResult { id, {} });
    EXPECT_TRUE(std::holds_alternative<stage::Form>(h.read().stage));
    // The terms kept for the review must go too, not just the stage, so nothing of the abandoned
    // submission remains.
    EXPECT_FALSE(h.read().review_submission);
}

TEST(TicketSubmit, ARefusedSubmitShowsTheFieldMessagesAndSendsNothing)
{
    TicketHarness h;
    // Nothing has been staged or typed, so the checks refuse the ticket. Skipping the review is
    // asked for here, which shows that the direct path does not get round them.
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, true, w, cx); });
    // This flag lets messages appear under fields that are still empty, where they otherwise stay
    // hidden until something is typed.
    EXPECT_TRUE(h.read().show_field_errors);
    EXPECT_TRUE(std::holds_alternative<stage::Form>(h.read().stage));
    EXPECT_TRUE(h.take_sent().empty());
}

TEST(TicketSubmit, ABracketWhoseExitsWereRefusedKeepsTheEntryAndSwitchesTheExitsOff)
{
    TicketHarness h;
    h.quote("XYZ", 12.40, 12.60, 12.50);
    // Gives the ticket a loaded but empty set of positions, which is different from positions that
    // have not arrived.
    h.hold({});
    stage(h, core::OrderType::Limit, "10", "12.5");
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        set_exit_enabled(t, ExitKind::TakeProfit, true, w, cx);
        set_exit_enabled(t, ExitKind::StopLoss, true, w, cx);
        t.order_class = core::LinkKind::Bracket;
        submit_ticket(t, true, w, cx);
    });
    ASSERT_EQ(names(h.take_sent()), std::vector<std::string> { "PlaceAdvancedOrder" });
    ASSERT_TRUE(h.read().sent_prices);
    EXPECT_EQ(h.read().sent_prices->reference, 12.5);
    // The order is reported as not accepted, yet went_in is true: the entry is in and only the
    // exits failed. The ticket must tell this apart from a plain rejection, which would end in the
    // Result stage and invite sending the entry again.
    core::AdvancedOrderOutcome report;
    report.went_in = true;
    h.answer(net::event::OrderPlaced {
        *h.read().pending_request_id, false, "L-1", "The linked order was not accepted.", report });
    EXPECT_TRUE(std::holds_alternative<stage::Form>(h.read().stage));
    EXPECT_EQ(
        h.read().notice, "The entry was placed, but its exits weren't (rejected). Protect the position once it fills.");
    // Both exits and the order class are reset, so the next submit from this form does not repeat
    // the bracket whose entry is already placed.
    EXPECT_FALSE(h.read().take_profit_input.enabled);
    EXPECT_FALSE(h.read().stop_loss_input.enabled);
    EXPECT_EQ(h.read().order_class, core::LinkKind::Single);
}

TEST(TicketSubmit, AnUpdateOfAReplacedOrderGoesToTheOrderThatCarriesItNow)
{
    TicketHarness h;
    auto replaced = testing::order_record("O-1", core::OrderStatus::Replaced, "C-1");
    // The last argument is the client order id this record replaces. It links O-2 back to O-1, and
    // that link is what the submit follows.
    auto current = testing::order_record("O-2", core::OrderStatus::New, "C-2", "C-1");
    for (auto* order : { &replaced, &current }) {
        order->order_type = "LIMIT";
        order->quantity = 10;
        order->limit_price = 12;
    }
    h.set_orders({ replaced, current });
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        // Loaded under the old id O-1 on purpose, as when an order is replaced elsewhere while the
        // user still looks at the earlier one.
        load_order_for_update(
            t, UpdatableOrder { .limit_price = 12, .order_id = "O-1", .symbol = "XYZ", .quantity = 10 }, w, cx);
    });
    h.type_into(h.read().price_input, "12.25");
    h.take_sent();
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, true, w, cx); });
    auto const sent = h.take_sent();
    ASSERT_EQ(names(sent), std::vector<std::string> { "ReplaceOrder" });
    auto const& replace = std::get<net::command::ReplaceOrder>(sent[0]);
    // C-2 belongs to the order now working. Naming C-1 would aim the update at an order that has
    // already been replaced.
    EXPECT_EQ(replace.request.orig_cl_ord_id, "C-2");
    // Unlike the bracket's placement, an update keeps no sent prices.
    EXPECT_FALSE(h.read().sent_prices);
    h.answer(net::event::OrderReplaced { replace.request_id, true, "O-3", std::nullopt, std::nullopt });
    EXPECT_TRUE(std::holds_alternative<stage::Form>(h.read().stage));
}

TEST(TicketSubmit, AnAcceptedUpdateIsWhatTheTicketNamesAsWorkingAndTheNextUpdateGoesOnFromIt)
{
    // Three updates in a row check two things that can differ: the terms the ticket shows as
    // working, and the order the next update replaces. The store is deliberately told late.
    TicketHarness h;
    auto first = testing::order_record("O-1", core::OrderStatus::New, "C-1");
    first.order_type = "LIMIT";
    first.quantity = 10;
    first.limit_price = 180;
    h.set_orders({ first });
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        load_order_for_update(
            t, UpdatableOrder { .limit_price = 180, .order_id = "O-1", .symbol = "XYZ", .quantity = 10 }, w, cx);
    });
    // Sends an update of `quantity` at `price`, answered as accepted when `answer_ok`; the client
    // order id it replaces.
    auto const update = [&h](std::string_view quantity, std::string_view price, bool answer_ok) {
        h.type_into(h.read().quantity_input, quantity);
        h.type_into(h.read().price_input, price);
        h.take_sent();
        h.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, true, w, cx); });
        auto const sent = h.take_sent();
        EXPECT_EQ(names(sent), std::vector<std::string> { "ReplaceOrder" }) << price;
        // An ASSERT cannot be used in a lambda that returns a value, so a wrong count returns
        // early here and keeps sent[0] from reading an empty vector.
        if (sent.size() != 1)
            return std::string();
        auto const& replace = std::get<net::command::ReplaceOrder>(sent[0]);
        // No new order id is given in this answer, so an accepted update changes the terms the
        // ticket names but not the order id.
        h.answer(net::event::OrderReplaced { replace.request_id, answer_ok, std::nullopt,
            answer_ok ? std::nullopt : std::optional<std::string>("Too late"), std::nullopt });
        return replace.request.orig_cl_ord_id;
    };
    // Dereferences the update target, which is null when the ticket is not updating an order, so
    // the test asserts it before the first call.
    auto const working = [&h] { return update_target(h.read().target)->order; };

    EXPECT_EQ(update("10", "181.25", true), "C-1");
    ASSERT_NE(update_target(h.read().target), nullptr);
    EXPECT_TRUE(std::holds_alternative<stage::Form>(h.read().stage));
    EXPECT_EQ(working().limit_price, 181.25);
    EXPECT_EQ(working().quantity, 10);
    EXPECT_EQ(working().order_id, "O-1") << "the store does not know the replacement yet";
    EXPECT_EQ(working().order_type, core::OrderType::Limit);
    EXPECT_EQ(working().time_in_force, core::TimeInForce::Day);
    EXPECT_TRUE(h.read().last_result);

    // The store learns of the replacement; the second update goes to it, and the ticket then
    // names it and its terms.
    first.status = core::OrderStatus::Replaced;
    auto second = testing::order_record("O-2", core::OrderStatus::New, "C-2", "C-1");
    second.order_type = "LIMIT";
    second.quantity = 10;
    second.limit_price = 181.25;
    // The harness has to be given the changed records again, because editing the local ones does
    // not reach the store by itself.
    h.set_orders({ first, second });
    // The ticket still names O-1 when this starts. The store now shows O-1 replaced by O-2, so the
    // update is sent against C-2.
    EXPECT_EQ(update("12", "182", true), "C-2");
    EXPECT_EQ(working().limit_price, 182);
    EXPECT_EQ(working().quantity, 12);
    EXPECT_EQ(working().order_id, "O-2");

    // A refused update leaves the terms that work.
    EXPECT_EQ(update("12", "183", false), "C-2");
    EXPECT_TRUE(std::holds_alternative<stage::Result>(h.read().stage));
    EXPECT_EQ(working().limit_price, 182);
}

TEST(TicketSubmit, ALinkedGroupIsReviewedInTheTicketAndItsPartialSendIsTold)
{
    TicketHarness h;
    h.quote("XYZ", 12.40, 12.60, 12.50);
    h.hold({});
    h.set_orders({});
    stage(h, core::OrderType::Limit, "10", "12.5");
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { set_order_class(t, core::LinkKind::Oto, w, cx); });
    // Choosing this class creates one child leg by itself, and the lines below index it, so its
    // presence is asserted first.
    ASSERT_EQ(h.read().linked_children.size(), 1u);
    h.type_into(h.read().linked_children[0].quantity_input, "10");
    h.type_into(h.read().linked_children[0].price_input, "13");
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, false, w, cx); });
    // The review opens at once without waiting for an answer, in the Review stage instead of
    // Preview.
    ASSERT_TRUE(std::holds_alternative<stage::Review>(h.read().stage));
    EXPECT_TRUE(h.take_sent().empty()) << "no server preview for a linked group";
    // The 300 ms guard is waited out here too, because this review is confirmed through the same
    // function.
    h.t.advance_clock(300ms);
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { confirm_ticket_review(t, cx); });
    ASSERT_EQ(names(h.take_sent()), std::vector<std::string> { "PlaceAdvancedOrder" });

    core::AdvancedOrderOutcome report;
    report.went_in = true;
    // Each entry gives an order's place in the group, its symbol, the reason if it was refused,
    // and its status. Children count from 0 here but from 1 in the notice, so index 0 is told as
    // "child order 1".
    report.orders = {
        { core::GroupRole { core::GroupRoleTag::Parent, 0 }, "XYZ", std::nullopt, core::OrderStatus::New },
        { core::GroupRole { core::GroupRoleTag::Child, 0 }, "XYZ", "Price out of band.", core::OrderStatus::Rejected }
    };
    h.answer(net::event::OrderPlaced { *h.read().pending_request_id, false, "L-1", "Partly placed", report });
    EXPECT_TRUE(std::holds_alternative<stage::Form>(h.read().stage));
    EXPECT_EQ(h.read().notice,
        "Parent order is working; child order 1 was rejected: Price out of band. Check Orders for what is working "
        "before sending it again.");
    // The group is taken apart after a partial send, so pressing submit again cannot send the
    // working parent and its child once more.
    EXPECT_EQ(h.read().order_class, core::LinkKind::Single);
    EXPECT_TRUE(h.read().linked_children.empty());
}

} // namespace
} // namespace kovex::features::order_ticket

// The order entry's review and sending: previews with their request ids, linked groups reviewed
// without them, the confirmation's delay and its check that prices did not move, the answers on
// the rows, the time limit for answers that never come, the quick-send rule and the click that
// only activated the window.
#include "entry_harness.h"
#include "entry_rows.h"

#include "../shared/drawn_text.h"
#include "kit_harness.h"

#include <kovex/features/order_entry/entry_keys.h>
#include <kovex/features/order_entry/entry_row_ops.h>
#include <kovex/features/order_entry/entry_texts.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace kovex::features::order_entry {
namespace {

using namespace std::chrono_literals;
using core::Grouping;
using testing::EntryHarness;

// Takes the order entry from staged rows through previews and review to sending and back to
// editing, with the test playing the server and moving the clock by hand. The helpers follow that
// path: stage_rows puts rows into the view, open_review and confirm press on, sent_of picks out
// the commands that left, and answer_previews and placed make the replies. Replies are matched by
// request id, so a test reads the ids from the sent commands before it answers. A confirmation
// counts once the review has been open for 300 ms, so tests advance the clock first.
void stage_rows(EntryHarness& h, std::vector<core::EntryRow> rows, std::optional<Grouping> mode = std::nullopt)
{
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        for (auto& row : rows) {
            // Replaces the id the row came with; the tests pass 0 for all rows, and the view's
            // counter makes them distinct.
            row.id = v.next_row_id++;
            v.rows.push_back(row);
        }
        // Prices are resolved and the view refreshed before the mode is chosen, so
        // choose_send_mode works on the finished rows.
        refresh_after_row_change(v, false, resolve_entry_row_prices(v, cx.app()), cx);
        if (mode)
            choose_send_mode(v, *mode, cx);
    });
}

// Copies out the commands of one type in the order they were sent and skips the rest. A test that
// wants two kinds from one batch has to keep what take_sent returned and call this twice on it.
template<typename Command>
std::vector<Command> sent_of(std::vector<net::NetCommand> const& sent)
{
    std::vector<Command> found;
    for (auto const& command : sent)
        if (auto const* one = std::get_if<Command>(&command))
            found.push_back(*one);
    return found;
}

void open_review(EntryHarness& h)
{
    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { open_entry_review(v, cx); });
}

// Does not move the clock: a caller that expects a send must first let the review's 300 ms pass.
void confirm(EntryHarness& h)
{
    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { confirm_entry_send(v, cx); });
}

// A preview without errors, which the review is free to send. The commission is set to 0 so that
// it counts as known, and the buying-power effect is left out.
core::PreviewCosts costs(double cost)
{
    core::PreviewCosts preview;
    preview.estimated_cost = cost;
    preview.commission = 0;
    return preview;
}

// Gives the same cost of 1,000 under each preview's own request id. An empty list answers nothing,
// so a test that then expects a review fails if no previews were sent.
void answer_previews(EntryHarness& h, std::vector<net::command::PreviewOrder> const& previews)
{
    for (auto const& preview : previews)
        h.answer(net::event::OrderPreviewResult { preview.request_id, costs(1000) });
}

// The outcome goes into the answer and into its report alike, and so does the error text, so the
// two cannot disagree. A refusal may come without a text, which the group test uses.
net::event::OrderPlaced placed(std::uint64_t id, bool ok, std::optional<std::string> error = std::nullopt)
{
    net::event::OrderPlaced answer;
    answer.request_id = id;
    answer.ok = ok;
    answer.error = error;
    answer.report.accepted = ok;
    answer.report.went_in = ok;
    answer.report.text = error;
    return answer;
}

TEST(EntrySending, ABlastAllReviewPreviewsEachRowThenConfirmsOnce)
{
    EntryHarness h;
    h.positions_loaded();
    stage_rows(h, { testing::stock_row(0, "AAA"), testing::stock_row(0, "BBB") }, Grouping::BlastAll);
    // Drops whatever staging sent, so that the next take_sent holds what opening the review
    // caused.
    h.take_sent();
    open_review(h);
    auto const previews = sent_of<net::command::PreviewOrder>(h.take_sent());
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[1].request_id, previews[0].request_id + 1);
    EXPECT_EQ(previews[0].order.symbol, "AAA");
    ASSERT_TRUE(std::holds_alternative<stage::Previewing>(h.read().stage));
    answer_previews(h, previews);
    ASSERT_TRUE(std::holds_alternative<stage::Review>(h.read().stage));

    // Within 300 ms of the review opening nothing goes; after it, two confirmations send once.
    h.t.advance_clock(299ms);
    confirm(h);
    EXPECT_TRUE(sent_of<net::command::PlaceOrder>(h.take_sent()).empty());
    // 299 + 1 makes exactly 300 ms, the first moment at which a confirmation counts.
    h.t.advance_clock(1ms);
    confirm(h);
    confirm(h);
    auto const places = sent_of<net::command::PlaceOrder>(h.take_sent());
    // Two orders and not four: the second confirmation finds the batch already on its way.
    ASSERT_EQ(places.size(), 2u);
    ASSERT_TRUE(std::holds_alternative<stage::SendingBatch>(h.read().stage));

    // An accepted row leaves the entry and a refused one stays with the reason as its notice. Once
    // both answers are in, the stage returns to editing, and the notice above the rows counts 1 of
    // 2.
    h.answer(placed(places[0].request_id, true));
    h.answer(placed(places[1].request_id, false, "Not enough buying power"));
    ASSERT_TRUE(std::holds_alternative<stage::Editing>(h.read().stage));
    ASSERT_EQ(h.read().rows.size(), 1u);
    EXPECT_EQ(h.read().rows[0].symbol, "BBB");
    EXPECT_EQ(h.read().rows[0].notice, std::optional<std::string>("Not enough buying power"));
    EXPECT_EQ(h.read().notice,
        std::optional<std::string>("1 of 2 orders went in. The rows below weren't accepted; fix them and send again."));
}

core::PositionRecord held(std::string symbol, double quantity)
{
    core::PositionRecord record;
    record.symbol = std::move(symbol);
    record.quantity = quantity;
    return record;
}

// An OCO pair that sells 100 held shares at a profit or at a stop.
void stage_exits_of_held_shares(EntryHarness& h)
{
    // Linked groups wait for the positions, so these are loaded first. The limit of 12.00 lies
    // above the ask of 10.10 and the stop of 9.00 below the bid of 10.00, one exit on either side
    // of the market.
    h.positions_loaded({ held("AAA", 100) });
    h.quote("AAA", 10.00, 10.10);
    auto stop = testing::stock_row(0, "AAA", "100", "9.00", true);
    stop.order_type = core::EntryOrderType::Stop;
    stage_rows(h, { testing::stock_row(0, "AAA", "100", "12.00", true), stop }, Grouping::Oco);
}

TEST(EntrySending, AnOcoPairIsReviewedWithoutPreviews)
{
    EntryHarness h;
    stage_exits_of_held_shares(h);
    h.take_sent();
    open_review(h);
    EXPECT_TRUE(sent_of<net::command::PreviewOrder>(h.take_sent()).empty());
    // The review is there at once, as no preview has to be waited for. The pointer leads into the
    // view's stage, so it must not be used after the confirmation below replaces that stage.
    auto const* review = std::get_if<stage::Review>(&h.read().stage);
    ASSERT_TRUE(review);
    EXPECT_TRUE(review->entries.empty());
    EXPECT_TRUE(review->plan.staged.linked_group);

    h.t.advance_clock(300ms);
    confirm(h);
    auto const groups = sent_of<net::command::PlaceAdvancedOrder>(h.take_sent());
    // The pair leaves as one command with one request id, so a single answer, or its absence,
    // settles both rows.
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].order.type, "OCO");
    // No answer within the REST time limit: the rows stay, may have gone in; nothing is resent.
    h.t.advance_clock(app::rest_time_limit());
    ASSERT_TRUE(std::holds_alternative<stage::Editing>(h.read().stage));
    EXPECT_TRUE(h.take_sent().empty());
    ASSERT_EQ(h.read().rows.size(), 2u);
    for (auto const& row : h.read().rows) {
        EXPECT_TRUE(row.check_orders);
        EXPECT_EQ(row.notice, std::optional<std::string>(std::string(no_answer_text)));
    }
    EXPECT_EQ(h.read().notice, std::optional<std::string>(std::string(no_answer_text)));
}

TEST(EntrySending, AGroupsAnswerComesBackOntoItsRows)
{
    struct Case {
        // Built from the request id, which is known only after the group has been sent.
        std::function<net::NetEvent(std::uint64_t)> answer;
        std::size_t rows_left;
        std::optional<std::string> notice;
    };
    // The last flag of a failed request decides the wording: true means the group may have gone
    // in, so the user is sent to Orders; false means nothing went in. Full stops at the end of the
    // reason are cut before it goes into the brackets, so "Price too far.." reads "(Price too
    // far)". A refusal without a reason has no brackets at all.
    std::vector<Case> const cases {
        { [](std::uint64_t id) { return net::NetEvent(placed(id, true)); }, 0, std::nullopt },
        { [](std::uint64_t id) {
             return net::NetEvent(
                 net::event::OrderRequestFailed { id, net::OrderOperation::Place, "Timed out.", true });
         },
            2,
            "The OCO group's send failed (Timed out), so it may have gone in. Check Orders before sending it again." },
        { [](std::uint64_t id) {
             return net::NetEvent(
                 net::event::OrderRequestFailed { id, net::OrderOperation::Place, "Price too far..", false });
         },
            2, "The OCO group wasn't accepted (Price too far); nothing went in. Fix it and send again." },
        { [](std::uint64_t id) { return net::NetEvent(placed(id, false)); }, 2,
            "The OCO group wasn't accepted; nothing went in. Fix it and send again." },
    };
    for (auto const& c : cases) {
        // A new harness for each case, since an accepted group empties the rows.
        EntryHarness h;
        stage_exits_of_held_shares(h);
        open_review(h);
        h.t.advance_clock(300ms);
        confirm(h);
        auto const groups = sent_of<net::command::PlaceAdvancedOrder>(h.take_sent());
        ASSERT_EQ(groups.size(), 1u);
        h.answer(c.answer(groups[0].request_id));
        EXPECT_TRUE(std::holds_alternative<stage::Editing>(h.read().stage));
        EXPECT_EQ(h.read().rows.size(), c.rows_left);
        EXPECT_EQ(h.read().notice, c.notice);
    }
}

TEST(EntrySending, PricesThatMovedSinceTheReviewAreReviewedAgainAndThatReviewSendsWhatItShows)
{
    EntryHarness h;
    h.positions_loaded();
    h.quote("AAA", 10.00, 10.20);
    // With a source set, the typed text is the offset from it, so "0" means the mid itself: (10.00
    // + 10.20) / 2 = 10.10.
    auto row = testing::stock_row(0, "AAA", "100", "0");
    row.price.source = core::PriceSource::Mid;
    stage_rows(h, { row });
    open_review(h);
    answer_previews(h, sent_of<net::command::PreviewOrder>(h.take_sent()));
    // Moves the mid to (10.10 + 10.30) / 2 = 10.20 after the previews came back at 10.10. The
    // confirmation notices the difference and asks for a new preview instead of placing the order.
    h.quote("AAA", 10.10, 10.30);
    h.t.advance_clock(300ms);
    confirm(h);
    // Kept in a variable because it is searched twice, for orders that must not be there and for
    // the new preview.
    auto const sent = h.take_sent();
    EXPECT_TRUE(sent_of<net::command::PlaceOrder>(sent).empty());
    auto const again = sent_of<net::command::PreviewOrder>(sent);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].order.price, std::optional<std::string>("10.20"));
    answer_previews(h, again);
    auto const* review = std::get_if<stage::Review>(&h.read().stage);
    ASSERT_TRUE(review);
    EXPECT_TRUE(review->changed);

    // The fonts must be loaded before the review is drawn, as the checks below look for text that
    // was really painted.
    kit::testing::load_fonts_and_icons(h.t);
    h.draw_review = true;
    h.window->refresh();
    h.t.run_until_parked();
    EXPECT_TRUE(features::testing::drew_text(*h.window, h.app(), "Prices moved — review again"));
    EXPECT_TRUE(features::testing::drew_text(*h.window, h.app(), "BUY 100 AAA Lmt 10.20 Day"));
    EXPECT_TRUE(features::testing::drew_text(*h.window, h.app(), "If it fills: cost + commission"));

    // The feed moves again, as it does every second: the review shown is what goes out, once.
    h.quote("AAA", 10.20, 10.40);
    // The second review has a delay of its own, so the clock has to move another 300 ms. By now
    // the mid is 10.30, but a review already marked as changed is not checked against the market
    // again; otherwise a moving feed could hold the order back without end.
    h.t.advance_clock(300ms);
    confirm(h);
    confirm(h);
    // From here to the end of the test this name hides the helper of the same name.
    auto const placed = sent_of<net::command::PlaceOrder>(h.take_sent());
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].order.price, std::optional<std::string>("10.20")) << "the price the review showed";
}

TEST(EntrySending, ReviewCardsMarkWhetherAnOptionOrderOpensOrCloses)
{
    // The position effect sits on the leg and not on the order. The stock order below has no leg,
    // so its card must show neither mark.
    auto const option_order = [](core::OrderSide side, core::PositionEffect effect) {
        core::SentRow sent;
        sent.order.symbol = "AAA";
        sent.order.quantity = 1;
        sent.order.side = side;
        sent.order.limit_price = 1.0;
        core::LegDraft leg;
        leg.contract_symbol = "AAA300118C00150000";
        leg.side = side;
        leg.position_effect = effect;
        sent.order.legs.push_back(leg);
        return sent;
    };
    auto stock = core::SentRow {};
    stock.order.symbol = "BBB";
    stock.order.quantity = 100;
    stock.order.limit_price = 10.0;
    struct Case {
        std::vector<core::SentRow> orders;
        bool opens;
        bool closes;
    };
    std::vector<Case> const cases {
        { { option_order(core::OrderSide::Sell, core::PositionEffect::Close) }, false, true },
        { { option_order(core::OrderSide::Buy, core::PositionEffect::Open) }, true, false },
        { { stock }, false, false },
    };
    for (auto const& c : cases) {
        EntryHarness h;
        kit::testing::load_fonts_and_icons(h.t);
        SendPlan plan;
        plan.staged.grouping = Grouping::Single;
        plan.staged.rows = c.orders;
        // One role for each row, left at its default, keeps the two lists the same length.
        plan.roles.resize(c.orders.size());
        h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>&) {
            // Puts the view straight into a review with no preview entries, so the test covers the
            // drawing of the cards and nothing of the way there.
            v.stage = stage::Review { plan, {}, {}, false };
        });
        h.draw_review = true;
        h.frame_now();
        EXPECT_TRUE(features::testing::drew_text(*h.window, h.app(), "Row 1"));
        EXPECT_EQ(features::testing::drew_text(*h.window, h.app(), "O"), c.opens);
        EXPECT_EQ(features::testing::drew_text(*h.window, h.app(), "C"), c.closes);
    }
}

TEST(EntrySending, AFailedSingleSendMayHaveGoneInAndIsReviewedNextTime)
{
    EntryHarness h([](core::OrderDefaults& defaults) { defaults.skip_preview = true; });
    h.positions_loaded();
    stage_rows(h, { testing::stock_row(0, "AAA", "1", "10.00") });
    h.take_sent();
    auto const press = [&] {
        h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
            // Worked out afresh on each press, as the answer depends on the state of the rows: the
            // same line allows the first press to send at once and stops the second.
            v.quick_send = quick_send_allowed(v, cx.app());
            press_entry_send(v, std::nullopt, cx);
        });
    };
    press();
    auto const places = sent_of<net::command::PlaceOrder>(h.take_sent());
    ASSERT_EQ(places.size(), 1u);
    // The closing true says the order may have reached the broker, so the row stays and is marked
    // for checking.
    h.answer(net::event::OrderRequestFailed { places[0].request_id, net::OrderOperation::Place, "Timed out", true });
    ASSERT_EQ(h.read().rows.size(), 1u);
    EXPECT_TRUE(h.read().rows[0].check_orders);
    EXPECT_EQ(h.read().notice,
        std::optional<std::string>(
            "The order's send failed, so it may have gone in. Check Orders before sending it again."));
    // Previews are still switched off in the defaults, yet the marked row goes through them:
    // sending it blindly could place the order twice.
    press();
    EXPECT_TRUE(sent_of<net::command::PlaceOrder>(h.take_sent()).empty());
    EXPECT_TRUE(std::holds_alternative<stage::Previewing>(h.read().stage));
}

TEST(EntrySending, ABatchWithoutEveryAnswerGivesUpAfterTheTimeLimit)
{
    EntryHarness h([](core::OrderDefaults& defaults) { defaults.skip_preview = true; });
    h.positions_loaded();
    stage_rows(h, { testing::stock_row(0, "AAA"), testing::stock_row(0, "BBB"), testing::stock_row(0, "CCC") },
        Grouping::BlastAll);
    // Opening the review asks for previews even though the defaults skip them.
    open_review(h);
    answer_previews(h, sent_of<net::command::PreviewOrder>(h.take_sent()));
    h.t.advance_clock(300ms);
    confirm(h);
    auto const places = sent_of<net::command::PlaceOrder>(h.take_sent());
    ASSERT_EQ(places.size(), 3u);
    // Answers the middle order, so the match has to be made by request id and not by position.
    h.answer(placed(places[1].request_id, true));
    // The clock has stood still since the confirmation, so the limit runs out exactly 1 ms after
    // this check.
    h.t.advance_clock(app::rest_time_limit() - 1ms);
    EXPECT_TRUE(std::holds_alternative<stage::SendingBatch>(h.read().stage));
    h.t.advance_clock(1ms);
    ASSERT_TRUE(std::holds_alternative<stage::Editing>(h.read().stage));
    EXPECT_TRUE(h.take_sent().empty());
    // Three sent less one accepted leaves two. Their fate is unknown, so they are kept and marked,
    // and nothing is sent again.
    ASSERT_EQ(h.read().rows.size(), 2u);
    for (auto const& row : h.read().rows) {
        EXPECT_TRUE(row.check_orders);
        EXPECT_EQ(row.notice, std::optional<std::string>(std::string(no_answer_text)));
    }
    EXPECT_EQ(h.read().notice,
        std::optional<std::string>(
            "1 of 3 orders went in; 2 may have gone in (the send failed). Check Orders before sending them again."));
    // A late answer changes nothing.
    h.answer(placed(places[0].request_id, true));
    // If the late yes for the first order were still taken, its row would go and one would be
    // left.
    EXPECT_EQ(h.read().rows.size(), 2u);
}

TEST(EntrySending, QuickSendNeedsAValueBelowTheReviewAmount)
{
    struct Case {
        std::optional<double> ask;
        std::string quantity;
        bool quick;
    };
    // Comparisons with NaN are false, so a rule asking just whether the value is too high would
    // let it pass as a small order.
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // The value is quantity times price: 10 at 10.00 is 100 and may go at once, 5,000 at 10.00 is
    // 50,000 and may not. A value that cannot be worked out counts as needing the review.
    std::vector<Case> const cases {
        { 10.00, "10", true }, { 10.00, "5000", false }, // 50,000 is over the review amount
        { std::nullopt, "10", false }, // no quote: cannot be worked out
        { nan, "10", false }, // not a number: cannot be worked out either
    };
    for (auto const& c : cases) {
        EntryHarness h([](core::OrderDefaults& defaults) { defaults.skip_preview = true; });
        h.positions_loaded();
        // Without an ask the symbol gets no quote at all, not even the bid.
        if (c.ask)
            h.quote("AAA", 9.90, c.ask);
        auto row = testing::stock_row(0, "AAA", c.quantity, "");
        row.order_type = core::EntryOrderType::Market;
        stage_rows(h, { row });
        auto const quick = h.act(
            [](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { return quick_send_allowed(v, cx.app()); });
        EXPECT_EQ(quick, c.quick) << c.quantity << " " << c.ask.value_or(-1);
    }
}

TEST(EntrySending, TheClickThatOnlyActivatedTheWindowSendsNothing)
{
    EntryHarness h;
    h.positions_loaded();
    stage_rows(h, { testing::stock_row(0, "AAA") });
    h.take_sent();
    ActivatingClick const click { h.window->id(), { gui::Pixels(5), gui::Pixels(5) } };
    // Records the very click that is then passed to the press, same window and same position, so
    // the press is taken for the one that brought the window forward.
    record_activating_click(click);
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { press_entry_send(v, click, cx); });
    EXPECT_TRUE(h.take_sent().empty());
    EXPECT_TRUE(std::holds_alternative<stage::Editing>(h.read().stage));
    // With the record cleared the same click works as a normal press, which shows that the record
    // alone held it back.
    record_activating_click(std::nullopt);
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { press_entry_send(v, click, cx); });
    EXPECT_EQ(sent_of<net::command::PreviewOrder>(h.take_sent()).size(), 1u);
}

TEST(EntrySending, OptionRowsAndLinkedGroupsWaitForThePositions)
{
    struct Case {
        std::vector<core::EntryRow> rows;
        std::optional<Grouping> mode;
        bool waits;
    };
    // The rule looks at what is sent: an option row waits by itself, two plain stock rows wait
    // because they are linked, and a lone stock row goes on to its preview.
    std::vector<Case> const cases {
        { { testing::option_row(0, "XYZ", "100") }, std::nullopt, true },
        { { testing::stock_row(0, "AAA"), testing::stock_row(0, "AAA", "100", "9.00", true) }, Grouping::Oco, true },
        { { testing::stock_row(0, "AAA") }, std::nullopt, false },
    };
    for (auto const& c : cases) {
        // The positions are left unloaded on purpose, unlike in the other tests.
        EntryHarness h;
        stage_rows(h, c.rows, c.mode);
        h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { press_entry_send(v, std::nullopt, cx); });
        auto const* notice = std::get_if<stage::Notice>(&h.read().stage);
        EXPECT_EQ(notice != nullptr, c.waits) << c.rows.size();
        if (notice) {
            EXPECT_EQ(notice->text, "Positions are still loading");
        } else {
            EXPECT_TRUE(std::holds_alternative<stage::Previewing>(h.read().stage));
        }
    }
}

TEST(EntrySending, EscapeHeldEnterAndAnotherAccountInTheReview)
{
    EntryHarness h;
    h.positions_loaded();
    stage_rows(h, { testing::stock_row(0, "AAA") });
    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { set_entry_account(v, "A1", cx); });
    open_review(h);
    auto previews = sent_of<net::command::PreviewOrder>(h.take_sent());
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].order.account_id, "A1");

    // Escape while previewing: the late answer is ignored.
    gui::KeyDownEvent key;
    key.keystroke.key = "escape";
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { handle_entry_key_down(v, key, cx); });
    // These answers carry the ids of the previews that were given up, so they must not bring the
    // review back.
    answer_previews(h, previews);
    EXPECT_TRUE(std::holds_alternative<stage::Editing>(h.read().stage));

    // A held Enter in the review sends nothing; a plain one sends once.
    open_review(h);
    answer_previews(h, sent_of<net::command::PreviewOrder>(h.take_sent()));
    h.t.advance_clock(300ms);
    key.keystroke.key = "enter";
    key.is_held = true;
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        // Stays set for the rest of the test, so the Enter near the end reaches the view as well.
        v.view_focused = true;
        // The held key is reported as handled although it sends nothing.
        EXPECT_TRUE(handle_entry_key_down(v, key, cx));
    });
    EXPECT_TRUE(sent_of<net::command::PlaceOrder>(h.take_sent()).empty());

    // Another account while the review is open replaces it with a notice and keeps the rows.
    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { set_entry_account(v, "A2", cx); });
    auto const* notice = std::get_if<stage::Notice>(&h.read().stage);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, "The account changed. Review the orders again.");
    EXPECT_EQ(h.read().rows.size(), 1u);

    // The rows survived the change of account, so a new review can be opened from them at once;
    // its order has to carry the new account, A2.
    open_review(h);
    answer_previews(h, sent_of<net::command::PreviewOrder>(h.take_sent()));
    h.t.advance_clock(300ms);
    key.is_held = false;
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { EXPECT_TRUE(handle_entry_key_down(v, key, cx)); });
    auto const places = sent_of<net::command::PlaceOrder>(h.take_sent());
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].order.account_id, "A2");
}

} // namespace
} // namespace kovex::features::order_entry

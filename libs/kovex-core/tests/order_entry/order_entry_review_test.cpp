// The order entry's staged send: review costs, comparison of sends and results per row.
#include <kovex/core/order_entry/order_entry_review.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

using namespace kovex::core;

namespace {

// Checks how a staged send is reviewed and how its outcome is written back to the entry rows. The
// helpers build both sides: row_with makes an editable EntryRow, while draft, sent_row and send_of
// make the StagedSend that records what went out. The two sides are joined by row id, so a row and
// its SentRow must carry the same id. reply and line build the broker's answer, which goes either
// to row_results for a verdict per row or to apply_send_outcome, which changes the rows and the
// grouping in place.
EntryRow row_with(std::uint64_t id, EntryOrderType type = EntryOrderType::Limit, PriceInput price = { "10", {} })
{
    EntryRow row;
    row.id = id;
    row.quantity = "100";
    row.symbol = "AAPL";
    row.order_type = type;
    row.price = std::move(price);
    return row;
}

OrderDraft draft(double limit)
{
    OrderDraft order;
    order.limit_price = limit;
    order.symbol = "AAPL";
    order.quantity = 100;
    return order;
}

// The typed text stays "10" whatever limit is, so tests that vary limit change only the resolved
// numbers, once in the order and once in the priced input.
SentRow sent_row(std::uint64_t id, double limit)
{
    SentRow sent;
    sent.order = draft(limit);
    sent.limit = PricedInput { PriceInput { "10", std::nullopt }, std::nullopt, limit };
    sent.row_id = id;
    return sent;
}

StagedSend send_of(Grouping grouping, std::vector<SentRow> rows, std::string account = "A1")
{
    StagedSend send;
    send.grouping = grouping;
    send.rows = std::move(rows);
    send.account_id = std::move(account);
    return send;
}

// The two flags are separate because a linked send can be refused as a whole while part of it went
// in: reply(false, true) is that partial case, reply(false, false) a plain rejection.
AdvancedOrderOutcome reply(bool accepted, bool went_in, std::optional<std::string> text = std::nullopt)
{
    AdvancedOrderOutcome outcome;
    outcome.text = std::move(text);
    outcome.accepted = accepted;
    outcome.went_in = went_in;
    return outcome;
}

// The symbol is the same on each line, so the linked tests tell the orders apart by role and index
// alone.
OutcomeLine line(GroupRole role, OrderStatus status, std::optional<std::string> detail = std::nullopt)
{
    return OutcomeLine { role, "AAPL", std::move(detail), status };
}

} // namespace

TEST(SendResultText, NoticeOfEachOutcome)
{
    struct Case {
        SendOutcome outcome;
        std::optional<std::string> expected;
    };
    // An uncertain failure loses its outer white space and trailing dots before the hint is
    // joined, so "Timed out.." does not end up with a double stop. A certain failure keeps its
    // text as it is. An accepted reply gives no notice even when it has a text, and a rejection
    // without a text falls back to "Order rejected".
    for (auto const& [outcome, expected] : std::array<Case, 5> { {
             { SendFailure { "Timed out..", true }, "Timed out. Check Orders before sending it again" },
             { SendFailure { " Lost connection \n", true }, "Lost connection. Check Orders before sending it again" },
             { SendFailure { "Insufficient funds.", false }, "Insufficient funds." },
             { reply(true, true, "Placed"), std::nullopt },
             { reply(false, false), "Order rejected" },
         } })
        EXPECT_EQ(send_result_text(outcome), expected) << outcome.index();
}

TEST(ApplySendOutcome, UncertainFailureMarksEveryRowForChecking)
{
    std::vector<EntryRow> rows { row_with(1), row_with(2) };
    auto grouping = Grouping::BlastAll;
    auto const send = send_of(Grouping::BlastAll, { sent_row(1, 10), sent_row(2, 10) });

    // The true in SendFailure says that the orders may have reached the broker. No row may leave
    // the list then, and the counts read 0 gone, 2 with a notice, 2 to check.
    auto const applied = apply_send_outcome(rows, grouping, send, SendFailure { "Timed out..", true });

    EXPECT_EQ(applied.counts, (ApplyCounts { 0, 2, 2 }));
    ASSERT_EQ(rows.size(), 2u);
    for (auto const& row : rows) {
        EXPECT_EQ(row.notice, "Timed out. Check Orders before sending it again") << row.id;
        EXPECT_TRUE(row.check_orders) << row.id;
    }
    // The grouping is an in-out argument. It stays here, unlike after the partly placed linked
    // send further down.
    EXPECT_EQ(grouping, Grouping::BlastAll);
}

TEST(ApplyRowResults, RowsThatWentInLeaveTheList)
{
    std::vector<EntryRow> rows { row_with(1), row_with(2), row_with(3) };
    // A result without a notice means that the row's order went in. Rows 1 and 3 are therefore
    // removed and counted first, and row 2 stays with its text, which gives { 2, 1, 0 }.
    std::vector<RowResult> const results {
        { 1, std::nullopt, false },
        { 2, "Rejected", false },
        { 3, std::nullopt, false },
    };
    EXPECT_EQ(apply_row_results(rows, results), (ApplyCounts { 2, 1, 0 }));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 2u);
    EXPECT_EQ(rows[0].notice, "Rejected");
    EXPECT_FALSE(rows[0].check_orders);
}

TEST(ApplyRowNotice, KeepsACheckFlagOnceSet)
{
    auto row = row_with(1);
    apply_row_notice(row, "Rejected", Certainty::Uncertain);
    // A later certain answer replaces the text but must not clear the flag, because the earlier
    // uncertain send may still have gone in.
    apply_row_notice(row, "Order rejected", Certainty::Certain);
    EXPECT_EQ(row.notice, "Order rejected");
    EXPECT_TRUE(row.check_orders);
    // An empty notice does not wipe the one already shown.
    apply_row_notice(row, std::nullopt, Certainty::Certain);
    EXPECT_EQ(row.notice, "Order rejected");
}

TEST(RowResults, LinkedSendPairsRowsWithTheirOrdersResults)
{
    StagedOrder order;
    order.symbol = "AAPL";
    order.quantity = 100;
    // Rows map to roles by position: row 1 is the parent, row 2 is child 0 and row 3 is child 1.
    auto send = send_of(Grouping::FirstTriggersOco, { sent_row(1, 10), sent_row(2, 11), sent_row(3, 9) });
    send.linked_group = Otoco { order, { order, order } };

    auto partly = reply(false, true, "Parent order placed, but the child order 2 was rejected");
    // The parent is New, so its row gets no notice. A line without a usable detail is described by
    // its status: the cancelled child has none, and the rejected child's detail is only a blank.
    // The reply's overall text is not repeated on the rows.
    partly.orders = { line({ GroupRoleTag::Parent, 0 }, OrderStatus::New),
        line({ GroupRoleTag::Child, 0 }, OrderStatus::Canceled),
        line({ GroupRoleTag::Child, 1 }, OrderStatus::Rejected, " ") };
    EXPECT_EQ(row_results(send, partly),
        (std::vector<RowResult> {
            { 1, std::nullopt, false }, { 2, "Cancelled by the broker", false }, { 3, "Rejected", false } }));

    auto nothing = reply(false, false);
    // Nothing went in, so the children can share the general rejection although only the parent
    // has a line. The parent's own detail wins over that text.
    nothing.orders = { line({ GroupRoleTag::Parent, 0 }, OrderStatus::Rejected, "No buying power") };
    EXPECT_EQ(row_results(send, nothing),
        (std::vector<RowResult> {
            { 1, "No buying power", false }, { 2, "Order rejected", false }, { 3, "Order rejected", false } }));

    auto unreported = reply(false, true);
    // Part of the send went in but the children have no lines, so their state is unknown. Calling
    // them rejected could lead to a second order, hence the text that asks for a check.
    unreported.orders = { line({ GroupRoleTag::Parent, 0 }, OrderStatus::New) };
    EXPECT_EQ(row_results(send, unreported)[1].notice,
        "The broker didn't report this order. Check Orders before sending it again");
}

TEST(ApplySendOutcome, PartlyPlacedLinkedSendFreezesTrgPricesAndReturnsToSingle)
{
    StagedOrder order;
    order.symbol = "AAPL";
    order.quantity = 100;
    auto send = send_of(Grouping::FirstTriggersOco, { sent_row(1, 10), sent_row(2, 10.2), sent_row(3, 9.9) });
    send.linked_group = Otoco { order, { order, order } };
    // Row 3 is a stop order, so its resolved price sits in stop and not in limit. The 9.9 is 1%
    // below the parent's 10 and is the number that the row must keep once the parent is gone.
    send.rows[2].limit.reset();
    send.rows[2].stop = PricedInput { PriceInput { "-1%", PriceSource::Trg }, std::nullopt, 9.9 };

    std::vector<EntryRow> rows { row_with(1), row_with(2, EntryOrderType::Limit, { "+2%", PriceSource::Trg }),
        row_with(3, EntryOrderType::Stop, { "-1%", PriceSource::Trg }) };
    auto grouping = Grouping::FirstTriggersOco;
    auto outcome = reply(false, true);
    outcome.orders
        = { line({ GroupRoleTag::Parent, 0 }, OrderStatus::New), line({ GroupRoleTag::Child, 0 }, OrderStatus::New),
              line({ GroupRoleTag::Child, 1 }, OrderStatus::Rejected, "Stop too close") };

    // The parent and the first child leave the list. A TRG price on the remaining row would have
    // no parent to follow, so "-1%" becomes the fixed text "9.90" with no source.
    auto const applied = apply_send_outcome(rows, grouping, send, outcome);

    EXPECT_EQ(grouping, Grouping::Single);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 3u);
    EXPECT_EQ(rows[0].price.text, "9.90");
    EXPECT_EQ(rows[0].price.source, std::nullopt);
    EXPECT_EQ(rows[0].notice, "Stop too close");
    // The flag is set although the child's own line is a clear rejection, because the linked send
    // was partly placed.
    EXPECT_TRUE(rows[0].check_orders);
    // The caller learns which cells were rewritten as pairs of row id and cell.
    EXPECT_EQ(
        applied.rewritten_cells, (std::vector<std::pair<std::uint64_t, EntryCell>> { { 3, EntryCell::OrderPrice } }));
}

TEST(SameSend, ComparesOrdersAndTheAccount)
{
    auto const a = send_of(Grouping::BlastAll, { sent_row(1, 10), sent_row(2, 11) }, "A1");
    EXPECT_TRUE(same_send(a, send_of(Grouping::BlastAll, { sent_row(1, 10), sent_row(2, 11) }, "A1")));
    EXPECT_FALSE(same_send(a, send_of(Grouping::BlastAll, { sent_row(1, 10), sent_row(2, 11) }, "B2")));
    // One cent on a resolved price is enough to make a different send.
    EXPECT_FALSE(same_send(a, send_of(Grouping::BlastAll, { sent_row(1, 10), sent_row(2, 11.01) }, "A1")));
    // Row order counts too, since position decides the role in a linked send.
    EXPECT_FALSE(same_send(a, send_of(Grouping::BlastAll, { sent_row(2, 11), sent_row(1, 10) }, "A1")));
    EXPECT_FALSE(same_send(a, send_of(Grouping::Single, { sent_row(1, 10), sent_row(2, 11) }, "A1")));
    auto with_legs = a;
    with_legs.multileg_order = draft(1.25);
    EXPECT_FALSE(same_send(a, with_legs));
}

TEST(ReviewCosts, CombinesPreviewsBySendMode)
{
    PreviewCosts first;
    first.estimated_cost = 1000;
    first.commission = 1;
    first.fees = 0.5;
    first.option_fees = 0.25;
    PreviewCosts second;
    second.estimated_cost = 500;
    second.estimated_fees = 2;
    second.buying_power_effect = -500;
    // The first preview splits its fees into two fields, the second gives one estimate, and the
    // third row has no preview at all.
    std::vector<RowPreview> const previews { { 1, first }, { 2, second }, { 3, std::nullopt } };
    auto const rows = std::vector { sent_row(1, 10), sent_row(2, 5), sent_row(3, 1) };

    // A blast adds everything up: 1000 + 500 cost, and 0.5 + 0.25 + 2 = 2.75 fees. Values absent
    // from a preview are skipped, so the row without one does not blank the totals.
    auto const blast = review_costs(send_of(Grouping::BlastAll, rows), previews);
    EXPECT_EQ(blast, (ReviewCosts { 1500.0, 1.0, 2.75, -500.0 }));

    // The OCO cost comes from value_estimate. Fees are not summed but the larger set is taken: 2.0
    // from the second row rather than 0.75 from the first.
    auto oco = send_of(Grouping::Oco, rows);
    oco.value_estimate = 1200;
    EXPECT_EQ(review_costs(oco, previews), (ReviewCosts { 1200.0, 1.0, 2.0, -500.0 }));

    // Only the first row, the parent, supplies commission and fees, so fees are 0.75. It has no
    // buying power effect, and the child's -500 is not borrowed.
    auto trigger = send_of(Grouping::FirstTriggersSecond, rows);
    trigger.value_estimate = 1200;
    EXPECT_EQ(review_costs(trigger, previews), (ReviewCosts { 1200.0, 1.0, 0.75, std::nullopt }));

    EXPECT_EQ(review_costs(send_of(Grouping::MultiLeg, { sent_row(3, 1) }), previews), ReviewCosts {});
}

TEST(ResetMultilegAfterSend, ResetsOnlyWhenNoRowKeptANotice)
{
    auto send = send_of(Grouping::MultiLeg, { sent_row(1, 1) });
    send.multileg_order = draft(1.25);
    auto const defaults = default_order_defaults();
    MultiLegOrder settings = new_multileg_order(defaults);
    settings.net_price = PriceInput { "1.25", std::nullopt };

    // The middle count says that one row kept a notice, so the net price must survive for another
    // try.
    EXPECT_FALSE(reset_multileg_after_send(settings, send, ApplyCounts { 0, 1, 0 }, defaults));
    EXPECT_EQ(settings.net_price.text, "1.25");
    EXPECT_TRUE(reset_multileg_after_send(settings, send, ApplyCounts { 1, 0, 0 }, defaults));
    EXPECT_EQ(settings, new_multileg_order(defaults));
    // The same call now returns false because the settings already equal a new order, so a good
    // send alone does not give true.
    EXPECT_FALSE(reset_multileg_after_send(settings, send, ApplyCounts { 1, 0, 0 }, defaults));
}

// The review screen's words: the summary's scenario, the send modes' notes, the cards' titles,
// the total, the masked account number and the amounts; the buying power left after the orders.
#include <kovex/features/order_entry/entry_review.h>

#include <kovex/core/orders/order_reply.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kovex::features::order_entry {
namespace {

using core::Grouping;

// Checks the wording and the arithmetic behind the review screen by calling its functions
// directly, with no window, server or clock. The tests are mostly tables: one case holds the
// inputs and the exact text or figure expected, and a loop compares them. Plans are built by hand
// with just the parts a function reads. For the buying power, add_previewed_row fills a plan and
// its preview entries side by side, tied together by row id, and the account's figure is then
// moved by the effects in those entries.
TEST(EntryReview, ScenariosAndNotesPerSendMode)
{
    struct Case {
        Grouping grouping;
        std::size_t orders;
        std::string scenario;
        bool has_note;
    };
    // The number of orders matters for a blast: three read "If every order fills", while a blast
    // of one reads like a single order yet still has its note. A multi-leg order of two reads "If
    // it fills", as one order.
    std::vector<Case> const cases {
        { Grouping::Single, 1, "If it fills", false },
        { Grouping::BlastAll, 3, "If every order fills", true },
        { Grouping::BlastAll, 1, "If it fills", true },
        { Grouping::Oco, 2, "If either fills", true },
        { Grouping::FirstTriggersSecond, 2, "If both fill", true },
        { Grouping::FirstTriggersOco, 3, "If the parent and one child fill", true },
        { Grouping::MultiLeg, 2, "If it fills", false },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(review_scenario(c.grouping, c.orders), c.scenario);
        EXPECT_EQ(review_mode_note(c.grouping).has_value(), c.has_note);
    }
    // The table checks just whether a note exists, so this pins one note word for word.
    EXPECT_EQ(review_mode_note(Grouping::Oco),
        std::optional<std::string_view>("Both orders work at once; whichever fills first cancels the other."));
}

// Each example of the price labels: the source and its offset as format_offset_input writes it,
// with the minus sign, and the source alone for an offset of 0.
TEST(EntryReview, PriceTextsNameTheSourceAndItsOffset)
{
    using core::ParentPriceKind;
    using core::PriceSource;
    struct Case {
        std::optional<PriceSource> source;
        std::string typed;
        std::optional<core::ParentReference> parent;
        // The resolved price, given by the case and not worked out from the offset; with a source
        // it comes after the dot.
        double price;
        std::string expected;
    };
    // The typed offset is tidied before it is shown: "0.05" gains its plus sign, "-2" becomes 2.00
    // behind a true minus sign, and "+0.125" keeps its third decimal. Text that is no number, such
    // as "abc", follows the source as typed. A parent's price is named after "of", with its kind
    // when it is an estimate, as in "est. ask 50.25".
    for (auto const& c : std::vector<Case> {
             { std::nullopt, "150.05", std::nullopt, 150.05, "150.05" },
             { PriceSource::Mark, "+0.05", std::nullopt, 150.05, "MARK+0.05 \u00b7 150.05" },
             { PriceSource::Bid, "0.05", std::nullopt, 10.05, "BID+0.05 \u00b7 10.05" },
             { PriceSource::Mark, "+0%", std::nullopt, 150, "MARK \u00b7 150.00" },
             { PriceSource::Mark, "", std::nullopt, 150, "MARK \u00b7 150.00" },
             { PriceSource::Mid, "-2", std::nullopt, 148, "MID\u22122.00 \u00b7 148.00" },
             { PriceSource::Ask, "-1%", std::nullopt, 99, "ASK\u22121% \u00b7 99.00" },
             { PriceSource::Last, "+0.125", std::nullopt, 10.13, "LAST+0.125 \u00b7 10.13" },
             { PriceSource::Bid, "abc", std::nullopt, 10, "BIDabc \u00b7 10.00" },
             { PriceSource::Trg, "+1%", core::ParentReference { 100, ParentPriceKind::Limit }, 101,
                 "TRG+1% of 100.00 \u00b7 101.00" },
             { PriceSource::Trg, "-0.5", core::ParentReference { 50.25, ParentPriceKind::Ask }, 49.75,
                 "TRG\u22120.50 of est. ask 50.25 \u00b7 49.75" },
         }) {
        core::PricedInput const cell { core::PriceInput { c.typed, c.source }, c.parent, c.price };
        EXPECT_EQ(price_input_text(cell, false), c.expected) << c.typed;
    }

    // With no multi-leg part in the plan there is no source to name, so the label is the amount
    // and its direction alone. The last argument picks the ending: true gives "cr", false gives
    // "db".
    SendPlan plan;
    EXPECT_EQ(net_price_text(plan, 2.52, true), "2.52 cr") << "a net price without a source";
    // The multi-leg part has to exist before its net input is set, since writing through an empty
    // optional is undefined.
    plan.multi_leg.emplace();
    plan.multi_leg->net_input = core::PriceInput { "", PriceSource::Mark };
    EXPECT_EQ(net_price_text(plan, 2.52, true), "MARK \u00b7 2.52 cr");
    plan.multi_leg->net_input = core::PriceInput { "-0.05", PriceSource::Nat };
    EXPECT_EQ(net_price_text(plan, 1.25, false), "NAT\u22120.05 \u00b7 1.25 db");
}

TEST(EntryReview, CardTitlesNameTheRoleInLinkedModes)
{
    struct Case {
        std::size_t index;
        Grouping grouping;
        PlanRoleOf role;
        std::string title;
    };
    // The index counts from 0 and the title from 1, so index 2 is "Row 3". A blast names no role.
    // A child is numbered just where the parent has two of them: place 1 gives "Child 2" under
    // FirstTriggersOco, while the one child of FirstTriggersSecond stays "Child".
    std::vector<Case> const cases {
        { 0, Grouping::BlastAll, {}, "Row 1" },
        { 0, Grouping::FirstTriggersSecond, { PlanRole::Parent, 0 }, "Row 1 · Parent" },
        { 1, Grouping::FirstTriggersSecond, { PlanRole::Child, 0 }, "Row 2 · Child" },
        { 2, Grouping::FirstTriggersOco, { PlanRole::Child, 1 }, "Row 3 · Child 2" },
        { 1, Grouping::Oco, { PlanRole::OcoMember, 1 }, "Row 2 · Order 2" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(review_card_title(c.index, c.grouping, c.role), c.title);
}

TEST(EntryReview, AmountsTotalsAndTheAccountNumber)
{
    EXPECT_EQ(format_amount_or_dash(std::nullopt), "—");
    EXPECT_EQ(format_amount_or_dash(1234.5), "$1,234.50");
    // Zero is a known amount and must not turn into the dash that stands for no amount.
    EXPECT_EQ(format_amount_or_dash(0), "$0.00");
    EXPECT_EQ(format_amount_or_dash(-12), "$-12.00");
    // This rounds to zero cents, and the sign has to go with it, or the text would read "$-0.00".
    EXPECT_EQ(format_amount_or_dash(-0.004), "$0.00");
    EXPECT_EQ(format_amount_or_dash(1234567), "$1,234,567.00");
    // Half a cent rounds up here, and the thousands separator still lands in the right place.
    EXPECT_EQ(format_amount_or_dash(1000.005), "$1,000.01");
    EXPECT_EQ(mask_account_number(std::nullopt), "—");
    // Four characters are all shown, so nothing is masked. With five, four dots stand in for the
    // one hidden character and the last four follow.
    EXPECT_EQ(mask_account_number("1234"), "1234");
    EXPECT_EQ(mask_account_number("12345"), "\u2022\u2022\u2022\u2022 2345");
}

// A row of the plan with its order and its preview's buying-power effect (none: the preview failed).
void add_previewed_row(
    SendPlan& plan, std::vector<PreviewEntry>& entries, core::OrderDraft order, std::optional<double> effect)
{
    core::SentRow sent;
    // Taken before the row is added, so ids run 1, 2, 3 in the order of the calls. The entry below
    // gets the same id, which ties the preview to its row.
    sent.row_id = plan.staged.rows.size() + 1;
    sent.order = std::move(order);
    plan.staged.rows.push_back(sent);
    auto& entry = entries.emplace_back();
    entry.row_id = sent.row_id;
    // A new entry starts out holding PreviewCosts, which std::get relies on; it would throw if the
    // outcome held the error text.
    if (effect)
        std::get<core::PreviewCosts>(entry.outcome).buying_power_effect = effect;
    else
        entry.outcome = std::string("Preview failed");
}

// The buying power less the effects as the previews give them, never split again: down by what a
// buy or a short sale uses (written above 0), up by what a sale of held shares brings (below 0),
// by the netted figure for a sale of more than is held; a multi-leg order counts its one preview.
TEST(EntryReview, TheResultingBuyingPowerMovesByEachPreviewsEffectAsReceived)
{
    struct Row {
        core::OrderSide side;
        std::optional<double> effect; // none: the preview failed
    };
    struct Case {
        char const* what;
        std::vector<Row> rows;
        std::optional<double> net_price; // a multi-leg order's, bought
        std::optional<double> resulting;
    };
    auto const buy = core::OrderSide::Buy;
    auto const sell = core::OrderSide::Sell;
    // All cases start from 233,297.96. A buy of 1,800 leaves 231,497.96; 1,800 and 500 together
    // take off 2,300 and leave 230,997.96; -1,000 and 1,000 cancel out. A failed preview moves
    // nothing. In the two spreads the 999 on the second row must not count: 233,297.96 less 125 is
    // 233,172.96.
    std::vector<Case> const cases {
        { "a buy", { { buy, 1800 } }, std::nullopt, 231'497.96 },
        { "a sale of held shares", { { sell, -1800 } }, std::nullopt, 235'097.96 },
        { "a short sale", { { sell, 1800 } }, std::nullopt, 231'497.96 },
        { "150 sold of 100 held, netted once", { { sell, -9'350 } }, std::nullopt, 242'647.96 },
        { "150 sold of 50 held, netted once", { { sell, 18'700 } }, std::nullopt, 214'597.96 },
        { "a buy and a short sale blasted", { { buy, 1800 }, { sell, 500 } }, std::nullopt, 230'997.96 },
        { "held shares sold, then the rest short", { { sell, -1000 }, { sell, 1000 } }, std::nullopt, 233'297.96 },
        { "a failed preview", { { buy, std::nullopt } }, std::nullopt, 233'297.96 },
        { "a spread bought for a debit", { { buy, 125 }, { sell, 999 } }, 1.25, 233'172.96 },
        { "a spread sold for a credit", { { buy, -85 }, { sell, -999 } }, -0.85, 233'382.96 },
    };
    for (auto const& c : cases) {
        SendPlan plan;
        plan.staged.grouping = c.rows.size() == 1 ? Grouping::Single : Grouping::BlastAll;
        std::vector<PreviewEntry> entries;
        for (auto const& row : c.rows) {
            core::OrderDraft order;
            order.side = row.side;
            order.symbol = "KVXA";
            add_previewed_row(plan, entries, order, row.effect);
        }
        // A net price turns the plan into a multi-leg order and replaces the grouping chosen
        // above. The rows and their entries stay, so the case can show that the second entry is
        // left out. A credit is a buy with a negative limit price, here -0.85.
        if (c.net_price) {
            core::OrderDraft order;
            order.side = buy;
            order.limit_price = c.net_price;
            plan.staged.grouping = Grouping::MultiLeg;
            plan.staged.multileg_order = order;
        }
        auto const resulting = review_resulting_power(233'297.96, plan, entries);
        ASSERT_TRUE(resulting) << c.what;
        // The sums are made in doubles and may miss the exact cent by a tiny amount, hence the
        // tolerance.
        EXPECT_NEAR(*resulting, *c.resulting, 1e-6) << c.what;
        // Without the account's own buying power there is no figure to move, so the result is none
        // whatever the effects are.
        EXPECT_FALSE(review_resulting_power(std::nullopt, plan, entries)) << c.what;
    }
}

} // namespace
} // namespace kovex::features::order_entry

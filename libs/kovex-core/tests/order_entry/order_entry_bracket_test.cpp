// Add bracket on an order-entry row: when it applies and the rows it stages.
#include <kovex/core/order_entry/order_entry_bracket.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex::core;

namespace {

// The price starts as empty text against Mark. A child that shows a percentage against Trg
// therefore got it from add_bracket and not from a plain copy of the entry.
EntryRow stock_row(std::uint64_t id, bool sell, std::string quantity, std::string symbol)
{
    EntryRow row;
    row.id = id;
    row.sell = sell;
    row.quantity = std::move(quantity);
    row.symbol = std::move(symbol);
    row.price = PriceInput { "", PriceSource::Mark };
    return row;
}

// Starts from stock_row, so options share its price setup, and then adds the three fields that
// turn the symbol into a contract.
EntryRow option_row(std::uint64_t id, bool sell, std::string quantity, std::string symbol, std::string strike)
{
    auto row = stock_row(id, sell, std::move(quantity), std::move(symbol));
    row.kind = EntryKind::Call;
    row.expiry = "2025-01-17";
    row.strike = std::move(strike);
    return row;
}

// Checks what a child sets for itself and what it must not take over from the entry: the stop, the
// notice and the check_orders flag all have to be blank.
void expect_child(EntryRow const& row, std::uint64_t id, bool sell, EntryOrderType type, std::string_view offset)
{
    EXPECT_EQ(row.id, id);
    EXPECT_EQ(row.sell, sell) << "row " << id;
    EXPECT_EQ(row.order_type, type) << "row " << id;
    EXPECT_EQ(row.price.text, offset) << "row " << id;
    EXPECT_EQ(row.price.source, PriceSource::Trg) << "row " << id;
    EXPECT_EQ(row.stop.text, "") << "row " << id;
    EXPECT_EQ(row.stop.source, std::nullopt) << "row " << id;
    EXPECT_EQ(row.notice, std::nullopt) << "row " << id;
    EXPECT_FALSE(row.check_orders) << "row " << id;
}

// The refusals are compared word for word, so a change to the wording in the library has to be
// made here too.
constexpr std::string_view on_its_own
    = "Add bracket works on an order on its own, or on the parent of 1st triggers 2nd or 1st triggers OCO";
constexpr std::string_view not_an_exit
    = "Add bracket would make the existing child cancel with the take profit and stop loss, and it isn't an exit of "
      "this order";

} // namespace

TEST(AddBracket, LoneBuyEntryGetsSellTakeProfitAndStopUnderFirstTriggersOco)
{
    // Id 7 sits at index 0, so code that mixed up a row's id with its position would fail here.
    std::vector<EntryRow> rows { stock_row(7, false, "100", "AAPL") };
    // Both marks are set on the entry so that expect_child can show the new rows start without
    // them.
    rows[0].notice = "Sent";
    rows[0].check_orders = true;
    auto grouping = Grouping::Single;
    std::uint64_t next_row_id = 8;

    auto const ids = add_bracket(rows, grouping, 7, next_row_id);
    // The ids may be read only on success, so this has to stop the test before the lines that
    // dereference them.
    ASSERT_TRUE(ids) << ids.error().message;
    // Ids are handed out from the counter in order: 8 to the take profit, 9 to the stop loss,
    // which leaves 10 as the next unused one.
    EXPECT_EQ(ids->take_profit, 8u);
    EXPECT_EQ(ids->stop_loss, 9u);
    EXPECT_EQ(next_row_id, 10u);
    EXPECT_EQ(grouping, Grouping::FirstTriggersOco);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, 7u);
    EXPECT_EQ(rows[0].notice, "Sent");
    // The exits follow the entry, take profit first. For a buy the limit lies 2% above and the
    // stop 1% below, and both sell.
    expect_child(rows[1], 8, true, EntryOrderType::Limit, "+2%");
    expect_child(rows[2], 9, true, EntryOrderType::Stop, "-1%");
    for (auto const& child : { rows[1], rows[2] }) {
        EXPECT_EQ(child.quantity, "100");
        EXPECT_EQ(child.symbol, "AAPL");
        EXPECT_EQ(child.kind, EntryKind::Stock);
        EXPECT_EQ(child.tif, rows[0].tif);
    }
}

// Mirror of the buy case: both the side and the sign of each offset flip, so profit lies below the
// entry and the stop above it.
TEST(AddBracket, SellEntryGetsBuyChildrenOnTheOtherSideOfItsPrice)
{
    std::vector<EntryRow> rows { stock_row(1, true, "50", "MSFT") };
    // Set by hand so that the check on the child below follows a value chosen here and not
    // whatever a new row starts with.
    rows[0].tif = EntryTif::Gtc;
    // A lone row counts as an order on its own even under BlastAll; the same mode with two rows is
    // refused in a later test.
    auto grouping = Grouping::BlastAll;
    std::uint64_t next_row_id = 2;
    ASSERT_TRUE(add_bracket(rows, grouping, 1, next_row_id));
    ASSERT_EQ(rows.size(), 3u);
    expect_child(rows[1], 2, false, EntryOrderType::Limit, "-2%");
    expect_child(rows[2], 3, false, EntryOrderType::Stop, "+1%");
    EXPECT_EQ(rows[1].tif, EntryTif::Gtc);
}

TEST(AddBracket, OptionEntryChildrenKeepTheContractAndCount)
{
    std::vector<EntryRow> rows { option_row(1, false, "3", "SPY", "500") };
    // Gives the entry a stop price of its own, so the blank stop text checked in the loop proves
    // that it is dropped from the copies.
    rows[0].stop = PriceInput { "4.10", std::nullopt };
    auto grouping = Grouping::Single;
    std::uint64_t next_row_id = 2;
    ASSERT_TRUE(add_bracket(rows, grouping, 1, next_row_id));
    ASSERT_EQ(rows.size(), 3u);
    for (auto const& child : { rows[1], rows[2] }) {
        EXPECT_EQ(child.kind, EntryKind::Call);
        EXPECT_EQ(child.expiry, "2025-01-17");
        EXPECT_EQ(child.strike, "500");
        EXPECT_EQ(child.quantity, "3");
        EXPECT_EQ(child.stop.text, "");
    }
}

// The existing child buys 40 of the 100 AAPL that the entry sells, so it is an exit and may share
// the OCO with the new pair. One entry, one old child and two new rows make four.
TEST(AddBracket, ExitChildOfFirstTriggersSecondJoinsTheBracket)
{
    std::vector<EntryRow> rows { stock_row(1, true, "100", "AAPL"), stock_row(2, false, "40", "AAPL") };
    auto grouping = Grouping::FirstTriggersSecond;
    std::uint64_t next_row_id = 3;
    ASSERT_TRUE(add_bracket(rows, grouping, 1, next_row_id));
    EXPECT_EQ(rows.size(), 4u);
    // The mode has to change because the parent now triggers three orders that cancel one another,
    // not a single one.
    EXPECT_EQ(grouping, Grouping::FirstTriggersOco);
}

// All three arguments that add_bracket may change are checked, so a refusal has to be decided
// before the first of them is touched.
TEST(AddBracket, RefusalLeavesRowsModeAndCounterAlone)
{
    std::vector<EntryRow> rows { stock_row(1, false, "100", "AAPL"), stock_row(2, false, "100", "MSFT") };
    // Two rows under BlastAll are independent orders, so neither is an order on its own nor the
    // parent of a trigger.
    auto grouping = Grouping::BlastAll;
    std::uint64_t next_row_id = 3;
    auto const ids = add_bracket(rows, grouping, 1, next_row_id);
    ASSERT_FALSE(ids);
    EXPECT_EQ(ids.error().message, on_its_own);
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(grouping, Grouping::BlastAll);
    EXPECT_EQ(next_row_id, 3u);
}

TEST(AddBracketBlockReason, AppliesOnlyToAnOrderAloneOrTheParentOfATrigger)
{
    // Both entries use id 1, so a case picks the side it needs without changing the id it asks
    // about.
    auto const buy = stock_row(1, false, "100", "AAPL");
    auto const sell = stock_row(1, true, "100", "AAPL");
    // The second row keeps id 2, which lets one case ask about the child itself and not the
    // parent.
    auto child = [](bool sell, std::string quantity, std::string symbol) {
        return stock_row(2, sell, std::move(quantity), std::move(symbol));
    };
    auto const third = stock_row(3, true, "100", "AAPL");
    auto const fourth = stock_row(4, true, "100", "AAPL");
    struct Case {
        std::string_view name;
        std::vector<EntryRow> rows;
        Grouping grouping;
        std::uint64_t entry_id;
        std::optional<std::string_view> reason;
    };
    // An exit must take the other side of the same contract for no more than the entry's quantity.
    // A quantity that can't be read, such as "lots", doesn't count against it. Under
    // FirstTriggersOco the children already cancel one another, so the exit rule isn't applied and
    // 500 MSFT passes. There the limit is the total: two rows plus two make the allowed 4, three
    // make 5.
    std::vector<Case> const cases {
        { "multi-leg", { buy }, Grouping::MultiLeg, 1, "Add bracket doesn't apply to the legs of a multi-leg order" },
        { "missing row", { buy }, Grouping::Single, 9, "That row is gone" },
        { "no symbol", { stock_row(1, false, "100", "") }, Grouping::Single, 1, "Enter the entry's symbol first" },
        { "lone row", { buy }, Grouping::Oco, 1, std::nullopt },
        { "blast all with two rows", { buy, child(true, "100", "AAPL") }, Grouping::BlastAll, 1, on_its_own },
        { "second row of a trigger", { buy, child(true, "100", "AAPL") }, Grouping::FirstTriggersOco, 2, on_its_own },
        { "lone row of a trigger", { buy }, Grouping::FirstTriggersSecond, 1, std::nullopt },
        { "child on the same side", { sell, child(true, "50", "AAPL") }, Grouping::FirstTriggersSecond, 1,
            not_an_exit },
        { "child on another contract", { sell, child(false, "50", "MSFT") }, Grouping::FirstTriggersSecond, 1,
            not_an_exit },
        { "child larger than the entry", { sell, child(false, "150", "AAPL") }, Grouping::FirstTriggersSecond, 1,
            not_an_exit },
        { "child without a contract", { sell, child(false, "50", "") }, Grouping::FirstTriggersSecond, 1, not_an_exit },
        { "smaller exit child", { sell, child(false, "50", "AAPL") }, Grouping::FirstTriggersSecond, 1, std::nullopt },
        { "exit child with an unreadable quantity", { sell, child(false, "lots", "AAPL") },
            Grouping::FirstTriggersSecond, 1, std::nullopt },
        { "two rows under 1st triggers OCO", { buy, child(true, "500", "MSFT") }, Grouping::FirstTriggersOco, 1,
            std::nullopt },
        { "three rows under 1st triggers OCO", { buy, child(true, "100", "AAPL"), third }, Grouping::FirstTriggersOco,
            1, "A bracket would make 5 orders; 1st triggers OCO takes at most 4" },
        { "four rows under 1st triggers OCO", { buy, child(true, "100", "AAPL"), third, fourth },
            Grouping::FirstTriggersOco, 1, "A bracket would make 6 orders; 1st triggers OCO takes at most 4" },
    };
    for (auto const& [name, rows, grouping, entry_id, reason] : cases) {
        // Asks for the reason without staging anything; nullopt means that a bracket can be added.
        auto const found = add_bracket_block_reason(rows, grouping, entry_id);
        EXPECT_EQ(found, reason) << name;
    }
}

// The match is exact, including case. A row with no symbol has no contract, so it equals nullopt
// but not an empty string. The call's symbol is built from its fields: 2025-01-17 becomes 250117
// and strike 150 becomes 00150000.
TEST(RowContractEquals, ComparesContractSymbolsOrTheirAbsence)
{
    auto const aapl = stock_row(1, false, "1", "AAPL");
    auto const blank = stock_row(1, false, "1", "");
    auto const call = option_row(1, false, "1", "AAPL", "150");
    EXPECT_TRUE(row_contract_equals(aapl, "AAPL"));
    EXPECT_FALSE(row_contract_equals(aapl, "aapl"));
    EXPECT_FALSE(row_contract_equals(aapl, std::nullopt));
    EXPECT_TRUE(row_contract_equals(blank, std::nullopt));
    EXPECT_FALSE(row_contract_equals(blank, ""));
    EXPECT_TRUE(row_contract_equals(call, "AAPL250117C00150000"));
}

TEST(ParsePositive, TakesTrimmedFiniteNumbersAboveZero)
{
    struct Case {
        std::string_view text;
        std::optional<double> expected;
    };
    // The array size has to match the list: with a larger one, the spare cases would be blank text
    // expecting nullopt and would pass unnoticed. Outer spaces are dropped but the rest must be
    // one number, so "1 0" fails. Zero, negatives, infinity and NaN are refused too.
    for (auto [text, expected] : std::array<Case, 9> { {
             { " 100 ", 100.0 },
             { "2.5", 2.5 },
             { "+3", 3.0 },
             { "0", std::nullopt },
             { "-1", std::nullopt },
             { "inf", std::nullopt },
             { "nan", std::nullopt },
             { "", std::nullopt },
             { "1 0", std::nullopt },
         } })
        EXPECT_EQ(parse_positive(text), expected) << '"' << text << '"';
}

// Send modes of the order entry and the checks of rows and send modes.
#include <kovex/core/order_entry/order_entry_send.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex::core;

namespace {

// Checks which send mode the staged rows fit and which problems are shown on which cell. Mode
// checks look at the list of rows, while row checks take one row with its index and a
// ParentPricing that describes the group around it. The row's index matters because it decides
// whether the row is a parent or a child. Most tests start from stock_row or option_row, which
// give a complete limit order, and spoil one part, so the expected message can be traced to that
// change.
EntryRow stock_row(std::uint64_t id, std::string symbol, std::string price = "10")
{
    EntryRow row;
    row.id = id;
    row.quantity = "100";
    row.symbol = std::move(symbol);
    row.order_type = EntryOrderType::Limit;
    row.price = PriceInput { std::move(price), std::nullopt };
    return row;
}

EntryRow option_row(std::uint64_t id, std::string root, std::string strike = "450")
{
    EntryRow row = stock_row(id, std::move(root), "1.50");
    row.quantity = "1";
    row.kind = EntryKind::Call;
    row.expiry = "2025-01-17";
    row.strike = std::move(strike);
    return row;
}

// Calls on SPY, one strike apart.
std::vector<EntryRow> option_rows(std::size_t count)
{
    std::vector<EntryRow> rows;
    // Ids count from 1 and strikes from 400, so option_rows(5) ends with id 5 at strike 404.
    for (std::size_t i = 0; i < count; ++i)
        rows.push_back(option_row(i + 1, "SPY", std::to_string(400 + i)));
    return rows;
}

// Messages keep the order in which they were reported and repeats are not merged, so comparing
// with a list of one also proves that a cell got a single message.
std::vector<std::string> messages_on(std::vector<CellProblem> const& problems, EntryCell cell)
{
    std::vector<std::string> messages;
    for (auto const& problem : problems)
        if (problem.cell == cell)
            messages.push_back(problem.message);
    return messages;
}

// Without a price the parent reference stays empty instead of becoming 0. Tests that need
// first_tif set it themselves.
ParentPricing pricing(
    Grouping grouping, std::optional<std::string> contract = std::nullopt, std::optional<double> price = std::nullopt)
{
    ParentPricing parent;
    parent.grouping = grouping;
    parent.parent_contract = std::move(contract);
    if (price)
        parent.parent_price = ParentReference { *price, ParentPriceKind::Limit };
    return parent;
}

PricingQuote bid_of(double bid)
{
    PricingQuote quote;
    quote.bid = bid;
    return quote;
}

// The defaults are an empty quote and an empty option cache, so a test that passes neither sees
// only problems that come from the row, its index, its parent or the absence of a quote.
std::vector<CellProblem> problems_of(EntryRow const& row, std::size_t index, ParentPricing const& parent,
    PricingQuote const& quote = {}, OptionDataCache const& cache = {})
{
    return row_problems(row, index, parent, quote, 0, cache);
}

} // namespace

TEST(GroupingCountMessage, ExplainsCountsThatDoNotFit)
{
    struct Case {
        Grouping grouping;
        std::size_t rows;
        std::optional<std::string> expected;
    };
    // The cases sit at the edges of each mode's range, such as 12 and 13 for Blast all. An empty
    // list gets its own message before the mode's range is explained, but an unsupported mode wins
    // even over an empty list. The wording follows the count: "1 is staged", "2 are staged".
    for (auto const& [grouping, rows, expected] : std::array<Case, 12> { {
             { Grouping::Single, 5, "5 are staged and Single sends one: choose Blast all or remove rows" },
             { Grouping::Single, 1, std::nullopt },
             { Grouping::BlastAll, 13, "Blast all sends at most 12 orders" },
             { Grouping::BlastAll, 12, std::nullopt },
             { Grouping::Oco, 3, "3 are staged: OCO takes exactly 2 orders" },
             { Grouping::FirstTriggersSecond, 1,
                 "1 is staged: 1st triggers 2nd takes exactly 2 orders (a parent and its child)" },
             { Grouping::FirstTriggersOco, 2,
                 "2 are staged: 1st triggers OCO takes 3\u20134 orders (a parent and 2\u20133 children)" },
             { Grouping::FirstTriggersOco, 4, std::nullopt },
             { Grouping::MultiLeg, 6, "6 are staged: Multi-leg takes 2\u20134 option legs" },
             { Grouping::Oco, 0, "No orders staged" },
             { Grouping::FirstTriggersAll, 0, "Not supported by the broker yet" },
             { Grouping::FirstTriggersAll, 2, "Not supported by the broker yet" },
         } })
        EXPECT_EQ(grouping_count_message(grouping, rows), expected) << grouping_name(grouping) << " with " << rows;
}

TEST(GroupingProblems, ShowsTheFirstLegProblemWithItsRow)
{
    std::vector<EntryRow> const rows { option_row(1, "SPY"), stock_row(2, "SPY") };
    // The first row is a valid leg, so the stock row is the first problem. The message counts rows
    // from 1, not from 0.
    EXPECT_EQ(grouping_problems(Grouping::MultiLeg, rows), "Row 2: A leg is an option: choose Call or Put");
    EXPECT_EQ(grouping_problems(Grouping::BlastAll, rows), std::nullopt);
}

TEST(ResolveRowGrouping, PicksTheModeTheRowsFit)
{
    // The roots differ in case and in a leading space but must count as one underlying, or the two
    // calls would not be offered as a multi-leg order.
    std::vector<EntryRow> spy_cases { option_row(1, "spy", "400"), option_row(2, " SPY", "410") };
    std::vector<EntryRow> with_stock { option_row(1, "SPY"), stock_row(2, "SPY") };
    std::vector<EntryRow> three_stocks { stock_row(1, "A"), stock_row(2, "B"), stock_row(3, "C") };

    EXPECT_EQ(resolve_row_grouping(Grouping::Single, ChosenBy::Default, spy_cases), Grouping::MultiLeg);
    EXPECT_EQ(resolve_row_grouping(Grouping::Single, ChosenBy::Default, with_stock), Grouping::BlastAll);
    // Even a mode picked by the user gives way here: Multi-leg takes at most four legs and there
    // are five.
    EXPECT_EQ(resolve_row_grouping(Grouping::MultiLeg, ChosenBy::User, option_rows(5)), Grouping::BlastAll);
    // A user's OCO stays although three rows do not fit it. The count message then explains the
    // mismatch, and the link is not silently dropped.
    EXPECT_EQ(resolve_row_grouping(Grouping::Oco, ChosenBy::User, three_stocks), Grouping::Oco);
    EXPECT_EQ(resolve_row_grouping(Grouping::Single, ChosenBy::User, three_stocks), Grouping::BlastAll);
    // With no rows, OCO is kept but Blast all falls back to Single. The same fallback applies to
    // one row, which the span of length 1 below checks.
    EXPECT_EQ(resolve_row_grouping(Grouping::Oco, ChosenBy::Default, {}), Grouping::Oco);
    EXPECT_EQ(resolve_row_grouping(Grouping::BlastAll, ChosenBy::Default, {}), Grouping::Single);
    EXPECT_EQ(
        resolve_row_grouping(Grouping::BlastAll, ChosenBy::Default, std::span<EntryRow const>(three_stocks.data(), 1)),
        Grouping::Single);
}

TEST(SentSinglyNote, SaysWhenFiveLegsOfOneUnderlyingGoOutAsSingleOrders)
{
    auto with_stock = option_rows(5);
    // Replacing the last leg keeps the count at five, so only the mixed kinds can be the reason
    // that the note is absent.
    with_stock.back() = stock_row(5, "SPY");
    struct Case {
        char const* what;
        Grouping grouping;
        std::vector<EntryRow> rows;
        std::optional<std::string> note;
    };
    // The note is for rows that look like a spread but are too many for one. Four legs sent apart
    // get no note, because Multi-leg was open to them.
    std::vector<Case> const cases {
        { "five legs", Grouping::BlastAll, option_rows(5), "5 legs: sent as single orders; Multi-leg takes 2\u20134" },
        { "twelve legs", Grouping::BlastAll, option_rows(12),
            "12 legs: sent as single orders; Multi-leg takes 2\u20134" },
        { "four legs are a spread", Grouping::MultiLeg, option_rows(4), std::nullopt },
        { "four legs sent apart by choice", Grouping::BlastAll, option_rows(4), std::nullopt },
        { "a stock row among them", Grouping::BlastAll, with_stock, std::nullopt },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(sent_singly_note(c.grouping, c.rows), c.note) << c.what;
        // The note and the choice of mode must agree on what fits: Multi-leg survives only with
        // four rows at most, all of one underlying. Five legs fail on the count alone.
        EXPECT_EQ(resolve_row_grouping(Grouping::MultiLeg, ChosenBy::Default, c.rows) == Grouping::MultiLeg,
            c.rows.size() <= 4 && rows_of_one_underlying(c.rows))
            << c.what;
    }
}

TEST(RowProblems, TrgOutsideAChildRowIsRefused)
{
    auto const parent = pricing(Grouping::FirstTriggersSecond, "AAPL", 10);
    auto row = stock_row(1, "AAPL");
    row.price = PriceInput { "+1%", PriceSource::Trg };
    // In 1st triggers 2nd only index 1 is a child. Index 0 is the parent itself, and index 2 lies
    // beyond the pair, so neither has a parent price to follow.
    for (std::size_t index : { 0, 2 })
        EXPECT_EQ(messages_on(problems_of(row, index, parent), EntryCell::OrderPrice),
            std::vector<std::string> { "TRG is for a child order: choose 1st triggers 2nd or 1st triggers OCO" })
            << index;
    EXPECT_TRUE(problems_of(row, 1, parent).empty());
}

TEST(RowProblems, TrgOnAnotherInstrumentThanTheParentIsRefused)
{
    // The index and the mode are right for a child, which leaves the instrument as the only cause:
    // 1% above an AAPL price says nothing about MSFT.
    auto const parent = pricing(Grouping::FirstTriggersOco, "AAPL", 10);
    auto row = stock_row(2, "MSFT");
    row.price = PriceInput { "+1%", PriceSource::Trg };
    EXPECT_EQ(messages_on(problems_of(row, 1, parent), EntryCell::OrderPrice),
        std::vector<std::string> {
            "TRG follows the parent's price: trade the parent's instrument or pick another link" });
}

TEST(RowProblems, LaterRowsMustShareTheFirstRowsTif)
{
    auto parent = pricing(Grouping::FirstTriggersOco);
    // GTC is allowed in a linked group, so the first message is purely about differing from the
    // first row.
    parent.first_tif = EntryTif::Day;
    auto row = stock_row(2, "AAPL");
    row.tif = EntryTif::Gtc;
    EXPECT_EQ(messages_on(problems_of(row, 1, parent), EntryCell::TimeInForce),
        std::vector<std::string> { "Every order in a linked group has the first order's TIF (DAY)" });
    // Ext also differs from DAY, but it is not allowed in a linked group at all. Only that
    // stronger message appears, not both.
    row.tif = EntryTif::Ext;
    EXPECT_EQ(messages_on(problems_of(row, 1, parent), EntryCell::TimeInForce),
        std::vector<std::string> { "Orders in a linked group are DAY or GTC" });
}

TEST(RowProblems, TrailRowShowsOnlyTheTypeProblem)
{
    // The price "abc" would be a problem of its own. The unsupported type hides it, since
    // correcting the price would not make the row sendable.
    auto row = stock_row(1, "AAPL", "abc");
    row.order_type = EntryOrderType::Trail;
    auto const problems = problems_of(row, 0, {});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].message, "Not supported by the broker yet");
    EXPECT_EQ(problems[0].cell, EntryCell::OrderType);
}

TEST(RowProblems, PriceCellMessages)
{
    struct Case {
        PriceInput input;
        PricingQuote quote;
        std::optional<std::string> expected;
    };
    // The messages follow the steps of pricing. A typed 0 and an unreadable offset fail before a
    // quote is needed, and an offset without a bid names the contract. The result is checked last:
    // 1.00 - 150% is -0.50, and 0.001 is above 0 as typed but comes to 0 once rounded to the price
    // step. With a bid of 1.00, +0.05 gives 1.05 and no problem.
    for (auto const& [input, quote, expected] : std::array<Case, 6> { {
             { { "0", std::nullopt }, {}, "Enter a price above 0" },
             { { "abc", PriceSource::Bid }, {}, "Enter an offset like +0.05 or -2%" },
             { { "+0.05", PriceSource::Bid }, {}, "No BID quote for SPY 450C yet" },
             { { "-150%", PriceSource::Bid }, bid_of(1.0), "The price comes to 0 or less" },
             { { "0.001", std::nullopt }, {}, "The price comes to 0 or less" },
             { { "+0.05", PriceSource::Bid }, bid_of(1.0), std::nullopt },
         } }) {
        auto row = option_row(1, "SPY");
        row.price = input;
        auto const messages = messages_on(problems_of(row, 0, {}, quote), EntryCell::OrderPrice);
        EXPECT_EQ(messages.empty() ? std::nullopt : std::optional(messages.front()), expected) << input.text;
    }
}

TEST(RowProblems, MissingQuoteIsNotReportedWhenTheCacheAlreadyReportedTheContract)
{
    OptionDataCache cache;
    OptionRootEntry entry;
    entry.root = "SPY";
    // The cache knows SPY but lists only the February expiry, while the row asks for January 17.
    entry.expiries = std::vector<OptionExpiry> { OptionExpiry {
        .date = "2025-02-21", .label = "2025-02-21", .key = "2025-02-21", .kind = std::nullopt } };
    cache.roots.emplace("SPY", entry);
    auto row = option_row(1, "SPY");
    row.price = PriceInput { "+0.05", PriceSource::Bid };

    // The quote is absent too, but that follows from the unlisted expiry, so the row reports only
    // the cause.
    auto const problems = problems_of(row, 0, {}, {}, cache);
    EXPECT_EQ(messages_on(problems, EntryCell::Expiry).size(), 1u);
    EXPECT_TRUE(messages_on(problems, EntryCell::OrderPrice).empty());
}

TEST(RowContractProblems, ReportsMissingAndInvalidContractParts)
{
    struct Case {
        EntryRow row;
        CellProblem expected;
    };
    auto no_expiry = option_row(1, "SPY");
    // The text has the shape of a date but is no calendar day, so it counts as no expiry chosen.
    no_expiry.expiry = "2025-02-30";
    // A strike of 123456.789 is 123456789 in thousandths, nine digits where the contract symbol
    // holds eight. The dotted root is reported on the symbol cell, not as a strike or expiry
    // problem.
    for (auto const& [row, expected] : std::array<Case, 5> { {
             { stock_row(1, ""), { "Enter a symbol", EntryCell::Symbol } },
             { no_expiry, { "Choose an expiry", EntryCell::Expiry } },
             { option_row(1, "SPY", "0"), { "Choose a strike", EntryCell::Strike } },
             { option_row(1, "SPY", "123456.789"), { "Strike is too large", EntryCell::Strike } },
             { option_row(1, "BRK.B"), { "Not a valid option root (letters and digits only)", EntryCell::Symbol } },
         } }) {
        auto const result = row_contract_problems(row, {});
        ASSERT_EQ(result.problems.size(), 1u) << row.symbol << " " << row.strike;
        EXPECT_EQ(result.problems[0].message, expected.message);
        EXPECT_EQ(result.problems[0].cell, expected.cell);
        // cache_clear is separate from the problem list: it stays true because these problems come
        // from the row's own parts and not from the cached option data.
        EXPECT_TRUE(result.cache_clear);
    }
}

TEST(RowProblems, OrderIssuesAreMappedToCellsOncePerCell)
{
    auto row = option_row(1, "SPY");
    // Two rules are broken at once, in different cells. Each must show up exactly once in its own
    // cell, without hiding the other.
    row.quantity = "1.5";
    row.tif = EntryTif::Ext;
    auto const problems = problems_of(row, 0, {});
    EXPECT_EQ(
        messages_on(problems, EntryCell::Quantity), std::vector<std::string> { "Options trade in whole contracts" });
    EXPECT_EQ(
        messages_on(problems, EntryCell::TimeInForce), std::vector<std::string> { "Options are DAY or GTC only" });
}

TEST(LinkedIssueCell, StopProblemsGoToTheStopCellOfStopLimitRows)
{
    // One issue can belong to different cells. A stop-limit row has a stop cell beside its limit
    // price, while a plain stop row keeps its stop price in the order price cell, so the message
    // has to go there.
    AdvancedOrderIssue const issue { AdvancedOrderIssue::MissingStopPrice { { GroupRoleTag::OcoOrder, 0 } } };
    auto row = stock_row(1, "AAPL");
    row.order_type = EntryOrderType::StopLimit;
    EXPECT_EQ(linked_issue_cell(issue, row).cell, EntryCell::StopPrice);
    row.order_type = EntryOrderType::Stop;
    EXPECT_EQ(linked_issue_cell(issue, row).cell, EntryCell::OrderPrice);
    EXPECT_EQ(linked_issue_cell(issue, row).message, "Enter a stop price above 0");
}

TEST(LinkMark, MarksTheLinkedRows)
{
    struct Case {
        Grouping grouping;
        std::size_t rows;
        std::array<LinkMark, 5> expected;
    };
    using enum LinkMark;
    // In 1st triggers OCO the marks join the children and leave out the parent, so three rows give
    // None, First, Last. With two rows the only child has no partner and nothing is marked.
    // Multi-leg marks stop after the fourth row even when five are staged. Indexes past the rows
    // give None.
    for (auto const& [grouping, rows, expected] : std::array<Case, 5> { {
             { Grouping::Oco, 2, { First, Last, None, None, None } },
             { Grouping::MultiLeg, 5, { First, Middle, Middle, Last, None } },
             { Grouping::FirstTriggersOco, 3, { None, First, Last, None, None } },
             { Grouping::FirstTriggersOco, 2, { None, None, None, None, None } },
             { Grouping::BlastAll, 3, { None, None, None, None, None } },
         } })
        for (std::size_t index = 0; index < expected.size(); ++index)
            EXPECT_EQ(link_mark(grouping, rows, index), expected[index])
                << grouping_name(grouping) << " rows " << rows << " index " << index;
}

TEST(EditableCells, FollowTheOrderTypeAndTheMultiLegNetPrice)
{
    auto stop_limit = stock_row(1, "AAPL");
    stop_limit.order_type = EntryOrderType::StopLimit;
    auto market = stock_row(2, "AAPL");
    market.order_type = EntryOrderType::Market;
    std::vector<EntryRow> const rows { stop_limit, market, stock_row(3, "AAPL") };

    using enum EntryCell;
    EXPECT_EQ(editable_cells(stop_limit, 0, nullptr), (std::vector { Quantity, Symbol, OrderPrice, StopPrice }));
    // A market order has no price to type, so only quantity and symbol can be edited.
    EXPECT_EQ(editable_cells(market, 1, nullptr), (std::vector { Quantity, Symbol }));

    MultiLegOrder multileg;
    // With a multi-leg order the price belongs to the whole spread. The net price is edited on the
    // first row only, and the stop cell goes away even for a stop-limit row.
    EXPECT_EQ(editable_cells(stop_limit, 0, &multileg), (std::vector { Quantity, Symbol, OrderPrice }));
    EXPECT_EQ(editable_cells(stop_limit, 1, &multileg), (std::vector { Quantity, Symbol }));

    // The total is 4 for the stop-limit row, 2 for the market row and 3 for the limit row.
    EXPECT_EQ(all_editable_cells(rows, nullptr).size(), 9u);
    // The search starts after the given row, so row 1's own price cell does not count, and it
    // passes over row 2, which has none. For the same reason no stop cell is found, although row 1
    // has one.
    EXPECT_EQ(next_row_with_cell(rows, 1, OrderPrice, nullptr), 3u);
    EXPECT_EQ(next_row_with_cell(rows, 1, StopPrice, nullptr), std::nullopt);
    EXPECT_EQ(next_row_with_cell(rows, 99, Quantity, nullptr), std::nullopt);
}

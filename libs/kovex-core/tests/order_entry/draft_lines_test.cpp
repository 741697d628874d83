// Draft order lines: which lines a ticket summary draws, their labels, the symbol filter and the
// rebuild check.
#include <kovex/core/order_entry/draft_lines.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex::core;

namespace {

std::vector<std::string> ids_of(std::vector<DraftLine> const& lines)
{
    std::vector<std::string> ids;
    for (auto const& line : lines)
        ids.push_back(line.id);
    return ids;
}

DraftLinesRequest limit_entry_with_exits()
{
    DraftLinesRequest request;
    request.quantity = 100;
    request.entry_price = 150;
    request.tp_price = 160;
    request.tp_amount = { true, 1000.0 };
    request.sl_price = 145;
    request.sl_amount = { true, -500.0 };
    request.symbol = "AAPL";
    request.entry_side = OrderSide::Buy;
    request.exit_side = OrderSide::Sell;
    request.order_type = OrderType::Limit;
    return request;
}

DraftLinkedOrder linked(std::uint32_t number, OrderType type, std::optional<double> price)
{
    return { 10.0, price, "AAPL", number, OrderSide::Sell, type, false };
}

} // namespace

TEST(BuildDraftLines, DrawsEntryThenTakeProfitThenStopLoss)
{
    auto const lines = build_draft_lines(limit_entry_with_exits());
    ASSERT_EQ(ids_of(lines), (std::vector<std::string> { "entry", "tp", "sl" }));
    EXPECT_EQ(lines[0],
        (DraftLine { 100.0, std::nullopt, "entry", "AAPL", "LMT", 150, OrderSide::Buy, false, DraftExitKind::Entry }));
    EXPECT_EQ(lines[1],
        (DraftLine { 100.0, 1000.0, "tp", "AAPL", "LMT", 160, OrderSide::Sell, false, DraftExitKind::TakeProfit }));
    EXPECT_EQ(lines[2].order_type, "STP");
    EXPECT_EQ(lines[2].amount, -500.0);
    EXPECT_EQ(lines[2].exit_kind, DraftExitKind::StopLoss);
}

TEST(BuildDraftLines, LeavesOutLinesThatCannotBeDrawn)
{
    struct Case {
        std::string_view name;
        void (*change)(DraftLinesRequest&);
        std::vector<std::string> ids;
    };
    double const nan = std::numeric_limits<double>::quiet_NaN();
    static double nan_price = nan;
    for (auto const& [name, change, ids] : std::array<Case, 12> { {
             { "market entry", [](DraftLinesRequest& r) { r.order_type = OrderType::Market; }, { "tp", "sl" } },
             { "stop limit entry", [](DraftLinesRequest& r) { r.order_type = OrderType::StopLimit; },
                 { "entry", "tp", "sl" } },
             { "no entry price", [](DraftLinesRequest& r) { r.entry_price.reset(); }, { "tp", "sl" } },
             { "zero exit price", [](DraftLinesRequest& r) { r.tp_price = 0; }, { "entry", "sl" } },
             { "NaN exit price", [](DraftLinesRequest& r) { r.sl_price = nan_price; }, { "entry", "tp" } },
             { "exit off", [](DraftLinesRequest& r) { r.tp_amount = {}; }, { "entry", "sl" } },
             { "blank symbol", [](DraftLinesRequest& r) { r.symbol = " "; }, {} },
             { "single option", [](DraftLinesRequest& r) { r.instrument_kind = DraftInstrumentKind::SingleOption; },
                 {} },
             { "multi-leg", [](DraftLinesRequest& r) { r.instrument_kind = DraftInstrumentKind::MultiLegOption; }, {} },
             { "protected position",
                 [](DraftLinesRequest& r) {
                     r.protected_symbol = "MSFT";
                     r.order_type = OrderType::Limit;
                 },
                 { "tp", "sl" } },
             { "protected position hidden",
                 [](DraftLinesRequest& r) {
                     r.protected_symbol = "MSFT";
                     r.protected_hidden = true;
                 },
                 {} },
             { "protected blank symbol", [](DraftLinesRequest& r) { r.protected_symbol = "\u3000"; }, {} },
         } }) {
        auto request = limit_entry_with_exits();
        change(request);
        EXPECT_EQ(ids_of(build_draft_lines(request)), ids) << name;
    }
}

TEST(BuildDraftLines, DrawsLinkedOrdersInPlaceOfTheExits)
{
    auto request = limit_entry_with_exits();
    request.has_linked_orders = true;
    auto hidden = linked(4, OrderType::Limit, 150.0);
    hidden.hidden = true;
    auto blank = linked(5, OrderType::Limit, 150.0);
    blank.symbol = " ";
    request.linked_orders = { linked(1, OrderType::Stop, 140.0), linked(2, OrderType::Market, 150.0),
        linked(3, OrderType::Limit, std::nullopt), hidden, blank, linked(6, OrderType::Limit, -1.0),
        linked(7, OrderType::StopLimit, 155.0) };
    auto const lines = build_draft_lines(request);
    ASSERT_EQ(ids_of(lines), (std::vector<std::string> { "entry", "leg:1", "leg:7" }));
    EXPECT_EQ(lines[1],
        (DraftLine { 10.0, std::nullopt, "leg:1", "AAPL", "STP", 140, OrderSide::Sell, false, DraftExitKind::Linked }));
    EXPECT_EQ(lines[2].order_type, "STP LMT");

    request.instrument_kind = DraftInstrumentKind::SingleOption;
    EXPECT_EQ(ids_of(build_draft_lines(request)), (std::vector<std::string> { "leg:1", "leg:7" }));
}

TEST(DraftOrderTokens, WritesKindSideQuantityTypeAndAmount)
{
    struct Case {
        DraftLine line;
        std::string_view label;
    };
    double const inf = std::numeric_limits<double>::infinity();
    std::optional<double> const none;
    auto const buy = OrderSide::Buy;
    auto const sell = OrderSide::Sell;
    for (auto const& [line, label] :
        std::array<Case, 7> { {
            { { 100.0, 1234.5, "tp", "X", "LMT", 1, sell, false, DraftExitKind::TakeProfit },
                "Draft TP SELL 100 LMT +$1,234.50" },
            { { 2.5, -300.0, "sl", "X", "STP", 1, sell, false, DraftExitKind::StopLoss },
                "Draft SL SELL 2.5 STP \u2212$300.00" },
            { { -0.25, 0.0, "sl", "X", "STP", 1, buy, false, DraftExitKind::StopLoss },
                "Draft SL BUY 0.25 STP +$0.00" },
            { { 10.0, none, "entry", "X", "LMT", 1, buy, true, DraftExitKind::Entry }, "Draft BUY 10 LMT \u00b7 Live" },
            { { none, 50.0, "tp", "X", "LMT", 1, buy, false, DraftExitKind::TakeProfit }, "Draft TP BUY LMT" },
            { { 1.0, inf, "tp", "X", "LMT", 1, buy, false, DraftExitKind::TakeProfit }, "Draft TP BUY 1 LMT" },
            { { 3.0, none, "leg:1", "X", "STP LMT", 1, sell, false, DraftExitKind::Linked }, "Draft SELL 3 STP LMT" },
        } })
        EXPECT_EQ(draft_order_tokens(line), label) << label;
}

TEST(LinesForSymbolIter, MatchesTrimmedSymbolsIgnoringCase)
{
    auto line = [](std::string id, std::string symbol) {
        DraftLine line;
        line.id = std::move(id);
        line.symbol = std::move(symbol);
        return line;
    };
    std::vector<DraftLine> const lines { line("a", "AAPL"), line("b", "MSFT"), line("c", " AAPL ") };
    EXPECT_EQ(ids_of(lines_for_symbol_iter(lines, "  aapl ")), (std::vector<std::string> { "a", "c" }));
    EXPECT_TRUE(lines_for_symbol_iter(lines, "").empty());
    EXPECT_TRUE(lines_for_symbol_iter(lines, " ").empty());
}

TEST(DraftSnapshotChanged, ReportsAChangeOnlyForANewOrDifferentSummary)
{
    std::optional<DraftSnapshot> stored;
    auto const summary = limit_entry_with_exits();
    EXPECT_TRUE(draft_snapshot_changed(stored, summary, true));
    set_draft_snapshot(stored, summary);
    EXPECT_FALSE(draft_snapshot_changed(stored, summary, true));
    EXPECT_TRUE(stored.has_value());

    auto moved = summary;
    moved.linked_orders.push_back(linked(1, OrderType::Limit, 1.0));
    EXPECT_TRUE(draft_snapshot_changed(stored, moved, true));
    EXPECT_FALSE(stored.has_value());
}

TEST(OptionalText, IsAbsentWhenFlagged)
{
    EXPECT_EQ(optional_text(true, "x"), std::nullopt);
    EXPECT_EQ(optional_text(false, ""), std::string());
}

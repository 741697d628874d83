// The orders and draft lines the chart page receives.
#include <kovex/features/web_chart/account_records.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace kovex::features::web_chart {
namespace {

// Builds a plain stock order. The side and the creation time keep their defaults, which is why the
// JSON below shows "BUY" and an empty createdAt.
core::OrderRecord order(std::string id, core::OrderStatus status, std::string updated)
{
    core::OrderRecord record;
    record.id = std::move(id);
    record.symbol = "AAPL";
    record.security_type = "CS";
    record.order_type = "LIMIT";
    record.time_in_force = "DAY";
    record.status = status;
    record.quantity = 100;
    record.updated_at = std::move(updated);
    return record;
}

// The pointers refer into the vector passed in, so it must outlive the result and must not grow or
// be reordered while they are in use.
std::vector<core::OrderRecord const*> pointers(std::vector<core::OrderRecord> const& orders)
{
    std::vector<core::OrderRecord const*> list;
    for (auto const& record : orders)
        list.push_back(&record);
    return list;
}

TEST(ChartOrdersPush, SendsAtMostOneHundredClosedOrdersAndEveryWorkingOne)
{
    std::vector<core::OrderRecord> orders;
    // 150 closed orders come ahead of the working one, so a plain cut after the first 100 records
    // would lose it.
    for (int i = 0; i < 150; ++i)
        orders.push_back(order("f" + std::to_string(i), core::OrderStatus::Filled, "t"));
    orders.push_back(order("w", core::OrderStatus::New, "t"));
    // Also a working order, yet it must not be sent: the option filter goes before the rule that
    // keeps working orders.
    auto option = order("o", core::OrderStatus::New, "t");
    option.security_type = "OPTION";
    orders.push_back(option);
    auto const push = orders_push(pointers(orders));
    auto const& sent = push["orders"];
    // 100 of the 150 filled orders plus the working stock order make 101. The order of the input
    // is kept, so f0 to f99 are followed by w.
    ASSERT_EQ(sent.size(), 101u);
    EXPECT_EQ(sent[99]["id"], "f99");
    EXPECT_EQ(sent[100]["id"], "w");
}

TEST(ChartOrdersPush, WritesTheRecordInItsMemberOrder)
{
    auto record = order("1", core::OrderStatus::Filled, "2026-01-02");
    // JSON has no NaN, so such a price must become null, just like the prices that were never set.
    record.average_price = std::nan("");
    auto const json = chart_order_json(record, core::OrderSide::Sell);
    // Compares the text and not parsed values, so the order of the keys counts too. The side is
    // the order's own BUY, while listParentSide is the SELL passed in.
    EXPECT_EQ(core::json_dump(json),
        R"({"id":"1","clOrdId":null,"symbol":"AAPL","displaySymbol":null,"securityType":"CS","side":"BUY",)"
        R"("type":"LIMIT","qty":100.0,"filledQty":0.0,"avgPrice":null,"limitPrice":null,"stopPrice":null,)"
        R"("status":"FILLED","tif":"DAY","rejectReason":null,"createdAt":"","updatedAt":"2026-01-02","legs":[],)"
        R"("listId":null,"parentClOrdId":null,"advancedOrderType":null,"advancedOrderRole":null,)"
        R"("listParentSide":"SELL"})");
}

TEST(ChartOrdersPush, ListParentSideComesFromTheListsEntryOrder)
{
    auto entry = order("e", core::OrderStatus::New, "2");
    entry.side = core::OrderSide::Sell;
    entry.list_id = "L";
    entry.advanced_order_role = core::AdvancedOrderRole::Entry;
    auto child = order("c", core::OrderStatus::New, "3");
    child.list_id = "L";
    child.advanced_order_role = core::AdvancedOrderRole::ProfitTarget;
    // The child stands before its entry, so the side must be looked up over the whole list; one
    // walk that remembers entries as it meets them would miss it.
    std::vector<core::OrderRecord> orders { child, entry };
    auto const push = orders_push(pointers(orders));
    // The child's own side was left at its default, so SELL can come only from the entry with the
    // same list id. The entry carries its own side in the same field.
    EXPECT_EQ(push["orders"][0]["listParentSide"], "SELL");
    EXPECT_EQ(push["orders"][1]["listParentSide"], "SELL");
}

TEST(ChartDraftLines, ColourFollowsTheSideAndThePreset)
{
    core::DraftLine line;
    line.id = "tp";
    line.symbol = "AAPL";
    line.price = 101.5;
    line.side = core::OrderSide::Sell;
    line.exit_kind = core::DraftExitKind::TakeProfit;
    // The same take-profit line takes the theme's sell colour here and its buy colour below, so
    // the colour goes by the side and not by the kind of exit.
    EXPECT_EQ(chart_draft_line_json(line, draft_line_colors(kit::ThemePreset::SolarizedLight))["color"], "#dc322f");
    line.side = core::OrderSide::Buy;
    EXPECT_EQ(chart_draft_line_json(line, draft_line_colors(kit::ThemePreset::Dracula))["color"], "#50fa7b");
    EXPECT_EQ(chart_draft_line_json(line, draft_line_colors(kit::ThemePreset::Light))["color"], "#0baa5e");
    EXPECT_EQ(chart_draft_line_json(line, draft_line_colors(kit::ThemePreset::Light))["role"], "tp");
    line.price = std::nan("");
    // Empty colours are enough here, as the price is written independently of them. NaN must reach
    // the page as null.
    EXPECT_TRUE(chart_draft_line_json(line, {})["price"].is_null());
}

TEST(ChartDraftLines, EmptyStoreClearsThePagesLines)
{
    // A push with an empty array is still sent, because the page needs a message to drop the lines
    // it shows; silence would leave them standing.
    EXPECT_EQ(core::json_dump(draft_lines_push({}, {})), R"({"t":"draftLines","lines":[]})");
}

TEST(ChartAccountPushes, PositionsLeaveOutFlatAndOptionPositions)
{
    // The prices and profits stay unset, which is why they all come out as null below.
    auto position = [](std::string symbol, double quantity, bool option = false) {
        core::PositionRecord record;
        record.symbol = std::move(symbol);
        record.quantity = quantity;
        record.is_option = option;
        return record;
    };
    // Options are recognised in two ways: SPY by its flag, the long contract by its symbol
    // although its flag is false. A quantity of 0 is flat, while a short one (-2) and a NaN are
    // not.
    auto const push = positions_push({ position("MSFT", 5), position("AAPL", -2), position("FLAT", 0),
        position("SPY", 1, true), position("AAPL250117C00150000", 1), position("NAN", std::nan("")) });
    // The records come out sorted by symbol, with AAPL before MSFT although MSFT was given first.
    // The NaN quantity is kept and written as null.
    EXPECT_EQ(core::json_dump(push),
        R"({"t":"positions","positions":[)"
        R"({"symbol":"AAPL","qty":-2.0,"avgPrice":null,"unrealizedPnl":null,"realizedPnl":null},)"
        R"({"symbol":"MSFT","qty":5.0,"avgPrice":null,"unrealizedPnl":null,"realizedPnl":null},)"
        R"({"symbol":"NAN","qty":null,"avgPrice":null,"unrealizedPnl":null,"realizedPnl":null}]})");
}

TEST(ChartAccountPushes, SummaryAndWatchlists)
{
    // Without a balance the account itself is null, which the page can tell from an account whose
    // fields are null.
    EXPECT_EQ(core::json_dump(account_summary_push(std::nullopt)), R"({"t":"accountSummary","account":null})");
    core::AccountBalance balance;
    // Cash is left unset and must be sent as null, not as 0, which would read as a real balance.
    balance.total_equity = 1000;
    balance.stock_buying_power = 2000.5;
    EXPECT_EQ(core::json_dump(account_summary_push(balance)),
        R"({"t":"accountSummary","account":{"equity":1000.0,"cash":null,"buyingPower":2000.5}})");
    // The second list has no id yet and no symbols; both must survive, as a null id and an empty
    // array.
    std::vector<core::Watchlist> const lists { { 3, "Tech", { "AAPL", "MSFT" } }, { std::nullopt, "New", {} } };
    EXPECT_EQ(core::json_dump(watchlists_push(lists, 3, false, false)),
        R"({"t":"watchlists","lists":[{"id":3,"name":"Tech","symbols":["AAPL","MSFT"]},)"
        R"({"id":null,"name":"New","symbols":[]}],"selected":3,"busy":false,"error":false})");
}

} // namespace
} // namespace kovex::features::web_chart

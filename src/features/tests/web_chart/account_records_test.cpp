// The orders and draft lines the chart page receives.
#include <kovex/features/web_chart/account_records.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace kovex::features::web_chart {
namespace {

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
    for (int i = 0; i < 150; ++i)
        orders.push_back(order("f" + std::to_string(i), core::OrderStatus::Filled, "t"));
    orders.push_back(order("w", core::OrderStatus::New, "t"));
    auto option = order("o", core::OrderStatus::New, "t");
    option.security_type = "OPTION";
    orders.push_back(option);
    auto const push = orders_push(pointers(orders));
    auto const& sent = push["orders"];
    ASSERT_EQ(sent.size(), 101u);
    EXPECT_EQ(sent[99]["id"], "f99");
    EXPECT_EQ(sent[100]["id"], "w");
}

TEST(ChartOrdersPush, WritesTheRecordInItsMemberOrder)
{
    auto record = order("1", core::OrderStatus::Filled, "2026-01-02");
    record.average_price = std::nan("");
    auto const json = chart_order_json(record, core::OrderSide::Sell);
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
    std::vector<core::OrderRecord> orders { child, entry };
    auto const push = orders_push(pointers(orders));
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
    EXPECT_EQ(chart_draft_line_json(line, draft_line_colors(kit::ThemePreset::SolarizedLight))["color"], "#dc322f");
    line.side = core::OrderSide::Buy;
    EXPECT_EQ(chart_draft_line_json(line, draft_line_colors(kit::ThemePreset::Dracula))["color"], "#50fa7b");
    EXPECT_EQ(chart_draft_line_json(line, draft_line_colors(kit::ThemePreset::Light))["color"], "#0baa5e");
    EXPECT_EQ(chart_draft_line_json(line, draft_line_colors(kit::ThemePreset::Light))["role"], "tp");
    line.price = std::nan("");
    EXPECT_TRUE(chart_draft_line_json(line, {})["price"].is_null());
}

TEST(ChartDraftLines, EmptyStoreClearsThePagesLines)
{
    EXPECT_EQ(core::json_dump(draft_lines_push({}, {})), R"({"t":"draftLines","lines":[]})");
}

} // namespace
} // namespace kovex::features::web_chart

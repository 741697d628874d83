// The chart page's linked-order messages: what is read, what is refused, and the reply bodies.
#include <kovex/features/widget_helpers/chart_page_orders.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kovex::features::chart_page {
namespace {

// Both prices are sent whatever the type, so a test can tell whether the reader picks the one that
// belongs to the order type and ignores the other.
kovex::Json leg(char const* side = "BUY", double qty = 10, char const* type = "LIMIT")
{
    return kovex::Json { { "symbol", "SPY" }, { "side", side }, { "qty", qty }, { "type", type }, { "price", 500.0 },
        { "stopPrice", 490.0 } };
}

std::string refusal(kovex::Json const& message)
{
    auto read = read_chart_advanced_order(message);
    auto const* text = std::get_if<std::string>(&read);
    return text ? *text : std::string("(accepted)");
}

TEST(ChartAdvancedOrder, RefusesWhatTheChartMayNotPlace)
{
    auto stop_limit = leg();
    stop_limit["type"] = "STOP_LIMIT";
    auto no_type = leg();
    no_type.erase("type");
    auto option = leg();
    // An option symbol in the usual form of root, expiry date, C or P, and strike in thousandths,
    // here a call at 500.
    option["symbol"] = "SPY250117C00500000";
    auto bad_price = leg();
    bad_price["price"] = -1.0;
    auto off_grid = leg();
    // 12.345 lies between two cents. It must be refused as it came, since rounding first would
    // place an order at a price the user didn't enter.
    off_grid["price"] = 12.345;
    auto off_grid_stop = leg("SELL", 10, "STOP");
    // For a STOP leg it is the stop price that must fit the grid; this leg's limit price of 500
    // would pass.
    off_grid_stop["stopPrice"] = 10.001;
    struct Case {
        kovex::Json message;
        char const* text;
    };
    // Each message has one flaw, so the text shows which check caught it. A bracket takes exactly
    // three legs, and kinds and sides must be in capitals. In the JSON lists, pairs that begin
    // with a string build an object, while a list of legs stays an array.
    for (auto const& [message, text] : std::array<Case, 14> { {
             { { { "kind", "BRACKET" }, { "legs", { leg(), leg() } } }, "BRACKET order is missing an order" },
             { { { "kind", "BRACKET" }, { "legs", { leg(), leg(), leg(), leg() } } },
                 "BRACKET order has too many orders" },
             { { { "kind", "bracket" }, { "legs", { leg(), leg(), leg() } } }, "Unsupported advanced order: bracket" },
             { { { "legs", { leg(), leg() } } }, "Unsupported advanced order: " },
             { { { "kind", "OCO" }, { "legs", { leg("buy"), leg() } } }, "An order has no side" },
             { { { "kind", "OCO" }, { "legs", { stop_limit, leg() } } }, "Unsupported order type: STOP_LIMIT" },
             { { { "kind", "OCO" }, { "legs", { no_type, leg() } } }, "Unsupported order type: none" },
             { { { "kind", "OTO" }, { "legs", { leg(), option } } },
                 "Option orders are placed from the option chain, not the chart." },
             { { { "kind", "OTO" } }, "The order has no legs" },
             { { { "kind", "OCO" }, { "legs", { leg("BUY", 0), leg() } } },
                 "An order's quantity must be a number above 0" },
             { { { "kind", "OCO" }, { "legs", { bad_price, leg() } } },
                 "An order's limit price must be a number above 0" },
             // The checks every order passes, before any price is written onto its grid.
             { { { "kind", "BRACKET" }, { "legs", { off_grid, leg("SELL"), leg("SELL", 10, "STOP") } } },
                 "Prices go in steps of $0.01" },
             { { { "kind", "OTO" }, { "legs", { leg(), off_grid_stop } } }, "Prices go in steps of $0.01" },
             { { { "kind", "OCO" }, { "legs", { leg("BUY", 1e12), leg() } } }, "Must be 999,999 or less" },
         } })
        EXPECT_EQ(refusal(message), text) << message.dump();
}

TEST(ChartAdvancedOrder, ReadsABracketInRoleOrder)
{
    // The legs carry no role names: their position decides, with the entry first, then the take
    // profit, then the stop loss.
    kovex::Json const message { { "kind", "BRACKET" },
        { "legs", { leg(), leg("SELL", 10, "LIMIT"), leg("SELL", 10, "STOP") } } };
    auto read = read_chart_advanced_order(message);
    auto const* order = std::get_if<ChartAdvancedOrder>(&read);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->kind, AdvancedOrderKind::Bracket);
    ASSERT_EQ(order->legs.size(), 3U);
    EXPECT_EQ(order->legs[0].limit_price, 500.0);
    // The leg did send a stopPrice of 490, but a limit order has no use for it and it is dropped.
    // The STOP leg below does the reverse, keeping 490 and dropping 500.
    EXPECT_EQ(order->legs[0].stop_price, std::nullopt);
    EXPECT_EQ(order->legs[2].order_type, core::OrderType::Stop);
    EXPECT_EQ(order->legs[2].stop_price, 490.0);
    EXPECT_EQ(order->legs[2].limit_price, std::nullopt);
}

TEST(ChartAdvancedOrder, BecomesTheCoresLinkedGroupInItsRoles)
{
    kovex::Json const bracket { { "kind", "BRACKET" },
        { "legs", { leg(), leg("SELL", 10, "LIMIT"), leg("SELL", 10, "STOP") } } };
    auto read = read_chart_advanced_order(bracket);
    auto const group = chart_linked_group(std::get<ChartAdvancedOrder>(read));
    ASSERT_TRUE(group);
    // group is an optional holding a variant, so &*group reaches the variant that get_if needs.
    // The pointer stays valid only as long as group does.
    auto const* roles = std::get_if<core::Bracket>(&*group);
    ASSERT_NE(roles, nullptr);
    EXPECT_EQ(roles->entry.side, core::OrderSide::Buy);
    EXPECT_EQ(roles->entry.limit_price, 500.0);
    EXPECT_EQ(roles->take_profit.order_type, core::OrderType::Limit);
    EXPECT_EQ(roles->stop_loss.order_type, core::OrderType::Stop);
    EXPECT_EQ(roles->stop_loss.stop_price, 490.0);
    EXPECT_EQ(roles->stop_loss.symbol, "SPY");
    EXPECT_EQ(roles->stop_loss.quantity, 10.0);

    // The child's quantity of 5 differs from the parent's 10, so swapped roles would show up.
    kovex::Json const oto { { "kind", "OTO" }, { "legs", { leg(), leg("SELL", 5, "MARKET") } } };
    read = read_chart_advanced_order(oto);
    auto const parent_child = chart_linked_group(std::get<ChartAdvancedOrder>(read));
    ASSERT_TRUE(parent_child);
    auto const* oto_roles = std::get_if<core::Oto>(&*parent_child);
    ASSERT_NE(oto_roles, nullptr);
    EXPECT_EQ(oto_roles->child.quantity, 5.0);
    EXPECT_EQ(oto_roles->child.order_type, core::OrderType::Market);

    // Built by hand because the reader would already refuse a bracket with two legs. The
    // conversion has to check the count itself and return nothing rather than reach for a third
    // leg.
    auto const two = ChartAdvancedOrder { AdvancedOrderKind::Bracket, std::get<ChartAdvancedOrder>(read).legs };
    EXPECT_FALSE(chart_linked_group(two)) << "a bracket needs three orders";
}

TEST(ChartAdvancedOrderReply, CoversEmptyFailedAndRejectedAnswers)
{
    // An empty answer doesn't say whether the broker took the order, so live stays true while
    // placed is false. A caller must not read this failure as proof that nothing is working.
    EXPECT_EQ(chart_advanced_order_reply(AdvancedOrderKind::Oto, true, ""),
        (kovex::Json {
            { "success", false }, { "text", "OTO order: no response" }, { "live", true }, { "placed", false } }));
    // The false argument marks a failed request. Its body names no order, so the outcome is as
    // open as with an empty answer.
    auto const failed = chart_advanced_order_reply(AdvancedOrderKind::Bracket, false, R"({"message":"no"})");
    EXPECT_EQ(failed["live"], true);
    EXPECT_EQ(failed["placed"], false);
    // Every order named here was rejected, which is what makes live false. With no text in the
    // answer, one is made from the kind.
    auto const rejected = chart_advanced_order_reply(AdvancedOrderKind::Bracket, true,
        R"({"success":false,"entry":{"status":"REJECTED"},"profitTarget":{"status":"REJECTED"}})");
    EXPECT_EQ(rejected["text"], "Bracket order rejected");
    EXPECT_EQ(rejected["live"], false);
    EXPECT_EQ(rejected["placed"], false);
    // The entry stands although the stop loss was refused, so the reply reports failure together
    // with placed and live both true, and passes on the broker's own text.
    auto const half = chart_advanced_order_reply(AdvancedOrderKind::Bracket, true,
        R"({"success":false,"text":"stop loss refused","entry":{"status":"NEW"},"stopLoss":{"status":"REJECTED"}})");
    EXPECT_EQ(half,
        (kovex::Json { { "success", false }, { "text", "stop loss refused" }, { "live", true }, { "placed", true } }));
}

// The broker answers each order of the group under its role's key (an OCO's as a list).
TEST(ChartAdvancedOrderReply, AnAcceptedGroupIsASuccessWithItsFirstOrdersId)
{
    auto const placed = chart_advanced_order_reply(AdvancedOrderKind::Bracket, true,
        R"({"success":true,"listId":"L1","text":"BRACKET accepted","entry":{"clOrdId":"C1","status":"NEW"},)"
        R"("profitTarget":{"clOrdId":"C2","status":"HELD"},"stopLoss":{"clOrdId":"C3","status":"HELD"}})");
    // The whole object is compared, so a success must carry no live or placed field. The id is the
    // entry's, C1, and not that of a held leg.
    EXPECT_EQ(placed,
        (kovex::Json { { "success", true }, { "text", "BRACKET accepted" }, { "clOrdId", "C1" }, { "listId", "L1" } }));
    // The answer has no text, and the reply must still hold the key with a null value: operator[]
    // on a const JSON object may not be used with a missing key.
    auto const pair = chart_advanced_order_reply(AdvancedOrderKind::Oco, true,
        R"({"success":true,"listId":"L2","orders":[{"clOrdId":"C5","status":"NEW"},{"clOrdId":"C6","status":"NEW"}]})");
    EXPECT_EQ(pair["success"], true);
    EXPECT_EQ(pair["clOrdId"], "C5");
    EXPECT_EQ(pair["text"], nullptr);
}

} // namespace
} // namespace kovex::features::chart_page

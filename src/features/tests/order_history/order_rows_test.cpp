// The blotter's lines: groups, brackets, OCO pairs, multi-leg orders, cancel targets and the
// cancel warnings.
#include <kovex/features/order_history/order_cancel.h>
#include <kovex/features/order_history/order_entries.h>
#include <kovex/features/order_history/order_rows.h>
#include <kovex/features/order_history/orders_table.h>

#include <gui/test.h>

#include "../shared/number_texts.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace kovex::features::order_history {
namespace {

using core::AdvancedOrderRole;
using core::OrderStatus;

// Builds order records by hand, turns them into rows with file_order_rows and checks the rows, or
// checks the cancel targets, warnings, menu items and number texts. The order() helper fills one
// record, bracket() joins three of them in group G1, and rows_of() passes the list on as already
// sorted, so the position in a vector stands for recency. Tests share no state and address records
// and rows by index, so changing the order inside a helper changes what those indexes mean. The
// selection test alone needs a gui app.
core::OrderRecord order(std::string id, std::string symbol, OrderStatus status, double quantity,
    std::optional<std::string> group = std::nullopt, AdvancedOrderRole role = AdvancedOrderRole::None,
    std::string time = "2024-05-01T10:00:00Z")
{
    core::OrderRecord record;
    record.id = std::move(id);
    // Copied from record.id because id has already been moved from by this line.
    record.cl_ord_id = record.id;
    record.symbol = std::move(symbol);
    record.security_type = "CS";
    record.order_type = "LIMIT";
    record.time_in_force = "DAY";
    record.status = status;
    record.quantity = quantity;
    record.limit_price = 10;
    record.list_id = std::move(group);
    record.advanced_order_role = role;
    record.updated_at = std::move(time);
    return record;
}

// The rows of orders given newest first.
std::vector<OrderRow> rows_of(std::vector<core::OrderRecord> const& orders, std::set<std::string> const& collapsed = {})
{
    // Entries of collapsed are row keys such as "list:G1", not bare list ids such as "G1".
    return file_order_rows(orders, SourceOrder::Kept, collapsed).rows;
}

// The result points into orders, so that vector must outlive it and must not be resized meanwhile.
std::vector<core::OrderRecord const*> pointers(std::vector<core::OrderRecord> const& orders)
{
    std::vector<core::OrderRecord const*> out;
    for (auto const& o : orders)
        out.push_back(&o);
    return out;
}

// Index 0 is the stop loss, 1 the entry and 2 the take profit, with times falling from :03 to :01
// to keep the list newest first. Other tests pick members by these indexes. Both exits get the
// same status; a test that needs them to differ changes one afterwards.
std::vector<core::OrderRecord> bracket(OrderStatus entry, OrderStatus exits)
{
    return {
        order("SL", "SPY", exits, 10, "G1", AdvancedOrderRole::StopLoss, "2024-05-01T10:00:03Z"),
        order("E", "SPY", entry, 10, "G1", AdvancedOrderRole::Entry, "2024-05-01T10:00:02Z"),
        order("TP", "SPY", exits, 10, "G1", AdvancedOrderRole::ProfitTarget, "2024-05-01T10:00:01Z"),
    };
}

// The input runs SL, E, TP and the rows run E, TP, SL, so the members are placed by role and not
// by time or input order.
TEST(OrderRows, ABracketIsOneGroupLineWithItsMembersByRole)
{
    auto const orders = bracket(OrderStatus::Filled, OrderStatus::New);
    auto const rows = rows_of(orders);
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[0].kind, OrderRowKind::Group);
    EXPECT_EQ(rows[0].symbol, "SPY · Bracket");
    // The entry is Filled and the exits are New: the group line takes the status of the orders
    // still working.
    EXPECT_EQ(rows[0].status, OrderStatus::New);
    EXPECT_EQ(rows[0].key, "list:G1");
    EXPECT_TRUE(rows[0].expanded);
    EXPECT_EQ(rows[1].order_id, "E");
    EXPECT_EQ(rows[2].order_id, "TP");
    EXPECT_EQ(rows[3].order_id, "SL");
    // Members carry the key of their group line, so within a group only order_id tells the rows
    // apart.
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(rows[i].kind, OrderRowKind::GroupMember);
        EXPECT_EQ(rows[i].key, "list:G1");
    }

    // Folding by the group's key leaves the group line alone and drops the three member rows.
    auto const folded = rows_of(orders, { "list:G1" });
    ASSERT_EQ(folded.size(), 1U);
    EXPECT_FALSE(folded[0].expanded);
}

// Two siblings of 100 show 100 and not 200, since the quantity isn't summed, while the fills are:
// 40 + 0 = 40. The "+1" counts the second symbol, QQQ; the bracket's three SPY orders get no such
// count.
TEST(OrderRows, AnOcoLineShowsTheFirstSiblingsQuantityAndAllFills)
{
    auto a = order("A", "SPY", OrderStatus::PartiallyFilled, 100, "O1", AdvancedOrderRole::Sibling);
    a.filled_quantity = 40;
    auto const b = order("B", "QQQ", OrderStatus::New, 100, "O1", AdvancedOrderRole::Sibling);
    std::vector<core::OrderRecord> const orders { a, b };
    auto const rows = rows_of(orders);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].qty, 100);
    EXPECT_EQ(rows[0].filled, 40);
    EXPECT_EQ(rows[0].symbol, "SPY +1 · OCO");
}

// One member makes no group line, yet group_id still holds "O9", so the row can be traced to its
// group.
TEST(OrderRows, ALoneGroupMemberIsAPlainRowKeepingItsGroup)
{
    std::vector<core::OrderRecord> const orders { order(
        "A", "SPY", OrderStatus::New, 5, "O9", AdvancedOrderRole::Sibling) };
    auto const rows = rows_of(orders);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].kind, OrderRowKind::Plain);
    EXPECT_EQ(rows[0].group_id, "O9");
}

// Each leg's quantity is the order's 5 times its ratio, negative for a sell: 5 × 1 = 5, 5 × 2 =
// -10 for the sold leg, 5 × 1 = 5. The parent line comes first, which makes four rows for three
// legs.
TEST(OrderRows, LegQuantitiesFollowRatiosAndSides)
{
    auto multi = order("M", "SPY", OrderStatus::New, 5);
    multi.security_type = "OPTION";
    for (auto const& [ratio, side] : std::array<std::pair<double, core::OrderSide>, 3> {
             { { 1, core::OrderSide::Buy }, { 2, core::OrderSide::Sell }, { 1, core::OrderSide::Buy } } }) {
        core::OrderLeg leg;
        leg.ratio = ratio;
        leg.side = side;
        leg.strike = 500;
        leg.put_call = "CALL";
        leg.expiry = "2025-01-17";
        multi.legs.push_back(leg);
    }
    std::vector<core::OrderRecord> const orders { multi };
    auto const rows = rows_of(orders);
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[0].kind, OrderRowKind::MultiLeg);
    EXPECT_EQ(rows[1].qty, 5);
    EXPECT_EQ(rows[2].qty, -10);
    EXPECT_EQ(rows[3].qty, 5);
    // A leg row has its order's id as key but can't be cancelled by itself.
    EXPECT_EQ(rows[2].key, "M");
    EXPECT_TRUE(rows[2].type_label.empty());
    EXPECT_FALSE(rows[2].can_cancel);
    EXPECT_EQ(format_order_quantity(*rows[2].qty), "-10");
}

// With a working entry, held exits are left out. After the entry fills, one exit is targeted, the
// take profit, and not the stop loss. With everything New the entry and the take profit are both
// targets, in that order although the bracket lists the stop loss first. An entry in
// PendingReplace yields no targets, even with its exits New.
TEST(GroupCancelTargets, LeaveHeldExitsWithAWorkingEntry)
{
    struct Case {
        OrderStatus entry;
        OrderStatus exits;
        std::vector<std::string> targets;
    };
    for (auto const& [entry, exits, targets] : std::array<Case, 4> { {
             { OrderStatus::New, OrderStatus::Held, { "E" } },
             { OrderStatus::Filled, OrderStatus::New, { "TP" } },
             { OrderStatus::New, OrderStatus::New, { "E", "TP" } },
             { OrderStatus::PendingReplace, OrderStatus::New, {} },
         } }) {
        auto const orders = bracket(entry, exits);
        std::vector<std::string> got;
        for (auto const* target : group_cancel_targets(pointers(orders)))
            got.push_back(target->id);
        EXPECT_EQ(got, targets) << static_cast<int>(entry);
    }
}

TEST(CancelWarning, NamesTheOtherOrdersOfTheGroup)
{
    auto const held = bracket(OrderStatus::New, OrderStatus::Held);
    EXPECT_EQ(cancel_warning(held[1], held), "Cancelling the entry also cancels its held exits.");

    // Only the take profit, index 2, is held here, so the warning names it alone and passes over
    // the stop loss, which is New.
    auto one_held = bracket(OrderStatus::New, OrderStatus::New);
    one_held[2].status = OrderStatus::Held;
    EXPECT_EQ(cancel_warning(one_held[1], one_held), "Cancelling the entry also cancels its take profit.");

    // The entry has filled, so cancelling the take profit mentions just the other exit.
    auto const working = bracket(OrderStatus::Filled, OrderStatus::New);
    EXPECT_EQ(cancel_warning(working[2], working), "Cancelling the take profit also cancels its stop loss.");

    std::vector<core::OrderRecord> const oco { order("A", "SPY", OrderStatus::New, 1, "O", AdvancedOrderRole::Sibling),
        order("B", "SPY", OrderStatus::New, 1, "O", AdvancedOrderRole::Sibling) };
    EXPECT_EQ(cancel_warning(oco[0], oco), "Cancelling the OCO order also cancels its OCO order.");
}

// A group line gets a single item, while a plain row gets edit first and cancel second. An index
// past the last row, 5 here, gives an empty menu.
TEST(OrderRowMenu, OffersCancelGroupOnAGroupLineAndEditBeforeCancelElsewhere)
{
    auto const orders = bracket(OrderStatus::New, OrderStatus::Held);
    auto rows = rows_of(orders);
    auto const group = order_row_menu_items(rows, 0);
    ASSERT_EQ(group.size(), 1U);
    EXPECT_EQ(group[0].id, "cancel_group");
    EXPECT_TRUE(group[0].destructive);

    std::vector<core::OrderRecord> const plain { order("P", "SPY", OrderStatus::New, 1) };
    auto const plain_rows = rows_of(plain);
    auto const items = order_row_menu_items(plain_rows, 0);
    ASSERT_EQ(items.size(), 2U);
    EXPECT_EQ(items[0].id, "edit");
    EXPECT_EQ(items[0].hint_action, "edit_selected_order") << "Edit shows the key of the keyboard action";
    EXPECT_EQ(items[1].id, "cancel");
    EXPECT_TRUE(items[1].hint_action.empty());
    EXPECT_TRUE(order_row_menu_items(plain_rows, 5).empty());
}

// Prices are padded to two decimals and keep more when needed, up to six: 187.5 becomes 187.50,
// 0.0525 keeps its four, and 1.1234567 rounds to 1.123457. Quantities aren't padded.
TEST(OrderNumbers, TrimQuantitiesAndKeepTwoPriceDecimals)
{
    EXPECT_EQ(format_order_quantity(1500), "1,500");
    EXPECT_EQ(format_order_quantity(2.5), "2.5");
    EXPECT_EQ(format_order_price(187.5), "187.50");
    EXPECT_EQ(format_order_price(0.0525), "0.0525");
    EXPECT_EQ(format_order_price(1234), "1,234.00");
    EXPECT_EQ(format_order_price(1.1234567), "1.123457");
    EXPECT_EQ(format_order_price(std::nullopt), "—");
}

TEST(OrderRows, QuantitiesAndPricesOfAwkwardNumbersAreWellFormedTexts)
{
    for (double const value : features::testing::awkward_numbers)
        for (auto const& text : { format_order_quantity(value), format_order_price(value) })
            EXPECT_EQ(features::testing::number_text_fault(text), "") << value << ": " << text;
    EXPECT_EQ(format_order_quantity(std::nan("")), "\u2014");
    // As a double the sum is slightly above 0.3; rounding to six decimals removes the excess and
    // the padding leaves 0.30.
    EXPECT_EQ(format_order_price(0.1 + 0.2), "0.30");
    // A tiny negative price rounds to zero and must lose its sign too, or it would read -0.00.
    EXPECT_EQ(format_order_price(-1e-7), "0.00");
}

TEST(InstallOrderRows, TheSelectionFollowsItsOrder)
{
    gui::TestApp t;
    OrdersTable table(t.app());
    // Both key and order_id get the same text, so the test holds whichever of them the selection
    // is matched by.
    auto row = [](std::string id) {
        OrderRow r;
        r.key = id;
        r.order_id = id;
        return r;
    };
    install_order_rows(table, { row("A"), row("B"), row("C") }, table_status::NoOrders {}, 3);
    select_order_table_row(table, 0);
    // A moves from index 0 to index 2, and the selected index moves with it instead of staying on
    // X.
    install_order_rows(table, { row("X"), row("Y"), row("A") }, table_status::NoOrders {}, 3);
    EXPECT_EQ(table.selected, 2U);
    // A is gone and the old index 2 would lie past the end of a single row, so the selection falls
    // back to 0.
    install_order_rows(table, { row("X") }, table_status::NoOrders {}, 1);
    EXPECT_EQ(table.selected, 0U);
}

} // namespace
} // namespace kovex::features::order_history

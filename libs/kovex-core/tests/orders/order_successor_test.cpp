// Following replaced orders: the record that carries an order now, and when it has ended.
#include <kovex/core/orders/order_successor.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

using namespace kovex::core;

namespace {

// Sets only the id, the two client order ids and the status; the remaining fields keep the
// defaults of OrderRecord.
OrderRecord order(
    std::string id, std::optional<std::string> cl_ord_id, std::optional<std::string> orig_cl_ord_id, OrderStatus status)
{
    OrderRecord record;
    record.id = std::move(id);
    record.cl_ord_id = std::move(cl_ord_id);
    record.orig_cl_ord_id = std::move(orig_cl_ord_id);
    record.status = status;
    return record;
}

} // namespace

// A replacement names the client order id it took over in orig_cl_ord_id. O-1 has C-1, O-2
// replaced C-1 and has C-2, O-3 replaced C-2, so a lookup of O-1 ends at O-3.
TEST(CurrentOrder, FollowsReplacedOrdersToTheOneThatCarriesThem)
{
    std::vector<OrderRecord> const orders {
        order("O-1", "C-1", std::nullopt, OrderStatus::Replaced),
        order("O-2", "C-2", "C-1", OrderStatus::Replaced),
        order("O-3", "C-3", "C-2", OrderStatus::Filled),
        // Replaced in place: the record itself took the newer client order id.
        order("O-7", "C-8", "C-7", OrderStatus::Replaced),
        order("O-9", "C-9", std::nullopt, OrderStatus::New),
    };
    struct Case {
        std::string_view id;
        std::optional<std::string_view> current;
    };
    // A lookup takes a record id or a client order id. C-7 is found although it is only the
    // earlier id of O-7, and O-7 stays its own answer because no record replaced C-8.
    for (auto [id, current] : std::array<Case, 7> { {
             { "O-1", "O-3" },
             { "C-2", "O-3" },
             { "O-3", "O-3" },
             { "O-7", "O-7" },
             { "C-7", "O-7" },
             { "O-9", "O-9" },
             { "O-5", std::nullopt },
         } }) {
        auto const* found = current_order(orders, id);
        // Both sides may be "nothing found", as for O-5, so a passing assertion still leaves found
        // null and the next check is needed.
        ASSERT_EQ(found != nullptr, current.has_value()) << id;
        if (found) {
            EXPECT_EQ(found->id, *current) << id;
        }
    }
}

TEST(OrderHasEnded, AReplacedOrderWorksOn)
{
    struct Case {
        OrderStatus status;
        bool ended;
    };
    // Replaced and PendingReplace are not ends.
    for (auto [status, ended] : std::array<Case, 7> { {
             { OrderStatus::Filled, true },
             { OrderStatus::Canceled, true },
             { OrderStatus::Rejected, true },
             { OrderStatus::Expired, true },
             { OrderStatus::Replaced, false },
             { OrderStatus::PendingReplace, false },
             { OrderStatus::New, false },
         } })
        EXPECT_EQ(order_has_ended(status), ended) << wire_text(status);
}

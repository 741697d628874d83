// Following a replaced order to the record that carries it now.
#include <kovex/core/orders/order_successor.h>

namespace kovex::core {

namespace {

// Finds the record that now carries an order, starting from an id that may be out of date.
// current_order first picks a starting record by id, then calls replacing_order again and again
// until no successor turns up. Nothing is copied: the returned pointer refers into the caller's
// span, or is null when no record knows the id.
bool names(OrderRecord const& order, std::string_view id)
{
    return order.id == id || (order.cl_ord_id && *order.cl_ord_id == id);
}

} // namespace

OrderRecord const* replacing_order(std::span<OrderRecord const> orders, OrderRecord const& order)
{
    if (order.status != OrderStatus::Replaced)
        return nullptr;
    for (auto const& other : orders) {
        if (&other == &order || !other.orig_cl_ord_id)
            continue;
        // The link may hold either the client id or the order's own id, so both are tried.
        if ((order.cl_ord_id && *other.orig_cl_ord_id == *order.cl_ord_id) || *other.orig_cl_ord_id == order.id)
            return &other;
    }
    return nullptr;
}

OrderRecord const* current_order(std::span<OrderRecord const> orders, std::string_view id)
{
    OrderRecord const* found = nullptr;
    for (auto const& order : orders) {
        if (names(order, id)) {
            found = &order;
            break;
        }
    }
    // The replaced record itself may be absent from the span; then a record that replaced it still
    // leads to the chain.
    if (!found) {
        for (auto const& order : orders) {
            if (order.orig_cl_ord_id && *order.orig_cl_ord_id == id) {
                found = &order;
                break;
            }
        }
    }
    // Each step moves to another record; a chain never visits more records than there are.
    for (std::size_t steps = 0; found && steps < orders.size(); ++steps) {
        auto const* next = replacing_order(orders, *found);
        if (!next)
            break;
        found = next;
    }
    return found;
}

bool order_has_ended(OrderStatus status)
{
    return status == OrderStatus::Filled || status == OrderStatus::Canceled || status == OrderStatus::Rejected
        || status == OrderStatus::Expired;
}

} // namespace kovex::core

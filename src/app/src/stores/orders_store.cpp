// The orders store: the snapshot folded into one record per order, and the updates that follow.
#include <kovex/app/stores/orders_store.h>

#include <kovex/app/stores/store_log.h>
#include <kovex/core/orders/order_instant.h>

#include <algorithm>
#include <string>

namespace kovex::app {

OrdersStore new_orders_store()
{
    return OrdersStore {};
}

void apply_orders_snapshot(
    OrdersStore& store, std::vector<core::OrderEventRecord> const& updates, gui::Context<OrdersStore>& cx)
{
    store.orders = core::orders_from_events(updates);
    store.snapshot_received = true;
    store_log()->info("orders snapshot: {} order(s)", store.orders.size());
    cx.notify();
}

std::optional<core::OrderRecord> apply_order_update(
    OrdersStore& store, core::OrderEventRecord const& update, gui::Context<OrdersStore>& cx)
{
    if (!store.snapshot_received) {
        store_log()->warn("order update before snapshot, dropped");
        return std::nullopt;
    }
    std::optional<core::OrderRecord> changed;
    if (auto const* order = core::merge_order_event(store.orders, update)) {
        store_log()->info("order update {} {} {}", order->id, order->symbol,
            core::enum_name(order->status, order_status_variant_names));
        changed = *order;
    } else {
        store_log()->warn("order update matched no known order; dropped");
    }
    cx.notify();
    return changed;
}

void reset_orders_store(OrdersStore& store, gui::Context<OrdersStore>& cx)
{
    store.orders.clear();
    store.snapshot_received = false;
    cx.notify();
}

std::vector<core::OrderRecord const*> orders_sorted(OrdersStore const& store)
{
    std::vector<core::OrderRecord const*> sorted;
    sorted.reserve(store.orders.size());
    for (auto const& order : store.orders)
        sorted.push_back(&order);
    std::stable_sort(sorted.begin(), sorted.end(),
        [](core::OrderRecord const* a, core::OrderRecord const* b) { return core::order_newer(*a, *b); });
    return sorted;
}

} // namespace kovex::app

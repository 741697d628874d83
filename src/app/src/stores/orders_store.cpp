// The orders store: the snapshot folded into one record per order, and the updates that follow.
#include <kovex/app/stores/orders_store.h>

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/store_log.h>
#include <kovex/core/orders/order_instant.h>

#include <algorithm>
#include <string>

namespace kovex::app {

namespace {

// Holds the current orders and tracks how long their snapshot has been awaited. A wait starts a
// timed task that flags the snapshot as unanswered if none has come by the limit; a snapshot or a
// reset ends the wait. Updates are merged only once a snapshot is in. The vector of change stamps
// runs parallel to the orders, so whatever resizes one must resize the other.
void end_snapshot_wait(OrdersStore& store)
{
    store.snapshot_awaited = false;
    store.snapshot_unanswered = false;
    store.snapshot_timer = {};
}

gui::Task<> snapshot_time_limit(gui::WeakEntity<OrdersStore> store, gui::App& app)
{
    co_await gui::timer(rest_time_limit());
    store.update(app, [](OrdersStore& orders, gui::Context<OrdersStore>& cx) {
        // The wait may have ended while the timer ran, so the state is checked again before the
        // flag is raised.
        if (orders.snapshot_received || !orders.snapshot_awaited)
            return;
        store_log()->warn("orders snapshot: no answer within the time limit");
        orders.snapshot_unanswered = true;
        cx.notify();
    });
}

void start_snapshot_wait(OrdersStore& store, gui::Context<OrdersStore>& cx)
{
    store.snapshot_awaited = true;
    store.snapshot_unanswered = false;
    store.snapshot_timer = cx.spawn(snapshot_time_limit);
}

} // namespace

OrdersStore new_orders_store()
{
    return OrdersStore {};
}

void apply_orders_snapshot(
    OrdersStore& store, std::vector<core::OrderEventRecord> const& updates, gui::Context<OrdersStore>& cx)
{
    store.orders = core::orders_from_events(updates);
    // Each order gets the current stamp without raising the counter; the replacement counter is
    // what tells that the whole list was exchanged.
    store.changed_at.assign(store.orders.size(), store.changes);
    ++store.replacements;
    store.snapshot_received = true;
    end_snapshot_wait(store);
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
        // The pointer leads into the store's own vector, so the caller is given a copy that later
        // merges can't invalidate.
        changed = *order;
        // The distance from the start of the vector is the order's index, which holds only because
        // the merge returns a pointer into this same vector.
        auto const index = static_cast<std::size_t>(order - store.orders.data());
        // The merge may have lengthened the list. With three orders and the counter at 5, a fourth
        // order gets index 3, the stamps grow to four, and slot 3 becomes 6.
        store.changed_at.resize(store.orders.size(), store.changes);
        store.changed_at[index] = ++store.changes;
    } else {
        store_log()->warn("order update matched no known order; dropped");
    }
    cx.notify();
    return changed;
}

void reset_orders_store(OrdersStore& store, gui::Context<OrdersStore>& cx)
{
    store.orders.clear();
    store.changed_at.clear();
    ++store.replacements;
    store.snapshot_received = false;
    end_snapshot_wait(store);
    cx.notify();
}

void await_orders_snapshot(OrdersStore& store, gui::Context<OrdersStore>& cx)
{
    // Calling this again during a wait does nothing, so the running time limit is not extended.
    if (store.snapshot_received || store.snapshot_awaited)
        return;
    start_snapshot_wait(store, cx);
}

void retry_orders_snapshot(OrdersStore& store, gui::Context<OrdersStore>& cx)
{
    if (store.snapshot_received)
        return;
    if (store.reload)
        store.reload();
    // Unlike the first wait, a retry begins a new one even when a wait is already marked, and
    // lowers the unanswered flag.
    start_snapshot_wait(store, cx);
    cx.notify();
}

// The result points into the store, so it is valid only until the orders are next changed. Orders
// that compare equal keep their stored order.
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

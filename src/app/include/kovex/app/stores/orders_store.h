// The account's orders as the account socket reports them.
#pragma once

#include <kovex/app/stores/account_reload.h>
#include <kovex/core/enum_names.h>
#include <kovex/core/orders/order_event.h>
#include <kovex/core/orders/order_record.h>
#include <kovex/core/orders/order_vocabulary.h>

#include <gui/app.h>
#include <gui/executor.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kovex::app {

struct OrdersStore {
    std::vector<core::OrderRecord> orders; // in arrival order
    // Which orders changed, for a view that follows them one by one: `changes` rises by 1 at every
    // update merged into the list and `changed_at[i]` is its value when orders[i] last changed;
    // `replacements` rises whenever the list is replaced or emptied.
    std::vector<std::uint64_t> changed_at;
    std::uint64_t changes { 0 };
    std::uint64_t replacements { 0 };
    bool snapshot_received { false }; // since the last reset
    // The wait for the snapshot, from when a view first shows the orders loading: without a
    // snapshot within app::rest_time_limit() it ends in `snapshot_unanswered`. A later snapshot
    // still counts; a reset or a retry waits afresh.
    bool snapshot_awaited { false };
    bool snapshot_unanswered { false };
    gui::Task<> snapshot_timer;
    AccountReload reload;
};

OrdersStore new_orders_store();

// Folds the snapshot's updates, oldest first, into a new list; notifies.
void apply_orders_snapshot(
    OrdersStore& store, std::vector<core::OrderEventRecord> const& updates, gui::Context<OrdersStore>& cx);

// A copy of the order the update changed or added. None, without a notification, before the
// first snapshot; none, with one, for an update that matched nothing and may not add an order.
std::optional<core::OrderRecord> apply_order_update(
    OrdersStore& store, core::OrderEventRecord const& update, gui::Context<OrdersStore>& cx);

// Empties the list and clears the flags; notifies.
void reset_orders_store(OrdersStore& store, gui::Context<OrdersStore>& cx);

// A view shows the orders loading: starts the wait unless the snapshot came or the wait runs or
// ended. Changes nothing shown, so it notifies nobody.
void await_orders_snapshot(OrdersStore& store, gui::Context<OrdersStore>& cx);
// After a wait without answer: asks for the orders again (`reload`) and waits afresh; notifies.
void retry_orders_snapshot(OrdersStore& store, gui::Context<OrdersStore>& cx);

// Every order, newest first: by the instants of their times (core::order_newer), stably.
std::vector<core::OrderRecord const*> orders_sorted(OrdersStore const& store);

// The statuses as the log lines name them.
inline constexpr core::EnumNames<core::OrderStatus, 14> order_status_variant_names { {
    { core::OrderStatus::Sent, "Sent" },
    { core::OrderStatus::PendingNew, "PendingNew" },
    { core::OrderStatus::Held, "Held" },
    { core::OrderStatus::Pending, "Pending" },
    { core::OrderStatus::New, "New" },
    { core::OrderStatus::PartiallyFilled, "PartiallyFilled" },
    { core::OrderStatus::Filled, "Filled" },
    { core::OrderStatus::Canceled, "Canceled" },
    { core::OrderStatus::Rejected, "Rejected" },
    { core::OrderStatus::Expired, "Expired" },
    { core::OrderStatus::PendingCancel, "PendingCancel" },
    { core::OrderStatus::PendingReplace, "PendingReplace" },
    { core::OrderStatus::Replaced, "Replaced" },
    { core::OrderStatus::Unknown, "Unknown" },
} };

} // namespace kovex::app

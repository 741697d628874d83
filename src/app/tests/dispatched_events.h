// What the event dispatcher's tests read back: the notices shown, the view calls heard, and
// the order records and events they hand it.
#pragma once

#include "app_state_harness.h"

#include <kovex/core/orders/order_event.h>
#include <kovex/core/orders/order_record.h>
#include <kovex/net/events.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::app::testing {

namespace event = net::event;

// A pending notification cut down to what the tests compare. The defaulted equality covers text,
// kind and sound together, so a whole list can be checked with one expectation.
struct Shown {
    std::string text;
    kit::NotificationKind kind { kit::NotificationKind::Info };
    NotificationSound sound { NotificationSound::Silent };
    bool operator==(Shown const&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, Shown const& shown)
{
    return out << '"' << shown.text << "\" kind " << int(shown.kind) << " sound " << int(shown.sound);
}

// Copies the notices in queue order and removes none, so a later call returns the earlier ones
// again. A missing message reads as "" and a missing kind as Info, the same as if they had been
// set to those values.
inline std::vector<Shown> shown(AppHarness& harness)
{
    std::vector<Shown> out;
    for (auto const& pending : harness.read().pending_notifications)
        out.push_back({ pending.notification.message.value_or(""),
            pending.notification.kind.value_or(kit::NotificationKind::Info), pending.sound });
    return out;
}

// Matches the whole recorded string, so a call noted with arguments has to be given with them.
inline bool called(AppHarness const& harness, std::string_view call)
{
    return std::find(harness.calls->begin(), harness.calls->end(), call) != harness.calls->end();
}

inline core::OrderRecord order(std::string id, core::OrderStatus status, core::OrderSide side, std::string symbol,
    double quantity, double filled = 0, std::optional<double> average = std::nullopt)
{
    core::OrderRecord record;
    record.id = std::move(id);
    // Copied from the record because the parameter was moved from on the line above.
    record.cl_ord_id = record.id;
    record.status = status;
    record.side = side;
    record.symbol = std::move(symbol);
    record.quantity = quantity;
    record.filled_quantity = filled;
    record.average_price = average;
    return record;
}

// An update whose JSON had the keys of a whole order.
inline core::OrderEventRecord full_update(core::OrderRecord record)
{
    core::OrderEventRecord update;
    update.record = std::move(record);
    // The flags mark which fields the update carried. With them all raised, a zero fill or an
    // absent average price counts as a reported value and not as a field left out.
    update.has_status = update.has_quantity = update.has_filled_quantity = update.has_average_price = true;
    update.has_symbol = update.has_reject_text = update.has_updated_at = true;
    return update;
}

inline net::NetEvent order_update(core::OrderRecord record, std::string account = {})
{
    return event::OrderUpdate { full_update(std::move(record)), std::move(account) };
}

// Takes the records by value so that each can be moved into its update; their order is kept.
inline net::NetEvent orders_snapshot(std::vector<core::OrderRecord> records, std::string account = {})
{
    std::vector<core::OrderEventRecord> updates;
    for (auto& record : records)
        updates.push_back(full_update(std::move(record)));
    return event::OrdersSnapshot { std::move(updates), std::move(account) };
}

} // namespace kovex::app::testing

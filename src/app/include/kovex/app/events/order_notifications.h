// The notifications of order events: a fill, a partial fill or a rejection that the account
// socket reports, and the answers to the terminal's own order requests.
#pragma once

#include <kovex/app/events/pending_notification.h>
#include <kovex/core/orders/order_record.h>
#include <kovex/net/events.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kovex::app {

// By the order's status: partially filled, filled or rejected; none for any other status.
std::optional<PendingNotification> order_update_notification(core::OrderRecord const& order);

// "BUY 100 AAPL @ $187.25": the side, quantity, instrument and, for an order that has one, its
// limit (else stop) price.
std::string order_notice_label(core::OrderRecord const& order);

// The order an answer names, by its order id or client order id; none for an unknown id.
core::OrderRecord const* find_order_by_any_id(std::span<core::OrderRecord const> orders, std::string_view id);

// An accepted answer names its order by the label of `order` when the orders know it; the
// order's ids never reach the text.
PendingNotification order_result_notification(net::event::OrderPlaced const& answer, core::OrderRecord const* order);
PendingNotification order_result_notification(net::event::OrderReplaced const& answer, core::OrderRecord const* order);
PendingNotification order_result_notification(
    net::event::OrderCancelResult const& answer, core::OrderRecord const* order);
PendingNotification order_result_notification(net::event::OrderRequestFailed const& answer);

} // namespace kovex::app

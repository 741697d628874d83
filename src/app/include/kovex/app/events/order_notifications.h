// The notifications of order events: a fill, a partial fill or a rejection that the account
// socket reports, and the answers to the terminal's own order requests.
#pragma once

#include <kovex/app/events/pending_notification.h>
#include <kovex/core/orders/order_record.h>
#include <kovex/net/events.h>

#include <optional>

namespace kovex::app {

// By the order's status: partially filled, filled or rejected; none for any other status.
std::optional<PendingNotification> order_update_notification(core::OrderRecord const& order);

PendingNotification order_result_notification(net::event::OrderPlaced const& answer);
PendingNotification order_result_notification(net::event::OrderReplaced const& answer);
PendingNotification order_result_notification(net::event::OrderCancelResult const& answer);
PendingNotification order_result_notification(net::event::OrderRequestFailed const& answer);

} // namespace kovex::app

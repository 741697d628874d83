// Building and queueing notifications raised outside a view.
#include <kovex/app/events/pending_notification.h>
#include <kovex/app/state/app_state.h>

namespace kovex::app {

// Builds a notification from kit's fresh one, setting only its kind and message, and pairs it with
// a sound. queue_notification appends it to the state's pending list, which keeps the order in
// which notifications were raised.
PendingNotification pending_notification(kit::NotificationKind kind, std::string text, NotificationSound sound)
{
    auto notification = kit::new_notification();
    notification.kind = kind;
    notification.message = std::move(text);
    return PendingNotification { std::move(notification), sound };
}

void queue_notification(AppState& state, PendingNotification notification)
{
    state.pending_notifications.push_back(std::move(notification));
}

} // namespace kovex::app

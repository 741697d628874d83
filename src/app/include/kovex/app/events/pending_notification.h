// Notifications raised outside a view, queued on the application state with the sound the
// render plays when it shows them.
#pragma once

#include <kovex/kit/prim/notification.h>

#include <cstdint>
#include <string>

namespace kovex::app {

struct AppState;

enum class NotificationSound : std::uint8_t {
    Alert = 0, // the system's exclamation sound
    Beep = 1, // the system's default beep
    Silent = 2,
};

struct PendingNotification {
    kit::Notification notification;
    NotificationSound sound { NotificationSound::Silent };
};

// A notification of that kind showing the text.
PendingNotification pending_notification(kit::NotificationKind kind, std::string text, NotificationSound sound);

// Appended to the state's queue; the next render shows it.
void queue_notification(AppState& state, PendingNotification notification);

} // namespace kovex::app

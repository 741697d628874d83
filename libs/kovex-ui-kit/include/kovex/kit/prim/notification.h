// Notifications: a short message any view shows in the top-right corner of its window. A
// caller builds a `Notification` record and hands it to `push_notification`; the window root's
// `NotificationList` makes it an entity of its own, dismisses it by itself after 5 s, and
// removes it once it was dismissed.
#pragma once

#include <gui/app.h>
#include <gui/element.h>
#include <gui/input.h>
#include <gui/window.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace kovex::kit {

enum class NotificationKind : std::uint8_t { Info = 0, Success = 1, Warning = 2, Error = 3 };

// The type part of a notification's identity.
struct NotificationTypeTag {
    std::uint64_t high { 0 };
    std::uint64_t low { 0 };
    bool operator==(NotificationTypeTag const&) const = default;
};

// The tag of every notification made by new_notification.
inline constexpr NotificationTypeTag default_notification_tag { 0x6b6f7665786b6974ULL, 0x6e6f746966696361ULL };

// A type tag alone, or an element name with a type tag; equal when both parts are.
struct NotificationId {
    std::optional<std::string> name;
    NotificationTypeTag tag;
    bool operator==(NotificationId const&) const = default;
};

struct NotificationIdHash {
    std::size_t operator()(NotificationId const& id) const;
};

// Heard by the list when a notification's exit is over.
struct NotificationDismissed { };

struct Notification {
    using Event = NotificationDismissed;
    using Action = std::function<void(gui::ClickEvent const&, gui::Window&, gui::App&)>;
    using OnDismissed = std::function<void(gui::Window&, gui::App&)>;

    // When set, a click on the card dismisses the notification, then calls it.
    std::shared_ptr<Action const> action;
    // Called once, 150 ms after the notification was dismissed.
    std::shared_ptr<OnDismissed const> on_dismissed;
    std::optional<std::string> title;
    std::optional<std::string> message;
    NotificationId id;
    std::optional<NotificationKind> kind;
    // Dismiss by itself 5 s after being pushed.
    bool autohide { true };
    // Set while the exit animation runs.
    bool closing { false };
    // A middle-button press on the card, waiting for its release.
    bool middle_pressed { false };

    // The card (notification_card.cpp).
    gui::AnyElement render(gui::Window& window, gui::Context<Notification>& cx);
};

// A record with the next id, "notification-" and a process-wide counter, and autohide on.
Notification new_notification();
Notification info_notification(std::string message);
Notification success_notification(std::string message);
Notification warning_notification(std::string message);
Notification error_notification(std::string message);

// A window's notifications, oldest first, and the list's subscriptions to their dismissal.
struct NotificationList {
    std::deque<gui::Entity<Notification>> notifications;
    std::unordered_map<NotificationId, gui::Subscription, NotificationIdHash> subscriptions;

    // Replaces any notification of the same id, without its exit, and appends the new one.
    void push(Notification notification, gui::Window& window, gui::Context<NotificationList>& cx);
    gui::AnyElement render(gui::Window& window, gui::Context<NotificationList>& cx);
};

// At most this many of the most recent notifications are drawn.
inline constexpr std::size_t max_drawn_notifications = 10;
// The stack stands in the window's bottom-right corner, its newest card this far above the bottom.
inline constexpr float notification_bottom_inset = 16;
// The space between a card and the window's sides.
inline constexpr float notification_side_margin = 16;

// Shows the notification in the window; without a window root it is dropped with a warning.
void push_notification(gui::Window& window, Notification notification, gui::App& app);

// Starts the notification's exit (once): it leaves the list 150 ms later.
void dismiss_notification(Notification& notification, gui::Window& window, gui::Context<Notification>& cx);

// The list's column of cards at the window's top-right corner.
gui::AnyElement render_notification_list(
    NotificationList const& list, gui::Window& window, gui::Context<NotificationList>& cx);

} // namespace kovex::kit

// The notification record, the window's list, pushing, dismissal and the list's column.
#include <kovex/kit/prim/notification.h>
#include <kovex/kit/prim/root.h>

#include <kovex/core/log.h>

#include <gui/elements/div.h>
#include <gui/executor.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <string_view>

namespace kovex::kit {

namespace {

using namespace std::chrono_literals;

// Dismissed by itself this long after being pushed.
constexpr auto autohide_delay = 5s;
// Removed this long after being dismissed, while the card's exit plays.
constexpr auto removal_delay = 150ms;

// Shared by the whole process. Relaxed order is enough, as the numbers need only differ and guard
// no other data.
std::atomic<std::uint64_t> next_notification { 0 };

Notification with_kind(std::string message, NotificationKind kind)
{
    auto notification = new_notification();
    notification.message = std::move(message);
    notification.kind = kind;
    return notification;
}

gui::Task<void> dismiss_later(gui::WeakEntity<Notification> notification, gui::WindowId window, gui::App& app)
{
    co_await gui::timer(autohide_delay);
    // The window may have closed during the wait. Its notifications then need no dismissal, and
    // the task just ends.
    auto* target = app.window(window);
    if (!target)
        co_return;
    // A notification gone meanwhile is not updated.
    notification.update(app,
        [target](Notification& state, gui::Context<Notification>& cx) { dismiss_notification(state, *target, cx); });
}

gui::Task<void> remove_later(gui::WeakEntity<Notification> notification, gui::WindowId window, gui::App& app)
{
    co_await gui::timer(removal_delay);
    // Taken out of the update so that the callback runs after it, when the list may already have
    // dropped the notification. The shared pointer keeps the callback alive until then, and it
    // stays null if the notification was gone before the update.
    std::shared_ptr<Notification::OnDismissed const> on_dismissed;
    notification.update(app, [&on_dismissed](Notification& state, gui::Context<Notification>& cx) {
        state.closing = false;
        on_dismissed = state.on_dismissed;
        // Heard by the subscription made in NotificationList::push, which takes the entry off the
        // list.
        cx.emit(NotificationDismissed {});
    });
    // While the app quits the entry is still removed, but the callback is not run.
    if (!on_dismissed || app.is_quitting())
        co_return;
    // Looked up only now, after the update, since the callback needs a window that is still open.
    if (auto* target = app.window(window)) {
        (*on_dismissed)(*target, app);
        app.flush();
    }
}

} // namespace

std::size_t NotificationIdHash::operator()(NotificationId const& id) const
{
    // An id without a name hashes from a fixed value, so that its tag alone tells it from others
    // like it.
    auto const name = id.name ? std::hash<std::string> {}(*id.name) : 0x9e3779b97f4a7c15ULL;
    // The factor keeps the two halves of the tag from cancelling: without it, equal halves would
    // XOR to zero whatever their value, and swapped halves would collide.
    return name ^ (std::hash<std::uint64_t> {}(id.tag.high) * 31) ^ std::hash<std::uint64_t> {}(id.tag.low);
}

Notification new_notification()
{
    Notification notification;
    auto const number = next_notification.fetch_add(1, std::memory_order_relaxed);
    // Gives names such as "notification-0" and "notification-1", so that by default a notification
    // replaces no other. A caller that wants replacement sets an id of its own.
    notification.id = NotificationId { "notification-" + std::to_string(number), default_notification_tag };
    return notification;
}

Notification info_notification(std::string message)
{
    return with_kind(std::move(message), NotificationKind::Info);
}

Notification success_notification(std::string message)
{
    return with_kind(std::move(message), NotificationKind::Success);
}

Notification warning_notification(std::string message)
{
    return with_kind(std::move(message), NotificationKind::Warning);
}

Notification error_notification(std::string message)
{
    return with_kind(std::move(message), NotificationKind::Error);
}

void NotificationList::push(Notification notification, gui::Window& window, gui::Context<NotificationList>& cx)
{
    auto& app = cx.app();
    // The id here and `autohide` below are copied before the notification is moved into its
    // entity, after which they could no longer be relied on.
    auto const id = notification.id;
    // An older notification of the same id leaves at once, without its exit.
    std::erase_if(notifications, [&](gui::Entity<Notification> const& entry) { return entry.read(app).id == id; });
    bool const autohide = notification.autohide;
    auto entity = app.new_entity(std::move(notification));
    auto subscription = cx.subscribe(entity,
        [id](NotificationList& list, gui::Entity<Notification>, NotificationDismissed const&,
            gui::Context<NotificationList>& list_cx) {
            auto& list_app = list_cx.app();
            // Goes by id and not by entity, which is enough because push leaves at most one entry
            // of an id on the list.
            std::erase_if(list.notifications,
                [&](gui::Entity<Notification> const& entry) { return entry.read(list_app).id == id; });
            list.subscriptions.erase(id);
            list_cx.notify();
        });
    // Replaces the subscription of an older notification with this id. Were it kept, the older
    // one's late dismissal would take the new entry off the list.
    subscriptions.insert_or_assign(id, std::move(subscription));
    notifications.push_back(entity);
    if (autohide) {
        // The handle is weak, so the timer does not keep a dismissed notification alive. Left
        // alone, it is dismissed after 5 s and off the list about 150 ms later.
        auto task = app.foreground().spawn(dismiss_later(entity.downgrade(), window.id(), app));
        std::move(task).detach();
    }
    cx.notify();
}

gui::AnyElement NotificationList::render(gui::Window& window, gui::Context<NotificationList>& cx)
{
    return render_notification_list(*this, window, cx);
}

void push_notification(gui::Window& window, Notification notification, gui::App& app)
{
    auto root = root_of(window, app);
    // Without a root there is no list to push to, so the notification is dropped with a warning
    // and its callback never runs.
    if (!root) {
        core::logger("kovex_ui_kit::prim::root")->warn("push_notification on a window without a prim Root");
        return;
    }
    // Told to the debug log as shown, for the end-to-end tests.
    static constexpr std::array<std::string_view, 4> kinds { "info", "success", "warning", "error" };
    // Must come before the move into push below, as it still reads the notification. The kind's
    // value is the index into `kinds`, so the names have to stay in the enum's order.
    core::logger("kovex_ui_kit::prim::notification")
        ->debug("notification shown ({}): {}",
            notification.kind ? kinds[static_cast<std::size_t>(*notification.kind)] : "plain",
            notification.message.value_or(""));
    // The handle is copied out first, so that the read of the root is over before the list is
    // updated.
    auto list = root->read(app).notification_list;
    list.update(app, [&](NotificationList& state, gui::Context<NotificationList>& cx) {
        state.push(std::move(notification), window, cx);
    });
}

void dismiss_notification(Notification& notification, gui::Window& window, gui::Context<Notification>& cx)
{
    // The timer and a dismissal by hand may both arrive here. Going on twice would start a second
    // removal and could run the callback twice.
    if (notification.closing)
        return;
    notification.closing = true;
    // Redraws the card as closing at once; remove_later takes it off the list when the exit has
    // had its time.
    cx.notify();
    auto& app = cx.app();
    auto task = app.foreground().spawn(remove_later(cx.weak_entity(), window.id(), app));
    std::move(task).detach();
}

gui::AnyElement render_notification_list(
    NotificationList const& list, gui::Window& window, gui::Context<NotificationList>&)
{
    auto column = gui::div();
    column.id("notification-list")
        .flex()
        .flex_col()
        .max_h(gui::px(window.viewport_size().height))
        .justify_end()
        .pt(gui::px(16))
        .pr(gui::px(notification_side_margin))
        .pb(gui::px(notification_bottom_inset))
        .gap_y(gui::rems(0.75f));
    auto const count = list.notifications.size();
    // Only the newest are drawn. With two more than the limit, drawing starts at index 2; the two
    // oldest stay on the list and show again as others leave.
    auto const first = count > max_drawn_notifications ? count - max_drawn_notifications : 0;
    for (auto i = first; i < count; ++i)
        column.child(gui::AnyView(list.notifications[i]));
    return gui::AnyElement(std::move(column));
}

} // namespace kovex::kit

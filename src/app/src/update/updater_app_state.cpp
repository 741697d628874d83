// The title bar's port onto the updater, and the application state's observers of it.
#include <kovex/app/events/pending_notification.h>
#include <kovex/app/update/updater.h>
#include <kovex/app/update/updater_app_state.h>

namespace kovex::app {

namespace {

// Connects the rest of the app to the global Updater. The port reads the version waiting to be
// installed and passes on the request to restart, looking the global up on each call, so without
// an updater it gives nullopt or does nothing. attach_updater hands a port to the application
// state and subscribes it to the updater's changes and events.
class GlobalUpdaterPort final : public UpdaterPort {
public:
    std::optional<ReadyVersion> ready_version(gui::App& app) override
    {
        if (!app.has_global<UpdaterGlobal>())
            return std::nullopt;
        auto const& status = app.global<UpdaterGlobal>().updater.read(app).status;
        auto const* ready = std::get_if<update::status::Ready>(&status);
        if (!ready)
            return std::nullopt;
        // Joins version parts with dots: "beta" and "2" give "beta.2", and an empty list gives an
        // empty string.
        auto const join = [](std::vector<std::string> const& parts) {
            std::string text;
            for (auto const& part : parts)
                text += (text.empty() ? "" : ".") + part;
            return text;
        };
        auto const& v = ready->version;
        return ReadyVersion { v.major, v.minor, v.patch, join(v.pre_release), join(v.build) };
    }
    void restart_to_update(gui::App& app) override
    {
        if (app.has_global<UpdaterGlobal>())
            app.global<UpdaterGlobal>().updater.update(
                app, [](Updater& updater, gui::Context<Updater>& cx) { install_now(updater, cx); });
    }
};

} // namespace

std::shared_ptr<UpdaterPort> make_updater_port()
{
    return std::make_shared<GlobalUpdaterPort>();
}

void attach_updater(AppState& state, gui::Context<AppState>& cx)
{
    auto& app = cx.app();
    if (!app.has_global<UpdaterGlobal>())
        return;
    auto const updater = app.global<UpdaterGlobal>().updater;
    state.views.updater = make_updater_port();
    // A status change only asks for a redraw; notices come from the event subscription below. Both
    // subscriptions are kept in the state so that they last as long as it does.
    state.updater_subscriptions.push_back(
        cx.observe(updater, [](AppState&, gui::Entity<Updater>, gui::Context<AppState>& scx) { scx.notify(); }));
    state.updater_subscriptions.push_back(cx.template subscribe<UpdaterEvent>(
        updater, [](AppState& s, gui::Entity<Updater> source, UpdaterEvent const& event, gui::Context<AppState>& scx) {
            // Read when the event arrives, because an up-to-date notice names the running version.
            auto const& running = source.read(scx.app()).version;
            queue_notification(s, PendingNotification { update_notice(event, running), NotificationSound::Silent });
            scx.notify();
        }));
}

} // namespace kovex::app

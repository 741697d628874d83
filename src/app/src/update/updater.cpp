// The updater entity: start-up decision, the worker's reports, checks, installs and notices.
#include <kovex/app/program/program_clock.h>
#include <kovex/app/update/updater.h>

#include <kovex/update/program_swap.h>

#include <kovex/core/log.h>
#include <kovex/core/overloaded.h>
#include <kovex/core/program_version.h>
#include <kovex/core/text.h>
#include <kovex/storage/paths.h>

#include <gui/window.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace kovex::app {

namespace st = update::status;

namespace {

// Runs the program's updates on the UI thread while a worker checks and downloads. new_updater
// either starts that worker or settles on Off with a reason. The worker puts events in a queue and
// calls wake, which posts drain_worker_events, and apply_worker_event turns each event into a
// status and perhaps an announcement. A staged update is swapped in by install_now, which then
// asks for a restart, or by install_update_at_quit; the installed flag keeps the two from both
// doing it.
auto log()
{
    return core::logger("kovex::platform::update");
}

// Function-local static that carries the path from the restart callback, which runs inside the
// app, to restart_if_requested, which has no app to ask.
std::optional<std::filesystem::path>& requested_restart()
{
    static std::optional<std::filesystem::path> path;
    return path;
}

// Only the types of the arguments count: is_status(updater, st::Ready {}) is true for a Ready
// status of whatever version.
bool is_status(Updater const& updater, auto... kinds)
{
    return (std::holds_alternative<decltype(kinds)>(updater.status) || ...);
}

// Observers are notified on each call, even when the text stays the same; only the log line
// depends on a changed text. The comparison has to come before the move.
void set_status(Updater& updater, update::UpdateStatus status, gui::Context<Updater>& cx)
{
    // The line the settings page shows, each time it changes.
    if (auto text = update::update_status_text(status); text != update::update_status_text(updater.status))
        log()->debug("updates: status: {}", text);
    updater.status = std::move(status);
    cx.notify();
}

void worker_stopped(Updater& updater, gui::Context<Updater>& cx)
{
    log()->error("updates: the update worker stopped");
    updater.worker.reset();
    // Ready and Installing stay as they are because a staged update can still be installed without
    // the worker. Other statuses become Off, which also makes a later manual check answer with
    // this reason.
    if (!is_status(updater, st::Ready {}, st::Installing {}))
        set_status(updater, st::Off { "The updater stopped; restart Kovex to retry." }, cx);
}

// Takes every event waiting; the queue's close ends the loop once.
void drain_worker_events(gui::WeakEntity<Updater> const& weak, gui::App& app)
{
    // One call empties the queue, so several wake-ups may find nothing left to do. The loop tests
    // updater.events each time because Closed resets it, and later calls then skip the loop
    // instead of reporting the stop again.
    weak.update(app, [](Updater& updater, gui::Context<Updater>& cx) {
        while (updater.events) {
            // A zero wait keeps the UI thread from blocking; TimedOut here just means the queue is
            // empty for now.
            auto got = updater.events->receive_for(std::chrono::nanoseconds(0));
            if (got.status == core::ReceiveStatus::TimedOut)
                return;
            if (got.status == core::ReceiveStatus::Closed) {
                updater.events.reset();
                worker_stopped(updater, cx);
                return;
            }
            apply_worker_event(updater, std::move(*got.value), cx);
        }
    });
}

void automatic_check(Updater& updater, gui::Context<Updater>& cx)
{
    // Leaves out Off, Checking, Downloading and Installing, so a timed check doesn't start on top
    // of work under way. Ready is let through, so a newer release can still be found while one is
    // staged.
    if (!is_status(updater, st::Idle {}, st::UpToDate {}, st::Ready {}, st::Failed {}) || updater.installed
        || !updater.worker)
        return;
    // The status stays Ready during a timed check, so the offer to restart doesn't vanish from
    // view every few hours.
    if (updater.worker->send(false) && !is_status(updater, st::Ready {}))
        set_status(updater, st::Checking {}, cx);
}

gui::Task<void> periodic_checks(gui::WeakEntity<Updater> weak, gui::App& app)
{
    // The first check waits 20 seconds after start; later ones follow every 14,400 seconds, which
    // is four hours. The loop ends at the first wake-up after the Updater is gone.
    co_await gui::timer(std::chrono::seconds(20));
    while (weak.upgrade()) {
        weak.update(app, [](Updater& updater, gui::Context<Updater>& cx) { automatic_check(updater, cx); });
        co_await gui::timer(std::chrono::seconds(14'400));
    }
}

std::string trimmed(std::string_view text)
{
    return std::string(core::trim(text));
}

// Steps 3 to 7 of the start-up decision: the worker's configuration, or why updates are off.
tl::expected<update::WorkerConfig, std::string> updates_config(
    storage::Config const& config, UpdaterBuild const& build, std::string const& channel, update::SemVer const& version)
{
    update::WorkerConfig worker;
    // Blank entries are skipped, but one malformed key turns updates off altogether, even when
    // other keys parse. A list holding only blanks ends at the "no update signing key" reason
    // below.
    for (auto const& text : build.release_keys) {
        if (core::trim(text).empty())
            continue;
        auto key = update::parse_release_key(text);
        if (!key)
            return tl::unexpected("Bad release key in this build: " + key.error().message);
        worker.keys.push_back(*key);
    }
    if (worker.keys.empty())
        return tl::unexpected(std::string("This build has no update signing key."));
    auto const url = trimmed(config.update_url);
    if (url.empty())
        return tl::unexpected(std::string("No update server is configured for this build."));
    auto address = update::manifest_url(url, channel, update::platform_id());
    if (!address)
        return tl::unexpected("Bad update_url: " + address.error().message);
    // Errors here, as in the steps above, become the text of the Off status, so they should read
    // well to a user.
    auto paths = update::locate_install(build.environment());
    if (!paths)
        return tl::unexpected(paths.error());
    worker.manifest_address = std::move(*address);
    worker.channel = channel;
    worker.platform = update::platform_id();
    worker.paths = std::move(*paths);
    worker.version = version;
    worker.signer_name = build.signer_name;
    return worker;
}

} // namespace

UpdaterBuild program_updater_build()
{
    UpdaterBuild build;
    build.version_text = std::string(core::program_version());
    build.release_keys = { KOVEX_UPDATE_RELEASE_KEYS };
    build.signer_name = KOVEX_UPDATE_SIGNER_NAME;
    build.environment
        = [] { return update::system_install_environment(storage::local_data_dir(), storage::config_dir()); };
    build.spawn_worker = update::spawn_update_worker;
    // Only records the path and asks the app to quit. The new program starts when
    // restart_if_requested runs, so the quit handlers get their turn first.
    build.restart = [](gui::App& app, std::filesystem::path const& program) {
        requested_restart() = program;
        app.quit();
    };
    return build;
}

void restart_if_requested()
{
    // The exchange empties the request, so a second call does nothing.
    auto const program = std::exchange(requested_restart(), std::nullopt);
    if (!program)
        return;
    // The new process gets its own path as its only argument. A successful execv replaces this
    // process and doesn't return, so the log line below is reached only on failure.
    char* const argv[] = { const_cast<char*>(program->c_str()), nullptr };
    ::execv(program->c_str(), argv);
    log()->error("updates: can't start {}: {}", program->string(), std::strerror(errno));
}

// Builds the entity in one of two forms. With a usable configuration it has paths, an event queue,
// a worker and the periodic task. Without one it is Off and has none of these, so the other
// functions must test for them before use.
gui::Entity<Updater> new_updater(storage::Config const& config, gui::App& app, UpdaterBuild build)
{
    return app.new_entity<Updater>([&](gui::Context<Updater>& cx) {
        Updater updater;
        // The build's version text is a semantic version by construction.
        updater.version = update::parse_semver(build.version_text).value_or(update::SemVer {});
        updater.channel = trimmed(config.update_channel);
        if (updater.channel.empty())
            updater.channel = "stable";
        updater.restart = build.restart;
        updater.clock = &program_clock(app);
        auto worker_config = updates_config(config, build, updater.channel, updater.version);
        if (!worker_config) {
            log()->info("updates: off ({})", worker_config.error());
            updater.status = st::Off { worker_config.error() };
            return updater;
        }
        // Done before the worker is spawned, so the two don't work in the update folders at the
        // same time.
        update::clean_update_folders(worker_config->paths, updater.version);
        auto commands = core::make_channel<bool>();
        auto events = core::make_channel<update::WorkerEvent>();
        updater.posts = gui::UiPostOwner(app.foreground());
        // Each wake-up posts a drain of the event queue to the UI thread, while the Updater lives.
        auto const wake = [post = updater.posts.poster(), weak = cx.weak_entity(), &app] {
            post([weak, &app] { drain_worker_events(weak, app); });
        };
        worker_config->wake = wake;
        worker_config->clock = updater.clock;
        // The paths are copied here because worker_config is moved into spawn_worker below, and
        // installing needs them later.
        updater.paths = worker_config->paths;
        updater.events = std::make_shared<core::ChannelReceiver<update::WorkerEvent>>(std::move(events.receiver));
        updater.worker.emplace(std::move(commands.sender));
        if (auto spawned
            = build.spawn_worker(std::move(*worker_config), std::move(commands.receiver), std::move(events.sender));
            !spawned) {
            core::logger("kovex::platform::update::worker")
                ->error("updates: can't start the worker: {}", spawned.error().to_string());
            // No worker exists to send a wake-up, so one is made by hand. The drain it posts runs
            // after the entity is built; finding the event queue closed, it calls worker_stopped,
            // which replaces the Idle set below with Off.
            wake();
        }
        updater.status = st::Idle {};
        updater.tasks.push_back(cx.spawn(periodic_checks));
        log()->info("updates: on (v{}, channel {}, {})", update::semver_text(updater.version), updater.channel,
            config.update_url);
        return updater;
    });
}

void apply_worker_event(Updater& updater, update::WorkerEvent event, gui::Context<Updater>& cx)
{
    namespace we = update::worker_event;
    // Once installing has begun, the worker's news no longer matters and must not overwrite the
    // status. An event that ends a check still clears manual_check, so no old request stays
    // pending.
    if (is_status(updater, st::Installing {}) || updater.installed) {
        if (!std::holds_alternative<we::Status>(event.kind))
            updater.manual_check = false;
        return;
    }
    if (auto* reported = std::get_if<we::Status>(&event.kind)) {
        // The worker also reports Checking for timed checks; dropping it keeps the Ready offer in
        // view, as automatic_check does.
        if (is_status(updater, st::Ready {}) && std::holds_alternative<st::Checking>(reported->status))
            return;
        set_status(updater, std::move(reported->status), cx);
        return;
    }
    // The flag covers a user who asks while a timed check is running. check_now then sets
    // manual_check and sends nothing; the result arrives with event.manual false, and false ||
    // true still announces it. Clearing the flag keeps the next timed check quiet.
    bool announce = event.manual || updater.manual_check;
    updater.manual_check = false;
    std::visit(core::Overloaded {
                   [](we::Status&) {},
                   [&](we::Failed& failed) {
                       log()->warn("updates: {}", failed.message);
                       // An update staged earlier is still installable after a failed check, so
                       // the status goes back to Ready rather than Failed.
                       if (updater.staged)
                           set_status(updater, st::Ready { updater.staged->version }, cx);
                       else
                           set_status(updater, st::Failed { failed.message }, cx);
                       if (announce)
                           cx.emit(UpdaterEvent(updater_event::Failed { failed.message }));
                   },
                   [&](we::UpToDate&) {
                       // A staged update outranks this answer: the program is told it is Ready,
                       // and a user who asked gets the Ready notice, not "latest version".
                       if (updater.staged) {
                           set_status(updater, st::Ready { updater.staged->version }, cx);
                           if (announce)
                               cx.emit(UpdaterEvent(updater_event::Ready { updater.staged->version }));
                       } else {
                           set_status(updater, st::UpToDate {}, cx);
                           if (announce)
                               cx.emit(UpdaterEvent(updater_event::UpToDate {}));
                       }
                   },
                   [&](we::Staged& staged) {
                       // Any difference, build metadata included, is a new update to announce.
                       if (!updater.staged || !(updater.staged->version == staged.staged.version))
                           announce = true;
                       // Copied because staged.staged is moved from at the end. That move comes
                       // last so the test above compares with the previously staged version: the
                       // same version staged again by a timed check stays silent.
                       auto const version = staged.staged.version;
                       set_status(updater, st::Ready { version }, cx);
                       if (announce)
                           cx.emit(UpdaterEvent(updater_event::Ready { version }));
                       updater.staged = std::move(staged.staged);
                   },
               },
        event.kind);
}

void check_now(Updater& updater, bool manual, gui::Context<Updater>& cx)
{
    // A timed check on a disabled updater is silent, while a user who asked is told why updates
    // are off.
    if (auto const* off = std::get_if<st::Off>(&updater.status)) {
        if (manual)
            cx.emit(UpdaterEvent(updater_event::Failed { off->reason }));
        return;
    }
    if (is_status(updater, st::Installing {}) || updater.installed || !updater.worker)
        return;
    // Set before the Checking and Downloading test, so a request made during a running check is
    // remembered and answered by that check's result.
    if (manual)
        updater.manual_check = true;
    if (is_status(updater, st::Checking {}, st::Downloading {}))
        return;
    if (!updater.worker->send(manual))
        return;
    // A manual check shows Checking even over Ready; the result then puts Ready back if an update
    // is still staged.
    if (manual || !is_status(updater, st::Ready {}))
        set_status(updater, st::Checking {}, cx);
}

void install_now(Updater& updater, gui::Context<Updater>& cx)
{
    auto& app = cx.app();
    // The file is already swapped, so asking again only repeats the restart and doesn't swap a
    // second time.
    if (updater.installed) {
        if (updater.restart && updater.paths)
            updater.restart(app, updater.paths->exe);
        return;
    }
    if (is_status(updater, st::Installing {}) || !updater.staged || !updater.paths)
        return;
    set_status(updater, st::Installing {}, cx);
    auto const staged = *updater.staged;
    auto const paths = *updater.paths;
    auto swapped = update::swap_program_file(staged, paths, core::expect_clock(updater.clock, "Updater"));
    if (!swapped) {
        auto const text = swapped.error().to_string();
        log()->error("updates: install failed: {}", text);
        // The staged update is kept, so the user can try again, and quitting tries once more
        // through install_update_at_quit.
        set_status(updater, st::Ready { staged.version }, cx);
        cx.emit(UpdaterEvent(updater_event::Failed { text }));
        return;
    }
    log()->info("updates: installed {}, restarting", update::semver_text(staged.version));
    // Must be set before restart is called: restart quits the app, and the quit handler would
    // otherwise try to swap the same update again.
    updater.installed = true;
    updater.staged.reset();
    if (updater.restart)
        updater.restart(app, paths.exe);
}

// Swaps the file without restarting, so the new version runs at the next start. Failures are only
// logged and the status isn't changed, since the app is on its way out.
void install_update_at_quit(Updater& updater)
{
    if (updater.installed || !updater.staged || !updater.paths)
        return;
    auto swapped
        = update::swap_program_file(*updater.staged, *updater.paths, core::expect_clock(updater.clock, "Updater"));
    if (!swapped) {
        log()->error("updates: install at quit failed: {}", swapped.error().to_string());
        return;
    }
    log()->info("updates: installed {} at quit", update::semver_text(updater.staged->version));
    updater.installed = true;
}

void on_check_for_updates(gui::App& app)
{
    if (!app.has_global<UpdaterGlobal>())
        return;
    app.global<UpdaterGlobal>().updater.update(
        app, [](Updater& updater, gui::Context<Updater>& cx) { check_now(updater, true, cx); });
}

void install_updater(storage::Config const& config, gui::App& app, UpdaterBuild build)
{
    auto updater = new_updater(config, app, std::move(build));
    app.set_global(UpdaterGlobal { updater });
    // The handler holds a weak handle, so it doesn't keep the Updater alive by itself; the global
    // holds the strong one.
    app.on_quit([weak = updater.downgrade()](gui::App& a) {
        weak.update(a, [](Updater& u, gui::Context<Updater>&) { install_update_at_quit(u); });
    });
}

// The running version is used only for the up-to-date text; the Ready notice names the downloaded
// version.
kit::Notification update_notice(UpdaterEvent const& event, update::SemVer const& running)
{
    return std::visit(core::Overloaded {
                          [](updater_event::Ready const& ready) {
                              auto notice = kit::info_notification("Kovex " + update::semver_text(ready.version)
                                  + " has been downloaded. Restart to update, or it installs the next time you quit.");
                              notice.title = "Update ready";
                              return notice;
                          },
                          [&](updater_event::UpToDate const&) {
                              return kit::success_notification(
                                  "Kovex " + update::semver_text(running) + " is the latest version.");
                          },
                          [](updater_event::Failed const& failed) {
                              return kit::error_notification("Couldn't update: " + failed.message);
                          },
                      },
        event);
}

void show_update_notice(gui::Window& window, UpdaterEvent const& event, update::SemVer const& running, gui::App& app)
{
    kit::push_notification(window, update_notice(event, running), app);
}

} // namespace kovex::app

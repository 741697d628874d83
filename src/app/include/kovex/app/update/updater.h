// The updater: the user-interface side of self-update. One entity per process, kept as an
// application global; it decides at start whether this build may update itself, drives the
// worker's checks, turns its reports into a status and installs a staged update on request
// or at quit.
#pragma once

#include <kovex/update/install_paths.h>
#include <kovex/update/staging.h>
#include <kovex/update/update_status.h>
#include <kovex/update/update_worker.h>

#include <kovex/kit/prim/notification.h>
#include <kovex/storage/config/build_config.h>

#include <gui/app.h>
#include <gui/ui_post.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::app {

namespace updater_event {
struct Ready {
    update::SemVer version;
};
struct UpToDate { };
struct Failed {
    std::string message;
};
} // namespace updater_event
using UpdaterEvent = std::variant<updater_event::Ready, updater_event::UpToDate, updater_event::Failed>;

// The settings of this build and the services the updater reaches, replaceable in tests.
struct UpdaterBuild {
    std::string version_text;
    // The release public keys as base64 texts, in their order.
    std::vector<std::string> release_keys;
    std::string signer_name;
    std::function<update::InstallEnvironment()> environment;
    // Starts the worker; the default starts the thread "kovex-update".
    std::function<update::UpdateResult<void>(update::WorkerConfig, update::CommandReceiver, update::EventSender)>
        spawn_worker;
    // Ends the process and starts `program` again.
    std::function<void(gui::App&, std::filesystem::path const& program)> restart;
};

// This build's settings with the real environment, worker and restart.
UpdaterBuild program_updater_build();

struct Updater {
    using Event = UpdaterEvent;

    std::vector<gui::Task<void>> tasks;
    std::optional<update::StagedUpdate> staged;
    std::optional<update::InstallPaths> paths;
    update::UpdateStatus status { update::status::Idle {} };
    std::string channel;
    update::SemVer version;
    std::optional<core::ChannelSender<bool>> worker;
    bool installed { false };
    bool manual_check { false };

    std::shared_ptr<core::ChannelReceiver<update::WorkerEvent>> events;
    std::function<void(gui::App&, std::filesystem::path const&)> restart;
    // Required: the program's clock, of the worker's limits and of the install's files.
    core::Clock const* clock { nullptr };
    // The worker's way to the UI thread: its posts do nothing once the Updater or the executor
    // is gone, so that a late worker posts nowhere.
    gui::UiPostOwner posts;
};

// The application global that holds the Updater for the App's life.
struct UpdaterGlobal {
    gui::Entity<Updater> updater;
};

// On the App's program clock.
gui::Entity<Updater> new_updater(storage::Config const& config, gui::App& app, UpdaterBuild build);

// Applies one report of the worker.
void apply_worker_event(Updater& updater, update::WorkerEvent event, gui::Context<Updater>& cx);
void check_now(Updater& updater, bool manual, gui::Context<Updater>& cx);
void install_now(Updater& updater, gui::Context<Updater>& cx);
void install_update_at_quit(Updater& updater);

// The handler of kovex::CheckForUpdates: a manual check when the global updater still lives.
void on_check_for_updates(gui::App& app);

// Makes the updater, keeps it as the global and installs a staged update at quit.
void install_updater(storage::Config const& config, gui::App& app, UpdaterBuild build);

// The notice of an event: its kind, title and message.
kit::Notification update_notice(UpdaterEvent const& event, update::SemVer const& running);
// Hands the notice to the window's notification list.
void show_update_notice(gui::Window& window, UpdaterEvent const& event, update::SemVer const& running, gui::App& app);

// Starts the program file again in place of this process when the updater asked for a restart;
// called once the App is gone. Returns only when there is none or the start failed (logged).
void restart_if_requested();

} // namespace kovex::app

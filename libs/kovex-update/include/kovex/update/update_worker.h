// The update worker: on each command of the updater it fetches and verifies the manifest,
// downloads and stages a newer version, and reports each step on the event queue.
#pragma once

#include <kovex/update/download.h>
#include <kovex/update/http_fetch.h>
#include <kovex/update/install_paths.h>
#include <kovex/update/manifest.h>
#include <kovex/update/staging.h>
#include <kovex/update/update_status.h>

#include <kovex/core/channel.h>
#include <kovex/core/clock.h>

#include <chrono>
#include <functional>
#include <variant>
#include <vector>

namespace kovex::update {

inline constexpr std::chrono::seconds manifest_request_limit { 30 };
inline constexpr std::chrono::seconds download_limit { 1'800 };

struct WorkerConfig {
    Url manifest_address;
    std::vector<ReleaseKey> keys;
    std::string channel;
    std::string platform;
    InstallPaths paths;
    SemVer version;
    // The signer name the program file's signature must carry.
    std::string signer_name;
    HttpClientSettings http {};
    // Required: the clock of the download limit and of the progress spacing. It must outlive the
    // worker's thread.
    core::Clock const* clock { nullptr };
    // Called on the worker's thread after each event it sends and once its sending end is gone,
    // so that the receiving side can look at the queue without polling.
    std::function<void()> wake {};
    // Builds what the worker's transfers run on, first thing on its thread.
    std::function<UpdateResult<void>()> start_runtime { start_http_runtime };
};

namespace worker_event {
struct Status {
    UpdateStatus status;
};
struct UpToDate { };
struct Failed {
    std::string message;
};
struct Staged {
    StagedUpdate staged;
};
} // namespace worker_event

struct WorkerEvent {
    std::variant<worker_event::Status, worker_event::UpToDate, worker_event::Failed, worker_event::Staged> kind;
    // The manual flag of the check that produced the event.
    bool manual { false };
};

using CommandReceiver = core::ChannelReceiver<bool>;
using EventSender = core::ChannelSender<WorkerEvent>;

// Starts the thread "kovex-update" and returns once it exists; the thread is not joined.
UpdateResult<void> spawn_update_worker(WorkerConfig config, CommandReceiver commands, EventSender events);

// The body of the worker's thread: builds the runtime, then runs the main procedure until it ends;
// the sending end of the event queue is gone before `wake` is called a last time.
void run_update_worker(WorkerConfig config, CommandReceiver commands, EventSender events);
// The worker's main procedure, run on its thread until the command queue closes or a result
// cannot be delivered.
void update_worker_main(WorkerConfig const& config, CommandReceiver& commands, EventSender& events);

} // namespace kovex::update

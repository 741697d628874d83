// The update worker's thread: one check at a time, queued commands merged into one.
#include <kovex/update/update_worker.h>

#include <kovex/core/log.h>

#include <pthread.h>

#include <system_error>
#include <thread>

namespace kovex::update {

namespace {

auto worker_log()
{
    return core::logger("kovex::platform::update::worker");
}

// Collects the body in memory under a size limit and turns the stage of a failure into a message.
// The two early stages name the address; the other two pass the error on unchanged.
UpdateResult<std::string> fetch_manifest(HttpClient& client, Url const& address)
{
    std::string body;
    HttpGet request;
    request.url = address.text;
    request.total_limit = manifest_request_limit;
    // The body never exceeds the limit, so the subtraction can't wrap. With a limit of 100 and 90
    // bytes held, a chunk of 10 is taken and one of 11 is refused before it is stored.
    request.on_chunk = [&](std::string_view chunk) -> UpdateResult<void> {
        if (chunk.size() > manifest_size_limit - body.size())
            return update_fail(UpdateErrorKind::Verification, "update manifest is too large");
        body += chunk;
        return {};
    };
    auto fetched = http_get(client, request);
    if (!fetched) {
        auto& failure = fetched.error();
        switch (failure.stage) {
        case FetchStage::Send:
            return update_fail(UpdateErrorKind::Download, "can't reach " + address.text, std::move(failure.error));
        case FetchStage::Status:
            return update_fail(UpdateErrorKind::Download, address.text + " failed", std::move(failure.error));
        case FetchStage::Body:
        case FetchStage::Refused: return tl::unexpected(std::move(failure.error));
        }
    }
    return body;
}

using CheckResult = std::variant<worker_event::UpToDate, worker_event::Staged>;

// Runs one check from manifest to staged program, and the first failure ends it. The manual flag
// decides nothing here; it only travels with the progress events.
UpdateResult<CheckResult> run_check(WorkerConfig const& config, HttpClient& client, EventSender& events, bool manual)
{
    auto const body = KX_TRY(fetch_manifest(client, config.manifest_address));
    // The fetched text is used only through the result of this call, so no version, size or
    // address is taken from it before the call has succeeded.
    auto const manifest = KX_TRY(verify_update_manifest(
        body, config.keys, UpdateTarget { std::string(app_id), config.channel, config.platform }));
    auto const running = semver_text(config.version);
    auto const offered = semver_text(manifest.version);
    // An equal or older published version counts as up to date, so the worker never moves to a
    // lower version.
    if (!is_newer(manifest.version, config.version)) {
        worker_log()->info("updates: up to date (running {}, published {})", running, offered);
        return worker_event::UpToDate {};
    }
    worker_log()->info("updates: {} is available (running {})", offered, running);
    ProgramCheck const check { config.keys, config.signer_name };
    // A program left by an earlier check saves the whole download.
    if (auto staged = find_staged_update(config.paths, manifest.version, check))
        return worker_event::Staged { std::move(*staged) };

    // Covers the download alone: the manifest has its own limit, and unpacking is not timed. A
    // monotonic clock keeps changes of the system time from moving the deadline.
    auto const deadline = config.clock->monotonic() + download_limit;
    bool timed_out = false;
    DownloadSettings settings;
    settings.client = &client;
    settings.manifest = &manifest;
    settings.manifest_address = config.manifest_address;
    settings.folder = config.paths.downloads_dir;
    settings.clock = config.clock;
    // The callbacks hold references to locals of this function, so they must not be called after
    // it returns.
    settings.progress = [&](std::uint64_t done) {
        events.send(WorkerEvent {
            worker_event::Status { status::Downloading { done, manifest.archive.size, manifest.version } }, manual });
        if (config.wake)
            config.wake();
    };
    // Once the deadline has passed the answer stays true. The flag also tells the code below that
    // a failed download ran out of time and did not fail for another reason.
    settings.abandoned = [&] {
        timed_out = timed_out || config.clock->monotonic() >= deadline;
        return timed_out;
    };
    auto archive = download_archive(settings);
    // An archive that was completed is still used even if the flag is set. Only a timeout removes
    // the partial file here; after other failures it is left in place.
    if (!archive && timed_out) {
        std::error_code ignored;
        std::filesystem::remove(partial_archive_path(config.paths.downloads_dir, manifest.version), ignored);
        return update_fail(UpdateErrorKind::Download,
            "the download took longer than " + std::to_string(download_limit.count() / 60) + " minutes");
    }
    if (!archive)
        return tl::unexpected(std::move(archive).error());
    auto staged = KX_TRY(unpack_update(config.paths, *archive, manifest.version, check));
    worker_log()->info("updates: staged {} in {}", semver_text(staged.version), config.paths.staging_dir.string());
    return worker_event::Staged { std::move(staged) };
}

} // namespace

// Each command is a bool that says whether a check was asked for by hand. Returns when the command
// channel stops delivering or the result can't be sent.
void update_worker_main(WorkerConfig const& config, CommandReceiver& commands, EventSender& events)
{
    core::expect_clock(config.clock, "WorkerConfig");
    auto client = make_http_client(config.http);
    if (!client) {
        worker_log()->error("updates: no HTTP client: {}", client.error().to_string());
        return;
    }
    while (true) {
        auto first = commands.receive();
        if (first.status != core::ReceiveStatus::Received)
            return;
        bool manual = *first.value;
        // Takes whatever is already queued without waiting. Commands false, true, false lead to
        // one check with manual true, so a request made by hand is not lost among automatic ones.
        // Commands that arrive during the check wait for the next round.
        for (auto more = commands.receive_for(std::chrono::nanoseconds(0));
             more.status == core::ReceiveStatus::Received; more = commands.receive_for(std::chrono::nanoseconds(0)))
            manual = manual || *more.value;
        events.send(WorkerEvent { worker_event::Status { status::Checking {} }, manual });
        if (config.wake)
            config.wake();
        auto result = run_check(config, **client, events, manual);
        // Starts as UpToDate, so only a failure or a staged program has to replace the kind. A
        // failed check becomes an event and the loop goes on.
        WorkerEvent event { worker_event::UpToDate {}, manual };
        if (!result)
            event.kind = worker_event::Failed { result.error().to_string() };
        else if (auto* staged = std::get_if<worker_event::Staged>(&*result))
            event.kind = std::move(*staged);
        // A failed send means nobody takes the results any more, so the thread ends instead of
        // starting more checks.
        if (!events.send(std::move(event)))
            return;
        if (config.wake)
            config.wake();
    }
}

void run_update_worker(WorkerConfig config, CommandReceiver commands, EventSender events)
{
    {
        // Owned by the inner block, so the sender is destroyed before the final wake below.
        // Whoever is woken then can already see that the event channel has ended; with the wake
        // first, it might find the channel still open and not be woken again.
        auto sender = std::move(events);
        if (auto runtime = config.start_runtime ? config.start_runtime() : UpdateResult<void> {}; !runtime)
            worker_log()->error("updates: no runtime: {}", runtime.error().to_string());
        else
            update_worker_main(config, commands, sender);
    }
    if (config.wake)
        config.wake();
}

// Success means only that the thread has started; later failures, such as a missing HTTP client,
// are logged by the worker.
UpdateResult<void> spawn_update_worker(WorkerConfig config, CommandReceiver commands, EventSender events)
{
    try {
        // The thread outlives this call, so it owns everything it uses and refers to nothing of
        // the caller's. The lambda is mutable because its captures are moved on when it runs.
        std::thread thread(
            [config = std::move(config), commands = std::move(commands), events = std::move(events)]() mutable {
                run_update_worker(std::move(config), std::move(commands), std::move(events));
            });
        ::pthread_setname_np(thread.native_handle(), "kovex-update");
        // Comes after the naming, because native_handle no longer refers to the thread once it is
        // detached. Nothing joins it, so its end shows only through the closed event channel and
        // the last wake.
        thread.detach();
        return {};
    } catch (std::system_error const& error) {
        // std::thread throws when the system can't start another thread; this turns that into an
        // ordinary error result.
        return update_fail(UpdateErrorKind::System, error.what());
    }
}

} // namespace kovex::update

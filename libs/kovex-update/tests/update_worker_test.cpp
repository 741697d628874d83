// The worker against the sandbox's update server on loopback.
#include "update_fixtures.h"

#include <kovex/update/update_worker.h>

#include <kovex/testing/captured_log.h>
#include <kovex/testing/temp_folder.h>

#include <running.h>

#include <gtest/gtest.h>

#include <thread>

#include <zip.h>

namespace kovex::update {
namespace {

namespace fs = std::filesystem;

// Runs the update worker against a sandbox server on loopback and checks the events it sends and
// the files it leaves. publish puts a package and its signed manifest on the server; run then
// queues commands, runs the worker on the test's own thread and collects its events in an Outcome.
// Tests that must act while a download is under way start the worker on a thread instead and move
// a manual clock. These have to close the command queue and drain the events before their locals
// go.
std::string hex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    // Unsigned, because a negative char would index outside the digits. The byte 0x4B becomes
    // "4b".
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

struct Outcome {
    std::vector<WorkerEvent> events;
    // The last event is the check's outcome. The list must not be empty, so a run needs at least
    // one command.
    WorkerEvent const& result() const { return events.back(); }
    std::string failure() const
    {
        auto const* failed = std::get_if<worker_event::Failed>(&result().kind);
        return failed ? failed->message : std::string("(no failure)");
    }
};

class WorkerTest : public ::testing::Test {
protected:
    sandbox::Running server;
    kovex::testing::TempFolder folder;
    testing::TestKey key;
    WorkerConfig config;
    std::string manifest_path = "/updates/stable/" + platform_id() + ".json";

    void SetUp() override
    {
        // The port is known only once the server runs, so the address is put together here.
        config.manifest_address = *parse_url("http://127.0.0.1:" + std::to_string(server.port()) + manifest_path);
        config.keys = { key.public_key() };
        config.channel = "stable";
        config.platform = platform_id();
        config.paths = { folder.path() / "app" / std::string(program_file_name), folder.path() / "staging",
            folder.path() / "downloads" };
        // Plays the installed version: a published 0.9.0 is an update, and a published 0.8.1 is
        // not.
        config.version = *parse_semver("0.8.1");
        config.signer_name = "Kovex";
        // The downloads from the sandbox take real time.
        config.clock = &core::system_clock();
        fs::create_directories(config.paths.staging_dir);
        fs::create_directories(config.paths.downloads_dir);
    }
    std::string address(std::string const& path) const
    {
        return "http://127.0.0.1:" + std::to_string(server.port()) + path;
    }
    void control(std::string const& route, sandbox::Json const& body)
    {
        auto const answer = server.call(sandbox::http::verb::post, route, body.dump());
        // A fatal assertion in a helper leaves only the helper; the calling test goes on.
        ASSERT_EQ(answer.status, 200) << answer.body;
    }
    void serve(std::string const& path, std::string_view bytes)
    {
        // The bytes travel as hex because a JSON string has to be valid UTF-8, which zip data
        // isn't.
        auto const answer = server.call(sandbox::http::verb::post, "/__sandbox/updates",
            sandbox::Json { { "path", path }, { "hex", hex(bytes) } }.dump());
        ASSERT_EQ(answer.status, 200) << answer.body;
    }
    // Publishes version `version` whose package is `package` (announced as `announced`).
    void publish(std::string_view version, std::string const& package, std::optional<std::string> announced = {})
    {
        // The manifest takes its hash and size from `announced`, while the server sends `package`.
        // Giving two different texts makes a correctly signed manifest that doesn't fit its
        // download.
        auto const& described = announced ? *announced : package;
        serve("/updates/stable/Kovex.zip", package);
        serve(manifest_path,
            testing::signed_document(
                testing::manifest_text(version, testing::sha256_hex(described), described.size(), "Kovex.zip"), key));
    }
    std::string package(std::string_view version = "0.9.0")
    {
        testing::ProgramFile file;
        file.version = std::string(version);
        file.key = &key;
        // Lies outside the staging and downloads folders, so the worker doesn't meet it there.
        auto const path = folder.path() / "package.zip";
        testing::write_zip(
            path, { { std::string(program_file_name), testing::program_file_bytes(file), ZIP_CM_DEFLATE } });
        return testing::read_all(path);
    }
    // Queues the commands, closes the queue and runs the worker here until it ends.
    Outcome run(std::vector<bool> const& commands)
    {
        // Each bool says whether the check was asked for by hand; it comes back as the event's
        // `manual`.
        auto command_channel = core::make_channel<bool>();
        auto event_channel = core::make_channel<WorkerEvent>();
        for (bool manual : commands)
            command_channel.sender.send(manual);
        {
            // The sender dies at the closing brace, which closes the queue. With it still alive
            // the worker would go on waiting for another command and run would not return.
            auto sender = std::move(command_channel.sender);
        }
        {
            // Destroyed after the worker returns, so the loop below ends at a closed queue instead
            // of waiting for more. Nobody reads during the run, so the queue has to hold every
            // event until then.
            auto events = std::move(event_channel.sender);
            update_worker_main(config, command_channel.receiver, events);
        }
        Outcome outcome;
        for (auto got = event_channel.receiver.receive(); got.status == core::ReceiveStatus::Received;
             got = event_channel.receiver.receive())
            outcome.events.push_back(std::move(*got.value));
        return outcome;
    }
};

TEST_F(WorkerTest, QueuedCommandsMergeIntoOneCheckThatReportsUpToDate)
{
    publish("0.8.1", package("0.8.1"));
    // Two events, one Checking status and one result, show that the three commands made a single
    // check. One manual command among them is enough to make the result manual.
    auto const outcome = run({ false, true, false });
    ASSERT_EQ(outcome.events.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<worker_event::Status>(outcome.events[0].kind));
    EXPECT_TRUE(std::holds_alternative<worker_event::UpToDate>(outcome.result().kind));
    EXPECT_TRUE(outcome.result().manual);
}

TEST_F(WorkerTest, DownloadsAndStagesANewerVersionThenReusesIt)
{
    publish("0.9.0", package());
    auto const first = run({ false });
    auto const* staged = std::get_if<worker_event::Staged>(&first.result().kind);
    ASSERT_NE(staged, nullptr) << first.failure();
    EXPECT_EQ(staged->staged.dir, config.paths.staging_dir / "0.9.0");
    // Checking, then progress 0 and the full size (a fast download reports nothing between).
    ASSERT_EQ(first.events.size(), 4u);
    // Index 2 is the second progress report, between the one for 0 bytes and the final Staged
    // event.
    auto const& last_progress
        = std::get<status::Downloading>(std::get<worker_event::Status>(first.events[2].kind).status);
    EXPECT_EQ(last_progress.done, last_progress.total);
    EXPECT_TRUE(fs::exists(config.paths.downloads_dir / "Kovex-0.9.0.zip"));

    // This is a new worker, so it can know of the update only from the disk. Two events mean that
    // it went from Checking to Staged without a download.
    auto const second = run({ true });
    ASSERT_EQ(second.events.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<worker_event::Staged>(second.result().kind));
}

TEST_F(WorkerTest, ReportsEachFailureInFull)
{
    // Nothing has been published yet, so the manifest's address answers 404.
    auto const address = config.manifest_address.text;
    EXPECT_EQ(run({ false }).failure(), address + " failed: HTTP status 404");

    // 65,537 bytes is one over the limit and is refused for its size. Exactly 65,536 is still
    // read, and then fails because blanks are no signed manifest.
    serve(manifest_path, std::string(65'537, ' '));
    EXPECT_EQ(run({ false }).failure(), "update manifest is too large");
    serve(manifest_path, std::string(65'536, ' '));
    EXPECT_TRUE(run({ false }).failure().starts_with("not a signed update manifest: "));

    auto const good = package();
    auto const archive = "http://127.0.0.1:" + std::to_string(server.port()) + "/updates/stable/Kovex.zip";
    // One byte more than announced, and below one byte less; each has its own message.
    publish("0.9.0", good + "x", good);
    EXPECT_EQ(run({ false }).failure(),
        "download is larger than the " + std::to_string(good.size()) + " bytes the manifest announced");
    publish("0.9.0", good.substr(0, good.size() - 1), good);
    EXPECT_EQ(run({ false }).failure(),
        "download is " + std::to_string(good.size() - 1) + " bytes, the manifest says " + std::to_string(good.size()));
    auto changed = good;
    // Flipping one bit keeps the size right, so only the checksum can tell the difference.
    changed[changed.size() / 2] ^= 1;
    publish("0.9.0", changed, good);
    EXPECT_EQ(run({ false }).failure(), "download checksum mismatch (got " + testing::sha256_hex(changed) + ")");
    // The rejected bytes must not stay behind as a partial file.
    EXPECT_FALSE(fs::exists(partial_archive_path(config.paths.downloads_dir, *parse_semver("0.9.0"))));

    // The manifest is validly signed but names a package that the server doesn't have, so the
    // failure comes from the download's request.
    serve(manifest_path,
        testing::signed_document(
            testing::manifest_text("0.9.0", testing::sha256_hex(good), good.size(), "missing.zip"), key));
    EXPECT_EQ(run({ false }).failure(),
        "download of http://127.0.0.1:" + std::to_string(server.port())
            + "/updates/stable/missing.zip failed: HTTP status 404");

    // Nothing is expected to listen on port 1, so the connection fails. Only the start is
    // compared, as the rest depends on the system's wording.
    config.manifest_address = *parse_url("http://127.0.0.1:1/none.json");
    EXPECT_TRUE(run({ false }).failure().starts_with("can't reach http://127.0.0.1:1/none.json: "));
}

TEST_F(WorkerTest, AbandonsADownloadPastItsLimit)
{
    publish("0.9.0", package());
    // Stands still until the test moves it, so the 30-minute limit can pass at once and at a
    // chosen moment.
    core::ManualClock clock;
    config.clock = &clock;
    auto command_channel = core::make_channel<bool>();
    auto event_channel = core::make_channel<WorkerEvent>();
    // Every answer waits, so the download is still waiting for its answer when the clock passes
    // its limit.
    server.call(sandbox::http::verb::post, "/__sandbox/delay", R"({"ms": 3000})");
    command_channel.sender.send(false);
    ASSERT_TRUE(spawn_update_worker(config, std::move(command_channel.receiver), std::move(event_channel.sender)));
    std::string failure;
    while (failure.empty()) {
        auto got = event_channel.receiver.receive();
        ASSERT_EQ(got.status, core::ReceiveStatus::Received);
        // The Downloading status shows that the check has got past the manifest. Moving the clock
        // before that would not test the download's limit.
        if (auto const* s = std::get_if<worker_event::Status>(&got.value->kind);
            s && std::holds_alternative<status::Downloading>(s->status))
            clock.advance(download_limit + std::chrono::seconds(1));
        if (auto const* f = std::get_if<worker_event::Failed>(&got.value->kind))
            failure = f->message;
        ASSERT_FALSE(std::holds_alternative<worker_event::Staged>(got.value->kind));
    }
    // The worker's thread ends before the test's clock and sandbox go: its HTTP client is gone
    // and nothing of it is left running when the program exits.
    {
        // Closing the command queue lets the worker finish after its current check.
        auto closing = std::move(command_channel.sender);
    }
    // Receiving stops succeeding once the worker has let go of its sender, so leaving this loop
    // means that it has sent its last event.
    while (event_channel.receiver.receive().status == core::ReceiveStatus::Received) { }
    EXPECT_EQ(failure, "the download took longer than 30 minutes");
    EXPECT_FALSE(fs::exists(partial_archive_path(config.paths.downloads_dir, *parse_semver("0.9.0"))));
}

// The sandbox answers the package with half of it and then breaks off: a closed connection, a
// silence past the read limit, or one past the download limit. Each fails with its message,
// leaves no partial file, and the next check downloads the whole package.
TEST_F(WorkerTest, ABrokenOffDownloadFailsCleanlyAndTheNextCheckSucceeds)
{
    struct Case {
        std::string shape;
        // One second lets a stalled answer run into the read limit quickly. Sixty seconds keeps
        // that limit out of the way, so that the cut or the download limit decides.
        std::chrono::seconds read_limit;
        bool past_download_limit;
        std::string failure_start;
    };
    std::vector<Case> const cases {
        { "cut", std::chrono::seconds(60), false, "download interrupted: " },
        { "stall", std::chrono::seconds(1), false, "download interrupted: " },
        { "stall", std::chrono::seconds(60), true, "the download took longer than 30 minutes" },
    };
    auto const good = package();
    auto const partial = partial_archive_path(config.paths.downloads_dir, *parse_semver("0.9.0"));
    // Outlives every worker thread of the loop.
    core::ManualClock clock;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.shape + (c.past_download_limit ? " past the download limit" : ""));
        // The previous case ended with a staged 0.9.0. Without emptying both folders the worker
        // would reuse it and download nothing.
        fs::remove_all(config.paths.downloads_dir);
        fs::remove_all(config.paths.staging_dir);
        fs::create_directories(config.paths.downloads_dir);
        fs::create_directories(config.paths.staging_dir);
        publish("0.9.0", good);
        control("/__sandbox/updates/break", { { "path", "/updates/stable/Kovex.zip" }, { "shape", c.shape } });
        // A copy, so the fixture's config keeps its real clock and usual read limit for the second
        // check of this case.
        auto broken = config;
        broken.http.read_limit = c.read_limit;
        broken.clock = &clock;
        auto commands = core::make_channel<bool>();
        auto events = core::make_channel<WorkerEvent>();
        commands.sender.send(false);
        ASSERT_TRUE(spawn_update_worker(broken, std::move(commands.receiver), std::move(events.sender)));
        // From here on nothing returns before the worker's thread has ended.
        if (c.past_download_limit) {
            // Half of the package has arrived and nothing more comes: the limit strikes mid-body.
            auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // The partial file may not exist yet; the error codes turn that into a plain "no"
            // instead of an exception.
            auto const half_there = [&] {
                std::error_code ignored;
                return fs::exists(partial, ignored) && fs::file_size(partial, ignored) == good.size() / 2;
            };
            // Waits on real time because the manual clock doesn't move. The 20-second bound keeps
            // a download that never gets this far from hanging the test.
            while (!half_there() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_TRUE(half_there());
            // Done only after half of the bytes are on disk, so the limit meets a body already
            // begun and not a request still waiting for its answer.
            clock.advance(download_limit + std::chrono::seconds(1));
        }
        std::string failure;
        while (failure.empty()) {
            auto got = events.receiver.receive();
            if (got.status != core::ReceiveStatus::Received) {
                // Recorded without returning, so the closing and draining below still run while
                // the clock that the worker uses is alive.
                ADD_FAILURE() << "the worker ended without a failure";
                break;
            }
            EXPECT_FALSE(std::holds_alternative<worker_event::Staged>(got.value->kind));
            if (auto const* f = std::get_if<worker_event::Failed>(&got.value->kind))
                failure = f->message;
        }
        // The worker's thread ends before this case's queues and clock go.
        {
            auto closing = std::move(commands.sender);
        }
        while (events.receiver.receive().status == core::ReceiveStatus::Received) { }
        EXPECT_TRUE(failure.starts_with(c.failure_start)) << failure;
        EXPECT_FALSE(fs::exists(partial));
        // The archive's final name must be absent too, since a half package under it could pass
        // for a finished download.
        EXPECT_FALSE(fs::exists(config.paths.downloads_dir / "Kovex-0.9.0.zip"));

        // Nothing is repaired on the server in between: the break applied to one answer, and this
        // check gets the whole package.
        auto const next = run({ false });
        EXPECT_TRUE(std::holds_alternative<worker_event::Staged>(next.result().kind)) << next.failure();
        EXPECT_FALSE(fs::exists(partial));
    }
}

// A redirect of the manifest or of the package is followed to https or to http on this machine
// only; a loop ends at the redirect limit.
TEST_F(WorkerTest, FollowsRedirectsOnlyToAllowedAddresses)
{
    auto const good = package();
    // The moved manifest names the package by this full address, so finding it doesn't depend on
    // which manifest address a relative name would be resolved against.
    auto const package_address = address("/updates/stable/Kovex.zip");
    // The .invalid domain is reserved and never resolves. The expected error names the http
    // scheme, so the refusal comes before any attempt to connect.
    auto const named = std::string("http://updates.example.invalid/elsewhere");
    auto const redirect = [&](std::string const& path, std::string const& location) {
        control("/__sandbox/updates/redirect", { { "path", path }, { "location", location } });
    };

    publish("0.9.0", good);
    // The manifest moved to another path of this machine: followed.
    serve("/updates/moved/manifest.json",
        testing::signed_document(
            testing::manifest_text("0.9.0", testing::sha256_hex(good), good.size(), package_address), key));
    redirect(manifest_path, "/updates/moved/manifest.json");
    // The package moved as well, twice.
    serve("/updates/moved/Kovex.zip", good);
    // The package goes from stable to hop to moved, two redirects and so within the limit of five.
    // One location is a full address and the other only a path; both forms must work.
    redirect("/updates/stable/Kovex.zip", address("/updates/hop/Kovex.zip"));
    redirect("/updates/hop/Kovex.zip", "/updates/moved/Kovex.zip");
    auto const followed = run({ false });
    EXPECT_TRUE(std::holds_alternative<worker_event::Staged>(followed.result().kind)) << followed.failure();

    // Removes the update just staged; otherwise the next run would find it and never ask for the
    // package.
    fs::remove_all(config.paths.downloads_dir);
    fs::remove_all(config.paths.staging_dir);
    fs::create_directories(config.paths.downloads_dir);
    fs::create_directories(config.paths.staging_dir);
    // Only the second hop changes, so the first redirect is still followed. The message starts
    // with the address first asked for and then names the refused target.
    redirect("/updates/hop/Kovex.zip", named + ".zip");
    EXPECT_EQ(run({ false }).failure(),
        "can't download " + package_address + ": redirected to " + named
            + ".zip: refusing to fetch updates over http: " + named + ".zip");

    // The manifest is fetched before the package, so this redirect fails first and the package's
    // redirects no longer matter.
    redirect(manifest_path, named + ".json");
    EXPECT_EQ(run({ false }).failure(),
        "can't reach " + config.manifest_address.text + ": redirected to " + named
            + ".json: refusing to fetch updates over http: " + named + ".json");

    // The address leads back to itself, so only the count of redirects can end the chase.
    redirect(manifest_path, manifest_path);
    EXPECT_EQ(run({ false }).failure(), "can't reach " + config.manifest_address.text + ": more than 5 redirects");
}

// No server or fixture is needed: the runtime fails to start before the worker could use an
// address, a key or a folder, so the config leaves them unset.
TEST(UpdateWorker, WithoutARuntimeItLogsWhyAndEnds)
{
    kovex::testing::CapturedLog log("kovex::platform::update::worker");
    core::ManualClock clock;
    WorkerConfig config;
    config.clock = &clock;
    // Replaces the start of the runtime with a failure, whose message must appear in the log line.
    config.start_runtime = [] { return update_fail(UpdateErrorKind::System, "out of threads"); };
    int wakes = 0;
    config.wake = [&] { ++wakes; };
    auto commands = core::make_channel<bool>();
    auto events = core::make_channel<WorkerEvent>();
    commands.sender.send(false);
    // Runs on this thread and takes both channel ends, so when it returns the event queue is
    // closed and `wakes` can be read without locking.
    run_update_worker(config, std::move(commands.receiver), std::move(events.sender));
    EXPECT_EQ(log.errors(), (std::vector<std::string> { "updates: no runtime: out of threads" }));
    EXPECT_EQ(events.receiver.receive().status, core::ReceiveStatus::Closed) << "no check ran";
    // The wake comes once although no event was sent, so the receiving side gets a chance to
    // notice the closed queue.
    EXPECT_EQ(wakes, 1);
}

} // namespace
} // namespace kovex::update

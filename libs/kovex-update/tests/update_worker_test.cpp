// The worker against the sandbox's update server on loopback.
#include "update_fixtures.h"

#include <kovex/update/update_worker.h>

#include <kovex/testing/temp_folder.h>

#include <running.h>

#include <gtest/gtest.h>

#include <zip.h>

namespace kovex::update {
namespace {

namespace fs = std::filesystem;

std::string hex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

struct Outcome {
    std::vector<WorkerEvent> events;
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
        config.manifest_address = *parse_url("http://127.0.0.1:" + std::to_string(server.port()) + manifest_path);
        config.keys = { key.public_key() };
        config.channel = "stable";
        config.platform = platform_id();
        config.paths = { folder.path() / "app" / std::string(program_file_name), folder.path() / "staging",
            folder.path() / "downloads" };
        config.version = *parse_semver("0.8.1");
        config.signer_name = "Kovex";
        // The downloads from the sandbox take real time.
        config.clock = &core::system_clock();
        fs::create_directories(config.paths.staging_dir);
        fs::create_directories(config.paths.downloads_dir);
    }
    void serve(std::string const& path, std::string_view bytes)
    {
        auto const answer = server.call(sandbox::http::verb::post, "/__sandbox/updates",
            sandbox::Json { { "path", path }, { "hex", hex(bytes) } }.dump());
        ASSERT_EQ(answer.status, 200) << answer.body;
    }
    // Publishes version `version` whose package is `package` (announced as `announced`).
    void publish(std::string_view version, std::string const& package, std::optional<std::string> announced = {})
    {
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
        auto const path = folder.path() / "package.zip";
        testing::write_zip(
            path, { { std::string(program_file_name), testing::program_file_bytes(file), ZIP_CM_DEFLATE } });
        return testing::read_all(path);
    }
    // Queues the commands, closes the queue and runs the worker here until it ends.
    Outcome run(std::vector<bool> const& commands)
    {
        auto command_channel = core::make_channel<bool>();
        auto event_channel = core::make_channel<WorkerEvent>();
        for (bool manual : commands)
            command_channel.sender.send(manual);
        {
            auto sender = std::move(command_channel.sender);
        }
        {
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
    auto const& last_progress
        = std::get<status::Downloading>(std::get<worker_event::Status>(first.events[2].kind).status);
    EXPECT_EQ(last_progress.done, last_progress.total);
    EXPECT_TRUE(fs::exists(config.paths.downloads_dir / "Kovex-0.9.0.zip"));

    auto const second = run({ true });
    ASSERT_EQ(second.events.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<worker_event::Staged>(second.result().kind));
}

TEST_F(WorkerTest, ReportsEachFailureInFull)
{
    auto const address = config.manifest_address.text;
    EXPECT_EQ(run({ false }).failure(), address + " failed: HTTP status 404");

    serve(manifest_path, std::string(65'537, ' '));
    EXPECT_EQ(run({ false }).failure(), "update manifest is too large");
    serve(manifest_path, std::string(65'536, ' '));
    EXPECT_TRUE(run({ false }).failure().starts_with("not a signed update manifest: "));

    auto const good = package();
    auto const archive = "http://127.0.0.1:" + std::to_string(server.port()) + "/updates/stable/Kovex.zip";
    publish("0.9.0", good + "x", good);
    EXPECT_EQ(run({ false }).failure(),
        "download is larger than the " + std::to_string(good.size()) + " bytes the manifest announced");
    publish("0.9.0", good.substr(0, good.size() - 1), good);
    EXPECT_EQ(run({ false }).failure(),
        "download is " + std::to_string(good.size() - 1) + " bytes, the manifest says " + std::to_string(good.size()));
    auto changed = good;
    changed[changed.size() / 2] ^= 1;
    publish("0.9.0", changed, good);
    EXPECT_EQ(run({ false }).failure(), "download checksum mismatch (got " + testing::sha256_hex(changed) + ")");
    EXPECT_FALSE(fs::exists(partial_archive_path(config.paths.downloads_dir, *parse_semver("0.9.0"))));

    serve(manifest_path,
        testing::signed_document(
            testing::manifest_text("0.9.0", testing::sha256_hex(good), good.size(), "missing.zip"), key));
    EXPECT_EQ(run({ false }).failure(),
        "download of http://127.0.0.1:" + std::to_string(server.port())
            + "/updates/stable/missing.zip failed: HTTP status 404");

    config.manifest_address = *parse_url("http://127.0.0.1:1/none.json");
    EXPECT_TRUE(run({ false }).failure().starts_with("can't reach http://127.0.0.1:1/none.json: "));
}

TEST_F(WorkerTest, AbandonsADownloadPastItsLimit)
{
    publish("0.9.0", package());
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
        if (auto const* s = std::get_if<worker_event::Status>(&got.value->kind);
            s && std::holds_alternative<status::Downloading>(s->status))
            clock.advance(download_limit + std::chrono::seconds(1));
        if (auto const* f = std::get_if<worker_event::Failed>(&got.value->kind))
            failure = f->message;
        ASSERT_FALSE(std::holds_alternative<worker_event::Staged>(got.value->kind));
    }
    EXPECT_EQ(failure, "the download took longer than 30 minutes");
    EXPECT_FALSE(fs::exists(partial_archive_path(config.paths.downloads_dir, *parse_semver("0.9.0"))));
}

} // namespace
} // namespace kovex::update

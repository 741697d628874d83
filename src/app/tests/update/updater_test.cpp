// The updater over a stand-in worker: the test plays the worker's side of the two queues.
#include <kovex/app/program/program_clock.h>
#include <kovex/app/update/updater.h>
#include <kovex/app/update/updater_app_state.h>

#include <kovex/update/program_swap.h>

#include <kovex/testing/temp_folder.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <fstream>

namespace kovex::app {
namespace {

namespace fs = std::filesystem;
namespace st = update::status;
namespace we = update::worker_event;

// A valid curve point (y = 3) stands in for a release key; nothing is signed here.
constexpr char const* some_key = "AwAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";

// Holds the worker's ends of both queues once the updater has called the spawn hook. Until then
// the three optionals are empty, so an empty config tells a test that no worker was started.
struct FakeWorker {
    std::optional<update::WorkerConfig> config;
    std::optional<update::CommandReceiver> commands;
    std::optional<update::EventSender> events;

    std::vector<bool> taken()
    {
        std::vector<bool> manual;
        // A zero timeout takes what is already queued and never waits. The commands are removed,
        // so the next call returns only later ones; each value is true for a check the user asked
        // for and false for a periodic one.
        for (auto got = commands->receive_for(std::chrono::nanoseconds(0)); got.status == core::ReceiveStatus::Received;
             got = commands->receive_for(std::chrono::nanoseconds(0)))
            manual.push_back(*got.value);
        return manual;
    }
};

class UpdaterTest : public ::testing::Test {
protected:
    // Runs after all members are built and before a test creates an updater. The clock is declared
    // ahead of the app so that it is destroyed after it.
    UpdaterTest() { set_program_clock(test.app(), clock); }

    // The program's clock; it dates what the install moves aside.
    core::ManualClock const clock;
    gui::TestApp test;
    kovex::testing::TempFolder folder;
    // Shared because the spawn hook keeps its own copy, and that hook can live inside an updater.
    std::shared_ptr<FakeWorker> worker = std::make_shared<FakeWorker>();
    std::vector<std::string> notices;
    std::vector<fs::path> restarts;
    storage::Config config;
    // Empty until start, which lets each test change the config and the build first.
    std::optional<gui::Entity<Updater>> updater;
    gui::Subscription subscription;

    // Describes an installed program in the temporary folder, with hooks that record what the
    // updater does. Two hooks capture the fixture itself, so an updater made from this must not
    // outlive the fixture.
    UpdaterBuild build()
    {
        UpdaterBuild b;
        b.version_text = "0.8.1";
        // The blank entry comes first to show that it is skipped and the valid key after it is
        // used.
        b.release_keys = { "  ", some_key };
        b.signer_name = "Kovex";
        auto const program_folder = folder.path() / "app";
        fs::create_directories(program_folder);
        // The temporary stream closes at the end of the statement, so the old program is on disk
        // before the updater looks for it.
        std::ofstream(program_folder / std::string(update::program_file_name)) << "old program";
        b.environment = [this, program_folder] {
            update::InstallEnvironment e;
            e.exe = program_folder / std::string(update::program_file_name);
            e.temp_dir = folder.path() / "tmp";
            e.home = folder.path();
            e.local_data_dir = folder.path() / "data";
            e.pid = 1;
            return e;
        };
        b.spawn_worker = [w = worker](update::WorkerConfig c, update::CommandReceiver r, update::EventSender s) {
            w->config = std::move(c);
            w->commands.emplace(std::move(r));
            w->events.emplace(std::move(s));
            return update::UpdateResult<void> {};
        };
        // Records the path it was asked to start, so tests can count restarts and the test process
        // carries on.
        b.restart = [this](gui::App&, fs::path const& program) { restarts.push_back(program); };
        return b;
    }
    void start(UpdaterBuild b)
    {
        // A second start replaces both the updater and the subscription, which lets one test go
        // through several builds.
        updater = new_updater(config, test.app(), std::move(b));
        subscription
            = test.app().subscribe(*updater, [this](gui::Entity<Updater>&, UpdaterEvent const& event, gui::App&) {
                  // Each event is turned into the text the user would see. The message is
                  // dereferenced without a check, so these tests expect every event to have one.
                  notices.push_back(*update_notice(event, *update::parse_semver("0.8.1")).message);
              });
    }
    void start_on()
    {
        config.update_url = "https://updates.example/kovex";
        start(build());
    }
    Updater const& state() { return updater->read(test.app()); }
    std::string status_text() { return update::update_status_text(state().status); }
    // Delivers one worker report. The event has to be queued before the wake, since the wake is
    // what makes the updater read the queue, and the last step lets that reading finish on the UI
    // side.
    void send(update::WorkerEvent event)
    {
        worker->events->send(std::move(event));
        worker->config->wake();
        test.run_until_parked();
    }
    // Runs the function with write access to the updater, then lets the work it started settle, so
    // checks can follow directly.
    template<typename F>
    void act(F&& fn)
    {
        updater->update(test.app(), [&](Updater& u, gui::Context<Updater>& cx) { fn(u, cx); });
        test.run_until_parked();
    }
    // Lays out an update as a finished download would leave it, in a folder named after its
    // version. The program must be written before staged_update_from looks at the folder, and its
    // text carries the version so that a test can tell which program got installed.
    update::StagedUpdate stage(std::string const& version)
    {
        auto const dir = folder.path() / "data" / "Updates" / version;
        fs::create_directories(dir);
        std::ofstream(dir / std::string(update::program_file_name)) << "new program " << version;
        return *update::staged_update_from(dir, *update::parse_semver(version));
    }
};

// Each case breaks one setting and expects updates to be off with that reason. The two key cases
// leave the address at its default and must still name the key.
TEST_F(UpdaterTest, IsOffWithTheFirstReason)
{
    struct Case {
        std::string what;
        std::function<void(storage::Config&, UpdaterBuild&)> change;
        std::string reason;
    };
    std::vector<Case> const cases {
        { "no key", [](auto&, auto& b) { b.release_keys = { " " }; }, "This build has no update signing key." },
        { "bad key", [](auto&, auto& b) { b.release_keys = { "AAAA" }; },
            "Bad release key in this build: public key must be 32 bytes" },
        { "blank url", [](auto& c, auto&) { c.update_url = "  "; }, "No update server is configured for this build." },
        { "bad channel",
            [](auto& c, auto&) {
                c.update_url = "https://u.example";
                c.update_channel = "be ta";
            },
            "Bad update_url: invalid update channel be ta" },
        { "insecure", [](auto& c, auto&) { c.update_url = "http://u.example"; },
            "Bad update_url: refusing to fetch updates over http: http://u.example/stable/" + update::platform_id()
                + ".json" },
        { "renamed program",
            [this](auto& c, auto& b) {
                c.update_url = "https://u.example";
                b.environment = [this] {
                    update::InstallEnvironment e;
                    // The file name differs from the packaged program's name, which is enough to
                    // keep the updater off.
                    e.exe = folder.path() / "Kovex";
                    return e;
                };
            },
            "Updates are installed only into a packaged kovex-terminal." },
    };
    for (auto const& c : cases) {
        // Config and build start afresh in each round, so a change from one case cannot affect the
        // next.
        config = {};
        auto b = build();
        c.change(config, b);
        start(std::move(b));
        EXPECT_EQ(status_text(), c.reason) << c.what;
        EXPECT_FALSE(worker->config) << c.what;
        notices.clear();
        // A check asked for by hand is still answered while updates are off: the reason comes back
        // as a notice and no worker is involved.
        act([](Updater& u, auto& cx) { check_now(u, true, cx); });
        EXPECT_EQ(notices, (std::vector<std::string> { "Couldn't update: " + c.reason })) << c.what;
    }
}

TEST_F(UpdaterTest, StartsTheWorkerAndChecksAfterTwentySecondsThenEveryFourHours)
{
    // A blank channel counts as unset, which gives "stable" in both the config and the manifest
    // address.
    config.update_channel = "  ";
    start_on();
    ASSERT_TRUE(worker->config);
    EXPECT_EQ(worker->config->channel, "stable");
    EXPECT_EQ(worker->config->manifest_address.text,
        "https://updates.example/kovex/stable/" + update::platform_id() + ".json");
    EXPECT_EQ(status_text(), "Automatic updates are on.");
    // Nothing may be sent at 19 seconds. One more second completes the 20 and sends a single
    // periodic check.
    test.advance_clock(std::chrono::seconds(19));
    EXPECT_TRUE(worker->taken().empty());
    test.advance_clock(std::chrono::seconds(1));
    EXPECT_EQ(worker->taken(), (std::vector<bool> { false }));
    EXPECT_EQ(status_text(), "Checking for updates\u2026");
    send({ we::UpToDate {}, false });
    EXPECT_EQ(status_text(), "Kovex is up to date.");
    EXPECT_TRUE(notices.empty());
    // 14,400 seconds are four hours, and exactly one more periodic check falls due in that time.
    test.advance_clock(std::chrono::seconds(14'400));
    EXPECT_EQ(worker->taken(), (std::vector<bool> { false }));
}

// A periodic check whose download broke off shows the failure, quietly, and the next periodic
// check tries again.
TEST_F(UpdaterTest, AFailedCheckIsShownAndTheNextCheckTriesAgain)
{
    start_on();
    test.advance_clock(std::chrono::seconds(20));
    EXPECT_EQ(worker->taken(), (std::vector<bool> { false }));
    // Puts the updater in the middle of a download, so the failure that follows has to replace a
    // progress status.
    send({ we::Status { st::Downloading { 0, 10, *update::parse_semver("0.9.0") } }, false });
    send({ we::Failed { "download interrupted: Transferred a partial file" }, false });
    EXPECT_EQ(status_text(), "Update failed: download interrupted: Transferred a partial file");
    EXPECT_TRUE(notices.empty());
    test.advance_clock(std::chrono::seconds(14'400));
    EXPECT_EQ(worker->taken(), (std::vector<bool> { false }));
    EXPECT_EQ(status_text(), "Checking for updates\u2026");
}

TEST_F(UpdaterTest, AnnouncesWhatTheUserAskedForOrWhatIsNew)
{
    start_on();
    auto const staged = stage("0.9.0");
    auto const v090 = staged.version;
    // A periodic check finds a new version: announced.
    send({ we::Status { st::Checking {} }, false });
    // 5 of 10 bytes gives the 50% in the status text.
    send({ we::Status { st::Downloading { 5, 10, v090 } }, false });
    EXPECT_EQ(status_text(), "Downloading Kovex 0.9.0\u2026 50%");
    send({ we::Staged { staged }, false });
    EXPECT_EQ(status_text(), "Kovex 0.9.0 is ready. It installs when you restart or quit.");
    // Three reports have arrived, but only the staged one produced a notice.
    EXPECT_EQ(notices.size(), 1u);
    // The title bar reads the ready version through its port.
    auto const port = make_updater_port();
    // The port finds the updater through the app's global, so it has no version to give until that
    // is set.
    EXPECT_FALSE(port->ready_version(test.app()));
    test.app().set_global(UpdaterGlobal { *updater });
    auto const ready = port->ready_version(test.app());
    ASSERT_TRUE(ready);
    EXPECT_EQ(std::tie(ready->major, ready->minor, ready->patch), std::make_tuple(0u, 9u, 0u));
    // The same version again, quietly; a Checking status does not hide Ready.
    send({ we::Status { st::Checking {} }, false });
    EXPECT_EQ(status_text(), "Kovex 0.9.0 is ready. It installs when you restart or quit.");
    send({ we::Staged { staged }, false });
    EXPECT_EQ(notices.size(), 1u);
    // With Check Now it is announced again, and a failure keeps Ready but is shown.
    act([](Updater& u, auto& cx) { check_now(u, true, cx); });
    EXPECT_EQ(worker->taken(), (std::vector<bool> { true }));
    // The report is marked as periodic, yet the user's request is still waiting for an answer. As
    // a version is already staged, the notice speaks of that one and not of being up to date.
    send({ we::UpToDate {}, false });
    EXPECT_EQ(
        notices.back(), "Kovex 0.9.0 has been downloaded. Restart to update, or it installs the next time you quit.");
    // The failure reaches the user as a notice only. The staged update is still good to install,
    // so the status keeps offering it.
    send({ we::Failed { "can't reach x" }, true });
    EXPECT_EQ(status_text(), "Kovex 0.9.0 is ready. It installs when you restart or quit.");
    EXPECT_EQ(notices.back(), "Couldn't update: can't reach x");
}

TEST_F(UpdaterTest, CheckNowDuringACheckSendsNothingButAnnouncesItsResult)
{
    start_on();
    // Starts a periodic check that stays unanswered, so the manual request below arrives while it
    // is running.
    act([](Updater& u, auto& cx) { check_now(u, false, cx); });
    EXPECT_EQ(worker->taken(), (std::vector<bool> { false }));
    act([](Updater& u, auto& cx) { check_now(u, true, cx); });
    EXPECT_TRUE(worker->taken().empty());
    // The worker knows this check only as a periodic one and marks it false. The updater has to
    // remember that the user joined in, or the failure would stay quiet.
    send({ we::Failed { "boom" }, false });
    EXPECT_EQ(status_text(), "Update failed: boom");
    EXPECT_EQ(notices, (std::vector<std::string> { "Couldn't update: boom" }));
}

// Wakes the worker's side when the App drops its globals: after the UI executor is gone and
// before the Updater is.
struct WakeWhenDropped {
    std::shared_ptr<FakeWorker> worker;
    explicit WakeWhenDropped(std::shared_ptr<FakeWorker> w)
        : worker(std::move(w))
    {
    }
    // Moving leaves the source's pointer null, so the destructor of a moved-from object does
    // nothing and only the one stored in the app wakes the updater.
    WakeWhenDropped(WakeWhenDropped&&) noexcept = default;
    ~WakeWhenDropped()
    {
        if (worker)
            worker->config->wake();
    }
};

TEST_F(UpdaterTest, AWorkerWakingWhileTheAppGoesPostsNowhere)
{
    config.update_url = "https://updates.example/kovex";
    // An app of its own on the heap, so that the test can destroy it at a chosen moment while the
    // fixture lives on.
    auto going = std::make_unique<gui::TestApp>();
    set_program_clock(going->app(), clock);
    going->app().set_global(UpdaterGlobal { new_updater(config, going->app(), build()) });
    going->run_until_parked();
    // The destructor set up below dereferences the config, so the worker must have been started by
    // now.
    ASSERT_TRUE(worker->config);
    going->app().set_global(WakeWhenDropped(worker));
    // The wake happens inside this call. No check follows, because the test passes when the
    // teardown gets through without a crash.
    going.reset();
}

TEST_F(UpdaterTest, AStoppedWorkerTurnsUpdatesOff)
{
    start_on();
    // Destroying the sender closes the event queue, as the end of a worker would. The wake then
    // makes the updater read the queue and find it closed.
    worker->events.reset();
    worker->config->wake();
    test.run_until_parked();
    EXPECT_EQ(status_text(), "The updater stopped; restart Kovex to retry.");
    EXPECT_FALSE(state().worker);
}

TEST_F(UpdaterTest, InstallsOnRequestThenOnlyRestarts)
{
    start_on();
    send({ we::Staged { stage("0.9.0") }, false });
    auto const exe = folder.path() / "app" / std::string(update::program_file_name);
    act([](Updater& u, auto& cx) { install_now(u, cx); });
    // The restart gets the path of the original program, which by now holds the new file, as the
    // text read below confirms.
    EXPECT_EQ(restarts, (std::vector<fs::path> { exe }));
    EXPECT_TRUE(state().installed);
    std::ifstream in(exe);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "new program 0.9.0");
    // Later reports are ignored; a second request only restarts.
    send({ we::Failed { "late" }, true });
    // The one notice is from the staged report, so the late failure added none even though it was
    // marked as asked for.
    EXPECT_TRUE(notices.size() == 1u);
    act([](Updater& u, auto& cx) { install_now(u, cx); });
    EXPECT_EQ(restarts.size(), 2u);
}

TEST_F(UpdaterTest, AFailedInstallKeepsTheStagedUpdate)
{
    start_on();
    auto const staged = stage("0.9.0");
    send({ we::Staged { staged }, false });
    // Opening the stream empties the file, so its content no longer matches what was staged. The
    // install compares the two before it replaces anything.
    std::ofstream(staged.exe) << "changed";
    act([](Updater& u, auto& cx) { install_now(u, cx); });
    EXPECT_TRUE(restarts.empty());
    EXPECT_EQ(status_text(), "Kovex 0.9.0 is ready. It installs when you restart or quit.");
    EXPECT_TRUE(notices.back().starts_with("Couldn't update: the staged update changed since it was verified: "));
    // The update stays staged after the failure, which is why the status still says it is ready.
    EXPECT_TRUE(state().staged);
}

TEST_F(UpdaterTest, InstallsAtQuitOnce)
{
    start_on();
    send({ we::Staged { stage("0.9.0") }, false });
    act([](Updater& u, auto&) { install_update_at_quit(u); });
    EXPECT_TRUE(state().installed);
    EXPECT_TRUE(restarts.empty());
    // The update is already marked as installed, so this second call has nothing left to do. After
    // both calls the staged folder is gone.
    act([](Updater& u, auto&) { install_update_at_quit(u); });
    EXPECT_FALSE(fs::exists(folder.path() / "data" / "Updates" / "0.9.0"));
}

} // namespace
} // namespace kovex::app

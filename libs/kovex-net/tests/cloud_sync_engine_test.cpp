// The cloud-sync engine against the sandbox: the pull after a sign-in pushes what only this
// device has, a local edit pushes once a pull was applied, two terminals of one user converge,
// a failed push waits for the sign-out flush, a newer build's entry holds its category, a
// failed fetch is tried again and a reset marks a category in sync.
#include "net_harness.h"
#include "socket_run.h"

#include <kovex/core/program_version.h>
#include <kovex/net/cloud_sync_engine.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/storage/cloud_sync/cloud_sync_payloads.h>
#include <kovex/testing/captured_log.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace kovex::net {
namespace {

using namespace net::testing;

// One terminal: a network service with its own data and configuration folders.
struct Terminal {
    explicit Terminal(sandbox::Running& sandbox, core::Clock const* clock = &core::system_clock())
        : folder("net-sync")
        , config(folder.path() / "config")
        , net(start_service({ sandbox.port(), clock, folder.path(), &channel }))
    {
        std::filesystem::create_directories(config);
    }

    void write(std::string const& name, Json const& value) const { std::ofstream(config / name) << value.dump(); }
    void edit_layout(Json const& value)
    {
        write("layout.json", value);
        storage::note_local_edit(storage::SyncFile::LayoutJson, channel);
    }
    storage::CatState layout_state() const
    {
        return storage::sync_cat_state(storage::load_sync_state(config), storage::SyncCategory::DesktopDock, "state");
    }

    kovex::testing::TempFolder folder;
    std::filesystem::path config;
    storage::SyncChannel channel;
    NetHandle net;
    std::vector<NetEvent> seen;
};

// Signs in again after a sign-out, which asks for no SignInRequired first.
void sign_in_again(Terminal& terminal)
{
    send_net_command(terminal.net, command::SignIn { demo_email, demo_password });
    ASSERT_TRUE(wait_for<event::VerificationRequired>(terminal.net.events(), &terminal.seen));
    send_net_command(terminal.net, command::SubmitVerificationCode { demo_code });
    ASSERT_TRUE(wait_for<event::AccountsLoaded>(terminal.net.events(), &terminal.seen));
}

void sign_out(Terminal& terminal)
{
    send_net_command(terminal.net, command::SignOut {});
    ASSERT_TRUE(wait_for<event::SignedOut>(terminal.net.events(), &terminal.seen));
}

// The units the last sign-in's pull handed over; the pull comes before the accounts, so its
// event is among the sign-in's.
std::optional<std::vector<SyncAppliedUnit>> handed_over(Terminal& terminal)
{
    std::optional<std::vector<SyncAppliedUnit>> units;
    for (auto& event : std::exchange(terminal.seen, {})) {
        if (auto* applied = std::get_if<event::CloudRestoreApplied>(&event))
            units = std::move(applied->units);
    }
    return units;
}

// The bodies of the pushes of a category the sandbox received.
std::vector<Json> pushes(sandbox::Running& sandbox, std::string const& category)
{
    std::vector<Json> out;
    for (auto const& record : sandbox.get("/__sandbox/received").json()) {
        if (record["method"] == "PUT" && record["path"] == "/v1/config/" + category + "/user-settings")
            out.push_back(Json::parse(record["body"].get<std::string>()));
    }
    return out;
}

std::size_t all_pushes(sandbox::Running& sandbox)
{
    std::size_t count = 0;
    for (auto const& record : sandbox.get("/__sandbox/received").json())
        count += record["method"] == "PUT";
    return count;
}

TEST(CloudSyncEngine, PushesWhatOnlyThisDeviceHasAndAnEditOnceAPullWasApplied)
{
    sandbox::Running sandbox;
    Terminal terminal(sandbox);
    terminal.write("layout.json", Json { { "panes", 1 } });
    sign_in(terminal.net, terminal.seen);

    // The pull found no desktop-dock at the server: the local layout goes up.
    ASSERT_TRUE(eventually([&] { return pushes(sandbox, "desktop-dock").size() == 1; }));
    auto const first = pushes(sandbox, "desktop-dock").front();
    EXPECT_EQ(first["state"]["v"], 1);
    EXPECT_EQ(first["state"]["app"], core::program_version()) << "the version the settings went up from";
    EXPECT_EQ(first["state"]["data"], (Json { { "panes", 1 } }));
    EXPECT_TRUE(first["state"]["dataGz"].is_null());
    EXPECT_TRUE(eventually([&] {
        auto const state = storage::load_sync_state(terminal.config);
        return state.user == demo_email
            && storage::sync_cat_state(state, storage::SyncCategory::DesktopDock, "state").synced
            == storage::payload_digest(Json { { "panes", 1 } });
    }));

    terminal.edit_layout(Json { { "panes", 2 } });
    ASSERT_TRUE(eventually([&] { return pushes(sandbox, "desktop-dock").size() == 2; }));
    EXPECT_EQ(pushes(sandbox, "desktop-dock").back()["state"]["data"], (Json { { "panes", 2 } }));
    EXPECT_TRUE(eventually([&] {
        return terminal.layout_state()
            == storage::CatState { storage::payload_digest(Json { { "panes", 2 } }), std::nullopt };
    }));
}

TEST(CloudSyncEngine, TwoTerminalsOfOneUserConvergeWithoutPushingEachOthersValuesBack)
{
    sandbox::Running sandbox;
    Terminal first(sandbox);
    Terminal second(sandbox);
    first.write("layout.json", Json { { "panes", 1 } });
    second.write("layout.json", Json { { "panes", 9 } });
    sign_in(first.net, first.seen);
    ASSERT_TRUE(eventually([&] { return pushes(sandbox, "desktop-dock").size() == 1; }));

    // The second terminal has never synced: the account's layout replaces its own, which is
    // kept aside first, and is handed over for the application core to write.
    sign_in(second.net, second.seen);
    auto units = handed_over(second);
    ASSERT_TRUE(units);
    EXPECT_THAT(*units,
        ::testing::Contains(SyncAppliedUnit { storage::SyncCategory::DesktopDock, "state", Json { { "panes", 1 } } }));
    EXPECT_EQ(Json::parse(std::ifstream(second.config / "layout.json.before-sync")), (Json { { "panes", 9 } }));
    // The application core writes the value back; even were the save noted as an edit, the
    // unit matches its bookkeeping and nothing goes back up.
    second.edit_layout(Json { { "panes", 1 } });
    std::filesystem::remove(second.config / "layout.json.before-sync");

    // An edit on the first reaches the second at its next pull; the unit was synced under the
    // same account, so no copy is kept this time.
    first.edit_layout(Json { { "panes", 2 } });
    ASSERT_TRUE(eventually([&] { return pushes(sandbox, "desktop-dock").size() == 2; }));
    sign_out(second);
    sign_in_again(second);
    units = handed_over(second);
    ASSERT_TRUE(units);
    EXPECT_THAT(*units,
        ::testing::Contains(SyncAppliedUnit { storage::SyncCategory::DesktopDock, "state", Json { { "panes", 2 } } }));
    EXPECT_FALSE(std::filesystem::exists(second.config / "layout.json.before-sync"));
    second.edit_layout(Json { { "panes", 2 } });
    EXPECT_TRUE(eventually([&] {
        return second.layout_state()
            == storage::CatState { storage::payload_digest(Json { { "panes", 2 } }), std::nullopt };
    }));

    // The first's next pull finds its own value: nothing is handed over or pushed.
    sign_out(first);
    sign_in_again(first);
    units = handed_over(first);
    EXPECT_FALSE(units && !units->empty());
    EXPECT_EQ(all_pushes(sandbox), 2u);
}

TEST(CloudSyncEngine, AFailedPushWaitsForTheSignOutFlush)
{
    sandbox::Running sandbox;
    Terminal terminal(sandbox);
    terminal.write("layout.json", Json { { "panes", 1 } });
    sign_in(terminal.net, terminal.seen);
    ASSERT_TRUE(eventually([&] { return pushes(sandbox, "desktop-dock").size() == 1; }));

    kovex::testing::CapturedLog log("kovex_net::cloud_sync");
    sandbox.post("/__sandbox/fail",
        Json { { "path", "/v1/config/desktop-dock/user-settings" }, { "status", 503 }, { "count", 1 } });
    terminal.edit_layout(Json { { "panes", 2 } });
    ASSERT_TRUE(eventually([&] { return !log.warnings().empty(); }));
    EXPECT_THAT(log.warnings().front(), ::testing::StartsWith("cloud sync: pushing desktop-dock/state failed: "));

    // The sign-out waits for the flush, which pushes the unit again.
    sign_out(terminal);
    auto const sent = pushes(sandbox, "desktop-dock");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent.back()["state"]["data"], (Json { { "panes", 2 } }));
    EXPECT_EQ(terminal.layout_state(),
        (storage::CatState { storage::payload_digest(Json { { "panes", 2 } }), std::nullopt }));
}

TEST(CloudSyncEngine, AnEntryFromANewerBuildHoldsItsCategoryUntilTheNextPull)
{
    sandbox::Running sandbox;
    sandbox.add_token("at-newer");
    Json const newer { { "state", { { "v", 2 }, { "updatedAt", 5 }, { "data", { { "panes", 4 } } } } } };
    ASSERT_EQ(
        sandbox.call(boost::beast::http::verb::put, "/v1/config/desktop-dock/user-settings", newer.dump(), "at-newer")
            .status,
        200);
    auto const stored = pushes(sandbox, "desktop-dock").size();
    kovex::testing::CapturedLog log("kovex_net::cloud_sync");
    Terminal terminal(sandbox);
    terminal.write("layout.json", Json { { "panes", 1 } });
    sign_in(terminal.net, terminal.seen);
    EXPECT_THAT(log.warnings(),
        ::testing::Contains(
            "cloud sync: desktop-dock/state on the server is from a newer build or unreadable; leaving desktop-dock"));

    // An edit of the held category goes nowhere; one of another category still goes up.
    terminal.edit_layout(Json { { "panes", 2 } });
    terminal.write("canvas.json", Json { { "zoom", 2 } });
    storage::note_local_edit(storage::SyncFile::CanvasJson, terminal.channel);
    ASSERT_TRUE(eventually([&] { return pushes(sandbox, "desktop-canvas").size() == 1; }));
    EXPECT_EQ(pushes(sandbox, "desktop-dock").size(), stored);
}

TEST(CloudSyncEngine, AFailedFetchIsTriedAgainAfterFiveSecondsAndThenApplied)
{
    sandbox::Running sandbox;
    sandbox.post("/__sandbox/fail",
        Json { { "path", "/v1/config/user-settings" }, { "status", 503 }, { "count", 1 }, { "shape", "error" } });
    kovex::testing::CapturedLog log("kovex_net::cloud_sync");
    core::ManualClock clock { 1'767'000'000'000 };
    Terminal terminal(sandbox, &clock);
    terminal.write("layout.json", Json { { "panes", 7 } });
    sign_in(terminal.net, terminal.seen);
    // The retry's deadline is set before the warning is written.
    ASSERT_TRUE(eventually([&] { return !log.warnings().empty(); }));
    EXPECT_THAT(log.warnings().front(), ::testing::EndsWith("(retrying in 5s)"));
    EXPECT_TRUE(pushes(sandbox, "desktop-dock").empty());
    clock.advance(std::chrono::seconds(5));
    ASSERT_TRUE(eventually([&] { return pushes(sandbox, "desktop-dock").size() == 1; }));
    EXPECT_EQ(pushes(sandbox, "desktop-dock").front()["state"]["data"], (Json { { "panes", 7 } }));
}

TEST(CloudSyncEngine, AResetAfterAPullResetsTheCategoryAtTheServerAndMarksItsUnitsInSync)
{
    sandbox::Running sandbox;
    Terminal terminal(sandbox);
    terminal.write("prefs.json", Json { { "shortcuts", { { "buy", "F2" } } } });
    sign_in(terminal.net, terminal.seen);
    ASSERT_TRUE(eventually([&] { return pushes(sandbox, "desktop-hotkeys").size() == 1; }));

    // The key bindings go back to their defaults, the file already written without a notice.
    terminal.write("prefs.json", Json::object());
    storage::send_sync_reset(storage::SyncCategory::DesktopHotkeys, terminal.channel);
    auto const resets = [&] {
        std::size_t count = 0;
        for (auto const& record : sandbox.get("/__sandbox/received").json())
            count += record["method"] == "POST" && record["path"] == "/v1/config/desktop-hotkeys/user-settings/reset";
        return count;
    };
    ASSERT_TRUE(eventually([&] { return resets() == 1; }));
    EXPECT_TRUE(eventually([&] {
        return storage::sync_cat_state(
                   storage::load_sync_state(terminal.config), storage::SyncCategory::DesktopHotkeys, "state")
            == storage::CatState { storage::payload_digest(Json { { "shortcuts", Json::object() } }), std::nullopt };
    }));
    EXPECT_EQ(pushes(sandbox, "desktop-hotkeys").size(), 1u);
}

TEST(CloudSyncEngine, RetryWaitsDoubleUpToFiveMinutes)
{
    std::vector<long long> waits;
    for (auto delay = std::chrono::seconds(5); waits.size() < 9; delay = next_sync_retry_delay(delay))
        waits.push_back(delay.count());
    EXPECT_THAT(waits, ::testing::ElementsAre(5, 10, 20, 40, 80, 160, 300, 300, 300));
}

} // namespace
} // namespace kovex::net

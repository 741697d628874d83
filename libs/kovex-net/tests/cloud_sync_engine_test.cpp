// The cloud-sync engine against the sandbox: the pull after a sign-in pushes what only this
// device has, a local edit pushes once a pull was applied, a later sign-in on an empty device
// brings the account's units down and hands them over, and a failed fetch is tried again.
#include "net_harness.h"
#include "socket_run.h"

#include <kovex/net/cloud_sync_engine.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/storage/cloud_sync/cloud_sync_payloads.h>
#include <kovex/testing/captured_log.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

namespace kovex::net {
namespace {

using namespace net::testing;

// Points the configuration folder at a folder of the test's own while it lives.
class ConfigFolder {
public:
    explicit ConfigFolder(std::filesystem::path const& base)
    {
        if (char const* old = std::getenv("XDG_CONFIG_HOME"))
            m_old = old;
        ::setenv("XDG_CONFIG_HOME", base.c_str(), 1);
        path = *storage::sync_config_dir();
        std::filesystem::create_directories(path);
    }
    ~ConfigFolder()
    {
        if (m_old)
            ::setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    void write(std::string const& name, Json const& value) const { std::ofstream(path / name) << value.dump(); }

    std::filesystem::path path;

private:
    std::optional<std::string> m_old;
};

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

TEST(CloudSyncEngine, PushesWhatOnlyThisDeviceHasThenEditsAndALaterDeviceGetsThemHandedOver)
{
    kovex::testing::TempFolder base("net-sync");
    ConfigFolder config(base.path() / "config");
    config.write("layout.json", Json { { "panes", 1 } });
    sandbox::Running sandbox;
    Json last_push;
    {
        storage::SyncChannel channel;
        kovex::testing::TempFolder folder("net-sync-data");
        auto net = start_service({ sandbox.port(), &core::system_clock(), folder.path(), &channel });
        std::vector<NetEvent> seen;
        sign_in(net, seen);

        // The pull found no desktop-dock at the server: the local layout goes up.
        ASSERT_TRUE(eventually([&] { return pushes(sandbox, "desktop-dock").size() == 1; }));
        auto const first = pushes(sandbox, "desktop-dock").front();
        EXPECT_EQ(first["state"]["v"], 1);
        EXPECT_EQ(first["state"]["app"], "0.1.0");
        EXPECT_EQ(first["state"]["data"], (Json { { "panes", 1 } }));
        EXPECT_TRUE(first["state"]["dataGz"].is_null());
        EXPECT_TRUE(eventually([&] {
            auto const state = storage::load_sync_state();
            return state.user == demo_email
                && storage::sync_cat_state(state, storage::SyncCategory::DesktopDock, "state").synced
                == storage::payload_digest(Json { { "panes", 1 } });
        }));

        // A local edit after the pull goes up at once.
        config.write("layout.json", Json { { "panes", 2 } });
        storage::note_local_edit(storage::SyncFile::LayoutJson, channel);
        ASSERT_TRUE(eventually([&] { return pushes(sandbox, "desktop-dock").size() == 2; }));
        last_push = pushes(sandbox, "desktop-dock").back();
        EXPECT_EQ(last_push["state"]["data"], (Json { { "panes", 2 } }));
    }

    // Another device, empty: the account's layout is handed over and nothing is pushed back.
    ConfigFolder other(base.path() / "other");
    storage::SyncChannel channel;
    kovex::testing::TempFolder folder("net-sync-data");
    auto net = start_service({ sandbox.port(), &core::system_clock(), folder.path(), &channel });
    std::vector<NetEvent> seen;
    sign_in(net, seen);
    // The pull comes before the accounts, so the hand-over is among the sign-in's events.
    std::optional<event::CloudRestoreApplied> restored;
    for (auto& event : seen) {
        if (auto* found = std::get_if<event::CloudRestoreApplied>(&event))
            restored = *found;
    }
    if (!restored)
        restored = wait_for<event::CloudRestoreApplied>(net.events());
    ASSERT_TRUE(restored);
    EXPECT_THAT(restored->units,
        ::testing::Contains(SyncAppliedUnit { storage::SyncCategory::DesktopDock, "state", Json { { "panes", 2 } } }));
    EXPECT_EQ(pushes(sandbox, "desktop-dock").size(), 2u);
}

TEST(CloudSyncEngine, AFailedFetchIsTriedAgainAfterFiveSecondsAndThenApplied)
{
    kovex::testing::TempFolder base("net-sync-retry");
    ConfigFolder config(base.path() / "config");
    config.write("layout.json", Json { { "panes", 7 } });
    sandbox::Running sandbox;
    sandbox.post("/__sandbox/fail",
        Json { { "path", "/v1/config/user-settings" }, { "status", 503 }, { "count", 1 }, { "shape", "error" } });
    kovex::testing::CapturedLog log("kovex_net::cloud_sync");
    storage::SyncChannel channel;
    kovex::testing::TempFolder folder("net-sync-data");
    core::ManualClock clock { 1'767'000'000'000 };
    auto net = start_service({ sandbox.port(), &clock, folder.path(), &channel });
    std::vector<NetEvent> seen;
    sign_in(net, seen);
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
    kovex::testing::TempFolder base("net-sync-reset");
    ConfigFolder config(base.path() / "config");
    config.write("prefs.json", Json { { "shortcuts", { { "buy", "F2" } } } });
    sandbox::Running sandbox;
    storage::SyncChannel channel;
    kovex::testing::TempFolder folder("net-sync-data");
    auto net = start_service({ sandbox.port(), &core::system_clock(), folder.path(), &channel });
    std::vector<NetEvent> seen;
    sign_in(net, seen);
    ASSERT_TRUE(eventually([&] { return pushes(sandbox, "desktop-hotkeys").size() == 1; }));

    // The key bindings go back to their defaults, the file already written without a notice.
    config.write("prefs.json", Json::object());
    storage::send_sync_reset(storage::SyncCategory::DesktopHotkeys, channel);
    auto const resets = [&] {
        std::size_t count = 0;
        for (auto const& record : sandbox.get("/__sandbox/received").json())
            count += record["method"] == "POST" && record["path"] == "/v1/config/desktop-hotkeys/user-settings/reset";
        return count;
    };
    ASSERT_TRUE(eventually([&] { return resets() == 1; }));
    EXPECT_TRUE(eventually([&] {
        return storage::sync_cat_state(storage::load_sync_state(), storage::SyncCategory::DesktopHotkeys, "state")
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

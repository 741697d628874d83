// The cloud-sync engine's bookkeeping, over local units held in memory: local edits before and
// after a pull, the per-unit decisions of a pull and what they hand over, backups, holds,
// oversized units, pushes, resets and sign-out.
#include <kovex/net/cloud_sync_book.h>

#include <kovex/core/program_version.h>
#include <kovex/testing/captured_log.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <map>

namespace kovex::net {
namespace {

using storage::CatState;
using storage::SyncCategory;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Local units by category, and the backups asked for.
struct Local {
    std::map<SyncCategory, storage::CategoryPayload> units;
    std::vector<SyncCategory> backups;

    SyncBookAccess access()
    {
        return { [this](SyncCategory category) { return units[category]; },
            [this](SyncCategory category) { backups.push_back(category); } };
    }
};

Json entry(Json value, std::int64_t updated_at)
{
    return storage::payload_entry_value(*storage::build_payload_entry(std::move(value), updated_at));
}

Json const prefs_unit { { "prefs", { { "quit_on_close", true } } } };
Json const dock_unit { { "panes", 3 } };

TEST(SyncBook, ALocalEditBeforeAnyPullMarksTheEditAndPushesNothingAndAfterAPullItIsPushed)
{
    Local local;
    local.units[SyncCategory::DesktopDock]["state"] = dock_unit;
    storage::SyncState state;
    state.user = "demo";
    state.units["desktop-dock/state"] = CatState { storage::payload_digest(Json { { "panes", 2 } }), std::nullopt };
    SyncBook book(state, local.access());

    EXPECT_TRUE(book.local_edit({ SyncCategory::DesktopDock }, 1'000));
    EXPECT_EQ(book.state().units.at("desktop-dock/state").edited_at, 1'000);
    EXPECT_THAT(book.pending(), IsEmpty());
    // A second edit keeps the time of the first.
    EXPECT_FALSE(book.local_edit({ SyncCategory::DesktopDock }, 2'000));
    EXPECT_EQ(book.state().units.at("desktop-dock/state").edited_at, 1'000);

    // The server's copy is older than the edit: the local value wins and is pushed.
    auto const applied
        = book.pulled("demo", Json { { "desktop-dock", { { "state", entry(Json { { "panes", 2 } }, 900) } } } });
    EXPECT_THAT(applied, IsEmpty());
    ASSERT_THAT(book.pending(), ElementsAre(SyncUnit { SyncCategory::DesktopDock, "state" }));
    auto const pushes = book.take_pushes(5'000);
    ASSERT_EQ(pushes.size(), 1u);
    auto const* push = &pushes.front();
    EXPECT_EQ(push->key, "state");
    EXPECT_EQ(storage::payload_entry_value(push->entry),
        (Json { { "v", 1 }, { "updatedAt", 5000 }, { "app", core::program_version() }, { "data", { { "panes", 3 } } },
            { "dataGz", nullptr } }));
    book.pushed(*push);
    EXPECT_EQ(book.state().units.at("desktop-dock/state"), (CatState { storage::payload_digest(dock_unit), {} }));
    EXPECT_THAT(book.pending(), IsEmpty());

    // Edits after the pull are pushed at once.
    local.units[SyncCategory::DesktopDock]["state"] = Json { { "panes", 4 } };
    EXPECT_TRUE(book.local_edit({ SyncCategory::DesktopDock }, 6'000));
    EXPECT_THAT(book.pending(), ElementsAre(SyncUnit { SyncCategory::DesktopDock, "state" }));
    book.load_starting();
    EXPECT_THAT(book.pending(), IsEmpty());
    EXPECT_FALSE(book.pushing());
}

TEST(SyncBook, APullAppliesTheServersValuesBacksUpOnceAndHandsTheUnitsOverInOrder)
{
    Local local;
    local.units[SyncCategory::DesktopPrefs]["state"] = Json { { "prefs", Json::object() } };
    local.units[SyncCategory::DesktopCharts]["slot1"] = Json { { "chart", 1 } };
    local.units[SyncCategory::DesktopCharts]["slot2"] = Json { { "chart", 2 } };
    storage::SyncState state;
    state.user = "someone-else";
    state.units["desktop-charts/slot2"] = CatState { storage::payload_digest(Json { { "chart", 2 } }), std::nullopt };
    SyncBook book(state, local.access());

    Json const settings {
        { "desktop-prefs", { { "state", entry(prefs_unit, 10) } } },
        { "desktop-charts",
            { { "slot1", entry(Json { { "chart", 10 } }, 10) }, { "slot3", entry(Json { { "chart", 30 } }, 10) },
                // Removed on another device.
                { "slot2", Json { { "v", 1 }, { "updatedAt", 20 }, { "data", nullptr } } },
                { "slot11", entry(Json { { "chart", 110 } }, 10) } } },
        { "desktop-dock", "not an object" },
    };
    auto const applied = book.pulled("demo", settings);
    EXPECT_THAT(applied,
        ElementsAre(SyncAppliedUnit { SyncCategory::DesktopPrefs, "state", prefs_unit },
            SyncAppliedUnit { SyncCategory::DesktopCharts, "slot1", Json { { "chart", 10 } } },
            SyncAppliedUnit { SyncCategory::DesktopCharts, "slot2", std::nullopt },
            SyncAppliedUnit { SyncCategory::DesktopCharts, "slot3", Json { { "chart", 30 } } }));
    // Another account's bookkeeping: each category with local units is backed up once.
    EXPECT_THAT(local.backups, ElementsAre(SyncCategory::DesktopPrefs, SyncCategory::DesktopCharts));
    EXPECT_EQ(book.state().user, "demo");
    EXPECT_EQ(book.state().units.at("desktop-charts/slot2").synced, storage::payload_digest(std::nullopt));
    EXPECT_EQ(book.state().units.at("desktop-charts/slot3").synced, storage::payload_digest(Json { { "chart", 30 } }));
    EXPECT_FALSE(book.state().units.contains("desktop-charts/slot11"));
    EXPECT_TRUE(book.pushing());
}

TEST(SyncBook, UnitsNotReplacedByAPullStayAsTheyAre)
{
    kovex::testing::CapturedLog log("kovex_net::cloud_sync");
    Local local;
    local.units[SyncCategory::DesktopPrefs]["state"] = prefs_unit;
    local.units[SyncCategory::DesktopHotkeys]["state"] = Json { { "shortcuts", { { "buy", "F1" } } } };
    local.units[SyncCategory::DesktopDock]["state"] = dock_unit;
    local.units[SyncCategory::DesktopCanvas]["state"] = Json { { "tiles", 1 } };
    SyncBook book({}, local.access());

    Json const settings {
        // Without its "prefs" or "shortcuts" object the unit would reset everything.
        { "desktop-prefs", { { "state", entry(Json { { "theme", "light" } }, 10) } } },
        { "desktop-hotkeys", { { "state", entry(Json { { "shortcuts", nullptr } }, 10) } } },
        // A removal never removes a single unit, and a newer build's entry holds the category.
        { "desktop-canvas", { { "state", Json { { "v", 1 }, { "updatedAt", 20 } } } } },
        { "desktop-dock", { { "state", Json { { "v", 2 }, { "data", dock_unit } } } } },
    };
    EXPECT_THAT(book.pulled("demo", settings), IsEmpty());
    EXPECT_THAT(log.warnings(),
        ElementsAre("cloud sync: desktop-prefs/state on the server holds no \"prefs\" object; leaving it",
            "cloud sync: desktop-hotkeys/state on the server holds no \"shortcuts\" object; leaving it",
            "cloud sync: desktop-dock/state on the server is from a newer build or unreadable; leaving desktop-dock"));
    EXPECT_TRUE(book.held(SyncCategory::DesktopDock));
    EXPECT_FALSE(book.state().units.contains("desktop-prefs/state"));

    // The held category's edits are not pushed until the next LoadStarting.
    local.units[SyncCategory::DesktopDock]["state"] = Json { { "panes", 9 } };
    (void)book.local_edit({ SyncCategory::DesktopDock, SyncCategory::DesktopCanvas }, 100);
    EXPECT_THAT(book.pending(), ElementsAre(SyncUnit { SyncCategory::DesktopCanvas, "state" }));
    book.load_starting();
    EXPECT_FALSE(book.held(SyncCategory::DesktopDock));
}

TEST(SyncBook, AnOversizedUnitIsKeptLocalAndAResetMarksEveryUnitInSync)
{
    kovex::testing::CapturedLog log("kovex_net::cloud_sync");
    Local local;
    // Random digits compress poorly: well over the limit even gzipped.
    std::string noise;
    std::uint64_t seed = 7;
    for (int i = 0; i < 5'000'000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        noise.push_back(static_cast<char>('0' + (seed >> 59) % 10));
    }
    local.units[SyncCategory::DesktopCharts]["slot1"] = Json { { "blob", noise } };
    local.units[SyncCategory::DesktopCharts]["slot2"] = Json { { "chart", 2 } };
    SyncBook book({}, local.access());
    (void)book.pulled("demo", Json::object());
    // The oversized unit is left out of the pushes; the other one is pushed.
    auto const pushes = book.take_pushes(1);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes.front().key, "slot2");
    EXPECT_THAT(log.warnings(),
        Contains("cloud sync: desktop-charts/slot1 is over 2097152 bytes even gzipped; kept local only"));

    book.reset_done(SyncCategory::DesktopCharts);
    EXPECT_EQ(book.state().units.at("desktop-charts/slot2"),
        (CatState { storage::payload_digest(Json { { "chart", 2 } }), {} }));
    EXPECT_THAT(book.pending(), IsEmpty());
    book.signed_out();
    EXPECT_FALSE(book.pushing());
}

} // namespace
} // namespace kovex::net

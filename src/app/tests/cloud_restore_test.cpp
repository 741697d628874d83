// Tests of applying restored cloud settings: chart slots, layouts and dock presets.
#include <kovex/app/sync/cloud_restore.h>

#include <kovex/storage/dock_presets/dock_presets_store.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/workspace/canvas_layout_file.h>
#include <kovex/storage/workspace/dock_layout_file.h>
#include <kovex/testing/captured_log.h>
#include <kovex/testing/config_home.h>
#include <kovex/testing/file_io.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace kovex::app {
namespace {

using storage::SyncCategory;
using testing::CapturedLog;
using testing::ConfigHome;

// The order of the members is the order they are built in: the config folder comes before the
// stores that work in it, the clock before the stores that keep its address, and the stores before
// the listener on their channel.
struct Restore {
    ConfigHome home { "kovex-cloud-restore", testing::CreateFolder::Yes };
    core::ManualClock const clock;
    storage::Stores stores { storage::StoresOptions { .clock = &clock } };
    // Listens from the start, before a test applies anything, so no signal is missed.
    std::optional<storage::SyncReceiver> edits { storage::register_sync_listener(stores.sync_channel()) };
    // Counts the calls of the callback given to apply_cloud_restore, which is due when the key
    // bindings are replaced.
    int invalidated { 0 };

    CloudRestoreOutcome apply(std::vector<net::SyncAppliedUnit> const& units)
    {
        CloudRestoreTargets targets { stores.prefs_store(), stores.chart_state_store(), clock,
            [this] { ++invalidated; } };
        targets.sync = &stores.sync_channel();
        return apply_cloud_restore(units, targets);
    }

    // Takes what has arrived without waiting and empties the channel, so a second call returns
    // only what was sent since.
    std::vector<storage::SyncSignal> signals()
    {
        std::vector<storage::SyncSignal> sent;
        while (auto signal = edits->try_receive())
            sent.push_back(std::move(*signal));
        return sent;
    }
};

TEST(CloudRestore, ChartSlotKeysAreSlotAndANumberUpTo255)
{
    struct Case {
        std::string_view key;
        std::optional<std::uint8_t> number;
    };
    // Leading zeros and a plus sign are allowed, so "slot007" and "slot+7" name the same slot. The
    // number has to fit a uint8_t, which is why 255 passes and 256 doesn't; a minus, a blank, a
    // capital S or no digits at all give nothing.
    for (auto const& [key, number] : std::vector<Case> { { "slot007", 7 }, { "slot+7", 7 }, { "slot0", 0 },
             { "slot255", 255 }, { "slot-7", std::nullopt }, { "slot", std::nullopt }, { "slot+", std::nullopt },
             { "slot256", std::nullopt }, { "slot 7", std::nullopt }, { "Slot7", std::nullopt } })
        EXPECT_EQ(storage::chart_sync_slot_number(key), number) << key;
}

TEST(CloudRestore, LayoutsAreCheckedThenWrittenWithoutALocalEdit)
{
    Restore restore;
    auto const canvas_file = restore.home.file("canvas.json");
    // A local file is there beforehand, to show that a refused canvas leaves it byte for byte as
    // it was.
    testing::write_file(canvas_file, "{\"mine\": true}");
    CapturedLog const log("kovex::app::cloud_sync::apply");

    // The canvas is refused and the dock is good. The refused one comes first, so the dock's file
    // also shows that one failure doesn't stop the units after it.
    auto const outcome = restore.apply({
        { SyncCategory::DesktopCanvas, "state", Json::parse(R"({"active_tab": 1.0})") },
        { SyncCategory::DesktopDock, "state", Json::parse(R"({"root":{"type":"island","id":5,"tabs":["Chart"]}})") },
    });

    // True because the dock was applied, although the canvas wasn't.
    EXPECT_TRUE(outcome.applied);
    EXPECT_EQ(testing::read_file(canvas_file), "{\"mine\": true}");
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_TRUE(log.warnings()[0].starts_with("cloud sync: couldn't apply desktop-canvas: ")) << log.warnings()[0];
    EXPECT_EQ(Json::parse(testing::read_file(restore.home.file("layout.json"))),
        Json::parse(R"({"root":{"type":"island","id":5,"tabs":["Chart"]}})"));
    // The canvas that could not be applied is held; nothing counts as a local edit.
    auto const sent = restore.signals();
    ASSERT_EQ(sent.size(), 1u);
    auto const* held = std::get_if<storage::SyncHoldCategory>(&sent[0]);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->category, SyncCategory::DesktopCanvas);
}

TEST(CloudRestore, RestoredLayoutsComeBackWithOnlyTheSymbolsTheOutsideSymbolRuleTakes)
{
    Restore restore;
    // 10,006 characters with a line break inside, so it is wrong both in length and in content.
    auto const hostile = "KVXA\r\n" + std::string(10'000, 'X');
    Json const canvas {
        { "windows",
            { Json { { "id", 1 }, { "kind", "Chart" }, { "x", 0 }, { "y", 0 }, { "w", 900 }, { "h", 600 } },
                Json { { "id", 2 }, { "kind", "News" }, { "x", 0 }, { "y", 700 }, { "w", 900 }, { "h", 600 } } } },
        { "symbols", { { "1", hostile }, { "2", "kvxb" } } }
    };
    // The dock files its symbols by tab name, the canvas by window id. The blank and the small
    // letters in " kvxb" are mended, not refused: it must come back as "KVXB".
    Json const dock { { "root", { { "type", "island" }, { "id", 1 }, { "tabs", { "Chart", "News" } } } },
        { "symbols", { { "Chart", hostile }, { "News", " kvxb" } } } };
    auto const outcome = restore.apply({
        { SyncCategory::DesktopCanvas, "state", canvas },
        { SyncCategory::DesktopDock, "state", dock },
    });
    EXPECT_TRUE(outcome.applied);
    // The windows come back, the hostile symbol does not.
    auto const restored_canvas = storage::load_canvas_layout(1.0F, restore.clock);
    EXPECT_EQ(restored_canvas.windows.size(), 2u);
    // Compares the whole map, so window 1 must have no symbol at all, not a shortened one.
    EXPECT_EQ(restored_canvas.symbols, (std::map<std::uint64_t, std::string> { { 2, "KVXB" } }));
    auto const restored_dock = storage::load_dock_layout(restore.clock);
    EXPECT_EQ(restored_dock.symbols,
        (std::map<core::TabId, std::string> { { core::TabId { core::PanelKind::News, 0 }, "KVXB" } }));
}

TEST(CloudRestore, OnlyDockPresetsOrAnAbsentValueAppliesNothing)
{
    Restore restore;
    storage::DockPreset preset { "preset-abcdefgh", "Desk", { Json::object() }, 1, 1 };
    auto const outcome = restore.apply({
        { SyncCategory::DesktopDockPresets, preset.id, storage::dock_preset_to_json(preset) },
        { SyncCategory::DesktopDock, "state", std::nullopt },
    });
    // False although the preset is stored, as the count below shows: a preset alone doesn't count
    // as applied.
    EXPECT_FALSE(outcome.applied);
    EXPECT_FALSE(outcome.theme);
    EXPECT_EQ(storage::load_dock_presets().size(), 1u);
    // An absent value must not create an empty layout file.
    EXPECT_FALSE(std::filesystem::exists(restore.home.file("layout.json")));
}

TEST(CloudRestore, PreferencesKeepTheLocalBindingsAndHotkeysReplaceThem)
{
    Restore restore;
    storage::set_prefs_shortcuts({ { "global.buy", "ctrl-b" } }, restore.stores.prefs_store());
    // Set away from the default, so that the restore below, which doesn't mention the density, can
    // be seen to put it back to Standard.
    storage::set_table_density(storage::TableDensity::Compact, restore.stores.prefs_store());

    auto outcome = restore.apply({ { SyncCategory::DesktopPrefs, "state", Json::parse(R"({"theme": "no such"})") } });
    EXPECT_TRUE(outcome.applied);
    // A theme name that isn't known falls back to Dark and doesn't make the unit fail.
    EXPECT_EQ(outcome.theme, kit::ThemePreset::Dark);
    EXPECT_EQ(storage::prefs_table_density(restore.stores.prefs_store()), storage::TableDensity::Standard);
    // The restored preferences carry no shortcuts, yet the local one stays: bindings are replaced
    // by the hotkeys unit alone. That is also why nothing has been invalidated so far.
    EXPECT_EQ(storage::prefs_shortcuts(restore.stores.prefs_store()).size(), 1u);
    EXPECT_EQ(restore.invalidated, 0);

    outcome = restore.apply({ { SyncCategory::DesktopHotkeys, "state", Json::parse(R"({"shortcuts": []})") } });
    EXPECT_TRUE(outcome.applied);
    // An empty list is a value like any other: it replaces the local binding and leaves none, and
    // the callback runs once.
    EXPECT_TRUE(storage::prefs_shortcuts(restore.stores.prefs_store()).empty());
    EXPECT_EQ(restore.invalidated, 1);
}

} // namespace
} // namespace kovex::app

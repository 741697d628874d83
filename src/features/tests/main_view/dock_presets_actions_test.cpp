// The dock presets popover's actions through dock_presets.json and layout.json: save, rename,
// overwrite, load and delete, the rename box's commits, and the refusals with their messages.
#include "dock_presets_harness.h"

#include <kovex/storage/codec.h>
#include <kovex/storage/workspace/dock_layout_file.h>
#include <kovex/storage/workspace/dock_layout_json.h>

#include <gmock/gmock.h>

#include <array>
#include <filesystem>
#include <string>

namespace kovex::features {
namespace {

using namespace testing;
using ::testing::ElementsAre;

// Compared whole with the panel's error and also spelled out in glyphs to find its drawn colour,
// so a change of wording must be made here too.
std::string const NEWER_VERSION_TEXT = "This preset was saved by a newer version of Kovex. Update to load it.";
// Expected when an overwrite or a rename meets an id the file no longer holds; a delete in the
// same position expects no message.
std::string const PRESET_GONE_TEXT = "That preset is gone (deleted on another device?).";

// The stages share one fixture and each works on the file the stage before left behind, so their
// order matters. Store time moves only at the two advances, which puts the save at noon, the
// rename at noon + 5000 ms and the overwrite at noon + 10000 ms.
TEST(DockPresetActions, SaveRenameOverwriteLoadAndDeleteRoundTripThroughTheFile)
{
    PresetsFixture f;
    // Set before the popover opens. The spaces around the symbol are there to be trimmed, and
    // counter 5 is what the preset will hold when the load below compares it with 9.
    f.with_workspace([](PresetsWorkspace& w) {
        w.dock.next_instance = 5;
        w.primary_symbol = "  AAPL ";
    });
    f.toggle();

    // Save: the trimmed name, a snapshot of the dock and the trimmed symbol.
    f.type("  Morning ");
    // No click on the name box comes first: the open popover already has the focus there, and
    // Enter saves without the Save button.
    f.press("enter");
    auto saved = storage::load_dock_presets();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, "Morning");
    // Opening the popover moved the app's clock by 200 ms, yet the time is exactly noon, because
    // the stores read the fixture's manual clock instead.
    EXPECT_EQ(saved[0].created, WEDNESDAY_NOON_MS);
    EXPECT_EQ(saved[0].content.symbol, "AAPL");
    // Both trees are compared as compact JSON text, one after its trip through the file and one
    // written from the live dock.
    EXPECT_EQ(storage::write_compact(saved[0].content.layout),
        storage::write_compact(storage::dock_layout_to_json_value(f.host().dock)));
    EXPECT_THAT(f.listed_names(), ElementsAre("Morning"));
    EXPECT_EQ(*kit::input_text(f.panel().name_input.read(f.t.app())), "");
    EXPECT_TRUE(f.drew_text("1 of 10"));

    // Rename: the box holds the name, all of it selected, so typing replaces it.
    f.clock.advance(std::chrono::seconds(5));
    f.click(gui::ElementId("dock-preset-rename", 0));
    ASSERT_TRUE(f.panel().rename);
    EXPECT_EQ(*kit::input_text(f.panel().rename->input.read(f.t.app())), "Morning");
    EXPECT_EQ(f.panel().rename->input.read(f.t.app()).placeholder, "Preset name");
    // Without the selection the new text would join the old name, and the file would not read
    // "Evening" below.
    f.type("Evening");
    f.press("enter");
    EXPECT_FALSE(f.panel().rename);
    auto renamed = storage::load_dock_presets();
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_EQ(renamed[0].name, "Evening");
    // A rename moves the updated time and leaves the creation time alone.
    EXPECT_EQ(renamed[0].created, WEDNESDAY_NOON_MS);
    EXPECT_EQ(renamed[0].updated, WEDNESDAY_NOON_MS + 5000);
    EXPECT_TRUE(f.drew_text("Evening"));

    // Overwrite: the dock as it is now, name and creation kept.
    f.clock.advance(std::chrono::seconds(5));
    // This neither notifies nor redraws. The new symbol reaches the preset because the action asks
    // the host for the workspace when it runs, not when the popover opened.
    f.with_workspace([](PresetsWorkspace& w) { w.primary_symbol = "MSFT"; });
    // The first click only arms the row's confirmation; the file is written by the click on the
    // confirm button that takes its place.
    f.click(gui::ElementId("dock-preset-overwrite", 0));
    f.click(gui::ElementId("dock-preset-confirm", 0));
    auto overwritten = storage::load_dock_presets();
    ASSERT_EQ(overwritten.size(), 1u);
    EXPECT_EQ(overwritten[0].name, "Evening");
    EXPECT_EQ(overwritten[0].content.symbol, "MSFT");
    EXPECT_EQ(overwritten[0].updated, WEDNESDAY_NOON_MS + 10000);
    EXPECT_EQ(f.panel().confirm, PresetConfirm {});

    // Load: layout.json takes the preset's tree, its instance counter never below the dock's.
    f.with_workspace([](PresetsWorkspace& w) { w.dock.next_instance = 9; });
    // Saving, renaming and overwriting wrote no layout.json, so the file found after the click
    // comes from the load.
    EXPECT_FALSE(std::filesystem::exists(f.home.file("layout.json")));
    f.click(gui::ElementId("dock-preset-load", 0));
    EXPECT_FALSE(f.host().popover) << "a loaded preset closes the popover";
    EXPECT_EQ(f.host().focus_taken_back, 1);
    // The symbol is the overwritten one, MSFT, not the AAPL of the first save.
    EXPECT_THAT(f.host().loaded, ElementsAre(LoadedPreset { "Evening", "MSFT" }));
    ASSERT_TRUE(std::filesystem::exists(f.home.file("layout.json")));
    auto const loaded = storage::load_dock_layout(f.clock);
    EXPECT_EQ(loaded.next_instance, 9u);
    // Only the root is compared, since the counters differ on purpose: 5 in the preset, 9 in
    // layout.json.
    EXPECT_EQ(storage::write_compact(storage::dock_layout_to_json_value(loaded)["root"]),
        storage::write_compact(overwritten[0].content.layout["root"]));

    // Delete, from a popover opened anew on the file.
    f.toggle();
    EXPECT_THAT(f.listed_names(), ElementsAre("Evening"));
    f.click(gui::ElementId("dock-preset-delete", 0));
    f.click(gui::ElementId("dock-preset-confirm", 0));
    // The file and the panel's own list are checked apart, as a delete has to empty both.
    EXPECT_TRUE(storage::load_dock_presets().empty());
    EXPECT_TRUE(f.panel().presets.empty());
    EXPECT_TRUE(f.drew_text("No saved layouts yet."));
    EXPECT_TRUE(f.drew_text("0 of 10"));
}

TEST(DockPresetActions, RenameByEnterOrLeavingTheBoxWithTheNameRules)
{
    struct Case {
        std::string typed;
        // Enter, or Tab, which takes the focus away.
        bool by_enter;
        std::vector<std::string> names;
        std::optional<std::string> error;
    };
    // "aLPHA" differs from the row's own name only in case, which is allowed, while "bravo"
    // matches another row whatever the case and is refused with that row's stored spelling. Enter
    // and Tab appear with both accepted and refused names.
    for (auto const& [typed, by_enter, names, error] : std::array<Case, 5> { {
             { "Zulu", true, { "Zulu", "Bravo" }, std::nullopt },
             { "Zulu", false, { "Zulu", "Bravo" }, std::nullopt },
             { "aLPHA", true, { "aLPHA", "Bravo" }, std::nullopt },
             { "bravo", false, { "Alpha", "Bravo" },
                 "There's already a preset named \u201c"
                 "Bravo\u201d. Overwrite it or pick another name." },
             { "   ", true, { "Alpha", "Bravo" }, "Give the preset a name." },
         } }) {
        // A fresh fixture for each case, so neither a written name nor an error carries over to
        // the next.
        PresetsFixture f({ "Alpha", "Bravo" });
        f.toggle();
        f.click(gui::ElementId("dock-preset-rename", 0));
        f.type(typed);
        if (by_enter)
            f.press("enter");
        else
            f.press("tab");
        // A refused name ends the rename as well: the box goes, the old name stays in the file,
        // and the reason is left in the panel's error.
        EXPECT_FALSE(f.panel().rename) << typed << " the row is normal again";
        EXPECT_EQ(f.file_names(), names) << typed;
        EXPECT_EQ(f.listed_names(), names) << typed;
        EXPECT_EQ(f.panel().error, error) << typed;
    }
}

TEST(DockPresetActions, EnterWithTheUnchangedNameEndsTheRenameAndKeepsTheTime)
{
    PresetsFixture f({ "Alpha" });
    auto const before = storage::load_dock_presets();
    f.toggle();
    // Puts the store clock well past the seeded preset's time, so a rename that wrote the file
    // would show in the updated time.
    f.clock.advance(std::chrono::seconds(5));
    f.click(gui::ElementId("dock-preset-rename", 0));
    f.press("enter");
    EXPECT_FALSE(f.panel().rename);
    // A preset's own name does not count as a duplicate of itself.
    EXPECT_FALSE(f.panel().error);
    auto const after = storage::load_dock_presets();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].name, "Alpha");
    EXPECT_EQ(after[0].updated, before[0].updated);
}

TEST(DockPresetActions, StartingARenameOnAnotherRowDropsTheFirstUnsaved)
{
    PresetsFixture f({ "Alpha", "Bravo" });
    f.toggle();
    auto const ids = storage::load_dock_presets();
    // The actions are called directly, so the switch to another row meets a box that still has the
    // focus. Leaving the box by Tab would have saved its name first.
    f.with_panel([&](DockPresetsPanel& p, gui::Window& w, PresetsContext& cx) {
        // The confirmation stands on Bravo while the rename starts on Alpha, so it has to go even
        // though it belongs to another row.
        set_dock_preset_confirm(p, { PresetConfirmKind::Delete, ids[1].id }, cx);
        start_dock_preset_rename(p, ids[0].id, w, cx);
    });
    EXPECT_EQ(f.panel().confirm, PresetConfirm {}) << "a rename takes back the confirmation";
    f.type("Zulu");
    f.with_panel([&](DockPresetsPanel& p, gui::Window& w, PresetsContext& cx) {
        start_dock_preset_rename(p, ids[1].id, w, cx);
    });
    ASSERT_TRUE(f.panel().rename);
    EXPECT_EQ(f.panel().rename->id, ids[1].id);
    EXPECT_EQ(*kit::input_text(f.panel().rename->input.read(f.t.app())), "Bravo");
    // Row 0 has its load area back, and row 1 has given its own up to the rename box.
    EXPECT_TRUE(f.shows(gui::ElementId("dock-preset-load", 0)));
    EXPECT_FALSE(f.shows(gui::ElementId("dock-preset-load", 1)));
    EXPECT_THAT(f.file_names(), ElementsAre("Alpha", "Bravo"));

    // An id the list does not hold starts nothing.
    f.with_panel([](DockPresetsPanel& p, gui::Window& w, PresetsContext& cx) {
        // The rename already running on Bravo must survive this, which the check after it shows.
        start_dock_preset_rename(p, "preset-gone", w, cx);
    });
    EXPECT_EQ(f.panel().rename->id, ids[1].id);
}

TEST(DockPresetActions, ALayoutThisBuildCannotReadIsRefusedAndADoubleClickRenames)
{
    // The seeded presets hold no layout, as a newer build's would read here.
    PresetsFixture f({ "Alpha" });
    f.toggle();
    // Clicked by position, with no clock advance before the second click, so that the two count as
    // one double click. The first click alone already tries the load.
    f.t.click(*f.window, f.t.bounds(*f.window, gui::ElementId("dock-preset-load", 0))->center());
    f.t.run_until_parked();
    EXPECT_TRUE(f.open());
    EXPECT_EQ(f.panel().error, NEWER_VERSION_TEXT);
    EXPECT_EQ(f.drawn_color(NEWER_VERSION_TEXT), f.role(&kit::ThemePalette::down));
    EXPECT_TRUE(f.host().loaded.empty());
    EXPECT_FALSE(std::filesystem::exists(f.home.file("layout.json")));

    // The bounds are asked for again because the refusal has since changed the message line, and
    // the click must land where the row stands now.
    f.t.click(*f.window, f.t.bounds(*f.window, gui::ElementId("dock-preset-load", 0))->center());
    f.t.run_until_parked();
    ASSERT_TRUE(f.panel().rename) << "the second click of a double click";
}

TEST(DockPresetActions, APresetDeletedElsewhereIsGoneForOverwriteAndRenameAndQuietForDelete)
{
    struct Case {
        char const* action;
        std::optional<std::string> error;
    };
    for (auto const& [action, error] : std::array<Case, 3> { {
             { "overwrite", PRESET_GONE_TEXT },
             { "rename", PRESET_GONE_TEXT },
             { "delete", std::nullopt },
         } }) {
        PresetsFixture f({ "Alpha", "Bravo" });
        f.toggle();
        // A copy, so the ids stay at hand after the panel replaces its list.
        auto const listed = f.panel().presets;
        // Another device takes Alpha away.
        auto remaining = storage::load_dock_presets();
        // Goes through the store functions and past the panel, whose list still shows Alpha when
        // the action runs.
        storage::delete_preset(remaining, listed[0].id);
        storage::save_dock_presets(remaining, f.stores.sync_channel(), f.clock);

        f.with_panel([&](DockPresetsPanel& p, gui::Window& w, PresetsContext& cx) {
            // As a string_view, == compares the characters; on the bare pointer it would compare
            // addresses.
            std::string_view const name = action;
            if (name == "overwrite") {
                overwrite_dock_preset(p, listed[0].id, cx);
            } else if (name == "delete") {
                delete_dock_preset(p, listed[0].id, cx);
            } else {
                start_dock_preset_rename(p, listed[0].id, w, cx);
                // Nothing was typed, so the box still holds "Alpha". The missing preset is
                // reported even though an unchanged name would otherwise end the rename quietly.
                rename_dock_preset(p, cx);
            }
        });
        EXPECT_EQ(f.panel().error, error) << action;
        EXPECT_THAT(f.file_names(), ElementsAre("Bravo")) << action;
        // Refused or not, each action leaves the panel with the list read from the file, so the
        // stale row disappears.
        EXPECT_THAT(f.listed_names(), ElementsAre("Bravo")) << action << ": the list is the file's";
    }
}

TEST(DockPresetActions, NothingActsOnceThePopoverClosed)
{
    PresetsFixture f({ "Alpha" });
    f.toggle();
    // A handle of its own keeps the panel reachable after the host drops its one. The id is read
    // now too, because f.panel() needs the host's popover to be set.
    auto const panel = *f.host().popover;
    auto const id = f.panel().presets[0].id;
    f.press("escape");
    ASSERT_FALSE(f.host().popover);
    panel.update(f.t.app(), [&](DockPresetsPanel& p, PresetsContext& cx) {
        EXPECT_FALSE(p.open);
        // The id is still valid in the file, so it is the closed popover that makes this do
        // nothing.
        delete_dock_preset(p, id, cx);
        save_dock_preset(p, cx);
    });
    EXPECT_THAT(f.file_names(), ElementsAre("Alpha"));
}

} // namespace
} // namespace kovex::features

// The dock presets popover's frame: the count and the empty list, the Save button and the
// message line by the name and the list, the rows' confirmations, Escape, the press outside and
// the placement under the title bar's button.
#include "dock_presets_harness.h"

#include <kovex/kit/prim/painted_bounds.h>

#include <gmock/gmock.h>

#include <array>
#include <string>

namespace kovex::features {
namespace {

using namespace testing;
using kit::ThemePalette;
using ::testing::ElementsAre;

// One wording serves twice, as the muted hint of a full list and as the refusal, so the tests tell
// the two apart by colour and by the panel's error.
std::string const LIST_FULL_TEXT
    = "You already have 10 presets, the most you can save. Delete one, or overwrite one with this layout.";

// "Preset 1" to "Preset 10": exactly as many as may be saved, so one more is refused.
std::vector<std::string> ten_names()
{
    std::vector<std::string> names;
    for (int i = 1; i <= 10; ++i)
        names.push_back("Preset " + std::to_string(i));
    return names;
}

TEST(DockPresetsPopover, OpensOnTheEmptyListWithItsCountAndNotice)
{
    PresetsFixture f;
    // Asked before anything was opened, so the helper has to cope with a host that holds no
    // popover.
    EXPECT_FALSE(f.open());
    f.toggle();
    ASSERT_TRUE(f.open());
    EXPECT_TRUE(f.shows("dock-presets"));
    EXPECT_TRUE(f.drew_text("Dock presets"));
    EXPECT_TRUE(f.drew_text("0 of 10"));
    EXPECT_TRUE(f.drew_text("No saved layouts yet."));
    EXPECT_FALSE(f.shows(gui::ElementId("dock-preset-row", 0)));
    EXPECT_TRUE(f.drew_text("Saved to your account: your presets follow you to every device."));
    // Muted is the line's resting colour, used for notices; a refusal turns it to the down colour.
    EXPECT_EQ(f.text_color("dock-presets-message"), f.role(&ThemePalette::text_muted));
    EXPECT_FALSE(f.panel().error);
    EXPECT_EQ(f.panel().confirm, PresetConfirm {});
}

TEST(DockPresetsPopover, TenPresetsDisableSaveAndMuteTheListFullTextUntilARefusalShowsItInDown)
{
    // Full from the start, so Save is disabled whatever is typed.
    PresetsFixture f(ten_names());
    f.toggle();
    EXPECT_TRUE(f.drew_text("10 of 10"));
    EXPECT_TRUE(f.shows(gui::ElementId("dock-preset-row", 9)));
    // A name that is short enough and not taken, which leaves the full list as the one reason to
    // refuse.
    f.type("Eleventh");
    f.click("dock-preset-save");
    EXPECT_FALSE(f.panel().error) << "a disabled Save does nothing";
    EXPECT_EQ(f.file_names().size(), 10u);
    // The text is on screen although the error is empty: with ten presets it replaces the usual
    // notice, still muted.
    EXPECT_EQ(f.drawn_color(LIST_FULL_TEXT), f.role(&ThemePalette::text_muted));
    EXPECT_EQ(f.text_color("dock-presets-message"), f.role(&ThemePalette::text_muted));
    EXPECT_FALSE(f.drawn_color("Give the preset a name."));

    // Enter in the name box still asks, and the refusal takes the line.
    f.press("enter");
    // Enter does not go through the disabled button. It runs the save, which refuses and sets the
    // error.
    EXPECT_EQ(f.panel().error, LIST_FULL_TEXT);
    EXPECT_EQ(f.drawn_color(LIST_FULL_TEXT), f.role(&ThemePalette::down));
    EXPECT_EQ(f.text_color("dock-presets-message"), f.role(&ThemePalette::down));
    EXPECT_EQ(f.file_names().size(), 10u);

    // Typing clears the refusal.
    f.type("X");
    // The hint about the full list may stay, but as a notice again, so the colour is checked and
    // not the text.
    EXPECT_FALSE(f.panel().error);
    EXPECT_EQ(f.text_color("dock-presets-message"), f.role(&ThemePalette::text_muted));
}

TEST(DockPresetsPopover, SaveRefusesNamesByTheRules)
{
    struct Case {
        std::string name;
        // None: Save stays disabled and nothing is said.
        std::optional<std::string> message;
    };
    // Blank and empty names keep Save disabled, so the click has no effect and no message. 41
    // letters are one over the limit of 40. "  mORNING " becomes "mORNING" when trimmed and
    // matches Morning regardless of case; the message shows the stored spelling.
    for (auto const& [name, message] : std::array<Case, 4> { {
             { "    ", std::nullopt },
             { "", std::nullopt },
             { std::string(41, 'n'), "Preset names can be up to 40 characters." },
             { "  mORNING ", "There's already a preset named \u201cMorning\u201d. Overwrite it or pick another name." },
         } }) {
        PresetsFixture f({ "Morning" });
        f.toggle();
        f.type(name);
        f.click("dock-preset-save");
        EXPECT_EQ(f.panel().error, message) << '"' << name << '"';
        // The disabled cases have no text to look for, so the colour is checked only where a
        // message is expected.
        if (message) {
            EXPECT_EQ(f.drawn_color(*message), f.role(&ThemePalette::down)) << name;
        }
        EXPECT_THAT(f.file_names(), ElementsAre("Morning")) << name;
        // The box keeps the name just as typed, outer spaces included, so it can be corrected in
        // place.
        EXPECT_EQ(*kit::input_text(f.panel().name_input.read(f.t.app())), name) << "a refusal keeps the text";
    }
}

TEST(DockPresetsPopover, RowsFollowTheFileOrderAndANewPresetComesLast)
{
    PresetsFixture f({ "Alpha", "Bravo", "Charlie" });
    f.toggle();
    EXPECT_TRUE(f.drew_text("3 of 10"));
    EXPECT_THAT(f.listed_names(), ElementsAre("Alpha", "Bravo", "Charlie"));
    // Row ids carry the position in the list, counted from 0, so three presets give rows 0 to 2
    // and no row 3.
    for (std::size_t row = 0; row < 3; ++row)
        EXPECT_TRUE(f.shows(gui::ElementId("dock-preset-row", row))) << row;
    EXPECT_FALSE(f.shows(gui::ElementId("dock-preset-row", 3)));
    EXPECT_TRUE(f.drew_text("Bravo"));

    f.type("Delta");
    f.click("dock-preset-save");
    // The panel's list has the new preset straight after the click, without the popover being
    // opened again.
    EXPECT_THAT(f.listed_names(), ElementsAre("Alpha", "Bravo", "Charlie", "Delta"));
    EXPECT_TRUE(f.shows(gui::ElementId("dock-preset-row", 3)));
    EXPECT_TRUE(f.drew_text("4 of 10"));
    EXPECT_EQ(*kit::input_text(f.panel().name_input.read(f.t.app())), "") << "emptied after a save";
}

TEST(DockPresetsPopover, TheLoadAreaTellsOfTheDoubleClickOnHover)
{
    PresetsFixture f({ "Alpha" });
    f.toggle();
    // Only rests the pointer on the row. A click here would try to load the preset.
    f.t.mouse_move(*f.window, f.t.bounds(*f.window, gui::ElementId("dock-preset-load", 0))->center());
    // The tip waits for the pointer to stay a while, so the app's clock is moved before the frame
    // that should show it.
    f.t.advance_clock(std::chrono::milliseconds(600));
    f.redraw();
    EXPECT_TRUE(f.drew_text("Load \u201c"
                            "Alpha\u201d \u2014 double-click to rename"));
}

TEST(DockPresetsPopover, OneRowConfirmsAtATimeAndCancelChangesNoFile)
{
    PresetsFixture f({ "Alpha", "Bravo", "Charlie" });
    f.toggle();
    // Supplies the ids, since rows follow the file's order, and the times that must still be the
    // same at the end.
    auto const before = storage::load_dock_presets();
    f.click(gui::ElementId("dock-preset-overwrite", 1));
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(f.panel().confirm, (PresetConfirm { PresetConfirmKind::Overwrite, before[1].id }));
    // Searched with drawn_color because the question may wrap over several lines; here it only
    // matters that a colour was found.
    EXPECT_TRUE(f.drawn_color("Replace \u201c"
                              "Bravo\u201d with the Dock as it is now?"));
    EXPECT_TRUE(f.drew_text("Overwrite"));

    // The panel holds a single confirmation, so asking on row 2 replaces the one on row 1 without
    // a cancel.
    f.click(gui::ElementId("dock-preset-delete", 2));
    EXPECT_EQ(f.panel().confirm, (PresetConfirm { PresetConfirmKind::Delete, before[2].id }));
    EXPECT_TRUE(f.shows(gui::ElementId("dock-preset-rename", 1))) << "row 1 is back to normal";
    EXPECT_FALSE(f.shows(gui::ElementId("dock-preset-confirm", 1)));
    EXPECT_TRUE(f.shows(gui::ElementId("dock-preset-confirm", 2)));
    // A row that is confirming shows the confirm and cancel buttons in place of its usual ones.
    EXPECT_FALSE(f.shows(gui::ElementId("dock-preset-delete", 2)));
    EXPECT_TRUE(f.drawn_color("Delete \u201c"
                              "Charlie\u201d on all your devices?"));

    f.click(gui::ElementId("dock-preset-cancel", 2));
    EXPECT_EQ(f.panel().confirm, PresetConfirm {});
    EXPECT_FALSE(f.drawn_color("Delete \u201c"
                               "Charlie\u201d on all your devices?"));
    for (auto const* name : { "dock-preset-rename", "dock-preset-overwrite", "dock-preset-delete" })
        EXPECT_TRUE(f.shows(gui::ElementId(name, 2))) << name;
    auto const after = storage::load_dock_presets();
    ASSERT_EQ(after.size(), 3u);
    // Neither the abandoned overwrite nor the cancelled delete may have written, so the times
    // match one by one.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(after[i].updated, before[i].updated) << i;
}

TEST(DockPresetsPopover, EscapeTakesBackTheConfirmationThenCloses)
{
    PresetsFixture f({ "Alpha" });
    f.toggle();
    f.click(gui::ElementId("dock-preset-delete", 0));
    ASSERT_EQ(f.panel().confirm.kind, PresetConfirmKind::Delete);

    // The first Escape is used up by the confirmation and the popover stays; only the second one
    // closes it.
    f.press("escape");
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.panel().confirm, PresetConfirm {});
    EXPECT_TRUE(f.shows(gui::ElementId("dock-preset-delete", 0)));

    f.press("escape");
    EXPECT_FALSE(f.open());
    EXPECT_FALSE(f.host().popover);
    EXPECT_FALSE(f.shows("dock-presets"));
    // One and not two: taking back the confirmation left the focus inside the popover.
    EXPECT_EQ(f.host().focus_taken_back, 1);
    EXPECT_THAT(f.file_names(), ElementsAre("Alpha"));
}

TEST(DockPresetsPopover, EscapeInTheRenameBoxDropsItUnsavedThenCloses)
{
    PresetsFixture f({ "Alpha" });
    f.toggle();
    f.click(gui::ElementId("dock-preset-rename", 0));
    ASSERT_TRUE(f.panel().rename);
    f.type("Omega");
    // Escape has to drop the text before the box goes away, because a box that merely loses the
    // focus saves its name.
    f.press("escape");
    ASSERT_TRUE(f.open());
    EXPECT_FALSE(f.panel().rename);
    EXPECT_TRUE(f.shows(gui::ElementId("dock-preset-load", 0)));
    EXPECT_THAT(f.file_names(), ElementsAre("Alpha"));
    f.press("escape");
    EXPECT_FALSE(f.open());
    // Checked again after closing, so the dropped name was not saved late, on the way out, either.
    EXPECT_THAT(f.file_names(), ElementsAre("Alpha"));
}

TEST(DockPresetsPopover, APressOutsideClosesItAndTheSameClickOnTheToggleDoesNotReopenIt)
{
    PresetsFixture f;
    f.toggle();
    ASSERT_TRUE(f.open());
    // The toggle lies outside the popover, so this press dismisses it first. The click that
    // follows then reaches the toggle, which must refuse it or the popover would open again at
    // once.
    f.click("dock-presets-toggle");
    EXPECT_FALSE(f.open()) << "closed once, not reopened";
    // Exactly one closing: had the toggle closed it a second time, this would be 2.
    EXPECT_EQ(f.host().focus_taken_back, 1);

    // Goes past the 700 ms in which the toggle ignores clicks after a dismissal, so the next one
    // counts as new.
    f.t.advance_clock(std::chrono::seconds(1));
    f.toggle();
    EXPECT_TRUE(f.open()) << "a later click opens it";
    // Well clear of the popover, which starts at 300 and is 360 wide, so it ends at 660.
    f.t.click(*f.window, gui::Point<gui::Pixels> { 900, 650 });
    f.t.run_until_parked();
    EXPECT_FALSE(f.open());
    EXPECT_EQ(f.host().focus_taken_back, 2);

    // A press inside keeps it. (The toggle is deaf to the dismissal's own click for 700 ms.)
    f.t.advance_clock(std::chrono::seconds(1));
    f.toggle();
    f.click("dock-presets-count");
    EXPECT_TRUE(f.open());
}

TEST(DockPresetsPopover, TheToggleClosesAnOpenPopoverWhenNothingDismissedIt)
{
    PresetsFixture f;
    f.toggle();
    // Taken while the popover exists, as its entity id is part of the key and is out of reach
    // after the close.
    auto const key = dock_presets_bounds_key(f.host().popover->id());
    EXPECT_EQ(kit::menu_bounds_of(key, f.window->id()), f.t.bounds(*f.window, "dock-presets"))
        << "painted bounds kept for the web views";
    // Toggles the workspace directly. A real click on the button would count as a press outside
    // and dismiss the popover before the toggle ran.
    f.workspace.update(
        f.t.app(), [&](PresetsWorkspace& w, gui::Context<PresetsWorkspace>& cx) { w.toggle(*f.window, cx); });
    f.t.run_until_parked();
    EXPECT_FALSE(f.host().popover);
    EXPECT_FALSE(f.shows("dock-presets"));
    EXPECT_EQ(f.host().focus_taken_back, 1);
    // The recorded bounds go away with the popover, so nothing still treats that area as covered.
    EXPECT_FALSE(kit::menu_bounds_of(key, f.window->id()));
}

TEST(DockPresetsPlacement, UnderTheButtonAtLeastEightPixelsInsideTheDockOrAtTheDefault)
{
    struct Case {
        std::optional<gui::Bounds> dock;
        std::optional<gui::Bounds> button;
        // Measured from the dock's left edge, while both bounds are in window coordinates.
        float left;
    };
    gui::Bounds const dock { { 100, 40 }, { 800, 600 } };
    // If either bounds is missing the answer is the default of 150. Otherwise the button's left
    // less the dock's: 300 - 100 = 200 is used as it is, and 104 - 100 = 4 is raised to the margin
    // of 8.
    for (auto const& [dock_area, button, left] : std::array<Case, 6> { {
             { std::nullopt, std::nullopt, 150 },
             { dock, std::nullopt, 150 },
             { std::nullopt, gui::Bounds { { 300, 4 }, { 90, 28 } }, 150 },
             { dock, gui::Bounds { { 300, 4 }, { 90, 28 } }, 200 },
             { dock, gui::Bounds { { 104, 4 }, { 90, 28 } }, 8 },
             // Near the right edge: moved back to end 8 px inside the dock (800 - 360 - 8).
             { dock, gui::Bounds { { 800, 4 }, { 90, 28 } }, 432 },
         } })
        EXPECT_EQ(dock_presets_left({ dock_area, button }), left) << left;
}

TEST(DockPresetsPlacement, TheOpenPopoverSlidesDownToSixPixelsBelowTheDockTopUnderTheToggle)
{
    PresetsFixture f;
    // A bare click and not f.toggle(), which would run the clock past the animation whose start is
    // checked here.
    f.click("dock-presets-toggle");
    auto const dock_top = f.t.bounds(*f.window, "dock-area")->top();
    // The resting place is 6 px below the dock's top, so entering 4 px higher gives 6 - 4 = 2.
    EXPECT_FLOAT_EQ(f.t.bounds(*f.window, "dock-presets")->top(), dock_top + 2) << "it enters 4 px higher";
    // A style without an opacity counts as 1, so this passes only if 0 was really set.
    EXPECT_FLOAT_EQ(f.t.element(*f.window, "dock-presets")->style.opacity.value_or(1), 0) << "and faded out";
    f.t.advance_clock(std::chrono::milliseconds(200));
    f.redraw();
    EXPECT_FLOAT_EQ(f.t.element(*f.window, "dock-presets")->style.opacity.value_or(1), 1);
    auto const panel = f.t.bounds(*f.window, "dock-presets");
    auto const toggle = f.t.bounds(*f.window, "dock-presets-toggle");
    auto const dock = f.t.bounds(*f.window, "dock-area");
    ASSERT_TRUE(panel && toggle && dock);
    // Both are window coordinates. The popover is placed 300 - 40 = 260 into the dock, which
    // brings it back to the toggle's 300.
    EXPECT_FLOAT_EQ(panel->left(), toggle->left());
    EXPECT_FLOAT_EQ(panel->top(), dock->top() + 6);
    EXPECT_FLOAT_EQ(panel->size.width, DOCK_PRESETS_WIDTH);
}

} // namespace
} // namespace kovex::features

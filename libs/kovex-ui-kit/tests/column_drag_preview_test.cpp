// The column drag chip in a header row of three columns driven by the pointer: where it is drawn,
// how it looks, where a drop lands, and that every drag has a chip of its own.
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/kit/prim/column_drag_preview.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <gmock/gmock.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

using testing::open_rooted_window;

// What a table's column carries while dragged: the title first, then what only the table reads.
struct ColumnDrag {
    // Shared and immutable, so a copy of the payload can point at the same text without copying
    // it. Both the chip and the drop handler read the title from here.
    std::shared_ptr<std::string const> title;
    // Position of the column in the row, compared in can_drop so that a header refuses its own
    // drag.
    std::size_t index { 0 };
    int source { 1 };
};

// Something else a view may drag.
struct SymbolDrag {
    // Nothing in the row starts a drag of this type. It exists so that one target accepts a
    // different type from the one being dragged.
    std::string symbol;
};

// Three 100 × 30 headers from (0, 0), each a drag source and a target for the others, and below
// them a drop target of symbols only and an empty strip.
struct HeaderRow {
    // Read again at each build, so a test that changes a title must do so before it opens its
    // window.
    std::array<std::string, 3> titles { "Symbol", "Avg Cost", "Mkt Value" };
    std::vector<std::string> drops;
    // One entry per drag started, in order. The handles are weak because a strong one here would
    // keep a chip alive and hide whether it goes away with its drag.
    std::vector<gui::WeakEntity<ColumnDragPreview>> chips;

    // The handlers capture this row by pointer, so it must stay at the same address for as long as
    // a window can call them.
    gui::AnyElement build()
    {
        auto headers = gui::div();
        headers.flex();
        for (std::size_t i = 0; i < titles.size(); ++i) {
            auto header = gui::div();
            header.id(gui::ElementId("header", i))
                .w(gui::px(100))
                .h(gui::px(30))
                .on_drag(ColumnDrag { std::make_shared<std::string const>(titles[i]), i },
                    [this](ColumnDrag const& value, gui::Point<gui::Pixels> grab, gui::Window& window, gui::App& app) {
                        // The grab is the pointer's offset within the header: a press at 130, 10
                        // lands in the header starting at x = 100 and gives 30, 10.
                        auto chip = column_drag_preview(value, grab, window, app);
                        chips.push_back(chip.downgrade());
                        return chip;
                    })
                .can_drop([i](gui::Window::Drag const& drag, gui::Window&, gui::App&) {
                    // The drag's value is untyped here and the cast checks nothing. It holds
                    // because the headers are the only drag sources in the row and they all carry
                    // a ColumnDrag; a source of another type would need a type check first.
                    return static_cast<ColumnDrag const*>(drag.value.get())->index != i;
                })
                .on_drop<ColumnDrag>([this, i](ColumnDrag const& value, gui::Window&, gui::App&) {
                    drops.push_back(*value.title + " to " + std::to_string(i));
                })
                .child(titles[i]);
            headers.child(std::move(header));
        }
        // The rows stack in steps of 30 pixels: headers at y 0 to 30, the symbol target at 30 to
        // 60, the empty strip at 60 to 90. The release points in the tests depend on these bands.
        return gui::AnyElement(gui::div()
                                   .child(std::move(headers))
                                   .child(gui::div()
                                              .id("symbols")
                                              .w(gui::px(300))
                                              .h(gui::px(30))
                                              .on_drop<SymbolDrag>([this](SymbolDrag const& value, gui::Window&,
                                                                       gui::App&) { drops.push_back(value.symbol); }))
                                   .child(gui::div().id("blank").w(gui::px(300)).h(gui::px(30))));
    }
};

class ColumnDragPreviewTest : public ::testing::Test {
protected:
    ColumnDragPreviewTest() { testing::load_fonts_and_icons(t); }

    gui::Window& open()
    {
        return open_rooted_window(t, { 320, 120 }, [this](gui::Window&, gui::App&) { return row.build(); });
    }

    // A press on the header at `from` and a move to `to`, far enough to start a drag.
    void start_drag(gui::Window& window, gui::Point<gui::Pixels> from, gui::Point<gui::Pixels> to)
    {
        // The press alone shows no chip; the move with the left button held begins the drag. The
        // button stays down, so the caller ends the drag with mouse_up.
        t.mouse_down(window, from);
        t.mouse_move(window, to, gui::MouseButton::Left);
    }

    // Empty when the last frame drew no chip, which is how the tests see that a drag is over.
    std::optional<gui::Bounds> chip(gui::Window& window) { return t.bounds(window, "column-drag-preview"); }

    // Declared before the app, so it is constructed first and destroyed last.
    testing::ThemeGuard theme;
    gui::TestApp t;
    HeaderRow row;
};

TEST_F(ColumnDragPreviewTest, FollowsThePointerHeldWhereTheHeaderWasGrabbed)
{
    auto& window = open();
    EXPECT_FALSE(chip(window));
    start_drag(window, { 130, 10 }, { 140, 50 });
    ASSERT_TRUE(chip(window));
    EXPECT_EQ(chip(window)->origin, (gui::Point<gui::Pixels> { 110, 40 })) << "30, 10 into the grabbed header";
    t.mouse_move(window, { 260, 95 }, gui::MouseButton::Left);
    // The same 30, 10 offset holds on later moves: 260 - 30 = 230 and 95 - 10 = 85.
    EXPECT_EQ(chip(window)->origin, (gui::Point<gui::Pixels> { 230, 85 }));

    // Drawn after everything else of the window, so nothing covers it.
    auto const& primitives = window.scene().primitives;
    auto const chip_quad = testing::quad_index(window, *chip(window));
    ASSERT_TRUE(chip_quad);
    for (std::size_t i = *chip_quad + 1; i < primitives.size(); ++i)
        EXPECT_TRUE(std::holds_alternative<gui::GlyphRun>(primitives[i].kind)) << "only its title after it";

    t.mouse_up(window, { 260, 95 });
    EXPECT_FALSE(chip(window)) << "gone with the drag";
    // Two moves but one chip: the drag handler ran once, and the second move only shifted what it
    // made.
    ASSERT_EQ(row.chips.size(), 1u);
    EXPECT_FALSE(row.chips[0].upgrade()) << "the kit keeps no chip of its own";
}

TEST_F(ColumnDragPreviewTest, ADropLandsOnlyOnAnotherColumn)
{
    struct Case {
        char const* what;
        gui::Point<gui::Pixels> release;
        std::vector<std::string> drops;
    };
    // Every case drags the middle header, x 100 to 200. Releases at x = 250 and x = 20 hit columns
    // 2 and 0, and x = 180 is back on the source; y = 45 and y = 75 fall in the symbol target and
    // the empty strip.
    for (auto const& c : std::array<Case, 5> { {
             { "another column", { 250, 15 }, { "Avg Cost to 2" } },
             { "the column before it", { 20, 15 }, { "Avg Cost to 0" } },
             { "the dragged column itself", { 180, 15 }, {} },
             { "a target of symbols", { 150, 45 }, {} },
             { "nothing", { 150, 75 }, {} },
         } }) {
        SCOPED_TRACE(c.what);
        // The row outlives each pass, so drops from the case before would otherwise be counted
        // again.
        row.drops.clear();
        auto& window = open();
        // The first move leaves the header, so the case that releases on the dragged column really
        // returns to it.
        start_drag(window, { 150, 15 }, { 160, 40 });
        ASSERT_TRUE(window.dragged<ColumnDrag>());
        t.mouse_move(window, c.release, gui::MouseButton::Left);
        t.mouse_up(window, c.release);
        EXPECT_EQ(row.drops, c.drops);
        EXPECT_FALSE(window.has_active_drag());
        EXPECT_FALSE(chip(window));
    }
}

TEST_F(ColumnDragPreviewTest, EachDragMakesItsOwnChipNamingItsColumn)
{
    auto& window = open();
    auto const title_of = [&](std::size_t drag) {
        // The strong handle lasts only for this call, so looking at a chip does not prolong its
        // life.
        auto const chip = row.chips.at(drag).upgrade();
        return chip ? *chip->read(t.app()).title : std::string("(gone)");
    };
    start_drag(window, { 150, 15 }, { 150, 60 });
    EXPECT_EQ(title_of(0), "Avg Cost");
    t.mouse_up(window, { 150, 60 });
    start_drag(window, { 250, 15 }, { 250, 60 });
    ASSERT_EQ(row.chips.size(), 2u);
    EXPECT_EQ(title_of(1), "Mkt Value");
    // Checked while the second drag is still held, so the first chip is gone even with another one
    // alive.
    EXPECT_EQ(title_of(0), "(gone)") << "the first drag's chip went with it";
    t.mouse_up(window, { 250, 60 });
}

// The glyphs drawn after the chip's own quad (its title: nothing else is drawn after the chip),
// and how many of them lie inside the chip.
struct TitleGlyphs {
    std::size_t drawn { 0 };
    std::size_t inside { 0 };
};

TitleGlyphs title_glyphs(gui::Window const& window, gui::Bounds chip)
{
    TitleGlyphs glyphs;
    auto const& primitives = window.scene().primitives;
    auto const first = testing::quad_index(window, chip);
    // Without a matching quad the loop starts at the end and both counts stay zero.
    for (std::size_t i = first ? *first + 1 : primitives.size(); i < primitives.size(); ++i) {
        if (auto const* run = std::get_if<gui::GlyphRun>(&primitives[i].kind)) {
            // Summed over runs, since a title may be drawn in more than one.
            glyphs.drawn += run->positions.size();
            for (auto const& position : run->positions)
                glyphs.inside += chip.contains(position);
        }
    }
    return glyphs;
}

TEST_F(ColumnDragPreviewTest, ShowsTheWholeTitleOnAPopoverChipWithAnAccentBorder)
{
    struct Case {
        std::string title;
        // Glyphs of the title, all drawn inside the chip.
        std::size_t glyphs;
    };
    for (auto const& c : std::array<Case, 3> { {
             { "Avg Cost", 8 },
             { "", 0 },
             { "Unrealized P&L since the session opened (USD)", 45 },
         } }) {
        SCOPED_TRACE("\"" + c.title + "\"");
        // Set before the window opens, because the build callback copies the title into the drag
        // payload.
        row.titles[1] = c.title;
        // Wide enough for the 45-glyph title on one line: grabbed at 1, 1 and held at 106, 60, the
        // chip starts at x = 105 and has 595 pixels to its right.
        auto& window = open_rooted_window(t, { 700, 120 }, [this](gui::Window&, gui::App&) { return row.build(); });
        start_drag(window, { 101, 1 }, { 106, 60 });
        auto const* drawn = t.element(window, "column-drag-preview");
        ASSERT_TRUE(drawn);
        auto const& style = drawn->style;
        EXPECT_EQ(testing::background_of(drawn), theme_color(&ThemePalette::popover, t.app()));
        EXPECT_EQ(style.border_color, theme_color(&ThemePalette::accent, t.app()));
        EXPECT_EQ(drawn->text_style.color, theme_color(&ThemePalette::text, t.app()));
        EXPECT_FLOAT_EQ(drawn->text_style.font_size_in_pixels(14), 11);
        EXPECT_EQ(drawn->text_style.font_weight, 600);
        EXPECT_EQ(style.corner_radii, gui::Corners<gui::AbsoluteLength>::all(gui::px(4)));
        EXPECT_EQ(style.border_widths.top, gui::px(1));
        EXPECT_EQ(style.border_widths.left, gui::px(1));
        EXPECT_EQ(style.border_widths.bottom, gui::px(1));
        EXPECT_EQ(style.border_widths.right, gui::px(1));
        EXPECT_FLOAT_EQ(style.padding.left.absolute().to_pixels(14), 7);
        EXPECT_FLOAT_EQ(style.padding.right.absolute().to_pixels(14), 7);
        EXPECT_FLOAT_EQ(style.padding.top.absolute().to_pixels(14), 3.5f);
        EXPECT_FLOAT_EQ(style.padding.bottom.absolute().to_pixels(14), 3.5f);
        EXPECT_EQ(style.text.text_overflow, std::nullopt) << "no truncation of its own";

        auto const bounds = drawn->bounds;
        // Horizontal paddings of 7 + 7 and borders of 1 + 1 make 16; vertically 3.5 + 3.5 + 1 + 1
        // make 9. The empty title relies on these minimums.
        EXPECT_GE(bounds.size.width, 16) << "the paddings and border show with any title";
        EXPECT_GE(bounds.size.height, 9);
        auto const glyphs = title_glyphs(window, bounds);
        // Spaces count as glyphs, so "Avg Cost" gives 8. A shortened title would change this
        // count, while one spilling out of the chip would lower only the inside count.
        EXPECT_EQ(glyphs.drawn, c.glyphs);
        EXPECT_EQ(glyphs.inside, c.glyphs) << "the whole title, inside the chip";
        t.mouse_up(window, { 106, 60 });
    }
}

TEST_F(ColumnDragPreviewTest, TakesThePaletteInForceAtEachFrame)
{
    auto& window = open();
    start_drag(window, { 150, 15 }, { 150, 60 });
    auto const dark_popover = theme_color(&ThemePalette::popover, t.app());
    EXPECT_EQ(testing::background_of(t.element(window, "column-drag-preview")), dark_popover);
    // The preset changes in mid-drag with no pointer move, so the new colours must come from the
    // redraw and not from a new chip.
    set_theme_preset(ThemePreset::Light, t.app());
    refresh_windows(t.app());
    t.run_until_parked();
    auto const light_popover = theme_color(&ThemePalette::popover, t.app());
    // If both presets had the same popover colour, the check below would pass without the chip
    // having changed.
    ASSERT_NE(light_popover, dark_popover);
    EXPECT_EQ(testing::background_of(t.element(window, "column-drag-preview")), light_popover);
    EXPECT_EQ(
        t.element(window, "column-drag-preview")->style.border_color, theme_color(&ThemePalette::accent, t.app()));
    t.mouse_up(window, { 150, 60 });
}

TEST(ColumnDragChip, LooksAsKeptInALightAndADarkPreset)
{
    HeaderRow row;
    testing::expect_light_and_dark_snapshots(
        "column-drag-chip", { 320, 100 },
        [](gui::TestApp& t, gui::Window& window) {
            // Grabbed 20, 10 into the middle header and held at 150, 52, which puts the chip at
            // 130, 42. The button is not released, because the chip would vanish before the
            // snapshot.
            t.mouse_down(window, { 120, 10 });
            t.mouse_move(window, { 150, 52 }, gui::MouseButton::Left);
        },
        [&row](gui::Window&, gui::App&) { return row.build(); });
}

} // namespace
} // namespace kovex::kit

// The rows of the views' drop-down menus as drawn in a rooted window: the check mark of the
// current option, a long label clipped before it, and the hover and pressed fills.
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/check_menu_item.h>
#include <kovex/kit/tokens/tokens.h>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace kovex::kit {
namespace {

// Draws a small menu from a list of plain rows and checks what ends up in the window: sprites,
// bounds, text colours and fills. menu_panel turns the rows into elements, the fixture's show()
// opens a window on them, and tests then look rows up by their ids. show() must come first, since
// the window pointer is null until then. The snapshot test reuses the same panel without the
// fixture.
struct Row {
    gui::ElementId id;
    std::string label;
    bool checked;
};

// A 180 px wide menu panel of the rows.
gui::AnyElement menu_panel(std::vector<Row> const& rows, gui::App& app)
{
    auto panel = column_box();
    panel.id("menu")
        .w(gui::px(180))
        .p(gui::px(4))
        .bg(theme_color(&ThemePalette::popover, app))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .rounded(gui::px(6));
    // Rows are added in list order, which the tests rely on when they match check marks to rows.
    for (auto const& row : rows)
        panel.child(check_menu_item(row.id, row.label, row.checked, app));
    return gui::AnyElement(std::move(panel));
}

class CheckMenuItemTest : public ::testing::Test {
protected:
    void show(std::vector<Row> rows)
    {
        // Fonts and icons come before the window, so that its first frame already measures labels
        // and draws marks with them.
        testing::load_fonts_and_icons(t);
        // The callback owns the rows because it runs again for later frames, long after show() has
        // returned. It only lends them to the panel, so each frame gets the full list.
        window = &testing::open_rooted_window(
            t, { 240, 200 }, [rows = std::move(rows)](gui::Window&, gui::App& app) { return menu_panel(rows, app); });
    }
    // Dereferences the lookup, so the row must be in the drawn window.
    gui::Bounds bounds(gui::ElementId const& id) { return *t.bounds(*window, id); }
    // Empty when the row paints no background, which is how a row at rest looks.
    std::optional<gui::Hsla> fill(gui::ElementId const& id) { return testing::background_of(t.element(*window, id)); }

    testing::ThemeGuard theme;
    gui::TestApp t;
    gui::Window* window { nullptr };
};

TEST_F(CheckMenuItemTest, OnlyACheckedRowEndsWithTheCheckMarkAndALongLabelIsClippedBeforeIt)
{
    gui::ElementId const indexed("oe-mi", 3);
    show({ { "last", "Last", true }, { "bid", "Bid", false },
        { indexed, "Midpoint of the national best bid and offer", true } });
    auto const marks = testing::sprites_of(*window, "icons/check.svg");
    // Fatal on a wrong count, because the loop below indexes both marks.
    ASSERT_THAT(marks, ::testing::SizeIs(2)) << "the unchecked row keeps no place for one";

    // Marks come in the order of the rows, so the first belongs to "last". The id is spelled out
    // as an ElementId to give both pairs one type, which the list needs.
    for (auto const& [mark, id] : { std::pair { marks[0], gui::ElementId("last") }, std::pair { marks[1], indexed } }) {
        SCOPED_TRACE(id.to_string());
        auto const row = bounds(id);
        EXPECT_EQ(mark.bounds.size, (gui::Size<gui::Pixels> { 14, 14 }));
        EXPECT_EQ(mark.color, theme_color(&ThemePalette::text, t.app()));
        EXPECT_NEAR(mark.bounds.right(), row.right() - 8, 1e-3) << "at the right end, inside the padding";
        EXPECT_NEAR(mark.bounds.center().y, row.center().y, 1e-3);
    }
    // Equal sizes show that the long label neither wraps into a taller row nor widens it.
    EXPECT_EQ(bounds(indexed).size, bounds("last").size) << "one line, whatever the label";
    EXPECT_EQ(bounds("bid").size, bounds("last").size);
    EXPECT_EQ(t.element(*window, "last")->text_style.color, theme_color(&ThemePalette::popover_text, t.app()));
}

TEST_F(CheckMenuItemTest, ARowFillsUnderThePointerAndWhilePressedWhetherCheckedOrNot)
{
    show({ { "checked", "Last", true }, { "unchecked", "Bid", false } });
    for (char const* id : { "checked", "unchecked" }) {
        SCOPED_TRACE(id);
        auto const middle = bounds(id).center();
        // On the second pass the pointer still rests on the first row, so this also shows that
        // hovering one row leaves its neighbour unfilled.
        EXPECT_EQ(fill(id), std::nullopt);
        t.mouse_move(*window, middle);
        EXPECT_EQ(window->cursor_style(), gui::CursorStyle::PointingHand);
        EXPECT_EQ(fill(id), theme_color(&ThemePalette::hover_bg, t.app()));
        t.mouse_down(*window, middle);
        EXPECT_EQ(fill(id), theme_color(&ThemePalette::secondary_active, t.app()));
        t.mouse_up(*window, middle);
        // The pointer has not left the row, so releasing the button returns it to the hover fill,
        // not to none.
        EXPECT_EQ(fill(id), theme_color(&ThemePalette::hover_bg, t.app()));
    }
}

TEST(CheckMenuItems, LookAsKeptInALightAndADarkPreset)
{
    // The pointer is put on the "bid" row first, so the pictures include a hover fill beside
    // checked, unchecked and clipped rows. The panel and its margins take 180 + 2 * 8 = 196 px of
    // the 200 px width.
    testing::expect_light_and_dark_snapshots(
        "check-menu", { 200, 150 },
        [](gui::TestApp& t, gui::Window& window) { t.mouse_move(window, t.bounds(window, "bid")->center()); },
        [](gui::Window&, gui::App& app) {
            return gui::AnyElement(
                gui::div()
                    .p(gui::px(8))
                    .child(menu_panel({ { "last", "Last", true }, { "bid", "Bid", false }, { "ask", "Ask", false },
                                          { "mid", "Midpoint of the national best bid and offer", true } },
                        app)));
        });
}

} // namespace
} // namespace kovex::kit

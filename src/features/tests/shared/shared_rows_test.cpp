// The shared tab strip, card, detail row and hint cell as drawn in a headless window.
#include <kovex/features/shared/shared_rows.h>

#include <kovex/app/inter_fonts.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

using namespace std::chrono_literals;
using kit::ThemePalette;

using Build = std::function<gui::AnyElement(gui::Window&, gui::App&)>;

// Draws shared widgets in a headless window and reads back their bounds, text colours and clicks.
// A test passes a build function to the fixture's show, which wraps it in a page view, opens a
// window on it and lets the app settle, so a frame is there to query. Elements are then found by
// id, which ties these tests to the ids the widgets give their parts. The build function runs at
// every draw, so whatever it captures by reference must live as long as the window is used.
struct Page {
    Build build;

    gui::AnyElement render(gui::Window& window, gui::Context<Page>& cx)
    {
        return gui::AnyElement(kit::column_box().id("page").size_full().child(build(window, cx.app())));
    }
};

class SharedRowsTest : public ::testing::Test {
protected:
    // The palette and fonts are set before a test can open a window, so the first frame already
    // uses them.
    SharedRowsTest()
    {
        kit::apply_theme_palette(kit::ThemePreset::Dark, kit::preset_palette(kit::ThemePreset::Dark), t.app());
        app::register_inter_fonts(t.app());
    }

    // The window belongs to the test app, so the reference is for use within the test. The default
    // width of 400 is what the card test's numbers rest on.
    gui::Window& show(Build build, gui::Size<gui::Pixels> size = { 400, 200 })
    {
        auto& window = t.open_window(size, gui::AnyView(t.app().new_entity(Page { std::move(build) })));
        t.run_until_parked();
        return window;
    }

    // Gives nothing when no element with that id was drawn, so a missing element fails the colour
    // comparison instead of being dereferenced.
    std::optional<gui::Hsla> text_color(gui::Window& window, gui::ElementId const& id)
    {
        if (auto const* element = t.element(window, id))
            return element->text_style.color;
        return std::nullopt;
    }

    gui::TestApp t;
};

// There is one label more than there are refs, on purpose: the strip must stop at the shorter
// list.
std::vector<std::string> const labels { "Recent", "History", "Extra" };
std::vector<TabRef> const refs { { 4, "show_recent_tab" }, { 4, "show_history_tab" } };

TEST_F(SharedRowsTest, TabStripPairsLabelsWithRefsAndMarksTheSelectedTab)
{
    // Index 1 is a real tab and 5 lies past the end. With 5 no tab may be marked, so both keep the
    // muted colour.
    for (std::size_t selected : { std::size_t { 1 }, std::size_t { 5 } }) {
        SCOPED_TRACE(selected);
        auto& window = show([selected](gui::Window& w, gui::App& a) {
            return gui::AnyElement(tab_strip("tabs", labels, selected, {}, refs, w, a));
        });
        EXPECT_TRUE(t.bounds(window, gui::ElementId("tab", 1)));
        // "Extra" has no ref to pair with, so it gets no tab.
        EXPECT_FALSE(t.bounds(window, gui::ElementId("tab", 2)));
        EXPECT_EQ(text_color(window, gui::ElementId("tab", 0)), kit::theme_color(&ThemePalette::text_muted, t.app()));
        EXPECT_EQ(text_color(window, gui::ElementId("tab", 1)),
            kit::theme_color(selected == 1 ? &ThemePalette::text : &ThemePalette::text_muted, t.app()));
        // The tabs sit on the strip's bottom edge.
        EXPECT_EQ(t.bounds(window, gui::ElementId("tab", 0))->bottom(), t.bounds(window, "tabs")->bottom() - 1);
    }
}

// The strip reports clicks but does not move the selection itself: the build function passes 0 at
// every draw. The click on tab 0, already selected, is reported as well.
TEST_F(SharedRowsTest, TabClickSelectsAndHoverShowsTheTabsDefaultKey)
{
    std::vector<std::size_t> clicked;
    auto& window = show([&clicked](gui::Window& w, gui::App& a) {
        return gui::AnyElement(tab_strip(
            "tabs", labels, 0, [&clicked](std::size_t index, gui::Window&, gui::App&) { clicked.push_back(index); },
            refs, w, a));
    });
    t.click(window, gui::ElementId("tab", 1));
    t.click(window, gui::ElementId("tab", 0));
    EXPECT_EQ(clicked, (std::vector<std::size_t> { 1, 0 }));

    // The shortcut hint waits for the pointer to rest, so the clock has to be moved on before it
    // can be found.
    t.mouse_move(window, t.bounds(window, gui::ElementId("tab", 1))->center());
    t.advance_clock(500ms);
    t.run_until_parked();
    EXPECT_TRUE(t.bounds(window, "tab-shortcut"));
}

TEST_F(SharedRowsTest, DetailRowColoursTheValueByToneAndCutsALongLabel)
{
    struct Case {
        std::uint8_t tone;
        std::uint32_t ThemePalette::*color;
    };
    // Tone 7 lies beyond the three tones listed before it and must take the down colour, as 2
    // does.
    for (auto [tone, color] : std::array<Case, 4> { {
             { 0, &ThemePalette::text },
             { 1, &ThemePalette::up },
             { 2, &ThemePalette::down },
             { 7, &ThemePalette::down },
         } }) {
        SCOPED_TRACE(int(tone));
        // At 160 pixels the long label and the value cannot both fit, which forces the cut.
        auto& window = show(
            [tone](gui::Window&, gui::App& app) {
                return gui::AnyElement(detail_row(
                    "Maintenance requirement of the whole account", "1,234,567.89", static_cast<DetailTone>(tone), app)
                                           .id("row"));
            },
            { 160, 100 });
        EXPECT_EQ(text_color(window, "value"), kit::theme_color(color, t.app()));
        auto const row = *t.bounds(window, "row");
        auto const value = *t.bounds(window, "value");
        // The value stays inside the row and keeps more than 40 pixels, while the label ends
        // before it begins: the label gives way, not the number.
        EXPECT_LE(value.right(), row.right());
        EXPECT_GT(value.size.width, 40);
        EXPECT_LT(t.bounds(window, "label")->right(), value.left());
    }
}

TEST_F(SharedRowsTest, TitledCardsShareTheRow)
{
    auto& window = show([](gui::Window&, gui::App& a) {
        auto row = kit::row_box();
        // The row has to fill the window for the cards to have 400 pixels to share, 200 each.
        // Their contents are equally short, so the equal widths are not a matter of long text.
        row.w_full().items_start();
        row.child(titled_card("Balances", gui::AnyElement(gui::div().child("a")), a).id("left"));
        row.child(titled_card("Margin", gui::AnyElement(gui::div().child("b")), a).id("right"));
        auto column = kit::column_box();
        column.child(std::move(row));
        column.child(menu_note_row("Loading…", a));
        return gui::AnyElement(std::move(column));
    });
    EXPECT_EQ(t.bounds(window, "left")->size.width, 200);
    EXPECT_EQ(t.bounds(window, "right")->size.width, 200);
}

} // namespace
} // namespace kovex::features

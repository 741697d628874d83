// The kit's shared composite pieces: the symbol meta line, the search fields, the frame, the
// rules, the caption, the symbol list header and the two-squares glyph, drawn in a rooted window.
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/composite_rows.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/kit/tokens/tokens.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::kit {
namespace {

using Build = std::function<gui::AnyElement(gui::Window&, gui::App&)>;

// A rooted window showing `build`'s element at the top of a 320 px wide column.
gui::Window& show(gui::TestApp& t, Build build)
{
    // Loaded before the window opens, so that the first frame already has its text and icons.
    testing::load_fonts_and_icons(t);
    // The window keeps the builder and can run it for each redraw, so `build` has to give the same
    // element again and must not use up what it captured.
    return testing::open_rooted_window(t, { 320, 200 }, [build = std::move(build)](gui::Window& window, gui::App& app) {
        // Children are aligned to the start and keep their own width; an element that should span
        // the 320 px has to ask for it.
        return gui::AnyElement(column_box().id("page").size_full().items_start().child(build(window, app)));
    });
}

// Finds what an element painted by looking for a quad with exactly its bounds. The first in
// drawing order wins, and nullopt means that nothing was painted there, for instance because the
// fill belongs to a child of another size.
std::optional<gui::Quad> quad_at(gui::Window const& window, gui::Bounds bounds)
{
    for (auto const& quad : testing::quads_of(window))
        if (quad.bounds == bounds)
            return quad;
    return std::nullopt;
}

// Parts are trimmed first and then joined if anything is left, so "SPY", " " and "" give "SPY"
// with no separator hanging on. The type is matched whatever its case and padding, " eTf "
// becoming "ETF". One without a label of its own gets a capital first letter, beyond ASCII too. A
// type that repeats the first part is kept: "Index" and "INDEX" both appear.
TEST(SymbolMetaLine, JoinsTheTrimmedNonEmptyPartsWithTheTypesLabel)
{
    struct Case {
        std::string_view first, second, type, line;
    };
    for (auto const& [first, second, type, line] : std::vector<Case> {
             { "", "NASDAQ", "stock", "NASDAQ \u00B7 Stock" },
             { " Apple Inc. ", "NASDAQ", " eTf ", "Apple Inc. \u00B7 NASDAQ \u00B7 ETF" },
             { "", "", "", "" },
             { "SPY", " ", "", "SPY" },
             { "", "", "\u00E9tf fund", "\u00C9tf fund" },
             { "Index", "", "INDEX", "Index \u00B7 INDEX" },
         })
        EXPECT_EQ(symbol_meta_line(first, second, type), line) << first << "|" << second << "|" << type;
}

TEST(SearchBox, HasItsSizesHeightAndShowsTheAccentBorderOnlyWhileFocusedWithoutMoving)
{
    struct Case {
        bool large;
        bool focused;
        float height;
    };
    testing::ThemeGuard theme;
    // Indexed by `large`: slot 0 holds the small box's icon bounds, slot 1 the large one's.
    std::optional<gui::Bounds> unfocused_bounds[2];
    // The order of the cases matters: for each size the unfocused one comes first and stores the
    // icon's place, which the focused one then compares with.
    for (auto const& [large, focused, height] :
        std::vector<Case> { { true, false, 32 }, { true, true, 32 }, { false, false, 22 }, { false, true, 22 } }) {
        SCOPED_TRACE(std::string(large ? "large" : "small") + (focused ? " focused" : ""));
        gui::TestApp t;
        // The builder runs again for each frame, but the input state needs a window and should be
        // made once. The shared pointer lets the first run create it and later runs find it, since
        // copies of the lambda all point to the same optional.
        auto state = std::make_shared<std::optional<gui::Entity<InputState>>>();
        auto& window = show(t, [=](gui::Window& window, gui::App& app) {
            if (!*state)
                *state = app.new_entity<InputState>(
                    [&](gui::Context<InputState>& cx) { return new_input_state(window, cx); });
            auto input = large ? search_box_large(**state, focused, app) : search_box_small(**state, focused, app);
            // The wrapper only fixes the width and supplies an id. Its height comes from the field
            // inside, so the two share their bounds and quad_at can find the field's quad by the
            // wrapper's.
            return gui::AnyElement(
                gui::div().id("box").w(gui::px(200)).child(std::move(input).into_element(window, app)));
        });
        auto const bounds = *t.bounds(window, "box");
        EXPECT_FLOAT_EQ(bounds.size.height, height);
        auto const field = quad_at(window, bounds);
        ASSERT_TRUE(field);
        // A clear border is laid out but not drawn.
        if (focused) {
            EXPECT_FLOAT_EQ(field->border_widths.top, 1);
            EXPECT_EQ(field->border_color, theme_color(&ThemePalette::accent, t.app()));
        } else {
            // Either way of having no visible border will do: none in the quad, or one with a
            // fully transparent colour.
            EXPECT_TRUE(field->border_widths.top == 0 || field->border_color.a == 0);
        }
        // Checked in both states, since focus may change only the border.
        EXPECT_EQ(field->background, gui::Fill(theme_color(&ThemePalette::text, t.app()).opacity(0.05f)));
        auto const icons = testing::sprites_of(window, "icons/search.svg");
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_FLOAT_EQ(icons[0].bounds.size.width, large ? 14 : 11);
        EXPECT_EQ(icons[0].color, theme_color(&ThemePalette::text_muted, t.app()));
        if (!focused) {
            // Kept for the focused case of the same size. The icon would shift if the border took
            // up room only while focused.
            unfocused_bounds[large] = icons[0].bounds;
        } else {
            EXPECT_EQ(unfocused_bounds[large], icons[0].bounds) << "focusing moves nothing";
        }
    }
}

TEST(ControlFrame, TakesItsSizesHeightAndTheFieldsLook)
{
    testing::ThemeGuard theme;
    // The heights are written as floats so that all the pairs have one type, without which the
    // braced list couldn't be looped over.
    for (auto [size, height] : { std::pair { ControlSize::Xs, 24.0f }, std::pair { ControlSize::Sm, 32.0f },
             std::pair { ControlSize::Md, 36.0f }, std::pair { ControlSize::Lg, 40.0f } }) {
        SCOPED_TRACE(height);
        // Each size gets an app and window of its own, so nothing laid out for the size before can
        // affect it.
        gui::TestApp t;
        auto& window = show(t, [size](gui::Window&, gui::App& app) {
            return gui::AnyElement(control_frame(size, app).id("frame").child("ctrl-k"));
        });
        auto const bounds = *t.bounds(window, "frame");
        EXPECT_FLOAT_EQ(bounds.size.height, height);
        // Finding one quad with exactly the frame's bounds shows that the fill and the border
        // belong to the frame and not to its content.
        auto const frame = quad_at(window, bounds);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->background, gui::Fill(theme_color(&ThemePalette::elevated, t.app())));
        EXPECT_EQ(frame->border_color, theme_color(&ThemePalette::input_border, t.app()));
        EXPECT_FLOAT_EQ(frame->corner_radii.top_left, 6);
    }
}

TEST(CompositeRows, RulesCaptionGlyphAndHeaderHaveTheirSizesAndColours)
{
    testing::ThemeGuard theme;
    // Declared before the app, so the preferences are destroyed after the app they are installed
    // in.
    testing::TestPrefs prefs;
    gui::TestApp t;
    prefs.install(t.app());
    auto& window = show(t, [](gui::Window&, gui::App& app) {
        // The column takes the full width, which gives the rule and the caption the 320 px
        // expected below. The separator stands in a row because it is a vertical line.
        return gui::AnyElement(column_box()
                                   .w_full()
                                   .child(row_box().id("bar").child(border_separator(app).id("separator")))
                                   .child(surface_muted_block(app).id("rule"))
                                   .child(section_caption("No results", app).id("caption"))
                                   .child(row_box()
                                              .child(square_toggle_glyph(true, app).id("on"))
                                              .child(square_toggle_glyph(false, app).id("off")))
                                   .child(symbol_description_row(app).id("header")));
    });
    auto const separator = *t.bounds(window, "separator");
    EXPECT_EQ(separator.size, (gui::Size<gui::Pixels> { 1, 16 }));
    EXPECT_EQ(quad_at(window, separator)->background, gui::Fill(theme_color(&ThemePalette::border, t.app())));
    auto const rule = *t.bounds(window, "rule");
    EXPECT_EQ(rule.size, (gui::Size<gui::Pixels> { 320, 1 }));
    EXPECT_EQ(quad_at(window, rule)->background, gui::Fill(theme_color(&ThemePalette::surface_muted, t.app())));
    auto const caption = *t.bounds(window, "caption");
    EXPECT_FLOAT_EQ(caption.size.width, 320);
    // Only a lower bound, as the rest of the height comes from the text's line.
    EXPECT_GT(caption.size.height, 32);

    // The glyph's squares: the back one unfilled at (5, 1), the front one on the surface at (1, 5).
    for (auto [id, role] :
        { std::pair { "on", &ThemePalette::accent }, std::pair { "off", &ThemePalette::text_muted } }) {
        // In the 15 px box the back square covers x 5 to 14 and y 1 to 10, the front one x 1 to 10
        // and y 5 to 14. They overlap from 5 to 10 both ways, so the front one needs its surface
        // fill and has to be drawn later to hide the back one's corner.
        auto const box = *t.bounds(window, id);
        EXPECT_EQ(box.size, (gui::Size<gui::Pixels> { 15, 15 }));
        auto const back = quad_at(window, { { box.origin.x + 5, box.origin.y + 1 }, { 9, 9 } });
        auto const front = quad_at(window, { { box.origin.x + 1, box.origin.y + 5 }, { 9, 9 } });
        // Both are checked before they are dereferenced below; a square of another size or place
        // would leave one of them empty.
        ASSERT_TRUE(back && front) << id;
        EXPECT_EQ(back->border_color, theme_color(role, t.app())) << id;
        EXPECT_EQ(front->border_color, theme_color(role, t.app())) << id;
        EXPECT_EQ(front->background, gui::Fill(theme_color(&ThemePalette::surface, t.app()))) << id;
        EXPECT_LT(*testing::quad_index(window, back->bounds), *testing::quad_index(window, front->bounds))
            << "the front one is drawn last";
    }

    for (auto [density, height] :
        { std::pair { storage::TableDensity::Compact, 24.0f }, std::pair { storage::TableDensity::Standard, 26.0f },
            std::pair { storage::TableDensity::Comfortable, 28.0f } }) {
        // The density changes while the window is open, so this also covers the redraw: the
        // header's height is read only after pending work has run.
        set_table_density(density, t.app());
        t.run_until_parked();
        EXPECT_FLOAT_EQ(t.bounds(window, "header")->size.height, height);
    }
    // Read after the loop, so this is the header as drawn at the last density, Comfortable.
    EXPECT_EQ(quad_at(window, *t.bounds(window, "header"))->background,
        gui::Fill(theme_color(&ThemePalette::hover_bg, t.app())));
}

} // namespace
} // namespace kovex::kit

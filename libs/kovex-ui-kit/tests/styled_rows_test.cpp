// The kit's styled rows, placeholders and headers as drawn in a rooted window.
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/kit/tokens/tokens.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

using Build = std::function<gui::AnyElement(gui::App&)>;

// A rooted window showing `build`'s element at the top of a 320 px wide column.
gui::Window& show(gui::TestApp& t, Build build, gui::Size<gui::Pixels> size = { 320, 240 })
{
    testing::load_fonts_and_icons(t);
    // The window keeps the builder and calls it at each render, so `build` is moved in and must
    // own what it captures. The page fills the window from its top left corner, which lets tests
    // compare positions with plain numbers such as 12 + 72.
    return testing::open_rooted_window(t, size, [build = std::move(build)](gui::Window&, gui::App& app) {
        return gui::AnyElement(column_box().id("page").size_full().child(build(app)));
    });
}

// Text is found by its colour alone, compared exactly, so a test must ask for a colour that no
// other text on its page uses. The runs are copied out of the scene, so they stay usable after a
// later frame replaces it.
std::vector<gui::GlyphRun> glyph_runs(gui::Window const& window, gui::Hsla color)
{
    std::vector<gui::GlyphRun> runs;
    for (auto const& primitive : window.scene().primitives) {
        if (auto const* run = std::get_if<gui::GlyphRun>(&primitive.kind); run && run->color == color)
            runs.push_back(*run);
    }
    return runs;
}

// The quads of the last frame that are `width` wide and, when given, `height` high.
std::vector<gui::Quad> quads_sized(
    gui::Window const& window, gui::Pixels width, std::optional<gui::Pixels> height = std::nullopt)
{
    std::vector<gui::Quad> quads;
    for (auto const& primitive : window.scene().primitives) {
        auto const* quad = std::get_if<gui::Quad>(&primitive.kind);
        // Sizes are compared exactly, which suits the whole-pixel bars and lines looked for here.
        // With no height given, any quad of that width matches.
        if (quad && quad->bounds.size.width == width && (!height || quad->bounds.size.height == *height))
            quads.push_back(*quad);
    }
    return quads;
}

TEST(StatRow, DrawsTheLabelMutedAndTheValueInTheTonesColour)
{
    // Pairs a tone with the palette field its value is drawn in, as a pointer to member that
    // theme_color resolves for the app.
    struct Case {
        Tone tone;
        std::uint32_t ThemePalette::*color;
    };
    // Declared ahead of the app so that it is destroyed after it.
    testing::ThemeGuard theme;
    for (auto [tone, color] : { Case { Tone::Neutral, &ThemePalette::text }, Case { Tone::Positive, &ThemePalette::up },
             Case { Tone::Negative, &ThemePalette::down }, Case { Tone::Warning, &ThemePalette::warning } }) {
        SCOPED_TRACE(static_cast<int>(tone));
        gui::TestApp t;
        auto& window = show(t, [tone](gui::App& app) {
            return gui::AnyElement(stat_row("Account Value", "125,300.50", tone, app).id("stat"));
        });
        // Checks the tone's token on its own first, so a wrong mapping can be told apart from a
        // row that ignores its tone.
        EXPECT_EQ(rgb_to_hsla(tone_fg(tone, t.app())), theme_color(color, t.app()));
        // The value is the one run in the tone's colour and the label the one muted run; a label
        // that took the tone's colour too would give 2 and 0.
        EXPECT_THAT(glyph_runs(window, theme_color(color, t.app())), ::testing::SizeIs(1));
        EXPECT_THAT(glyph_runs(window, theme_color(&ThemePalette::text_muted, t.app())), ::testing::SizeIs(1));
        EXPECT_EQ(t.bounds(window, "stat")->size.width, 320);
    }
}

TEST(EmptyPlaceholder, ShowsTheDetailAsASecondLineOnlyWhenGiven)
{
    testing::ThemeGuard theme;
    for (bool const with_detail : { false, true }) {
        SCOPED_TRACE(with_detail ? "with a detail" : "without");
        gui::TestApp t;
        auto& window = show(t, [with_detail](gui::App& app) {
            auto detail = with_detail ? std::optional<std::string>("Try another filter") : std::nullopt;
            return gui::AnyElement(empty_placeholder("No headlines match", std::move(detail), app));
        });
        // The message stays a single muted run in both cases; only the count of subtle runs, 0 or
        // 1, follows the detail.
        EXPECT_THAT(glyph_runs(window, theme_color(&ThemePalette::text_muted, t.app())), ::testing::SizeIs(1));
        EXPECT_THAT(glyph_runs(window, theme_color(&ThemePalette::text_subtle, t.app())),
            ::testing::SizeIs(with_detail ? 1 : 0));
    }
}

TEST(SearchResultRow, OnlyTheHighlightedRowCarriesTheAccentBarAndTintAndHoverChangesOnlyTheOthers)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    auto const accent = theme_color(&ThemePalette::accent, t.app());
    auto& window = show(t, [](gui::App& app) {
        return gui::AnyElement(column_box()
                                   .w_full()
                                   .child(search_result_row("result-0", "AAPL", "Apple Inc.", true, app))
                                   .child(search_result_row("result-1", "MSFT", "Microsoft Corporation", false, app)));
    });
    // Looks the element up again at each call, so the same lambda serves before and after the
    // mouse moves.
    auto const fill = [&](char const* id) { return testing::background_of(t.element(window, id)); };
    EXPECT_EQ(fill("result-0"), accent.opacity(0.11f));
    EXPECT_EQ(fill("result-1"), std::nullopt);
    auto const bars = quads_sized(window, 3);
    ASSERT_THAT(bars, ::testing::SizeIs(1)) << "the other row's bar has no fill and paints nothing";
    EXPECT_EQ(bars[0].background, gui::Fill(accent));
    auto const row = *t.bounds(window, "result-0");
    EXPECT_EQ(bars[0].bounds.origin, row.origin);
    // The row's last pixel belongs to its bottom border, so a 24 px row gets a 23 px bar.
    EXPECT_EQ(bars[0].bounds.size.height, row.size.height - 1) << "down to the bottom border";

    // The order matters: the loop ends with the pointer over result-1, and the hover check after
    // it relies on that.
    for (char const* id : { "result-0", "result-1" }) {
        t.mouse_move(window, t.bounds(window, id)->center());
        EXPECT_EQ(window.cursor_style(), gui::CursorStyle::PointingHand) << id;
    }
    EXPECT_EQ(fill("result-1"), theme_color(&ThemePalette::hover_bg, t.app()));
    // Back over the highlighted row, whose tint must stay at 0.11 of the accent instead of turning
    // into the hover colour.
    t.mouse_move(window, t.bounds(window, "result-0")->center());
    EXPECT_EQ(fill("result-0"), accent.opacity(0.11f));
}

TEST(SearchResultRow, ALongSymbolEndsInAnEllipsisWithinItsCellAndTheNameKeepsItsPlace)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    auto& window = show(t, [](gui::App& app) {
        return gui::AnyElement(search_result_row("result", "BRK.B-LONGER-NAME", "Berkshire Hathaway", false, app));
    });
    auto const primary = glyph_runs(window, theme_color(&ThemePalette::text, t.app()));
    auto const secondary = glyph_runs(window, theme_color(&ThemePalette::text_muted, t.app()));
    ASSERT_THAT(primary, ::testing::SizeIs(1));
    ASSERT_THAT(secondary, ::testing::SizeIs(1));
    // The cell starts after the 12 px padding and is 72 px wide with 8 px of it padding.
    EXPECT_LT(primary[0].positions.back().x, 12 + 64);
    // The symbol has 17 characters, so fewer than 17 glyphs shows that some were dropped for the
    // ellipsis and not merely clipped when painted.
    EXPECT_LT(primary[0].glyphs.size(), std::string("BRK.B-LONGER-NAME").size()) << "cut";
    // The name starts at 12 + 72 = 84 px even though the symbol is too long for its cell; the
    // tolerance of 1 px allows for glyph placement.
    EXPECT_NEAR(secondary[0].positions.front().x, 12 + 72, 1);
}

TEST(SearchResultRow, FollowsTheTableDensityFromTheNextRender)
{
    testing::ThemeGuard theme;
    testing::TestPrefs prefs;
    gui::TestApp t;
    prefs.install(t.app());
    auto& window = show(t,
        [](gui::App& app) { return gui::AnyElement(search_result_row("result", "AAPL", "Apple Inc.", false, app)); });
    // The window is already open, so this checks that a later change reaches a row drawn before
    // it. The new height is read only after run_until_parked has let the pending redraw happen.
    set_table_density(storage::TableDensity::Compact, t.app());
    t.run_until_parked();
    EXPECT_EQ(t.bounds(window, "result")->size.height, 22);
    set_table_density(storage::TableDensity::Comfortable, t.app());
    t.run_until_parked();
    EXPECT_EQ(t.bounds(window, "result")->size.height, 28);
}

TEST(PanelHeader, DrawsADividerBeforeEachOfTheSubtitleAndTheExtraElement)
{
    struct Case {
        bool subtitle;
        bool extra;
        std::size_t dividers;
    };
    testing::ThemeGuard theme;
    for (auto [subtitle, extra, dividers] :
        { Case { false, false, 0 }, Case { true, false, 1 }, Case { false, true, 1 }, Case { true, true, 2 } }) {
        // Prints the two flags as digits, so "10" names the case with a subtitle and no extra
        // element.
        SCOPED_TRACE(std::to_string(subtitle) + std::to_string(extra));
        gui::TestApp t;
        auto& window = show(t, [subtitle, extra](gui::App& app) {
            // Both optionals are made inside the builder because they are moved into the header,
            // so each render needs new ones.
            auto shown_subtitle = subtitle ? std::optional<std::string>("AAPL") : std::nullopt;
            auto shown_extra
                = extra ? std::optional<gui::AnyElement>(gui::div().id("extra").size(gui::px(12))) : std::nullopt;
            return gui::AnyElement(
                panel_header("header", "Chart", std::move(shown_subtitle), std::move(shown_extra), app)
                    .child(gui::div().id("control").size(gui::px(20))));
        });
        auto const header = *t.bounds(window, "header");
        EXPECT_EQ(header.size, (gui::Size<gui::Pixels> { 320, 40 }));
        EXPECT_EQ(testing::background_of(t.element(window, "header")), theme_color(&ThemePalette::title_bar, t.app()));
        // Picks the dividers by their size, 1 by 16 px. With none expected the loop below has
        // nothing to check, so the count is what covers that case.
        auto const lines = quads_sized(window, 1, 16);
        EXPECT_EQ(lines.size(), dividers);
        for (auto const& line : lines)
            EXPECT_EQ(line.background, gui::Fill(theme_color(&ThemePalette::border, t.app())));
        // The control's right edge lands at 314, 6 px short of the window's edge, in all four
        // cases.
        EXPECT_EQ(t.bounds(window, "control")->right(), 320 - 6) << "appended controls go to the right end";
    }
}

TEST(StyledRows, GrowWithTheFontScale)
{
    testing::ThemeGuard theme;
    testing::TestPrefs prefs(testing::font_scale_json("1.3"));
    gui::TestApp t;
    // Installed before the window opens, so the first layout already uses the scale.
    prefs.install(t.app());
    auto& window = show(t, [](gui::App& app) {
        return gui::AnyElement(column_box()
                                   .w_full()
                                   .child(panel_header("header", "Positions", std::nullopt, std::nullopt, app))
                                   .child(search_result_row("result", "AAPL", "Apple Inc.", false, app)));
    });
    // 40 px becomes 52 and 24 px becomes 31.2; the small tolerance absorbs float rounding, as 1.3
    // has no exact binary form.
    EXPECT_NEAR(t.bounds(window, "header")->size.height, 40 * 1.3f, 1e-3);
    EXPECT_NEAR(t.bounds(window, "result")->size.height, 24 * 1.3f, 1e-3);
}

TEST(StyledRows, LookAsKeptInALightAndADarkPreset)
{
    // The step passed in sends no input; it only lets pending work finish before the picture is
    // taken.
    testing::expect_light_and_dark_snapshots(
        "styled-rows", { 300, 250 }, [](gui::TestApp& t, gui::Window&) { t.run_until_parked(); },
        [](gui::Window&, gui::App& app) {
            // The section label and stat rows sit in a box with 12 px side padding, while the
            // header and the result rows are direct children of the column. The placeholder gets a
            // box with a fixed height of 80 px to be placed in.
            return gui::AnyElement(
                column_box()
                    .size_full()
                    .child(panel_header("header", "Watchlist", std::string("Tech"), std::nullopt, app))
                    .child(gui::div()
                               .p_x(gui::px(12))
                               .child(section_label("Account", app))
                               .child(stat_row("Account Value", "125,300.50", Tone::Neutral, app))
                               .child(stat_row("Day P&L", "-1,204.10", Tone::Negative, app)))
                    .child(search_result_row("result-0", "AAPL", "Apple Inc.", true, app))
                    .child(search_result_row("result-1", "MSFT", "Microsoft Corporation", false, app))
                    .child(gui::div()
                               .h(gui::px(80))
                               .child(empty_placeholder("No news yet", std::string("Check back later"), app))));
        });
}

} // namespace
} // namespace kovex::kit

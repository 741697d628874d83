// The logo geometry and the attribution badge's layout and drawing.
#include <kovex/chart/badge.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kovex::chart {
namespace {

// Checks the logo from its design coordinates to the draw commands of the badge. Paths are
// normalised to a unit frame, kept in one shared set of shapes, then scaled and moved to their
// place when the badge is laid out. Drawing turns the laid-out paths into shadow and glyph fills,
// and the expanded flag decides whether the wordmark joins the icon.
TEST(LogoGeometry, MapsEveryPoint)
{
    // With origin (0, -142) and size 148, the point (148, 6) becomes (148 / 148, (6 + 142) / 148)
    // = (1, 1). The control points of curves must be mapped the same way as end points, or the
    // curve would change shape.
    std::vector<PathElement> const design { MoveTo { 0, -142 }, LineTo { 148, 6 }, Close {},
        CubicTo { 0, -142, 74, -68, 148, 6 } };
    EXPECT_EQ(normalise_path(design, { 0, -142 }, 148),
        (std::vector<PathElement> { MoveTo { 0, 0 }, LineTo { 1, 1 }, Close {}, CubicTo { 0, 0, 0.5, 0.5, 1, 1 } }));
    std::vector<PathElement> const unit { LineTo { 1, 1 }, QuadTo { 0, 0, 1, 1 } };
    EXPECT_EQ(transform_path(unit, 24, { 12, 30 }),
        (std::vector<PathElement> { LineTo { 36, 54 }, QuadTo { 12, 30, 36, 54 } }));
    EXPECT_EQ(shift_path_down(std::vector<PathElement> { LineTo { 3, 100 } }),
        (std::vector<PathElement> { LineTo { 3, 101 } }));

    // Scale comes before the offset: 1 × 2 + 1 = 3. The glyph's opacity multiplies the colour's
    // alpha.
    std::vector<LogoGlyph> const glyphs { { { MoveTo { 1, 1 } }, 0.55f } };
    auto const placed = place_logo_glyphs(glyphs, 2, { 1, 1 }, Rgba { 1, 1, 1, 1 });
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_FLOAT_EQ(placed[0].color.a, 0.55f);
    EXPECT_EQ(placed[0].elements, (std::vector<PathElement> { MoveTo { 3, 3 } }));
}

TEST(LogoShapes, FitTheDesignFrame)
{
    auto const& shapes = logo_shapes();
    // Comparing addresses shows that repeated calls return the same object and do not build the
    // shapes again.
    EXPECT_EQ(&shapes, &logo_shapes());
    ASSERT_EQ(shapes.icon.size(), 3u);
    ASSERT_FALSE(shapes.wordmark.empty());
    EXPECT_FLOAT_EQ(shapes.wordmark.back().opacity, 0.55f);
    double right = 0;
    for (auto const* glyphs : { &shapes.icon, &shapes.wordmark })
        for (auto const& glyph : *glyphs)
            for (auto const& element : glyph.elements)
                if (auto const* line = std::get_if<LineTo>(&element)) {
                    EXPECT_GE(line->y, 0);
                    EXPECT_LE(line->y, 1);
                    right = std::max(right, line->x);
                }
    // The frame is one unit high but wider than that: the wordmark ends at 472.23 / 148, about
    // 3.19 units.
    EXPECT_NEAR(right, (161.66 + 310.57) / 148, 1e-9);
}

TEST(AttributionBadge, SitsAboveThePlotBottomInAContrastingColour)
{
    // The icon's y is 500 - 24 - 10 = 466. Its width is 161.66 × 24 / 148, and the full width also
    // takes in the wordmark: 472.23 × 24 / 148.
    auto const dark = layout_attribution_badge(dark_chrome_style().background, 0, 500, 500, 24);
    EXPECT_EQ(dark.icon_rect.x, 12);
    EXPECT_EQ(dark.icon_rect.y, 466);
    EXPECT_EQ(dark.icon_rect.h, 24);
    EXPECT_NEAR(dark.icon_rect.w, 26.2151, 1e-4);
    EXPECT_NEAR(dark.full_rect.w, 76.5778, 1e-4);
    EXPECT_EQ(dark.logo_color, (Rgba { 1, 1, 1, 1 }));
    EXPECT_EQ(dark.backdrop_color, (Rgba { 0, 0, 0, 0.45f }));
    EXPECT_FALSE(dark.expanded);

    auto light = layout_attribution_badge(rgb_hex(0xffffff), 0, 500, 500, 24);
    EXPECT_EQ(light.logo_color, (Rgba { 0, 0, 0, 1 }));
    EXPECT_EQ(light.backdrop_color, (Rgba { 1, 1, 1, 0.55f }));

    // Unusable arguments fall back to the defaults.
    auto const fallback = layout_attribution_badge(rgb_hex(0), std::nan(""), 900, 500, -3);
    // NaN, 900 against a height of 500, and a size of -3 give the same place and the same 24 px
    // size as the valid call above.
    EXPECT_EQ(fallback.icon_rect, (ChartRect { 12, 466, 161.66 * 24 / 148, 24 }));

    DisplayList collapsed;
    draw_attribution_badge(collapsed, light);
    // Three icon glyphs, each with a shadow; the wordmark is left out while collapsed.
    ASSERT_EQ(collapsed.size(), 6u);
    light.expanded = true;
    DisplayList expanded;
    draw_attribution_badge(expanded, light);
    std::size_t const glyphs = light.icon_paths.size() + light.wordmark_paths.size();
    ASSERT_EQ(expanded.size(), 2 * glyphs);
    for (auto const& item : expanded)
        EXPECT_EQ(item.layer, layer_overlay);
    // Shadows first, one pixel down, the faint mark's shadow fainter too.
    auto const& shadow = std::get<FillPath>(expanded[glyphs - 1].command);
    // The last shadow belongs to the faint glyph: backdrop alpha 0.55 times glyph opacity 0.55.
    EXPECT_FLOAT_EQ(shadow.color.a, 0.55f * 0.55f);
    auto const& mark = std::get<FillPath>(expanded.back().command);
    EXPECT_FLOAT_EQ(mark.color.a, 0.55f);
    // Shadow i and glyph i are a fixed distance of glyphs items apart, so items 0 and glyphs show
    // the same shape.
    auto const& first_shadow = std::get<MoveTo>(std::get<FillPath>(expanded[0].command).segments[0]);
    auto const& first_glyph = std::get<MoveTo>(std::get<FillPath>(expanded[glyphs].command).segments[0]);
    EXPECT_EQ(first_shadow.y, first_glyph.y + 1);
}

} // namespace
} // namespace kovex::chart

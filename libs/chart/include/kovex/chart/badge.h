// The attribution badge at the plot's bottom left: the chart kit's logo icon, widened by its
// wordmark when expanded, in white or black over a 1 px shadow that keeps it readable.
#pragma once

#include <kovex/chart/chart.h>
#include <kovex/chart/color.h>
#include <kovex/chart/draw.h>

#include <span>
#include <string_view>
#include <vector>

namespace kovex::chart {

// The query the host appends to the chart kit maker's address when the badge is clicked.
inline constexpr std::string_view attribution_query = "?utm_source=zazo&utm_medium=attribution";

// One logo glyph in unit space: the artwork's height of 148 design units is 1.
struct LogoGlyph {
    std::vector<PathElement> elements;
    float opacity { 1 };
};

struct LogoShapes {
    std::vector<LogoGlyph> icon;
    std::vector<LogoGlyph> wordmark;
};

// Parsed from the built-in artwork on first use and shared, read-only, by every chart.
LogoShapes const& logo_shapes();

// A glyph placed in pixels with its colour.
struct PlacedGlyph {
    std::vector<PathElement> elements;
    Rgba color;
};

struct AttributionBadge {
    std::vector<PlacedGlyph> icon_paths;
    std::vector<PlacedGlyph> wordmark_paths;
    ChartRect icon_rect;
    ChartRect full_rect;
    Rgba logo_color;
    Rgba backdrop_color;
    bool expanded { false };
};

// The badge of the given height 12 px right of `left` with its lower edge 10 px above the
// lower of `bottom` and the plot height; white glyphs on dark backgrounds, black on light.
AttributionBadge layout_attribution_badge(
    Rgba background, double left, double bottom, double plot_height, double badge_height);

// The shadows of all glyphs, then the glyphs, as layer-3 paths.
void draw_attribution_badge(DisplayList& list, AttributionBadge const& badge);

// Point mappings of the logo paths; a close element passes unchanged.
std::vector<PathElement> normalise_path(std::span<PathElement const> elements, Point origin, double unit);
std::vector<PathElement> transform_path(std::span<PathElement const> elements, double scale, Point offset);
std::vector<PathElement> shift_path_down(std::span<PathElement const> elements);
std::vector<PlacedGlyph> place_logo_glyphs(
    std::span<LogoGlyph const> glyphs, double scale, Point offset, Rgba logo_color);

} // namespace kovex::chart

// The attribution badge: the built-in logo artwork, its one-time preparation, the badge layout
// and its drawing.
#include <kovex/chart/badge.h>

#include <kovex/chart/svg_path.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace kovex::chart {

namespace {

// Turns the built-in path strings into shapes once, lays them out at a requested size and draws
// them with a shadow. logo_shapes parses and normalises the artwork on first use;
// layout_attribution_badge scales those shapes, places them near the lower left of the plot and
// picks light or dark colours from the background; draw_attribution_badge then emits the commands.
// Icon and wordmark share one design coordinate system, so the same origin and scale serve both.
struct ArtworkPath {
    std::string_view data;
    float opacity;
};

// Design units, y growing downwards. The icon fills x 0..161.66, y −140..0: three rising bars.
constexpr std::array<ArtworkPath, 3> icon_artwork { {
    { "M0 0V-60H42V0Z", 1.0f },
    { "M59.83 0V-100H101.83V0Z", 1.0f },
    { "M119.66 0V-140H161.66V0Z", 1.0f },
} };

// Block letters right of the icon, 310.57 units wide, with a small square mark at its top right.
constexpr std::array<ArtworkPath, 6> wordmark_artwork { {
    { "M181.66 -100H231.66V-84H197.66V-16H231.66V0H181.66Z", 1.0f },
    { "M241.66 0V-100H257.66V-58H275.66V-100H291.66V0H275.66V-42H257.66V0Z", 1.0f },
    { "M301.66 0V-100H351.66V0H335.66V-42H317.66V0Z", 1.0f },
    { "M361.66 0V-100H411.66V-42H395.66L411.66 0H393.66L379.66 -42H377.66V0Z", 1.0f },
    { "M421.66 -100H471.66V-84H454.66V0H438.66V-84H421.66Z", 1.0f },
    { "M462.23 -140h10v10h-10z", 0.55f },
} };

// The design box starts 2 units above the artwork's top at -140 and, being 148 high, ends 6 units
// below the baseline at 0.
constexpr Point design_origin { 0, -142 };
constexpr double design_height = 148;
constexpr double icon_design_width = 161.66;
constexpr double wordmark_design_width = 310.57;
// Bounds finite but huge inputs, so sums and products in the layout stay finite.
constexpr double coordinate_limit = 1e12;

template<std::size_t N>
std::vector<LogoGlyph> prepare(std::array<ArtworkPath, N> const& artwork)
{
    std::vector<LogoGlyph> glyphs;
    for (auto const& path : artwork) {
        // A fault keeps what was read before it.
        auto parsed = parse_svg_path(path.data);
        auto const elements = parsed ? std::move(*parsed) : std::move(parsed.error().elements);
        glyphs.push_back({ normalise_path(elements, design_origin, design_height), path.opacity });
    }
    return glyphs;
}

double limited(double v)
{
    return std::clamp(v, -coordinate_limit, coordinate_limit);
}

// Rounding to three decimals removes float noise: 128/255 stored as a float comes back as 128. A
// non-finite channel counts as 0.
double channel_255(float channel)
{
    return std::isfinite(channel) ? std::round(static_cast<double>(channel) * 255 * 1000) / 1000 : 0;
}

void push_glyph(DisplayList& list, std::vector<PathElement> elements, Rgba color)
{
    push_draw_command(list, layer_overlay, FillPath { color, std::move(elements) });
}

} // namespace

LogoShapes const& logo_shapes()
{
    // A function-local static is initialised once, even with concurrent first calls, and later
    // calls return the same object.
    static LogoShapes const shapes { prepare(icon_artwork), prepare(wordmark_artwork) };
    return shapes;
}

AttributionBadge layout_attribution_badge(
    Rgba background, double left, double bottom, double plot_height, double badge_height)
{
    double const h = badge_height > 0 && std::isfinite(badge_height) ? std::min(badge_height, coordinate_limit) : 24;
    double const x = std::isfinite(left) ? limited(left) + 12 : 12;
    double const plot = std::isfinite(plot_height) ? limited(plot_height) : 0;
    // The badge hangs from the higher of bottom and the plot's end. With both at 600 and a height
    // of 24, y is 600 - 10 - 24 = 566. A non-finite bottom falls back to the plot height.
    double const base = std::isfinite(bottom) && plot > 0 ? std::min(limited(bottom), plot) : plot;
    double const y = base - 10 - h;
    double const icon_width = icon_design_width * h / design_height;
    double const full_width = icon_width + wordmark_design_width * h / design_height;

    double const brightness
        = 0.2126 * channel_255(background.r) + 0.7152 * channel_255(background.g) + 0.0722 * channel_255(background.b);
    bool const dark = brightness < 128;
    Rgba const logo = dark ? Rgba { 1, 1, 1, 1 } : Rgba { 0, 0, 0, 1 };
    Rgba const backdrop = dark ? Rgba { 0, 0, 0, 0.45f } : Rgba { 1, 1, 1, 0.55f };

    auto const& shapes = logo_shapes();
    return { place_logo_glyphs(shapes.icon, h, { x, y }, logo), place_logo_glyphs(shapes.wordmark, h, { x, y }, logo),
        { x, y, icon_width, h }, { x, y, full_width, h }, logo, backdrop, false };
}

void draw_attribution_badge(DisplayList& list, AttributionBadge const& badge)
{
    std::vector<PlacedGlyph const*> glyphs;
    for (auto const& glyph : badge.icon_paths)
        glyphs.push_back(&glyph);
    if (badge.expanded)
        for (auto const& glyph : badge.wordmark_paths)
            glyphs.push_back(&glyph);

    // Shadows of the whole badge are pushed first, so none of them follows a glyph it could cover.
    for (auto const* glyph : glyphs) {
        Rgba shadow = badge.backdrop_color;
        // The division takes the logo's alpha back out of the glyph's: alpha 0.55 under an opaque
        // logo turns a 0.45 backdrop into 0.2475. The zero test avoids dividing by a transparent
        // logo's alpha.
        shadow.a *= badge.logo_color.a == 0 ? 0.0f : glyph->color.a / badge.logo_color.a;
        push_glyph(list, shift_path_down(glyph->elements), shadow);
    }
    for (auto const* glyph : glyphs)
        push_glyph(list, glyph->elements, glyph->color);
}

} // namespace kovex::chart

// The chart engine's colour, its CSS text forms and the small colour computations that keep
// the chart's chrome readable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::chart {

// Four channels, each nominally in 0..1 (0 transparent or no intensity, 1 full).
struct Rgba {
    float r { 0 };
    float g { 0 };
    float b { 0 };
    float a { 0 };

    bool operator==(Rgba const&) const = default;
};

// An opaque colour written as 0xrrggbb.
constexpr Rgba rgb_hex(std::uint32_t rrggbb)
{
    return { static_cast<float>((rrggbb >> 16) & 0xff) / 255.0f, static_cast<float>((rrggbb >> 8) & 0xff) / 255.0f,
        static_cast<float>(rrggbb & 0xff) / 255.0f, 1.0f };
}

// Reads "transparent", "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" and the rgb()/rgba() forms with
// numbers or percentages, separated by blanks, commas or slashes, in any letter case. Anything
// else (colour names, hsl()) gives nothing, and the caller keeps its previous colour.
std::optional<Rgba> parse_css_color(std::string_view text);

// "rgba(R, G, B, A)": channels as whole numbers 0..255, the alpha as stored, in its shortest text.
std::string format_css_rgba(Rgba color);

// Luma of the channels on the 0..255 scale below 128; alpha plays no part.
bool is_dark_color(Rgba color);

// Relative luminance (0 black, 1 white) of the colour composited over the backdrop when it is
// not opaque.
double relative_luminance(Rgba color, Rgba backdrop);

// The opaque colour a fraction t of the way from a toward b (t is not limited).
Rgba mix_chart_colors(Rgba a, Rgba b, double t);

} // namespace kovex::chart

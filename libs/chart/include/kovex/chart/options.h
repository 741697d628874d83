// The chart options: how grid, crosshair, candles, volume, margins and the price axis look,
// with their defaults and their limits.
#pragma once

#include <kovex/chart/color.h>

#include <cstdint>
#include <optional>

namespace kovex::chart {

// An absent optional colour falls back to a colour of the chrome style or of the candle.
struct ChartOptions {
    std::optional<Rgba> vert_grid_color;
    bool vert_grid_visible { true };
    std::optional<Rgba> horz_grid_color;
    bool horz_grid_visible { true };
    double crosshair_width { 1.0 }; // px, 0.5 to 8
    std::optional<Rgba> crosshair_color { rgb_hex(0x9aa0ad) };
    std::optional<Rgba> crosshair_label_background { rgb_hex(0x595959) };
    float crosshair_opacity { 0.4f }; // 0 to 1, applied to the line colour's alpha
    bool crosshair_visible { true };
    std::uint8_t crosshair_style { 1 }; // 0 solid, 1 dashed, 2 dotted
    Rgba up_color { rgb_hex(0x089981) }; // volume bars of rising bars
    Rgba down_color { rgb_hex(0xf23645) }; // volume bars of falling bars
    double volume_height_ratio { 0.2 }; // share of the main pane, 0.05 to 0.5
    float volume_opacity { 0.5f }; // 0 to 1
    bool volume_visible { true };
    double font_size { 11 }; // px, 6 to 32
    double margin_top { 10 }; // percent of the pane height, 0 to 40
    double margin_bottom { 10 }; // percent of the pane height, 0 to 40
    double margin_right_bars { 10 }; // whole bars, 0 to 200
    std::optional<Rgba> wick_up_color;
    std::optional<Rgba> wick_down_color;
    std::optional<Rgba> border_up_color;
    std::optional<Rgba> border_down_color;
    bool body_visible { true };
    bool wick_visible { true };
    bool border_visible { false };
    std::optional<Rgba> price_scale_border_color;
    std::optional<Rgba> pane_separator_color; // kept for the settings panel; nothing draws with it
    std::optional<Rgba> current_price_line_color;
    bool current_price_line { true };
    bool price_label { true };
    bool countdown { true };
    bool price_labels_visible { true }; // tick labels of both axes
    bool grid_visible { true }; // master switch of both grid directions

    bool operator==(ChartOptions const&) const = default;
};

ChartOptions default_chart_options();

// Replaces each non-finite number by its default, then limits it to its range;
// `margin_right_bars` is then rounded to a whole number of bars.
void clamp_chart_options(ChartOptions& options);

} // namespace kovex::chart

// The operations every answer chart kind shares that need no painting: series colours, the
// choice of category labels that fit, value ranges, pie shares, surface gap filling, hover texts
// and the placing of the tooltip panel.
#pragma once

#include <kovex/core/assistant/chat_chart.h>

#include <gui/app.h>
#include <gui/color.h>
#include <gui/geometry.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kovex::features::ai_chat {

// The fixed series palette, used by index modulo its length.
inline constexpr std::uint32_t series_palette[] { 0x16A34A, 0x0EA5E9, 0xF59E0B, 0xEF4444, 0x8B5CF6, 0x14B8A6, 0xF97316,
    0x6366F1 };
inline constexpr std::uint32_t combined_series_rgb = 0x8B5CF6;
inline constexpr std::uint32_t marker_rgb = 0xF59E0B;

// "Calls" and "Puts" (exactly) take the theme's up and down colours, "Combined" a fixed violet,
// any other name the palette entry `index` modulo 8.
gui::Hsla chat_series_color(std::string_view name, std::size_t index, gui::App& app);
// One bar's colour: up or down by its sign when the chart's only series holds a value below 0,
// else its series' colour.
gui::Hsla bar_series_color(std::span<core::ChartSeries const> series, std::size_t index, double value, gui::App& app);

// The labels of a row of `count` category labels at most `label_width` wide that fit between
// `left` and `right`, 12 px apart: all of them, or an even spread that keeps the first and last.
std::vector<std::size_t> chosen_x_labels(std::size_t count, float label_width, float left, float right);

// A series chart's value scale: the present values' range (widened by 1 each way when flat),
// then 6 % of it added at both ends. None without a present value.
std::optional<std::pair<double, double>> series_value_range(std::span<core::ChartSeries const> series);

// A slice's share of the total, "25.0%".
std::string pie_share_text(double value, double total);

// A grid row with every inner gap filled along the line between its present neighbours; gaps
// before the first and after the last present entry stay.
std::vector<std::optional<double>> fill_row_gaps(std::span<std::optional<double> const> row);

// The three lines of a surface point's tooltip: "Strike $450.00", "30 DTE · 2026-01-16" (without
// the date when there is none) and "IV 25.3%".
std::vector<std::string> surface_hover_lines(
    double strike, double dte, std::optional<std::string> const& expiry_label, double value);

// Where a tooltip panel of `size` goes near the anchor inside `bounds`: right of it unless that
// sticks out, above it unless that leaves the top, and never past the top or left edges.
gui::Point<float> place_chart_tooltip(gui::Point<float> anchor, gui::Size<float> size, gui::Bounds bounds);

// `text` cut to the longest prefix that fits into `max_width` with "…" after it; "…" alone when
// nothing does. `width_of` measures a text.
std::string truncate_to_width(
    std::string const& text, float max_width, std::function<float(std::string const&)> const& width_of);

} // namespace kovex::features::ai_chat

// The account value chart: a dashed line at the first value, the filled area and line, the
// latest point's marker and, under the pointer, a guide, a marker and a two-line tooltip.
#pragma once

#include <kovex/core/accounts/pnl.h>

#include <gui/app.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <cstdint>
#include <optional>

namespace kovex::features {

// Captured by value on each render; the painter reads only the hover's x.
struct BalanceChartInputs {
    core::PnlChartSeries series;
    std::optional<gui::Point<float>> hover; // window pixels
    std::uint32_t line_color { 0 }; // 0x00RRGGBB
};

// Paints into the current frame; nothing at all for a series without points.
void paint_balance_chart(gui::Bounds bounds, BalanceChartInputs const& inputs, gui::Window& window, gui::App& app);

} // namespace kovex::features

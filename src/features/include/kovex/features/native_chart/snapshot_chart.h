// A small still chart of bars handed to it by its owner (the assistant's answers), drawn by
// the chart engine like the native chart and panned, zoomed and hovered the same way; it loads
// nothing, follows no quotes and is not saved.
#pragma once

#include <kovex/chart/bar.h>
#include <kovex/chart/chart.h>
#include <kovex/features/native_chart/chart_canvas.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kovex::features::native_chart {

struct SnapshotChart {
    // Shared with the canvas's paint closure.
    std::shared_ptr<chart::ChartEngineState> engine;
    std::shared_ptr<ChartCanvasState> canvas { std::make_shared<ChartCanvasState>() };
    std::uint8_t tag { 0 }; // the owner's, kept and not used
    std::uint8_t cursor { 0 };
    std::uint8_t theme_preset { 0 };

    gui::AnyElement render(gui::Window& window, gui::Context<SnapshotChart>& cx);
};

// New York time when two neighbouring bars are less than a day apart, else no zone.
chart::ZoneId snapshot_time_zone(std::vector<chart::Bar> const& bars);

SnapshotChart new_snapshot_chart(std::vector<chart::Bar> bars, std::uint8_t tag, gui::App& app);
void set_snapshot_bars(SnapshotChart& chart, std::vector<chart::Bar> bars);

gui::AnyElement render_snapshot_chart(SnapshotChart& chart, gui::Window& window, gui::Context<SnapshotChart>& cx);

} // namespace kovex::features::native_chart

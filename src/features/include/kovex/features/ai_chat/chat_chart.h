// The painter of charts inside assistant answers, and the view state one chart keeps: the chosen
// surface layer, the pointer over it and the rotation of a surface.
#pragma once

#include <kovex/core/assistant/chat_chart.h>

#include <gui/geometry.h>
#include <gui/window.h>

#include <cstdint>
#include <optional>

namespace kovex::features::ai_chat {

struct ChartRotation {
    float yaw { -0.65f };
    float pitch { 0.55f };

    bool operator==(ChartRotation const&) const = default;
};

struct ChartDrag {
    gui::Point<float> start;
    ChartRotation start_rotation;

    bool operator==(ChartDrag const&) const = default;
};

struct AnswerChartState {
    std::uint64_t layer { 0 };
    std::optional<gui::Point<float>> hover; // window coordinates
    std::optional<ChartDrag> drag;
    ChartRotation rotation;

    bool operator==(AnswerChartState const&) const = default;
};

// What one paint of a chart is given.
struct AnswerChartPaint {
    std::uint64_t layer { 0 };
    std::optional<gui::Point<float>> hover;
    bool dragging { false };
    ChartRotation rotation;
};

// Paints the chart into `bounds`; keeps no state. A surface layer without points shows "No data
// for this side".
void paint_answer_chart(
    gui::Bounds bounds, core::ChatChart const& chart, AnswerChartPaint const& paint, gui::Window& window);

// Where a surface point (x and y normalised to -1..1, z to 0..1) lands in `bounds` under the
// rotation: yaw turns about the vertical axis, pitch tilts towards the viewer.
gui::Point<float> project_surface_point(gui::Bounds bounds, ChartRotation rotation, float x, float y, float z);

} // namespace kovex::features::ai_chat

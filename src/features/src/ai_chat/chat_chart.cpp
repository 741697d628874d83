// The answer charts' dispatch over their kinds and the surface's projection.
#include <kovex/features/ai_chat/chat_chart.h>

#include <kovex/features/ai_chat/chart_kinds.h>
#include <kovex/features/ai_chat/chart_painter.h>
#include <kovex/features/ai_chat/surface_chart.h>

#include <algorithm>
#include <cmath>
#include <variant>

namespace kovex::features::ai_chat {

// Projects points of the surface onto the screen and hands each answer chart to the painter for
// its kind. The projection keeps no state and has no perspective, so depth does not change size.
// The surface painter receives the whole paint settings, while the other kinds get only the hover
// point.
gui::Point<float> project_surface_point(gui::Bounds bounds, ChartRotation rotation, float x, float y, float z)
{
    // Turn about the vertical axis, then tilt towards the viewer; an orthographic view.
    float const cy = std::cos(rotation.yaw);
    float const sy = std::sin(rotation.yaw);
    float const rx = x * cy - y * sy;
    float const ry = x * sy + y * cy;
    float const cp = std::cos(rotation.pitch);
    float const sp = std::sin(rotation.pitch);
    // Spreads a z of 0 to 1 evenly about the centre: 0 gives -0.6, 0.5 gives 0 and 1 gives 0.6.
    float const height = (z * 2 - 1) * 0.6f;
    // Screen y grows downwards, so height is subtracted. At pitch 0 the depth drops out and the
    // surface is seen edge-on.
    float const screen_y = ry * sp - height * cp;
    // Using the shorter side keeps the shape undistorted. A corner at (1, 1) is about 1.41 from
    // the axis, or 0.49 of that side, so it stays within the half available at any yaw.
    float const scale = std::min(bounds.size.width, bounds.size.height) * 0.35f;
    return { bounds.left() + bounds.size.width / 2 + rx * scale,
        bounds.top() + bounds.size.height / 2 + screen_y * scale };
}

void paint_answer_chart(
    gui::Bounds bounds, core::ChatChart const& chart, AnswerChartPaint const& paint, gui::Window& window)
{
    std::visit(
        [&](auto const& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            // Each branch is settled at compile time for its own type. The last one takes whatever
            // kind is not named above it.
            auto painter = chart_painter(bounds, window);
            if constexpr (std::is_same_v<Kind, core::ChatChart::Surface>)
                paint_surface_chart(painter, kind, paint);
            else if constexpr (std::is_same_v<Kind, core::ChatChart::Candles>)
                paint_candle_chart(painter, kind, paint.hover);
            else if constexpr (std::is_same_v<Kind, core::ChatChart::Series>)
                paint_series_chart(painter, kind, paint.hover);
            else if constexpr (std::is_same_v<Kind, core::ChatChart::Category>)
                paint_bar_chart(painter, kind, paint.hover);
            else
                paint_pie_chart(painter, kind, paint.hover);
        },
        chart.kind);
}

} // namespace kovex::features::ai_chat

// The implied-volatility surface of an answer: a mesh projected under the chart's rotation,
// with its floor grid, value axis, spot line, colour bar and the hover readout of a grid point.
#pragma once

#include <kovex/core/assistant/chat_chart.h>
#include <kovex/features/ai_chat/chart_painter.h>
#include <kovex/features/ai_chat/chat_chart.h>

#include <gui/color.h>

namespace kovex::features::ai_chat {

// The colour ramp at t (clamped to 0..1).
gui::Hsla surface_value_color(double t);

void paint_surface_chart(ChartPainter& painter, core::ChatChart::Surface const& surface, AnswerChartPaint const& state);

} // namespace kovex::features::ai_chat

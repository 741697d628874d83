// The painters of the line, candle, bar and pie kinds of answer charts. Each draws from the
// record and the hover point alone and keeps nothing.
#pragma once

#include <kovex/core/assistant/chat_chart.h>
#include <kovex/features/ai_chat/chart_painter.h>

#include <gui/geometry.h>

#include <optional>

namespace kovex::features::ai_chat {

void paint_series_chart(
    ChartPainter& painter, core::ChatChart::Series const& chart, std::optional<gui::Point<float>> hover);
void paint_candle_chart(
    ChartPainter& painter, core::ChatChart::Candles const& chart, std::optional<gui::Point<float>> hover);
// Vertical columns for 31 categories or more, else one horizontal row per category.
void paint_bar_chart(
    ChartPainter& painter, core::ChatChart::Category const& chart, std::optional<gui::Point<float>> hover);
void paint_pie_chart(ChartPainter& painter, core::ChatChart::Pie const& chart, std::optional<gui::Point<float>> hover);

// The widest abbreviated value label of a bar chart (0 without values).
float widest_value_label(ChartPainter& painter, core::ChatChart::Category const& chart);

} // namespace kovex::features::ai_chat

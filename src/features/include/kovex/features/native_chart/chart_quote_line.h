// The quote line of a chart's toolbar row (the symbol, its last price and its change) and its busy
// note while chart trading works on an order of the symbol.
#pragma once

#include <kovex/features/native_chart/native_chart_view.h>

#include <gui/element.h>

#include <optional>
#include <string>

namespace kovex::features::native_chart {

struct QuoteLineTexts {
    std::string symbol;
    std::optional<std::string> price;
    std::optional<std::string> change;
    std::optional<double> change_value;

    bool operator==(QuoteLineTexts const&) const = default;
};

// The price (the current price, else the last trade's) and the change a quote gives the line.
QuoteLineValues quote_line_values(core::Quote const& quote);

// The texts of the quote line from the market store's quote of the view's symbol.
QuoteLineTexts chart_quote_line_texts(NativeChartView const& view, gui::App& app);

gui::AnyElement chart_cell_quote_line(NativeChartView const& view, gui::App& app);

// "Working on {}…" with what chart trading does for the symbol, while it has a live order of it
// on the chart; none otherwise.
std::optional<std::string> chart_busy_note_text(NativeChartView const& view);
std::optional<gui::AnyElement> chart_cell_busy_note(NativeChartView const& view, gui::App& app);

} // namespace kovex::features::native_chart

// What chart trading draws over the engine's order lines: the exit chips, the tag of the line
// being moved with its price, and the mark of the selected line. The record is rebuilt whole
// after every change of the chart's trading state; the canvas turns it into drawing commands
// each time it paints, at the pane's geometry of that moment.
#pragma once

#include <kovex/features/chart_trading/line_hit.h>

#include <kovex/chart/draw.h>

#include <optional>
#include <string>
#include <vector>

namespace kovex::features::chart_trading {

struct MovingLabel {
    std::string text; // may be empty (the position line): the price alone
    double price { 0 }; // on the tick
    chart::Rgba colour {};

    bool operator==(MovingLabel const&) const = default;
};

struct ChartTradeOverlay {
    std::optional<double> selection; // the selected line's price
    chart::Rgba selection_colour {};
    std::vector<ExitChip> chips;
    std::optional<MovingLabel> moving;

    bool operator==(ChartTradeOverlay const&) const = default;
};

// Chips 26 × 16 at the pane's right edge less 8 (a take profit 30 further left) lettered "TP"
// or "SL"; the moving tag at the pane's left edge with its text and price; a 4 × 10 mark at the
// pane's left edge on the selected line. Items off the pane are left out.
chart::DisplayList order_line_draw_commands(
    PaneGeometry const& pane, ChartTradeOverlay const& overlay, chart::TextMeasurer const& measurer);

} // namespace kovex::features::chart_trading

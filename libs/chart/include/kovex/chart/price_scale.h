// The main pane's price scale: the range that maps prices to y, following the visible data
// (auto scale) or the user's choice (manual scale), and gliding towards its target while the
// view animates.
#pragma once

#include <optional>

namespace kovex::chart {

struct ChartEngineState;

struct PriceRange {
    double min { 0 };
    double max { 1 };

    bool operator==(PriceRange const&) const = default;
};

// y of a value in a pane at (top, height); every value maps to the pane's middle when the
// range is empty or inverted.
double value_to_y(PriceRange range, double top, double height, double value);

// The value at y; the range's minimum for a pane without height.
double y_to_value(PriceRange range, double top, double height, double y);

// The lows and highs of the visible bars, widened by the main-pane studies that overlap them
// and by the order lines that ask for it, plus the options' margins; none when no bar is
// visible.
std::optional<PriceRange> auto_price_range(ChartEngineState const& state);

// Brings the target and the displayed range up to date; while an animation runs the animation
// step carries the displayed auto range over.
void rescale_price(ChartEngineState& state);

// The animation's price step: updates the target and moves the displayed range towards it.
// Returns whether the range still moves.
bool step_price_range(ChartEngineState& state, double dt_ms);

// Moves the displayed range one step of dt towards the target; returns whether it still moves.
bool approach_price_range(ChartEngineState& state, double dt_ms);

// Manual scaling. Each returns whether the chart needs a redraw; the drags measure dy from the
// press and start again from the range at the press on every step.
bool press_price_axis(ChartEngineState& state, double y);
bool drag_price_axis(ChartEngineState& state, double dy);
bool press_price_pan(ChartEngineState& state, double y);
bool drag_price_pan(ChartEngineState& state, double dy);
bool auto_price_scale(ChartEngineState& state, double y);

} // namespace kovex::chart

// Where a price lies on a chart's main pane and back, which trading line lies under the
// pointer, and the drag of a line: it moves only after 3 units of vertical travel.
#pragma once

#include <kovex/features/chart_trading/line_texts.h>
#include <kovex/features/chart_trading/order_lines.h>

#include <optional>
#include <span>
#include <vector>

namespace kovex::features::chart_trading {

struct PaneGeometry {
    double left { 0 };
    double top { 0 };
    double width { 0 };
    double height { 0 };
    double min { 0 };
    double max { 1 };
    bool logarithmic { false };
    bool inverted { false };
};

// A pixel-centred y; none off the pane or not finite.
std::optional<double> price_to_y(PaneGeometry const& pane, double price);

// Not rounded; a pane of no height gives its minimum.
double overlay_price_at_y(PaneGeometry const& pane, double y);

inline constexpr double line_hit_distance = 5;

// The nearest trading line within 5 units of y; the earlier line on equal distances.
std::optional<ChartLineRef> hit_test_order_lines(
    PaneGeometry const& pane, std::span<ChartOrderLine const> lines, double x, double y);

// The price of the first line the reference names.
std::optional<double> find_line_price(std::span<ChartOrderLine const> lines, ChartLineRef const& line);

// A button at the pane's right edge from which a take profit or stop loss is dragged off the
// position's or the chart draft's entry line.
struct ExitChip {
    double price { 0 };
    ChartExitKind kind { ChartExitKind::TakeProfit };
    chart::Rgba colour {};

    bool operator==(ExitChip const&) const = default;
};

// What the chips are offered for: each kind the position (or the draft) has no exit of yet.
struct ChipSources {
    std::optional<double> position_average; // a stock position with an average price
    bool position_has_take_profit { false };
    bool position_has_stop_loss { false };
    ChartDraft const* draft { nullptr };
    OrderLineColours colours; // take profit in the up colour, stop loss in the down colour
};

// The position's chips, then the draft's, each take profit before stop loss.
std::vector<ExitChip> build_exit_chips(ChipSources const& sources);

struct ChipHit {
    bool at_draft_entry { false };
    ChartExitKind kind { ChartExitKind::TakeProfit };

    bool operator==(ChipHit const&) const = default;
};

// The first chip under (x, y): each is 26 × 16 at the pane's right edge less 8 (a take profit
// 30 further left), centred on its price's y.
std::optional<ChipHit> hit_test_chips(
    PaneGeometry const& pane, std::span<ExitChip const> chips, ChartDraft const* draft, double x, double y);

inline constexpr double drag_start_travel = 3;

// A take profit or stop loss not placed yet: the position's, or the chart draft's.
struct NewExitTarget {
    ChartExitKind kind { ChartExitKind::TakeProfit };
    bool draft { false };
    bool operator==(NewExitTarget const&) const = default;
};

// What a drag or the arrow keys move: a line, or a new exit (from a chip or "Add ...").
using MoveTarget = std::variant<ChartLineRef, NewExitTarget>;

struct LineDrag {
    MoveTarget target;
    double press_y { 0 };
    double price { 0 };
    bool moving { false };
};

// Follows the pointer once it has travelled far enough; whether the drag price changed.
bool drag_to(LineDrag& drag, PaneGeometry const& pane, double y);

// The line a target names, if it is one.
ChartLineRef const* target_line(MoveTarget const& target);

// The price to commit on release, rounded to the tick: none for a drag that never moved, for
// the position line and for a price that rounds to 0 or below.
std::optional<double> drag_commit_price(LineDrag const& drag);

} // namespace kovex::features::chart_trading

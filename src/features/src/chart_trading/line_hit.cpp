// Price and y on the main pane, line hits and drags.
#include <kovex/features/chart_trading/line_hit.h>

#include <cmath>

namespace kovex::features::chart_trading {

// Turns a price into a pixel row, or nothing if it falls outside the pane. With a range of 100 to
// 200, a top of 0 and a height of 400, a price of 180 gives 0.8, flipped to 0.2, so row 80.5.
std::optional<double> price_to_y(PaneGeometry const& pane, double price)
{
    double f = 0;
    // The logarithmic scale needs a positive price and minimum. Otherwise the linear formula
    // serves, and a range without extent puts the price in the middle instead of dividing by zero.
    if (pane.logarithmic && pane.min > 0 && price > 0 && pane.min < pane.max)
        f = (std::log(price) - std::log(pane.min)) / (std::log(pane.max) - std::log(pane.min));
    else if (pane.max - pane.min <= 0)
        f = 0.5;
    else
        f = (price - pane.min) / (pane.max - pane.min);
    if (!pane.inverted)
        f = 1 - f;
    auto const y = std::round(f * pane.height + pane.top) + 0.5;
    // The finite check also stops a NaN price, which would pass both comparisons.
    if (!std::isfinite(y) || y < pane.top || y > pane.top + pane.height)
        return std::nullopt;
    return y;
}

// The reverse of price_to_y without its pixel rounding. Nothing is clamped: with a range of 100 to
// 200 and a height of 400, a pointer 40 pixels above the pane gives 210, so a drag can leave the
// visible range.
double overlay_price_at_y(PaneGeometry const& pane, double y)
{
    if (pane.height <= 0)
        return pane.min;
    auto f = (y - pane.top) / pane.height;
    if (!pane.inverted)
        f = 1 - f;
    if (pane.logarithmic && pane.min > 0 && pane.min < pane.max)
        return std::exp(std::log(pane.min) + (std::log(pane.max) - std::log(pane.min)) * f);
    return pane.min + (pane.max - pane.min) * f;
}

std::optional<ChartLineRef> hit_test_order_lines(
    PaneGeometry const& pane, std::span<ChartOrderLine const> lines, double x, double y)
{
    if (x < pane.left || x > pane.left + pane.width || y < pane.top || y > pane.top + pane.height)
        return std::nullopt;
    std::optional<ChartLineRef> best;
    double best_distance = 0;
    for (auto const& line : lines) {
        auto ref = parse_order_line_id(line.id);
        auto const line_y = price_to_y(pane, line.line.price);
        if (!ref || !line_y)
            continue;
        auto const distance = std::abs(*line_y - y);
        // The nearest line within reach wins, and at equal distance the earlier one in the list
        // stays.
        if (distance > line_hit_distance || (best && distance >= best_distance))
            continue;
        best = std::move(ref);
        best_distance = distance;
    }
    return best;
}

// An empty result is how callers learn that a line no longer exists.
std::optional<double> find_line_price(std::span<ChartOrderLine const> lines, ChartLineRef const& line)
{
    for (auto const& candidate : lines)
        if (parse_order_line_id(candidate.id) == line)
            return candidate.line.price;
    return std::nullopt;
}

std::vector<ExitChip> build_exit_chips(ChipSources const& sources)
{
    std::vector<ExitChip> chips;
    // The colour is made opaque whatever alpha the candle colour has.
    auto const add = [&](double price, ChartExitKind kind) {
        auto colour = kind == ChartExitKind::TakeProfit ? sources.colours.up : sources.colours.down;
        colour.a = 1;
        chips.push_back({ price, kind, colour });
    };
    if (sources.position_average) {
        if (!sources.position_has_take_profit)
            add(*sources.position_average, ChartExitKind::TakeProfit);
        if (!sources.position_has_stop_loss)
            add(*sources.position_average, ChartExitKind::StopLoss);
    }
    if (auto const* draft = sources.draft) {
        if (!draft->take_profit)
            add(draft->entry_price, ChartExitKind::TakeProfit);
        if (!draft->stop_loss)
            add(draft->entry_price, ChartExitKind::StopLoss);
    }
    return chips;
}

std::optional<ChipHit> hit_test_chips(
    PaneGeometry const& pane, std::span<ExitChip const> chips, ChartDraft const* draft, double x, double y)
{
    auto const right = pane.left + pane.width;
    for (auto const& chip : chips) {
        auto const chip_y = price_to_y(pane, chip.price);
        if (!chip_y)
            continue;
        // Both chips of a line share its row, so the take profit sits 30 pixels further left. With
        // the right edge at 500 the stop loss covers 466 to 492 and the take profit 436 to 462.
        auto const shift = chip.kind == ChartExitKind::TakeProfit ? 30.0 : 0.0;
        if (x < right - 34 - shift || x >= right - 8 - shift || y < *chip_y - 8 || y >= *chip_y + 8)
            continue;
        // Whether the chip is the draft's is told by its price, with a small tolerance for
        // rounding.
        return ChipHit { draft && std::abs(draft->entry_price - chip.price) < 1e-9, chip.kind };
    }
    return std::nullopt;
}

// Returns whether the price changed. Once the start distance is passed the drag stays moving, even
// if the pointer comes back to where it was pressed.
bool drag_to(LineDrag& drag, PaneGeometry const& pane, double y)
{
    if (!drag.moving && std::abs(y - drag.press_y) < drag_start_travel)
        return false;
    drag.moving = true;
    auto const price = overlay_price_at_y(pane, y);
    if (price == drag.price)
        return false;
    drag.price = price;
    return true;
}

ChartLineRef const* target_line(MoveTarget const& target)
{
    return std::get_if<ChartLineRef>(&target);
}

// Gives the price to send, rounded to the tick, or nothing for a mere click or the position line.
std::optional<double> drag_commit_price(LineDrag const& drag)
{
    auto const* line = target_line(drag.target);
    if (!drag.moving || (line && std::holds_alternative<PositionLineRef>(*line)))
        return std::nullopt;
    auto const price = round_to_tick(drag.price);
    // Written as a negation so that NaN is refused along with zero and negative prices.
    if (!(price > 0))
        return std::nullopt;
    return price;
}

} // namespace kovex::features::chart_trading

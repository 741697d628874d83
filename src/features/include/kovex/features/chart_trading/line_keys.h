// Keyboard work on a chart's trading lines: the arrow-key step of a keyed price, the proposed
// price of a new take profit or stop loss, moving the selection through the lines by price, and
// the trade menu's keyboard selection.
#pragma once

#include <kovex/features/chart_trading/line_texts.h>
#include <kovex/features/chart_trading/order_lines.h>

#include <cstddef>
#include <optional>
#include <span>

namespace kovex::features::chart_trading {

// One tick of the keyed price up or down (ten with shift), rounded to the tick of the result;
// none when that would not be above 0.
std::optional<double> keyed_price_step(double price, bool up, bool shift);

// Take profit 2 % beyond the base on the position's (or the draft's) winning side, stop loss 1 %
// on its losing side, on the tick. `long_side`: a long position, or a draft that buys.
double proposed_exit_price(double base, ChartExitKind kind, bool long_side);

enum class SelectStep : std::uint8_t { Next, Previous };

// The trading lines by price, highest first (equal prices keep the list's order); from nothing
// selected, next takes the highest and previous the lowest; the ends wrap. None without lines.
std::optional<ChartLineRef> step_line_selection(
    std::span<ChartOrderLine const> lines, std::optional<ChartLineRef> const& selected, SelectStep step);

// The trade menu's selection after Up or Down over `count` entries (an empty menu counts as 1).
std::size_t step_menu_selection(std::size_t index, std::size_t count, bool down);

} // namespace kovex::features::chart_trading

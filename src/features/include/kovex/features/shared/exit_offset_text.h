// The text an order ticket's exit row shows after its entry mode changes: the same exit in the
// new mode, written so that reading the text back lands on the very exit price the row had.
#pragma once

#include <kovex/core/order_entry/price_input.h>

#include <optional>
#include <string>

namespace kovex::features {

// What apply_price_offset needs for the row, and the exit price the text must reproduce.
struct ExitOffsetContext {
    std::optional<double> base;
    core::OrderSide exit_side { core::OrderSide::Sell };
    core::ExitKind exit { core::ExitKind::TakeProfit };
    core::OffsetMode mode { core::OffsetMode::Price };
    // Options round every exit to cents; stocks below 1 keep 4 decimals.
    core::SecurityKind security { core::SecurityKind::Stock };
    double target_price { 0 };
};

// Price mode: the value on the price grid, with 4 decimals only below 1 and off whole cents.
// Offset modes: the first of 2, 3 and 4 decimals whose text applied to the base gives exactly
// the target price; a percentage without trailing zeros ("5", "2.5"), dollars with at least
// two decimals ("0.50", "2.125"); 4 decimals when none reproduces it.
std::string exit_offset_text(core::OffsetMode mode, double value, ExitOffsetContext const& context);

} // namespace kovex::features

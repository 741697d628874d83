// The price ladder's arithmetic: prices as whole cents, the 401 rows under a top price, the
// anchoring on the last trade, the working orders by level, the shared quantity text and its
// presets, the money and count texts of the header and footer, and which controls above the
// ladder its room leaves drawn.
#pragma once

#include <kovex/core/orders/order_record.h>
#include <kovex/core/orders/order_vocabulary.h>
#include <kovex/core/typing_filter.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kovex::features::active_trader {

inline constexpr std::int64_t ladder_row_count = 401;
// The anchor puts the last price this many rows below the top: the middle row.
inline constexpr std::int64_t ladder_centre_offset = 200;
inline constexpr std::int64_t ladder_min_top = 401;

// The price in whole cents from its decimal digits, halves away from zero (1.005 is 101); NaN
// gives 0, a value beyond the range the largest (or smallest) whole number.
std::int64_t price_cents(double price);
inline double cents_price(std::int64_t cents)
{
    return static_cast<double>(cents) / 100.0;
}

// The lowest and highest rows under a top: [top − 400, top] once top ≥ 402, else [1, max(1, top)].
struct LadderSpan {
    std::int64_t low { 1 };
    std::int64_t high { 1 };
};
LadderSpan ladder_floor(std::int64_t top);
std::int64_t clamp_to_ladder(std::int64_t cents, std::int64_t top);

// max(last + 200, 401).
std::int64_t anchor_top_for(std::int64_t last_cents);
// The top after a frame's anchoring: a new one when there is none, or while following when the
// last price left the middle 300 rows; none when nothing changes.
std::optional<std::int64_t> reanchored_top(std::optional<std::int64_t> top, bool following, std::int64_t last_cents);

// Sent, pending, held, new, partly filled or replaced: a status an order rests on the ladder with.
bool ladder_working_status(core::OrderStatus status);
// The symbol's orders with such a status, in store order. A replaced order whose replacement is a
// record of its own is left out (that record carries its quantity, which would count twice);
// one replaced in place works on under its new price.
std::vector<core::OrderRecord const*> ladder_working_orders(
    std::vector<core::OrderRecord> const& orders, std::string_view symbol);

using LevelMap = std::unordered_map<std::int64_t, double>;
struct WorkingLevels {
    LevelMap buy;
    LevelMap sell;
};
// The remaining quantity, max(quantity − filled, 0), of each working limit order, summed by its
// level and side; levels with nothing remaining are left out.
WorkingLevels working_order_levels(std::vector<core::OrderRecord const*> const& working);
// The working orders of the side whose limit price rounds to the level, in store order.
std::vector<core::OrderRecord const*> orders_at_level(
    std::vector<core::OrderRecord const*> const& working, std::int64_t cents, core::OrderSide side);

// The ids of the orders, in their order.
std::vector<std::string> order_ids(std::vector<core::OrderRecord const*> const& orders);

// Count and remaining quantity of one side's working orders (the footer).
struct SideSummary {
    std::size_t count { 0 };
    double remaining { 0 };
};
SideSummary side_summary(std::vector<core::OrderRecord const*> const& working, core::OrderSide side);

// The quantity field's typing filter: the text split at its first "."; at most 7
// digits before it and 4 after it, digits 0 to 9 only (so "1,000", "12345678", "1.23456" and
// "1.2.3" are refused); the empty text and "." alone are accepted.
inline constexpr core::NumberTextRule ladder_qty_rule { .whole_digits = 7, .decimals = 4 };
bool is_valid_qty_text(std::string_view text);

// Why the quantity field's text, as the filter let it be typed or pasted, is no quantity: read as written
// (app::read_typed_number), with the order ticket's checks of shares ("Enter how many shares",
// "Enter a number", "Must be more than 0", "Must be 999,999 or less", "Use at most 4 decimals").
std::optional<std::string> ladder_quantity_problem(std::string_view text);
// The quantity the text reads as; 0 while it has a problem.
double ladder_quantity_of(std::string_view text);

struct QtyPreset {
    std::string_view label;
    double value;
};
inline constexpr std::array<QtyPreset, 4> qty_presets { { { "100", 100 }, { "300", 300 }, { "500", 500 },
    { "1K", 1000 } } };
// The preset value one step up (+1) or down (−1) from the quantity.
double stepped_qty_preset(double quantity, int direction);

// "$1,234.50", "-$1,234.50"; below half a cent "$0.00".
std::string money_text(double amount);
// "Cancel 3 orders at $100.25? Enter confirms, any other key dismisses".
std::string armed_cancel_prompt(std::size_t count, std::int64_t cents);
// The number of working orders of both sides at the level.
std::size_t orders_at_level_count(std::vector<core::OrderRecord const*> const& working, std::int64_t cents);

// The limit type of an order: its type text when it names one, else read from its prices.
core::OrderType ladder_order_type(core::OrderRecord const& order);

// Which of the controls between the toolbar and the ladder's column header are drawn: the
// quantity and duration rows (with why the quantity is none), the quote buttons and the position
// header.
struct LadderParts {
    bool quantity { true };
    bool quotes { true };
    bool position { true };
    bool operator==(LadderParts const&) const = default;
};
// What a frame measured: the widget's width, the height the three parts were given and that of
// the ladder's rows (together what the parts share), each part's height as last drawn, and the
// parts drawn.
struct LadderRoom {
    float width { 0 };
    float controls { 0 };
    float rows { 0 };
    float quantity { 0 };
    float quotes { 0 };
    float position { 0 };
    LadderParts parts {};
};
// The parts that the shared height holds whole once the ladder's rows have given way, down to
// none: in a widget too short for all three the position header gives way first, then the quote
// buttons, then the quantity and duration rows. A part drawn stays while it fits; one given way
// comes back once it fits with a pixel to spare, so that the layout's rounding does not make it
// come and go. Before the room is measured, all are drawn.
LadderParts ladder_parts(LadderRoom const& room);

// The position header's cells, in their order.
enum class PositionCell : std::uint8_t { BidAsk = 0, Position = 1, AveragePrice = 2, OpenPl = 3, DayPl = 4 };
inline constexpr std::size_t position_cell_count = 5;

} // namespace kovex::features::active_trader

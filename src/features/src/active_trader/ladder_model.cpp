// The price ladder's cents, rows, anchoring, working levels, quantity text, texts and the
// controls its room leaves drawn.
#include <kovex/features/active_trader/ladder_model.h>

#include <kovex/features/order_ticket/ticket_validation.h>

#include <kovex/app/price/typed_number.h>
#include <kovex/core/format.h>
#include <kovex/core/orders/order_record.h>
#include <kovex/core/orders/order_successor.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kovex::features::active_trader {

// Turns a price into whole cents, the key for rows and levels, so that prices are compared as
// integers. NaN gives 0.
std::int64_t price_cents(double price)
{
    if (std::isnan(price))
        return 0;
    if (auto const cents = core::decimal_units(price, 2))
        return *cents;
    // Beyond the exact counts only saturation is left to do.
    double const scaled = std::round(price * 100.0);
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // The largest int64 rounds up to 2^63 as a double, which does not fit back, so equality must
    // saturate too. Infinities also end in these two branches; casting them would be undefined.
    if (scaled >= static_cast<double>(max))
        return max;
    if (scaled <= static_cast<double>(min))
        return min;
    return static_cast<std::int64_t>(scaled);
}

// Rows run down from top, but not below 1 cent: a top of 300 gives 1 to 300. The max keeps high
// from falling under low, so a top of 0 gives 1 to 1, as std::clamp requires.
LadderSpan ladder_floor(std::int64_t top)
{
    std::int64_t const low = top >= 402 ? top - (ladder_row_count - 1) : 1;
    return { low, std::max(low, top) };
}

// With a top of 300, 350 becomes 300 and -5 becomes 1.
std::int64_t clamp_to_ladder(std::int64_t cents, std::int64_t top)
{
    auto const span = ladder_floor(top);
    return std::clamp(cents, span.low, span.high);
}

std::int64_t anchor_top_for(std::int64_t last_cents)
{
    // Tested before the addition, because signed overflow is undefined.
    if (last_cents > std::numeric_limits<std::int64_t>::max() - ladder_centre_offset)
        return std::numeric_limits<std::int64_t>::max();
    return std::max(last_cents + ladder_centre_offset, ladder_min_top);
}

// Returns a top only when it should change. With none yet, the candidate is taken even if the
// ladder is not following; otherwise a ladder that does not follow stays put.
std::optional<std::int64_t> reanchored_top(std::optional<std::int64_t> top, bool following, std::int64_t last_cents)
{
    auto const candidate = anchor_top_for(last_cents);
    if (!top)
        return candidate;
    if (!following)
        return std::nullopt;
    // A top of 10200 is kept while the price lies from 9850 to 10150; 10151 or 9849 moves it. The
    // margin spares the rows from shifting on each tick.
    bool const outside = last_cents > *top - 50 || last_cents < *top - 350;
    // At low prices the candidate can be pinned to ladder_min_top, so a price outside the band may
    // still call for the same top, which is no change.
    if (outside && candidate != *top)
        return candidate;
    return std::nullopt;
}

// Replaced counts as working here; ladder_working_orders then drops an order that another one is
// replacing.
bool ladder_working_status(core::OrderStatus status)
{
    using enum core::OrderStatus;
    return status == Sent || status == PendingNew || status == Held || status == Pending || status == New
        || status == PartiallyFilled || status == Replaced;
}

// The result points into the orders argument, which must stay alive and unchanged while the
// pointers are used.
std::vector<core::OrderRecord const*> ladder_working_orders(
    std::vector<core::OrderRecord> const& orders, std::string_view symbol)
{
    std::vector<core::OrderRecord const*> working;
    if (symbol.empty())
        return working;
    // An option order of the underlying (a spread's record carries the underlying's symbol) is
    // priced in contracts and premium, not on this ladder's share price rows.
    for (auto const& order : orders)
        if (order.symbol == symbol && !core::is_option_security_type(order) && ladder_working_status(order.status)
            && !core::replacing_order(orders, order))
            working.push_back(&order);
    return working;
}

namespace {

// Held at 0, so an order filled beyond its quantity does not reduce the sum of its level.
double remaining_of(core::OrderRecord const& order)
{
    return std::max(order.quantity - order.filled_quantity, 0.0);
}

} // namespace

// Sums the remaining quantity per price and side: 100 with 40 filled plus an untouched 200 at the
// same cent shows 260. Orders without a limit price have no row and are left out.
WorkingLevels working_order_levels(std::vector<core::OrderRecord const*> const& working)
{
    WorkingLevels levels;
    for (auto const* order : working) {
        if (!order->limit_price)
            continue;
        double const remaining = remaining_of(*order);
        if (!(remaining > 0))
            continue;
        auto& map = order->side == core::OrderSide::Buy ? levels.buy : levels.sell;
        map[price_cents(*order->limit_price)] += remaining;
    }
    return levels;
}

// Matches by the same rounded cents as working_order_levels, so both agree on the row. It does not
// look at the remaining quantity.
std::vector<core::OrderRecord const*> orders_at_level(
    std::vector<core::OrderRecord const*> const& working, std::int64_t cents, core::OrderSide side)
{
    std::vector<core::OrderRecord const*> found;
    for (auto const* order : working)
        if (order->side == side && order->limit_price && price_cents(*order->limit_price) == cents)
            found.push_back(order);
    return found;
}

// Keeps the order of the input; cancel_ladder_level compares two such lists, so a different
// sequence counts as a change.
std::vector<std::string> order_ids(std::vector<core::OrderRecord const*> const& orders)
{
    std::vector<std::string> ids;
    ids.reserve(orders.size());
    for (auto const* order : orders)
        ids.push_back(order->id);
    return ids;
}

std::size_t orders_at_level_count(std::vector<core::OrderRecord const*> const& working, std::int64_t cents)
{
    return orders_at_level(working, cents, core::OrderSide::Buy).size()
        + orders_at_level(working, cents, core::OrderSide::Sell).size();
}

// Includes orders without a limit price, so the count may exceed what the rows show.
SideSummary side_summary(std::vector<core::OrderRecord const*> const& working, core::OrderSide side)
{
    SideSummary summary;
    for (auto const* order : working) {
        if (order->side != side)
            continue;
        ++summary.count;
        summary.remaining += remaining_of(*order);
    }
    return summary;
}

bool is_valid_qty_text(std::string_view text)
{
    return core::number_text_fits(ladder_qty_rule, text);
}

std::optional<std::string> ladder_quantity_problem(std::string_view text)
{
    text = core::trim(text);
    if (auto problem = order_ticket::quantity_text_error(text, false))
        return problem;
    // The dereference relies on the check above having refused text that does not read as a
    // number.
    return order_ticket::quantity_size_error(*app::read_typed_number(text));
}

// Unusable text becomes 0, which the order methods refuse.
double ladder_quantity_of(std::string_view text)
{
    if (ladder_quantity_problem(text))
        return 0;
    return app::read_typed_number(text)->value;
}

// A quantity on a preset moves to its neighbour and stays put at either end. One between presets
// goes to the next mark in that direction: 350 gives 500 upwards and 300 downwards.
double stepped_qty_preset(double quantity, int direction)
{
    for (std::size_t i = 0; i < qty_presets.size(); ++i) {
        if (std::abs(quantity - qty_presets[i].value) <= 1e-9) {
            auto const next = std::clamp<std::int64_t>(
                static_cast<std::int64_t>(i) + direction, 0, static_cast<std::int64_t>(qty_presets.size()) - 1);
            return qty_presets[static_cast<std::size_t>(next)].value;
        }
    }
    if (direction > 0) {
        if (quantity < 100)
            return 100;
        if (quantity < 300)
            return 300;
        if (quantity < 500)
            return 500;
        return 1000;
    }
    if (quantity > 1000)
        return 1000;
    if (quantity > 500)
        return 500;
    if (quantity > 300)
        return 300;
    return 100;
}

std::string money_text(double amount)
{
    // The negated test also catches NaN, and small negative amounts such as -0.004 do not show as
    // "-$0.00".
    if (!(std::abs(amount) >= 0.005))
        return "$0.00";
    auto text = "$" + core::format_opt_grouped(std::abs(amount), 2);
    // The sign goes before the dollar sign, so -1234.5 reads "-$1,234.50".
    return amount < 0 ? "-" + text : text;
}

std::string armed_cancel_prompt(std::size_t count, std::int64_t cents)
{
    return "Cancel " + std::to_string(count) + " order" + (count == 1 ? "" : "s") + " at $"
        + core::format_opt_fixed(cents_price(cents), 2) + "? Enter confirms, any other key dismisses";
}

// The order's own type text wins. Without a recognised one, the type follows from which prices are
// present, and both are tested first, since either test alone would hide a stop limit.
core::OrderType ladder_order_type(core::OrderRecord const& order)
{
    auto const named = core::parse_order_type_text(order.order_type);
    if (named != core::OrderType::None)
        return named;
    if (order.limit_price && order.stop_price)
        return core::OrderType::StopLimit;
    if (order.limit_price)
        return core::OrderType::Limit;
    if (order.stop_price)
        return core::OrderType::Stop;
    return core::OrderType::Market;
}

// Chooses which controls to draw in the order quantity, quotes, position; once one does not fit,
// those after it are dropped too. Without a measured width the current parts stay.
LadderParts ladder_parts(LadderRoom const& room)
{
    if (!(room.width > 0))
        return room.parts;
    float left = room.controls + room.rows;
    constexpr float spare = 1;
    // Each part only below those that stay, and only while it fits whole.
    auto const fits = [&](bool above, float height, bool drawn) {
        // A hidden part needs one unit more than a drawn one: with 100 left, a part 100 high stays
        // if drawn but does not appear if hidden. This keeps it from flickering at the limit.
        if (!above || height > left - (drawn ? 0 : spare))
            return false;
        left -= height;
        return true;
    };
    LadderParts parts;
    parts.quantity = fits(true, room.quantity, room.parts.quantity);
    parts.quotes = fits(parts.quantity, room.quotes, room.parts.quotes);
    parts.position = fits(parts.quotes, room.position, room.parts.position);
    return parts;
}

} // namespace kovex::features::active_trader

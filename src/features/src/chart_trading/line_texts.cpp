// Line ids, the tick and the line number texts.
#include <kovex/features/chart_trading/line_texts.h>

#include <kovex/core/format.h>
#include <kovex/core/price_grid.h>

namespace kovex::features::chart_trading {

namespace {

// The chart trades stocks: 4 decimals below 1, otherwise 2.
unsigned tick_decimals(double price)
{
    return core::price_decimals(price, core::SecurityKind::Stock);
}

} // namespace

std::string_view exit_kind_word(ChartExitKind kind)
{
    switch (kind) {
    case ChartExitKind::TakeProfit: return "take profit";
    case ChartExitKind::StopLoss: return "stop loss";
    case ChartExitKind::Other: break;
    }
    return "other order";
}

// Reads back the ids made by the builders below. An id starting with "draft:" gives nullopt, which
// also keeps those lines out of step_line_selection. The symbol after "pos:" is not returned.
std::optional<ChartLineRef> parse_order_line_id(std::string_view id)
{
    if (id.starts_with("pos:"))
        return PositionLineRef {};
    if (id == "cdraft:entry")
        return DraftEntryRef {};
    if (id == "cdraft:tp")
        return DraftExitRef { ChartExitKind::TakeProfit };
    if (id == "cdraft:sl")
        return DraftExitRef { ChartExitKind::StopLoss };
    constexpr std::string_view order_prefix = "order:";
    if (!id.starts_with(order_prefix))
        return std::nullopt;
    auto const rest = id.substr(order_prefix.size());
    // Splits at the first colon after the prefix, so "order:42:stop" gives the order id 42 and the
    // stop side.
    auto const colon = rest.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    auto const which = rest.substr(colon + 1);
    // An unknown suffix is refused rather than taken for the stop side.
    if (which != "limit" && which != "stop")
        return std::nullopt;
    return OrderLineRef { std::string(rest.substr(0, colon)), which == "limit" };
}

std::string order_line_id(std::string_view order_id, bool limit)
{
    return "order:" + std::string(order_id) + (limit ? ":limit" : ":stop");
}

std::string position_line_id(std::string_view symbol)
{
    return "pos:" + std::string(symbol);
}

std::string draft_line_id(std::string_view draft_id)
{
    return "draft:" + std::string(draft_id);
}

// No exit means the draft's entry line. Any kind other than StopLoss gets the take profit id.
std::string chart_draft_line_id(std::optional<ChartExitKind> exit)
{
    if (!exit)
        return "cdraft:entry";
    return *exit == ChartExitKind::StopLoss ? "cdraft:sl" : "cdraft:tp";
}

// Prices are stored as given, so the caller has to pass nullopt for the one the type doesn't use.
core::StagedOrder stock_order(std::string_view symbol, core::OrderSide side, double quantity, core::OrderType type,
    std::optional<double> limit_price, std::optional<double> stop_price, core::TimeInForce time_in_force)
{
    core::StagedOrder order;
    order.limit_price = limit_price;
    order.stop_price = stop_price;
    order.symbol = std::string(symbol);
    order.quantity = quantity;
    order.side = side;
    order.order_type = type;
    order.time_in_force = time_in_force;
    return order;
}

// The grid depends on the price itself, finer below 1.
double round_to_tick(double price)
{
    return core::round_to_price_grid(price, core::SecurityKind::Stock);
}

double tick_size(double price)
{
    // For example 0.01 at a price of 12.50 and 0.0001 at 0.50.
    return tick_decimals(price) == 2 ? 0.01 : 0.0001;
}

std::string format_line_quantity(double x)
{
    // The sign is dropped, so a short of -50 reads "50"; the caller's wording has to tell the
    // direction.
    return core::format_decimal_trimmed(std::abs(x));
}

std::string format_line_price(double x)
{
    // The decimals follow the value: 12.5 reads "12.50" and 0.5 reads "0.5000".
    return core::format_opt_fixed(x, tick_decimals(x));
}

} // namespace kovex::features::chart_trading

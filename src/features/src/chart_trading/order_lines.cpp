// Building the chart's order lines from the orders, positions and drafts of its symbol.
#include <kovex/features/chart_trading/line_texts.h>
#include <kovex/features/chart_trading/order_lines.h>
#include <kovex/features/chart_trading/position_exits.h>

#include <kovex/core/format.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/orders/working_orders.h>
#include <kovex/core/symbol_key.h>
#include <kovex/core/text.h>

#include <cmath>

namespace kovex::features::chart_trading {

namespace {

using core::OrderStatus;

// Spaces and hyphens become underscores first, so "stop-limit", "Stop Limit" and "STOP_LIMIT" all
// give "STP LMT". An unknown type gives an empty text, and the label then simply ends after the
// quantity.
std::string line_type_text(std::string_view type)
{
    auto word = core::ascii_upper(core::trim(type));
    for (auto& c : word)
        if (c == ' ' || c == '-')
            c = '_';
    if (word == "STOP")
        return "STP";
    if (word == "LIMIT")
        return "LMT";
    if (word == "MARKET")
        return "MKT";
    if (word == "STOP_LIMIT")
        return "STP LMT";
    return {};
}

bool is_stock_position(core::PositionRecord const& position)
{
    // A quantity of 0 is a closed position. Options are kept out by their flag or, where that
    // isn't set, by a symbol that parses as an option symbol.
    return position.quantity != 0 && !position.is_option && !core::parse_occ_symbol(position.symbol);
}

chart::Rgba with_alpha(chart::Rgba colour, float alpha)
{
    colour.a = alpha;
    return colour;
}

std::string trim_end(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

std::string_view side_word(core::OrderSide side)
{
    return side == core::OrderSide::Buy ? "BUY" : "SELL";
}

core::OrderSide opposite(core::OrderSide side)
{
    return side == core::OrderSide::Buy ? core::OrderSide::Sell : core::OrderSide::Buy;
}

// Adds one line for each price of the order, so a stop limit gets two, the trigger first. Their
// ids differ only in the suffix, which tells a drag which of the two prices to change.
void append_order_lines(std::vector<ChartOrderLine>& lines, core::OrderRecord const& order,
    std::optional<double> position_quantity, core::EntryOrderMap const& entries, OrderLineColours const& colours)
{
    // An order filled beyond its quantity shows 0, not a negative remainder.
    auto const remaining = std::max(order.quantity - order.filled_quantity, 0.0);
    auto const type = line_type_text(order.order_type);
    // Decides the "TP " or "SL " tag from the order, the position's quantity and the side of its
    // linked entry; an order of any other kind gets no tag.
    auto const kind = core::classify_exit_order(order, position_quantity, core::linked_entry_side(order, entries));
    std::string_view tag = kind == core::ExitKind::TakeProfit ? "TP " : kind == core::ExitKind::StopLoss ? "SL " : "";
    bool const held = order.status == OrderStatus::Held;
    // Real orders are drawn fully opaque whatever the alpha of the configured colour, which sets
    // them apart from the faded drafts.
    auto const colour = with_alpha(order.side == core::OrderSide::Buy ? colours.up : colours.down, 1);

    struct Entry {
        bool limit;
        double price;
        std::string type;
    };
    std::vector<Entry> entries_of_order;
    // With both prices present each line names its own half, "SELL 100 STP" and "SELL 100 LMT".
    // With one price the line carries the order's own type.
    if (order.stop_price)
        entries_of_order.push_back({ false, *order.stop_price, order.limit_price ? "STP" : type });
    if (order.limit_price)
        entries_of_order.push_back({ true, *order.limit_price, order.stop_price ? "LMT" : type });

    for (auto const& entry : entries_of_order) {
        // A bad price is skipped by itself; the order's other line is still drawn.
        if (!std::isfinite(entry.price) || entry.price <= 0)
            continue;
        // The trim comes before the held suffix is added, because an empty type leaves a trailing
        // space that would otherwise end up in the middle of the label.
        auto label = trim_end(std::string(tag) + std::string(side_word(order.side)) + " "
                         + format_line_quantity(remaining) + " " + entry.type)
            + (held ? " \u00b7 Held" : "");
        // Held orders are dotted and all others dashed. They take part in auto scaling, so the
        // chart's range makes room for them.
        lines.push_back({ order_line_id(order.id, entry.limit),
            chart::OrderLine {
                .price = entry.price,
                .color = colour,
                .line_style = static_cast<std::uint8_t>(held ? OrderLineStyle::Dotted : OrderLineStyle::Dashed),
                .label = std::move(label),
                .include_in_auto_scale = true,
                .show_axis_label = true,
            } });
    }
}

// The profit or loss follows the quote as the positions table's does; before the first quote
// it is the server's figure.
std::string position_label(core::PositionRecord const& position, std::optional<core::Quote> const& quote)
{
    // The word carries the direction, since format_line_quantity drops the sign.
    auto label = std::string(position.quantity > 0 ? "LONG " : "SHORT ") + format_line_quantity(position.quantity);
    // The sign is written separately from the absolute amount so that gains get a plus: "LONG 100
    // +25.50". An amount that is missing or not finite is left out.
    if (auto const pnl = core::position_live_open_pnl(position, quote ? &*quote : nullptr); pnl && std::isfinite(*pnl))
        label += std::string("  ") + (*pnl >= 0 ? "+" : "-") + core::format_opt_fixed(std::abs(*pnl), 2);
    return label;
}

// Shared look of everything not yet sent: half the colour's alpha and long dashes. It stays out of
// auto scaling, so a draft far from the market doesn't stretch the price range.
ChartOrderLine draft_style_line(std::string id, std::string label, double price, chart::Rgba colour)
{
    return { std::move(id),
        chart::OrderLine {
            .price = price,
            .width = 1.0,
            .color = with_alpha(colour, colour.a * 0.5f),
            .line_style = static_cast<std::uint8_t>(OrderLineStyle::LongDash),
            .label = std::move(label),
            .include_in_auto_scale = false,
            .show_axis_label = true,
        } };
}

} // namespace

std::string_view draft_type_word(core::OrderType type)
{
    switch (type) {
    case core::OrderType::Limit: return "Lmt";
    case core::OrderType::Market: return "Mkt";
    case core::OrderType::Stop: return "Stp";
    case core::OrderType::StopLimit: return "Stp Lmt";
    case core::OrderType::None: break;
    }
    // None has no word, so a label built from it just ends without a type.
    return "";
}

// Collects lines in a fixed order: live orders, positions, staged drafts, then the chart's own
// draft with its exits. Everything is filtered to the one symbol, and the same stock-only rule
// holds for orders and positions.
std::vector<ChartOrderLine> build_order_lines(OrderLineSources const& sources)
{
    auto const& colours = sources.colours;
    // Needed before any order is handled, because telling an exit from an entry depends on it. The
    // first matching stock position counts; without one it stays empty.
    std::optional<double> position_quantity;
    for (auto const& position : sources.positions)
        if (core::same_symbol(position.symbol, sources.symbol) && is_stock_position(position)) {
            position_quantity = position.quantity;
            break;
        }

    std::vector<ChartOrderLine> lines;
    // Built once from the full order list rather than the filtered one, so that an exit can find
    // its entry.
    auto const entries = core::entry_order_map(sources.orders);
    for (auto const& order : sources.orders) {
        // Option and multi-leg orders are left out because their prices are not on the stock's
        // scale. is_live_chart_order keeps a replaced order visible until its successor is in the
        // list.
        if (!core::same_symbol(order.symbol, sources.symbol) || !is_live_chart_order(order, sources.orders)
            || core::is_option_security_type(order) || !order.legs.empty())
            continue;
        append_order_lines(lines, order, position_quantity, entries, colours);
    }

    for (auto const& position : sources.positions) {
        if (!core::same_symbol(position.symbol, sources.symbol) || !is_stock_position(position))
            continue;
        // Without a usable average price there is nowhere to draw the line, though the position's
        // quantity was still used above to classify orders.
        if (!position.average_price || !std::isfinite(*position.average_price) || *position.average_price <= 0)
            continue;
        // Shorts use the up colour as well; the label tells the direction.
        lines.push_back({ position_line_id(position.symbol),
            chart::OrderLine {
                .price = *position.average_price,
                .color = with_alpha(colours.up, 1),
                .line_style = static_cast<std::uint8_t>(OrderLineStyle::Solid),
                .label = position_label(position, sources.quote),
                .include_in_auto_scale = true,
                .show_axis_label = true,
            } });
    }

    auto const symbol_drafts = core::lines_for_symbol_iter(
        std::vector(sources.draft_lines.begin(), sources.draft_lines.end()), sources.symbol);
    // Staged drafts take their text from the core formatter and their colour from their own side.
    for (auto const& draft : symbol_drafts)
        lines.push_back(draft_style_line(draft_line_id(draft.id), core::draft_order_tokens(draft), draft.price,
            draft.side == core::OrderSide::Buy ? colours.up : colours.down));

    if (auto const* draft = sources.chart_draft; draft && core::same_symbol(draft->symbol, sources.symbol)) {
        auto const colour_of
            = [&](core::OrderSide side) { return side == core::OrderSide::Buy ? colours.up : colours.down; };
        // Exits trade against the entry, so a BUY draft gets SELL exits in the down colour.
        auto const exit_side = opposite(draft->side);
        lines.push_back(draft_style_line(chart_draft_line_id(std::nullopt),
            "Chart draft " + std::string(side_word(draft->side)) + " " + core::format_decimal_trimmed(draft->quantity)
                + " " + std::string(draft_type_word(draft->order_type)),
            draft->entry_price, colour_of(draft->side)));
        auto const exit_text = std::string(side_word(exit_side)) + " " + format_line_quantity(draft->quantity);
        // The exit types are fixed, LMT for the target and STP for the stop, just as
        // build_exit_order_request creates them. Either exit may be absent.
        if (draft->take_profit)
            lines.push_back(draft_style_line(chart_draft_line_id(ChartExitKind::TakeProfit),
                "Chart draft TP " + exit_text + " LMT", *draft->take_profit, colour_of(exit_side)));
        if (draft->stop_loss)
            lines.push_back(draft_style_line(chart_draft_line_id(ChartExitKind::StopLoss),
                "Chart draft SL " + exit_text + " STP", *draft->stop_loss, colour_of(exit_side)));
    }
    return lines;
}

} // namespace kovex::features::chart_trading

// Order and draft-line records for the web chart page.
#include <kovex/features/web_chart/account_records.h>

#include <kovex/core/enum_names.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/orders/order_label.h>
#include <kovex/core/orders/order_vocabulary.h>
#include <kovex/features/chart_trading/position_exits.h>
#include <kovex/features/web_chart/page_pushes.h>

#include <algorithm>
#include <array>
#include <map>
#include <nlohmann/json.hpp>

namespace kovex::features::web_chart {

namespace {

// Every value other than Sell is written as BUY.
std::string_view side_name(core::OrderSide side)
{
    return side == core::OrderSide::Sell ? "SELL" : "BUY";
}

// An empty name becomes JSON null, so the page can tell "no such role" from a real name without
// testing for an empty string.
template<typename E, std::size_t N>
Json name_or_null(E value, core::EnumNames<E, N> const& names)
{
    auto const name = core::enum_name(value, names);
    if (name.empty())
        return nullptr;
    return name;
}

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a new kind. The return after it covers values outside the enumeration.
std::string_view draft_role(core::DraftExitKind kind)
{
    switch (kind) {
    case core::DraftExitKind::Entry: return "entry";
    case core::DraftExitKind::TakeProfit: return "tp";
    case core::DraftExitKind::StopLoss: return "sl";
    case core::DraftExitKind::Linked: return "leg";
    }
    return "entry";
}

} // namespace

// An order without legs gives an empty array, not null, so the page can loop over it
// unconditionally.
Json chart_order_legs_json(std::vector<core::OrderLeg> const& legs)
{
    auto array = Json::array();
    for (auto const& leg : legs) {
        Json entry = Json::object();
        entry["putCall"] = text_or_null(leg.put_call);
        entry["strike"] = number_or_null(leg.strike);
        entry["maturity"] = leg.expiry;
        array.push_back(std::move(entry));
    }
    return array;
}

// The parent's side is passed in because a single order does not hold it; orders_push looks it up
// among the other orders. When it is absent the field is still written, as null.
Json chart_order_json(core::OrderRecord const& order, std::optional<core::OrderSide> list_parent_side)
{
    Json record = Json::object();
    record["id"] = order.id;
    record["clOrdId"] = text_or_null(order.cl_ord_id);
    record["symbol"] = order.symbol;
    // Options and orders with legs get a readable label; for the rest null leaves the plain symbol
    // to stand. Both branches are wrapped in Json to give the conditional one common type.
    record["displaySymbol"] = core::is_option_security_type(order) || !order.legs.empty()
        ? Json(core::order_symbol_label(order))
        : Json(nullptr);
    record["securityType"] = order.security_type;
    record["side"] = side_name(order.side);
    record["type"] = order.order_type;
    record["qty"] = number_or_null(order.quantity);
    record["filledQty"] = number_or_null(order.filled_quantity);
    record["avgPrice"] = number_or_null(order.average_price);
    record["limitPrice"] = number_or_null(order.limit_price);
    record["stopPrice"] = number_or_null(order.stop_price);
    record["status"] = core::enum_name(order.status, core::order_status_names);
    record["tif"] = order.time_in_force;
    record["rejectReason"] = text_or_null(order.reject_reason);
    record["createdAt"] = order.created_at;
    record["updatedAt"] = order.updated_at;
    record["legs"] = chart_order_legs_json(order.legs);
    record["listId"] = text_or_null(order.list_id);
    record["parentClOrdId"] = text_or_null(order.parent_cl_ord_id);
    record["advancedOrderType"] = name_or_null(order.advanced_order_type, core::advanced_order_type_names);
    record["advancedOrderRole"] = name_or_null(order.advanced_order_role, core::advanced_order_role_names);
    record["listParentSide"] = list_parent_side ? Json(side_name(*list_parent_side)) : Json(nullptr);
    return record;
}

// Takes two passes, since an exit may stand before its parent in the span. The orders are expected
// most recently updated first, which decides both the parent kept for each list and the closed
// orders that fit under the limit. The pointers must not be null.
Json orders_push(std::span<core::OrderRecord const* const> sorted)
{
    // Each list's entry or parent order; a later one (less recently updated) replaces an earlier.
    std::map<std::string, core::OrderRecord const*> parents;
    // Parents are gathered from the whole span, so an order left out of the push below can still
    // give its side to the others in its list.
    for (auto const* order : sorted) {
        bool const parent_role = order->advanced_order_role == core::AdvancedOrderRole::Entry
            || order->advanced_order_role == core::AdvancedOrderRole::Parent;
        if (parent_role && order->list_id)
            parents.insert_or_assign(*order->list_id, order);
    }
    auto orders = Json::array();
    std::size_t closed = 0;
    for (auto const* order : sorted) {
        // Working option and multi-leg orders are left out, while closed ones are sent and count
        // towards the limit. Working orders never count. If the limit were 2, the first two closed
        // orders would pass and the third would be skipped; the loop goes on because working
        // orders may still follow.
        if (chart_trading::is_chart_working_status(order->status)) {
            if (core::is_option_security_type(*order) || !order->legs.empty())
                continue;
        } else if (++closed > max_closed_chart_orders) {
            continue;
        }
        // For a Buy entry and a Sell exit in one list on the same instrument, the exit goes out
        // with side SELL and listParentSide BUY. Without a list, a known parent or a matching
        // instrument it stays empty, so an exit is not paired with an entry on something else.
        std::optional<core::OrderSide> parent_side;
        if (order->list_id) {
            if (auto found = parents.find(*order->list_id);
                found != parents.end() && core::same_instrument(*found->second, *order))
                parent_side = found->second->side;
        }
        orders.push_back(chart_order_json(*order, parent_side));
    }
    Json push = Json::object();
    push["t"] = "orders";
    push["orders"] = std::move(orders);
    return push;
}

DraftLineColors draft_line_colors(kit::ThemePreset preset)
{
    auto const& palette = kit::preset_palette(preset);
    return DraftLineColors { palette.up, palette.down };
}

// Walks the low 24 bits four at a time from the highest, which always gives six digits: 0x1A2B3C
// becomes "#1a2b3c" and 0x00000F becomes "#00000f". Bits above the 24th are ignored.
std::string css_hex_color(std::uint32_t rgb)
{
    constexpr char digits[] = "0123456789abcdef";
    std::string text = "#";
    for (int shift = 20; shift >= 0; shift -= 4)
        text += digits[(rgb >> shift) & 0xF];
    return text;
}

// The colour follows the side and not the role, so a take-profit and a stop that both sell share
// the down colour.
Json chart_draft_line_json(core::DraftLine const& line, DraftLineColors colors)
{
    Json record = Json::object();
    record["id"] = line.id;
    record["symbol"] = line.symbol;
    record["role"] = draft_role(line.exit_kind);
    record["side"] = side_name(line.side);
    record["price"] = number_or_null(line.price);
    record["label"] = core::draft_order_tokens(line);
    record["live"] = line.live;
    record["color"] = css_hex_color(line.side == core::OrderSide::Sell ? colors.down : colors.up);
    return record;
}

// With no lines the push still goes out, carrying an empty array.
Json draft_lines_push(std::span<core::DraftLine const> lines, DraftLineColors colors)
{
    auto array = Json::array();
    for (auto const& line : lines)
        array.push_back(chart_draft_line_json(line, colors));
    Json push = Json::object();
    push["t"] = "draftLines";
    push["lines"] = std::move(array);
    return push;
}

// Takes the positions by value because it sorts them. The sort is stable, so rows with the same
// symbol keep their incoming order. Flat positions and options are left out; the symbol is parsed
// as well as the flag tested, so an option is also caught by its OCC symbol alone.
Json positions_push(std::vector<core::PositionRecord> positions)
{
    std::stable_sort(positions.begin(), positions.end(),
        [](core::PositionRecord const& a, core::PositionRecord const& b) { return a.symbol < b.symbol; });
    auto array = Json::array();
    for (auto const& position : positions) {
        // A NaN quantity is not flat: it stays, written as null.
        if (position.quantity == 0 || position.is_option || core::parse_occ_symbol(position.symbol))
            continue;
        Json record = Json::object();
        record["symbol"] = position.symbol;
        record["qty"] = number_or_null(position.quantity);
        record["avgPrice"] = number_or_null(position.average_price);
        record["unrealizedPnl"] = number_or_null(position.unrealized_pl);
        record["realizedPnl"] = number_or_null(position.today_realized_pnl);
        array.push_back(std::move(record));
    }
    Json push = Json::object();
    push["t"] = "positions";
    push["positions"] = std::move(array);
    return push;
}

// A missing balance is sent as a null account, which differs from an account object whose single
// figures are null.
Json account_summary_push(std::optional<core::AccountBalance> const& balance)
{
    Json account = nullptr;
    if (balance) {
        account = Json::object();
        account["equity"] = number_or_null(balance->total_equity);
        account["cash"] = number_or_null(balance->settled_funds);
        account["buyingPower"] = number_or_null(balance->stock_buying_power);
    }
    Json push = Json::object();
    push["t"] = "accountSummary";
    push["account"] = std::move(account);
    return push;
}

// Ids are tested for presence and not for value, so a selected id of 0 is written as 0 and only an
// absent one as null. A list without an id is still sent, but the selected id cannot point to it.
Json watchlists_push(
    std::span<core::Watchlist const> lists, std::optional<std::int64_t> selected, bool busy, bool error)
{
    auto array = Json::array();
    for (auto const& list : lists) {
        Json record = Json::object();
        record["id"] = list.id ? Json(*list.id) : Json(nullptr);
        record["name"] = list.name;
        record["symbols"] = list.symbols;
        array.push_back(std::move(record));
    }
    Json push = Json::object();
    push["t"] = "watchlists";
    push["lists"] = std::move(array);
    push["selected"] = selected ? Json(*selected) : Json(nullptr);
    push["busy"] = busy;
    push["error"] = error;
    return push;
}

} // namespace kovex::features::web_chart

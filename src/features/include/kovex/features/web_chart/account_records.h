// The orders and draft order lines as the web chart page receives them: which orders go out,
// each order's record with the facts that group linked orders, and each draft line with its
// label and its colour under the active theme.
#pragma once

#include <kovex/core/accounts/balances.h>
#include <kovex/core/accounts/positions.h>
#include <kovex/core/json.h>
#include <kovex/core/market/watchlist.h>
#include <kovex/core/order_entry/draft_lines.h>
#include <kovex/core/orders/order_record.h>
#include <kovex/kit/theme/theme_palette.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kovex::features::web_chart {

// At most this many orders that are no longer working go out in one "orders" push.
inline constexpr std::size_t max_closed_chart_orders = 100;

Json chart_order_legs_json(std::vector<core::OrderLeg> const& legs);
Json chart_order_json(core::OrderRecord const& order, std::optional<core::OrderSide> list_parent_side);

// {"t":"orders","orders":[...]} of orders sorted most recently updated first: the working
// orders that are neither options nor multi-leg, and the first 100 of the others.
Json orders_push(std::span<core::OrderRecord const* const> sorted);

// Up (buy lines) and down (sell lines) colours of a preset, 0xRRGGBB.
struct DraftLineColors {
    std::uint32_t up { 0 };
    std::uint32_t down { 0 };
};
DraftLineColors draft_line_colors(kit::ThemePreset preset);

// "#" and six lower-case hexadecimal digits of the colour's low 24 bits.
std::string css_hex_color(std::uint32_t rgb);

Json chart_draft_line_json(core::DraftLine const& line, DraftLineColors colors);
// {"t":"draftLines","lines":[...]}, every line whatever its symbol.
Json draft_lines_push(std::span<core::DraftLine const> lines, DraftLineColors colors);

// {"t":"positions","positions":[...]} by symbol, leaving out flat positions and options.
Json positions_push(std::vector<core::PositionRecord> positions);
// {"t":"accountSummary","account":{"equity","cash","buyingPower"} or null}.
Json account_summary_push(std::optional<core::AccountBalance> const& balance);
// {"t":"watchlists","lists":[...],"selected":id or null,"busy":B,"error":E}.
Json watchlists_push(
    std::span<core::Watchlist const> lists, std::optional<std::int64_t> selected, bool busy, bool error);

} // namespace kovex::features::web_chart

// The chart's own draft order: started at a price from the chart, flipped, given exits, moved
// by its lines, and the order (or linked group) it is sent as.
#pragma once

#include <kovex/features/chart_trading/line_texts.h>
#include <kovex/features/chart_trading/order_lines.h>

#include <kovex/core/linked_orders/linked_group.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kovex::features::chart_trading {

// Stop when the price is known and the draft buys above it or sells at or below it; else limit.
core::OrderType draft_order_type(core::OrderSide side, double entry, std::optional<double> current_price);

struct DraftDefaults {
    double quantity { 1 };
    bool good_till_cancelled { false };
};

// A new draft at `price` on the tick, without exits.
ChartDraft start_chart_draft(std::string_view symbol, double price, core::OrderSide side, DraftDefaults const& defaults,
    std::optional<double> current_price);

// The other side, without exits, its type worked out again.
void flip_chart_draft(ChartDraft& draft, std::optional<double> current_price);

// The entry moved to `price`; its exits move by the same distance, each on the tick.
void move_draft_entry(ChartDraft& draft, double price, std::optional<double> current_price);

// Sets (a price) or drops (none) the take profit or the stop loss.
void set_draft_exit(ChartDraft& draft, ChartExitKind kind, std::optional<double> price);

// What placing the draft sends: one order without exits, a bracket with both, an OTO with one.
struct DraftSend {
    std::variant<core::StagedOrder, core::LinkedGroup> order;
    std::string detail;
    double value { 0 }; // quantity × entry price
};

// The draft's order after the order checks, or the text that says why it cannot go.
std::variant<DraftSend, std::string> plan_draft_send(ChartDraft const* draft);

// What became of the draft after the answer to its placement.
struct DraftAnswer {
    bool remove { false }; // it went in, or may have
    std::string note;
};
DraftAnswer draft_placement_answer(bool accepted, bool part_live, bool request_failed, bool uncertain);

} // namespace kovex::features::chart_trading

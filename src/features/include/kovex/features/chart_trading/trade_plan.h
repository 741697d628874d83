// Planning a chart's close or reverse of its position, and when a planned trade must be
// reviewed before it is sent.
#pragma once

#include <kovex/features/chart_trading/chart_ops.h>
#include <kovex/features/chart_trading/line_move.h>
#include <kovex/features/chart_trading/position_exits.h>

#include <kovex/core/orders/order_request.h>

#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::features::chart_trading {

struct CloseRequest {
    std::optional<double> quantity; // none: the whole position
    bool reverse { false };
};

struct PlannedClose {
    ClosePlan plan;
    std::vector<CloseWatch> watched; // a full close: every exit, each with what it had filled
    std::vector<core::OrderRecord> cancels; // sent first, one per OCO group
    std::vector<core::ReplaceDraft> shrinks; // a partial close: exits larger than what stays open
    std::string title;
    std::string confirm_label;
    std::string detail;
    std::optional<double> value; // price × quantity closed (× 2 reversing) when the price is known
};

std::variant<PlannedClose, std::string> plan_close_or_reverse(
    PositionExitContext const& context, CloseRequest const& request, std::optional<double> current_price);

// The position's stop loss moved to its average price (on the tick), or a new one placed there.
struct BreakEvenMove {
    OrderMove move;
};
using BreakEvenPlan = std::variant<BreakEvenMove, ExitRequest>;

std::variant<BreakEvenPlan, std::string> plan_break_even(
    PositionExitContext const& context, std::optional<double> market_price);

struct ReviewSettings {
    bool skip_preview { false };
    std::optional<double> review_above; // 25,000 when unset
};

// A plan with a known value at or above the review amount is reviewed even with skip preview
// on; exit plans carry no value and are never checked.
bool review_needed(ReviewSettings const& settings, std::optional<double> value);

// How long an open review ignores its confirmation.
inline constexpr std::chrono::milliseconds review_guard { 300 };

bool review_confirmable(Instant opened, Instant now);

} // namespace kovex::features::chart_trading

// What a chart asks the server to do (move an order, add an exit, close or reverse the position,
// move the stop to break-even, place the chart draft) and the plan it becomes: what to send, the review's texts and the
// value that decides whether the review must show.
#pragma once

#include <kovex/features/chart_trading/chart_draft.h>
#include <kovex/features/chart_trading/line_move.h>
#include <kovex/features/chart_trading/position_exits.h>
#include <kovex/features/chart_trading/trade_plan.h>

#include <optional>
#include <string>
#include <variant>

namespace kovex::features::chart_trading {

struct MoveOrderRequest {
    std::string order_id;
    double price { 0 };
    bool limit { true };
};

struct NewExitRequest {
    double price { 0 };
    ChartExitKind kind { ChartExitKind::TakeProfit };
};

struct BreakEvenRequest { };

// Places the chart draft as it is when the plan is made. Once reviewed it holds the draft the
// review showed: a draft changed meanwhile is not placed.
struct SendDraftRequest {
    std::optional<ChartDraft> reviewed;
};

using ChartTradeRequest
    = std::variant<MoveOrderRequest, NewExitRequest, CloseRequest, BreakEvenRequest, SendDraftRequest>;

using PlannedTrade = std::variant<OrderMove, SingleExit, PairedExit, PlannedClose, DraftSend>;

struct ChartTradePlan {
    PlannedTrade trade;
    std::string title;
    std::string detail;
    std::string confirm_label;
    std::optional<double> value; // none: not checked against the review amount
};

// A plan, or the text that tells why nothing can be sent (empty: nothing to do).
std::variant<ChartTradePlan, std::string> plan_chart_trade_request(PositionExitContext const& context,
    ChartTradeRequest const& request, std::optional<double> current_price, ChartDraft const* draft = nullptr);

} // namespace kovex::features::chart_trading

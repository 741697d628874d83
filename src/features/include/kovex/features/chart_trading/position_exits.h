// A chart symbol's position and working orders with each order's place among the position's
// exits, and the request for a new take profit or stop loss: alone, or paired with the
// position's lone other exit as one one-cancels-other group.
#pragma once

#include <kovex/features/chart_trading/line_texts.h>

#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/orders/order_record.h>
#include <kovex/core/orders/order_vocabulary.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::features::chart_trading {

struct ChartOrder {
    core::OrderRecord order;
    std::optional<std::string> parent_id; // the working entry whose held exit this is
    std::optional<std::string> group_id; // kept for the sibling, exit and child roles only
    bool is_exit { false }; // one of the position's own exits
    ChartExitKind exit_kind { ChartExitKind::Other };
    core::OrderType order_type { core::OrderType::Limit };

    bool operator==(ChartOrder const&) const = default;
};

struct PositionExitContext {
    std::optional<double> qty; // signed
    std::optional<double> avg_price; // positive and finite only
    std::string symbol;
    std::vector<ChartOrder> orders;
};

struct PositionSummary {
    std::optional<double> quantity;
    std::optional<double> average_price;
};

// Sent, pending new, held, pending, new, partly filled, pending cancel, pending replace, unknown.
bool is_chart_working_status(core::OrderStatus status);

// A working status, or REPLACED with the replacement folded into the record itself (no other
// record took its place): such an order works on at its new terms.
bool is_live_chart_order(core::OrderRecord const& order, std::span<core::OrderRecord const> orders);

// Quantity minus filled, at least 0.
double remaining_of(core::OrderRecord const& order);

PositionExitContext collect_position_exits(
    std::string_view symbol, std::span<core::OrderRecord const> orders, PositionSummary const& position);

// The position's own exits: no parent and closing it.
std::vector<ChartOrder const*> collect_top_level_exits(PositionExitContext const& context);
std::vector<ChartOrder const*> collect_child_orders(PositionExitContext const& context, std::string_view order_id);

struct ExitFailed {
    std::string text;
};

struct SingleExit {
    core::StagedOrder request;
    std::string description;
    double notional { 0 };
};

struct PairedExit {
    core::Oco group; // the new exit first
    std::string cancel_id; // the other exit, cancelled before the group goes in
    std::string description;
    double other_filled { 0 };
    double notional { 0 };
    ChartExitKind kind { ChartExitKind::TakeProfit }; // the new exit's
};

using ExitRequest = std::variant<ExitFailed, SingleExit, PairedExit>;

ExitRequest build_exit_order_request(
    PositionExitContext const& context, ChartExitKind kind, double price, std::optional<double> market_price);

// "Take profit: SELL 100 XYZ LMT at 12.50 to close the long position".
std::string exit_summary_line(ChartExitKind kind, core::OrderSide side, double quantity, std::string_view symbol,
    bool stop, double price, bool position_long);

// How a paired placement that did not go in failed.
struct PairServerError {
    std::optional<std::string> message;
    bool nothing_to_report { false };
    bool part_may_be_live { false };
};

struct PairPlainMessage {
    std::string message;
};

using PairOutcome = std::variant<PairServerError, PairPlainMessage>;

// The failure's message without trailing full stops ("The OCO was rejected" without one).
std::string pair_failure_message(PairOutcome const& outcome);

// None for an error with nothing to report.
std::optional<std::string> exit_pair_failure_text(
    ChartExitKind kind, PairOutcome const& outcome, bool old_exit_cancelled);

} // namespace kovex::features::chart_trading

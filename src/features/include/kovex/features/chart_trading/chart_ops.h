// The multi-step trading operations a chart runs against the server: pairing a new exit with
// the position's lone other exit (cancel the old one, then place both as one OCO) and closing
// a position after its exits are cancelled. Each step reads the orders it needs and the answers
// to its own requests; what to send and what to tell the user come back as values.
#pragma once

#include <kovex/features/chart_trading/position_exits.h>

#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/orders/order_record.h>
#include <kovex/core/orders/order_request.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::features::chart_trading {

// How long a step that waits for the orders store may take.
inline constexpr std::chrono::seconds chart_op_time_limit { 10 };

using Instant = std::chrono::steady_clock::time_point;

struct SendPlaceOrder {
    core::StagedOrder order;
    std::uint64_t request_id { 0 };

    bool operator==(SendPlaceOrder const&) const = default;
};

struct SendPlaceOco {
    core::Oco group;
    std::uint64_t request_id { 0 };

    bool operator==(SendPlaceOco const&) const = default;
};

struct SendCancelOrder {
    core::OrderRecord order;

    bool operator==(SendCancelOrder const&) const = default;
};

using ChartCommand = std::variant<SendPlaceOrder, SendPlaceOco, SendCancelOrder>;

// The answer to a placement: accepted, refused (maybe with part of it live), or a request that
// failed (maybe after reaching the broker).
struct PlacementAnswer {
    std::uint64_t request_id { 0 };
    bool accepted { false };
    bool part_live { false };
    std::optional<std::string> reason; // the refusal reason or the failed request's message
    bool request_failed { false };
};

struct AwaitingCancel { };
struct PairPlaced {
    std::uint64_t request_id { 0 };
};
struct PairRestoring {
    std::string message; // why the pair failed
    std::uint64_t request_id { 0 };
};

struct ExitPairOp {
    std::string symbol;
    std::string old_exit_id;
    ChartExitKind old_kind { ChartExitKind::StopLoss };
    double old_filled { 0 };
    core::Oco group;
    core::OrderRecord old_exit; // as it was when the pairing began
    std::variant<AwaitingCancel, PairPlaced, PairRestoring> stage;
    std::uint64_t sequence { 0 };
    bool cancelled_meanwhile { false };
    Instant deadline {};
};

struct CloseWatch {
    std::string order_id;
    double filled { 0 }; // when the close began
};

struct ClosePlan {
    core::OrderSide side { core::OrderSide::Sell };
    double size { 0 };
    bool reverse { false };
};

struct CloseWaitOp {
    std::string symbol;
    std::vector<CloseWatch> watched;
    std::vector<std::string> cancels_sent;
    ClosePlan plan;
    std::uint64_t sequence { 0 };
    Instant deadline {};
};

// An order moved together with its held exits: they follow once its replace is accepted.
struct OrderMoveOp {
    std::string symbol;
    std::vector<core::ReplaceDraft> exit_replaces;
    std::uint64_t request_id { 0 };
};

// A partial close waiting for the exits it shrinks; the close goes out once every one is accepted.
struct CloseShrinkOp {
    std::string symbol;
    std::vector<std::uint64_t> waiting;
    ClosePlan plan;
    std::uint64_t sequence { 0 };
};

// An order cancelled from the chart with its exits: they are cancelled once it is final.
struct CancelWatchOp {
    std::string symbol;
    std::string order_id;
    std::vector<std::string> children;
};

// The chart draft sent: it leaves the chart once its placement went in (or may have).
struct DraftPlaceOp {
    std::string symbol;
    std::uint64_t request_id { 0 };
    std::uint64_t draft_number { 0 }; // the draft it sent, as counted by the chart
};

using PendingChartOp = std::variant<ExitPairOp, CloseWaitOp, OrderMoveOp, CloseShrinkOp, CancelWatchOp, DraftPlaceOp>;

// Everything a step gives back: the commands to send in order, the notes for the user, and
// whether the operation ended (its busy label is then removed).
struct OpStep {
    std::vector<ChartCommand> commands;
    std::vector<std::string> notes;
    bool ended { false };
};

using OrderLookup = std::function<core::OrderRecord const*(std::string_view order_id)>;
using RequestIds = std::function<std::uint64_t()>;

// Starts the pairing: cancels the old exit. Without it in the store, a note and nothing sent.
struct ExitPairStart {
    std::optional<ExitPairOp> op;
    OpStep step;
};
ExitPairStart start_exit_pair(
    std::string_view symbol, PairedExit const& plan, OrderLookup const& lookup, std::uint64_t sequence, Instant now);

// A look at the store while the old exit's cancel is unconfirmed; past the deadline an
// unconfirmed cancel ends the pairing. Other stages wait for their answers.
OpStep advance_exit_pair(ExitPairOp& op, OrderLookup const& lookup, RequestIds const& ids, Instant now);

// Whether the answer is the one the pairing waits for.
bool exit_pair_waits_for(ExitPairOp const& op, std::uint64_t request_id);

// The answer to the OCO, or to putting the old exit back after the OCO failed.
OpStep answer_exit_pair(ExitPairOp& op, PlacementAnswer const& answer, RequestIds const& ids);

// The old exit placed again as it was: same side, type, quantity, prices and time in force.
core::StagedOrder exit_restore_order(core::OrderRecord const& old_exit);

// The position a close reads when it is sent.
struct HeldPosition {
    double quantity { 0 }; // signed
};

// The market order that closes (or reverses) what is still held; a note when the position is
// gone or turned.
std::variant<SendPlaceOrder, std::string> position_close_order(
    std::string_view symbol, ClosePlan const& plan, std::optional<HeldPosition> const& held, std::uint64_t request_id);

// A look at the store while a close waits for its exits to be cancelled.
OpStep advance_close_wait(CloseWaitOp& op, OrderLookup const& lookup, std::optional<HeldPosition> const& held,
    RequestIds const& ids, Instant now);

// A replace the chart sends: a move, an exit's shrink, or an exit following its order.
struct SendReplaceOrder {
    core::ReplaceDraft replace;
    std::uint64_t request_id { 0 };
};

// The answer to a replace: accepted, or refused or failed with its reason.
struct ReplaceAnswer {
    std::uint64_t request_id { 0 };
    bool accepted { false };
    std::optional<std::string> reason;
};

// The order's replace answered: its exits follow, or the user is told they stayed.
struct FollowUp {
    std::vector<SendReplaceOrder> replaces;
    std::vector<SendPlaceOrder> places;
    OpStep step;
};
FollowUp answer_order_move(OrderMoveOp const& op, ReplaceAnswer const& answer, RequestIds const& ids);

// One shrink answered: with every shrink accepted the close goes out; the first failure ends it.
FollowUp answer_close_shrink(
    CloseShrinkOp& op, ReplaceAnswer const& answer, std::optional<HeldPosition> const& held, RequestIds const& ids);

// A look at the store for an order cancelled with its exits: once it is final without having
// traded, the exits still working are cancelled too.
OpStep advance_cancel_watch(CancelWatchOp const& op, OrderLookup const& lookup, bool& done);

} // namespace kovex::features::chart_trading

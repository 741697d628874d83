// The trade menu of a chart's line: what each item does and which items a line offers.
#pragma once

#include <kovex/features/chart_trading/line_hit.h>
#include <kovex/features/chart_trading/line_texts.h>
#include <kovex/features/chart_trading/order_lines.h>
#include <kovex/features/chart_trading/position_exits.h>

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::features::chart_trading {

namespace trade_action {
struct CancelWorkingOrder {
    std::string order_id;
    bool operator==(CancelWorkingOrder const&) const = default;
};
struct MoveWithArrowKeys {
    ChartLineRef line;
    bool operator==(MoveWithArrowKeys const&) const = default;
};
struct AddPositionExit {
    ChartExitKind kind { ChartExitKind::TakeProfit };
    bool operator==(AddPositionExit const&) const = default;
};
struct ClosePosition {
    bool operator==(ClosePosition const&) const = default;
};
struct CloseHalf {
    bool operator==(CloseHalf const&) const = default;
};
struct ReversePosition {
    bool operator==(ReversePosition const&) const = default;
};
struct BreakEven {
    bool operator==(BreakEven const&) const = default;
};
struct StartDraft {
    double price { 0 };
    core::OrderSide side { core::OrderSide::Buy };
    bool operator==(StartDraft const&) const = default;
};
struct PlaceDraft {
    bool operator==(PlaceDraft const&) const = default;
};
struct FlipDraft {
    bool operator==(FlipDraft const&) const = default;
};
struct AddDraftExit {
    ChartExitKind kind { ChartExitKind::TakeProfit };
    bool operator==(AddDraftExit const&) const = default;
};
struct RemoveDraftExit {
    ChartExitKind kind { ChartExitKind::TakeProfit };
    bool operator==(RemoveDraftExit const&) const = default;
};
struct DiscardDraft {
    bool operator==(DiscardDraft const&) const = default;
};
} // namespace trade_action

using ChartTradeAction = std::variant<trade_action::CancelWorkingOrder, trade_action::MoveWithArrowKeys,
    trade_action::AddPositionExit, trade_action::ClosePosition, trade_action::CloseHalf, trade_action::ReversePosition,
    trade_action::BreakEven, trade_action::StartDraft, trade_action::PlaceDraft, trade_action::FlipDraft,
    trade_action::AddDraftExit, trade_action::RemoveDraftExit, trade_action::DiscardDraft>;

struct ChartTradeMenuItem {
    std::string label;
    ChartTradeAction action;

    bool operator==(ChartTradeMenuItem const&) const = default;
};

struct ChartTradeMenu {
    std::vector<ChartTradeMenuItem> items;
    double x { 0 }; // the anchor, in the body's unscaled coordinates
    double y { 0 };
    std::size_t selected { 0 };
};

// What a menu is opened on: empty chart space, a trading line or an exit chip.
using ChartMenuTarget = std::variant<std::monostate, ChartLineRef, ChipHit>;

// The chart draft's items: place, move, add or remove each exit, flip, discard.
std::vector<ChartTradeMenuItem> draft_menu_items(ChartDraft const& draft);

// The position line: an "Add" item for each kind of exit it has none of, then the close,
// half-close, reverse and break-even items. A working order's line: the arrow-key move, then its
// cancel (unless it is already being cancelled). Other lines, and an order no longer working,
// offer nothing.
std::vector<ChartTradeMenuItem> trade_menu_items(PositionExitContext const& context, ChartLineRef const& line);

// Any target: empty space (or a chip off the draft's entry) offers "Draft buy/sell at {price}"
// at `price` on the tick without a draft and the draft's items with one; the draft's lines and
// chips offer the draft's items; other lines as above.
std::vector<ChartTradeMenuItem> chart_menu_items(
    PositionExitContext const& context, ChartDraft const* draft, ChartMenuTarget const& target, double price);

} // namespace kovex::features::chart_trading

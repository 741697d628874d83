// Checks of linked groups and of orders that protect a held position: every problem found,
// in a fixed order, each with the sentence shown to the user. The checks never fail; an
// empty list means the order may be sent.
#pragma once

#include <kovex/core/linked_orders/group_role.h>
#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/orders/order_vocabulary.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::core {

struct PositionContext {
    std::optional<double> mark;
    std::optional<std::string> symbol; // of the held position; absent when nothing is known
    double quantity { 0 }; // signed: positive long, negative short

    bool operator==(PositionContext const&) const = default;
};

// What the exits of one entry are measured against.
struct ExitReference {
    std::optional<double> limit_reference; // a take-profit (limit) exit must be beyond it
    std::optional<double> stop_reference; // a stop-loss (stop) exit must be beyond it
    std::string symbol;
    double closable_quantity { 0 }; // not negative
    OrderSide closing_side { OrderSide::Sell }; // Sell closes a long, Buy a short

    bool operator==(ExitReference const&) const = default;
};

// Which price an exit is judged by: a limit exit (take profit) or a stop exit (stop loss).
enum class ExitTest : std::uint8_t { Limit = 0, Stop = 1 };

struct AdvancedOrderIssue {
    struct QuantityNotPositive {
        GroupRole role;
        bool operator==(QuantityNotPositive const&) const = default;
    };
    struct FractionalContracts {
        GroupRole role;
        bool operator==(FractionalContracts const&) const = default;
    };
    struct MissingLimitPrice {
        GroupRole role;
        bool operator==(MissingLimitPrice const&) const = default;
    };
    struct MissingStopPrice {
        GroupRole role;
        bool operator==(MissingStopPrice const&) const = default;
    };
    struct OptionNotDayOrGtc {
        GroupRole role;
        bool operator==(OptionNotDayOrGtc const&) const = default;
    };
    struct ExtNotStockLimit {
        GroupRole role;
        bool operator==(ExtNotStockLimit const&) const = default;
    };
    struct OptionExitsNeedOpening {
        bool operator==(OptionExitsNeedOpening const&) const = default;
    };
    struct OptionExitsNeedDay {
        bool operator==(OptionExitsNeedDay const&) const = default;
    };
    struct MixedTimeInForce {
        bool operator==(MixedTimeInForce const&) const = default;
    };
    struct AdvancedNotDayOrGtc {
        TimeInForce time_in_force { TimeInForce::Ioc };
        bool operator==(AdvancedNotDayOrGtc const&) const = default;
    };
    struct ChildCount {
        std::size_t minimum { 0 };
        std::size_t maximum { 0 };
        std::size_t count { 0 };
        bool operator==(ChildCount const&) const = default;
    };
    struct NoPositionToProtect {
        bool operator==(NoPositionToProtect const&) const = default;
    };
    struct OtherSymbol {
        GroupRole role;
        bool operator==(OtherSymbol const&) const = default;
    };
    struct SameSide {
        GroupRole role;
        bool operator==(SameSide const&) const = default;
    };
    struct MoreThanHeld {
        GroupRole role;
        double quantity { 0 };
        double closable_quantity { 0 };
        bool operator==(MoreThanHeld const&) const = default;
    };
    struct OptionExitOpens {
        GroupRole role;
        bool operator==(OptionExitOpens const&) const = default;
    };
    struct NotLimit {
        GroupRole role;
        bool operator==(NotLimit const&) const = default;
    };
    struct NotStop {
        GroupRole role;
        bool operator==(NotStop const&) const = default;
    };
    struct MarketExit {
        GroupRole role;
        bool operator==(MarketExit const&) const = default;
    };
    struct ExitPriceSide {
        GroupRole role;
        double price { 0 }; // both on the price grid
        double reference { 0 };
        ExitTest which { ExitTest::Limit };
        OrderSide closing_side { OrderSide::Sell };
        bool operator==(ExitPriceSide const&) const = default;
    };
    struct ExceedsPosition {
        GroupRole role;
        std::string symbol;
        OrderSide side { OrderSide::Buy };
        bool operator==(ExceedsPosition const&) const = default;
    };
    struct StopTriggersAtOnce {
        GroupRole role;
        double stop_price { 0 };
        double market_price { 0 };
        OrderSide side { OrderSide::Buy };
        bool operator==(StopTriggersAtOnce const&) const = default;
    };

    std::variant<QuantityNotPositive, FractionalContracts, MissingLimitPrice, MissingStopPrice, OptionNotDayOrGtc,
        ExtNotStockLimit, OptionExitsNeedOpening, OptionExitsNeedDay, MixedTimeInForce, AdvancedNotDayOrGtc, ChildCount,
        NoPositionToProtect, OtherSymbol, SameSide, MoreThanHeld, OptionExitOpens, NotLimit, NotStop, MarketExit,
        ExitPriceSide, ExceedsPosition, StopTriggersAtOnce>
        value;

    bool operator==(AdvancedOrderIssue const&) const = default;
};

using AdvancedOrderIssues = std::vector<AdvancedOrderIssue>;

// The problems of one order on its own, appended to `issues`.
void check_staged_order(GroupRole role, StagedOrder const& order, AdvancedOrderIssues& issues);
AdvancedOrderIssues staged_order_issues(GroupRole role, StagedOrder const& order);

// Order rules of every order in sending order, then the rules of the group; no position.
AdvancedOrderIssues validate_advanced_order(LinkedGroup const& group);

// validate_advanced_order, then the exit rules against the entry or the held position.
AdvancedOrderIssues validate_advanced_order_with_position(LinkedGroup const& group, PositionContext const& context);

// The exit rules for one exit order against a reference, appended to `issues`.
void check_exit_order(GroupRole role, ExitTest which, StagedOrder const& exit, ExitReference const& reference,
    AdvancedOrderIssues& issues);

// A single order that protects the held position.
AdvancedOrderIssues check_protect_order(
    GroupRole role, ExitTest which, StagedOrder const& order, PositionContext const& context);

// The ticket's single protecting order: Limit is its take profit, Stop its stop loss.
struct ProtectingOrder {
    StagedOrder order;
    ExitTest kind { ExitTest::Limit };

    bool operator==(ProtectingOrder const&) const = default;
};

using TicketOrder = std::variant<ProtectingOrder, LinkedGroup>;

// A group's OCO members are reported as the take profit (first) and the stop loss (second).
AdvancedOrderIssues validate_ticket_order(TicketOrder const& order, PositionContext const& context);

// For a group whose children are the exits of its first order: Parent is reported as Entry,
// each child by its type (STOP or STOP_LIMIT as StopLoss, LIMIT as TakeProfit, otherwise
// `fallback`).
AdvancedOrderIssues validate_exit_group(LinkedGroup const& group, GroupRole fallback, PositionContext const& context);

ExitReference exit_reference(StagedOrder const& entry, PositionContext const& context);

std::string fmt_advanced_order_issue(AdvancedOrderIssue const& issue);

} // namespace kovex::core

// Linked groups of staged orders (bracket, OTO, OCO, OTOCO), the role of each order in its
// group, and the error for staged orders that do not make the chosen kind.
#pragma once

#include <kovex/core/result.h>

#include <kovex/core/enum_names.h>
#include <kovex/core/linked_orders/group_role.h>
#include <kovex/core/orders/order_vocabulary.h>
#include <kovex/core/security_kind.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::core {

enum class LinkKind : std::uint8_t { Single = 0, Bracket = 1, Oto = 2, Oco = 3, Otoco = 4 };

// Display names; OCO has none (its error has a sentence of its own).
inline constexpr EnumNames<LinkKind, 4> link_kind_names { {
    { LinkKind::Single, "Single" },
    { LinkKind::Bracket, "Bracket" },
    { LinkKind::Oto, "OTO" },
    { LinkKind::Otoco, "OTOCO" },
} };

struct ContractFields {
    std::string expiry; // YYYY-MM-DD
    double strike { 0 };
    PutCall put_call { PutCall::Call };
    PositionEffect position_effect { PositionEffect::Open };

    bool operator==(ContractFields const&) const = default;
};

struct StagedOrder {
    std::optional<double> limit_price;
    std::optional<double> stop_price;
    std::string symbol; // stock symbol or OCC option symbol
    std::optional<ContractFields> contract;
    double quantity { 0 };
    OrderSide side { OrderSide::Buy };
    OrderType order_type { OrderType::Limit };
    TimeInForce time_in_force { TimeInForce::Day };

    bool operator==(StagedOrder const&) const = default;
};

// Builders keep take_profit a LIMIT order and stop_loss a STOP order.
struct Bracket {
    StagedOrder entry;
    StagedOrder take_profit;
    StagedOrder stop_loss;

    bool operator==(Bracket const&) const = default;
};

struct Oto {
    StagedOrder parent;
    StagedOrder child;

    bool operator==(Oto const&) const = default;
};

struct Oco {
    StagedOrder first;
    StagedOrder second;

    bool operator==(Oco const&) const = default;
};

// Builders keep two or three children.
struct Otoco {
    StagedOrder parent;
    std::vector<StagedOrder> children;

    bool operator==(Otoco const&) const = default;
};

using LinkedGroup = std::variant<Bracket, Oto, Oco, Otoco>;

struct NotAGroup {
    bool operator==(NotAGroup const&) const = default;
};

struct BracketIncomplete {
    bool operator==(BracketIncomplete const&) const = default;
};

struct WrongChildCount {
    LinkKind kind { LinkKind::Oto };
    std::size_t count { 0 }; // children staged under the first order

    bool operator==(WrongChildCount const&) const = default;
};

enum class LinkGroupErrorKind : std::uint8_t { NotAGroup, BracketIncomplete, WrongChildCount };

// Why staged orders do not make the chosen kind: one of the three details, its kind and its
// message (fmt_link_group_error's text).
struct LinkGroupError {
    LinkGroupError(NotAGroup detail);
    LinkGroupError(BracketIncomplete detail);
    LinkGroupError(WrongChildCount detail);

    LinkGroupErrorKind kind { LinkGroupErrorKind::NotAGroup };
    std::variant<NotAGroup, BracketIncomplete, WrongChildCount> detail;
    std::string message;

    std::string const& to_string() const { return message; }
    operator kovex::Error() const { return kovex::Error { message }; }
    bool operator==(LinkGroupError const&) const = default;
};
static_assert(kovex::DomainError<LinkGroupError>);

using RoledOrder = std::pair<GroupRole, std::reference_wrapper<StagedOrder const>>;

// In sending order: Entry, TakeProfit, StopLoss; Parent, Child 0..; OcoOrder 0, OcoOrder 1.
// The references point into `group`, which must outlive the result.
std::vector<RoledOrder> group_orders_with_roles(LinkedGroup const& group);
std::vector<RoledOrder> group_orders_with_roles(LinkedGroup&& group) = delete;

// role_name with its first character upper-cased ("Take profit", "Child order 2").
std::string role_title(GroupRole role);

std::string fmt_link_group_error(LinkGroupError const& error);

StagedOrder with_option_contract(StagedOrder order, std::optional<ContractFields> contract);

// Set contract fields, or else a symbol that parses as an OCC option symbol.
bool is_option_leg(StagedOrder const& order);
SecurityKind security_kind_of(StagedOrder const& order);

} // namespace kovex::core

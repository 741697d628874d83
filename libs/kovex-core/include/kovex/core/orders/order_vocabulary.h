// The closed word sets that describe orders: one-byte codes, their wire texts and labels, and
// the tolerant readers that turn broker texts into codes. An unknown text reads as the set's
// none value (or Buy, or Unknown), never as an error.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kovex::core {

enum class OrderSide : std::uint8_t { Buy = 0, Sell = 1 };

enum class OrderType : std::uint8_t { Limit = 0, Market = 1, Stop = 2, StopLimit = 3, None = 255 };

enum class TimeInForce : std::uint8_t { Day = 0, Gtc = 1, Ioc = 2, Fok = 3, Ext = 4, None = 255 };

enum class PutCall : std::uint8_t { Call = 0, Put = 1, None = 2 };

enum class PositionEffect : std::uint8_t { Open = 0, Close = 1, None = 2 };

enum class OrderStatus : std::uint8_t {
    Sent = 0,
    PendingNew = 1,
    Held = 2,
    Pending = 3,
    New = 4,
    PartiallyFilled = 5,
    Filled = 6,
    Canceled = 7,
    Rejected = 8,
    Expired = 9,
    PendingCancel = 10,
    PendingReplace = 11,
    Replaced = 12,
    Unknown = 13,
};

enum class AdvancedOrderType : std::uint8_t { Oco = 0, Bracket = 1, Oto = 2, Otoco = 3, None = 255 };

enum class AdvancedOrderRole : std::uint8_t {
    Sibling = 0,
    Entry = 1,
    ProfitTarget = 2,
    StopLoss = 3,
    Parent = 4,
    Child = 5,
    None = 255,
};

// Wire texts; a none value has the empty text.
std::string_view wire_text(OrderSide side);
std::string_view wire_text(OrderType type);
std::string_view wire_text(TimeInForce time_in_force);
std::string_view wire_text(PutCall put_call);
std::string_view wire_text(PositionEffect effect);
std::string_view wire_text(OrderStatus status);
std::string_view wire_text(AdvancedOrderType type);
std::string_view wire_text(AdvancedOrderRole role);

// "LMT", "MKT", "STP", "STP LMT"; empty for none.
std::string_view order_type_short_text(OrderType type);

// The order blotter's status column ("Working" for New, "Partial", "—" for Unknown).
std::string_view order_status_label(OrderStatus status);

// Requests carry "OPT" for an option order and "CS" for anything else.
std::string_view security_type_text(bool is_option);

// "S", "SELL", "SELL_SHORT" (any case) are Sell; everything else, absent included, is Buy.
OrderSide read_side_text(std::optional<std::string_view> text);

// Trimmed, upper-cased, blanks and "-" read as "_": "stop-limit" and "STP LMT" are StopLimit.
OrderType parse_order_type_text(std::string_view text);

// Trimmed and upper-cased; the long names ("GOOD_TILL_CANCEL", ...) are accepted too.
TimeInForce parse_time_in_force_text(std::string_view text);

// "O", "OPEN", "TO OPEN", "TO_OPEN" and the same for close, trimmed and any case.
PositionEffect parse_position_effect_text(std::optional<std::string_view> text);

// Upper-cased, not trimmed; "CANCELLED" is Canceled; "HELD" and anything unknown are Unknown
// (Held comes only from the conditional marker of an order record).
OrderStatus parse_order_status_text(std::optional<std::string_view> text);

AdvancedOrderType parse_advanced_order_type_text(std::string_view text);
AdvancedOrderRole parse_advanced_order_role_text(std::string_view text);

// Upper-cased exactly "C" or "CALL" is a call, "P" or "PUT" a put; anything else neither.
PutCall put_call_of_text(std::string_view text);

// True for "opt" and "option" in any case, untrimmed.
bool is_option_security_type_text(std::string_view security_type);

// Limit and StopLimit orders carry a limit price; Stop and StopLimit a stop price.
bool order_type_has_limit_price(OrderType type);
bool order_type_has_stop_price(OrderType type);

// The order types a ticket that updates a working order of this type may switch to.
std::vector<OrderType> allowed_ticket_choices(OrderType working_type);

} // namespace kovex::core

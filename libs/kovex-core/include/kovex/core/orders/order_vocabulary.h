// The closed word sets that describe orders: one-byte codes, one name table per set that
// gives the wire texts and the other spellings the readers accept, the labels, and the
// tolerant readers that turn broker texts into codes. An unknown text reads as the set's none
// value (or Buy, or Unknown), never as an error.
#pragma once

#include <kovex/core/enum_names.h>
#include <kovex/core/security_kind.h>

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

// Each name table lists the wire text of every value first; the rows after them are the other
// spellings its reader accepts once it has normalised the text (the reader's comment says how).
// A none value has no row, so its wire text is empty.

inline constexpr EnumNames<OrderSide, 4> order_side_names { {
    { OrderSide::Buy, "BUY" },
    { OrderSide::Sell, "SELL" },
    { OrderSide::Sell, "S" },
    { OrderSide::Sell, "SELL_SHORT" },
} };

// The short forms with their blanks as "_" read back too.
inline constexpr EnumNames<OrderType, 8> order_type_names { {
    { OrderType::Limit, "LIMIT" },
    { OrderType::Market, "MARKET" },
    { OrderType::Stop, "STOP" },
    { OrderType::StopLimit, "STOP_LIMIT" },
    { OrderType::Limit, "LMT" },
    { OrderType::Market, "MKT" },
    { OrderType::Stop, "STP" },
    { OrderType::StopLimit, "STP_LMT" },
} };

// What order lines, rows and labels show.
inline constexpr EnumNames<OrderType, 4> order_type_short_names { {
    { OrderType::Limit, "LMT" },
    { OrderType::Market, "MKT" },
    { OrderType::Stop, "STP" },
    { OrderType::StopLimit, "STP LMT" },
} };

inline constexpr EnumNames<TimeInForce, 8> time_in_force_names { {
    { TimeInForce::Day, "DAY" },
    { TimeInForce::Gtc, "GTC" },
    { TimeInForce::Ioc, "IOC" },
    { TimeInForce::Fok, "FOK" },
    { TimeInForce::Ext, "EXT" },
    { TimeInForce::Gtc, "GOOD_TILL_CANCEL" },
    { TimeInForce::Ioc, "IMMEDIATE_OR_CANCEL" },
    { TimeInForce::Fok, "FILL_OR_KILL" },
} };

inline constexpr EnumNames<PutCall, 4> put_call_names { {
    { PutCall::Call, "CALL" },
    { PutCall::Put, "PUT" },
    { PutCall::Call, "C" },
    { PutCall::Put, "P" },
} };

inline constexpr EnumNames<PositionEffect, 8> position_effect_names { {
    { PositionEffect::Open, "OPEN" },
    { PositionEffect::Close, "CLOSE" },
    { PositionEffect::Open, "O" },
    { PositionEffect::Open, "TO OPEN" },
    { PositionEffect::Open, "TO_OPEN" },
    { PositionEffect::Close, "C" },
    { PositionEffect::Close, "TO CLOSE" },
    { PositionEffect::Close, "TO_CLOSE" },
} };

// In code order, then the other spelling of Canceled. Its reader takes "HELD" as Unknown.
inline constexpr EnumNames<OrderStatus, 15> order_status_names { {
    { OrderStatus::Sent, "SENT" },
    { OrderStatus::PendingNew, "PENDING_NEW" },
    { OrderStatus::Held, "HELD" },
    { OrderStatus::Pending, "PENDING" },
    { OrderStatus::New, "NEW" },
    { OrderStatus::PartiallyFilled, "PARTIALLY_FILLED" },
    { OrderStatus::Filled, "FILLED" },
    { OrderStatus::Canceled, "CANCELED" },
    { OrderStatus::Rejected, "REJECTED" },
    { OrderStatus::Expired, "EXPIRED" },
    { OrderStatus::PendingCancel, "PENDING_CANCEL" },
    { OrderStatus::PendingReplace, "PENDING_REPLACE" },
    { OrderStatus::Replaced, "REPLACED" },
    { OrderStatus::Unknown, "UNKNOWN" },
    { OrderStatus::Canceled, "CANCELLED" },
} };

// The order blotter's status column, in code order.
inline constexpr EnumNames<OrderStatus, 14> order_status_labels { {
    { OrderStatus::Sent, "Sent" },
    { OrderStatus::PendingNew, "Pending New" },
    { OrderStatus::Held, "Held" },
    { OrderStatus::Pending, "Pending" },
    { OrderStatus::New, "Working" },
    { OrderStatus::PartiallyFilled, "Partial" },
    { OrderStatus::Filled, "Filled" },
    { OrderStatus::Canceled, "Canceled" },
    { OrderStatus::Rejected, "Rejected" },
    { OrderStatus::Expired, "Expired" },
    { OrderStatus::PendingCancel, "Pending Cancel" },
    { OrderStatus::PendingReplace, "Pending Replace" },
    { OrderStatus::Replaced, "Replaced" },
    { OrderStatus::Unknown, "\u2014" },
} };

inline constexpr EnumNames<AdvancedOrderType, 4> advanced_order_type_names { {
    { AdvancedOrderType::Oco, "OCO" },
    { AdvancedOrderType::Bracket, "BRACKET" },
    { AdvancedOrderType::Oto, "OTO" },
    { AdvancedOrderType::Otoco, "OTOCO" },
} };

inline constexpr EnumNames<AdvancedOrderRole, 6> advanced_order_role_names { {
    { AdvancedOrderRole::Sibling, "SIBLING" },
    { AdvancedOrderRole::Entry, "ENTRY" },
    { AdvancedOrderRole::ProfitTarget, "PROFIT_TARGET" },
    { AdvancedOrderRole::StopLoss, "STOP_LOSS" },
    { AdvancedOrderRole::Parent, "PARENT" },
    { AdvancedOrderRole::Child, "CHILD" },
} };

// How broker records spell an option's security type, and what the model writes when it marks
// a record as an option.
inline constexpr std::string_view option_record_security_type = "OPTION";

// Requests carry "OPT" for an option order and "CS" for anything else.
inline constexpr EnumNames<SecurityKind, 3> security_type_names { {
    { SecurityKind::Option, "OPT" },
    { SecurityKind::Stock, "CS" },
    { SecurityKind::Option, option_record_security_type },
} };

// Wire texts (the first name of each value in its table); a none value has the empty text.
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

// "OPT" or "CS".
std::string_view security_type_text(SecurityKind security);

// "S", "SELL", "SELL_SHORT" (any case) are Sell; everything else, absent included, is Buy.
OrderSide read_side_text(std::optional<std::string_view> text);

// Trimmed, upper-cased, and every blank and "-" as "_": the form in which order type texts are
// looked up ("stop-limit" and "STP LMT" become "STOP_LIMIT" and "STP_LMT").
std::string order_type_word(std::string_view text);

// The order_type_word looked up in order_type_names, and "STOPLIMIT" as StopLimit.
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

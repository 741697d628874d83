// Wire texts, labels and tolerant readers of the order word sets.
#include <kovex/core/orders/order_vocabulary.h>

#include <kovex/core/text.h>

#include <string>

namespace kovex::core {

std::string_view wire_text(OrderSide side)
{
    return side == OrderSide::Sell ? "SELL" : "BUY";
}

std::string_view wire_text(OrderType type)
{
    switch (type) {
    case OrderType::Limit: return "LIMIT";
    case OrderType::Market: return "MARKET";
    case OrderType::Stop: return "STOP";
    case OrderType::StopLimit: return "STOP_LIMIT";
    case OrderType::None: break;
    }
    return {};
}

std::string_view wire_text(TimeInForce time_in_force)
{
    switch (time_in_force) {
    case TimeInForce::Day: return "DAY";
    case TimeInForce::Gtc: return "GTC";
    case TimeInForce::Ioc: return "IOC";
    case TimeInForce::Fok: return "FOK";
    case TimeInForce::Ext: return "EXT";
    case TimeInForce::None: break;
    }
    return {};
}

std::string_view wire_text(PutCall put_call)
{
    switch (put_call) {
    case PutCall::Call: return "CALL";
    case PutCall::Put: return "PUT";
    case PutCall::None: break;
    }
    return {};
}

std::string_view wire_text(PositionEffect effect)
{
    switch (effect) {
    case PositionEffect::Open: return "OPEN";
    case PositionEffect::Close: return "CLOSE";
    case PositionEffect::None: break;
    }
    return {};
}

namespace {

struct StatusWords {
    OrderStatus status;
    std::string_view wire;
    std::string_view label;
};

constexpr StatusWords status_words[] = {
    { OrderStatus::Sent, "SENT", "Sent" },
    { OrderStatus::PendingNew, "PENDING_NEW", "Pending New" },
    { OrderStatus::Held, "HELD", "Held" },
    { OrderStatus::Pending, "PENDING", "Pending" },
    { OrderStatus::New, "NEW", "Working" },
    { OrderStatus::PartiallyFilled, "PARTIALLY_FILLED", "Partial" },
    { OrderStatus::Filled, "FILLED", "Filled" },
    { OrderStatus::Canceled, "CANCELED", "Canceled" },
    { OrderStatus::Rejected, "REJECTED", "Rejected" },
    { OrderStatus::Expired, "EXPIRED", "Expired" },
    { OrderStatus::PendingCancel, "PENDING_CANCEL", "Pending Cancel" },
    { OrderStatus::PendingReplace, "PENDING_REPLACE", "Pending Replace" },
    { OrderStatus::Replaced, "REPLACED", "Replaced" },
    { OrderStatus::Unknown, "UNKNOWN", "\u2014" },
};

StatusWords const& words_of(OrderStatus status)
{
    auto index = static_cast<std::size_t>(status);
    return index < std::size(status_words) ? status_words[index] : status_words[std::size(status_words) - 1];
}

} // namespace

std::string_view wire_text(OrderStatus status)
{
    return words_of(status).wire;
}

std::string_view order_status_label(OrderStatus status)
{
    return words_of(status).label;
}

std::string_view wire_text(AdvancedOrderType type)
{
    switch (type) {
    case AdvancedOrderType::Oco: return "OCO";
    case AdvancedOrderType::Bracket: return "BRACKET";
    case AdvancedOrderType::Oto: return "OTO";
    case AdvancedOrderType::Otoco: return "OTOCO";
    case AdvancedOrderType::None: break;
    }
    return {};
}

std::string_view wire_text(AdvancedOrderRole role)
{
    switch (role) {
    case AdvancedOrderRole::Sibling: return "SIBLING";
    case AdvancedOrderRole::Entry: return "ENTRY";
    case AdvancedOrderRole::ProfitTarget: return "PROFIT_TARGET";
    case AdvancedOrderRole::StopLoss: return "STOP_LOSS";
    case AdvancedOrderRole::Parent: return "PARENT";
    case AdvancedOrderRole::Child: return "CHILD";
    case AdvancedOrderRole::None: break;
    }
    return {};
}

std::string_view order_type_short_text(OrderType type)
{
    switch (type) {
    case OrderType::Limit: return "LMT";
    case OrderType::Market: return "MKT";
    case OrderType::Stop: return "STP";
    case OrderType::StopLimit: return "STP LMT";
    case OrderType::None: break;
    }
    return {};
}

std::string_view security_type_text(bool is_option)
{
    return is_option ? "OPT" : "CS";
}

OrderSide read_side_text(std::optional<std::string_view> text)
{
    if (!text)
        return OrderSide::Buy;
    auto upper = ascii_upper(*text);
    return (upper == "S" || upper == "SELL" || upper == "SELL_SHORT") ? OrderSide::Sell : OrderSide::Buy;
}

OrderType parse_order_type_text(std::string_view text)
{
    auto word = ascii_upper(trim(text));
    for (auto& c : word) {
        if (c == ' ' || c == '-')
            c = '_';
    }
    if (word == "LMT" || word == "LIMIT")
        return OrderType::Limit;
    if (word == "MKT" || word == "MARKET")
        return OrderType::Market;
    if (word == "STP" || word == "STOP")
        return OrderType::Stop;
    if (word == "STP_LMT" || word == "STOPLIMIT" || word == "STOP_LIMIT")
        return OrderType::StopLimit;
    return OrderType::None;
}

TimeInForce parse_time_in_force_text(std::string_view text)
{
    auto word = ascii_upper(trim(text));
    if (word == "DAY")
        return TimeInForce::Day;
    if (word == "GTC" || word == "GOOD_TILL_CANCEL")
        return TimeInForce::Gtc;
    if (word == "IOC" || word == "IMMEDIATE_OR_CANCEL")
        return TimeInForce::Ioc;
    if (word == "FOK" || word == "FILL_OR_KILL")
        return TimeInForce::Fok;
    if (word == "EXT")
        return TimeInForce::Ext;
    return TimeInForce::None;
}

PositionEffect parse_position_effect_text(std::optional<std::string_view> text)
{
    if (!text)
        return PositionEffect::None;
    auto word = ascii_upper(trim(*text));
    if (word == "O" || word == "OPEN" || word == "TO OPEN" || word == "TO_OPEN")
        return PositionEffect::Open;
    if (word == "C" || word == "CLOSE" || word == "TO CLOSE" || word == "TO_CLOSE")
        return PositionEffect::Close;
    return PositionEffect::None;
}

OrderStatus parse_order_status_text(std::optional<std::string_view> text)
{
    if (!text)
        return OrderStatus::Unknown;
    auto word = ascii_upper(*text);
    if (word == "CANCELLED")
        return OrderStatus::Canceled;
    for (auto const& entry : status_words) {
        if (entry.status == OrderStatus::Held || entry.status == OrderStatus::Unknown)
            continue;
        if (word == entry.wire)
            return entry.status;
    }
    return OrderStatus::Unknown;
}

AdvancedOrderType parse_advanced_order_type_text(std::string_view text)
{
    auto word = ascii_upper(text);
    for (auto type :
        { AdvancedOrderType::Oco, AdvancedOrderType::Bracket, AdvancedOrderType::Oto, AdvancedOrderType::Otoco }) {
        if (word == wire_text(type))
            return type;
    }
    return AdvancedOrderType::None;
}

AdvancedOrderRole parse_advanced_order_role_text(std::string_view text)
{
    auto word = ascii_upper(text);
    for (auto role : { AdvancedOrderRole::Sibling, AdvancedOrderRole::Entry, AdvancedOrderRole::ProfitTarget,
             AdvancedOrderRole::StopLoss, AdvancedOrderRole::Parent, AdvancedOrderRole::Child }) {
        if (word == wire_text(role))
            return role;
    }
    return AdvancedOrderRole::None;
}

PutCall put_call_of_text(std::string_view text)
{
    auto word = ascii_upper(text);
    if (word == "C" || word == "CALL")
        return PutCall::Call;
    if (word == "P" || word == "PUT")
        return PutCall::Put;
    return PutCall::None;
}

bool is_option_security_type_text(std::string_view security_type)
{
    return equals_ignore_ascii_case(security_type, "opt") || equals_ignore_ascii_case(security_type, "option");
}

bool order_type_has_limit_price(OrderType type)
{
    return type == OrderType::Limit || type == OrderType::StopLimit;
}

bool order_type_has_stop_price(OrderType type)
{
    return type == OrderType::Stop || type == OrderType::StopLimit;
}

std::vector<OrderType> allowed_ticket_choices(OrderType working_type)
{
    if (working_type == OrderType::Limit)
        return { OrderType::Limit, OrderType::Market };
    if (working_type == OrderType::StopLimit)
        return { OrderType::StopLimit, OrderType::Market };
    return { working_type };
}

} // namespace kovex::core

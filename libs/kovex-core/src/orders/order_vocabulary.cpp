// Wire texts, labels and tolerant readers of the order word sets, all from their name tables.
#include <kovex/core/orders/order_vocabulary.h>

#include <kovex/core/text.h>

#include <string>

namespace kovex::core {

// Turns the order enums into text and back through shared name tables, so both directions use the
// same spelling. The readers upper-case their input before the lookup, and text that matches no
// name gives a fixed default instead of an error. Order types pass through order_type_word first,
// which evens out separators. The small predicates at the end tell which prices an order type
// carries and what a ticket may change it to.
std::string_view wire_text(OrderSide side)
{
    // Anything but Sell is written as a buy.
    return enum_name(side == OrderSide::Sell ? OrderSide::Sell : OrderSide::Buy, order_side_names);
}

std::string_view wire_text(OrderType type)
{
    return enum_name(type, order_type_names);
}

std::string_view wire_text(TimeInForce time_in_force)
{
    return enum_name(time_in_force, time_in_force_names);
}

std::string_view wire_text(PutCall put_call)
{
    return enum_name(put_call, put_call_names);
}

std::string_view wire_text(PositionEffect effect)
{
    return enum_name(effect, position_effect_names);
}

// A code beyond the table reads as Unknown, as the broker's code table does.
std::string_view wire_text(OrderStatus status)
{
    // An empty name means the value has no row in the table.
    auto const text = enum_name(status, order_status_names);
    return text.empty() ? enum_name(OrderStatus::Unknown, order_status_names) : text;
}

std::string_view order_status_label(OrderStatus status)
{
    // Same fallback as the wire text, so a status without a label shows the label of Unknown.
    auto const label = enum_name(status, order_status_labels);
    return label.empty() ? enum_name(OrderStatus::Unknown, order_status_labels) : label;
}

std::string_view wire_text(AdvancedOrderType type)
{
    return enum_name(type, advanced_order_type_names);
}

std::string_view wire_text(AdvancedOrderRole role)
{
    return enum_name(role, advanced_order_role_names);
}

std::string_view order_type_short_text(OrderType type)
{
    return enum_name(type, order_type_short_names);
}

std::string_view security_type_text(SecurityKind security)
{
    return enum_name(security, security_type_names);
}

OrderSide read_side_text(std::optional<std::string_view> text)
{
    if (!text)
        return OrderSide::Buy;
    // Unrecognised text gives Buy, the same default that the writer of sides uses.
    return enum_from_name(ascii_upper(*text), order_side_names).value_or(OrderSide::Buy);
}

// Brings loose spellings to the form of the table: " stop-limit " and "Stop Limit" both become
// "STOP_LIMIT". The trim comes first, since outer spaces would otherwise turn into underscores and
// spoil the lookup.
std::string order_type_word(std::string_view text)
{
    auto word = ascii_upper(trim(text));
    for (auto& c : word) {
        if (c == ' ' || c == '-')
            c = '_';
    }
    return word;
}

OrderType parse_order_type_text(std::string_view text)
{
    auto const word = order_type_word(text);
    // Only this reader takes the run-together spelling; the exits of a position do not.
    if (word == "STOPLIMIT")
        return OrderType::StopLimit;
    return enum_from_name(word, order_type_names).value_or(OrderType::None);
}

TimeInForce parse_time_in_force_text(std::string_view text)
{
    return enum_from_name(ascii_upper(trim(text)), time_in_force_names).value_or(TimeInForce::None);
}

// Missing text and an unknown word give the same None, so a caller can't tell them apart from the
// result.
PositionEffect parse_position_effect_text(std::optional<std::string_view> text)
{
    if (!text)
        return PositionEffect::None;
    return enum_from_name(ascii_upper(trim(*text)), position_effect_names).value_or(PositionEffect::None);
}

OrderStatus parse_order_status_text(std::optional<std::string_view> text)
{
    if (!text)
        return OrderStatus::Unknown;
    auto const status = enum_from_name(ascii_upper(*text), order_status_names);
    // Held comes only from the conditional marker of an order record.
    if (!status || *status == OrderStatus::Held)
        return OrderStatus::Unknown;
    return *status;
}

AdvancedOrderType parse_advanced_order_type_text(std::string_view text)
{
    return enum_from_name(ascii_upper(text), advanced_order_type_names).value_or(AdvancedOrderType::None);
}

AdvancedOrderRole parse_advanced_order_role_text(std::string_view text)
{
    return enum_from_name(ascii_upper(text), advanced_order_role_names).value_or(AdvancedOrderRole::None);
}

PutCall put_call_of_text(std::string_view text)
{
    return enum_from_name(ascii_upper(text), put_call_names).value_or(PutCall::None);
}

// An unknown word gives an empty optional, which never equals Option, so the answer is false
// without a separate check.
bool is_option_security_type_text(std::string_view security_type)
{
    return enum_from_name(ascii_upper(security_type), security_type_names) == SecurityKind::Option;
}

// StopLimit satisfies this test and the stop price test below, because it needs both prices.
bool order_type_has_limit_price(OrderType type)
{
    return type == OrderType::Limit || type == OrderType::StopLimit;
}

bool order_type_has_stop_price(OrderType type)
{
    return type == OrderType::Stop || type == OrderType::StopLimit;
}

// The type the order already has comes first in the list. Only Limit and StopLimit may also switch
// to Market; a Stop order gets just { Stop }.
std::vector<OrderType> allowed_ticket_choices(OrderType working_type)
{
    if (working_type == OrderType::Limit)
        return { OrderType::Limit, OrderType::Market };
    if (working_type == OrderType::StopLimit)
        return { OrderType::StopLimit, OrderType::Market };
    return { working_type };
}

} // namespace kovex::core

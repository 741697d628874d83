// Reading order records and legs from the broker's JSON: one reader over the value tree and
// over simdjson's document, which an order-history page is read into when it reads alike.
#include "../json_simd_values.h"

#include <kovex/core/orders/order_record.h>

#include <kovex/core/log.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>

namespace kovex::core {

namespace {

// Builds order records from JSON values and answers questions about finished records. The readers
// are templates nested as page, list, record and leg, and the public functions instantiate them
// for a concrete value type. Several spellings of a key are tried in a fixed order, so an earlier
// name wins over a later one. Maturity text and prices are normalized while reading, which lets
// later code compare and label records without knowing which spelling arrived.
bool is_ascii_digit(char c)
{
    return c >= '0' && c <= '9';
}

// A price of exactly zero is treated as no price at all, so later tests for presence are enough.
std::optional<double> nonzero(std::optional<double> price)
{
    if (price && *price == 0.0)
        return std::nullopt;
    return price;
}

// An order or leg without side text reads as Buy.
template<typename Value>
OrderSide side_of(Value const& value)
{
    auto text = json_get_string(value, "side");
    return text ? read_side_text(*text) : OrderSide::Buy;
}

// Looks for a type on the order itself, then on its legs, and last infers an option from a leg
// that has put/call text. An empty result means nothing told the type.
template<typename Value>
std::string security_type_of(Value const& value)
{
    if (auto text = json_first_non_empty_string(value, { "securityType", "instrument" }))
        return *text;
    auto const legs = json_find(value, "legs");
    if (!legs || !legs->is_array())
        return {};
    for (auto const& leg : json_elements(*legs)) {
        if (auto text = json_first_non_empty_string(leg, { "securityType", "instrument" }))
            return *text;
    }
    // This is a second pass so that a type stated on a later leg wins over put/call text on an
    // earlier one.
    for (auto const& leg : json_elements(*legs)) {
        if (json_get_string(leg, "putCall"))
            return std::string(option_record_security_type);
    }
    return {};
}

// The parts of a leg that identify its contract, in a form where equal contracts compare equal.
// Side, ratio and fills are left out on purpose of comparison.
struct LegKey {
    std::optional<std::int64_t> strike;
    std::optional<std::string> right;
    std::string expiry;

    bool operator==(LegKey const&) const = default;
};

// Steps forward to the next character boundary, so a multi-byte first character is kept whole.
// Empty text gives empty text, because substr clamps the length.
std::string first_char_upper(std::string_view text)
{
    std::size_t length = 1;
    while (length < text.size() && !is_char_boundary(text, length))
        ++length;
    return ascii_upper(text.substr(0, length));
}

// Reduces spelling differences: "Call", " CALL" and "c" all become "C", and blank put/call text
// counts as absent. An expiry longer than ten bytes is cut to its date part.
LegKey leg_key(OrderLeg const& leg)
{
    LegKey key;
    if (leg.strike)
        key.strike = strike_in_units(*leg.strike, StrikeUnit::Thousandth);
    if (leg.put_call) {
        auto trimmed = trim(*leg.put_call);
        if (!trimmed.empty())
            key.right = first_char_upper(trimmed);
    }
    std::string_view expiry = leg.expiry;
    if (expiry.size() > 10 && is_char_boundary(expiry, 10))
        expiry = expiry.substr(0, 10);
    key.expiry = std::string(expiry);
    return key;
}

} // namespace

bool is_conditional_pending_marker(std::string_view text)
{
    return equals_ignore_ascii_case(trim(text), "CONDITIONAL_PENDING_NEW");
}

// Brings two known shapes to year-month-day: "20250117" becomes "2025-01-17", and
// "2025-01-17T00:00:00Z" is cut to "2025-01-17". Other text is returned trimmed but otherwise as
// it came, and month and day ranges are not checked.
std::string normalize_maturity_text(std::string_view text)
{
    auto trimmed = trim(text);
    if (trimmed.size() == 8) {
        bool digits = true;
        for (char c : trimmed)
            digits = digits && is_ascii_digit(c);
        if (digits)
            return std::string(trimmed.substr(0, 4)) + "-" + std::string(trimmed.substr(4, 2)) + "-"
                + std::string(trimmed.substr(6, 2));
    }
    if (trimmed.size() >= 10) {
        bool date = true;
        for (std::size_t i = 0; i < 10; ++i)
            date = date && ((i == 4 || i == 7) ? trimmed[i] == '-' : is_ascii_digit(trimmed[i]));
        if (date)
            return std::string(trimmed.substr(0, 10));
    }
    return std::string(trimmed);
}

// Clears prices the order type does not use: a limit order loses its stop price, a stop order its
// limit price, a market order both. Types not named here, including unknown text, keep what they
// have.
void normalize_prices_by_type(OrderRecord& record)
{
    auto type = ascii_upper(record.order_type);
    if (type == wire_text(OrderType::Limit)) {
        record.stop_price.reset();
    } else if (type == wire_text(OrderType::Market)) {
        record.limit_price.reset();
        record.stop_price.reset();
    } else if (type == wire_text(OrderType::Stop)) {
        record.limit_price.reset();
    }
}

namespace {

// Put/call stays as raw text on the leg and is interpreted later by the label, draft and
// comparison code.
template<typename Value>
OrderLeg read_leg(Value const& value)
{
    OrderLeg leg;
    leg.put_call = json_first_string(value, { "putCall", "type" });
    leg.strike = json_first_number(value, { "strikePrice", "strike" });
    if (auto expiry = json_first_non_empty_string(value, { "maturity", "expiry", "expiryDate" }))
        leg.expiry = normalize_maturity_text(*expiry);
    leg.side = side_of(value);
    auto ratio = json_first_number(value, { "ratioQty", "ratio", "qty", "quantity" });
    // A missing or zero ratio becomes 1, so the leg still counts once.
    leg.ratio = (ratio && *ratio != 0.0) ? *ratio : 1.0;
    leg.filled_quantity = json_first_number(value, { "cumQty", "quantityFilled", "filledQty" });
    leg.average_price = json_first_number(value, { "avgPrice", "averagePrice" });
    auto effect = json_first_string(value, { "positionEffect", "postEffect" });
    leg.position_effect = effect ? parse_position_effect_text(*effect) : PositionEffect::None;
    return leg;
}

// An identifier is the one thing a record cannot do without; other missing fields get an empty,
// zero or unknown value. The client order id serves as the identifier when the first two keys give
// none.
template<typename Value>
std::optional<OrderRecord> read_record(Value const& value)
{
    auto id = json_first_non_empty_string(value, { "ordId", "id", "clOrdId" });
    if (!id)
        return std::nullopt;
    OrderRecord record;
    record.id = std::move(*id);
    record.symbol = json_first_non_empty_string(value, { "symbol", "shareSymbol" }).value_or("");

    auto held_text = json_get_string(value, "text");
    bool held = held_text && is_conditional_pending_marker(*held_text);
    auto status_text = json_first_string(value, { "ordStatus", "status" });
    record.status = status_text ? parse_order_status_text(*status_text) : OrderStatus::Unknown;
    // The marker in "text" turns a pending new order into a held one; with another status it
    // changes nothing.
    if (record.status == OrderStatus::PendingNew && held)
        record.status = OrderStatus::Held;

    record.cl_ord_id = json_get_non_empty_string(value, "clOrdId");
    record.orig_cl_ord_id = json_first_non_empty_string(value, { "origClOrdId", "originalOrderId" });
    record.security_type = security_type_of(value);
    if (auto const legs = json_find(value, "legs"); legs && legs->is_array()) {
        for (auto const& leg : json_elements(*legs))
            record.legs.push_back(read_leg(leg));
    }
    record.side = side_of(value);
    record.order_type = json_first_non_empty_string(value, { "type", "orderType" }).value_or("");
    record.time_in_force = json_first_non_empty_string(value, { "timeInForce", "orderDuration" }).value_or("");
    record.quantity = json_first_number(value, { "qty", "quantity" }).value_or(0.0);
    record.filled_quantity = json_first_number(value, { "cumQty", "quantityFilled" }).value_or(0.0);
    record.average_price = json_first_number(value, { "avgPrice", "averagePrice" });
    record.limit_price = nonzero(json_first_number(value, { "price", "limitPrice" }));
    record.stop_price = nonzero(json_get_number(value, "stopPrice"));
    record.created_at = json_first_non_empty_string(value, { "createdAt", "submittedAt" }).value_or("");
    record.updated_at = json_get_non_empty_string(value, "updatedAt").value_or("");

    auto reason = json_first_non_empty_string(value, { "ordRejReason", "reason", "text" });
    // "text" doubles as the last source of a reject reason, so the held marker is filtered out
    // here to keep it from showing up as a rejection.
    if (reason && !is_conditional_pending_marker(*reason))
        record.reject_reason = std::move(reason);

    record.list_id = json_get_non_empty_string(value, "listId");
    record.parent_cl_ord_id = json_get_non_empty_string(value, "parentClOrdId");
    if (auto type = json_get_string(value, "advancedOrderType"))
        record.advanced_order_type = parse_advanced_order_type_text(*type);
    if (auto role = json_get_string(value, "advancedOrderRole"))
        record.advanced_order_role = parse_advanced_order_role_text(*role);

    // This has to come after both the order type and the prices are set, since it reads the one
    // and clears the others.
    normalize_prices_by_type(record);
    return record;
}

// A value in which no order array is found gives an empty list, the same result as an empty array.
// Elements that read_record refuses are dropped with a warning and the rest are kept.
template<typename Value>
std::vector<OrderRecord> read_list(Value const& value)
{
    auto const list = json_array_or_member(value, "orders");
    if (!list)
        return {};
    return json_read_elements(
        *list, [](auto const& element) { return read_record(element); },
        [] { logger("kovex::core::orders")->warn("order list: dropped an order without an id"); });
}

// The cursor stays empty when the member is absent or gives no integer.
template<typename Value>
OrderPage read_page(Value const& value)
{
    OrderPage page { read_list(value), std::nullopt };
    if (auto const next = json_find(value, "nextCursor"))
        page.next_cursor = json_integer_value(*next);
    return page;
}

} // namespace

OrderLeg read_order_leg(Json const& value)
{
    return read_leg(value);
}

std::optional<OrderRecord> read_order_record(Json const& value)
{
    return read_record(value);
}

std::vector<OrderRecord> read_order_list(Json const& value)
{
    return read_list(value);
}

tl::expected<OrderPage, JsonError> read_order_page(std::string_view text)
{
    // The generic lambda lets the same read_page serve whichever value type the text was read
    // into.
    return read_json_answer(text, [](auto const& value) { return read_page(value); });
}

// Compares symbols without regard to ASCII case, then option or not, then legs pairwise by
// position. The same legs in another order therefore do not match.
bool same_instrument(OrderRecord const& a, OrderRecord const& b)
{
    if (!equals_ignore_ascii_case(a.symbol, b.symbol))
        return false;
    // An order with legs counts as an option here even when its security type does not say so.
    auto option_like = [](OrderRecord const& r) { return is_option_security_type(r) || !r.legs.empty(); };
    if (option_like(a) != option_like(b))
        return false;
    if (a.legs.size() != b.legs.size())
        return false;
    for (std::size_t i = 0; i < a.legs.size(); ++i) {
        if (!(leg_key(a.legs[i]) == leg_key(b.legs[i])))
            return false;
    }
    return true;
}

OrderRecord clone_order(OrderRecord const& record)
{
    return record;
}

bool is_option_security_type(OrderRecord const& record)
{
    return is_option_security_type_text(record.security_type);
}

bool is_multi_leg_option(OrderRecord const& record)
{
    return is_option_security_type(record) && record.legs.size() > 1;
}

} // namespace kovex::core

// An order as the broker reports it, read from REST replies, socket events and history
// pages whose key names and number forms vary.
#pragma once

#include <kovex/core/json.h>
#include <kovex/core/orders/order_vocabulary.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

struct OrderLeg {
    std::optional<double> strike;
    std::optional<double> filled_quantity;
    std::optional<double> average_price;
    std::string expiry;
    std::optional<std::string> put_call; // as the broker sent it
    double ratio { 1 };
    OrderSide side { OrderSide::Buy };
    PositionEffect position_effect { PositionEffect::None };

    bool operator==(OrderLeg const&) const = default;
};

struct OrderRecord {
    std::string id;
    std::optional<std::string> cl_ord_id;
    std::optional<std::string> orig_cl_ord_id;
    std::string symbol;
    std::string security_type;
    OrderSide side { OrderSide::Buy };
    std::string order_type; // text as sent; parse_order_type_text gives the code
    std::string time_in_force; // text as sent; parse_time_in_force_text gives the code
    OrderStatus status { OrderStatus::Unknown };
    double quantity { 0 };
    double filled_quantity { 0 };
    std::optional<double> average_price;
    std::optional<double> limit_price;
    std::optional<double> stop_price;
    std::string created_at;
    std::string updated_at;
    std::optional<std::string> reject_reason;
    std::optional<std::string> list_id;
    std::optional<std::string> parent_cl_ord_id;
    AdvancedOrderType advanced_order_type { AdvancedOrderType::None };
    AdvancedOrderRole advanced_order_role { AdvancedOrderRole::None };
    std::vector<OrderLeg> legs;

    bool operator==(OrderRecord const&) const = default;
};

// Nothing when the value has no non-empty `ordId`, `id` or `clOrdId`.
std::optional<OrderRecord> read_order_record(Json const& value);

// Never fails: a value that is not an object gives a leg at its defaults.
OrderLeg read_order_leg(Json const& value);

// The value itself when it is an array, else its `orders` array; records without an id are
// skipped and logged.
std::vector<OrderRecord> read_order_list(Json const& value);

// A page of the order history: read_order_list of the answer, and its `nextCursor` when that is
// an integer that fits 64 signed bits.
struct OrderPage {
    std::vector<OrderRecord> orders;
    std::optional<std::int64_t> next_cursor;
};

// The page straight from the answer's text, as read_order_list of json_read's value would give
// it (the same error where the text does not read), without building the value tree where the
// text allows.
tl::expected<OrderPage, JsonError> read_order_page(std::string_view text);

// Trims; YYYYMMDD becomes YYYY-MM-DD; a date followed by a time is cut to the date.
std::string normalize_maturity_text(std::string_view text);

// Drops the prices an order type does not carry: LIMIT drops the stop price, MARKET both,
// STOP the limit price (the type text upper-cased, not trimmed).
void normalize_prices_by_type(OrderRecord& record);

bool same_instrument(OrderRecord const& a, OrderRecord const& b);

OrderRecord clone_order(OrderRecord const& record);

bool is_option_security_type(OrderRecord const& record);

// An option record with more than one leg.
bool is_multi_leg_option(OrderRecord const& record);

// True when a text, trimmed, is the broker's conditional marker "CONDITIONAL_PENDING_NEW".
bool is_conditional_pending_marker(std::string_view text);

} // namespace kovex::core

#include <kovex/core/orders/order_gate.h>

#include <kovex/core/enum_names.h>
#include <kovex/core/number_text.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/orders/order_vocabulary.h>
#include <kovex/core/text.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kovex::core {

namespace {

// The most integer digits a price field takes: 9,999,999.99 is the highest price.
constexpr std::size_t most_price_digits = 7;

// A number as the wire carries it: an optional "-", digits, and a point with digits after it;
// a "+", blanks, an exponent or hexadecimal digits are no such number. Its decimals and
// integer digits are counted on the text, leading and trailing zeros aside ("0120.50" has 3
// and 1), because a double keeps only 15 to 17 digits ("1.00000000000000001" reads as 1).
struct PlainDecimal {
    double value { 0 };
    std::size_t integer_digits { 0 };
    std::size_t decimals { 0 };
};

std::optional<PlainDecimal> read_plain_decimal(std::string_view text)
{
    auto const unsigned_text = text.starts_with('-') ? text.substr(1) : text;
    auto const point = unsigned_text.find('.');
    auto integer = unsigned_text.substr(0, point);
    auto fraction = point == std::string_view::npos ? std::string_view {} : unsigned_text.substr(point + 1);
    auto const digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (integer.empty() || !digits(integer) || (point != std::string_view::npos && fraction.empty())
        || !digits(fraction))
        return std::nullopt;
    // Digits past what a double holds read as infinity, which the bounds then refuse.
    auto const value = parse_number(text, NonFinite::Accept);
    if (!value)
        return std::nullopt;
    integer.remove_prefix(std::min(integer.find_first_not_of('0'), integer.size()));
    auto const last = fraction.find_last_not_of('0');
    fraction = last == std::string_view::npos ? std::string_view {} : fraction.substr(0, last + 1);
    return PlainDecimal { *value, integer.size(), fraction.size() };
}

std::optional<std::string> quantity_problem(std::string const& text, bool contracts)
{
    if (text.empty())
        return std::string(contracts ? "Enter how many contracts" : "Enter how many shares");
    auto const quantity = read_plain_decimal(text);
    if (!quantity)
        return std::string("Enter a number");
    if (contracts && quantity->value < 1)
        return std::string("Must be at least 1");
    if (quantity->value <= 0)
        return std::string("Must be more than 0");
    if (quantity->value > most_order_quantity)
        return std::string("Must be 999,999 or less");
    if (contracts && quantity->decimals > 0)
        return std::string("Whole contracts only");
    if (quantity->decimals > 4)
        return std::string("Use at most 4 decimals");
    return std::nullopt;
}

// A limit or stop price; a spread of two or more legs may be priced as a credit. A price is on
// its increment, a cent at and above a dollar and a hundredth of a cent below (the stock grid,
// which every order's prices are held to), and as high as the ticket's price field goes.
std::optional<std::string> price_problem(std::optional<std::string> const& text, bool credit_allowed, bool stop)
{
    if (!text || text->empty())
        return std::string(stop ? "Enter a stop price" : "Enter a limit price");
    auto const price = read_plain_decimal(*text);
    if (!price)
        return std::string("Enter a price, like 12.50");
    if (price->value == 0)
        return std::string("Price can't be zero");
    if (price->value < 0 && !credit_allowed)
        return std::string("Price must be above zero");
    if (price->integer_digits > most_price_digits)
        return std::string("Must be 9,999,999.99 or less");
    bool const dollars = price->integer_digits > 0;
    if (price->decimals > (dollars ? 2 : 4))
        return std::string(dollars ? "Prices go in steps of $0.01" : "Prices go in steps of $0.0001");
    return std::nullopt;
}

// A price member the order type does not use is refused rather than sent for the broker to read.
std::optional<std::string> unused_price_problem(OrderTermsWire const& terms, OrderType type, bool limited, bool stopped)
{
    std::string_view kind;
    if (type == OrderType::Market)
        kind = "market";
    else if (type == OrderType::Limit)
        kind = "limit";
    else if (type == OrderType::Stop)
        kind = "stop";
    else
        return std::nullopt;
    if (terms.price && !limited)
        return "A " + std::string(kind) + " order takes no limit price";
    if (terms.stop_price && !stopped)
        return "A " + std::string(kind) + " order takes no stop price";
    return std::nullopt;
}

std::optional<std::string> leg_problem(OrdLegWire const& leg)
{
    auto const ratio = read_plain_decimal(leg.ratio_qty);
    if (!ratio || ratio->value < 1)
        return std::string("Must be at least 1");
    if (ratio->decimals > 0 || ratio->value > most_order_quantity)
        return std::string("Whole contracts only");
    return std::nullopt;
}

// An order counts contracts when it says it is an option, has legs, or names a contract.
bool counts_contracts(std::string_view security_type, std::string_view symbol, std::span<OrdLegWire const> legs)
{
    return security_type == "OPT" || !legs.empty() || parse_occ_symbol(symbol).has_value();
}

std::optional<std::string> terms_with_legs(
    OrderTermsWire const& terms, std::string_view security_type, std::span<OrdLegWire const> legs)
{
    return order_terms_problem(terms, counts_contracts(security_type, terms.symbol, legs), legs);
}

// A text the wire reads as a number: a JSON number with the digits the body is written out
// with (its shortest text), a string as it is.
std::optional<std::string> member_text(Json const& body, std::string_view key)
{
    auto const* value = json_find(body, key);
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_string())
        return value->get<std::string>();
    if (auto const number = json_plain_number(*value))
        return std::isfinite(*number) ? format_shortest(*number) : std::string("nan");
    return std::string("not a number");
}

// A JSON number's text as its significant digits and the power of ten of the last one: "120.50"
// is 1205 × 10^-1 and "-1.5e3" is -15 × 10^2; zero has no digits and no sign.
struct DecimalDigits {
    bool negative { false };
    std::string digits;
    std::int64_t exponent { 0 };

    bool operator==(DecimalDigits const&) const = default;
};

std::optional<DecimalDigits> decimal_digits(std::string_view text)
{
    auto const is_digit = [](char c) { return c >= '0' && c <= '9'; };
    DecimalDigits read;
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-') {
        read.negative = true;
        ++at;
    }
    bool point = false;
    for (; at < text.size(); ++at) {
        if (is_digit(text[at])) {
            read.digits += text[at];
            read.exponent -= point ? 1 : 0;
        } else if (text[at] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (read.digits.empty())
        return std::nullopt;
    if (at < text.size()) {
        if (text[at] != 'e' && text[at] != 'E')
            return std::nullopt;
        ++at;
        bool const minus = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            ++at;
        if (at == text.size())
            return std::nullopt;
        // Past a million the power reads as zero or infinity whatever its digits.
        std::int64_t power = 0;
        for (; at < text.size(); ++at) {
            if (!is_digit(text[at]))
                return std::nullopt;
            power = std::min<std::int64_t>(power * 10 + (text[at] - '0'), 1'000'000);
        }
        read.exponent += minus ? -power : power;
    }
    auto const first = read.digits.find_first_not_of('0');
    if (first == std::string::npos)
        return DecimalDigits {};
    read.digits.erase(0, first);
    auto const last = read.digits.find_last_not_of('0');
    read.exponent += static_cast<std::int64_t>(read.digits.size() - 1 - last);
    read.digits.erase(last + 1);
    return read;
}

// Whether the number read from `written` holds the digits written: the shortest text of what it
// reads as names the same decimal value.
bool number_reads_as_written(std::string_view written, Json const& value)
{
    auto const read_back = json_plain_number(value);
    if (!read_back || !std::isfinite(*read_back))
        return false;
    auto const digits = decimal_digits(written);
    return digits && digits == decimal_digits(format_shortest(*read_back));
}

} // namespace

std::optional<std::string> order_terms_problem(
    OrderTermsWire const& terms, bool contracts, std::span<OrdLegWire const> legs)
{
    if (legs.size() > most_order_legs)
        return std::string("Too many legs (max 4)");
    for (auto const& leg : legs)
        if (auto problem = leg_problem(leg))
            return problem;
    if (auto problem = quantity_problem(terms.qty, contracts))
        return problem;
    // The words as the order readers take them, trimmed and in any case, so that every rule
    // below holds for "limit" as for "LIMIT"; a word no reader knows is refused.
    auto const type = parse_order_type_text(terms.type);
    if (type == OrderType::None)
        return std::string(trim(terms.type).empty() ? "Choose an order type" : "Unknown order type");
    auto const time_in_force = parse_time_in_force_text(terms.time_in_force);
    if (time_in_force == TimeInForce::None && !trim(terms.time_in_force).empty())
        return std::string("Unknown duration");
    if (!trim(terms.side).empty() && !enum_from_name(ascii_upper(trim(terms.side)), order_side_names))
        return std::string("Unknown side");
    bool const limited = type == OrderType::Limit || type == OrderType::StopLimit;
    bool const stopped = type == OrderType::Stop || type == OrderType::StopLimit;
    if (auto problem = unused_price_problem(terms, type, limited, stopped))
        return problem;
    if (limited)
        if (auto problem = price_problem(terms.price, legs.size() >= 2, false))
            return problem;
    if (stopped)
        if (auto problem = price_problem(terms.stop_price, false, true))
            return problem;
    if (time_in_force == TimeInForce::Ext && (type != OrderType::Limit || contracts))
        return std::string("EXT is for limit orders on stocks only");
    return std::nullopt;
}

std::optional<std::string> order_problem(PlaceOrdRequest const& request)
{
    return terms_with_legs(request, {}, request.legs);
}

std::optional<std::string> order_problem(ReplaceOrdRequest const& request)
{
    return terms_with_legs(request, {}, request.legs);
}

std::optional<std::string> order_problem(AdvancedOrderWire const& order)
{
    auto const check = [](AdvancedLegWire const& leg) { return terms_with_legs(leg, leg.security_type, {}); };
    return std::visit(
        [&](auto const& payload) -> std::optional<std::string> {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, BracketWire>) {
                for (auto const* leg : { &payload.entry, &payload.profit_target, &payload.stop_loss })
                    if (auto problem = check(*leg))
                        return problem;
            } else if constexpr (std::is_same_v<Payload, OtoWire>) {
                if (auto problem = check(payload.parent))
                    return problem;
                for (auto const& child : payload.children)
                    if (auto problem = check(child))
                        return problem;
            } else {
                for (auto const& member : payload.orders)
                    if (auto problem = check(member))
                        return problem;
            }
            return std::nullopt;
        },
        order.payload);
}

std::optional<std::string> order_body_problem(Json const& body)
{
    OrderTermsWire terms;
    terms.symbol = member_text(body, "symbol").value_or("");
    terms.side = member_text(body, "side").value_or("");
    terms.type = member_text(body, "type").value_or("");
    terms.qty = member_text(body, "qty").value_or("");
    terms.price = member_text(body, "price");
    terms.stop_price = member_text(body, "stopPrice");
    terms.time_in_force = member_text(body, "timeInForce").value_or("");
    std::vector<OrdLegWire> legs;
    if (auto const* listed = json_find(body, "legs"); listed && !listed->is_null()) {
        if (!listed->is_array())
            return std::string("A leg is missing contract details");
        for (auto const& item : *listed) {
            if (!item.is_object())
                return std::string("A leg is missing contract details");
            OrdLegWire leg;
            leg.ratio_qty = member_text(item, "ratioQty").value_or("");
            legs.push_back(std::move(leg));
        }
    }
    return terms_with_legs(terms, member_text(body, "securityType").value_or(""), legs);
}

tl::expected<Json, std::string> read_order_text(std::string_view text)
{
    JsonPositions positions;
    auto read = json_read(text, JsonReadOptions { DuplicateKeys::Refuse, NegativeZero::Integer, &positions });
    if (!read)
        return tl::unexpected(
            std::string(read.error().kind == JsonErrorKind::RepeatedKey ? "The order gives a member twice"
                                                                        : "The order request does not read"));
    // Each number as it stands in the text against the number it reads as: more digits than a
    // double keeps ("10.0000000000000001" or "1.0000000000000000001e1" reads as 10) would send
    // what no check saw.
    std::optional<std::string> problem;
    auto const walk = [&](auto const& self, Json const& value, JsonPositions const& at) -> void {
        if (problem)
            return;
        if (value.is_number()) {
            auto const start = std::min(at.offset, text.size());
            auto const end = text.find_first_not_of("+-0123456789.eE", start);
            auto const written = text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
            if (!number_reads_as_written(written, value))
                problem = "The number " + std::string(written.substr(0, 24)) + " does not read as written";
            return;
        }
        if (value.is_structured()) {
            std::size_t index = 0;
            for (auto const& child : value) {
                if (index < at.children.size())
                    self(self, child, at.children[index]);
                ++index;
            }
        }
    };
    walk(walk, *read, positions);
    if (problem)
        return tl::unexpected(std::move(*problem));
    return std::move(*read);
}

void write_order_words(Json& body)
{
    if (!body.is_object())
        return;
    if (auto const type = json_get_string(body, "type"); type && parse_order_type_text(*type) != OrderType::None)
        body["type"] = std::string(wire_text(parse_order_type_text(*type)));
    if (auto const duration = json_get_string(body, "timeInForce");
        duration && parse_time_in_force_text(*duration) != TimeInForce::None)
        body["timeInForce"] = std::string(wire_text(parse_time_in_force_text(*duration)));
    if (auto const side = json_get_string(body, "side");
        side && enum_from_name(ascii_upper(trim(*side)), order_side_names))
        body["side"] = ascii_upper(trim(*side));
}

} // namespace kovex::core

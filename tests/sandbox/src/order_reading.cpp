// The strict reading of order bodies.
#include "order_reading.h"

#include "option_quotes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

namespace kovex::sandbox {

namespace {

// Walks a body's values keeping the pointer of each, and notes the text of every number that
// is not a whole one.
class NumberTextReader {
public:
    explicit NumberTextReader(NumberTexts& texts)
        : m_texts(texts)
    {
    }

    // The JSON parser calls these handlers in document order and goes on as long as they return
    // true.
    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    // A whole number is held exactly, and written back as it came.
    bool number_integer(Json::number_integer_t) { return value(); }
    bool number_unsigned(Json::number_unsigned_t) { return value(); }
    // The parsed double is ignored in favour of the text. A whole number too large for 64 bits
    // arrives here too, so its digits are also kept.
    bool number_float(Json::number_float_t, Json::string_t const& text) { return noted(text); }
    bool string(Json::string_t&) { return value(); }
    bool binary(Json::binary_t&) { return value(); }
    bool start_object(std::size_t) { return opened(false); }
    bool start_array(std::size_t) { return opened(true); }
    bool key(Json::string_t& key)
    {
        // A key only comes inside an open object, so the stack is not empty here. It stays current
        // until the next key, which lets `here` name the value that follows.
        m_open.back().key = key;
        return true;
    }
    bool end_object() { return closed(); }
    bool end_array() { return closed(); }
    // Stops at the first syntax error without throwing; `number_texts` then returns what was noted
    // before it.
    bool parse_error(std::size_t, std::string const&, Json::exception const&) { return false; }

private:
    // An object or array the parser is inside: its own pointer, the index of its next element when
    // it is an array, and its latest key when it is an object.
    struct Container {
        std::string pointer;
        bool array { false };
        std::size_t next { 0 };
        std::string key {};
    };

    // The pointer of the value about to be read. In {"legs":[{},{"ratioQty":1.5}]} the number is
    // at "/legs/1/ratioQty"; a value at the root has the empty pointer.
    std::string here() const
    {
        if (m_open.empty())
            return {};
        auto const& open = m_open.back();
        return child_pointer(open.pointer, open.array ? std::to_string(open.next) : open.key);
    }
    // Runs once a value is complete and moves an enclosing array on to its next index. A nested
    // object or array counts when it closes, not when it opens.
    bool value()
    {
        if (!m_open.empty() && m_open.back().array)
            ++m_open.back().next;
        return true;
    }
    bool noted(std::string text)
    {
        // The pointer has to be taken before `value` advances the index, or the number would be
        // filed under the next element.
        m_texts[here()] = std::move(text);
        return value();
    }
    bool opened(bool array)
    {
        // `here` is evaluated while the parent is still on top of the stack, so the pointer is the
        // new container's own.
        m_open.push_back({ here(), array });
        return true;
    }
    bool closed()
    {
        // Popping first makes `value` count this container in its parent.
        m_open.pop_back();
        return value();
    }

    NumberTexts& m_texts;
    std::vector<Container> m_open;
};

// A number as written: its value, and its digits before the point and places after it,
// leading and trailing zeros aside ("0120.50" has 3 and 1, "1.5e-3" 0 and 4).
struct WrittenNumber {
    double value { 0 };
    std::string text;
    std::int64_t integer_digits { 0 };
    std::int64_t decimals { 0 };
};

bool all_digits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An optional "-", digits, and a point with digits after it: no "+", blanks, exponent or hex.
bool plain_decimal(std::string_view text)
{
    // Only one leading "-" is dropped, so "--5" fails on its digits, as do ".5" and "5.", which
    // lack digits on one side of the point.
    if (text.starts_with('-'))
        text.remove_prefix(1);
    auto const point = text.find('.');
    return all_digits(text.substr(0, point)) && (point == std::string_view::npos || all_digits(text.substr(point + 1)));
}

// For a plain decimal or a JSON number's text, which may carry an exponent.
WrittenNumber written_number(std::string text)
{
    // `rest` looks into `text`, which is why `text` is moved into the result only at the very end.
    std::string_view rest = text;
    bool const negative = rest.starts_with('-');
    if (negative)
        rest.remove_prefix(1);
    std::int64_t exponent = 0;
    if (auto const at = rest.find_first_of("eE"); at != std::string_view::npos) {
        auto digits = rest.substr(at + 1);
        bool const down = digits.starts_with('-');
        // The sign is taken off by hand because `from_chars` accepts no leading "+".
        if (down || digits.starts_with('+'))
            digits.remove_prefix(1);
        // An exponent past any double's counts as the largest: the number is out of range either way.
        constexpr std::int64_t largest = 1'000'000'000;
        if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc {})
            exponent = largest;
        // The cap keeps the position sums below well inside 64 bits.
        exponent = std::min(exponent, largest) * (down ? -1 : 1);
        rest = rest.substr(0, at);
    }
    std::string digits;
    // Stands for a number without a point, whose digits are all before it.
    auto before_point = static_cast<std::int64_t>(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '.')
            before_point = static_cast<std::int64_t>(i);
        else
            digits += rest[i];
    }
    WrittenNumber number;
    auto const first = digits.find_first_not_of('0');
    // A zero in any spelling, such as "0.000", has no significant digit and keeps both counts at
    // 0.
    if (first != std::string::npos) {
        auto const last = digits.find_last_not_of('0');
        // The digit at index i stands for 10 to the power before_point - 1 - i + exponent.
        auto const highest = before_point - 1 - static_cast<std::int64_t>(first) + exponent;
        auto const lowest = before_point - 1 - static_cast<std::int64_t>(last) + exponent;
        // "0120.50" has digits 012050 with 4 before the point. Its first significant digit is at
        // index 1, so `highest` is 2 and there are 3 integer digits; its last is at index 4, so
        // `lowest` is -1 and there is 1 decimal.
        number.integer_digits = std::max<std::int64_t>(highest + 1, 0);
        number.decimals = std::max<std::int64_t>(-lowest, 0);
    }
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), number.value);
    // On this error `from_chars` leaves the value untouched. The digit count tells the two cases
    // apart: 1e400 becomes infinity and 1e-400 becomes 0.
    if (error == std::errc::result_out_of_range)
        number.value
            = (number.integer_digits > 0 ? std::numeric_limits<double>::infinity() : 0.0) * (negative ? -1 : 1);
    number.text = std::move(text);
    return number;
}

// An absent member gives none, while one of the wrong kind throws, so callers can tell a missing
// number from a bad one.
std::optional<WrittenNumber> number_member(BodyPart const& part, char const* key)
{
    auto const found = part.json.find(key);
    if (found == part.json.end())
        return std::nullopt;
    if (found->is_number()) {
        // `number_texts` notes no ordinary whole numbers, and those are dumped exactly. The part's
        // pointer must start at the root of the same body; with a wrong one the lookup misses and
        // the dumped double may have lost digits.
        auto const written = part.numbers.find(child_pointer(part.pointer, key));
        return written_number(written == part.numbers.end() ? found->dump() : written->second);
    }
    if (!found->is_string())
        throw BadInput(std::string(key) + " is neither a number nor a number's text");
    auto text = found->get<std::string>();
    // Text is held to a narrower form than a JSON number: 1e3 is read as a number, but "1e3" in
    // quotes is refused.
    if (!plain_decimal(text))
        throw BadInput(std::string(key) + " is not a plain decimal number: " + Json(text).dump());
    return written_number(std::move(text));
}

// The most integer digits an order ticket's price field takes: 9,999,999.99 is the highest.
constexpr std::int64_t most_price_digits = 7;

// A price on its increment (a cent, a hundredth of a cent below a dollar) and in range.
std::optional<double> price_member(BodyPart const& part, char const* key)
{
    auto const price = number_member(part, key);
    if (!price)
        return std::nullopt;
    // Counting digits bounds the size: 9999999.99 has 7 before the point and 10000000 has 8. The
    // sign plays no part.
    if (price->integer_digits > most_price_digits)
        throw BadInput(std::string(key) + " " + price->text + " is above 9,999,999.99");
    // 0.1255 passes and 1.255 does not. Working from the written digits also refuses
    // 1.00000000000000001, which as a double would be exactly 1.
    if (price->decimals > (price->integer_digits > 0 ? 2 : 4))
        throw BadInput(std::string(key) + " " + price->text + " is finer than its increment");
    return price->value;
}

// A member that names one of `names`, when it is there.
template<std::size_t Count>
void check_name(Json const& body, char const* key, std::array<std::string_view, Count> const& names, char const* what)
{
    if (!body.contains(key))
        return;
    auto const name = text_member(body, key);
    // A member that is present but empty is refused as well. Dumping the name as JSON quotes and
    // escapes the caller's text in the message.
    if (std::find(names.begin(), names.end(), name) == names.end())
        throw BadInput(std::string(what) + " " + Json(name).dump());
}

constexpr std::array<std::string_view, 2> security_types { "CS", "OPT" };

// Checks a leg without converting it. The order keeps the raw JSON, and later readers such as
// `leg_ratio` and `order_fill` depend on these checks having passed.
void read_leg(BodyPart const& leg)
{
    if (!leg.json.is_object())
        throw BadInput("a leg is not an object");
    if (text_member(leg.json, "symbol").empty())
        throw BadInput("a leg needs a symbol");
    auto const side = text_member(leg.json, "side");
    if (side != "BUY" && side != "SELL")
        throw BadInput("a leg's side must be BUY or SELL, not " + Json(side).dump());
    auto const ratio = number_member(leg, "ratioQty");
    // Both 2 and "2.0" pass, since trailing zeros are not decimals; 1.5, 0 and a missing ratio do
    // not.
    if (!ratio || ratio->decimals > 0 || !(ratio->value > 0) || ratio->value > 999'999)
        throw BadInput("a leg's ratioQty must be a whole number above 0");
    check_name(leg.json, "securityType", security_types, "a leg's securityType is CS or OPT, not");
    check_name(leg.json, "positionEffect", std::array<std::string_view, 2> { "OPEN", "CLOSE" },
        "a leg's positionEffect is OPEN or CLOSE, not");
    check_name(
        leg.json, "putCall", std::array<std::string_view, 2> { "CALL", "PUT" }, "a leg's putCall is CALL or PUT, not");
}

} // namespace

NumberTexts number_texts(std::string const& body)
{
    NumberTexts texts;
    NumberTextReader reader(texts);
    Json::sax_parse(body, &reader);
    return texts;
}

std::string child_pointer(std::string const& pointer, std::string const& key)
{
    std::string out = pointer + "/";
    // The escapes of JSON Pointer: a key "a/b" becomes "/a~1b" and cannot be mistaken for a member
    // b inside a. The reader and the lookups both build pointers here, so they agree.
    for (char const c : key)
        out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return out;
}

std::string text_member(Json const& body, char const* key)
{
    auto const found = body.find(key);
    if (found == body.end())
        return {};
    if (!found->is_string())
        throw BadInput(std::string(key) + " is not text");
    return found->get<std::string>();
}

double leg_ratio(Json const& leg)
{
    // The presence check is needed because indexing a constant JSON object by a missing key is
    // undefined. A leg without a ratio counts as 1.
    auto const& ratio = leg.contains("ratioQty") ? leg["ratioQty"] : Json();
    if (ratio.is_number())
        return ratio.get<double>();
    if (ratio.is_string())
        return std::strtod(ratio.get<std::string>().c_str(), nullptr);
    return 1;
}

bool holds_control_character(std::string_view text)
{
    // Reads past the end give 0, so a sequence cut short at the end of the text matches nothing.
    // The unsigned cast matters where char is signed and bytes from 0x80 up would be negative.
    auto const byte = [&](std::size_t at) { return at < text.size() ? static_cast<unsigned char>(text[at]) : 0; };
    for (std::size_t at = 0; at < text.size(); ++at) {
        auto const first = byte(at);
        if (first < 0x20 || first == 0x7f)
            return true;
        // U+0080–U+009F are C2 80–C2 9F in UTF-8; U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
        if (first == 0xC2 && byte(at + 1) >= 0x80 && byte(at + 1) <= 0x9F)
            return true;
        if (first == 0xE2 && byte(at + 1) == 0x80 && (byte(at + 2) == 0xA8 || byte(at + 2) == 0xA9))
            return true;
    }
    return false;
}

std::string client_id_member(Json const& body)
{
    auto id = text_member(body, "clientId");
    // The limit is on bytes, so a letter that takes two in UTF-8 counts twice.
    if (id.size() > most_client_id_chars)
        throw BadInput("clientId is longer than " + std::to_string(most_client_id_chars) + " characters");
    if (holds_control_character(id))
        throw BadInput("clientId holds a control character");
    return id;
}

// Judges how members are written, not whether the order makes sense: an unknown side or type and a
// missing symbol or quantity come through as given, empty or 0.
Order read_order(BodyPart const& part, std::string const& account_id)
{
    auto const& body = part.json;
    Order order;
    order.account_id = account_id;
    order.symbol = text_member(body, "symbol");
    order.side = text_member(body, "side");
    order.type = text_member(body, "type");
    auto const quantity = number_member(part, "qty");
    if (quantity && quantity->decimals > 4)
        throw BadInput("qty allows at most 4 decimals");
    order.qty = quantity ? quantity->value : 0;
    // A price the order type does not use is refused, not left for the engine to ignore.
    bool const limited = order.type == "LIMIT" || order.type == "STOP_LIMIT";
    bool const stopped = order.type == "STOP" || order.type == "STOP_LIMIT";
    // An unknown type skips the two refusals below, as there is no telling which prices it uses.
    bool const known_type = limited || stopped || order.type == "MARKET";
    if (known_type && !limited && body.contains("price"))
        throw BadInput("a " + order.type + " order takes no price");
    if (known_type && !stopped && body.contains("stopPrice"))
        throw BadInput("a " + order.type + " order takes no stopPrice");
    // From here on 0 stands for a price that was not given, and `bracket_refusal` reads it that
    // way.
    order.price = price_member(part, "price").value_or(0);
    order.stop_price = price_member(part, "stopPrice").value_or(0);
    order.time_in_force = text_member(body, "timeInForce");
    order.client_id = client_id_member(body);
    check_name(body, "securityType", security_types, "securityType is CS or OPT, not");
    if (body.contains("legs")) {
        auto const& legs = body["legs"];
        if (!legs.is_array())
            throw BadInput("legs is not a list");
        // Each leg gets its full pointer, such as "/payload/orders/1/legs/0", so its numbers are
        // found among the body's texts.
        for (std::size_t i = 0; i < legs.size(); ++i)
            read_leg(BodyPart {
                legs[i], child_pointer(child_pointer(part.pointer, "legs"), std::to_string(i)), part.numbers });
        order.legs = legs;
    }
    // An option order says so, has legs, or names its contract.
    bool const option = text_member(body, "securityType") == "OPT" || !order.legs.empty()
        || read_contract_symbol(order.symbol).has_value();
    order.security_type = option ? "OPT" : "CS";
    return order;
}

} // namespace kovex::sandbox

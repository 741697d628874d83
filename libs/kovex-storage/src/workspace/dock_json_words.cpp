// The dock layout reader's error wording and its number readers.
#include "dock_json_words.h"

#include <kovex/storage/workspace/dock_node_json.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace kovex::storage::dock_json {

namespace {

// Words the errors of the dock layout reader and reads its numbers strictly. The number readers
// take a JSON node and return the value or an error that the wording functions build from found,
// which describes the offending value. A wrong JSON type and a right type with an unusable value
// get different error kinds. Whole floats are shown with ".0", so 1.0 reads as a float in a
// message and not as the integer 1.
std::string float_text(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : (value < 0 ? "-inf" : "inf");
    char buffer[64];
    auto const [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, ec == std::errc() ? static_cast<std::size_t>(end - buffer) : 0);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

} // namespace

std::string found(Node node)
{
    auto const& value = node.value();
    switch (node.kind()) {
    case ValueKind::Null: return "null";
    case ValueKind::Boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case ValueKind::Integer:
        // Unsigned values have their own branch because those above 2^63 - 1 do not fit the signed
        // type.
        return "integer `"
            + (value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>())
                                          : std::to_string(value.get<std::int64_t>()))
            + "`";
    case ValueKind::Float: return "floating point `" + float_text(value.get<double>()) + "`";
    case ValueKind::Text: return "string \"" + value.get<std::string>() + "\"";
    case ValueKind::Array: return "sequence";
    case ValueKind::Object: return "map";
    }
    return "value";
}

ReadError invalid_type(Node node, std::string_view expected)
{
    return node.error(ReadErrorKind::WrongType, "invalid type: " + found(node) + ", expected " + std::string(expected));
}

ReadError invalid_value(Node node, std::string_view expected)
{
    return node.error(
        ReadErrorKind::InvalidValue, "invalid value: " + found(node) + ", expected " + std::string(expected));
}

ReadError missing_field(Node record, std::string_view key)
{
    return record.error(ReadErrorKind::MissingKey, "missing field `" + std::string(key) + "`");
}

ReadError unknown_variant(Node node, std::string_view text, std::string_view expected)
{
    return node.error(
        ReadErrorKind::UnknownName, "unknown variant `" + std::string(text) + "`, expected " + std::string(expected));
}

std::optional<ReadError> duplicate_field(Node object, std::initializer_list<std::string_view> keys)
{
    auto const repeated = object.repeated_keys();
    // Looks at all repeats in the object but reports the first whose key is in the list; other
    // repeated keys pass. The same index gives its position in the text.
    for (std::size_t i = 0; i < repeated.size(); ++i)
        if (std::find(keys.begin(), keys.end(), repeated[i]) != keys.end())
            return ReadError { ReadErrorKind::RepeatedKey, "duplicate field `" + std::string(repeated[i]) + "`", {},
                object.repeat_position(i) };
    return std::nullopt;
}

ReadResult<std::uint64_t> read_u64(Node node, std::string_view type)
{
    auto const& value = node.value();
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    // Integers left at this point are negative: the right type, but an unusable value. So -1 gives
    // "invalid value: integer `-1`, expected u64", while 1.0 falls through and gives "invalid
    // type: floating point `1.0`, expected u64".
    if (value.is_number_integer())
        return read_failure(invalid_value(node, type));
    return read_failure(invalid_type(node, type));
}

ReadResult<std::uint64_t> read_counter(Node node, std::string_view what)
{
    // A failure of read_u64 is returned from here unchanged, so the limit is tested on a valid
    // number.
    auto const value = KX_TRY(read_u64(node, "u64"));
    if (value > max_dock_counter)
        return read_failure(node.error(ReadErrorKind::TooLarge, beyond_counter_limit(what, value)));
    return value;
}

std::string beyond_counter_limit(std::string_view what, std::uint64_t value)
{
    return std::string(what) + " " + std::to_string(value) + " is beyond " + std::to_string(max_dock_counter);
}

ReadResult<float> read_f32(Node node)
{
    if (!node.value().is_number())
        return read_failure(invalid_type(node, "f32"));
    // Read as a double first, so the range can be tested before narrowing: 1e39 is a finite double
    // but is refused here, where read_float32 would saturate it. Integers are accepted too.
    auto const number = node.value().get<double>();
    // A share that is no finite 32-bit number has no written form and would spoil the shares
    // beside it.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        return read_failure(invalid_value(node, "a finite f32"));
    return static_cast<float>(number);
}

} // namespace kovex::storage::dock_json

// The helpers of the stored-record tables that are no templates: the paths of dropped items and
// the 32-bit float forms.
#include <kovex/storage/stored_record.h>

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

namespace kovex::storage {

namespace {

// The nearest 32-bit value of a double; beyond the largest float it is the largest float (a
// plain cast of such a value is undefined).
float nearest_float(double value)
{
    constexpr double largest = std::numeric_limits<float>::max();
    if (std::isnan(value) || std::fabs(value) <= largest)
        return static_cast<float>(value);
    // Beyond the float range the value saturates rather than turning infinite: an infinite
    // member could not be written back (JSON has no infinity) and the file would stop reading.
    return static_cast<float>(std::copysign(largest, value));
}

} // namespace

void prefix_dropped(DroppedItems& dropped, std::size_t first, std::string_view segment)
{
    for (std::size_t i = first; i < dropped.size(); ++i)
        dropped[i] = with_path_segment(std::move(dropped[i]), segment);
}

ReadResult<float> read_float32(Node node)
{
    auto value = KX_TRY(read_float(node));
    return nearest_float(value);
}

Value float32_value(float value)
{
    if (!std::isfinite(value))
        return float_value(static_cast<double>(value));
    // The shortest text of the float, read back as a double, writes as that same short text.
    std::array<char, 32> text {};
    auto const written = std::to_chars(text.data(), text.data() + text.size(), value);
    double widened = static_cast<double>(value);
    if (written.ec == std::errc {})
        std::from_chars(text.data(), written.ptr, widened);
    return float_value(widened);
}

} // namespace kovex::storage

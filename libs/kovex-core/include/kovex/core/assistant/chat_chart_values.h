// Tolerant conversions of the numbers, times and keys inside chart payloads.
#pragma once

#include <kovex/core/json.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::core {

// A finite JSON number, or a text such as "$1,234.50" or "12.5%".
std::optional<double> chart_number(Json const& value);

// Milliseconds since 1970-01-01 UTC of a date object, a date or date-time text, or a number
// of seconds (up to 1e11) or milliseconds.
std::optional<std::int64_t> chart_time_ms(Json const& value);

// Midnight UTC of a proleptic Gregorian date; nothing for a date that does not exist or lies
// outside the 64-bit millisecond range.
std::optional<std::int64_t> ymd_to_epoch_ms(std::int64_t year, std::int64_t month, std::int64_t day);

// "YYYY-MM-DD" of a time number or date object; the date part of a text.
std::string chart_date_label(Json const& value);

// "revenue_growth" -> "Revenue growth".
std::string humanize_key(std::string_view key);

} // namespace kovex::core

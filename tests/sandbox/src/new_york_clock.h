// New York's clock for the sandbox's bars: the UTC offset by the US daylight-saving rule and the
// New York date of an instant.
#pragma once

#include <cstdint>

namespace kovex::sandbox {

// -14400 from the second Sunday of March 07:00 UTC to the first Sunday of November 06:00 UTC,
// -18000 otherwise; `unix_seconds` counts seconds since 1970 in UTC.
std::int64_t new_york_offset_seconds(std::int64_t unix_seconds);

// 00:00 UTC of the New York date of the instant, in seconds: how daily bars are stamped.
std::int64_t new_york_date_seconds(std::int64_t unix_seconds);

} // namespace kovex::sandbox

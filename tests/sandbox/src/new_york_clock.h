// New York's clock for the sandbox: the UTC offset by the US daylight-saving rule, the New York
// date of an instant, and the date of the orders' and positions' UTC time texts.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::sandbox {

// -14400 from the second Sunday of March 07:00 UTC to the first Sunday of November 06:00 UTC,
// -18000 otherwise; `unix_seconds` counts seconds since 1970 in UTC.
std::int64_t new_york_offset_seconds(std::int64_t unix_seconds);

// 00:00 UTC of the New York date of the instant, in seconds: how daily bars are stamped.
std::int64_t new_york_date_seconds(std::int64_t unix_seconds);

// The New York date of an instant: the broker's "today" at `now`.
std::chrono::sys_days new_york_day(std::chrono::system_clock::time_point now);

// "YYYY-MM-DD".
std::string date_text(std::chrono::sys_days day);

// The New York date of a UTC time text as the sandbox writes them ("2027-01-02T03:30:00.000Z",
// the milliseconds and the "Z" optional); none for another text.
std::optional<std::chrono::sys_days> new_york_day_of(std::string_view utc_text);

} // namespace kovex::sandbox

// US Eastern time from UTC by the fixed US daylight-saving rule, without a time-zone database.
#pragma once

#include <kovex/core/clock.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace kovex::core {

// An instant with its Eastern offset. The fields are UTC; the wall clock in New York is
// the UTC fields moved by `utc_offset` (eastern_local_time).
struct EasternDateTime {
    std::chrono::year_month_day utc_date;
    std::int32_t utc_second_of_day { 0 };
    std::int32_t nanosecond { 0 };
    std::int32_t utc_offset { -18000 }; // seconds: -14400 in daylight time, -18000 otherwise
};

// Milliseconds since 1970-01-01 00:00:00 UTC; 0 while the clock stands before that.
std::int64_t unix_time_ms(Clock const& clock);

// -14400 from the second Sunday of March 07:00 UTC up to the first Sunday of November
// 06:00 UTC of the instant's UTC year, otherwise -18000; every year follows this rule.
std::int32_t eastern_utc_offset(std::int64_t unix_ms);

// None only for instants whose UTC date lies outside the years -32767 to 32767.
std::optional<EasternDateTime> eastern_datetime_from_ms(std::int64_t unix_ms);

// The New York wall-clock time of the instant, whole seconds.
std::chrono::local_seconds eastern_local_time(EasternDateTime const& time);

// "%Y-%m-%d %H:%M:%S" in New York ("2024-03-15 09:30:05"); empty for an absent instant or
// one outside the calendar range.
std::string format_eastern_timestamp(std::optional<std::int64_t> unix_ms);

} // namespace kovex::core

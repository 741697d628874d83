// Dates and times of the chart's labels on the proleptic Gregorian calendar, with English
// three-letter month and weekday names.
#pragma once

#include <kovex/chart/time_zone.h>
#include <kovex/core/civil_date.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::chart {

// The calendar breakdown of one instant, in UTC of the instant given (add a zone's offset
// first for local time).
struct DateParts {
    std::int64_t year { 1970 };
    std::int32_t month { 0 }; // 0 = January
    std::int32_t day { 1 };
    std::int32_t hour { 0 };
    std::int32_t minute { 0 };
    std::int32_t second { 0 };
    std::int32_t weekday { 4 }; // 0 = Sunday

    bool operator==(DateParts const&) const = default;
};

// The step of a time-axis tick, which decides how its label reads.
enum class TimeLabelKind : std::uint8_t { Year, Month, Day, Hour, Minute, Second };

// "Jan" … "Dec" for 0 … 11 and "Sun" … "Sat" for 0 … 6; empty outside.
std::string_view month_name(std::int64_t month);
std::string_view weekday_name(std::int64_t weekday);

std::string int_to_text(std::int64_t value);

// "09:05": each number below 10 gets a leading zero.
std::string two_digit_clock(std::uint32_t hour, std::uint32_t minute);

// Nothing for a time that is not finite or lies beyond ±8.64e15 ms.
std::optional<DateParts> date_parts_from_ms(double time_ms);

// Days from 1970-01-01 to the date (month 1 … 12).
using core::days_from_civil;

// "2024", "Mar", "Mar 5" or "09:30" (hour, minute and second steps alike) at t + offset.
std::string format_time_tick_label(double time_ms, TimeLabelKind kind, double offset_ms);

// "Tue 5 Mar '24", with " 14:30" when with_time; in the zone's local time.
std::string format_crosshair_date(double time_ms, ZoneId zone, bool with_time);

// The time left in a bar, rounded up to whole seconds: "01:05", "1:00:00"; "00:00" for
// nothing left or an unusable time.
std::string format_countdown(double remaining_ms);

} // namespace kovex::chart

// Calendar breakdown of Unix milliseconds on the proleptic Gregorian calendar and the date and
// time texts of the chart's axis, crosshair and bar countdown.
#include <kovex/chart/date_format.h>

#include "floor_division.h"

#include <array>
#include <cmath>
#include <limits>

namespace kovex::chart {

namespace {

// Splits a time into calendar fields and builds the chart's short texts from them. A zone is
// applied beforehand by adding its offset, so date_parts_from_ms can treat each input as UTC. The
// tick and crosshair formatters both go through that split and return an empty string when it
// yields nothing. The countdown formats a duration and bypasses the calendar.
constexpr std::int64_t ms_per_day = 86'400'000;
// The ECMAScript time range: ±100,000,000 days around 1970.
constexpr double time_limit_ms = 8.64e15;

constexpr std::array<std::string_view, 12> month_names { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep",
    "Oct", "Nov", "Dec" };
constexpr std::array<std::string_view, 7> weekday_names { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };

// Pads to at least two digits and never cuts: 7 becomes "07" and 125 stays "125".
void append_two_digits(std::string& out, std::uint64_t value)
{
    if (value <= 9)
        out += '0';
    out += std::to_string(value);
}

} // namespace

// Months count from 0 here, and a number out of range gives an empty name.
std::string_view month_name(std::int64_t month)
{
    return month >= 0 && month < 12 ? month_names[static_cast<std::size_t>(month)] : std::string_view {};
}

std::string_view weekday_name(std::int64_t weekday)
{
    return weekday >= 0 && weekday < 7 ? weekday_names[static_cast<std::size_t>(weekday)] : std::string_view {};
}

std::string int_to_text(std::int64_t value)
{
    return std::to_string(value);
}

std::string two_digit_clock(std::uint32_t hour, std::uint32_t minute)
{
    std::string out;
    append_two_digits(out, hour);
    out += ':';
    append_two_digits(out, minute);
    return out;
}

std::optional<DateParts> date_parts_from_ms(double time_ms)
{
    // The limit also keeps the cast to a 64-bit integer below within range, so this check has to
    // come first.
    if (!std::isfinite(time_ms) || std::abs(time_ms) > time_limit_ms)
        return std::nullopt;
    auto const t = static_cast<std::int64_t>(std::trunc(time_ms));
    // Rounding down keeps the time of day non-negative before 1970: t = -1 gives day -1 and
    // 86,399,999 ms, the last millisecond of 31 December 1969.
    std::int64_t const days = floor_div(t, ms_per_day);
    std::int64_t const ms_of_day = t - days * ms_per_day;

    auto const date = core::civil_from_days(days);

    DateParts parts;
    parts.year = date.year;
    // Shifted to start at 0, as month_name expects.
    parts.month = static_cast<std::int32_t>(date.month) - 1;
    parts.day = static_cast<std::int32_t>(date.day);
    parts.hour = static_cast<std::int32_t>(ms_of_day / 3'600'000);
    // Minutes since midnight less those of the full hours: 5,400,000 ms is 90 - 60 * 1 = 30.
    parts.minute = static_cast<std::int32_t>(ms_of_day / 60'000 - 60 * parts.hour);
    parts.second = static_cast<std::int32_t>((ms_of_day / 1000) % 60);
    // Day 0 was a Thursday, index 4 with Sunday as 0. Day -1 gives 3, Wednesday.
    parts.weekday = static_cast<std::int32_t>(floor_mod(days + 4, 7));
    return parts;
}

std::string format_time_tick_label(double time_ms, TimeLabelKind kind, double offset_ms)
{
    auto const parts = date_parts_from_ms(time_ms + offset_ms);
    if (!parts)
        return {};
    switch (kind) {
    case TimeLabelKind::Year: return int_to_text(parts->year);
    case TimeLabelKind::Month: return std::string(month_name(parts->month));
    case TimeLabelKind::Day: return std::string(month_name(parts->month)) + " " + int_to_text(parts->day);
    // All three kinds show hour and minute; seconds do not appear in the label.
    case TimeLabelKind::Hour:
    case TimeLabelKind::Minute:
    case TimeLabelKind::Second:
        return two_digit_clock(static_cast<std::uint32_t>(parts->hour), static_cast<std::uint32_t>(parts->minute));
    }
    return {};
}

std::string format_crosshair_date(double time_ms, ZoneId zone, bool with_time)
{
    // The offset is looked up for the instant itself, so it is the one in force at that time.
    auto const parts = date_parts_from_ms(time_ms + zone_offset_ms(zone, time_ms));
    if (!parts)
        return {};
    std::string out(weekday_name(parts->weekday));
    out += ' ';
    out += int_to_text(parts->day);
    out += ' ';
    out += month_name(parts->month);
    out += " '";
    // floor_mod keeps the short year in 0 to 99 even for negative years. A full text reads "Mon 1
    // Jan '24 09:30".
    append_two_digits(out, static_cast<std::uint64_t>(floor_mod(parts->year, 100)));
    if (with_time) {
        out += ' ';
        out += two_digit_clock(static_cast<std::uint32_t>(parts->hour), static_cast<std::uint32_t>(parts->minute));
    }
    return out;
}

std::string format_countdown(double remaining_ms)
{
    double const quotient = remaining_ms / 1000.0;
    std::uint64_t seconds = 0;
    // False for NaN, infinity and zero, so these and negative times print as "00:00".
    if (std::isnormal(quotient) && quotient > 0) {
        // Saturates rather than overflow for remaining times beyond any bar's length.
        double const whole = std::ceil(quotient);
        // The literal becomes 2^64 as a double, so whatever is smaller fits the cast.
        seconds = whole >= 18446744073709551615.0 ? std::numeric_limits<std::uint64_t>::max()
                                                  : static_cast<std::uint64_t>(whole);
    }
    std::string out;
    // Minutes and seconds below an hour, with hours in front from there on. Since seconds are
    // rounded up, 59,001 ms reads "01:00", and 3,725,000 ms reads "1:02:05".
    if (seconds < 3600) {
        append_two_digits(out, seconds / 60);
    } else {
        out += std::to_string(seconds / 3600);
        out += ':';
        append_two_digits(out, (seconds / 60) % 60);
    }
    out += ':';
    append_two_digits(out, seconds % 60);
    return out;
}

} // namespace kovex::chart

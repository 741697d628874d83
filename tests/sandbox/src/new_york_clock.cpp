// The US daylight-saving rule, computed from the calendar.
#include "new_york_clock.h"

#include <array>
#include <cstdio>

namespace kovex::sandbox {

namespace {

using namespace std::chrono;

constexpr std::int64_t day_seconds = 86'400;

std::int64_t floor_days(std::int64_t unix_seconds)
{
    return unix_seconds / day_seconds - (unix_seconds % day_seconds < 0 ? 1 : 0);
}

// The instant, in seconds, of the n-th Sunday of the month at `hour` UTC.
std::int64_t sunday_at(year y, month m, unsigned n, int hour)
{
    sys_days const day { year_month_weekday { y / m / weekday_indexed { Sunday, n } } };
    return day.time_since_epoch().count() * day_seconds + hour * 3600;
}

sys_days new_york_day_at(std::int64_t unix_seconds)
{
    return sys_days { days { new_york_date_seconds(unix_seconds) / day_seconds } };
}

} // namespace

std::int64_t new_york_offset_seconds(std::int64_t unix_seconds)
{
    year_month_day const date { sys_days { days { floor_days(unix_seconds) } } };
    bool const daylight
        = unix_seconds >= sunday_at(date.year(), March, 2, 7) && unix_seconds < sunday_at(date.year(), November, 1, 6);
    return daylight ? -14'400 : -18'000;
}

std::int64_t new_york_date_seconds(std::int64_t unix_seconds)
{
    return floor_days(unix_seconds + new_york_offset_seconds(unix_seconds)) * day_seconds;
}

sys_days new_york_day(system_clock::time_point now)
{
    return new_york_day_at(duration_cast<seconds>(now.time_since_epoch()).count());
}

std::string date_text(sys_days day)
{
    year_month_day const date { day };
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::optional<sys_days> new_york_day_of(std::string_view utc_text)
{
    int y = 0;
    std::array<unsigned, 2> month_day {};
    std::array<int, 3> clock {}; // hour, minute, second
    std::string const text(utc_text.substr(0, 19));
    if (text.size() != 19
        || std::sscanf(text.c_str(), "%4d-%2u-%2uT%2d:%2d:%2d", &y, &month_day[0], &month_day[1], &clock[0], &clock[1],
               &clock[2])
            != 6)
        return std::nullopt;
    year_month_day const date { year { y }, month { month_day[0] }, day { month_day[1] } };
    if (!date.ok() || clock[0] > 23 || clock[1] > 59 || clock[2] > 60)
        return std::nullopt;
    auto const instant
        = sys_days(date).time_since_epoch().count() * day_seconds + clock[0] * 3600 + clock[1] * 60 + clock[2];
    return new_york_day_at(instant);
}

} // namespace kovex::sandbox

// The US daylight-saving rule, computed from the calendar.
#include "new_york_clock.h"

#include <chrono>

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

} // namespace kovex::sandbox

// New York local time through the system's IANA time-zone database.
#include <kovex/core/new_york_time.h>

#include <date/tz.h>

#include <exception>
#include <string>

namespace kovex::core {

namespace {

using std::chrono::milliseconds;

// Keeps the offset arithmetic and the zone's transition search far from the limits of the
// millisecond count.
constexpr UtcMs earliest_instant { std::chrono::sys_days { std::chrono::year { -9999 } / 1 / 1 } };
constexpr UtcMs latest_instant { std::chrono::sys_days { std::chrono::year { 9999 } / 12 / 31 } };

Result<date::time_zone const*> new_york_zone()
{
    try {
        return date::locate_zone("America/New_York");
    } catch (std::exception const& error) {
        return fail(std::string("time zone America/New_York is not available: ") + error.what());
    }
}

} // namespace

Result<NewYorkMs> new_york_local_time(UtcMs instant)
{
    if (instant < earliest_instant || instant > latest_instant)
        return fail("instant is out of the supported range of years");
    auto const zone = new_york_zone();
    if (!zone)
        return tl::unexpected(zone.error());
    auto const info = (*zone)->get_info(date::sys_seconds { std::chrono::floor<std::chrono::seconds>(instant) });
    return NewYorkMs { instant.time_since_epoch() + std::chrono::duration_cast<milliseconds>(info.offset) };
}

Result<std::chrono::year_month_day> new_york_date(UtcMs instant)
{
    auto const local = new_york_local_time(instant);
    if (!local)
        return tl::unexpected(local.error());
    return std::chrono::year_month_day { std::chrono::floor<std::chrono::days>(*local) };
}

Result<std::chrono::year_month_day> new_york_today(Clock const& clock)
{
    return new_york_date(std::chrono::time_point_cast<milliseconds>(clock.now()));
}

Result<UtcMs> new_york_instant(NewYorkMs local)
{
    if (local.time_since_epoch() < earliest_instant.time_since_epoch()
        || local.time_since_epoch() > latest_instant.time_since_epoch())
        return fail("local time is out of the supported range of years");
    auto const zone = new_york_zone();
    if (!zone)
        return tl::unexpected(zone.error());
    date::local_seconds const wall { std::chrono::floor<std::chrono::seconds>(local.time_since_epoch()) };
    auto const info = (*zone)->get_info(wall);
    if (info.result == date::local_info::nonexistent)
        return fail("the New York clock skips this time at a daylight-saving change");
    if (info.result == date::local_info::ambiguous)
        return fail("the New York clock shows this time twice at a daylight-saving change");
    return UtcMs { local.time_since_epoch() - std::chrono::duration_cast<milliseconds>(info.first.offset) };
}

Result<UtcMs> new_york_close(std::chrono::year_month_day date)
{
    if (!date.ok())
        return fail("not a calendar date");
    return new_york_instant(NewYorkMs { std::chrono::local_days { date } } + std::chrono::hours { 16 });
}

} // namespace kovex::core

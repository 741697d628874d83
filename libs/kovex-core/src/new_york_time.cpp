// New York local time through the system's IANA time-zone database, and past the last change
// the database lists (2037 in the system's compiled zone files, whose rule for later years the
// reader does not apply) through the fixed US rule of the market clock.
#include <kovex/core/new_york_time.h>

#include <kovex/core/market_time.h>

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

// The zone's period that runs on without end: the database lists no later change.
constexpr date::sys_seconds open_ended { std::chrono::sys_days { std::chrono::year { 9000 } / 1 / 1 } };

std::chrono::seconds fixed_rule_offset(UtcMs instant)
{
    return std::chrono::seconds { eastern_utc_offset(instant.time_since_epoch().count()) };
}

// The instant of a local time by the fixed rule: daylight or standard time, whichever reads
// back as that local time.
Result<UtcMs> fixed_rule_instant(NewYorkMs local)
{
    int matches = 0;
    UtcMs found {};
    for (auto const offset : { std::chrono::hours { -4 }, std::chrono::hours { -5 } }) {
        UtcMs const candidate { local.time_since_epoch() - offset };
        if (fixed_rule_offset(candidate) == offset) {
            ++matches;
            found = candidate;
        }
    }
    if (matches == 0)
        return fail("the New York clock skips this time at a daylight-saving change");
    if (matches == 2)
        return fail("the New York clock shows this time twice at a daylight-saving change");
    return found;
}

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
    auto const offset = info.end >= open_ended ? fixed_rule_offset(instant) : info.offset;
    return NewYorkMs { instant.time_since_epoch() + std::chrono::duration_cast<milliseconds>(offset) };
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
    if (info.result == date::local_info::unique && info.first.end >= open_ended)
        return fixed_rule_instant(local);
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

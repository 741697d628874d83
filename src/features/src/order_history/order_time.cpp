// Parsing, writing and ordering of order times, and local day boundaries in UTC.
#include <kovex/features/order_history/order_time.h>

#include <kovex/core/civil_date.h>
#include <kovex/core/orders/order_instant.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace kovex::features::order_history {

namespace {

// Converts order times between UTC and the machine's local time zone, working in whole seconds
// since the epoch. One direction renders an order's time text as local wall time; the other turns
// a local calendar day and second into a UTC timestamp. Both rest on the zone's offset at a given
// instant, taken as 0 if the lookup fails, and both split seconds into day and time with division
// that rounds down.
std::int64_t utc_offset_at(std::int64_t utc_seconds)
{
    auto const time = static_cast<std::time_t>(utc_seconds);
    std::tm local {};
    if (::localtime_r(&time, &local) == nullptr)
        return 0;
    return local.tm_gmtoff;
}

std::int64_t local_wall_of(std::int64_t utc_seconds)
{
    return utc_seconds + utc_offset_at(utc_seconds);
}

} // namespace

std::string format_order_time(std::string_view text)
{
    if (text.empty())
        return "—";
    if (auto const instant = core::parse_order_instant(text)) {
        // Plain division rounds toward zero, so times before the epoch are shifted first: -1 ms
        // becomes second -1, not 0.
        auto const utc_seconds = *instant >= 0 ? *instant / 1000 : (*instant - 999) / 1000;
        auto const wall = local_wall_of(utc_seconds);
        // The same rounding down keeps the second of the day within 0 to 86399: wall second -1
        // gives day -1 and second 86399, which is 23:59:59.
        auto const days = wall >= 0 ? wall / 86400 : (wall - 86399) / 86400;
        auto const second = wall - days * 86400;
        auto const date = core::civil_from_days(days);
        std::array<char, 48> out {};
        std::snprintf(out.data(), out.size(), "%04lld-%02u-%02u %02lld:%02lld:%02lld",
            static_cast<long long>(date.year), date.month, date.day, static_cast<long long>(second / 3600),
            static_cast<long long>(second / 60 % 60), static_cast<long long>(second % 60));
        return out.data();
    }
    // Text that does not parse as an instant is only tidied, with no zone conversion: a time part
    // of "09:30:15.250Z" is cut to "09:30:15". Without a 'T' it is returned unchanged.
    auto const t = text.find('T');
    if (t == std::string_view::npos)
        return std::string(text);
    auto const after = text.substr(t + 1);
    auto const end = after.find_first_of("+.Z");
    return std::string(text.substr(0, t)) + " " + std::string(after.substr(0, end));
}

// In a gap where the offset goes from -5 to -4 hours at 02:00, a wall time of 02:30 matches
// neither candidate; the later one is returned and reads back as 03:30.
std::int64_t local_wall_to_utc_seconds(std::int64_t wall_seconds)
{
    // The offsets half a day either side cover any one transition; a candidate is good when it
    // reads back as the wall time asked for.
    auto const early = wall_seconds - utc_offset_at(wall_seconds - 43200);
    auto const late = wall_seconds - utc_offset_at(wall_seconds + 43200);
    bool const early_ok = local_wall_of(early) == wall_seconds;
    bool const late_ok = local_wall_of(late) == wall_seconds;
    // Both fit on ordinary days, when they are equal, and when clocks go back and a wall time
    // occurs twice; the first occurrence is then chosen.
    if (early_ok && late_ok)
        return std::min(early, late);
    if (early_ok)
        return early;
    if (late_ok)
        return late;
    // Inside a gap: the offset from before the jump carries the time past it.
    return std::max(early, late);
}

// The UTC date can differ from the local day passed in: midnight at two hours ahead of UTC gives
// 22:00:00Z on the day before. A second_of_day of 86400 means the next local midnight.
std::string utc_timestamp_text(std::chrono::year_month_day day, std::int64_t second_of_day)
{
    auto const days = core::days_from_civil(
        static_cast<int>(day.year()), static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    auto const utc = local_wall_to_utc_seconds(days * 86400 + second_of_day);
    auto const utc_days = utc >= 0 ? utc / 86400 : (utc - 86399) / 86400;
    auto const second = utc - utc_days * 86400;
    auto const date = core::civil_from_days(utc_days);
    std::array<char, 48> out {};
    std::snprintf(out.data(), out.size(), "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(date.year),
        date.month, date.day, static_cast<long long>(second / 3600), static_cast<long long>(second / 60 % 60),
        static_cast<long long>(second % 60));
    return out.data();
}

} // namespace kovex::features::order_history

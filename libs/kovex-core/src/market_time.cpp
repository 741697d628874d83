// US Eastern offset and wall-clock time by the fixed daylight-saving rule.
#include <kovex/core/market_time.h>

#include <array>
#include <charconv>

namespace kovex::core {

namespace {

using namespace std::chrono;

// Turns a count of UTC milliseconds into US Eastern wall time without a time-zone database. The
// count is split into day, second and nanosecond, one of the two offsets below is picked for it,
// and the result keeps the UTC parts beside the offset until eastern_local_time adds them up. The
// same change rule is applied to every year, past or future.
constexpr std::int32_t daylight_offset = -14400;
constexpr std::int32_t standard_offset = -18000;

constexpr sys_days first_day = sys_days(year::min() / January / 1);
constexpr sys_days last_day = sys_days(year::max() / December / 31);

struct UtcParts {
    sys_days day;
    std::int32_t second_of_day;
    std::int32_t nanosecond;
};

// Floor division throughout: -1 ms is 999 ms into the last second of 1969-12-31.
std::optional<UtcParts> split_utc(std::int64_t unix_ms)
{
    std::int64_t seconds = unix_ms / 1000;
    std::int64_t millisecond = unix_ms % 1000;
    if (millisecond < 0) {
        seconds -= 1;
        millisecond += 1000;
    }
    std::int64_t day = seconds / 86400;
    std::int64_t second_of_day = seconds % 86400;
    if (second_of_day < 0) {
        day -= 1;
        second_of_day += 86400;
    }
    // Checked before the conversion: std::chrono::year ends at 32767, and a 64-bit count of
    // milliseconds reaches far beyond that.
    if (day < first_day.time_since_epoch().count() || day > last_day.time_since_epoch().count())
        return std::nullopt;
    return UtcParts { sys_days(days(day)), static_cast<std::int32_t>(second_of_day),
        static_cast<std::int32_t>(millisecond * 1'000'000) };
}

std::int32_t offset_at(UtcParts const& utc)
{
    // The UTC year will do although New Year comes hours later in New York, as both changes lie
    // well inside the year.
    year const utc_year = year_month_day(utc.day).year();
    // Clocks change at 2:00 local time, which is 07:00 UTC from standard time and 06:00 UTC from
    // daylight time. In 2024 daylight time runs from 10 March 07:00 UTC up to, but not including,
    // 3 November 06:00 UTC.
    sys_seconds const start = sys_days(utc_year / March / Sunday[2]) + hours(7);
    sys_seconds const end = sys_days(utc_year / November / Sunday[1]) + hours(6);
    sys_seconds const at = utc.day + seconds(utc.second_of_day);
    return at >= start && at < end ? daylight_offset : standard_offset;
}

// Zero-padded to `width` digits, with "-" in front of a negative value.
char* write_padded(char* out, int value, int width)
{
    // The sign is not counted in the width: -5 at width 4 gives "-0005". Longer numbers are not
    // cut.
    if (value < 0) {
        *out++ = '-';
        value = -value;
    }
    std::array<char, 12> digits;
    auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    for (auto length = end - digits.data(); length < width; ++length)
        *out++ = '0';
    for (char const* digit = digits.data(); digit != end; ++digit)
        *out++ = *digit;
    return out;
}

} // namespace

std::int64_t unix_time_ms(Clock const& clock)
{
    std::int64_t const ms = clock.wall_ms();
    return ms < 0 ? 0 : ms;
}

std::int32_t eastern_utc_offset(std::int64_t unix_ms)
{
    auto utc = split_utc(unix_ms);
    // An instant out of range gets standard time, where eastern_datetime_from_ms gives nothing.
    return utc ? offset_at(*utc) : standard_offset;
}

std::optional<EasternDateTime> eastern_datetime_from_ms(std::int64_t unix_ms)
{
    auto utc = split_utc(unix_ms);
    if (!utc)
        return std::nullopt;
    return EasternDateTime { year_month_day(utc->day), utc->second_of_day, utc->nanosecond, offset_at(*utc) };
}

local_seconds eastern_local_time(EasternDateTime const& time)
{
    // Both offsets are negative, so the sum can fall on the day before: 02:00 UTC on 1 January is
    // 21:00 on 31 December.
    return local_days(time.utc_date) + seconds(time.utc_second_of_day) + seconds(time.utc_offset);
}

std::string format_eastern_timestamp(std::optional<std::int64_t> unix_ms)
{
    if (!unix_ms)
        return {};
    auto eastern = eastern_datetime_from_ms(*unix_ms);
    if (!eastern)
        return {};
    local_seconds const local = eastern_local_time(*eastern);
    // Rounds down before 1970 too, where a cast would round towards zero, so the time of day is
    // not negative: 0 ms gives "1969-12-31 19:00:00".
    local_days const day = floor<days>(local);
    year_month_day const date(day);
    hh_mm_ss const time(local - day);
    // "-32768-12-31 19:00:00" is the longest text.
    std::array<char, 24> buffer;
    char* out = write_padded(buffer.data(), static_cast<int>(date.year()), 4);
    *out++ = '-';
    out = write_padded(out, static_cast<int>(static_cast<unsigned>(date.month())), 2);
    *out++ = '-';
    out = write_padded(out, static_cast<int>(static_cast<unsigned>(date.day())), 2);
    *out++ = ' ';
    out = write_padded(out, static_cast<int>(time.hours().count()), 2);
    *out++ = ':';
    out = write_padded(out, static_cast<int>(time.minutes().count()), 2);
    *out++ = ':';
    out = write_padded(out, static_cast<int>(time.seconds().count()), 2);
    return std::string(buffer.data(), out);
}

} // namespace kovex::core

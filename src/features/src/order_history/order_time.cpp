// Parsing, writing and ordering of order times, and local day boundaries in UTC.
#include <kovex/features/order_history/order_time.h>

#include <kovex/core/civil_date.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace kovex::features::order_history {

namespace {

bool read_digits(std::string_view text, std::size_t at, std::size_t count, int& value)
{
    if (at + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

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

std::optional<std::int64_t> read_instant(std::string_view text, bool zone_required)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!read_digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !read_digits(text, 5, 2, month)
        || text[7] != '-' || !read_digits(text, 8, 2, day) || (text[10] != 'T' && text[10] != 't' && text[10] != ' ')
        || !read_digits(text, 11, 2, hour) || text[13] != ':' || !read_digits(text, 14, 2, minute) || text[16] != ':'
        || !read_digits(text, 17, 2, second))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    std::size_t at = 19;
    std::int64_t millis = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        std::int64_t scale = 100;
        std::size_t const start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            millis += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == start)
            return std::nullopt;
    }
    std::int64_t offset = 0;
    if (at < text.size()) {
        if (text[at] == 'Z' || text[at] == 'z') {
            ++at;
        } else if (text[at] == '+' || text[at] == '-') {
            int oh = 0, om = 0;
            if (!read_digits(text, at + 1, 2, oh) || text.size() < at + 6 || text[at + 3] != ':'
                || !read_digits(text, at + 4, 2, om))
                return std::nullopt;
            offset = (oh * 3600 + om * 60) * (text[at] == '-' ? -1 : 1);
            at += 6;
        } else {
            return std::nullopt;
        }
    } else if (zone_required) {
        return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    auto const days = core::days_from_civil(year, month, day);
    auto const seconds = days * 86400 + hour * 3600 + minute * 60 + second - offset;
    return seconds * 1000 + millis;
}

} // namespace

std::optional<std::int64_t> parse_order_instant(std::string_view text)
{
    return read_instant(text, true);
}

std::string format_order_time(std::string_view text)
{
    if (text.empty())
        return "—";
    if (auto const instant = parse_order_instant(text)) {
        auto const utc_seconds = *instant >= 0 ? *instant / 1000 : (*instant - 999) / 1000;
        auto const wall = local_wall_of(utc_seconds);
        auto const days = wall >= 0 ? wall / 86400 : (wall - 86399) / 86400;
        auto const second = wall - days * 86400;
        auto const date = core::civil_from_days(days);
        std::array<char, 48> out {};
        std::snprintf(out.data(), out.size(), "%04lld-%02u-%02u %02lld:%02lld:%02lld",
            static_cast<long long>(date.year), date.month, date.day, static_cast<long long>(second / 3600),
            static_cast<long long>(second / 60 % 60), static_cast<long long>(second % 60));
        return out.data();
    }
    auto const t = text.find('T');
    if (t == std::string_view::npos)
        return std::string(text);
    auto const after = text.substr(t + 1);
    auto const end = after.find_first_of("+.Z");
    return std::string(text.substr(0, t)) + " " + std::string(after.substr(0, end));
}

std::string const& order_time_text(core::OrderRecord const& order)
{
    return order.updated_at.empty() ? order.created_at : order.updated_at;
}

bool order_newer(core::OrderRecord const& a, core::OrderRecord const& b)
{
    auto const& at = order_time_text(a);
    auto const& bt = order_time_text(b);
    // The server's times without a zone are UTC.
    auto const ai = read_instant(at, false);
    auto const bi = read_instant(bt, false);
    if (ai && bi)
        return *ai > *bi;
    return at > bt;
}

std::int64_t local_wall_to_utc_seconds(std::int64_t wall_seconds)
{
    // The offsets half a day either side cover any one transition; a candidate is good when it
    // reads back as the wall time asked for.
    auto const early = wall_seconds - utc_offset_at(wall_seconds - 43200);
    auto const late = wall_seconds - utc_offset_at(wall_seconds + 43200);
    bool const early_ok = local_wall_of(early) == wall_seconds;
    bool const late_ok = local_wall_of(late) == wall_seconds;
    if (early_ok && late_ok)
        return std::min(early, late);
    if (early_ok)
        return early;
    if (late_ok)
        return late;
    // Inside a gap: the offset from before the jump carries the time past it.
    return std::max(early, late);
}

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

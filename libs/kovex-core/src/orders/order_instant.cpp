// Reading order times as instants and ordering orders by them.
#include <kovex/core/orders/order_instant.h>

#include <kovex/core/civil_date.h>

namespace kovex::core {

namespace {

// Turns date-time text into a signed count of milliseconds in UTC and ranks orders by it. The
// parser reads fixed positions first, then an optional fraction and zone, and gives no value as
// soon as a part does not fit. Ranking takes an order's update time, or its creation time when
// that is empty, and falls back to comparing the raw texts when either one cannot be parsed.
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

} // namespace

std::optional<std::int64_t> parse_order_instant(std::string_view text, ZoneRequired zone)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length test runs before text[4] is touched, so the fixed indexes up to 18 stay inside
    // the text.
    if (!read_digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !read_digits(text, 5, 2, month)
        || text[7] != '-' || !read_digits(text, 8, 2, day) || (text[10] != 'T' && text[10] != 't' && text[10] != ' ')
        || !read_digits(text, 11, 2, hour) || text[13] != ':' || !read_digits(text, 14, 2, minute) || text[16] != ':'
        || !read_digits(text, 17, 2, second))
        return std::nullopt;
    // Second 60 is let through for leap seconds; 23:59:60 comes out as the following midnight.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    std::size_t at = 19;
    std::int64_t millis = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        // The weight runs 100, 10, 1, then 0, so ".5" gives 500 and ".1239" gives 123; digits past
        // the third are consumed but add nothing.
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
            // The offset is subtracted below: "+02:00" gives 7200, so 10:00:00+02:00 becomes
            // 08:00:00 UTC.
            offset = (oh * 3600 + om * 60) * (text[at] == '-' ? -1 : 1);
            at += 6;
        } else {
            return std::nullopt;
        }
    } else if (zone == ZoneRequired::Yes) {
        return std::nullopt;
    }
    // Leftover characters after the zone make the whole text invalid.
    if (at != text.size())
        return std::nullopt;
    auto const days = days_from_civil(year, month, day);
    auto const seconds = days * 86400 + hour * 3600 + minute * 60 + second - offset;
    return seconds * 1000 + millis;
}

std::string const& order_time_text(OrderRecord const& order)
{
    return order.updated_at.empty() ? order.created_at : order.updated_at;
}

bool order_newer(OrderRecord const& a, OrderRecord const& b)
{
    auto const& at = order_time_text(a);
    auto const& bt = order_time_text(b);
    auto const ai = parse_order_instant(at, ZoneRequired::No);
    auto const bi = parse_order_instant(bt, ZoneRequired::No);
    if (ai && bi)
        return *ai > *bi;
    // Text order matches time order for texts of the same layout and zone, since the fields run
    // from year down to second.
    return at > bt;
}

} // namespace kovex::core

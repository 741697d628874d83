// News story reader, merge, text filter and labels.
#include <kovex/core/news/news_item.h>

#include <kovex/core/market_time.h>
#include <kovex/core/new_york_time.h>
#include <kovex/core/news/news_body.h>
#include <kovex/core/text.h>

#include <nlohmann/json.hpp>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <limits>
#include <unordered_set>
#include <utility>

namespace kovex::core {

namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::nanoseconds;
using std::chrono::seconds;

// Stands in as the label of a story that names no author; see news_source_label.
constexpr std::string_view default_source = "Benzinga";

// Indexed from 0 by month_name, so the order is fixed.
constexpr std::array<std::string_view, 12> month_names { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep",
    "Oct", "Nov", "Dec" };

// Starts at Sunday because news_day_label indexes it with weekday::c_encoding, where Sunday is 0.
constexpr std::array<std::string_view, 7> weekday_names { "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday",
    "Friday", "Saturday" };

// A decimal text with an optional "+" or "-" and nothing else.
std::optional<std::int64_t> parse_id_text(std::string_view text)
{
    // from_chars takes a leading "-" but no "+", so the plus is removed here. The "-" test behind
    // it keeps "+-5" from being read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    std::int64_t id = 0;
    // Empty text, a lone sign and a number beyond 64 bits come back as an error. The end pointer
    // must reach the last character, so "12a" is refused rather than read as 12.
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return id;
}

// Accepts the id as a JSON integer or as text holding one. A fractional number such as 12.0 is not
// an integer to the JSON library and gives no id.
std::optional<std::int64_t> read_id(Json const* value)
{
    if (!value)
        return std::nullopt;
    if (value->is_number_integer())
        return json_integer_value(*value);
    if (value->is_string())
        return parse_id_text(trim(value->get_ref<std::string const&>()));
    return std::nullopt;
}

// Reads exactly `count` ASCII digits at `at`.
std::optional<int> read_digits(std::string_view text, std::size_t& at, std::size_t count)
{
    // Needs `at` to be no greater than text.size(), or the unsigned subtraction wraps. Callers
    // keep to this because `at` only moves past characters already read.
    if (text.size() - at < count)
        return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char const c = text[at + i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    at += count;
    return value;
}

// Moves `at` only on a match. The parser relies on that to probe for optional parts, such as the
// fraction or "Z", and then try something else at the same place.
bool read_char(std::string_view text, std::size_t& at, std::string_view allowed)
{
    if (at >= text.size() || allowed.find(text[at]) == std::string_view::npos)
        return false;
    ++at;
    return true;
}

// "2025-03-05T14:30:00Z", "2025-03-05 09:30:00.125-05:00": a date, "T", "t" or a space, the
// time with optional fractional seconds (nanoseconds kept, further digits cut off), then "Z",
// "z" or an offset. Instants a nanosecond count cannot hold (before 1678, after 2261) are
// unreadable.
std::optional<NewsTime> parse_timestamp(std::string_view text)
{
    std::size_t at = 0;
    auto const year = read_digits(text, at, 4);
    if (!year || !read_char(text, at, "-"))
        return std::nullopt;
    auto const month = read_digits(text, at, 2);
    if (!month || !read_char(text, at, "-"))
        return std::nullopt;
    auto const day = read_digits(text, at, 2);
    if (!day || !read_char(text, at, "Tt "))
        return std::nullopt;
    std::chrono::year_month_day const date { std::chrono::year { *year },
        std::chrono::month { static_cast<unsigned>(*month) }, std::chrono::day { static_cast<unsigned>(*day) } };
    // Refuses dates that do not exist, such as month 13 or February 30, before the conversion to
    // sys_days.
    if (!date.ok())
        return std::nullopt;
    auto const hour = read_digits(text, at, 2);
    if (!hour || !read_char(text, at, ":"))
        return std::nullopt;
    auto const minute = read_digits(text, at, 2);
    if (!minute || !read_char(text, at, ":"))
        return std::nullopt;
    auto const second = read_digits(text, at, 2);
    // A leap second (60) counts as the first second of the next minute.
    if (!second || *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    std::int64_t fraction = 0;
    if (read_char(text, at, ".")) {
        std::size_t const first = at;
        // The weight of the first fractional digit in nanoseconds. It shrinks tenfold per digit:
        // ".125" adds 100,000,000, 20,000,000 and 5,000,000. After nine digits it is 0, so later
        // digits are consumed but add nothing.
        std::int64_t place = 100'000'000;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            fraction += (text[at] - '0') * place;
            place /= 10;
        }
        // A "." must be followed by at least one digit.
        if (at == first)
            return std::nullopt;
    }
    int offset_minutes = 0;
    if (!read_char(text, at, "Zz")) {
        // The sign is noted before read_char steps over it, since read_char does not tell which
        // character matched.
        bool const negative = at < text.size() && text[at] == '-';
        if (!read_char(text, at, "+-"))
            return std::nullopt;
        auto const offset_hours = read_digits(text, at, 2);
        if (!offset_hours || !read_char(text, at, ":"))
            return std::nullopt;
        auto const offset_rest = read_digits(text, at, 2);
        if (!offset_rest || *offset_hours > 23 || *offset_rest > 59)
            return std::nullopt;
        // The sign covers hours and minutes together: "-05:30" is -330, not -300 + 30.
        offset_minutes = (negative ? -1 : 1) * (*offset_hours * 60 + *offset_rest);
    }
    // Trailing characters make the whole text unreadable.
    if (at != text.size())
        return std::nullopt;
    // The offset is subtracted to reach UTC: 09:30 at -05:00 gives 30 + 300 minutes after 09:00,
    // which is 14:30. Minutes out of range, negative ones and second 60 simply carry into the hour
    // or the day.
    auto const whole = std::chrono::sys_seconds { std::chrono::sys_days { date } } + hours { *hour }
        + minutes { *minute - offset_minutes } + seconds { *second };
    // One second below the largest whole second that fits in 64-bit nanoseconds, which leaves room
    // for the fraction added at the end. The check has to come before the conversion to NewsTime,
    // which would overflow.
    constexpr auto largest = std::numeric_limits<std::int64_t>::max() / 1'000'000'000 - 1;
    auto const count = whole.time_since_epoch().count();
    if (count > largest || count < -largest)
        return std::nullopt;
    return NewsTime { whole } + nanoseconds { fraction };
}

// Never fails: a story without a readable time gets the clock's current time. "created" is
// consulted only when "timestamp" is not found, not when it is found but unreadable.
NewsTime read_timestamp(Json const& value, Clock const& clock)
{
    auto const* chosen = json_find(value, "timestamp");
    if (!chosen)
        chosen = json_find(value, "created");
    if (chosen && chosen->is_string()) {
        if (auto const instant = parse_timestamp(trim(chosen->get_ref<std::string const&>())))
            return *instant;
    }
    return std::chrono::time_point_cast<nanoseconds>(clock.now());
}

std::vector<std::string> read_symbols(Json const& value)
{
    std::vector<std::string> symbols;
    std::unordered_set<std::string> seen;
    for (auto& entry : read_text_list(value, "symbols")) {
        // Upper-cased before the duplicate check, so "abc" and "ABC" count as one symbol. The
        // first appearance sets the order.
        auto symbol = ascii_upper(entry);
        if (seen.insert(symbol).second)
            symbols.push_back(std::move(symbol));
    }
    return symbols;
}

std::optional<std::string> read_url(Json const& value)
{
    auto const text = json_get_string(value, "url");
    if (!text)
        return std::nullopt;
    auto const trimmed = trim(*text);
    if (trimmed.empty() || !is_http_url(trimmed))
        return std::nullopt;
    return std::string(trimmed);
}

// New York wall-clock time. Without the time-zone database the fixed US daylight-saving rule
// stands in, which gives the same offset for every date since 2007.
std::chrono::local_time<milliseconds> new_york_wall_clock(NewsTime instant)
{
    // floor rounds towards the past for instants before 1970 too, where a plain cast would round
    // towards 1970 and could land on the next day.
    auto const utc = std::chrono::floor<milliseconds>(instant);
    if (auto const local = new_york_local_time(utc))
        return *local;
    // The offset is what must be added to UTC, so it is negative for New York: 14:30 UTC at -5
    // hours is 09:30.
    auto const offset = seconds { eastern_utc_offset(utc.time_since_epoch().count()) };
    return std::chrono::local_time<milliseconds> { utc.time_since_epoch() + offset };
}

std::chrono::year_month_day new_york_day(NewsTime instant)
{
    return std::chrono::year_month_day { std::chrono::floor<days>(new_york_wall_clock(instant)) };
}

std::string_view month_name(std::chrono::year_month_day date)
{
    // Maps month 1 to index 0 and 12 to index 11. The remainder keeps the index inside the table
    // for any month value.
    return month_names[(static_cast<unsigned>(date.month()) + 11) % 12];
}

// "Mar 5"
std::string month_day_text(std::chrono::year_month_day date)
{
    return std::string(month_name(date)) + ' ' + std::to_string(static_cast<unsigned>(date.day()));
}

// "Mar 5, 2024"
std::string month_day_year_text(std::chrono::year_month_day date)
{
    return month_day_text(date) + ", " + std::to_string(static_cast<int>(date.year()));
}

} // namespace

// The kind is part of the key, so a news story and a press release with the same id stay distinct.
NewsKey news_key(NewsItem const& item)
{
    return NewsKey { item.id, item.kind };
}

// Only the id and a non-empty title are required; without either there is no item. The other
// fields fall back to a default or stay empty.
std::optional<NewsItem> read_news_item(Json const& value, Clock const& clock)
{
    auto const id = read_id(json_find(value, "id"));
    if (!id)
        return std::nullopt;
    auto const title = json_get_string(value, "title");
    if (!title)
        return std::nullopt;
    NewsItem item;
    item.id = *id;
    item.title = decode_html_entities(trim(*title));
    if (item.title.empty())
        return std::nullopt;
    // A missing "news_type" compares unequal to the text, so the story counts as ordinary news.
    item.kind = json_get_string(value, "news_type") == "press_release" ? NewsKind::PressRelease : NewsKind::News;
    item.symbols = read_symbols(value);
    item.timestamp = read_timestamp(value, clock);
    // A body of nothing but white space is left unset, which lets merge_news_item keep an earlier
    // one. Otherwise the body is stored as received, neither trimmed nor reduced.
    if (auto body = json_get_string(value, "body"); body && !trim(*body).empty())
        item.body = std::move(*body);
    item.url = read_url(value);
    item.authors = read_text_list(value, "authors");
    return item;
}

// Takes an array of stories or a single story object; other JSON gives an empty list. An
// unreadable element is skipped without losing its neighbours.
std::vector<NewsItem> read_news_items(Json const& value, Clock const& clock)
{
    std::vector<NewsItem> items;
    if (value.is_array()) {
        items.reserve(value.size());
        for (auto const& element : value) {
            if (auto item = read_news_item(element, clock))
                items.push_back(std::move(*item));
        }
    } else if (value.is_object()) {
        if (auto item = read_news_item(value, clock))
            items.push_back(std::move(*item));
    }
    return items;
}

// Reads a single string as a list of one. Array elements that are not strings or are blank are
// skipped; order and duplicates are kept, so read_symbols removes duplicates itself.
std::vector<std::string> read_text_list(Json const& object, std::string_view key)
{
    std::vector<std::string> texts;
    auto const* value = json_find(object, key);
    if (!value)
        return texts;
    if (value->is_string()) {
        if (auto const text = trim(value->get_ref<std::string const&>()); !text.empty())
            texts.emplace_back(text);
    } else if (value->is_array()) {
        for (auto const& element : *value) {
            if (!element.is_string())
                continue;
            if (auto const text = trim(element.get_ref<std::string const&>()); !text.empty())
                texts.emplace_back(text);
        }
    }
    return texts;
}

// The newer item wins in every field except a body or URL it lacks. Those are moved out of
// `stored` first, because the final assignment overwrites it.
void merge_news_item(NewsItem& stored, NewsItem newer)
{
    if (!newer.body)
        newer.body = std::move(stored.body);
    if (!newer.url)
        newer.url = std::move(stored.url);
    stored = std::move(newer);
}

// Every term must match, each on its own: as a part of the title or as a whole symbol. "abc earn"
// finds "Earnings rise" with symbol ABC, while "ab" does not match that symbol. A blank filter
// matches every item.
bool news_item_matches(NewsItem const& item, std::string_view filter)
{
    auto const terms = split_at_white_space(filter);
    if (terms.empty())
        return true;
    auto const title = unicode_lower(item.title);
    return std::all_of(terms.begin(), terms.end(), [&](std::string_view term) {
        auto const lowered = unicode_lower(term);
        if (title.find(lowered) != std::string::npos)
            return true;
        return std::any_of(item.symbols.begin(), item.symbols.end(),
            [&](std::string const& symbol) { return equals_ignore_ascii_case(symbol, lowered); });
    });
}

std::string news_source_label(NewsItem const& item)
{
    if (item.authors.empty())
        return std::string(default_source);
    std::string label;
    for (auto const& author : item.authors) {
        if (!label.empty())
            label.append(", ");
        label.append(author);
    }
    return label;
}

std::string news_age_label(NewsTime published, NewsTime now)
{
    std::int64_t elapsed_ns = 0;
    // Signed overflow is undefined in C++, so the subtraction goes through the checked builtin.
    bool const overflow
        = __builtin_sub_overflow(now.time_since_epoch().count(), published.time_since_epoch().count(), &elapsed_ns);
    // Instants too far apart for a nanosecond count are centuries apart: a date, or "now" when
    // the story lies in the future.
    std::int64_t const elapsed
        = overflow ? (now > published ? std::numeric_limits<std::int64_t>::max() : -1) : elapsed_ns / 1'000'000'000;
    // Also catches negative values, so a story dated in the future reads "now".
    if (elapsed < 60)
        return "now";
    // Divisions cut off: 3599 seconds is "59m" and 7199 is "1h".
    if (elapsed < 3600)
        return std::to_string(elapsed / 60) + "m";
    if (elapsed < 86400)
        return std::to_string(elapsed / 3600) + "h";
    auto const published_day = new_york_day(published);
    // The year is left out only when both instants fall in the same New York year, whatever the
    // time between them.
    if (published_day.year() == new_york_day(now).year())
        return month_day_text(published_day);
    return month_day_year_text(published_day);
}

std::string news_day_label(NewsTime published, NewsTime now)
{
    auto const published_day = new_york_day(published);
    auto const today = new_york_day(now);
    // Counts calendar days in New York, not 24-hour spans: a story from 23:50 read at 00:10 is
    // "Yesterday". A future day gives a negative number and falls through to the dated labels.
    auto const difference = (std::chrono::sys_days { today } - std::chrono::sys_days { published_day }).count();
    if (difference == 0)
        return "Today";
    if (difference == 1)
        return "Yesterday";
    if (published_day.year() != today.year())
        return month_day_year_text(published_day);
    std::chrono::weekday const weekday { std::chrono::sys_days { published_day } };
    return std::string(weekday_names[weekday.c_encoding()]) + ", " + month_day_text(published_day);
}

std::string news_full_date_label(NewsTime instant)
{
    auto const local = std::chrono::floor<seconds>(new_york_wall_clock(instant));
    auto const day = std::chrono::floor<days>(local);
    std::chrono::hh_mm_ss const time { local - day };
    auto const hour = time.hours().count();
    auto const minute = time.minutes().count();
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    auto const hour12 = hour % 12 == 0 ? 12 : hour % 12;
    std::string label = month_day_year_text(std::chrono::year_month_day { day });
    label.append(" \u00B7 ");
    label.append(std::to_string(hour12));
    label.push_back(':');
    // Pads the minute, so five past nine reads "9:05".
    if (minute < 10)
        label.push_back('0');
    label.append(std::to_string(minute));
    label.append(hour < 12 ? " AM ET" : " PM ET");
    return label;
}

} // namespace kovex::core

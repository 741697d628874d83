// Tolerant conversions of the numbers, times and keys inside chart payloads.
#include <kovex/core/assistant/chat_chart_values.h>

#include <kovex/core/civil_date.h>
#include <kovex/core/number_text.h>
#include <kovex/core/text.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace kovex::core {

namespace {

// Turns loosely typed JSON values from chart payloads into finite numbers, epoch milliseconds and
// display texts, with nullopt where a number or time cannot be read. Date texts are walked by a
// Scanner that scan_date and scan_time advance field by field; the parsers around them insist that
// the whole text is used up before epoch_ms combines the fields. Dates given as objects go through
// ymd_to_epoch_ms, which also guards against overflow. Labels take their own path and fall back to
// the raw JSON or the given text instead of failing.
constexpr std::int64_t ms_per_day = 86'400'000;
constexpr std::int64_t ms_per_second = 1000;

// Two to the 63rd: the first double beyond the signed 64-bit range.
constexpr double int64_limit = 9223372036854775808.0;

// Toward zero, saturated to the signed 64-bit range; not-a-number becomes 0.
std::int64_t saturate_to_int64(double value)
{
    // Not-a-number compares false with everything, so it would slip past both range tests below
    // into a cast that is undefined for it.
    if (std::isnan(value))
        return 0;
    // Equality counts as too large: the biggest signed 64-bit value has no exact double, and 2^63
    // itself does not fit the cast.
    if (value >= int64_limit)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -int64_limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::int64_t days_in_month(std::int64_t year, std::int64_t month)
{
    static constexpr std::int64_t days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // The month indexes the table, so it must already be 1 to 12; both callers test that earlier
    // in the same condition.
    return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

// A non-negative JSON integer that fits in 64 signed bits.
std::optional<std::int64_t> non_negative_integer(Json const* value)
{
    if (!value)
        return std::nullopt;
    auto const number = json_integer_value(*value);
    if (!number || *number < 0)
        return std::nullopt;
    return number;
}

// A cursor over a date or date-time text.
struct Scanner {
    // A view only, so the scanned text must outlive the scanner.
    std::string_view text;
    std::size_t at { 0 };

    bool done() const { return at == text.size(); }

    // Moves only on a match, which lets callers try several characters in a row with ||.
    bool take(char c)
    {
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }

    // Between `min_digits` and `max_digits` decimal digits.
    std::optional<std::int64_t> digits(std::size_t min_digits, std::size_t max_digits)
    {
        std::int64_t value = 0;
        std::size_t count = 0;
        // Stops at max_digits even when more digits follow; the caller's next take() or done()
        // then refuses the surplus. With the at most four digits asked for here the value cannot
        // overflow.
        while (count < max_digits && at < text.size() && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + (text[at] - '0');
            ++at;
            ++count;
        }
        // Digits already read stay consumed on this failure, so a caller cannot retry the same
        // field with another width.
        if (count < min_digits)
            return std::nullopt;
        return value;
    }
};

// Calendar fields as written, before any offset is applied. The time starts at zero, so a date
// scanned alone means midnight.
struct DateTime {
    std::int64_t year { 0 };
    std::int64_t month { 0 };
    std::int64_t day { 0 };
    std::int64_t hour { 0 };
    std::int64_t minute { 0 };
    std::int64_t second { 0 };
};

// "YYYY-MM-DD"; `field_digits` is the shortest month and day accepted.
std::optional<DateTime> scan_date(Scanner& scanner, std::size_t field_digits)
{
    DateTime date;
    auto year = scanner.digits(4, 4);
    if (!year || !scanner.take('-'))
        return std::nullopt;
    auto month = scanner.digits(field_digits, 2);
    if (!month || !scanner.take('-'))
        return std::nullopt;
    auto day = scanner.digits(field_digits, 2);
    // The order matters: the month is checked before days_in_month uses it as an index.
    // "2023-02-29" fails here because that February has 28 days.
    if (!day || *month < 1 || *month > 12 || *day < 1 || *day > days_in_month(*year, *month))
        return std::nullopt;
    date.year = *year;
    date.month = *month;
    date.day = *day;
    return date;
}

// "HH:MM:SS" into `date`; a leap second 60 is allowed only where `max_second` says so.
bool scan_time(Scanner& scanner, DateTime& date, std::size_t field_digits, std::int64_t max_second)
{
    auto hour = scanner.digits(field_digits, 2);
    if (!hour || !scanner.take(':'))
        return false;
    auto minute = scanner.digits(field_digits, 2);
    if (!minute || !scanner.take(':'))
        return false;
    auto second = scanner.digits(field_digits, 2);
    // Upper bounds are enough, since digits() cannot yield a negative number. `date` is written
    // only after all three fields pass.
    if (!second || *hour > 23 || *minute > 59 || *second > max_second)
        return false;
    date.hour = *hour;
    date.minute = *minute;
    date.second = *second;
    return true;
}

std::int64_t epoch_ms(DateTime const& date)
{
    // A leap second needs no special case: 23:59:60 gives 86400 seconds, which is midnight of the
    // next day.
    std::int64_t const seconds = date.hour * 3600 + date.minute * 60 + date.second;
    return days_from_civil(date.year, date.month, date.day) * ms_per_day + seconds * ms_per_second;
}

// RFC 3339 with an offset: "2024-03-01T14:30:00.250+02:00", "2024-03-01 14:30:00Z".
std::optional<std::int64_t> parse_rfc3339(std::string_view text)
{
    Scanner scanner { text };
    auto date = scan_date(scanner, 2);
    if (!date || !(scanner.take('T') || scanner.take('t') || scanner.take(' ')))
        return std::nullopt;
    if (!scan_time(scanner, *date, 2, 60))
        return std::nullopt;
    std::int64_t fraction_ms = 0;
    if (scanner.take('.')) {
        std::size_t const start = scanner.at;
        // Digits beyond the millisecond are read and dropped.
        auto milliseconds = scanner.digits(1, 3);
        if (!milliseconds)
            return std::nullopt;
        // Scales a short fraction to milliseconds: ".2" is multiplied twice to 200, ".25" once to
        // 250, and ".250" not at all.
        for (std::size_t count = scanner.at - start; count < 3; ++count)
            *milliseconds *= 10;
        fraction_ms = *milliseconds;
        // Takes one digit per call and ends at the first non-digit, where digits() fails without
        // moving the cursor.
        while (scanner.digits(1, 1)) { }
    }
    std::int64_t offset_minutes = 0;
    if (!(scanner.take('Z') || scanner.take('z'))) {
        int sign = 0;
        if (scanner.take('+'))
            sign = 1;
        else if (scanner.take('-'))
            sign = -1;
        else
            return std::nullopt;
        auto hours = scanner.digits(2, 2);
        if (!hours || !scanner.take(':'))
            return std::nullopt;
        auto minutes = scanner.digits(2, 2);
        if (!minutes || *hours > 23 || *minutes > 59)
            return std::nullopt;
        offset_minutes = sign * (*hours * 60 + *minutes);
    }
    if (!scanner.done())
        return std::nullopt;
    // The offset says how far local time is ahead of UTC, so it is subtracted: 14:30 at +02:00
    // becomes 12:30 UTC.
    return epoch_ms(*date) + fraction_ms - offset_minutes * 60 * ms_per_second;
}

// "%Y-%m-%d<separator>%H:%M:%S" read as UTC.
std::optional<std::int64_t> parse_utc_date_time(std::string_view text, char separator)
{
    Scanner scanner { text };
    auto date = scan_date(scanner, 1);
    // Looser than the RFC form in that one-digit fields pass ("2024-3-1 9:05:07"), but second 60,
    // fractions and any zone suffix are refused.
    if (!date || !scanner.take(separator) || !scan_time(scanner, *date, 1, 59) || !scanner.done())
        return std::nullopt;
    return epoch_ms(*date);
}

// "%Y-%m-%d": midnight UTC.
std::optional<std::int64_t> parse_utc_date(std::string_view text)
{
    Scanner scanner { text };
    auto date = scan_date(scanner, 1);
    if (!date || !scanner.done())
        return std::nullopt;
    return epoch_ms(*date);
}

std::string zero_padded(std::int64_t value, std::size_t width)
{
    // The width counts digits without the sign: -5 at width 4 becomes "-0005". A longer number is
    // kept whole.
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

std::string date_text(std::int64_t year, std::int64_t month, std::int64_t day)
{
    return zero_padded(year, 4) + "-" + zero_padded(month, 2) + "-" + zero_padded(day, 2);
}

// The calendar's years as the platform's date type holds them.
constexpr std::int64_t max_label_year = 32767;

// Byte length of the UTF-8 character at the start of `text`, 1 for a byte that starts none.
std::size_t first_char_length(std::string_view text)
{
    auto const lead = static_cast<unsigned char>(text.front());
    // The tests run from the highest lead byte down, so each range excludes the ones before it;
    // continuation bytes (0x80 to 0xBF) fall through to 1.
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length > text.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

} // namespace

// Accepts JSON numbers and decorated texts: "$1,234.5" is read as 1234.5. A percent sign is
// dropped without scaling, so "12%" gives 12, not 0.12.
std::optional<double> chart_number(Json const& value)
{
    if (value.is_number()) {
        auto const number = value.get<double>();
        if (!std::isfinite(number))
            return std::nullopt;
        return number;
    }
    if (!value.is_string())
        return std::nullopt;
    std::string_view text = trim(value.get_ref<std::string const&>());
    while (!text.empty() && text.front() == '$')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == '%')
        text.remove_suffix(1);
    std::string digits;
    digits.reserve(text.size());
    // Commas are removed wherever they stand; their grouping is not checked.
    for (char c : text) {
        if (c != ',')
            digits.push_back(c);
    }
    return parse_number(digits, NonFinite::Reject);
}

std::optional<std::int64_t> chart_time_ms(Json const& value)
{
    if (value.is_object()) {
        auto year = non_negative_integer(json_find(value, "year"));
        auto month = non_negative_integer(json_find(value, "month"));
        auto day = non_negative_integer(json_find(value, "day"));
        if (!year || !month || !day)
            return std::nullopt;
        return ymd_to_epoch_ms(*year, *month, *day);
    }
    if (value.is_string()) {
        std::string_view const text = trim(value.get_ref<std::string const&>());
        // The form with an offset is tried first, and texts without one fall through to the
        // readers that assume UTC. Each reader demands the whole text, so an earlier one cannot
        // accept just the front of a longer form.
        if (auto ms = parse_rfc3339(text))
            return ms;
        if (auto ms = parse_utc_date_time(text, 'T'))
            return ms;
        if (auto ms = parse_utc_date_time(text, ' '))
            return ms;
        return parse_utc_date(text);
    }
    if (value.is_number()) {
        double number = value.get<double>();
        // Size decides the unit: up to 1e11 the number counts as seconds, above it as
        // milliseconds. So 1700000000 and 1700000000000 give the same instant. Negative numbers
        // are therefore read as seconds.
        if (!(number > 1e11))
            number *= 1000;
        return saturate_to_int64(std::trunc(number));
    }
    return std::nullopt;
}

std::optional<std::int64_t> ymd_to_epoch_ms(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // Beyond about 292 million years the milliseconds leave the 64-bit range anyway.
    constexpr std::int64_t max_abs_year = 1'000'000'000;
    // The year bound keeps the calendar arithmetic on small numbers, and the month test must come
    // before days_in_month indexes its table.
    if (year > max_abs_year || year < -max_abs_year || month < 1 || month > 12 || day < 1
        || day > days_in_month(year, month))
        return std::nullopt;
    std::int64_t ms = 0;
    // The builtin returns true when the product does not fit, so a far year gives nullopt instead
    // of a wrapped time.
    if (__builtin_mul_overflow(days_from_civil(year, month, day), ms_per_day, &ms))
        return std::nullopt;
    return ms;
}

std::string chart_date_label(Json const& value)
{
    if (value.is_number()) {
        double number = value.get<double>();
        // The same threshold as in chart_time_ms, here bringing milliseconds down to seconds, so a
        // label and a time read from one number agree on its unit.
        if (number > 1e11)
            number /= 1000;
        std::int64_t const seconds = saturate_to_int64(std::trunc(number));
        // Floor division, so that the seconds before 1970 fall on their own day.
        std::int64_t days = seconds / 86400;
        // Division truncates toward zero: second -1 gives day 0 with remainder -1, and the step
        // back makes it day -1, 1969-12-31.
        if (seconds % 86400 < 0)
            --days;
        auto const date = civil_from_days(days);
        if (date.year > max_label_year || date.year < -max_label_year)
            return json_dump(value);
        return date_text(date.year, date.month, date.day);
    }
    if (value.is_string()) {
        auto const& text = value.get_ref<std::string const&>();
        // Without a 'T' the search yields npos and the whole text is kept. The text is not checked
        // to be a date.
        return text.substr(0, text.find('T'));
    }
    if (value.is_object()) {
        // Missing, null or negative parts become 0, so an object with only the year 2024 is
        // labelled "2024-00-00".
        auto part = [&](std::string_view key) { return non_negative_integer(json_find(value, key)).value_or(0); };
        return date_text(part("year"), part("month"), part("day"));
    }
    return json_dump(value);
}

std::string humanize_key(std::string_view key)
{
    std::string spaced(key);
    for (auto& c : spaced) {
        if (c == '_')
            c = ' ';
    }
    // first_char_length reads the first byte, so an empty key must leave before it.
    if (spaced.empty())
        return spaced;
    std::size_t const length = first_char_length(spaced);
    // Only the first character is raised: "net_income" becomes "Net income". The result is joined
    // from two pieces because an upper-case form can differ in byte length.
    return unicode_upper(std::string_view(spaced).substr(0, length)) + spaced.substr(length);
}

} // namespace kovex::core

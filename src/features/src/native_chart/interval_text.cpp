// Writing and reading chart intervals and cell layout codes.
#include <kovex/features/native_chart/interval_text.h>

#include <kovex/core/text.h>

#include <array>
#include <limits>

namespace kovex::features::native_chart {

namespace {

// Converts chart intervals and cell layout codes to and from text, and gives intervals a length
// for sorting. parse_chart_interval is the lenient reader, and parse_timeframe_entry puts stricter
// limits around it for typed entries. Hours have no unit of their own: they are read as minutes
// and written back as minutes, so "2h" comes out as "120".
constexpr std::uint64_t max_count = std::numeric_limits<std::uint32_t>::max();

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::size_t digit_run(std::string_view text)
{
    std::size_t n = 0;
    while (n < text.size() && is_digit(text[n]))
        ++n;
    return n;
}

// The number of characters of a UTF-8 text (its bytes other than continuation bytes).
std::size_t character_count(std::string_view text)
{
    std::size_t count = 0;
    for (char const c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// A code's position is its layout number, so reordering the entries would change what saved codes
// mean.
constexpr std::array<char const*, 6> layout_codes { "1", "2h", "2v", "3h", "1+2", "4" };

} // namespace

std::string format_chart_interval(ChartInterval interval)
{
    std::string text = std::to_string(interval.count);
    switch (interval.unit) {
    case IntervalUnit::Minutes: break;
    case IntervalUnit::Days: text += 'D'; break;
    case IntervalUnit::Weeks: text += 'W'; break;
    case IntervalUnit::Months: text += 'M'; break;
    }
    return text;
}

// Reads an optional count followed by a unit, where a missing count means 1 and a missing unit
// means minutes: "W" is one week, "15" is 15 minutes. Blank input therefore reads as one minute.
std::optional<ChartInterval> parse_chart_interval(std::string_view text)
{
    text = core::trim(text);
    std::size_t const digits = digit_run(text);
    std::uint64_t count = 1;
    if (digits > 0) {
        count = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            count = count * 10 + static_cast<std::uint64_t>(text[i] - '0');
            // Testing after each digit keeps the 64-bit count from wrapping on long digit runs.
            if (count > max_count)
                return std::nullopt;
        }
        if (count == 0)
            return std::nullopt;
    }
    std::string_view const rest = text.substr(digits);
    for (char const c : rest)
        if (!is_letter(c))
            return std::nullopt;
    // Captures count by reference, so the hour branch can multiply it by 60 before calling this.
    auto const of = [&](IntervalUnit unit) { return ChartInterval { static_cast<std::uint32_t>(count), unit }; };
    if (rest.empty() || rest == "m" || rest == "min")
        return of(IntervalUnit::Minutes);
    if (rest == "h" || rest == "H") {
        if (count * 60 > max_count)
            return std::nullopt;
        count *= 60;
        return of(IntervalUnit::Minutes);
    }
    if (rest == "d" || rest == "D")
        return of(IntervalUnit::Days);
    if (rest == "w" || rest == "W")
        return of(IntervalUnit::Weeks);
    // Case decides here: "M" is months, while "m" was taken as minutes above.
    if (rest == "M")
        return of(IntervalUnit::Months);
    return std::nullopt;
}

// Requires one to five digits without a leading zero, then at most one more character. "24h"
// passes as 1440 minutes, "25h" fails as 1500, and "5min" fails on its suffix.
std::optional<ChartInterval> parse_timeframe_entry(std::string_view text)
{
    text = core::trim(text);
    std::size_t const digits = digit_run(text);
    if (digits < 1 || digits > 5 || text[0] == '0')
        return std::nullopt;
    if (character_count(text.substr(digits)) > 1)
        return std::nullopt;
    auto const interval = parse_chart_interval(text);
    if (!interval)
        return std::nullopt;
    switch (interval->unit) {
    case IntervalUnit::Minutes:
        if (interval->count > 1440)
            return std::nullopt;
        break;
    case IntervalUnit::Days:
    case IntervalUnit::Weeks:
        if (interval->count != 1)
            return std::nullopt;
        break;
    case IntervalUnit::Months:
        if (interval->count != 1 && interval->count != 3 && interval->count != 6 && interval->count != 12)
            return std::nullopt;
        break;
    }
    return interval;
}

// Counts a month as 30 days, or 43200 minutes. The product is taken in 64 bits because the largest
// 32-bit count would overflow 32 bits.
std::uint64_t interval_minutes(ChartInterval interval)
{
    std::uint64_t weight = 1;
    switch (interval.unit) {
    case IntervalUnit::Minutes: weight = 1; break;
    case IntervalUnit::Days: weight = 1440; break;
    case IntervalUnit::Weeks: weight = 10080; break;
    case IntervalUnit::Months: weight = 43200; break;
    }
    return static_cast<std::uint64_t>(interval.count) * weight;
}

std::size_t parse_chart_cell_layout(std::optional<std::string_view> code)
{
    if (!code)
        return 0;
    // An alternative code for the same layout as "3h", which sits at index 3.
    if (*code == "g1x3")
        return 3;
    for (std::size_t i = 0; i < layout_codes.size(); ++i)
        if (*code == layout_codes[i])
            return i;
    return 0;
}

// Layout 0 gives no code, which parse_chart_cell_layout reads back as 0.
std::optional<std::string> chart_cell_layout_code(std::size_t layout)
{
    if (layout == 0 || layout >= layout_codes.size())
        return std::nullopt;
    return std::string(layout_codes[layout]);
}

} // namespace kovex::features::native_chart

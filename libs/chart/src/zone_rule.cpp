// POSIX TZ rules: reading the text and finding the offset in force at an instant.
#include "zone_rule.h"
#include "floor_division.h"

#include <kovex/chart/date_format.h>

namespace kovex::chart {

namespace {

// Reads the daylight-saving rule found at the end of a compiled zone file and applies it to an
// instant. tzif_footer cuts the rule text out of the file, parse_zone_rule turns it into a
// ZoneRule with the help of RuleReader, and zone_rule_offset_s evaluates that rule for the year of
// the instant. Offsets in a ZoneRule are seconds east of Greenwich, the opposite sign of the text.
constexpr std::int64_t seconds_per_day = 86'400;

// A cursor over the rule text that only moves forward. A failed read may leave it in the middle of
// an item, so callers give up at the first failure.
class RuleReader {
public:
    explicit RuleReader(std::string_view text)
        : m_text(text)
    {
    }

    bool at_end() const { return m_at == m_text.size(); }
    bool peek(char c) const { return !at_end() && m_text[m_at] == c; }
    bool take(char c)
    {
        if (!peek(c))
            return false;
        ++m_at;
        return true;
    }

    // A zone abbreviation: three or more letters, or any text in angle brackets.
    bool name()
    {
        if (take('<')) {
            auto const close = m_text.find('>', m_at);
            if (close == std::string_view::npos)
                return false;
            m_at = close + 1;
            return true;
        }
        std::size_t const start = m_at;
        while (
            !at_end() && ((m_text[m_at] >= 'a' && m_text[m_at] <= 'z') || (m_text[m_at] >= 'A' && m_text[m_at] <= 'Z')))
            ++m_at;
        // The letters are consumed even if there are too few of them.
        return m_at - start >= 3;
    }

    // Reads at most four digits, which keeps the value below 10,000 and lets clock() multiply it
    // by 3600 within 32 bits. A fifth digit stays in the text and fails the check that follows.
    std::optional<std::int32_t> number()
    {
        std::size_t const start = m_at;
        std::int32_t value = 0;
        while (!at_end() && m_text[m_at] >= '0' && m_text[m_at] <= '9' && m_at - start < 4)
            value = value * 10 + (m_text[m_at++] - '0');
        if (m_at == start)
            return std::nullopt;
        return value;
    }

    // [+-]hh[:mm[:ss]] in seconds.
    std::optional<std::int32_t> clock()
    {
        // The sign covers the whole time and is applied last: "-3:30" gives -12600.
        bool const negative = take('-');
        if (!negative)
            take('+');
        auto const hours = number();
        if (!hours)
            return std::nullopt;
        std::int32_t seconds = *hours * 3600;
        for (std::int32_t unit : { 60, 1 }) {
            if (!take(':'))
                break;
            auto const part = number();
            if (!part)
                return std::nullopt;
            seconds += *part * unit;
        }
        return negative ? -seconds : seconds;
    }

    // Reads one of three forms: Mm.w.d for a weekday in a month, Jn for a day from 1 to 365 that
    // never counts 29 February, and plain n for a day from 0 to 365 that does.
    std::optional<ZoneRuleDay> day()
    {
        ZoneRuleDay rule_day;
        if (take('M')) {
            rule_day.form = ZoneRuleDay::Form::MonthWeekDay;
            auto const month = number();
            if (!month || !take('.'))
                return std::nullopt;
            auto const week = number();
            if (!week || !take('.'))
                return std::nullopt;
            auto const weekday = number();
            if (!weekday || *month < 1 || *month > 12 || *week < 1 || *week > 5 || *weekday > 6)
                return std::nullopt;
            rule_day.month = *month;
            rule_day.week = *week;
            rule_day.weekday = *weekday;
        } else {
            bool const no_leap = take('J');
            auto const number_of_day = number();
            if (!number_of_day || *number_of_day > 365 || (no_leap && *number_of_day < 1))
                return std::nullopt;
            rule_day.form = no_leap ? ZoneRuleDay::Form::JulianNoLeap : ZoneRuleDay::Form::Julian;
            rule_day.day = *number_of_day;
        }
        // The time of day is optional; without it the default of ZoneRuleDay stays. A sign is
        // accepted, so a change can fall before midnight of the named day.
        if (take('/')) {
            auto const time = clock();
            if (!time)
                return std::nullopt;
            rule_day.time_s = *time;
        }
        return rule_day;
    }

private:
    std::string_view m_text;
    std::size_t m_at { 0 };
};

// Days since 1970-01-01 of the rule's day in the year.
std::int64_t rule_day_number(ZoneRuleDay const& rule_day, std::int64_t year)
{
    std::int64_t const january_first = days_from_civil(year, 1, 1);
    switch (rule_day.form) {
    case ZoneRuleDay::Form::JulianNoLeap:
        // Day 60 is 1 March in every year. In a leap year, counting 59 days on from 1 January
        // reaches 29 February, so one more day is added from there on.
        return january_first + rule_day.day - 1 + (core::is_leap_year(year) && rule_day.day >= 60 ? 1 : 0);
    case ZoneRuleDay::Form::Julian: return january_first + rule_day.day;
    case ZoneRuleDay::Form::MonthWeekDay: break;
    }
    std::int64_t const first = days_from_civil(year, rule_day.month, 1);
    std::int64_t const next_month
        = rule_day.month == 12 ? days_from_civil(year + 1, 1, 1) : days_from_civil(year, rule_day.month + 1, 1);
    // Day 0, 1 January 1970, was a Thursday, which is 4 when Sunday is 0. The second remainder
    // keeps the result in 0 to 6 for days before 1970.
    std::int64_t const first_weekday = ((first + 4) % 7 + 7) % 7;
    // Goes to the first such weekday of the month, then on by whole weeks. For M3.2.0 in 2024, 1
    // March is a Friday, so the first Sunday is the 3rd and the second the 10th.
    std::int64_t day = first + (rule_day.weekday - first_weekday + 7) % 7 + 7 * (rule_day.week - 1);
    // Week 5 means the last such weekday, which may be the fourth. M10.5.0 in 2024 first reaches 3
    // November and steps back to 27 October.
    while (day >= next_month)
        day -= 7;
    return day;
}

} // namespace

// Accepts the complete text or nothing. "CET-1CEST,M3.5.0,M10.5.0/3" gives 3600 as standard and
// 7200 as daylight offset.
std::optional<ZoneRule> parse_zone_rule(std::string_view text)
{
    RuleReader reader(text);
    ZoneRule rule;
    if (!reader.name())
        return std::nullopt;
    auto const standard = reader.clock();
    if (!standard)
        return std::nullopt;
    // POSIX offsets count west of Greenwich.
    rule.standard_offset_s = -*standard;
    if (reader.at_end())
        return rule;
    if (!reader.name())
        return std::nullopt;
    rule.has_daylight = true;
    // Daylight time is one hour ahead of standard time unless the text states its own offset,
    // which it does when no comma follows the name.
    rule.daylight_offset_s = rule.standard_offset_s + 3600;
    if (!reader.peek(',')) {
        auto const daylight = reader.clock();
        if (!daylight)
            return std::nullopt;
        rule.daylight_offset_s = -*daylight;
    }
    if (!reader.take(','))
        return std::nullopt;
    auto const start = reader.day();
    if (!start || !reader.take(','))
        return std::nullopt;
    auto const end = reader.day();
    // Text left over after the second day makes the whole rule invalid.
    if (!end || !reader.at_end())
        return std::nullopt;
    rule.daylight_start = *start;
    rule.daylight_end = *end;
    return rule;
}

// Returns the last line of the file, without its newline. The view points into the caller's
// buffer, which has to outlive it. An empty footer is returned as empty text, which
// parse_zone_rule then refuses.
std::optional<std::string_view> tzif_footer(std::string_view file)
{
    // The size is tested first because the version byte at index 4 is read next. Only files of
    // version 2 or later carry the footer.
    if (file.size() < 6 || !file.starts_with("TZif") || file[4] < '2' || file.back() != '\n')
        return std::nullopt;
    file.remove_suffix(1);
    auto const start = file.rfind('\n');
    if (start == std::string_view::npos)
        return std::nullopt;
    return file.substr(start + 1);
}

std::int32_t zone_rule_offset_s(ZoneRule const& rule, std::int64_t utc_seconds)
{
    if (!rule.has_daylight)
        return rule.standard_offset_s;
    // Standard time decides which year's rule days apply; the daylight offset cannot be used yet,
    // as it is what is being determined.
    std::int64_t const standard_day = floor_div(utc_seconds + rule.standard_offset_s, seconds_per_day);
    auto const parts = date_parts_from_ms(static_cast<double>(standard_day) * 86'400'000.0);
    if (!parts)
        return rule.standard_offset_s;
    // Each change is written in the local time in force just before it, so the start subtracts the
    // standard offset and the end the daylight offset. An end at 03:00 with a daylight offset of
    // 7200 is 01:00 UTC.
    std::int64_t const start = rule_day_number(rule.daylight_start, parts->year) * seconds_per_day
        + rule.daylight_start.time_s - rule.standard_offset_s;
    std::int64_t const end = rule_day_number(rule.daylight_end, parts->year) * seconds_per_day
        + rule.daylight_end.time_s - rule.daylight_offset_s;
    // Southern zones keep daylight time over the turn of the year.
    bool const daylight
        = start < end ? (start <= utc_seconds && utc_seconds < end) : !(end <= utc_seconds && utc_seconds < start);
    return daylight ? rule.daylight_offset_s : rule.standard_offset_s;
}

} // namespace kovex::chart

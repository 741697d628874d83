// The yearly rule of a time zone past the last change its compiled file lists: the POSIX TZ
// text at the end of a TZif file ("EST5EDT,M3.2.0,M11.1.0"), which the date/tz reader does not
// apply to later years.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kovex::chart {

// A day of a year as the POSIX rule writes it.
struct ZoneRuleDay {
    enum class Form : std::uint8_t {
        JulianNoLeap, // Jn: 1 … 365, 29 February never counted
        Julian, // n: 0 … 365, 29 February counted
        MonthWeekDay, // Mm.w.d: weekday d (0 Sunday) of week w (5 the last) of month m
    };
    Form form { Form::MonthWeekDay };
    std::int32_t day { 0 }; // Jn and n
    std::int32_t month { 1 };
    std::int32_t week { 1 };
    std::int32_t weekday { 0 };
    std::int32_t time_s { 7200 }; // seconds after local midnight; may be negative or beyond a day
};

struct ZoneRule {
    std::int32_t standard_offset_s { 0 }; // east of Greenwich positive
    bool has_daylight { false };
    std::int32_t daylight_offset_s { 0 };
    ZoneRuleDay daylight_start; // in local standard time
    ZoneRuleDay daylight_end; // in local daylight time
};

// Nothing for a text that is not a POSIX TZ rule with explicit change days.
std::optional<ZoneRule> parse_zone_rule(std::string_view text);

// The rule's footer of a TZif file's contents; nothing for a version 1 file or no footer.
std::optional<std::string_view> tzif_footer(std::string_view file);

// The total offset in force at a UTC instant (seconds).
std::int32_t zone_rule_offset_s(ZoneRule const& rule, std::int64_t utc_seconds);

} // namespace kovex::chart

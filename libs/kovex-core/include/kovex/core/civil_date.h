// Dates of the proleptic Gregorian calendar as day counts from 1970-01-01 and back, on 400-year
// eras of years that begin in March (so the leap day falls at a year's end).
#pragma once

#include <cstdint>

namespace kovex::core {

struct CivilDate {
    std::int64_t year { 0 };
    // 1 to 12.
    unsigned month { 0 };
    unsigned day { 0 };

    bool operator==(CivilDate const&) const = default;
};

constexpr bool is_leap_year(std::int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days from 1970-01-01 to a valid date (month 1 to 12); |year| kept well inside 64 bits by the
// caller.
constexpr std::int64_t days_from_civil(std::int64_t year, std::int64_t month, std::int64_t day)
{
    year -= month <= 2 ? 1 : 0;
    std::int64_t const era = (year >= 0 ? year : year - 399) / 400;
    std::int64_t const year_of_era = year - era * 400;
    std::int64_t const day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    std::int64_t const day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

// The date `days` after 1970-01-01 (before it when negative).
constexpr CivilDate civil_from_days(std::int64_t days)
{
    days += 719468;
    std::int64_t const era = (days >= 0 ? days : days - 146096) / 146097;
    std::int64_t const day_of_era = days - era * 146097;
    std::int64_t const year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    std::int64_t const day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    std::int64_t const mp = (5 * day_of_year + 2) / 153;
    auto const day = static_cast<unsigned>(day_of_year - (153 * mp + 2) / 5 + 1);
    auto const month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    return { year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day };
}

} // namespace kovex::core

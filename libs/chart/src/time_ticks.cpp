// Time-axis ticks on round local times and the labels kept without overlap.
#include <kovex/chart/time_ticks.h>

#include <kovex/chart/date_format.h>

#include "floor_division.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kovex::chart {

namespace {

// Chooses tick times for a time axis and then picks the labels that fit. time_axis_ticks takes the
// smallest ladder step that gives no more than the wanted density, and passes it to day_walk for
// steps of fixed length or to month_walk for calendar months and years. Both walks count in local
// time, so that ticks fall on round local times, and subtract the offset again when they store a
// tick. place_time_labels works on candidates that already have positions and widths, and prefers
// major ticks.
constexpr double ms_second = 1'000;
constexpr double ms_minute = 60'000;
constexpr double ms_hour = 3'600'000;
constexpr double ms_day = 86'400'000;
constexpr double ms_30_days = 2'592'000'000;
constexpr double ms_90_days = 7'776'000'000;
constexpr double ms_365_days = 31'536'000'000;
// Bounds both walks, whatever range and step they are given.
constexpr std::size_t max_ticks = 10'000;
constexpr std::int64_t max_year = 300'000;

// Must stay in ascending order, since the search takes the first step that is large enough. The
// last three entries stand for months, quarters and years, and month_step compares with the first
// two of them exactly.
constexpr std::array<double, 19> step_ladder { ms_second, 5 * ms_second, 15 * ms_second, 30 * ms_second, ms_minute,
    5 * ms_minute, 15 * ms_minute, 30 * ms_minute, ms_hour, 2 * ms_hour, 4 * ms_hour, 6 * ms_hour, 12 * ms_hour, ms_day,
    2 * ms_day, 7 * ms_day, ms_30_days, ms_90_days, ms_365_days };

constexpr double label_gap = 12;

// Places ticks at multiples of the step in local time. With an offset of two hours and a step of
// one day, a tick sits on local midnight and is stored as 22:00 UTC of the day before.
void day_walk(std::vector<TimeTick>& ticks, double step, double local_start, double local_end, double offset)
{
    for (double o = std::ceil(local_start / step) * step; o <= local_end && ticks.size() < max_ticks; o += step) {
        auto const parts = date_parts_from_ms(o);
        if (!parts)
            break;
        TimeLabelKind kind = TimeLabelKind::Day;
        bool major = false;
        if (step < ms_day) {
            kind = step < ms_minute ? TimeLabelKind::Second
                : step < ms_hour    ? TimeLabelKind::Minute
                                    : TimeLabelKind::Hour;
            if (parts->hour == 0 && parts->minute == 0) {
                kind = TimeLabelKind::Day;
                major = true;
            }
        } else if (parts->day == 1) {
            kind = TimeLabelKind::Month;
            major = true;
        }
        ticks.push_back({ format_time_tick_label(o - offset, kind, offset), o - offset, major });
        // For very large times the step can vanish in rounding; the loop would then repeat one
        // tick until max_ticks.
        if (o + step == o)
            break;
    }
}

// Returns the step in months. Long ranges start from half the average distance between wanted
// ticks and round it up to 1, 2, 5 or 10 times a power of ten: 40 years with 5 wanted ticks gives
// 4, then 5 years, so 60 months.
std::int64_t month_step(double step, double start, double end, double wanted)
{
    if (step == ms_30_days)
        return 1;
    if (step == ms_90_days)
        return 3;
    double const years = (end - start) / (2 * std::max(wanted, 1.0) * ms_365_days);
    // Written as a negation so that NaN also ends in the one-year step.
    if (!(years > 1))
        return 12;
    double const power = std::pow(10.0, std::floor(std::log10(years)));
    double const q = years / power;
    double const nice = q <= 1 ? 1 : q <= 2 ? 2 : q <= 5 ? 5 : 10;
    return static_cast<std::int64_t>(12 * power * nice);
}

// Local midnight of the first day of a month counted as year × 12 + (month − 1).
std::optional<double> month_start(std::int64_t month_index)
{
    // Floor division keeps the month in 1 to 12 for negative indexes too: -1 is month 12 of year
    // -1.
    std::int64_t const year = floor_div(month_index, 12);
    if (year > max_year || year < -max_year)
        return std::nullopt;
    auto const month = static_cast<std::int32_t>(floor_mod(month_index, 12)) + 1;
    return static_cast<double>(days_from_civil(year, month, 1)) * ms_day;
}

void month_walk(std::vector<TimeTick>& ticks, std::int64_t months, double local_start, double local_end, double offset)
{
    auto const parts = date_parts_from_ms(local_start);
    if (!parts || parts->year > max_year || parts->year < -max_year)
        return;
    std::int64_t first = parts->year * 12 + parts->month;
    if (auto const start = month_start(first); start && *start < local_start)
        ++first;
    // Rounded up to a multiple of the month step, so that 3-month ticks fall on quarters and
    // multi-year ticks on years divisible by the year step.
    std::int64_t month = -floor_div(-first, months) * months;
    auto const kind = months >= 12 ? TimeLabelKind::Year : TimeLabelKind::Month;
    while (ticks.size() < max_ticks) {
        auto const start = month_start(month);
        if (!start || *start > local_end)
            break;
        ticks.push_back({ format_time_tick_label(*start - offset, kind, offset), *start - offset, true });
        month += months;
    }
}

} // namespace

std::vector<TimeTick> time_axis_ticks(
    double start_ms, double end_ms, double wanted, double offset_ms, std::int64_t first_bar_time)
{
    std::vector<TimeTick> ticks;
    double const span = end_ms - start_ms;
    // Rejects an empty or reversed range, and NaN as well, since every comparison with NaN is
    // false.
    if (!(span > 0) || !std::isfinite(span) || !std::isfinite(offset_ms))
        return ticks;
    // Treats fewer than one wanted tick as one. One day with 6 wanted ticks has a target of four
    // hours, which is itself a ladder step.
    double const target = span / std::max(wanted, 1.0);
    auto const found = std::find_if(step_ladder.begin(), step_ladder.end(), [&](double s) { return s >= target; });
    double const step = found == step_ladder.end() ? ms_365_days : *found;
    // No ticks are made before the first bar, even if the axis begins earlier.
    double const local_start = std::max(start_ms, static_cast<double>(first_bar_time)) + offset_ms;
    double const local_end = end_ms + offset_ms;
    if (!std::isfinite(local_start))
        return ticks;
    if (step < ms_30_days)
        day_walk(ticks, step, local_start, local_end, offset_ms);
    else
        month_walk(ticks, month_step(step, start_ms, end_ms, wanted), local_start, local_end, offset_ms);
    return ticks;
}

// Major candidates are placed in a first pass, so a minor label never displaces one. Within a pass
// the earlier candidate wins. The result holds the major ticks first and then the minor ones, so
// it is not sorted by position.
std::vector<TimeTick> place_time_labels(std::vector<TimeLabelCandidate> const& candidates)
{
    struct Extent {
        double left;
        double right;
    };
    std::vector<Extent> taken;
    std::vector<TimeTick> kept;
    for (bool const major_pass : { true, false }) {
        for (auto const& candidate : candidates) {
            if (candidate.tick.major != major_pass)
                continue;
            // The gap widens only the new label, while stored extents go without it, so neighbours
            // need 12 between them and not 24. With half widths of 20, labels at 0 and 52 both
            // stay; at 51 the second is dropped.
            double const left = candidate.x - candidate.half_width - label_gap;
            double const right = candidate.x + candidate.half_width + label_gap;
            bool const overlaps = std::any_of(
                taken.begin(), taken.end(), [&](Extent const& e) { return left < e.right && e.left < right; });
            if (overlaps)
                continue;
            taken.push_back({ candidate.x - candidate.half_width, candidate.x + candidate.half_width });
            kept.push_back(candidate.tick);
        }
    }
    return kept;
}

} // namespace kovex::chart

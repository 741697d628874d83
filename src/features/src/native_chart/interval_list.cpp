// The timeframe strip's interval list and the first interval of a new chart cell.
#include <kovex/features/native_chart/interval_list.h>

#include <algorithm>

namespace kovex::features::native_chart {

namespace {

// Builds the sorted interval list for the timeframe strip and picks an interval for a newly opened
// cell. Saved texts are read by parse_chart_interval, filtered by unit and count, and added unless
// already listed, then everything is ordered by interval_minutes.
constexpr ChartInterval minutes(std::uint32_t count)
{
    return { count, IntervalUnit::Minutes };
}

constexpr ChartInterval one_day { 1, IntervalUnit::Days };

// Any minute count passes, while days and weeks must be single and months must be 1, 3, 6 or 12.
bool kept_from_saved(ChartInterval interval)
{
    switch (interval.unit) {
    case IntervalUnit::Minutes: return true;
    case IntervalUnit::Days:
    case IntervalUnit::Weeks: return interval.count == 1;
    case IntervalUnit::Months:
        return interval.count == 1 || interval.count == 3 || interval.count == 6 || interval.count == 12;
    }
    return false;
}

bool contains(std::span<ChartInterval const> list, ChartInterval interval)
{
    return std::find(list.begin(), list.end(), interval) != list.end();
}

} // namespace

std::vector<ChartInterval> standard_chart_intervals()
{
    return { minutes(1), minutes(5), minutes(15), minutes(30), minutes(60), minutes(240), one_day };
}

bool is_standard_chart_interval(ChartInterval interval)
{
    return contains(standard_chart_intervals(), interval);
}

std::vector<ChartInterval> merge_sorted_pairs(
    std::span<ChartInterval const> built_in, std::span<std::string const> saved)
{
    std::vector<ChartInterval> list(built_in.begin(), built_in.end());
    for (auto const& text : saved) {
        auto const interval = parse_chart_interval(text);
        // A saved "1h" parses to 60 minutes, so it is dropped when the list already holds that
        // interval.
        if (interval && kept_from_saved(*interval) && !contains(list, *interval))
            list.push_back(*interval);
    }
    // Stability matters for equal lengths: a built-in day and a saved 1440 both weigh 1440, and
    // the built-in one stays first.
    std::stable_sort(list.begin(), list.end(),
        [](ChartInterval a, ChartInterval b) { return interval_minutes(a) < interval_minutes(b); });
    return list;
}

// With a day and 60 minutes taken, the result is 15 minutes; when all seven candidates are taken,
// the day repeats.
ChartInterval new_cell_interval(std::span<ChartInterval const> cells)
{
    if (!contains(cells, one_day))
        return one_day;
    for (std::uint32_t const count : { 60u, 15u, 5u, 1u, 240u, 30u })
        if (!contains(cells, minutes(count)))
            return minutes(count);
    return one_day;
}

} // namespace kovex::features::native_chart

// What is read back from study outputs: value ranges of a bar range, the span of a study's
// pane and the legend values at one bar.
#include <kovex/chart/studies.h>

#include <algorithm>
#include <cmath>

namespace kovex::chart {

namespace {

// Reads numbers back out of a finished StudyOutput for the pane's scale and the legend.
// study_pane_value_range takes either the output's fixed range or what study_value_range finds
// among the visible bars and levels, then adds a margin on both sides. study_legend_values picks
// each series' value, name and colour at one bar.
constexpr double fixed_range_margin = 0.05;
constexpr double value_range_margin = 0.1;

void extend(std::optional<StudyValueRange>& range, double value)
{
    if (!range)
        range = StudyValueRange { value, value };
    else
        range = StudyValueRange { std::min(range->min, value), std::max(range->max, value) };
}

} // namespace

// Both bar indexes are inclusive. Gaps and values that are not finite are passed over, and the
// result is empty when nothing is left.
std::optional<StudyValueRange> study_value_range(
    StudyOutput const& output, std::size_t first_bar, std::size_t last_bar, bool include_levels)
{
    std::optional<StudyValueRange> range;
    for (StudySeries const& series : output.series) {
        // Columns stand on zero, so zero is always in view.
        if (series.style == SeriesStyle::Histogram)
            extend(range, 0);
        if (series.values.empty())
            continue;
        // Clipped per series, since lengths can differ; the empty check above keeps the
        // subtraction from wrapping.
        std::size_t const last = std::min(last_bar, series.values.size() - 1);
        for (std::size_t i = first_bar; i <= last; ++i)
            if (series.values[i] && std::isfinite(*series.values[i]))
                extend(range, *series.values[i]);
    }
    if (include_levels)
        for (StudyLevel const& level : output.levels)
            if (std::isfinite(level.value))
                extend(range, level.value);
    return range;
}

StudyValueRange study_pane_value_range(
    StudyOutput const& output, std::optional<std::pair<std::size_t, std::size_t>> visible_bars)
{
    // Nothing in view still gives a range of non-zero height, so the pane has a scale.
    if (!visible_bars)
        return { 0, 1 };
    StudyValueRange range { output.range_min, output.range_max };
    double margin = fixed_range_margin;
    if (!output.fixed_range) {
        auto const found = study_value_range(output, visible_bars->first, visible_bars->second, true);
        if (!found)
            return { 0, 1 };
        range = *found;
        margin = value_range_margin;
    }
    // Kept in a constant because min changes before max is computed. A fixed range of 0 to 100
    // becomes -5 to 105, and values from 10 to 20 give 9 to 21.
    double const span = range.max - range.min;
    if (std::isfinite(span) && span > 0) {
        range.min -= margin * span;
        range.max += margin * span;
    } else {
        // A flat line still gets a little room around it.
        double const room = range.min == 0 ? 1 : std::abs(range.min) * 0.01;
        // A line flat at 50 gets 49.5 to 50.5, and one flat at 0 gets -1 to 1.
        range.min -= room;
        range.max += room;
    }
    return range;
}

std::vector<StudyLegendValue> study_legend_values(StudyOutput const& output, std::size_t bar_index)
{
    std::vector<StudyLegendValue> values;
    values.reserve(output.series.size());
    for (StudySeries const& series : output.series) {
        StudyLegendValue entry;
        // Past the end of a series the entry keeps its name and colour but has no value, so the
        // legend has one entry per series.
        if (bar_index < series.values.size())
            entry.value = series.values[bar_index];
        entry.name = series.name;
        entry.color = series.color;
        if (series.bar_colors && bar_index < series.bar_colors->size() && (*series.bar_colors)[bar_index])
            entry.color = *(*series.bar_colors)[bar_index];
        values.push_back(std::move(entry));
    }
    return values;
}

} // namespace kovex::chart

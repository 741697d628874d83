// The chart's studies and order-flow prints: installing, feeding, recomputing, and the panes
// and ranges they give.
#include "chart_studies.h"

#include "visible_slice.h"

#include <algorithm>
#include <cmath>

namespace kovex::chart {

namespace {

// Studies and outputs are matched by index. The size test covers studies whose output has not been
// computed yet; they count for neither this nor in_main_pane.
bool has_own_pane(ChartEngineState const& state, std::size_t index)
{
    return state.studies[index].visible && index < state.study_outputs.size() && !state.study_outputs[index].overlay;
}

bool in_main_pane(ChartEngineState const& state, std::size_t index)
{
    return state.studies[index].visible && index < state.study_outputs.size() && state.study_outputs[index].overlay;
}

} // namespace

void recompute_study_outputs(ChartEngineState& state)
{
    state.study_outputs = compute_study_outputs(state.bars, state.studies, state.flow_prints);
    ++state.content_revision;
    // Tails are started from the fresh outputs, so they are rebuilt after them and in the same
    // order as the studies.
    state.study_tails.clear();
    state.study_tails.reserve(state.studies.size());
    for (std::size_t i = 0; i < state.studies.size(); ++i)
        state.study_tails.push_back(start_study_tail(state.studies[i], state.bars, state.study_outputs[i]));
}

void update_last_bar_studies(ChartEngineState& state)
{
    ++state.content_revision;
    // With differing sizes, an index would no longer pair a study with its own output and tail, so
    // everything is rebuilt.
    if (state.study_tails.size() != state.studies.size() || state.study_outputs.size() != state.studies.size()) {
        recompute_study_outputs(state);
        return;
    }
    // Built at most once per call, and only when some study cannot resume; if all of them resume,
    // the prints are not grouped at all.
    std::optional<std::vector<FlowBar const*>> flow;
    for (std::size_t i = 0; i < state.studies.size(); ++i) {
        ChartStudy const& study = state.studies[i];
        if (resume_study_tail(state.study_tails[i], study, state.bars, state.study_outputs[i]))
            continue;
        if (!flow)
            flow = flow_per_bar(state.bars, state.flow_prints);
        state.study_outputs[i] = compute_study(study, state.bars, *flow);
        // The old tail belongs to the replaced output, so it must be started anew or the next
        // update would resume from stale values.
        state.study_tails[i] = start_study_tail(study, state.bars, state.study_outputs[i]);
    }
}

std::size_t own_pane_count(ChartEngineState const& state)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < state.studies.size(); ++i)
        count += has_own_pane(state, i) ? 1 : 0;
    return count;
}

std::optional<PriceRange> main_pane_study_range(
    ChartEngineState const& state, std::size_t first, std::size_t last, double lo, double hi)
{
    std::optional<PriceRange> merged;
    for (std::size_t i = 0; i < state.studies.size(); ++i) {
        // With bars at 100..110, studies at 95..105 and 108..120 merge to 95..120, while one at
        // 0..50 is skipped. The test uses the bars' range and not the merged one, so the order of
        // the studies does not matter.
        if (!in_main_pane(state, i))
            continue;
        auto const range = study_value_range(state.study_outputs[i], first, last, false);
        // A study outside the bars' range is left out, so that it cannot flatten the candles.
        if (!range || !(range->min <= hi && range->max >= lo))
            continue;
        if (!merged)
            merged = PriceRange { range->min, range->max };
        merged->min = std::min(merged->min, range->min);
        merged->max = std::max(merged->max, range->max);
    }
    return merged;
}

void set_chart_studies(ChartEngineState& state, std::vector<ChartStudy> studies)
{
    // The new studies must be in place before the outputs are computed, and the outputs before the
    // price scale is adjusted.
    state.studies = std::move(studies);
    ++state.content_revision;
    recompute_study_outputs(state);
    rescale_price(state);
}

void add_flow_prints(ChartEngineState& state, std::span<FlowPrint const> prints)
{
    // Prints are stored even when no study reads them yet, so a tick study installed later is
    // computed from the earlier prints too.
    for (auto const& print : prints)
        add_flow_print(state.flow_prints, print.bar_time, print.price, print.size, print.side);
    ++state.content_revision;
    if (!chart_has_tick_study(state))
        return;
    // Single outputs can be replaced only while they line up with the studies.
    if (state.study_outputs.size() != state.studies.size()) {
        recompute_study_outputs(state);
        return;
    }
    // Only the studies that read the prints change.
    std::vector<FlowBar const*> const flow = flow_per_bar(state.bars, state.flow_prints);
    for (std::size_t i = 0; i < state.studies.size(); ++i)
        if (is_tick_study(state.studies[i].kind))
            state.study_outputs[i] = compute_study(state.studies[i], state.bars, flow);
}

void clear_flow_data(ChartEngineState& state)
{
    // Nothing to clear means no new content revision and no recomputation.
    if (state.flow_prints.empty())
        return;
    state.flow_prints.clear();
    ++state.content_revision;
    recompute_study_outputs(state);
}

bool chart_has_tick_study(ChartEngineState const& state)
{
    return std::any_of(
        state.studies.begin(), state.studies.end(), [](ChartStudy const& study) { return is_tick_study(study.kind); });
}

std::vector<SubPane> chart_sub_panes(ChartEngineState const& state)
{
    std::vector<SubPane> panes;
    double const height = state.plot_height;
    std::size_t const count = own_pane_count(state);
    // Written as a negation so that a NaN height is turned away as well.
    if (!(height > 0) || count == 0)
        return panes;
    // Each sub-pane is preceded by a gap of 1. With height 401, a main pane of 250 and two
    // studies, 399 is available and the share is 74.5. The first pane starts at 251 with height
    // 74, the second at 326 with the remaining 75.
    double const available = std::max(height - static_cast<double>(count), 0.0);
    double const main = pane_layout(state).height;
    double const share = std::max((available - main) / static_cast<double>(count), 0.0);

    // Stays empty when no slice of bars is visible; study_pane_value_range is given that empty
    // value and still supplies the pane's range.
    std::optional<std::pair<std::size_t, std::size_t>> visible;
    if (auto const slice = visible_slice(chart_time_scale(state)))
        visible = std::pair { slice->first, slice->last };

    double top = main + 1;
    for (std::size_t i = 0; i < state.studies.size(); ++i) {
        if (!has_own_pane(state, i))
            continue;
        // The last pane takes what the rounding left over.
        double const pane_height = panes.size() + 1 == count ? std::max(height - top, 0.0) : std::floor(share);
        auto const range = study_pane_value_range(state.study_outputs[i], visible);
        // Stores the study's index in state.studies, which differs from the pane's position once a
        // hidden or overlay study comes before it.
        panes.push_back({ top, pane_height, i, { range.min, range.max } });
        top += pane_height + 1;
    }
    return panes;
}

} // namespace kovex::chart

// What a study carries from one bar to the next, kept so that a changed or appended last bar
// updates its output in place: the averages' state after every bar but the last, and the
// per-bar inputs the windows read back. Only the kinds whose values at a bar depend on that bar
// and the bars before resume this way; the others are computed again in full.
#pragma once

#include <kovex/chart/bar.h>
#include <kovex/chart/indicators/ta.h>
#include <kovex/chart/indicators/ta_steps.h>
#include <kovex/chart/studies.h>

#include <cstddef>
#include <span>

namespace kovex::chart {

struct StudySteps {
    SmaStep sma_a;
    SmaStep sma_b;
    SmoothStep smooth_a;
    SmoothStep smooth_b;
    SmoothStep smooth_c;
};

struct StudyTail {
    bool resumable { false };
    // The bar count of the output; `before` is the state after all of them but the last.
    std::size_t bars { 0 };
    StudySteps before;
    Series source; // the study's price, or the highs for the stochastic
    Series lows;
    Series raw; // the stochastic's raw %K
    Series k; // its smoothed %K
};

// The tail of a study whose output was just computed in full over bars.
StudyTail start_study_tail(ChartStudy const& study, std::span<Bar const> bars, StudyOutput const& output);

// Updates output for bars that differ from the tail's by a changed last bar or one appended
// bar; false (nothing changed) when the study cannot resume so, and the caller computes it
// again in full.
bool resume_study_tail(StudyTail& tail, ChartStudy const& study, std::span<Bar const> bars, StudyOutput& output);

} // namespace kovex::chart

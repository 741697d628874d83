// Ticks of the time axis at round times of the local clock, chosen from a ladder of steps,
// and the choice of the labels that fit without overlapping.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kovex::chart {

struct TimeTick {
    std::string label;
    double time { 0 }; // UTC ms
    bool major { false }; // the first tick of a day, a month or a year

    bool operator==(TimeTick const&) const = default;
};

// A tick whose label may be shown, with the horizontal extent of its label.
struct TimeLabelCandidate {
    double x { 0 };
    double half_width { 0 };
    TimeTick tick;

    bool operator==(TimeLabelCandidate const&) const = default;
};

// About `wanted` ticks over start..end (UTC ms), placed on round times of the local clock that
// `offset_ms` gives, never left of the first bar; at most 10 000.
std::vector<TimeTick> time_axis_ticks(
    double start_ms, double end_ms, double wanted, double offset_ms, std::int64_t first_bar_time);

// Major ticks first, then the others, each kept when its label, widened by 12 px on both
// sides, overlaps no label kept before; in the order they were kept.
std::vector<TimeTick> place_time_labels(std::vector<TimeLabelCandidate> const& candidates);

} // namespace kovex::chart

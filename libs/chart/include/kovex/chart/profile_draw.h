// Volume profiles on the chart: the rows of a profile as buy and sell bars with its point of
// control and value-area lines, and the profile of the bars in view.
#pragma once

#include <kovex/chart/bar.h>
#include <kovex/chart/draw.h>
#include <kovex/chart/indicators/flow.h>
#include <kovex/chart/studies.h>

#include <optional>
#include <span>

namespace kovex::chart {

// The x extent of a session profile's period.
struct ProfileBand {
    double left { 0 };
    double right { 0 };

    bool operator==(ProfileBand const&) const = default;
};

// With a band the row bars grow rightwards from its left edge; without one (the visible-range
// profile) leftwards from the plot's right edge. Colours and sizes come from the output. Rows
// outside the pane and empty rows push nothing; the caller brackets it with the pane clip.
void draw_volume_profile(DisplayList& list, VolumeProfile const& profile, StudyOutput const& style,
    DrawContext const& context, std::optional<ProfileBand> band);

// The profile of the bars in view, for an output that asks for one; clipped to the pane.
void draw_visible_range_profile(DisplayList& list, StudyOutput const& output, std::span<Bar const> bars,
    FlowPerBar flow, DrawContext const& context);

} // namespace kovex::chart

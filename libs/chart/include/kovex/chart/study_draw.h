// A study output in one pane: its session profiles, level lines and series.
#pragma once

#include <kovex/chart/draw.h>
#include <kovex/chart/studies.h>

namespace kovex::chart {

// Lines become one polyline per joined run, histograms one column per bar from zero; only the
// visible slots and one beyond each edge are walked. All on layer 1, clipped to the pane.
void draw_study_output(DisplayList& list, StudyOutput const& output, DrawContext const& context);

} // namespace kovex::chart

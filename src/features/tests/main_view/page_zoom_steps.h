// Canvas zooms and the native zoom a page under them draws at: never below 1.0, and a step
// smaller than 0.0001 is no change.
#pragma once

#include <array>

namespace kovex::features::testing {

struct PageZoomStep {
    float canvas_zoom;
    double page_zoom;
};

inline constexpr std::array<PageZoomStep, 5> page_zoom_steps { {
    { 0.5f, 1.0 },
    { 1.2f, 1.2 },
    { 1.20001f, 1.2 },
    { 1.0f, 1.0 },
    { 0.3f, 1.0 },
} };

} // namespace kovex::features::testing

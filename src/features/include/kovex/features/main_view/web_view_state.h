// What the main view's renders hand a widget's native web page each frame, and the rules that
// keep the native calls to changes: the page shows when it lives in a pop-out window, or when
// the workspace wants it and no cover snapshot stands in for it; its visibility is set only when
// that changes and its zoom only when it moves by more than 0.0001. A popped-out page keeps its
// own window's geometry: the canvas's clipping, corners and zoom are not given to it.
#pragma once

#include <gui/geometry.h>
#include <gui/web_view.h>

#include <array>
#include <optional>
#include <vector>

namespace kovex::features {

struct WebViewPlacementState {
    bool popped_out { false };
    bool shown { false };
    bool applied_visible { false };
    bool covered { false };
    bool snapshot_ready { false };
    std::optional<gui::Bounds> canvas_frame;
    std::vector<gui::Bounds> clip_rects;
    std::array<float, 4> corner_radii { 0, 0, 0, 0 };
    float canvas_zoom { 1 };
    double page_zoom { 1 };
};

// Whether the page may show now.
bool web_view_visible(WebViewPlacementState const& state);
// Tells the native view when the result differs from what it was last told.
void apply_web_view_visibility(WebViewPlacementState& state, gui::PlatformWebView* view);

// What a canvas frame gives a chart or TV page of a window.
struct CanvasWebViewPlacement {
    float zoom { 1 };
    std::optional<gui::Bounds> frame;
    std::vector<gui::Bounds> clip_rects;
    bool on_screen { false };
    bool settings_shown { false };
    std::array<float, 4> corner_radii { 0, 6, 6, 6 };
};

// Each returns whether the page is to be placed this frame (a popped-out page is not).
// Hidden: not shown, nothing of the canvas changed.
bool web_view_hide_update(WebViewPlacementState& state, gui::PlatformWebView* view);
// In a dock island: no canvas geometry; shown as the dock says.
bool web_view_dock_update(WebViewPlacementState& state, bool shown, gui::PlatformWebView* view);
// In a canvas window: the canvas's zoom (the page never below 1.0), frame, clipping and corners.
bool web_view_canvas_update(WebViewPlacementState& state, CanvasWebViewPlacement placement, gui::PlatformWebView* view);
// Maximized over the workspace: no canvas geometry, square corners, page zoom 1.0.
bool web_view_maximized_update(WebViewPlacementState& state, bool settings_shown, gui::PlatformWebView* view);

} // namespace kovex::features

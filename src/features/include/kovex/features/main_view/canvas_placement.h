// A widget kind waiting to be placed on the canvas with the mouse: the rectangle it would take
// under the pointer (its new size centred there, snapped like a moved window), the press that
// places it, and its cancel.
#pragma once

#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/geometry.h>

#include <cstdint>
#include <optional>

namespace kovex::features {

// Appends a window of the kind at the rectangle under the next window id and redraws; none,
// adding nothing, when the live tab holds as many windows as a tab may.
std::optional<std::uint64_t> append_canvas_window(
    MainView& view, core::PanelKind kind, core::CanvasRect rect, gui::Context<MainView>& cx);

// None unless a kind waits and the pointer lies inside the laid-out viewport.
std::optional<core::CanvasRect> placement_preview(MainView const& view, gui::Point<float> pointer);
// Adds a window of the waiting kind at the preview; outside the viewport the kind keeps waiting.
// A chart beyond the cloud-sync limit is still placed, with the warning.
void place_widget_at(MainView& view, gui::Point<float> pointer, gui::Context<MainView>& cx);
void cancel_placement(MainView& view, gui::Context<MainView>& cx);

} // namespace kovex::features

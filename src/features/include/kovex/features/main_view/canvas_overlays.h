// What the canvas draws over its windows: the placement overlay, with the ghost of the kind
// waiting to be placed, whose left press places the kind and right press cancels it, and the hand tool's
// overlay, through which every press and wheel pans the canvas.
#pragma once

#include <kovex/core/workspace/canvas_layout.h>
#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/element.h>

#include <optional>
#include <string_view>

namespace kovex::features {

// The ghost and "canvas-placement-overlay" while a kind waits; none otherwise.
std::optional<gui::AnyElement> render_placement_overlay(MainView& view, gui::Context<MainView>& cx);
// "canvas-pan-overlay" while the hand tool is on; none otherwise.
std::optional<gui::AnyElement> render_pan_overlay(MainView& view, gui::Context<MainView>& cx);

} // namespace kovex::features

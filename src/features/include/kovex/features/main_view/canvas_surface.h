// The canvas viewport: the container that clips everything of the canvas to the workspace area,
// records its bounds, and holds, under the windows, the dot grid and "canvas-surface", on which
// a left press begins a pan and whose hit area the window-wide wheel consults.
#pragma once

#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/elements/div.h>

namespace kovex::features {

// The container with its bottom layers; the windows, the overlays and the chrome go after them.
gui::Div render_canvas_viewport(MainView& view, gui::Context<MainView>& cx);

} // namespace kovex::features

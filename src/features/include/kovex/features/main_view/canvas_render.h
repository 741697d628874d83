// The canvas workspace of the main view, drawn by the shell in canvas mode: the windows' views
// brought in line with the shown tab first, then, back to front, the viewport with its grid and
// surface, every window not far out of view, the snap preview, the placement and hand-tool
// overlays, the widget picker while it is open, and the listeners that carry the canvas's
// gestures, wheel and pinch.
#pragma once

#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

namespace kovex::features {

gui::AnyElement render_main_canvas(MainView& view, gui::Window& window, gui::Context<MainView>& cx);

} // namespace kovex::features

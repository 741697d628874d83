// The canvas's window-wide input, registered by every canvas frame: a gesture follows the pointer
// and ends at its release wherever the pointer goes in the window, the pointer is tracked over the
// canvas while no button is held, the wheel and the pinch reach the canvas before any widget
// under the pointer, and Escape cancels a kind waiting to be placed.
#pragma once

#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/input.h>
#include <gui/window.h>

namespace kovex::features {

// Draws nothing; while painted, hears every pointer event of the window before the elements.
gui::AnyElement render_canvas_listeners(gui::WeakEntity<MainView> self);

// A key that reached the shell (capture phase): Escape cancels a waiting placement; whether it
// was taken (the caller then stops it).
bool handle_canvas_key(MainView& view, gui::KeyDownEvent const& event, gui::Context<MainView>& cx);

} // namespace kovex::features

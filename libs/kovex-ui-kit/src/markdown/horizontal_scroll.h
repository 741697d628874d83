// The sideways-scrolling box of code bodies and tables.
#pragma once

#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/window.h>

namespace kovex::kit {

// A full-width box with the id that scrolls its content sideways, its offset kept under the id
// from frame to frame. A wheel that is more sideways than upright stops there, scrolled or not;
// an upright one goes on to the scroll area around.
gui::Div horizontal_scroll_area(gui::ElementId id, gui::Window& window);

// Whether a wheel's horizontal amount is larger than its vertical one, signs aside.
bool mostly_sideways(gui::ScrollDelta const& delta);

} // namespace kovex::kit

// Where the title bar's dock-presets button was drawn last, so that the main view's presets menu
// lines up with it. UI thread only: a record of this thread.
#pragma once

#include <gui/geometry.h>

#include <optional>

namespace kovex::app {

// None until the button was drawn.
std::optional<gui::Bounds>& dock_presets_button_bounds();

} // namespace kovex::app

// Tells the debug log where a settings control lies in the window whenever it moves, so that a
// test driving the real window can find it.
#pragma once

#include <gui/element.h>
#include <gui/geometry.h>

#include <memory>
#include <optional>
#include <string>

namespace kovex::features::settings {

// An empty layer over its positioned parent that logs "settings {label} at x,y" (its centre).
gui::AnyElement settings_position_probe(std::string label);

} // namespace kovex::features::settings

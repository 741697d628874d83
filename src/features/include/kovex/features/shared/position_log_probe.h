// A probe laid over an element that tells the debug log where the element's centre lies in its
// window whenever it moves, so that the end-to-end tests can point at controls.
#pragma once

#include <gui/element.h>

#include <string>

namespace kovex::features {

// "{label} at {x},{y}" under `target`, once per position; only while that logger logs debug.
gui::AnyElement position_log_probe(std::string target, std::string label);

} // namespace kovex::features

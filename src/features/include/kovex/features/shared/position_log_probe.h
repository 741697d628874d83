// A probe laid over an element that tells the debug log where the element's centre lies in its
// window whenever it moves, so that the end-to-end tests can point at controls.
#pragma once

#include <gui/element.h>
#include <gui/geometry.h>

#include <string>

namespace kovex::features {

// "{label} at {x},{y}" under `target`, once per position; only while that logger logs debug.
gui::AnyElement position_log_probe(std::string target, std::string label);

// Whether that logger logs debug, so that a caller builds its labels only then.
bool position_logging(std::string const& target);
// Logs "{label} at {x},{y}" for `centre` when it differs from the last logged for the label.
void log_position(std::string const& target, std::string const& label, gui::Point<gui::Pixels> centre);

} // namespace kovex::features

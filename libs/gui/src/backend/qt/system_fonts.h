// The system's own sans-serif face, for when the program's faces could not be registered.
#pragma once

#include <string>
#include <vector>

namespace gui {

// Files of the face fontconfig picks for "sans-serif"; empty when it has none.
std::vector<std::string> system_sans_serif_files();

} // namespace gui

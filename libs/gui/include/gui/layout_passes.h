// A count of layout passes, for tests and benchmarks: a pass lays a tree out from its root (a
// window's whole tree in each frame, and each element laid out as a root of its own, such as the
// rows of a list and the row it measures).
#pragma once

#include <cstdint>

namespace gui {

// The passes the calling thread has run since it started.
std::uint64_t layout_passes();

} // namespace gui

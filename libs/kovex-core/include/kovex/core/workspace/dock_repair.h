// Making a dock layout read from outside consistent before anyone uses it: each tab once, each
// primary widget in the tree or hidden, only valid links, unique node ids, a normalised tree.
#pragma once

#include <kovex/core/workspace/dock_layout.h>

namespace kovex::core {

// A tree without any tab gives the default layout.
DockLayout repair_dock_layout(DockLayout layout);

} // namespace kovex::core

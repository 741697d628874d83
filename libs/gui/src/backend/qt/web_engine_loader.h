// The web engine module, loaded on first use: its image is embedded in the program, so that the
// program stays one file whose parts always match, and it is loaded from memory.
#pragma once

#include "backend/qt/web_engine_module.h"

namespace gui::qt {

// The module, loaded and prepared with the registered schemes on the first call; none (and a
// logged reason, once) when it cannot be loaded. On the UI thread only.
EngineModule const* web_engine_module();

} // namespace gui::qt

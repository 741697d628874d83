// The web engine module, loaded on first use: its image is embedded in the program, so that the
// program stays one file whose parts always match, and it is loaded from memory.
#pragma once

#include "backend/qt/web_engine_module.h"

namespace gui::qt {

// The module, loaded and prepared with the registered schemes on the first call; none (and a
// logged reason, once) when it cannot be loaded, and none once ended. On the UI thread only.
EngineModule const* web_engine_module();

// Deletes what the module keeps for the whole run (the shared profiles), if it was loaded, so
// that the Qt application's end can ramp the engine down, and makes no view afterwards; false
// (the module left as it is) while one of its views is still there.
bool end_web_engine();

} // namespace gui::qt

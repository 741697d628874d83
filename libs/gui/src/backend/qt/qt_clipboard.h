// The system clipboard through Qt.
#pragma once

#include <gui/clipboard.h>

#include <memory>

namespace gui::qt {

// Needs the Qt application object.
std::unique_ptr<Clipboard> make_system_clipboard();

} // namespace gui::qt

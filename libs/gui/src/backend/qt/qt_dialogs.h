// File dialogs through Qt: shown without blocking the loop; the answer comes when the user
// chooses or cancels.
#pragma once

#include <gui/system.h>

#include <functional>

namespace gui::qt {

// `flush` runs after the answer, as after any event the loop handles.
void show_open_dialog(OpenDialogOptions const& options, DialogCallback answer, std::function<void()> flush);
void show_save_dialog(SaveDialogOptions const& options, DialogCallback answer, std::function<void()> flush);

} // namespace gui::qt

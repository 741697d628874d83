// The dialog layer: while the window's root holds open or closing dialogs, a scrim over the
// content that dims it, keeps the pointer from it and carries the dialogs, each centred with its
// enter or exit animation.
#pragma once

#include <kovex/kit/prim/root.h>

#include <gui/element.h>

#include <optional>

namespace kovex::kit {

// The scrim's alpha when fully shown: 0.3 under a light preset, 0.5 under a dark one.
float dialog_scrim_strength(gui::App& app);

// The layer of the window's dialogs; none without a root or a dialog.
std::optional<gui::AnyElement> root_dialog_layer(gui::Window& window, gui::App& app);

// An open dialog, centred, rising 8 px into place while it fades in over 200 ms.
gui::AnyElement dialog_enter_item(OpenDialog const& dialog);
// A closing dialog, centred, sinking 4 px while it fades out over 150 ms, shielded from the
// pointer.
gui::AnyElement dialog_exit_item(gui::AnyView const& dialog);

} // namespace kovex::kit

// The rows of the dock presets list, one per listed preset: normal (load area with the name,
// Rename, Overwrite, Delete), confirming (the question, the confirm button, Cancel) or renaming
// (the rename box), with what each click does.
#pragma once

#include <kovex/features/main_view/dock_presets_state.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <string>
#include <vector>

namespace kovex::features {

// "Load “{name}” — double-click to rename".
std::string preset_load_tooltip(std::string const& name);
// "Replace “{name}” with the Dock as it is now?" or "Delete “{name}” on all your devices?".
std::string preset_confirm_question(PresetConfirmKind kind, std::string const& name);

// The rows in list order, ids ("dock-preset-row", i) and the like; the clicks act on `panel`.
std::vector<gui::AnyElement> render_dock_preset_rows(
    DockPresetsPanel const& panel, gui::WeakEntity<DockPresetsPanel> const& self, gui::Window& window, gui::App& app);

} // namespace kovex::features

// What the dock presets popover does: save the dock as a new preset, load one, rename,
// overwrite or delete one, the row confirmations, Escape and the press outside, and closing.
// Every action but the load reads dock_presets.json anew before it changes anything and leaves
// what the file then holds in the panel's list; each does nothing once the panel has closed.
#pragma once

#include <kovex/features/main_view/dock_presets_state.h>

#include <gui/app.h>
#include <gui/window.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace kovex::features {

using PresetsContext = gui::Context<DockPresetsPanel>;

// The name box's text and a snapshot of the dock, added as a new preset. On success the file
// is written, the error cleared and the name box emptied; a refusal keeps the box's text and
// shows the message.
void save_dock_preset(DockPresetsPanel& panel, PresetsContext& cx);

// Applies the listed copy of the preset to the stores and layout.json once the chart-state
// writer has written what it holds; on success the popover closes and the host hears of the
// load, on failure the message shows. An id the list does not hold does nothing.
void load_dock_preset(DockPresetsPanel& panel, std::string_view id, PresetsContext& cx);

// Opens the rename box of a listed preset (placeholder "Preset name") holding its name, all of
// it selected and focused, in place of any rename under way, which is dropped unsaved.
void start_dock_preset_rename(DockPresetsPanel& panel, std::string_view id, gui::Window& window, PresetsContext& cx);

// Ends the rename under way with the box's text as the new name.
void rename_dock_preset(DockPresetsPanel& panel, PresetsContext& cx);

// Replaces the preset's content with a snapshot of the dock as it is now.
void overwrite_dock_preset(DockPresetsPanel& panel, std::string_view id, PresetsContext& cx);

void delete_dock_preset(DockPresetsPanel& panel, std::string_view id, PresetsContext& cx);

// Puts the row of the preset into its confirmation (only one row confirms at a time), or, with
// None, takes the pending one back.
void set_dock_preset_confirm(DockPresetsPanel& panel, PresetConfirm confirm, PresetsContext& cx);

// Escape: takes back a pending confirmation, else drops the rename box unsaved, else closes.
void cancel_dock_presets(DockPresetsPanel& panel, PresetsContext& cx);

// A press outside the panel: recorded as a dismissal of the popover, so that the toggle pressed
// in the same click does not reopen it, then the popover closes.
void dismiss_dock_presets_outside(DockPresetsPanel& panel, PresetsContext& cx);

// Ends the panel's life as a popover and tells the host, which drops the panel.
void close_dock_presets(DockPresetsPanel& panel, PresetsContext& cx);

// What every close does, also the toggle's: nothing the boxes say acts any more, and the
// painted bounds of the panel `id` go.
void end_dock_presets(DockPresetsPanel& panel, gui::EntityId id);

// The key the panel's painted bounds are kept under in the kit's registry.
std::uint64_t dock_presets_bounds_key(gui::EntityId panel);

} // namespace kovex::features

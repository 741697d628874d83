// One shortcut row of the Keyboard Shortcuts section: the key in force, recording a new key,
// unbinding and going back to the default, and the lines that warn of a key used elsewhere.
#pragma once

#include <kovex/app/shortcuts/shortcut_catalog.h>
#include <kovex/features/settings/settings_view.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/input.h>
#include <gui/window.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::settings {

// "watchlist-next_row": names the row's elements.
std::string shortcut_row_key(app::ShortcutScope kind, std::string_view id);
// The key cell's label of a binding: "↓", "shift-O", "PgDn".
std::string shortcut_key_label(gui::Keystroke const& binding);

// One conflict: another action of the table (its id), or none for the Unlock key.
std::string shortcut_conflict_text(app::ShortcutScope kind, std::optional<std::string_view> other);
// The warning lines of the row, in order: other actions of its table on the same key, the
// Unlock key (widget rows only), and one line when an application binding takes the key.
std::vector<std::string> shortcut_conflict_lines(
    app::ShortcutScope kind, app::ShortcutEntry const& entry, storage::PrefsStore& prefs, gui::App& app);

gui::AnyElement render_shortcut_editor(SettingsView& view, app::ShortcutScope kind, app::ShortcutEntry const& entry,
    gui::Window& window, gui::Context<SettingsView>& cx);

// The key cell's activation: starts recording this row (moving a recording of another row
// here), or ends the recording of this row.
void toggle_shortcut_recording(SettingsView& view, app::ShortcutScope kind, std::string_view id, gui::Window& window,
    gui::Context<SettingsView>& cx);
// A key pressed in any window while a row records; whether the key was taken.
bool capture_shortcut_keystroke(
    SettingsView& view, gui::KeyDownEvent const& event, gui::Window& window, gui::Context<SettingsView>& cx);
void unbind_shortcut(SettingsView& view, app::ShortcutScope kind, std::string_view id, gui::Context<SettingsView>& cx);
void reset_shortcut_to_default(
    SettingsView& view, app::ShortcutScope kind, std::string_view id, gui::Context<SettingsView>& cx);

// The Keyboard Shortcuts section's hint of the focus keys in force, and its widget picker's
// click (another widget ends a recording).
std::string settings_focus_hint(SettingsView& view, gui::App& app);
void select_shortcut_widget(SettingsView& view, app::ShortcutScope kind, gui::Context<SettingsView>& cx);

} // namespace kovex::features::settings

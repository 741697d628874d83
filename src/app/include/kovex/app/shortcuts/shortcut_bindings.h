// The widget shortcuts in force: the lookups made when a key goes down or a hint is drawn, and
// the changes the settings page makes to the user's overrides in the preferences. Each takes
// the cache and the preferences store last; UI thread only (see ShortcutCache).
#pragma once

#include <kovex/app/shortcuts/shortcut_cache.h>
#include <kovex/app/shortcuts/shortcut_catalog.h>

#include <gui/input.h>

#include <optional>
#include <string>
#include <string_view>

namespace kovex::storage {
class PrefsStore;
class SyncChannel;
} // namespace kovex::storage

namespace kovex::app {

// None for an id the scope's catalogue does not hold, for Tv, and for an unbound action.
std::optional<gui::Keystroke> shortcut_current_binding(
    ShortcutScope scope, std::string_view id, ShortcutCache& cache, storage::PrefsStore& prefs);

// The first action in catalogue order whose binding in force the keystroke hits; the id is the
// catalogue's static text.
std::optional<std::string_view> shortcut_action_for_keystroke(
    ShortcutScope scope, gui::Keystroke const& keystroke, ShortcutCache& cache, storage::PrefsStore& prefs);

// The display label of the binding in force; empty when there is none.
std::string shortcut_binding_label(
    ShortcutScope scope, std::string_view id, ShortcutCache& cache, storage::PrefsStore& prefs);

// Whether a held key's auto-repeat runs the action again: never for a trading action, nor for
// the navigation scope's lock key.
bool shortcut_runs_on_repeat(ShortcutScope scope, std::string_view id, gui::Keystroke const& keystroke,
    ShortcutCache& cache, storage::PrefsStore& prefs);

// The user's choice for one action: a keystroke, or none to unbind it. Choosing the default
// removes the override; unbinding an action without a usable default removes it too. Nothing
// for an id the catalogue does not hold. The cache is cleared.
void update_shortcut_binding(ShortcutScope scope, std::string_view id, std::optional<gui::Keystroke> keystroke,
    ShortcutCache& cache, storage::PrefsStore& prefs);

// Removes the action's override (whether or not the catalogue holds the id); stores and clears
// the cache only when there was one.
void reset_shortcut_binding(ShortcutScope scope, std::string_view id, ShortcutCache& cache, storage::PrefsStore& prefs);

// Removes every override of the scope; stores and clears the cache only when one was removed.
void reset_scope_shortcuts(ShortcutScope scope, ShortcutCache& cache, storage::PrefsStore& prefs);

// Every action back on its default: an empty override map, the cache cleared, and the sync
// engine asked to reset the "desktop-hotkeys" category on the server.
void reset_all_shortcuts(ShortcutCache& cache, storage::PrefsStore& prefs, storage::SyncChannel& sync);

} // namespace kovex::app

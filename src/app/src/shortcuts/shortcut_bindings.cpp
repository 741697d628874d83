// Lookups of the shortcuts in force and the changes of the user's overrides.
#include <kovex/app/shortcuts/shortcut_bindings.h>

#include <kovex/app/shortcuts/shortcut_keys.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <map>
#include <utility>

namespace kovex::app {

namespace {

// Answers which keystroke an action has and which action a keystroke runs, and edits the user's
// overrides. Lookups go through a ShortcutCache that fills itself from the catalogue defaults and
// the overrides when first read. Edits copy the override map, change it and hand the whole map to
// store_overrides, which also empties the cache so that the next lookup rebuilds it. An override
// is stored under the scope's key name, a dot and the action id, such as "chart.zoom_in".
std::string override_key(ShortcutScope scope, std::string_view id)
{
    std::string key(shortcut_scope_key_name(scope));
    key += '.';
    key += id;
    return key;
}

// The binding in force of a catalogue entry of the scope.
std::optional<gui::Keystroke> const& binding_in_force(
    ShortcutScope scope, ShortcutEntry const& entry, ShortcutCache& cache, storage::PrefsStore& prefs)
{
    // Static because the function returns a reference, which must stay valid when the map has no
    // entry to point to.
    static std::optional<gui::Keystroke> const unbound;
    auto const& bindings = cache.bindings(prefs);
    auto const found = bindings.find(ShortcutActionKey { normalized_shortcut_scope(scope), entry.id });
    return found != bindings.end() ? found->second : unbound;
}

// Stores the overrides and drops the bindings built from the old ones.
void store_overrides(std::map<std::string, std::string> overrides, ShortcutCache& cache, storage::PrefsStore& prefs)
{
    storage::set_prefs_shortcuts(std::move(overrides), prefs);
    // Cleared only after the new overrides are stored, so that the rebuild reads them and not the
    // old ones.
    clear_shortcut_cache(cache);
}

} // namespace

std::optional<gui::Keystroke> shortcut_current_binding(
    ShortcutScope scope, std::string_view id, ShortcutCache& cache, storage::PrefsStore& prefs)
{
    auto const entry = shortcut_catalog_entry(scope, id);
    if (!entry)
        return std::nullopt;
    return binding_in_force(scope, *entry, cache, prefs);
}

std::optional<std::string_view> shortcut_action_for_keystroke(
    ShortcutScope scope, gui::Keystroke const& keystroke, ShortcutCache& cache, storage::PrefsStore& prefs)
{
    // Entries are tried in catalogue order, so when an override gives two actions of a scope the
    // same key, the earlier one wins.
    for (auto const& entry : shortcut_catalog(scope)) {
        auto const& binding = binding_in_force(scope, entry, cache, prefs);
        if (binding && binding_matches_keystroke(keystroke, *binding))
            return entry.id;
    }
    return std::nullopt;
}

std::string shortcut_binding_label(
    ShortcutScope scope, std::string_view id, ShortcutCache& cache, storage::PrefsStore& prefs)
{
    auto const binding = shortcut_current_binding(scope, id, cache, prefs);
    return binding ? key_display_label(*binding) : std::string();
}

bool shortcut_runs_on_repeat(ShortcutScope scope, std::string_view id, gui::Keystroke const& keystroke,
    ShortcutCache& cache, storage::PrefsStore& prefs)
{
    auto const entry = shortcut_catalog_entry(scope, id);
    if (!entry || entry->trading)
        return false;
    // A held lock key must not spill into the widget. With the defaults, Enter is both the lock
    // key and the watchlist's activate_row, so activate_row does not repeat although it is no
    // trading action. The binding in force is used, so moving lock to another key moves this
    // exception with it.
    auto const lock = shortcut_current_binding(ShortcutScope::Nav, "lock", cache, prefs);
    return !(lock && binding_matches_keystroke(keystroke, *lock));
}

void update_shortcut_binding(ShortcutScope scope, std::string_view id, std::optional<gui::Keystroke> keystroke,
    ShortcutCache& cache, storage::PrefsStore& prefs)
{
    auto const entry = shortcut_catalog_entry(scope, id);
    if (!entry)
        return;
    auto overrides = storage::prefs_shortcuts(prefs);
    auto const key = override_key(scope, entry->id);
    auto const default_binding = parse_single_keystroke(entry->default_key);
    if (keystroke) {
        // Back on the default (the typed character aside): no override is kept for it.
        if (default_binding && *keystroke == *default_binding)
            overrides.erase(key);
        else
            overrides.insert_or_assign(key, keystroke->to_string());
    } else if (default_binding) {
        // An empty string marks the action as unbound; merely erasing the override would bring the
        // default key back. An action without a usable default is already unbound with no
        // override, so there the erase is enough.
        overrides.insert_or_assign(key, std::string());
    } else {
        overrides.erase(key);
    }
    store_overrides(std::move(overrides), cache, prefs);
}

void reset_shortcut_binding(ShortcutScope scope, std::string_view id, ShortcutCache& cache, storage::PrefsStore& prefs)
{
    auto overrides = storage::prefs_shortcuts(prefs);
    // The id is not checked against the catalogue, so an override left by an id no longer listed
    // can be removed too. With nothing erased, neither the preferences nor the cache is touched.
    if (overrides.erase(override_key(scope, id)) > 0)
        store_overrides(std::move(overrides), cache, prefs);
}

void reset_scope_shortcuts(ShortcutScope scope, ShortcutCache& cache, storage::PrefsStore& prefs)
{
    auto overrides = storage::prefs_shortcuts(prefs);
    // An empty id leaves just the scope name and the dot, such as "chart.", which matches every
    // override of that scope and no scope whose name merely starts the same way.
    auto const prefix = override_key(scope, {});
    auto const removed = std::erase_if(overrides, [&](auto const& entry) { return entry.first.starts_with(prefix); });
    if (removed > 0)
        store_overrides(std::move(overrides), cache, prefs);
}

void reset_all_shortcuts(ShortcutCache& cache, storage::PrefsStore& prefs, storage::SyncChannel& sync)
{
    store_overrides({}, cache, prefs);
    // Asked also when there was nothing to clear here: the server may still hold overrides.
    storage::send_sync_reset(storage::SyncCategory::DesktopHotkeys, sync);
}

} // namespace kovex::app

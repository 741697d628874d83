// The binding in force for every catalogue action, built once from the user's overrides and
// thrown away on every change of them, so that a key press parses no text.
#pragma once

#include <kovex/app/shortcuts/shortcut_catalog.h>

#include <gui/input.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gui {
class App;
}

namespace kovex::storage {
class PrefsStore;
}

namespace kovex::app {

struct ShortcutActionKey {
    ShortcutScope scope { ShortcutScope::Nav }; // normalised
    std::string_view id; // the catalogue's own text

    bool operator==(ShortcutActionKey const&) const = default;
};

struct ShortcutActionKeyHash {
    std::size_t operator()(ShortcutActionKey const& key) const noexcept;
};

// One entry per catalogue action; no keystroke when the action is unbound.
using ShortcutBindingMap = std::unordered_map<ShortcutActionKey, std::optional<gui::Keystroke>, ShortcutActionKeyHash>;

// The override map (scope key name "." action id to a keystroke text, "" for unbound) applied
// to the defaults. An override that is not one parseable keystroke leaves the default.
ShortcutBindingMap build_shortcut_cache(std::map<std::string, std::string> const& overrides);

// UI-thread state, like every view that asks it: not locked. Other threads never touch it;
// the preferences it is built from keep their own lock, never held while this is built.
class ShortcutCache {
public:
    // Built from the preferences' overrides when empty.
    ShortcutBindingMap const& bindings(storage::PrefsStore& prefs);
    bool built() const { return m_bindings.has_value(); }
    void clear() { m_bindings.reset(); }

private:
    std::optional<ShortcutBindingMap> m_bindings;
};

// The App's cache, made empty when first asked for.
ShortcutCache& shortcut_cache(gui::App& app);

// Empties the cache; whoever replaces the override map wholesale (a cloud-sync apply) calls it.
void clear_shortcut_cache(ShortcutCache& cache);

} // namespace kovex::app

// The bindings in force, built from the catalogue defaults and the user's overrides.
#include <kovex/app/shortcuts/shortcut_cache.h>

#include <kovex/app/shortcuts/shortcut_keys.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/app.h>

#include <functional>
#include <string>

namespace kovex::app {

std::size_t ShortcutActionKeyHash::operator()(ShortcutActionKey const& key) const noexcept
{
    auto const scope = static_cast<std::size_t>(key.scope);
    return std::hash<std::string_view> {}(key.id) ^ (scope * 0x9e3779b97f4a7c15ull);
}

ShortcutBindingMap build_shortcut_cache(std::map<std::string, std::string> const& overrides)
{
    ShortcutBindingMap bindings;
    for (auto const scope : all_shortcut_scopes()) {
        auto const prefix = std::string(shortcut_scope_key_name(scope)) + ".";
        for (auto const& entry : shortcut_catalog(scope)) {
            std::optional<gui::Keystroke> binding;
            bool overridden = false;
            if (auto const found = overrides.find(prefix + std::string(entry.id)); found != overrides.end()) {
                // An empty value unbinds; a value that is not one keystroke leaves the default.
                if (found->second.empty()) {
                    overridden = true;
                } else if (auto keystroke = parse_single_keystroke(found->second)) {
                    binding = std::move(keystroke);
                    overridden = true;
                }
            }
            if (!overridden)
                binding = parse_single_keystroke(entry.default_key);
            bindings.insert_or_assign(ShortcutActionKey { scope, entry.id }, std::move(binding));
        }
    }
    return bindings;
}

ShortcutBindingMap const& ShortcutCache::bindings(storage::PrefsStore& prefs)
{
    // The overrides are copied under the preferences' own lock, released before the build.
    if (!m_bindings)
        m_bindings = build_shortcut_cache(storage::prefs_shortcuts(prefs));
    return *m_bindings;
}

ShortcutCache& shortcut_cache(gui::App& app)
{
    if (auto* cache = app.try_global<ShortcutCache>())
        return *cache;
    app.set_global(ShortcutCache {});
    return app.global<ShortcutCache>();
}

void clear_shortcut_cache(ShortcutCache& cache)
{
    cache.clear();
}

} // namespace kovex::app

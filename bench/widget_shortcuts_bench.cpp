// Widget shortcuts on the key-down path: the lookup of a keystroke in the largest scope with
// the bindings already built (a hit on its last action, and a miss that tests every action),
// and the build of the bindings after a change of the overrides.
#include <kovex/app/shortcuts/shortcut_bindings.h>
#include <kovex/app/shortcuts/shortcut_cache.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace {

using namespace kovex;

gui::Keystroke keystroke(std::string_view text)
{
    return std::get<gui::Keystroke>(gui::Keystroke::parse(text));
}

// Preferences in memory with a few overrides, as a user who rebound some keys has them.
struct InMemoryPrefs {
    storage::PrefsStore prefs { storage::PrefsStoreOptions {
        .file_path = [] { return std::optional<std::filesystem::path>(); }, .clock = &core::system_clock() } };
    InMemoryPrefs()
    {
        storage::set_prefs_shortcuts(
            { { "order_entry.add_order", "ctrl-n" }, { "watchlist.buy_selected", "" }, { "nav.lock", "ctrl-enter" } },
            prefs);
    }
};

void lookup(benchmark::State& state, std::string_view typed)
{
    InMemoryPrefs in_memory;
    app::ShortcutCache cache;
    auto const key = keystroke(typed);
    app::shortcut_action_for_keystroke(app::ShortcutScope::OrderEntry, key, cache, in_memory.prefs);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            app::shortcut_action_for_keystroke(app::ShortcutScope::OrderEntry, key, cache, in_memory.prefs));
}

void BM_ShortcutLookupLastAction(benchmark::State& state)
{
    lookup(state, "shift-b");
}
BENCHMARK(BM_ShortcutLookupLastAction);

void BM_ShortcutLookupMiss(benchmark::State& state)
{
    lookup(state, "ctrl-q");
}
BENCHMARK(BM_ShortcutLookupMiss);

void BM_ShortcutCacheRebuild(benchmark::State& state)
{
    InMemoryPrefs in_memory;
    app::ShortcutCache cache;
    auto const key = keystroke("b");
    for (auto _ : state) {
        app::clear_shortcut_cache(cache);
        benchmark::DoNotOptimize(
            app::shortcut_action_for_keystroke(app::ShortcutScope::Watchlist, key, cache, in_memory.prefs));
    }
}
BENCHMARK(BM_ShortcutCacheRebuild);

} // namespace

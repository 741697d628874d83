// Growth of the stores' comparing, writing and loading with the number of members a record
// holds: unknown top-level members, map entries, list elements, presets. Each doubling of the
// members should cost about twice as much (O(N), or O(N lg N) where a sorted map grows), never
// four times; the fitted complexity is printed as "_BigO". On a shared machine, run them pinned
// to one core (taskset -c 3 kovex-bench --benchmark_filter=prefs_compare): a thread moved to
// another core finds its caches cold, which the largest sizes feel most.
#include "quiet_log.h"

#include <kovex/core/fs_atomic.h>
#include <kovex/core/json.h>
#include <kovex/storage/chart_state/chart_state_records.h>
#include <kovex/storage/dock_presets/dock_presets_store.h>
#include <kovex/storage/prefs/prefs_file.h>
#include <kovex/storage/prefs/prefs_record.h>
#include <kovex/testing/config_home.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kovex::storage;
using kovex::bench::QuietLog;

using Count = std::int64_t;

// The stem and the number with leading zeros, so that the keys' text order is their numbers'
// order: a record read back from its file holds its map entries in that order.
std::string numbered(std::string_view stem, Count index)
{
    auto const digits = std::to_string(index);
    return std::string(stem) + std::string(digits.size() < 6 ? 6 - digits.size() : 0, '0') + digits;
}

// Runs `step` once an iteration; a step that gives false fails the run with `failure`. The
// member count is the size the complexity is fitted to; `text_bytes` is what a load reads.
template<typename Step>
void measure(benchmark::State& state, char const* failure, Step step, std::size_t text_bytes = 0)
{
    for (auto _ : state) {
        if (!step()) {
            state.SkipWithError(failure);
            break;
        }
    }
    state.SetComplexityN(state.range(0));
    if (text_bytes > 0)
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text_bytes));
}

// Runs `write` once an iteration, keeping the text it gives (a write cannot fail, so there is
// nothing to check).
template<typename Write>
void measure_writes(benchmark::State& state, Write write)
{
    for (auto _ : state) {
        auto text = write();
        benchmark::DoNotOptimize(text);
    }
    state.SetComplexityN(state.range(0));
}

// `text` saved as the file `name` of a per-user folder of its own while a run lasts; a file that
// cannot be saved fails the run.
struct SavedFile {
    kovex::testing::ConfigHome home { "kovex-bench", kovex::testing::CreateFolder::Yes };
    std::filesystem::path path;
    bool ok { false };

    SavedFile(benchmark::State& state, std::string_view name, std::string const& text)
        : path(home.file(name))
    {
        auto const written = kovex::core::write_file_atomic(path, text, kovex::core::system_clock());
        ok = written.has_value();
        if (!ok)
            state.SkipWithError(written.error().message.c_str());
    }
};

// ---- Preferences -------------------------------------------------------------------------------

using PrefsShape = Prefs (*)(Count);

Prefs with_unknown_members(Count count)
{
    auto prefs = default_prefs();
    for (Count i = 0; i < count; ++i)
        kovex::core::json_append_new_member(prefs.unknown_members, numbered("extra_", i), Value { { "n", i } });
    return prefs;
}

Prefs with_shortcuts(Count count)
{
    auto prefs = default_prefs();
    for (Count i = 0; i < count; ++i)
        prefs.shortcuts.emplace(numbered("widget.action_", i), "Ctrl+K");
    return prefs;
}

Prefs with_news_symbols(Count count)
{
    auto prefs = default_prefs();
    for (Count i = 0; i < count; ++i)
        prefs.news_symbols.emplace(numbered("dock:", i), std::vector<std::string> { "AAPL" });
    return prefs;
}

Prefs with_chart_timeframes(Count count)
{
    auto prefs = default_prefs();
    for (Count i = 0; i < count; ++i)
        prefs.chart_timeframes.push_back(numbered("", i) + "m");
    return prefs;
}

void prefs_compare(benchmark::State& state, PrefsShape shape)
{
    auto const left = shape(state.range(0));
    auto const right = left;
    measure(state, "a copy compares unequal", [&] { return prefs_equal(left, right); });
}

// The machine's own cost of walking that many entries, none of the stores' code in it: two
// std::maps of strings compared as prefs_compare/shortcuts compares them. Where its cost jumps
// more than twice at a doubling (the entries no longer fit a cache), the stores' jump too.
void baseline_map_compare(benchmark::State& state, PrefsShape shape)
{
    auto const left = shape(state.range(0)).shortcuts;
    auto const right = left;
    measure(state, "a copy compares unequal", [&] { return left == right; });
}

void prefs_write(benchmark::State& state, PrefsShape shape)
{
    auto const prefs = shape(state.range(0));
    measure_writes(state, [&] { return write_prefs_json(prefs); });
}

// What a load of a file sends through its member-by-member path: one member that does not read.
enum class Unreadable : std::uint8_t { None, OneMember };

// The store's load of prefs.json, its file holding `text`.
void prefs_load_file(benchmark::State& state, std::string const& text, Unreadable unreadable)
{
    SavedFile const saved(state, "prefs.json", text);
    if (!saved.ok)
        return;
    QuietLog const quiet("kovex_storage::prefs");
    auto const path = std::optional(saved.path);
    bool const dropped = unreadable == Unreadable::OneMember;
    measure(
        state, "the file did not load as it should",
        [&] {
            auto loaded = load_prefs_checked(path);
            benchmark::DoNotOptimize(loaded);
            return loaded.keep_copy == dropped;
        },
        text.size());
}

void prefs_load(benchmark::State& state, PrefsShape shape)
{
    prefs_load_file(state, write_prefs_json(shape(state.range(0))), Unreadable::None);
}

void prefs_load_one_unreadable(benchmark::State& state, PrefsShape shape)
{
    auto text = write_prefs_json(shape(state.range(0)));
    text.insert(1, "\"quit_on_close\": 7,");
    prefs_load_file(state, text, Unreadable::OneMember);
}

// ---- Chart state -------------------------------------------------------------------------------

using ChartShape = ChartState (*)(Count);

ChartPrefs small_chart(Count index)
{
    auto prefs = default_chart_prefs();
    prefs.symbol = numbered("SYM", index);
    prefs.interval = "5";
    return prefs;
}

ChartState with_canvas_charts(Count count)
{
    auto state = default_chart_state();
    for (Count i = 0; i < count; ++i)
        state.canvas.emplace(static_cast<std::uint64_t>(i), small_chart(i));
    return state;
}

ChartState with_appearance_values(Count count)
{
    auto state = default_chart_state();
    for (Count i = 0; i < count; ++i)
        state.dock.appearance.emplace(numbered("candles.color_", i), Value("#26a69a"));
    return state;
}

ChartState with_indicators(Count count)
{
    auto state = default_chart_state();
    for (Count i = 0; i < count; ++i)
        state.dock.indicators.push_back(ChartIndicator { "sma", { { "length", Value(i) } }, std::nullopt, false });
    return state;
}

ChartState with_other_keys(Count count)
{
    auto state = default_chart_state();
    for (Count i = 0; i < count; ++i)
        kovex::core::json_append_new_member(state.other_keys, numbered("extra_", i), Value { { "n", i } });
    return state;
}

void chart_state_write(benchmark::State& state, ChartShape shape)
{
    auto const chart_state = shape(state.range(0));
    measure_writes(state, [&] { return write_chart_state(chart_state); });
}

// ---- Dock presets ------------------------------------------------------------------------------

using PresetsShape = std::vector<DockPreset> (*)(Count);

DockPreset small_preset(Count index)
{
    DockPreset preset;
    preset.id = preset_id_from_bits(static_cast<std::uint64_t>(index));
    preset.name = numbered("Preset ", index);
    preset.content.layout = Value { { "root", index } };
    preset.created = 1'700'000'000'000 + index;
    preset.updated = preset.created;
    return preset;
}

std::vector<DockPreset> many_presets(Count count)
{
    std::vector<DockPreset> presets;
    for (Count i = 0; i < count; ++i)
        presets.push_back(small_preset(i));
    return presets;
}

// Every preset twice, so that loading keeps the first of each identifier.
std::vector<DockPreset> every_preset_twice(Count count)
{
    auto presets = many_presets(count / 2);
    auto const copies = presets;
    presets.insert(presets.end(), copies.begin(), copies.end());
    return presets;
}

std::vector<DockPreset> one_preset_with_extra_charts(Count count)
{
    auto preset = small_preset(0);
    for (Count i = 0; i < count; ++i)
        preset.content.extra_charts.emplace(static_cast<std::uint64_t>(i), small_chart(i));
    return { preset };
}

void dock_presets_load(benchmark::State& state, PresetsShape shape)
{
    std::vector<Value> written;
    for (auto const& preset : shape(state.range(0)))
        written.push_back(dock_preset_to_json(preset));
    auto const text = write_presets_file(written);
    SavedFile const saved(state, "dock_presets.json", text);
    if (!saved.ok)
        return;
    QuietLog const quiet("kovex_storage::dock_presets");
    measure(
        state, "the presets did not load",
        [&] {
            auto presets = load_dock_presets();
            benchmark::DoNotOptimize(presets);
            return !presets.empty();
        },
        text.size());
}

// ---- Registration ------------------------------------------------------------------------------

template<typename Shape>
struct NamedShape {
    char const* name;
    Shape shape;
};

constexpr NamedShape<PrefsShape> prefs_shapes[] {
    { "unknown_members", with_unknown_members },
    { "shortcuts", with_shortcuts },
    { "news_symbols", with_news_symbols },
    { "chart_timeframes", with_chart_timeframes },
};

constexpr NamedShape<ChartShape> chart_shapes[] {
    { "canvas_charts", with_canvas_charts },
    { "appearance_values", with_appearance_values },
    { "indicators", with_indicators },
    { "other_keys", with_other_keys },
};

constexpr NamedShape<PresetsShape> presets_shapes[] {
    { "presets", many_presets },
    { "every_preset_twice", every_preset_twice },
    { "extra_charts", one_preset_with_extra_charts },
};

template<typename Shape>
void register_growth(std::string const& name, void (*run)(benchmark::State&, Shape), Shape shape)
{
    // Members doubling from 2,500 to 20,000 (Range would step through the powers of two).
    auto* growth = benchmark::RegisterBenchmark(name.c_str(), run, shape);
    for (Count members = 2500; members <= 20000; members *= 2)
        growth->Arg(members);
    growth->Unit(benchmark::kMillisecond)->Complexity();
}

[[maybe_unused]] bool const registered = [] {
    register_growth<PrefsShape>("baseline_map_compare/shortcuts", baseline_map_compare, with_shortcuts);
    for (auto const& [name, shape] : prefs_shapes) {
        register_growth(std::string("prefs_compare/") + name, prefs_compare, shape);
        register_growth(std::string("prefs_write/") + name, prefs_write, shape);
        register_growth(std::string("prefs_load/") + name, prefs_load, shape);
        register_growth(std::string("prefs_load_one_unreadable/") + name, prefs_load_one_unreadable, shape);
    }
    for (auto const& [name, shape] : chart_shapes)
        register_growth(std::string("chart_state_write/") + name, chart_state_write, shape);
    for (auto const& [name, shape] : presets_shapes)
        register_growth(std::string("dock_presets_load/") + name, dock_presets_load, shape);
    return true;
}();

} // namespace

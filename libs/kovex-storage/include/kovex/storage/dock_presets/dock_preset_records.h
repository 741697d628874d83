// The records of dock_presets.json: the file root, one preset and the dock content it holds,
// with their readers and their written form.
#pragma once

#include <kovex/storage/chart_state/chart_state_records.h>
#include <kovex/storage/codec.h>

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::storage {

// What a preset captures of the docked workspace.
struct PresetContent {
    // The workspace's dock layout as a generic value, never looked into here; null when the
    // workspace could not convert its layout.
    Value layout {};
    // The dock's main chart; absent when it equals the default ChartPrefs.
    std::optional<ChartPrefs> dock_chart {};
    // The dock's other chart tabs by instance number.
    std::map<std::uint64_t, ChartPrefs> extra_charts {};
    // Symbol filter of each news tab by its news view key ("dock", "dock:3").
    std::map<std::string, std::vector<std::string>> news {};
    // The captured symbol, trimmed; absent when it was empty.
    std::optional<std::string> symbol {};
};

// One named preset.
struct DockPreset {
    std::string id {};
    std::string name {};
    PresetContent content {};
    // Milliseconds since 1970-01-01 UTC.
    std::int64_t created { 0 };
    std::int64_t updated { 0 };
};

// The root of dock_presets.json: the elements of "presets", not yet read as presets, so
// that one bad element costs only itself.
struct File {
    std::vector<Value> presets {};
};

// The file text into its root record; a malformed text or a bad root fails the whole file.
ReadResult<File> read_presets_file(std::string_view text);
// The same from the root of a document parsed before.
ReadResult<File> read_presets_root(Node root);

// One element of the file, or one preset brought by cloud sync.
ReadResult<DockPreset> read_dock_preset(Value const& value);

// The content members of a preset object; the preset's own four, and any other key, are
// skipped.
ReadResult<PresetContent> read_preset_content(Value const& members);

// A preset in its written form: "id", "name", "createdAt", "updatedAt", "layout", then
// "dockChart", "extraCharts", "news" and "symbol" only when they hold something.
Value dock_preset_to_json(DockPreset const& preset);

// The file text: {"presets": [...]} indented by two spaces, no final line break.
std::string write_presets_file(std::vector<Value> const& presets);

} // namespace kovex::storage

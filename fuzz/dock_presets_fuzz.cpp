// Fuzz target: any bytes as dock_presets.json, through the file's root reader, the preset
// reader on each element, and the store's loader with its order and de-duplication. A preset
// read writes valid UTF-8 that reads back as the same preset; the loaded list is in order,
// each identifier once, and its sync entries are those presets.
#include "fuzz_support.h"

#include <kovex/storage/cloud_sync/cloud_sync_payloads.h>
#include <kovex/storage/codec.h>
#include <kovex/storage/dock_presets/dock_preset_records.h>
#include <kovex/storage/dock_presets/dock_presets_store.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

using namespace kovex::storage;
using kovex::fuzzing::check;

namespace {

// Presets are compared through their JSON form: equal means that dock_preset_to_json gives the
// same value for both.
void check_writes_back(DockPreset const& preset)
{
    auto const value = dock_preset_to_json(preset);
    check(kovex::fuzzing::is_valid_utf8(write_compact(value)), "the written form is valid UTF-8");
    auto const again = read_dock_preset(value);
    // check() aborts when the property fails, so the dereference on the next line is reached only
    // with a value.
    check(again.has_value(), "the written form reads");
    check(dock_preset_to_json(*again) == value, "the written form reads as the same preset");
}

// Compares the elements as the file holds them, before read_dock_preset sees them, so an element
// that is no readable preset has to survive the writing too.
void check_file_writes_back(File const& file)
{
    auto const text = write_presets_file(file.presets);
    check(kovex::fuzzing::is_valid_utf8(text), "the written file is valid UTF-8");
    auto const again = read_presets_file(text);
    check(again.has_value() && again->presets == file.presets, "the written file reads as the same elements");
}

// Call it right after load_dock_presets() for the same input: presets_sync_entries() is handed
// neither the list nor the folder, so it can only agree while the process still has that input's
// file in place.
void check_loaded(std::vector<DockPreset> const& presets, std::filesystem::path const& folder)
{
    std::set<std::string> ids;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        check_writes_back(presets[i]);
        check(ids.insert(presets[i].id).second, "each identifier is loaded once");
        // Comparing neighbours is enough for the whole list. Of two presets with the same creation
        // value, "a" has to come before "b".
        if (i > 0)
            check(std::tie(presets[i - 1].created, presets[i - 1].id) <= std::tie(presets[i].created, presets[i].id),
                "the presets are in creation order, then by identifier");
    }
    auto const entries = presets_sync_entries();
    // The identifiers were found distinct above, so equal counts and a match for each preset leave
    // no room for an extra entry.
    check(entries.size() == presets.size(), "one sync entry per preset");
    for (auto const& preset : presets) {
        auto const entry = entries.find("preset-" + preset.id);
        check(entry != entries.end() && entry->second == dock_preset_to_json(preset), "the sync entry is the preset");
    }
    auto const units = stored_dock_preset_units(folder);
    check(units.size() == presets.size(), "one payload unit per preset");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // Made once for the run. It has to come before the first load, since it sets the environment
    // that the configuration folder is found by.
    static auto const& home
        = kovex::fuzzing::scratch_config_home({ "kovex_storage::dock_presets", "kovex_storage::chart_state" });
    home.clear();
    auto const text = kovex::fuzzing::input_text(data, size);

    // The presets of a file whose every element reads, in list order, each identifier once.
    std::optional<std::vector<DockPreset>> every_element;
    // Stays without a value when the file does not read, which skips the exact comparison below; a
    // file with no presets gives an empty list instead, and is compared.
    if (auto const file = read_presets_file(text)) {
        check_file_writes_back(*file);
        every_element.emplace();
        for (auto const& element : file->presets) {
            auto preset = read_dock_preset(element);
            if (!preset) {
                // One unreadable element gives up the exact comparison only; check_loaded still
                // applies to whatever the loader keeps.
                every_element.reset();
                break;
            }
            check_writes_back(*preset);
            every_element->push_back(std::move(*preset));
        }
    }

    home.put("dock_presets.json", text);
    auto const presets = load_dock_presets();
    check_loaded(presets, home.folder());
    if (every_element) {
        // Sorting comes before removing repeats, because the first of each identifier stays. With
        // "a" created at 5 and again at 3, the one from 3 is kept.
        sort_dock_presets(*every_element);
        std::set<std::string> ids;
        std::erase_if(*every_element, [&](DockPreset const& preset) { return !ids.insert(preset.id).second; });
        // Given both ends of both lists, std::equal also fails on different lengths.
        check(std::equal(presets.begin(), presets.end(), every_element->begin(), every_element->end(),
                  [](DockPreset const& left, DockPreset const& right) {
                      return dock_preset_to_json(left) == dock_preset_to_json(right);
                  }),
            "a file whose every preset reads loads them all");
    }
    return 0;
}

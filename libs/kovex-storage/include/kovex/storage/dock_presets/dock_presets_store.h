// The dock presets store: dock_presets.json loaded and saved whole, the operations on a list of
// presets with their limits and messages, identifiers, list order and the cloud-sync entries.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/core/result.h>
#include <kovex/storage/dock_presets/dock_preset_records.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

namespace kovex::storage {

class SyncChannel;

inline constexpr std::size_t max_preset_name_chars = 40;
inline constexpr std::size_t max_dock_presets = 10;

enum class PresetErrorKind : std::uint8_t {
    EmptyName,
    NameTooLong,
    DuplicateName,
    TooManyPresets,
    PresetGone,
    NewerVersion,
};

struct PresetError;

// The message shown to the user.
std::string fmt_preset_error(PresetError const& error);

// A refused operation; `name` is the other preset's stored name for DuplicateName, `message`
// the text shown to the user.
struct PresetError {
    PresetErrorKind kind { PresetErrorKind::EmptyName };
    std::string name {};
    std::string message { fmt_preset_error(*this) };

    std::string const& to_string() const { return message; }
    operator kovex::Error() const { return kovex::Error { message }; }
    bool operator==(PresetError const&) const = default;
};
static_assert(kovex::DomainError<PresetError>);

template<typename T>
using PresetResult = tl::expected<T, PresetError>;

// ---- The file --------------------------------------------------------------------------------

// The presets of dock_presets.json in list order; no folder, no file or an unreadable file give
// the empty list. An element that does not read (or parse) is dropped alone, and of several
// presets with one identifier the first in list order stays; each of these, and a file that
// does not load, is said in a warning at load (stored_file.h). Never writes.
std::vector<DockPreset> load_dock_presets();
// The same from the dock_presets.json of a folder of the caller's.
std::vector<DockPreset> load_dock_presets(std::filesystem::path const& folder);

// Writes the list; on success tells cloud sync of the edit through `channel`, on failure logs
// the reason.
void save_dock_presets(std::vector<DockPreset> const& presets, SyncChannel& channel, core::Clock const& clock);

// Writes the list as dock_presets.json; the reason on failure. A file on disk that does not
// read is copied aside first, so that no save loses it; `clock` dates the copy.
Result<void> write_dock_presets_file(std::vector<DockPreset> const& presets, core::Clock const& clock);

// ---- Operations on a loaded list -------------------------------------------------------------

// The trimmed name, or why it cannot be used; `own_id` is the preset being renamed.
PresetResult<std::string> validate_preset_name(
    std::vector<DockPreset> const& presets, std::string_view name, std::optional<std::string_view> own_id = {});

// Appends a new preset and gives its identifier.
PresetResult<std::string> create_preset(
    std::vector<DockPreset>& presets, std::string_view name, PresetContent content, std::int64_t now);

PresetResult<void> rename_preset(
    std::vector<DockPreset>& presets, std::string_view id, std::string_view name, std::int64_t now);

PresetResult<void> overwrite_preset_content(
    std::vector<DockPreset>& presets, std::string_view id, PresetContent content, std::int64_t now);

// Removes every preset with the identifier; true when one was removed.
bool delete_preset(std::vector<DockPreset>& presets, std::string_view id);

// 12 lowercase hexadecimal digits from 48 random bits.
std::string new_preset_id();

// The identifier text of 48 bits (only the low 48 of `bits` are used).
std::string preset_id_from_bits(std::uint64_t bits);

// Ascending by creation time, then by identifier byte by byte; stable.
void sort_dock_presets(std::vector<DockPreset>& presets);

// ---- For other parts -------------------------------------------------------------------------

// "dock" for news instance 0, "dock:<n>" otherwise.
std::string news_view_key(std::uint64_t instance);

// "preset-" followed by 1 to 32 ASCII letters, digits, "-" or "_".
bool is_preset_sync_key(std::string_view key);

// One cloud-sync unit per stored preset: "preset-<id>" to its written form, in key order.
std::map<std::string, Value> presets_sync_entries();

// A pulled unit: its key and its value, absent when the preset was deleted on the server.
struct RemotePresetEntry {
    std::string key {};
    std::optional<Value> value {};
};

// Applies pulled units in order, all or nothing, and writes the file without a local-edit
// notice; the reason on failure. `clock` dates the copy of a file on disk that does not read.
Result<void> apply_remote_presets(std::vector<RemotePresetEntry> const& entries, core::Clock const& clock);

} // namespace kovex::storage

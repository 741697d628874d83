// What a cloud-sync category sends and receives: its units, their wire entries, digests and decisions.
#pragma once

#include <kovex/core/program_version.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/storage/codec.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::storage {

// A unit travels inline up to this many bytes of compact JSON, gzipped beyond.
inline constexpr std::size_t inline_payload_limit = 131072;
// A base64 text of the gzipped form longer than this is never sent.
inline constexpr std::size_t max_payload_gz_base64 = 2097152;
// Inflating a pulled entry stops here; a bigger content makes the entry unreadable.
inline constexpr std::size_t max_inflated_payload = 16 * 1024 * 1024;

// Unit key to unit value, ascending by key; empty when the category has nothing locally.
using CategoryPayload = std::map<std::string, Value>;

// One dock preset as the presets store hands it over: its id and its JSON form (nothing when
// the preset could not be turned into JSON).
struct DockPresetUnit {
    std::string id;
    std::optional<Value> json;
};

// The chart sync entries of a parsed chart_state.json (build_chart_sync_entries), or nothing
// when it is not a readable chart state.
std::optional<Value> chart_sync_entries_of_file(Value const& chart_state);

// The presets of the folder's dock_presets.json in file order with their JSON forms.
std::vector<DockPresetUnit> stored_dock_preset_units(std::filesystem::path const& folder);

// The stores whose records feed the charts and dock-presets categories; tests give their own.
struct PayloadSources {
    // The chart sync entries object ("slot1": {"chart", "prefs"}, ...) built from the parsed
    // chart_state.json, or nothing when it is not a readable chart state.
    std::function<std::optional<Value>(Value const& chart_state)> chart_sync_entries { chart_sync_entries_of_file };
    // The dock presets stored in the folder, in file order; none when the file is missing or
    // unreadable.
    std::function<std::vector<DockPresetUnit>(std::filesystem::path const& folder)> dock_presets {
        stored_dock_preset_units
    };
};

// The wire record of one unit.
struct PayloadEntry {
    std::int64_t v { 1 };
    // Push time, milliseconds since the Unix epoch.
    std::int64_t updated_at { 0 };
    std::string app { core::program_version() }; // the version that pushed it; never read
    // The unit value when it travels inline; null otherwise.
    Value data {};
    // Base64 of the gzip member of the compact text, when it does not travel inline.
    std::optional<std::string> data_gz {};

    bool operator==(PayloadEntry const&) const = default;
};

// The JSON object of an entry: "v", "updatedAt", "app", "data", "dataGz" in that order.
Value payload_entry_value(PayloadEntry const& entry);

// A pulled entry, decoded.
struct RemoteAbsent {
    bool operator==(RemoteAbsent const&) const = default;
};
struct RemoteTooNew {
    std::int64_t version { 0 };
    bool operator==(RemoteTooNew const&) const = default;
};
struct RemoteUnreadable {
    bool operator==(RemoteUnreadable const&) const = default;
};
// Removed on another device at `updated_at`.
struct RemoteCleared {
    std::int64_t updated_at { 0 };
    bool operator==(RemoteCleared const&) const = default;
};
struct RemoteValue {
    Value value;
    std::int64_t updated_at { 0 };
    bool operator==(RemoteValue const&) const = default;
};
using RemoteEntry = std::variant<RemoteAbsent, RemoteTooNew, RemoteUnreadable, RemoteCleared, RemoteValue>;

// What to do with one unit after a pull.
struct UnitInSync {
    bool operator==(UnitInSync const&) const = default;
};
struct UnitPushLocal {
    bool operator==(UnitPushLocal const&) const = default;
};
struct UnitSkip {
    bool operator==(UnitSkip const&) const = default;
};
struct UnitApplyRemote {
    Value value;
    bool operator==(UnitApplyRemote const&) const = default;
};
struct UnitRemoveLocal {
    bool operator==(UnitRemoveLocal const&) const = default;
};
using UnitDecision = std::variant<UnitInSync, UnitPushLocal, UnitSkip, UnitApplyRemote, UnitRemoveLocal>;

// Whether the pull is for the account the bookkeeping was last synced with.
enum class SameAccount : std::uint8_t { No, Yes };

// A file of a configuration folder read as UTF-8 and parsed; nothing on any failure.
std::optional<Value> read_config_json(std::filesystem::path const& folder, std::string_view file_name);

// A file of a configuration folder read as UTF-8 text; nothing on any failure.
std::optional<std::string> read_config_text(std::filesystem::path const& folder, std::string_view file_name);

// The category's local files of the configuration folder gathered into units; none when the
// folder is unknown.
CategoryPayload collect_category_payload(SyncCategory category, PayloadSources const& sources = {});
// The same from a folder of the caller's.
CategoryPayload collect_category_payload(
    SyncCategory category, std::filesystem::path const& folder, PayloadSources const& sources = {});

// The wire entry of a unit value (nothing: the unit is absent) pushed at `updated_at`; nothing
// when even the gzipped form is too large.
std::optional<PayloadEntry> build_payload_entry(std::optional<Value> const& value, std::int64_t updated_at);

// A pulled entry read back; never fails, every fault becomes Unreadable or TooNew.
RemoteEntry decode_payload_entry(std::optional<Value> const& entry);

// An integer from a number (truncated and saturated) or a decimal text; nothing otherwise, and
// nothing for a missing value.
std::optional<std::int64_t> lenient_i64(Value const* value);

// 24 lowercase hexadecimal digits: the first 12 bytes of the SHA-256 of the value's compact
// text with object members in ascending byte order of their keys at every depth.
std::string json_digest(Value const& value);

// The digest of the value, or of null when absent.
std::string payload_digest(std::optional<Value> const& value);

// Local value against pulled entry: the server wins every conflict except a local change,
// made since the last sync for the same account, that is newer than the server's copy.
UnitDecision decide_unit(
    std::optional<Value> const& local, RemoteEntry const& remote, CatState const& state, SameAccount same_account);

// Copies each local file of the category to "<name>.before-sync" once; an existing copy is
// never overwritten. Failures are logged and ignored.
void backup_category_files(SyncCategory category);
// The same in a folder of the caller's.
void backup_category_files(SyncCategory category, std::filesystem::path const& folder);

} // namespace kovex::storage

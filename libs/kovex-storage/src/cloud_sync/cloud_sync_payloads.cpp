// Cloud-sync category payloads: collecting local files into units, wire entries, digests,
// the per-unit decision and the ".before-sync" copies.
#include <kovex/storage/cloud_sync/cloud_sync_payloads.h>

#include <kovex/storage/chart_state/chart_sync_entries.h>
#include <kovex/storage/dock_presets/dock_presets_store.h>
#include <kovex/storage/stored_file.h>

#include <kovex/core/base64.h>
#include <kovex/core/fs_read.h>

#include <kovex/core/gzip.h>
#include <kovex/core/hash.h>
#include <kovex/core/log.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace kovex::storage {

namespace {

// Turns local config files into units of key and JSON value, wraps them as wire entries, reads the
// server's entries back and decides for each unit which side wins. Outgoing data runs from
// collect_category_payload through build_payload_entry to payload_entry_value; incoming data runs
// from decode_payload_entry into decide_unit. Both sides are compared by digests over a canonical
// text, so member order and spacing don't count as changes. The functions share no state: folder,
// sources and bookkeeping record are passed in or looked up on each call.
auto log()
{
    return core::logger("kovex_storage::cloud_sync");
}

constexpr int payload_gzip_level = 6;
// The compact form with object members in ascending byte order of their keys at every depth;
// scalars and keys are written by the compact writer itself so the texts agree byte for byte.
void write_canonical(Value const& value, std::string& out)
{
    if (value.is_object()) {
        // Pointers are sorted instead of the members, so no nested value is copied; the value must
        // stay unchanged meanwhile.
        std::vector<std::pair<std::string const*, Value const*>> members;
        members.reserve(value.size());
        for (auto const& [key, member] : value.items())
            members.emplace_back(&key, &member);
        std::sort(members.begin(), members.end(), [](auto const& a, auto const& b) { return *a.first < *b.first; });
        out.push_back('{');
        for (std::size_t index = 0; index < members.size(); ++index) {
            if (index > 0)
                out.push_back(',');
            // The key is wrapped as a JSON value so that it comes out quoted and escaped.
            // {"b":1,"a":[2]} becomes {"a":[2],"b":1}.
            out += write_compact(Value(*members[index].first));
            out.push_back(':');
            write_canonical(*members[index].second, out);
        }
        out.push_back('}');
        return;
    }
    // Elements keep their order, because order is part of an array's meaning: [1,2] and [2,1] get
    // different digests.
    if (value.is_array()) {
        out.push_back('[');
        for (std::size_t index = 0; index < value.size(); ++index) {
            if (index > 0)
                out.push_back(',');
            write_canonical(value[index], out);
        }
        out.push_back(']');
        return;
    }
    out += write_compact(value);
}

CategoryPayload single_state_unit(Value value)
{
    CategoryPayload payload;
    // The key must stay the one match_sync_slot_key accepts for these categories.
    payload.emplace("state", std::move(value));
    return payload;
}

CategoryPayload collect_prefs(Value const* prefs, std::optional<std::string> const& theme)
{
    // Missing or non-object preferences count as empty, so a theme alone still makes a unit.
    Value rest = prefs && prefs->is_object() ? *prefs : Value::object();
    // Shortcuts travel as the hotkeys unit; left in, a hotkey edit would also change the digest of
    // this one.
    rest.erase("shortcuts");
    Value unit = Value::object();
    unit["prefs"] = std::move(rest);
    if (theme) {
        // Trimmed so that a trailing newline in theme.txt doesn't count as a change; a blank theme
        // is left out.
        auto const trimmed = core::trim(*theme);
        if (!trimmed.empty())
            unit["theme"] = std::string(trimmed);
    }
    return single_state_unit(std::move(unit));
}

CategoryPayload collect_hotkeys(Value const& prefs)
{
    // Stays empty when the file has no shortcuts object, so a readable prefs.json always gives a
    // hotkeys unit.
    Value shortcuts = Value::object();
    if (auto const* member = core::json_find(prefs, "shortcuts"); member && member->is_object())
        shortcuts = *member;
    Value unit = Value::object();
    unit["shortcuts"] = std::move(shortcuts);
    return single_state_unit(std::move(unit));
}

CategoryPayload collect_charts(std::filesystem::path const& folder, PayloadSources const& sources)
{
    auto const state = read_config_json(folder, "chart_state.json");
    // An unreadable file, a state that is no object and an unset source all end in a payload
    // without units.
    if (!state || !state->is_object() || !sources.chart_sync_entries)
        return {};
    auto const entries = sources.chart_sync_entries(*state);
    if (!entries || !entries->is_object())
        return {};
    CategoryPayload payload;
    for (auto const& [key, entry] : entries->items())
        payload.insert_or_assign(key, entry);
    return payload;
}

CategoryPayload collect_dock_presets(std::filesystem::path const& folder, PayloadSources const& sources)
{
    if (!sources.dock_presets)
        return {};
    CategoryPayload payload;
    for (auto& preset : sources.dock_presets(folder)) {
        // A preset without JSON is skipped rather than sent as an empty unit. With a repeated id
        // the later preset wins.
        if (preset.json)
            payload.insert_or_assign("preset-" + preset.id, std::move(*preset.json));
    }
    return payload;
}

} // namespace

std::optional<std::int64_t> lenient_i64(Value const* value)
{
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    if (!value)
        return std::nullopt;
    // Tested before the signed case because the library also counts unsigned numbers as integers;
    // there, a value above the signed maximum would wrap to a negative one. Here
    // 18446744073709551615 becomes the maximum.
    if (value->is_number_unsigned()) {
        auto const number = value->get<std::uint64_t>();
        return number > std::uint64_t(max) ? max : std::int64_t(number);
    }
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    if (value->is_number_float()) {
        auto const number = value->get<double>();
        if (std::isnan(number))
            return 0;
        // 2^63 is exactly representable; anything at or above it saturates.
        if (number >= 9223372036854775808.0)
            return max;
        // The lower bound is exactly the minimum, so what passes both tests fits the cast below.
        if (number <= -9223372036854775808.0)
            return min;
        // Fractions are cut towards zero: -1.9 gives -1.
        return std::int64_t(std::trunc(number));
    }
    if (value->is_string()) {
        auto text = core::trim(value->get_ref<std::string const&>());
        // One optional sign; from_chars takes "-" but not "+".
        auto digits = text;
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
            digits.remove_prefix(1);
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        // Checked on the part after the sign, so "+-5" is refused although from_chars would accept
        // the "-5" left after the plus. " +42 " gives 42.
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        std::int64_t number = 0;
        auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // Text out of range gives nothing, whereas a JSON number out of range is clamped.
        if (error != std::errc {} || end != text.data() + text.size())
            return std::nullopt;
        return number;
    }
    return std::nullopt;
}

std::optional<Value> chart_sync_entries_of_file(Value const& chart_state)
{
    // Entries dropped while reading are not reported here: the store reports them when it loads.
    DroppedChartItems dropped;
    auto state = chart_state_from_json(chart_state, &dropped);
    if (!state)
        return std::nullopt;
    // Numbering is settled on a copy inside the builder, so charts without a number get one for
    // the payload and the file isn't rewritten.
    return build_chart_sync_entries(*state);
}

std::vector<DockPresetUnit> stored_dock_preset_units(std::filesystem::path const& folder)
{
    std::vector<DockPresetUnit> units;
    for (auto const& preset : load_dock_presets(folder))
        units.push_back({ preset.id, dock_preset_to_json(preset) });
    return units;
}

Value payload_entry_value(PayloadEntry const& entry)
{
    Value object = Value::object();
    object["v"] = entry.v;
    object["updatedAt"] = entry.updated_at;
    object["app"] = entry.app;
    object["data"] = entry.data;
    // The member is written as null when there is no compressed form, which the decoder treats
    // like a missing one.
    object["dataGz"] = entry.data_gz ? Value(*entry.data_gz) : Value(nullptr);
    return object;
}

// A missing file, bad UTF-8 and malformed JSON all give the same empty result; the caller can't
// tell them apart.
std::optional<Value> read_config_json(std::filesystem::path const& folder, std::string_view file_name)
{
    auto const text = read_config_text(folder, file_name);
    if (!text)
        return std::nullopt;
    auto value = read_value_text(*text);
    if (!value)
        return std::nullopt;
    return std::move(*value);
}

std::optional<std::string> read_config_text(std::filesystem::path const& folder, std::string_view file_name)
{
    auto bytes = core::read_regular_file(folder / file_name, max_stored_file_bytes);
    // Ill-formed text is refused whole instead of being repaired, so changed characters are never
    // sent as the user's data.
    if (!bytes || core::first_ill_formed_utf8(*bytes))
        return std::nullopt;
    return std::move(*bytes);
}

CategoryPayload collect_category_payload(SyncCategory category, PayloadSources const& sources)
{
    auto const folder = sync_config_dir();
    if (!folder)
        return {};
    return collect_category_payload(category, *folder, sources);
}

CategoryPayload collect_category_payload(
    SyncCategory category, std::filesystem::path const& folder, PayloadSources const& sources)
{
    switch (category) {
    case SyncCategory::DesktopPrefs: {
        auto const prefs = read_config_json(folder, "prefs.json");
        auto const theme = read_config_text(folder, "theme.txt");
        // Either file is enough for a unit; only when both are unreadable is there none.
        if (!prefs && !theme)
            return {};
        return collect_prefs(prefs ? &*prefs : nullptr, theme);
    }
    case SyncCategory::DesktopHotkeys: {
        auto const prefs = read_config_json(folder, "prefs.json");
        if (!prefs)
            return {};
        return collect_hotkeys(*prefs);
    }
    case SyncCategory::DesktopCanvas:
    case SyncCategory::DesktopDock: {
        // The document is passed on as it stands, without a check of its shape.
        auto value = read_config_json(folder, category == SyncCategory::DesktopCanvas ? "canvas.json" : "layout.json");
        if (!value)
            return {};
        return single_state_unit(std::move(*value));
    }
    case SyncCategory::DesktopCharts: return collect_charts(folder, sources);
    case SyncCategory::DesktopDockPresets: return collect_dock_presets(folder, sources);
    }
    return {};
}

// An empty result means the value can't be sent, because compression failed or the outcome is too
// long. That differs from an entry without data, which is returned when there is no value.
std::optional<PayloadEntry> build_payload_entry(std::optional<Value> const& value, std::int64_t updated_at)
{
    PayloadEntry entry;
    entry.updated_at = updated_at;
    // Only the time is filled in, which is how the removal of a unit is announced.
    if (!value)
        return entry;
    auto const text = write_compact(*value);
    // The limit applies to the compact text, not to the file's size on disk.
    if (text.size() <= inline_payload_limit) {
        entry.data = *value;
        return entry;
    }
    // The encoded length is worked out before encoding: 9 bytes need 12 characters, 10 bytes need
    // (10 + 2) / 3 * 4 = 16.
    auto const compressed = core::gzip_compress(text, payload_gzip_level);
    if (!compressed)
        return std::nullopt;
    // Four base64 characters per started group of three bytes.
    if ((compressed->size() + 2) / 3 * 4 > max_payload_gz_base64)
        return std::nullopt;
    entry.data_gz = core::base64_encode(*compressed);
    return entry;
}

RemoteEntry decode_payload_entry(std::optional<Value> const& entry)
{
    if (!entry || !entry->is_object())
        return RemoteAbsent {};
    // A missing or unreadable version counts as 1. Those below 1 become 0, so the tests below only
    // separate under 2 from 2 and up.
    auto version = lenient_i64(core::json_find(*entry, "v")).value_or(1);
    if (version < 1)
        version = 0;

    std::optional<Value> data;
    bool has_data = false;
    auto const* compressed = core::json_find(*entry, "dataGz");
    auto const* inline_data = core::json_find(*entry, "data");
    // Compressed data goes first; inline data is looked at only when "dataGz" is missing, empty or
    // no string.
    if (compressed && compressed->is_string() && !compressed->get_ref<std::string const&>().empty()) {
        // Set before decoding, so broken data ends as RemoteUnreadable. Taken as absent, it would
        // let decide_unit push the local value over it.
        has_data = true;
        auto const bytes = core::base64_decode(core::trim(compressed->get_ref<std::string const&>()));
        if (bytes) {
            // The limit bounds the inflated size, since a small compressed text can expand to a
            // very large one.
            if (auto text = core::gzip_decompress(*bytes, max_inflated_payload)) {
                if (auto value = read_value_text(*text))
                    data = std::move(*value);
            }
        }
    } else if (inline_data && !inline_data->is_null()) {
        has_data = true;
        // Inline data may also arrive as JSON text inside a string: "{\"a\":1}" is read as an
        // object, and text that doesn't parse leaves the entry unreadable.
        if (inline_data->is_string()) {
            if (auto value = read_value_text(inline_data->get_ref<std::string const&>()))
                data = std::move(*value);
        } else {
            data = *inline_data;
        }
    }

    auto const updated_at = lenient_i64(core::json_find(*entry, "updatedAt"));
    // Without data, a time of at least 1 and a version below 2 mean the unit was cleared. Time 0,
    // no time or a newer version mean it is absent.
    if (!has_data) {
        if (updated_at && *updated_at >= 1 && version < 2)
            return RemoteCleared { *updated_at };
        return RemoteAbsent {};
    }
    // Tested before the data, so an entry in a newer form is reported as too new even when its
    // contents couldn't be decoded.
    if (version >= 2)
        return RemoteTooNew { version };
    if (!data)
        return RemoteUnreadable {};
    // A missing time becomes 0, so any local edit with a positive time counts as newer.
    return RemoteValue { std::move(*data), updated_at.value_or(0) };
}

std::string json_digest(Value const& value)
{
    std::string text;
    write_canonical(value, text);
    auto const digest = core::sha256(text);
    if (!digest) {
        // Only an exhausted crypto library gets here; the fixed text is logged, not hidden.
        log()->warn("cloud sync: couldn't compute a digest: {}", digest.error().message);
        // Has the 24 characters of a real digest.
        return std::string(24, '0');
    }
    // The first 12 of the hash's 32 bytes, written as 24 hex digits. Stored digests are compared
    // with these, so another length would make every unit look changed.
    return core::lower_hex(std::span(digest->data(), 12));
}

std::string payload_digest(std::optional<Value> const& value)
{
    // No value and a JSON null share one digest, so a local null matches a cleared remote unit.
    return value ? json_digest(*value) : json_digest(Value(nullptr));
}

UnitDecision decide_unit(
    std::optional<Value> const& local, RemoteEntry const& remote, CatState const& state, SameAccount same_account)
{
    // With nothing on the server there are no times to weigh: a local value is pushed whatever the
    // bookkeeping says.
    if (std::holds_alternative<RemoteAbsent>(remote))
        return local ? UnitDecision { UnitPushLocal {} } : UnitDecision { UnitInSync {} };
    // Neither side is touched, so data that can't be read here isn't overwritten.
    if (std::holds_alternative<RemoteTooNew>(remote) || std::holds_alternative<RemoteUnreadable>(remote))
        return UnitSkip {};

    // Stays empty for a cleared unit and then digests like null.
    std::optional<Value> remote_value;
    std::int64_t remote_time = 0;
    if (auto const* cleared = std::get_if<RemoteCleared>(&remote)) {
        remote_time = cleared->updated_at;
    } else if (auto const* pulled = std::get_if<RemoteValue>(&remote)) {
        remote_value = pulled->value;
        remote_time = pulled->updated_at;
    }

    // Contents are compared before times, so equal values are never transferred. With a remote
    // time of 100, a changed local value edited at 101 is pushed and one edited at 100 gives way.
    // A local removal with a newer edit time is pushed in the same way.
    auto const local_digest = payload_digest(local);
    if (local_digest == payload_digest(remote_value))
        return UnitInSync {};
    // Ties go to the server: only a strictly newer local edit keeps the local value.
    if (same_account == SameAccount::Yes && state.synced && local_digest != *state.synced && state.edited_at
        && *state.edited_at > remote_time)
        return UnitPushLocal {};
    // The server also wins for a different account, or when the unit has no synced digest or no
    // edit time.
    if (remote_value)
        return UnitApplyRemote { std::move(*remote_value) };
    return UnitRemoveLocal {};
}

void backup_category_files(SyncCategory category)
{
    if (auto const folder = sync_config_dir())
        backup_category_files(category, *folder);
}

// The first copy is the one kept: later calls find it and leave it, so it isn't replaced by files
// that sync has already changed. A failed copy is logged and the next file is still tried.
void backup_category_files(SyncCategory category, std::filesystem::path const& folder)
{
    for (auto const file_name : sync_category_files(category)) {
        auto const source = folder / file_name;
        auto const copy = folder / (std::string(file_name) + ".before-sync");
        std::error_code error;
        if (!std::filesystem::exists(source, error))
            continue;
        // When the check itself fails, it is unknown whether a copy exists, so the file is passed
        // over.
        if (std::filesystem::exists(copy, error) || error)
            continue;
        // copy_options::none refuses an existing target, so a copy made meanwhile is kept too.
        if (std::filesystem::copy_file(source, copy, std::filesystem::copy_options::none, error))
            log()->info("cloud sync: kept {} as {}", file_name, copy.string());
        else
            log()->warn("cloud sync: couldn't back up {}: {}", file_name, error.message());
    }
}

} // namespace kovex::storage

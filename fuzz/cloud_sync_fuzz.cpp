// Fuzz target: any bytes as cloud_sync.json (the text reader and the file loader), as a pulled
// entry (parsed JSON, a gzip member sent as "dataGz", a text sent inline as "data") and as each
// local file a category collects. Bookkeeping read writes valid UTF-8 that reads back as the
// same; a pulled value is a value of its own wire entry; inflating stops at its limit; every
// collected unit travels through its wire entry unchanged.
#include "fuzz_support.h"

#include <kovex/core/base64.h>
#include <kovex/core/gzip.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/storage/cloud_sync/cloud_sync_payloads.h>
#include <kovex/storage/codec.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

using namespace kovex::storage;
using kovex::fuzzing::check;

namespace {

// Takes a state that was read, so its own text must read back; comparing the two texts as well
// catches a writer whose output varies for equal states.
void check_state_writes_back(SyncState const& state)
{
    auto const text = encode_sync_state(state);
    check(kovex::fuzzing::is_valid_utf8(text), "the written bookkeeping is valid UTF-8");
    auto const again = decode_sync_state(text);
    check(again.has_value() && *again == state, "the written bookkeeping reads as the same");
    check(encode_sync_state(*again) == text, "writing the bookkeeping read back gives the same text");
    // Each key listed for a category must lead back, through the path built from category and key,
    // to an entry in `state.units`.
    for (auto const category : all_sync_categories())
        for (auto const& key : stored_unit_keys(state, category))
            check(state.units.contains(sync_unit_path(category, key)), "a stored unit key names its bookkeeping");
}

// The digest has to depend on the value alone: writing it compactly and reading it again must not
// change it, whatever spacing the input had.
void check_digest(Value const& value)
{
    auto const digest = json_digest(value);
    check(digest.size() == 24
            && std::all_of(
                digest.begin(), digest.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }),
        "a digest is 24 lowercase hexadecimal digits");
    auto const again = read_value_text(write_compact(value));
    check(again.has_value() && json_digest(*again) == digest, "a value read back has the same digest");
}

// A unit value (an object or an array: what the categories collect) pushed at `updated_at`
// comes back from its wire entry as itself.
void check_travels(Value const& value, std::int64_t updated_at)
{
    check_digest(value);
    // A bare scalar such as 7 has its digest checked above but is not sent through a wire entry.
    if (!value.is_object() && !value.is_array())
        return;
    auto const entry = build_payload_entry(value, updated_at);
    check(entry.has_value(), "a small unit has a wire entry");
    auto const back = decode_payload_entry(payload_entry_value(*entry));
    // `get_if` gives null when the entry decoded to another alternative, so `pulled` is tested
    // before it is dereferenced.
    auto const* pulled = std::get_if<RemoteValue>(&back);
    check(pulled && pulled->value == value && pulled->updated_at == updated_at, "a unit travels unchanged");
}

// Whichever alternative the decoder chose, its own rule is checked; a value is sent out again with
// the time it came with.
void check_pulled(RemoteEntry const& entry)
{
    if (auto const* value = std::get_if<RemoteValue>(&entry))
        check_travels(value->value, value->updated_at);
    if (auto const* too_new = std::get_if<RemoteTooNew>(&entry))
        check(too_new->version >= 2, "only a version from 2 on is too new");
    if (auto const* cleared = std::get_if<RemoteCleared>(&entry))
        check(cleared->updated_at >= 1, "a removal has its time");
}

// Version and time are fixed at 1, so that the data alone decides whether the entry decodes to a
// value.
Value entry_with(std::string_view member, Value data)
{
    Value entry = Value::object();
    entry["v"] = 1;
    entry["updatedAt"] = 1;
    entry[std::string(member)] = std::move(data);
    return entry;
}

void check_pulled_forms(std::string_view text)
{
    // Here the input is the whole entry, so the fuzzer also picks the version, the time and the
    // members, which the two forms below fix.
    if (auto const value = read_value_text(text))
        check_pulled(decode_payload_entry(*value));

    auto const inflated = kovex::core::gzip_decompress(text, max_inflated_payload);
    if (inflated)
        check(inflated->size() <= max_inflated_payload, "inflating stops at its limit");
    auto const compressed = decode_payload_entry(entry_with("dataGz", kovex::core::base64_encode(text)));
    // Gzipped `{}` must give a value; gzipped `{` inflates but is no JSON, so both sides are
    // false. The `&&` keeps a failed inflation from being dereferenced.
    check(std::holds_alternative<RemoteValue>(compressed) == (inflated && read_value_text(*inflated).has_value()),
        "a gzip member is a value exactly when it inflates to JSON");
    check_pulled(compressed);

    // A JSON string holds UTF-8, so other bytes cannot be sent inline. The gzip form above takes
    // any bytes because base64 turns them into ASCII.
    if (!kovex::fuzzing::is_valid_utf8(text))
        return;
    auto const inline_text = decode_payload_entry(entry_with("data", std::string(text)));
    check(std::holds_alternative<RemoteValue>(inline_text) == read_value_text(text).has_value(),
        "an inline text is a value exactly when it is JSON");
    check_pulled(inline_text);
}

constexpr std::array<std::string_view, 5> collected_files { "prefs.json", "theme.txt", "canvas.json", "layout.json",
    "chart_state.json" };

void check_collected(kovex::fuzzing::ScratchConfigHome const& home, std::string_view text)
{
    // Every file is in place before the first category is collected, and all hold the same text,
    // so one input reaches each file's reader.
    for (auto const name : collected_files)
        home.put(name, text);
    for (auto const category : all_sync_categories()) {
        for (auto const& [key, unit] : collect_category_payload(category)) {
            check(match_sync_slot_key(category, key), "a collected unit has a key of its category");
            check(kovex::fuzzing::is_valid_utf8(write_compact(unit)), "a collected unit writes valid UTF-8");
            check_travels(unit, 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static auto const& home = kovex::fuzzing::scratch_config_home(
        { "kovex_storage::cloud_sync", "kovex_storage::chart_state", "kovex_storage::dock_presets" });
    // The home is set up once per process and shared by all inputs; emptying it keeps one input's
    // files from affecting the next.
    home.clear();
    auto const text = kovex::fuzzing::input_text(data, size);

    auto const state = decode_sync_state(text);
    if (state)
        check_state_writes_back(*state);
    home.put("cloud_sync.json", text);
    // The loader takes no path and finds the file in the scratch home, so it must be written
    // first. Text that does not read loads as a default state.
    auto const loaded = load_sync_state();
    check(loaded == state.value_or(SyncState {}), "the file loads as its text reads");

    check_pulled_forms(text);
    check_collected(home, text);
    return 0;
}

// Fuzz target: any bytes as chart_state.json, through the text reader with its lenient
// collections, the reader of a parsed value and the file loader. What is read writes valid
// UTF-8 that reads back, with nothing dropped, as the same state; the loaded state has unique
// sync numbers from 1 to 10; its sync entries, applied to it, give the same entries again.
#include "fuzz_support.h"

#include <kovex/storage/chart_state/chart_state_records.h>
#include <kovex/storage/chart_state/chart_state_store.h>
#include <kovex/storage/chart_state/chart_sync_entries.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/storage/codec.h>
#include <kovex/storage/stored_file.h>

#include <nlohmann/json.hpp>

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex::storage;
using kovex::fuzzing::check;

namespace {

void check_dropped(DroppedChartItems const& dropped)
{
    for (auto const& item : dropped)
        check(!item.to_string().empty() && kovex::fuzzing::is_valid_utf8(item.to_string()),
            "a dropped entry says why in valid UTF-8");
}

void check_writes_back(ChartState const& state)
{
    auto const text = write_chart_state(state);
    check(kovex::fuzzing::is_valid_utf8(text), "the written form is valid UTF-8");
    DroppedChartItems dropped;
    auto const again = parse_chart_state(text, &dropped);
    check(again.has_value() && dropped.empty(), "the written form reads with nothing dropped");
    check(*again == state, "the written form reads as the same state");
    check(write_chart_state(*again) == text, "writing the state read back gives the same text");
}

void check_slot_keys(ChartState const& state)
{
    for_each_chart_in_walk_order(state, [](ChartSlot slot, ChartPrefs const&) {
        check(parse_chart_slot_key(format_chart_slot_key(slot)) == slot, "a chart's key reads as its slot");
    });
}

void check_sync_numbers(ChartState const& state)
{
    std::bitset<256> taken;
    for_each_chart_in_walk_order(state, [&](ChartSlot, ChartPrefs const& prefs) {
        if (!prefs.slot)
            return;
        check(*prefs.slot >= 1 && *prefs.slot <= 10 && !taken.test(*prefs.slot), "sync numbers are 1 to 10, once each");
        taken.set(*prefs.slot);
    });
}

// The state's own entries, as a pull would bring them back, change nothing they carry.
void check_sync_entries(ChartState const& state)
{
    auto const entries = build_chart_sync_entries(state);
    check(entries.is_object(), "the sync entries are an object");
    std::vector<ReceivedChartEntry> received;
    for (auto const& [key, entry] : entries.items()) {
        check(match_sync_slot_key(SyncCategory::DesktopCharts, key), "each entry has a slot key");
        received.push_back({ static_cast<std::uint8_t>(std::stoul(key.substr(4))), entry });
    }
    auto applied = state;
    check(apply_chart_sync_entries(applied, received).has_value(), "the state's own entries apply");
    check(build_chart_sync_entries(applied) == entries, "applying the entries keeps what they carry");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static auto const& home = kovex::fuzzing::scratch_config_home({ "kovex_storage::chart_state" });
    home.clear();
    auto const text = kovex::fuzzing::input_text(data, size);

    DroppedChartItems dropped;
    auto const state = parse_chart_state(text, &dropped);
    if (state) {
        check_dropped(dropped);
        check_writes_back(*state);
        check_slot_keys(*state);
        // Without repeated keys, which the text's reader refuses in a chart record and a parsed
        // value has lost, the parsed value reads as the text did.
        auto const document = parse_document(text);
        std::vector<kovex::storage::ReadError> repeats;
        find_repeated_keys(document->root(), repeats);
        if (repeats.empty()) {
            DroppedChartItems from_value_dropped;
            auto const from_value = chart_state_from_json(document->value(), &from_value_dropped);
            check(from_value.has_value() && *from_value == *state, "the parsed value reads as the text did");
        }
    }

    auto const loaded = read_chart_state_file(home.put("chart_state.json", text));
    check_writes_back(loaded);
    check_sync_numbers(loaded);
    check_sync_entries(loaded);
    if (state && kovex::fuzzing::is_valid_utf8(text)) {
        auto normalised = *state;
        normalize_chart_sync_numbers(normalised);
        check(loaded == normalised, "the file loads as its text reads");
    }
    return 0;
}

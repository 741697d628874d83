// The desktop-charts sync entries: built from the numbered charts of a state, applied to a state
// or to the store all or nothing.
#include <kovex/storage/chart_state/chart_sync_entries.h>

#include <kovex/core/json.h>
#include <kovex/core/log.h>

#include <algorithm>
#include <bitset>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace kovex::storage {

namespace {

auto log()
{
    return core::logger("kovex_storage::chart_state");
}

constexpr std::string_view no_chart_key_error = "slot without a chart key";

// The form a zazo text travels in: the JSON value it holds when it is one value with only white
// space after it, else the text itself. A text holding a JSON string or null also travels as
// itself, because the receiver stores a string unchanged and drops a null: sending the parsed
// value would turn "\"abc\"" into "abc" and "null" into no zazo at all.
Value zazo_to_entry_value(std::string const& zazo)
{
    auto parsed = read_value_text(zazo);
    if (!parsed || parsed->is_string() || parsed->is_null())
        return Value(zazo);
    return std::move(*parsed);
}

// The received "prefs" value made readable: a "zazo" that is neither text nor null becomes its
// compact JSON text, a null "zazo" is left out.
Value received_prefs_value(Value prefs)
{
    if (!prefs.is_object())
        return prefs;
    auto const zazo = prefs.find("zazo");
    if (zazo == prefs.end() || zazo->is_string())
        return prefs;
    if (zazo->is_null())
        prefs.erase(zazo);
    else
        *zazo = write_compact(*zazo);
    return prefs;
}

// One received entry after its checks: the chart it names and the record, or nothing for an
// entry that only empties its number.
struct CheckedEntry {
    std::uint8_t number { 0 };
    std::optional<ChartSlot> slot;
    ChartPrefs prefs;
    DroppedChartItems dropped;
};

Result<CheckedEntry> check_entry(ReceivedChartEntry const& entry)
{
    CheckedEntry checked;
    checked.number = entry.number;
    if (!entry.value)
        return checked;
    auto const* chart = core::json_find(*entry.value, "chart");
    if (!chart || !chart->is_string())
        return fail(std::string(no_chart_key_error));
    checked.slot = parse_chart_slot_key(chart->get_ref<std::string const&>());
    if (!checked.slot)
        return fail(std::string(no_chart_key_error));
    // A missing "prefs" reads as null, which the reader refuses as no record.
    auto const* prefs_member = core::json_find(*entry.value, "prefs");
    auto const prefs_value = received_prefs_value(prefs_member ? *prefs_member : Value());
    checked.prefs = KX_TRY(chart_prefs_from_json(prefs_value, &checked.dropped));
    checked.prefs.slot = entry.number;
    return checked;
}

void store_chart(ChartState& state, ChartSlot slot, ChartPrefs prefs)
{
    switch (slot.kind) {
    case ChartSlotKind::Dock: state.dock = std::move(prefs); return;
    case ChartSlotKind::DockExtra: state.dock_extra.insert_or_assign(slot.number, std::move(prefs)); return;
    case ChartSlotKind::Canvas: state.canvas.insert_or_assign(slot.number, std::move(prefs)); return;
    }
}

void remove_chart(ChartState& state, ChartSlot slot)
{
    switch (slot.kind) {
    case ChartSlotKind::Dock:
        // The dock chart always has a record; losing its number it goes back to the default.
        state.dock = default_chart_prefs();
        return;
    case ChartSlotKind::DockExtra: state.dock_extra.erase(slot.number); return;
    case ChartSlotKind::Canvas: state.canvas.erase(slot.number); return;
    }
}

} // namespace

Value build_chart_sync_entries(ChartState const& state)
{
    auto numbered = state;
    normalize_chart_sync_numbers(numbered);
    Value entries = Value::object();
    for_each_chart_in_walk_order(numbered, [&](ChartSlot slot, ChartPrefs const& prefs) {
        if (!prefs.slot)
            return;
        auto prefs_value = chart_prefs_to_json(prefs);
        prefs_value.erase("slot");
        if (prefs.zazo)
            prefs_value["zazo"] = zazo_to_entry_value(*prefs.zazo);
        Value entry = Value::object();
        entry["chart"] = format_chart_slot_key(slot);
        entry["prefs"] = std::move(prefs_value);
        // Normalised numbers are unique, so every name is new.
        core::json_append_new_member(entries, "slot" + std::to_string(*prefs.slot), std::move(entry));
    });
    return entries;
}

Result<void> apply_chart_sync_entries(ChartState& state, std::span<ReceivedChartEntry const> entries)
{
    std::vector<CheckedEntry> checked;
    checked.reserve(entries.size());
    for (auto const& entry : entries) {
        checked.push_back(KX_TRY(check_entry(entry)));
    }

    std::vector<ChartSlot> named;
    std::bitset<256> received_numbers;
    for (auto const& entry : checked) {
        received_numbers.set(entry.number);
        if (entry.slot)
            named.push_back(*entry.slot);
    }

    // A chart holding a received number gives way to the entry, unless an entry names it.
    std::vector<ChartSlot> displaced;
    for_each_chart_in_walk_order(state, [&](ChartSlot slot, ChartPrefs const& prefs) {
        if (prefs.slot && received_numbers.test(*prefs.slot) && std::ranges::find(named, slot) == named.end())
            displaced.push_back(slot);
    });
    for (auto const slot : displaced)
        remove_chart(state, slot);

    for (auto& entry : checked) {
        if (!entry.slot)
            continue;
        for (auto const& item : entry.dropped)
            log()->warn("synced chart slot{}: dropped unreadable entry ({})", entry.number, item.to_string());
        store_chart(state, *entry.slot, std::move(entry.prefs));
    }

    normalize_chart_sync_numbers(state);
    return {};
}

Result<void> apply_synced_chart_slots(std::span<ReceivedChartEntry const> entries, ChartStateStore& store)
{
    auto applied = store.with_state([&](ChartState& state) { return apply_chart_sync_entries(state, entries); });
    if (!applied)
        return applied;
    store.save_now();
    return {};
}

} // namespace kovex::storage

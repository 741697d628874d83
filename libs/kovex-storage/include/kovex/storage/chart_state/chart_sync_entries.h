// The desktop-charts category of cloud sync: each chart with a sync number travels as one entry
// ("slot<n>": its chart key and record); pulled entries are applied to the store all or nothing.
#pragma once

#include <kovex/storage/chart_state/chart_state_records.h>
#include <kovex/storage/chart_state/chart_state_store.h>

#include <cstdint>
#include <kovex/core/result.h>
#include <optional>
#include <span>
#include <string>

namespace kovex::storage {

// One pulled entry: the sync number and the entry object, or nothing when the slot is empty.
struct ReceivedChartEntry {
    std::uint8_t number { 0 };
    std::optional<Value> value {};
};

// "slot<n>": {"chart": key, "prefs": record without "slot"} per numbered chart, in walk order of
// a normalised copy; a zazo text holding one JSON value other than a string or null travels as
// that value, any other zazo text as itself.
Value build_chart_sync_entries(ChartState const& state);

// Checks every entry, then lets each replace the chart that holds its number here; the error
// first bad entry fails the whole apply and leaves the state untouched.
Result<void> apply_chart_sync_entries(ChartState& state, std::span<ReceivedChartEntry const> entries);

// The apply on the store under its lock, then an immediate write on the calling thread.
Result<void> apply_synced_chart_slots(std::span<ReceivedChartEntry const> entries, ChartStateStore& store);

} // namespace kovex::storage

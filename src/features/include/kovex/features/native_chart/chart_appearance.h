// A chart's appearance map (option key → JSON value, only what the user changed): setting and
// removing one key, the reset of the known keys, and laying the map over the theme's chrome
// style and the engine's default options.
#pragma once

#include <kovex/chart/chrome.h>
#include <kovex/chart/options.h>
#include <kovex/storage/chart_state/chart_state_records.h>

#include <array>
#include <optional>
#include <string_view>

namespace kovex::features::native_chart {

using AppearanceMap = storage::ChartValueMap;

// The 31 keys the native chart reads, in reset order.
std::array<std::string_view, 31> const& known_chart_option_keys();

// Sets the key (absent or null removes it); whether the map changed. Values equal only when of
// the same JSON kind, numbers of the same number kind too, so 1 over 1.0 is a change.
bool chart_option_set(AppearanceMap& map, std::string_view key, std::optional<storage::Value> value);
// Removes the known keys; whether any was there.
bool clear_known_chart_options(AppearanceMap& map);
// Deep equality that tells integer, unsigned and floating numbers apart.
bool same_json_value(storage::Value const& a, storage::Value const& b);

// Lays the map over the base records; the options come out normalised.
void apply_chart_appearance(AppearanceMap const& map, chart::ChartChromeStyle& chrome, chart::ChartOptions& options);

} // namespace kovex::features::native_chart

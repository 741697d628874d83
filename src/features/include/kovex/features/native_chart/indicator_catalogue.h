// The indicators a native chart knows: the catalogue with names, panes, parameters and
// defaults, the default colours, reading and writing an indicator's stored inputs, and turning
// the indicator list into the chart engine's studies.
#pragma once

#include <kovex/chart/color.h>
#include <kovex/chart/studies.h>
#include <kovex/chart/time_zone.h>
#include <kovex/storage/chart_state/chart_state_records.h>

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::native_chart {

using storage::ChartIndicator;

inline constexpr std::size_t max_chart_indicators = 32;

struct IndicatorParam {
    std::string_view key;
    std::string_view label;
    double default_value { 0 };
    bool integer { true };
    bool zero_allowed { false };
};

struct IndicatorDef {
    std::string_view id;
    std::string_view name;
    std::string_view description;
    std::span<IndicatorParam const> params;
    bool on_price_chart { true };
    bool has_source { false };
};

std::span<IndicatorDef const> indicator_catalogue();
IndicatorDef const* find_indicator_def(std::string_view id);

struct PriceSourceDef {
    std::string_view id;
    std::string_view label;
    chart::StudySource code;
};
std::span<PriceSourceDef const> price_sources();

ChartIndicator new_chart_indicator(std::string_view kind, std::span<ChartIndicator const> existing);
void set_indicator_number(ChartIndicator& indicator, IndicatorParam const& param, double value);
void set_indicator_source(ChartIndicator& indicator, std::string_view source);

// The JSON number stored under the key, if any.
std::optional<double> number_input(ChartIndicator const& indicator, std::string_view key);

// A whole number 1 to 1,000 under the key, else the default.
std::uint64_t indicator_integer(ChartIndicator const& indicator, IndicatorParam const& param);

std::optional<chart::ChartStudy> study_from_indicator(
    chart::ZoneId zone, std::size_t position, ChartIndicator const& indicator);
// The studies of the first 32 indicators, in order.
std::vector<chart::ChartStudy> collect_engine_studies(std::span<ChartIndicator const> indicators, chart::ZoneId zone);

// "#rrggbb" when opaque, else the CSS rgba form.
std::string picker_color_text(chart::Rgba color);

} // namespace kovex::features::native_chart

// Defaults and limits of the chart options, and the settings keys of their fields.
#include <kovex/chart/options.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kovex::chart {

namespace {

template<typename Number>
void clamp_field(Number& value, Number fallback, Number low, Number high)
{
    if (!std::isfinite(value))
        value = fallback;
    value = std::clamp(value, low, high);
}

constexpr std::array<ChartOptionKey, 29> option_keys { {
    { "grid.vertLines.color", ChartOptionField::VertGridColor },
    { "grid.vertLines.visible", ChartOptionField::VertGridVisible },
    { "grid.horzLines.color", ChartOptionField::HorzGridColor },
    { "grid.horzLines.visible", ChartOptionField::HorzGridVisible },
    { "crosshair.width", ChartOptionField::CrosshairWidth },
    { "crosshair.color", ChartOptionField::CrosshairColor },
    { "crosshair.labelBackground", ChartOptionField::CrosshairLabelBackground },
    { "crosshair.opacity", ChartOptionField::CrosshairOpacity },
    { "crosshair.style", ChartOptionField::CrosshairStyle },
    { "candles.upColor", ChartOptionField::UpColor },
    { "candles.downColor", ChartOptionField::DownColor },
    { "layout.fontSize", ChartOptionField::FontSize },
    { "margins.top", ChartOptionField::MarginTop },
    { "margins.bottom", ChartOptionField::MarginBottom },
    { "margins.right", ChartOptionField::MarginRightBars },
    { "candles.wickUpColor", ChartOptionField::WickUpColor },
    { "candles.wickDownColor", ChartOptionField::WickDownColor },
    { "candles.borderUpColor", ChartOptionField::BorderUpColor },
    { "candles.borderDownColor", ChartOptionField::BorderDownColor },
    { "candles.bodyVisible", ChartOptionField::BodyVisible },
    { "candles.wickVisible", ChartOptionField::WickVisible },
    { "candles.borderVisible", ChartOptionField::BorderVisible },
    { "priceScale.borderColor", ChartOptionField::PriceScaleBorderColor },
    { "panes.separatorColor", ChartOptionField::PaneSeparatorColor },
    { "priceScale.currentPriceLineColor", ChartOptionField::CurrentPriceLineColor },
    { "priceScale.currentPriceLine", ChartOptionField::CurrentPriceLine },
    { "priceScale.priceLabel", ChartOptionField::PriceLabel },
    { "priceScale.countdown", ChartOptionField::Countdown },
    { "priceScale.labelsVisible", ChartOptionField::PriceLabelsVisible },
} };

} // namespace

ChartOptions default_chart_options()
{
    return {};
}

void clamp_chart_options(ChartOptions& options)
{
    clamp_field(options.crosshair_width, 1.0, 0.5, 8.0);
    clamp_field(options.crosshair_opacity, 0.4f, 0.0f, 1.0f);
    clamp_field(options.font_size, 11.0, 6.0, 32.0);
    clamp_field(options.margin_top, 10.0, 0.0, 40.0);
    clamp_field(options.margin_bottom, 10.0, 0.0, 40.0);
    clamp_field(options.margin_right_bars, 10.0, 0.0, 200.0);
    options.margin_right_bars = std::round(options.margin_right_bars);
    clamp_field(options.volume_height_ratio, 0.2, 0.05, 0.5);
    clamp_field(options.volume_opacity, 0.5f, 0.0f, 1.0f);
}

std::span<ChartOptionKey const> chart_option_keys()
{
    return option_keys;
}

std::optional<ChartOptionField> chart_option_field(std::string_view settings_key)
{
    auto const found = std::ranges::find(option_keys, settings_key, &ChartOptionKey::key);
    if (found == option_keys.end())
        return std::nullopt;
    return found->field;
}

std::string_view chart_option_settings_key(ChartOptionField field)
{
    auto const found = std::ranges::find(option_keys, field, &ChartOptionKey::field);
    return found == option_keys.end() ? std::string_view {} : found->key;
}

} // namespace kovex::chart

// Setting, resetting and applying the appearance keys of a native chart.
#include <kovex/features/native_chart/chart_appearance.h>

#include <kovex/chart/color.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace kovex::features::native_chart {

namespace {

using chart::Rgba;

// Keeps a native chart's appearance as a map from dotted keys to JSON values, and turns that map
// into chrome colours and chart options. chart_option_set and clear_known_chart_options edit the
// map and report whether it changed, and apply_chart_appearance writes its values over the styles
// it is given. A missing key or a value of the wrong JSON type leaves its target as it was. This
// list decides what a clear removes, so a key that is applied below but not listed here would
// survive it.
constexpr std::array<std::string_view, 31> known_keys {
    "candles.upColor",
    "candles.downColor",
    "candles.bodyVisible",
    "candles.borderVisible",
    "candles.borderUpColor",
    "candles.borderDownColor",
    "candles.wickVisible",
    "candles.wickUpColor",
    "candles.wickDownColor",
    "layout.background",
    "layout.textColor",
    "layout.fontSize",
    "grid.vertLines.visible",
    "grid.vertLines.color",
    "grid.horzLines.visible",
    "grid.horzLines.color",
    "crosshair.color",
    "crosshair.width",
    "crosshair.style",
    "crosshair.opacity",
    "crosshair.labelBackground",
    "priceScale.borderColor",
    "panes.separatorColor",
    "priceScale.currentPriceLine",
    "priceScale.currentPriceLineColor",
    "priceScale.priceLabel",
    "priceScale.countdown",
    "priceScale.labelsVisible",
    "margins.top",
    "margins.bottom",
    "margins.right",
};

// The pointer leads into the map itself, so it must not be used after the entry is erased.
storage::Value const* find(AppearanceMap const& map, std::string_view key)
{
    auto const it = map.find(std::string(key));
    return it == map.end() ? nullptr : &it->second;
}

// A missing key, a value that is not a string and a text that does not parse all give nullopt, so
// callers treat them alike.
std::optional<Rgba> color(AppearanceMap const& map, std::string_view key)
{
    auto const* value = find(map, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return chart::parse_css_color(value->get_ref<std::string const&>());
}

void set_flag(AppearanceMap const& map, std::string_view key, bool& target)
{
    auto const* value = find(map, key);
    if (value && value->is_boolean())
        target = value->get<bool>();
}

void set_color(AppearanceMap const& map, std::string_view key, std::optional<Rgba>& target)
{
    if (auto const c = color(map, key))
        target = *c;
}

// The value is read as a double whatever its JSON number type, then cast. For an integer target
// the fraction is dropped, so 2.7 becomes 2. Infinity and NaN are refused, but no range is checked
// here.
template<typename Number>
void set_number(AppearanceMap const& map, std::string_view key, Number& target)
{
    auto const* value = find(map, key);
    if (!value || !value->is_number())
        return;
    double const number = value->get<double>();
    if (std::isfinite(number))
        target = static_cast<Number>(number);
}

// Sets the body colour in both the chrome and the options. With a green theme, a blue pick, no
// wick colour and a red border, the body turns blue, the wick is fixed at green and the border
// stays red.
void apply_candle_color(std::optional<Rgba> picked, Rgba& chrome_color, Rgba& option_color, std::optional<Rgba>& wick,
    std::optional<Rgba>& border)
{
    if (!picked)
        return;
    // Copied before the next line overwrites it, since an unset wick or border needs the old
    // colour.
    Rgba const theme = chrome_color;
    chrome_color = *picked;
    option_color = *picked;
    // Wicks and borders that followed the body keep the theme's colour.
    if (!wick)
        wick = theme;
    if (!border)
        border = theme;
}

} // namespace

std::array<std::string_view, 31> const& known_chart_option_keys()
{
    return known_keys;
}

// Stricter than the JSON library's own comparison, which treats 1 and 1.0 as equal: here an
// integer and a float differ, also inside arrays and objects.
bool same_json_value(storage::Value const& a, storage::Value const& b)
{
    if (a.type() != b.type())
        return false;
    if (a.is_array()) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same_json_value(a[i], b[i]))
                return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size())
            return false;
        // With equal sizes and unique keys, finding each key of one object in the other is enough,
        // and the reverse pass is not needed.
        for (auto const& [key, value] : a.items()) {
            auto const other = b.find(key);
            if (other == b.end() || !same_json_value(value, *other))
                return false;
        }
        return true;
    }
    return a == b;
}

// An empty optional or a JSON null removes the key, so null is never stored by this function. The
// result is true only if the map changed: removing an absent key gives false.
bool chart_option_set(AppearanceMap& map, std::string_view key, std::optional<storage::Value> value)
{
    std::string const name(key);
    if (!value || value->is_null())
        return map.erase(name) > 0;
    auto const it = map.find(name);
    if (it != map.end()) {
        // The comparison has to come before the move, which replaces the old value and empties the
        // new one.
        bool const same = same_json_value(it->second, *value);
        it->second = std::move(*value);
        return !same;
    }
    map.emplace(name, std::move(*value));
    return true;
}

bool clear_known_chart_options(AppearanceMap& map)
{
    bool changed = false;
    // The erase stands left of the ||, so it runs for each key. The other way round, the first hit
    // would stop the remaining keys from being erased.
    for (auto const key : known_keys)
        changed = map.erase(std::string(key)) > 0 || changed;
    return changed;
}

void apply_chart_appearance(AppearanceMap const& map, chart::ChartChromeStyle& chrome, chart::ChartOptions& options)
{
    apply_candle_color(
        color(map, "candles.upColor"), chrome.up, options.up_color, options.wick_up_color, options.border_up_color);
    apply_candle_color(color(map, "candles.downColor"), chrome.down, options.down_color, options.wick_down_color,
        options.border_down_color);
    // Read ahead of the background, because the block below must know whether a text colour was
    // picked.
    auto const text_color = color(map, "layout.textColor");
    if (auto const background = color(map, "layout.background")) {
        chrome.background = *background;
        bool const dark = chart::is_dark_color(*background);
        // Text as dark as the new background would be hard to read. With dark theme text and a
        // background of #101010 both count as dark, so text, grid and border come from the
        // built-in dark style. Light text on that background stays, and a picked text colour skips
        // the whole swap, grid and border included.
        if (!text_color && chart::is_dark_color(chrome.text) == dark) {
            auto const built_in = dark ? chart::dark_chrome_style() : chart::light_chrome_style();
            chrome.text = built_in.text;
            chrome.grid = built_in.grid;
            chrome.border = built_in.border;
        }
    }
    if (text_color)
        chrome.text = *text_color;
    set_flag(map, "candles.bodyVisible", options.body_visible);
    set_flag(map, "candles.borderVisible", options.border_visible);
    set_flag(map, "candles.wickVisible", options.wick_visible);
    // These explicit colours must come after apply_candle_color, so that they win over the theme
    // colours it filled in for wicks and borders.
    set_color(map, "candles.borderUpColor", options.border_up_color);
    set_color(map, "candles.borderDownColor", options.border_down_color);
    set_color(map, "candles.wickUpColor", options.wick_up_color);
    set_color(map, "candles.wickDownColor", options.wick_down_color);
    set_flag(map, "grid.vertLines.visible", options.vert_grid_visible);
    set_color(map, "grid.vertLines.color", options.vert_grid_color);
    set_flag(map, "grid.horzLines.visible", options.horz_grid_visible);
    set_color(map, "grid.horzLines.color", options.horz_grid_color);
    set_color(map, "crosshair.color", options.crosshair_color);
    set_color(map, "crosshair.labelBackground", options.crosshair_label_background);
    set_number(map, "crosshair.width", options.crosshair_width);
    set_number(map, "crosshair.opacity", options.crosshair_opacity);
    // A name other than these three leaves the style as it was.
    if (auto const* style = find(map, "crosshair.style"); style && style->is_string()) {
        auto const& name = style->get_ref<std::string const&>();
        if (name == "solid")
            options.crosshair_style = 0;
        else if (name == "dashed")
            options.crosshair_style = 1;
        else if (name == "dotted")
            options.crosshair_style = 2;
    }
    set_color(map, "priceScale.borderColor", options.price_scale_border_color);
    set_color(map, "panes.separatorColor", options.pane_separator_color);
    set_number(map, "layout.fontSize", options.font_size);
    set_flag(map, "priceScale.currentPriceLine", options.current_price_line);
    set_color(map, "priceScale.currentPriceLineColor", options.current_price_line_color);
    set_flag(map, "priceScale.priceLabel", options.price_label);
    set_flag(map, "priceScale.countdown", options.countdown);
    set_flag(map, "priceScale.labelsVisible", options.price_labels_visible);
    set_number(map, "margins.top", options.margin_top);
    set_number(map, "margins.bottom", options.margin_bottom);
    set_number(map, "margins.right", options.margin_right_bars);
    // Clamping comes last because the numbers above were only checked for being finite.
    chart::clamp_chart_options(options);
}

} // namespace kovex::features::native_chart

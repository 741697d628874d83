// The chart page's theme document.
#include <kovex/features/web_chart/theme_document.h>

#include <kovex/features/web_chart/account_records.h>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

namespace kovex::features::web_chart {

// Turns a theme preset into the JSON object of named colours that the chart page's theme is pushed
// as. It reads the preset's palette, adds a light or dark mode, and keeps no state between calls,
// so a caller asks again after the preset changes.
Json chart_theme_document(kit::ThemePreset preset)
{
    auto const& palette = kit::preset_palette(preset);
    Json document = Json::object();
    document["mode"] = kit::is_light_preset(preset) ? "light" : "dark";
    document["background"] = css_hex_color(palette.surface);
    // The grid is the text colour at 5% opacity, unpacked from a 0xRRGGBB integer. A text colour
    // of 0xE6E8EB gives "rgba(230, 232, 235, 0.05)".
    document["grid"] = fmt::format(
        "rgba({}, {}, {}, 0.05)", (palette.text >> 16) & 0xFF, (palette.text >> 8) & 0xFF, palette.text & 0xFF);
    document["border"] = css_hex_color(palette.border);
    document["up"] = css_hex_color(palette.up);
    document["down"] = css_hex_color(palette.down);
    document["accent"] = css_hex_color(palette.accent);
    document["onAccent"] = css_hex_color(palette.on_accent);
    document["text"] = css_hex_color(palette.text);
    document["muted"] = css_hex_color(palette.text_muted);
    document["emphasis"] = css_hex_color(palette.text_strong);
    document["popover"] = css_hex_color(palette.popover);
    document["input"] = css_hex_color(palette.elevated);
    document["rowBorder"] = css_hex_color(palette.surface_muted);
    document["hover"] = css_hex_color(palette.hover_bg);
    return document;
}

} // namespace kovex::features::web_chart

// The built-in chrome styles and the resolution of a style from its overrides.
#include <kovex/chart/chrome.h>

namespace kovex::chart {

namespace {

// Besides serving the two built-in styles, these are the texts chosen when only the background is
// overridden.
constexpr Rgba text_on_dark = rgb_hex(0xb2b5be);
constexpr Rgba text_on_light = rgb_hex(0x1e293b);
constexpr Rgba rising = rgb_hex(0x089981);
constexpr Rgba falling = rgb_hex(0xf23645);

// How far from the background toward the text the derived grid and border colours lie.
constexpr double grid_mix = 0.08;
constexpr double border_mix = 0.14;

} // namespace

ChartChromeStyle dark_chrome_style()
{
    return { "sans-serif", rgb_hex(0x151619), text_on_dark, rgb_hex(0x20222c), rgb_hex(0x2a2b30), rising, falling };
}

ChartChromeStyle light_chrome_style()
{
    return { "sans-serif", rgb_hex(0xffffff), text_on_light, rgb_hex(0xcccccc), rgb_hex(0xd4dae3), rising, falling };
}

ChartChromeStyle resolve_chrome_style(ChromeStyleOverrides const& overrides)
{
    // A given base wins over the light flag, which matters only without one.
    ChartChromeStyle style = overrides.base ? *overrides.base
        : overrides.light                   ? light_chrome_style()
                                            : dark_chrome_style();
    if (overrides.font_family)
        style.font_family = *overrides.font_family;
    if (overrides.background)
        style.background = *overrides.background;
    // A new background without a text colour gets the text that contrasts with it, even if the
    // base style brought its own.
    if (overrides.text)
        style.text = *overrides.text;
    else if (overrides.background)
        style.text = is_dark_color(style.background) ? text_on_dark : text_on_light;
    // Grid and border of the base fit its own colours, so replacing background or text rebuilds
    // them unless they are given. This must follow both assignments above. Black text on white
    // gives grid channels of 235 and border channels of 219.
    bool const derived = overrides.background || overrides.text;
    if (overrides.grid)
        style.grid = *overrides.grid;
    else if (derived)
        style.grid = mix_chart_colors(style.background, style.text, grid_mix);
    if (overrides.border)
        style.border = *overrides.border;
    else if (derived)
        style.border = mix_chart_colors(style.background, style.text, border_mix);
    // Rising and falling colours are not derived from the background; without an override they
    // stay those of the base.
    if (overrides.up)
        style.up = *overrides.up;
    if (overrides.down)
        style.down = *overrides.down;
    return style;
}

} // namespace kovex::chart

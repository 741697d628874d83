// The chart's chrome style: font family and the six base colours of its frame, the two
// built-in styles, and the style resolved from a base and the user's overrides.
#pragma once

#include <kovex/chart/color.h>

#include <optional>
#include <string>

namespace kovex::chart {

struct ChartChromeStyle {
    std::string font_family;
    Rgba background; // also the backdrop against which label colours are judged
    Rgba text; // axis labels; the default crosshair colour
    Rgba grid; // the default grid line colour
    Rgba border; // the default price-axis border and crosshair label background
    Rgba up; // bodies of rising candles
    Rgba down; // bodies of falling candles

    bool operator==(ChartChromeStyle const&) const = default;
};

struct ChromeStyleOverrides {
    std::optional<ChartChromeStyle> base {};
    std::optional<std::string> font_family {};
    std::optional<Rgba> background {};
    std::optional<Rgba> text {};
    std::optional<Rgba> grid {};
    std::optional<Rgba> border {};
    std::optional<Rgba> up {};
    std::optional<Rgba> down {};
    bool light { false }; // the built-in style that serves as base when `base` is absent
};

ChartChromeStyle dark_chrome_style();
ChartChromeStyle light_chrome_style();

// Overrides win; without a text override, a background override brings a readable text colour,
// and either brings grid and border colours mixed from background and text.
ChartChromeStyle resolve_chrome_style(ChromeStyleOverrides const& overrides);

} // namespace kovex::chart

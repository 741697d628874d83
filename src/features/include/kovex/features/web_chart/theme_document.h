// The colours the chart page paints with, from a theme preset's own palette.
#pragma once

#include <kovex/core/json.h>
#include <kovex/kit/theme/theme_palette.h>

namespace kovex::features::web_chart {

// {"mode","background","grid","border","up","down","accent","onAccent","text","muted",
// "emphasis","popover","input","rowBorder","hover"}: colours as "#rrggbb", the grid as the text
// colour at alpha 0.05.
Json chart_theme_document(kit::ThemePreset preset);

} // namespace kovex::features::web_chart

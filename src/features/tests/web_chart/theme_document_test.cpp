// The chart page's theme document: its keys in order, the light and dark modes, and the grid as
// a faded colour.
#include <kovex/features/web_chart/theme_document.h>

#include <kovex/features/web_chart/account_records.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace kovex::features::web_chart {
namespace {

// Runs the same checks on a light and a dark preset, so the mode and the colours are shown to
// follow the preset rather than a fixed theme.
TEST(ChartThemeDocument, ColoursComeFromThePresetsPalette)
{
    for (auto const preset : { kit::ThemePreset::SolarizedLight, kit::ThemePreset::SolarizedDark }) {
        auto const document = chart_theme_document(preset);
        std::vector<std::string> keys;
        for (auto const& [key, value] : document.items())
            keys.push_back(key);
        // Comparing vectors checks the order as well as the names. The order is not alphabetical,
        // so the document has to keep its keys as they were inserted.
        EXPECT_EQ(keys,
            (std::vector<std::string> { "mode", "background", "grid", "border", "up", "down", "accent", "onAccent",
                "text", "muted", "emphasis", "popover", "input", "rowBorder", "hover" }));
        auto const& palette = kit::preset_palette(preset);
        EXPECT_EQ(document["mode"], preset == kit::ThemePreset::SolarizedLight ? "light" : "dark");
        EXPECT_EQ(document["background"], css_hex_color(palette.surface));
        EXPECT_EQ(document["rowBorder"], css_hex_color(palette.surface_muted));
        // The grid is the one colour checked as rgba: three commas separate red, green, blue and
        // an alpha of 0.05.
        auto const grid = document["grid"].get<std::string>();
        EXPECT_TRUE(grid.starts_with("rgba(") && grid.ends_with(", 0.05)")) << grid;
        EXPECT_EQ(std::count(grid.begin(), grid.end(), ','), 3) << grid;
    }
}

} // namespace
} // namespace kovex::features::web_chart

// The fixed choices of the Appearance section: font sizes, number fonts, table densities, chart
// renderers and dock sides, and the theme presets in the order their cards show them.
#pragma once

#include <kovex/kit/theme/theme_palette.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kovex::features::settings {

struct FontScaleChoice {
    std::string_view label;
    float scale { 1.0f };
};
inline constexpr std::array<FontScaleChoice, 4> font_scale_choices { {
    { "Small", 0.875f },
    { "Default", 1.0f },
    { "Large", 1.125f },
    { "Larger", 1.25f },
} };
// The card a stored scale selects: the one within 0.001 of it, none for any other scale.
std::optional<std::size_t> selected_font_scale_choice(float scale);

struct NumberFontChoice {
    storage::NumberFont font;
    std::string_view key;
    std::string_view label;
    std::string_view family;
};
inline constexpr std::array<NumberFontChoice, 4> number_font_choices { {
    { storage::NumberFont::Inter, "inter", "Inter", "Inter" },
    { storage::NumberFont::SystemUi, "system-ui", "SF Pro", ".SystemUIFont" },
    { storage::NumberFont::SystemMono, "system-mono", "SF Mono", ".AppleSystemUIFontMonospaced" },
    { storage::NumberFont::Menlo, "menlo", "Menlo", "Menlo" },
} };

struct TableDensityChoice {
    storage::TableDensity density;
    std::string_view key;
    std::string_view label;
    float row_height { 24 };
    float padding { 7 };
};
inline constexpr std::array<TableDensityChoice, 3> table_density_choices { {
    { storage::TableDensity::Compact, "compact", "Compact", 22, 6 },
    { storage::TableDensity::Standard, "standard", "Standard", 24, 7 },
    { storage::TableDensity::Comfortable, "comfortable", "Comfortable", 28, 8 },
} };

// The Theme group's presets, then the twelve classic ones, in card order.
std::vector<kit::ThemePreset> main_theme_presets();
std::vector<kit::ThemePreset> classic_theme_presets();

} // namespace kovex::features::settings

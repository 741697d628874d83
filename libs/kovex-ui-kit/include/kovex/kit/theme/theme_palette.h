// The App's palette of the interface's 36 colour roles and the fifteen theme presets' colour
// tables. A render reads the roles it needs from its App's active palette each time (an App
// global, so a frame that read it is drawn again when it changes), so applying another preset
// changes the whole look at once.
#pragma once

#include <gui/app.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace kovex::kit {

// 36 colour roles, each a 24-bit sRGB colour as 0x00RRGGBB, in this fixed order.
struct ThemePalette {
    std::uint32_t accent { 0 };
    std::uint32_t accent_hover { 0 };
    std::uint32_t accent_active { 0 };
    std::uint32_t up { 0 };
    std::uint32_t down { 0 };
    std::uint32_t warning { 0 };
    std::uint32_t up_bg { 0 };
    std::uint32_t down_bg { 0 };
    std::uint32_t warning_bg { 0 };
    std::uint32_t text { 0 };
    std::uint32_t text_muted { 0 };
    std::uint32_t text_subtle { 0 };
    std::uint32_t icon { 0 };
    std::uint32_t background { 0 };
    std::uint32_t divider { 0 };
    std::uint32_t surface { 0 };
    std::uint32_t border { 0 };
    std::uint32_t surface_muted { 0 };
    std::uint32_t hover_bg { 0 };
    std::uint32_t elevated { 0 };
    std::uint32_t popover { 0 };
    std::uint32_t popover_text { 0 };
    std::uint32_t title_bar { 0 };
    std::uint32_t title_bar_border { 0 };
    std::uint32_t on_accent { 0 };
    std::uint32_t text_strong { 0 };
    std::uint32_t up_strong_bg { 0 };
    std::uint32_t down_strong_bg { 0 };
    std::uint32_t warning_strong_bg { 0 };
    std::uint32_t secondary { 0 };
    std::uint32_t secondary_hover { 0 };
    std::uint32_t secondary_active { 0 };
    std::uint32_t input_border { 0 };
    std::uint32_t focus_ring { 0 };
    std::uint32_t scrollbar_thumb { 0 };
    std::uint32_t scrollbar_thumb_hover { 0 };

    bool operator==(ThemePalette const&) const = default;
};

inline constexpr std::size_t theme_role_count = 36;
static_assert(sizeof(ThemePalette) == theme_role_count * sizeof(std::uint32_t));

// The fifteen presets; the numbers index every per-preset table.
enum class ThemePreset : std::uint8_t {
    Light = 0,
    Dark = 1,
    Black = 2,
    Dracula = 3,
    AyuDark = 4,
    AyuMirage = 5,
    AyuLight = 6,
    Nord = 7,
    TokyoNight = 8,
    OneDark = 9,
    CatppuccinMocha = 10,
    CatppuccinLatte = 11,
    GruvboxDark = 12,
    SolarizedDark = 13,
    SolarizedLight = 14,
};

inline constexpr std::size_t theme_preset_count = 15;

// A preset's own colour table.
ThemePalette const& preset_palette(ThemePreset preset);

// The App's theme: the active preset and the palette applied with it. An App global, set only
// through apply_theme_palette; an App without one shows the dark preset's table.
struct ActiveTheme {
    ThemePreset preset { ThemePreset::Dark };
    ThemePalette palette;
};

// Makes the palette the App's active one and the preset its active preset. Saves nothing; the
// windows that read the theme are drawn again.
void apply_theme_palette(ThemePreset preset, ThemePalette palette, gui::App& app);

// The App's active palette, one of its roles, and its active preset.
ThemePalette active_palette(gui::App& app);
std::uint32_t palette_role(std::uint32_t ThemePalette::*role, gui::App& app);
ThemePreset active_theme_preset(gui::App& app);

// True for light, ayu-light, catppuccin-latte and solarized-light.
bool is_light_preset(ThemePreset preset);

} // namespace kovex::kit

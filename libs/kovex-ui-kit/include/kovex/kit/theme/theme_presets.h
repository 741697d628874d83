// The theme presets' names and classes, the switch that withholds the classic presets, applying
// a preset, theme.txt that keeps the user's choice between runs, and the appearance settings
// that redraw every window when they change.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/app.h>

#include <filesystem>
#include <string_view>

namespace kovex::kit {

// "light", "dark", "tokyo-night", ...: lower case, as theme.txt holds them.
std::string_view theme_preset_name(ThemePreset preset);
// "Light", "Tokyo Night", ...
std::string_view theme_preset_display_name(ThemePreset preset);
// Presets 3 to 14, offered only while the classic themes are enabled.
bool is_classic_preset(ThemePreset preset);

// Trims Unicode white space and matches a stored name, ignoring ASCII case; anything else is
// dark.
ThemePreset parse_theme_preset(std::string_view text);

// The build's switch, set once at start-up before any window opens.
bool classic_themes_enabled();
void set_classic_themes(bool enabled);

// The preset itself when it is always available or the classic themes are on; dark otherwise.
ThemePreset effective_theme_preset(ThemePreset preset);

// Applies the effective preset's palette and makes it the App's active one; saves nothing.
void set_theme_preset(ThemePreset preset, gui::App& app);

// The user's choice: applies the effective preset, saves its name, redraws every window.
void set_and_save_theme_preset(ThemePreset preset, core::Clock const& clock, gui::App& app);

// theme.txt of the configuration folder, parsed; dark without a folder, a file or UTF-8 text.
ThemePreset load_theme_preset(gui::App& app);
ThemePreset load_theme_preset_from(std::filesystem::path const& folder);

// Writes the preset's name to theme.txt, atomically, and tells cloud sync of the edit; a failed
// write is logged and tells no one. Nothing without a folder. `clock` dates what blocks the
// temporary file when it is moved aside.
void save_theme_preset(ThemePreset preset, core::Clock const& clock, gui::App& app);

// The appearance settings: each stores the value through the preferences, applies the active
// preset again (the table density excepted) and redraws every window.
void set_font_scale(float scale, gui::App& app);
void set_number_font(storage::NumberFont font, gui::App& app);
void set_table_density(storage::TableDensity density, gui::App& app);

// Asks every open window for a frame.
void refresh_windows(gui::App& app);

} // namespace kovex::kit

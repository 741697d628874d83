// The theme presets' names and classes, the classic switch, a preset applied to the App, theme.txt
// and the appearance settings.
#include <kovex/kit/kit_stores.h>
#include <kovex/kit/theme/theme_presets.h>

#include <kovex/core/fs_atomic.h>
#include <kovex/core/fs_read.h>
#include <kovex/core/log.h>
#include <kovex/core/text.h>

#include <gui/window.h>

#include <array>
#include <atomic>
#include <system_error>

namespace kovex::kit {

namespace {

// One row of the name table: `stored` is the spelling written to theme.txt and compared when it is
// read back, `display` the wording handed out for showing.
struct PresetNames {
    std::string_view stored;
    std::string_view display;
};

// Rows are indexed by the preset's number, so their order has to follow the enum: Nord, for
// instance, is row 7. Leaving a row out still compiles and gives the last presets empty names.
constexpr std::array<PresetNames, theme_preset_count> preset_names { {
    { "light", "Light" },
    { "dark", "Dark" },
    { "black", "Black" },
    { "dracula", "Dracula" },
    { "ayu-dark", "Ayu Dark" },
    { "ayu-mirage", "Ayu Mirage" },
    { "ayu-light", "Ayu Light" },
    { "nord", "Nord" },
    { "tokyo-night", "Tokyo Night" },
    { "one-dark", "One Dark" },
    { "catppuccin-mocha", "Catppuccin Mocha" },
    { "catppuccin-latte", "Catppuccin Latte" },
    { "gruvbox-dark", "Gruvbox Dark" },
    { "solarized-dark", "Solarized Dark" },
    { "solarized-light", "Solarized Light" },
} };

constexpr std::string_view theme_file = "theme.txt";
// The file holds one short name; anything longer is not a theme file.
constexpr std::size_t max_theme_file_bytes = 4096;

// One switch for the whole process, not one per App. It starts off, so classic presets resolve to
// Dark until something turns it on.
std::atomic<bool> classic_themes { false };

auto log()
{
    return core::logger("kovex_ui_kit::theme");
}

} // namespace

std::string_view theme_preset_name(ThemePreset preset)
{
    // `at` throws std::out_of_range when a number outside the enum was cast to a preset, rather
    // than reading past the table.
    return preset_names.at(static_cast<std::size_t>(preset)).stored;
}

std::string_view theme_preset_display_name(ThemePreset preset)
{
    return preset_names.at(static_cast<std::size_t>(preset)).display;
}

// Rests on the enum's order: Dracula and whatever is numbered after it count as classic. A new
// preset that must work with the switch off has to stand before Dracula.
bool is_classic_preset(ThemePreset preset)
{
    return static_cast<std::uint8_t>(preset) >= static_cast<std::uint8_t>(ThemePreset::Dracula);
}

// Matches stored names only: "Tokyo-Night" gives row 8, while the display form "Tokyo Night"
// matches nothing and falls back to Dark. Classic presets come back as they are, whatever the
// switch says; effective_theme_preset does that check.
ThemePreset parse_theme_preset(std::string_view text)
{
    auto const name = core::trim(text);
    for (std::size_t i = 0; i < preset_names.size(); ++i) {
        if (core::equals_ignore_ascii_case(name, preset_names[i].stored))
            return static_cast<ThemePreset>(i);
    }
    return ThemePreset::Dark;
}

bool classic_themes_enabled()
{
    // Relaxed order is enough, since the flag announces no other data to the reading thread.
    return classic_themes.load(std::memory_order_relaxed);
}

void set_classic_themes(bool enabled)
{
    classic_themes.store(enabled, std::memory_order_relaxed);
}

ThemePreset effective_theme_preset(ThemePreset preset)
{
    if (!is_classic_preset(preset) || classic_themes_enabled())
        return preset;
    return ThemePreset::Dark;
}

void set_theme_preset(ThemePreset preset, gui::App& app)
{
    // The number and the palette are both taken from the resolved preset, so the active preset
    // cannot disagree with its colours. Open windows are not refreshed here; callers see to that.
    auto const effective = effective_theme_preset(preset);
    apply_theme_palette(effective, preset_palette(effective), app);
}

void set_and_save_theme_preset(ThemePreset preset, core::Clock const& clock, gui::App& app)
{
    // Resolving before the save means the file records what is shown: picking Nord with the switch
    // off writes "dark".
    auto const effective = effective_theme_preset(preset);
    set_theme_preset(effective, app);
    save_theme_preset(effective, clock, app);
    refresh_windows(app);
}

ThemePreset load_theme_preset(gui::App& app)
{
    auto const folder = kit_config_dir(app);
    return folder ? load_theme_preset_from(*folder) : ThemePreset::Dark;
}

ThemePreset load_theme_preset_from(std::filesystem::path const& folder)
{
    auto const text = core::read_regular_file(folder / theme_file, max_theme_file_bytes);
    if (!text || core::first_ill_formed_utf8(*text))
        return ThemePreset::Dark;
    return parse_theme_preset(*text);
}

void save_theme_preset(ThemePreset preset, core::Clock const& clock, gui::App& app)
{
    auto const folder = kit_config_dir(app);
    if (!folder)
        return;
    // The error is dropped because a folder that could not be made also fails the write below,
    // which is logged.
    std::error_code ignored;
    std::filesystem::create_directories(*folder, ignored);
    // The atomic replace: a crash mid-write leaves the old choice, never an empty file.
    if (auto written = core::write_file_atomic(*folder / theme_file, theme_preset_name(preset), clock); !written) {
        log()->warn("failed to write theme.txt: {}", written.error().message);
        // Returning here keeps a failed write from being noted as a local edit for the sync.
        return;
    }
    if (auto const* stores = kit_stores(app); stores && stores->sync)
        storage::note_local_edit(storage::SyncFile::ThemeTxt, *stores->sync);
}

void set_font_scale(float scale, gui::App& app)
{
    if (auto const* stores = kit_stores(app); stores && stores->prefs)
        storage::set_font_scale(scale, *stores->prefs);
    // Applied after the preference is stored, so whatever the apply reads is the new value. It
    // also resolves the preset again: a classic one falls to Dark if the switch was turned off
    // meanwhile.
    set_theme_preset(active_theme_preset(app), app);
    refresh_windows(app);
}

void set_number_font(storage::NumberFont font, gui::App& app)
{
    if (auto const* stores = kit_stores(app); stores && stores->prefs)
        storage::set_number_font(font, *stores->prefs);
    set_theme_preset(active_theme_preset(app), app);
    refresh_windows(app);
}

void set_table_density(storage::TableDensity density, gui::App& app)
{
    if (auto const* stores = kit_stores(app); stores && stores->prefs)
        storage::set_table_density(density, *stores->prefs);
    // A refresh is enough here, because density_metrics looks the density up at each call and no
    // palette depends on it.
    refresh_windows(app);
}

void refresh_windows(gui::App& app)
{
    for (auto* window : app.windows())
        window->refresh();
}

} // namespace kovex::kit

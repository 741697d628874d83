// The theme palette and the presets: the active theme before and after an apply, the preset
// tables, the light presets, the names and the classic switch, theme.txt, and the appearance
// settings that store through the preferences and redraw the windows.
#include "kit_harness.h"

#include <kovex/kit/kit_stores.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/kit/tokens/tokens.h>

#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <kovex/testing/captured_log.h>
#include <kovex/testing/file_io.h>
#include <kovex/testing/temp_folder.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::kit {
namespace {

namespace fs = std::filesystem;
using Role = std::uint32_t ThemePalette::*;
using Words = std::array<std::uint32_t, theme_role_count>;

// Listed in numeric order, which the tests on preset numbers confirm: Light is 0, AyuLight 6,
// CatppuccinLatte 11 and SolarizedLight 14. The loops below reach a preset through this list, so a
// new one has to be added here as well as to the tables of colours and names. The size comes from
// theme_preset_count, and a slot left without an initialiser would compile and silently repeat
// preset 0.
constexpr std::array<ThemePreset, theme_preset_count> all_presets { ThemePreset::Light, ThemePreset::Dark,
    ThemePreset::Black, ThemePreset::Dracula, ThemePreset::AyuDark, ThemePreset::AyuMirage, ThemePreset::AyuLight,
    ThemePreset::Nord, ThemePreset::TokyoNight, ThemePreset::OneDark, ThemePreset::CatppuccinMocha,
    ThemePreset::CatppuccinLatte, ThemePreset::GruvboxDark, ThemePreset::SolarizedDark, ThemePreset::SolarizedLight };

// The "dark" column in role order: what an App's palette holds before anything is applied.
constexpr ThemePalette dark_column { 0x0BAA5E, 0x106B41, 0x0F5837, 0x0BAA5E, 0xFF524D, 0xF4C934, 0x02311C, 0x4F0218,
    0x401F08, 0xFAFAFA, 0xA1A1AA, 0x71717A, 0xA1A1AA, 0x09090B, 0x27272A, 0x18181B, 0x2F2F33, 0x242427, 0x27272A,
    0x222225, 0x1C1C1F, 0xFAFAFA, 0x09090B, 0x222225, 0xFFFFFF, 0xFFFFFF, 0x0F5837, 0x8D0E35, 0x401F08, 0x27272A,
    0x303034, 0x303034, 0x3B3B3E, 0xA1A1AA, 0x3F3F46, 0x52525B };

// Returns an owning string, so that callers can join it to further text with +.
std::string preset_label(ThemePreset preset)
{
    return std::string(theme_preset_name(preset));
}

// Compares role by role, so that a failure names the role's number.
void expect_same_palette(ThemePalette const& actual, ThemePalette const& expected, std::string const& what)
{
    // The cast turns the named members into an array that can be indexed. It compiles only while
    // ThemePalette has exactly the size of theme_role_count words, so a role added without raising
    // the count stops the build here.
    auto const got = std::bit_cast<Words>(actual);
    auto const want = std::bit_cast<Words>(expected);
    // The number in a message is the position in declaration order, counted from 0. A wrong
    // surface, for instance, reads as role 15, the sixteenth value of dark_column.
    for (std::size_t role = 0; role < theme_role_count; ++role)
        EXPECT_EQ(got[role], want[role]) << what << ", role " << role;
}

// Checks the defaults by three routes: the preset's identity, the palette as a whole, and single
// roles through palette_role. No preset may be set before the reads, or the test would no longer
// see the initial state.
TEST(ThemePalette, BeforeAnyApplyEveryRoleReadsTheDarkColumn)
{
    gui::TestApp t;
    // A fresh App has had nothing applied.
    EXPECT_EQ(active_theme_preset(t.app()), ThemePreset::Dark);
    expect_same_palette(active_palette(t.app()), dark_column, "the active palette");
    // Both values occur just once in the dark column, so a lookup that took a neighbouring role
    // would show.
    EXPECT_EQ(palette_role(&ThemePalette::surface, t.app()), 0x18181Bu);
    EXPECT_EQ(palette_role(&ThemePalette::scrollbar_thumb_hover, t.app()), 0x52525Bu);
}

// Black differs from dark in its backdrop and borders but takes over the accent, up, down and
// warning groups. Those twelve roles are compared with dark_column rather than with literals, so a
// changed dark value has to be carried over to black too.
TEST(ThemePalette, ApplyingBlackBlackensTheBackdropAndKeepsTheSharedGroups)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    set_theme_preset(ThemePreset::Black, t.app());
    EXPECT_EQ(active_theme_preset(t.app()), ThemePreset::Black);
    auto const active = active_palette(t.app());
    EXPECT_EQ(active.background, 0x000000u);
    EXPECT_EQ(active.surface, 0x000000u);
    EXPECT_EQ(active.title_bar, 0x000000u);
    for (Role const role : { &ThemePalette::accent, &ThemePalette::accent_hover, &ThemePalette::accent_active,
             &ThemePalette::up, &ThemePalette::up_bg, &ThemePalette::up_strong_bg, &ThemePalette::down,
             &ThemePalette::down_bg, &ThemePalette::down_strong_bg, &ThemePalette::warning, &ThemePalette::warning_bg,
             &ThemePalette::warning_strong_bg })
        EXPECT_EQ(active.*role, dark_column.*role);
    // Without this check a dark palette with just the three backdrop roles set to zero would pass.
    EXPECT_NE(active.border, dark_column.border) << "black has its own borders";
}

// The preset and the palette are separate arguments, and the apply records both as given. Light's
// colours under Nord's name make a mix-up visible: a lookup by preset would bring back Nord's
// table.
TEST(ThemePalette, AnApplyInstallsTheGivenPaletteNotThePresetsOwnTable)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    // Plain auto makes a copy, so the two edits below change this palette and not the preset's
    // table. The last check of the test depends on that.
    auto custom = preset_palette(ThemePreset::Light);
    custom.accent = 0x123456;
    custom.scrollbar_thumb_hover = 0x654321;
    apply_theme_palette(ThemePreset::Nord, custom, t.app());
    // Nord is a classic preset and nothing here turns the classic switch on, yet it is reported as
    // active. Withholding belongs to set_theme_preset; apply_theme_palette takes the preset as it
    // comes.
    EXPECT_EQ(active_theme_preset(t.app()), ThemePreset::Nord);
    expect_same_palette(active_palette(t.app()), custom, "after the apply");
    EXPECT_EQ(palette_role(&ThemePalette::accent, t.app()), 0x123456u);
    EXPECT_EQ(preset_palette(ThemePreset::Light).accent, 0x0BAA5Eu) << "the table itself is untouched";
}

// Compares roles within one table, whatever their values, so it holds for light and dark presets
// alike. Whoever recolours one role of a pair must recolour the other: dark's title_bar and
// background, for example, are both 0x09090B.
TEST(ThemePresetTables, EveryPresetKeepsTheRolesThatShareAColour)
{
    struct Pair {
        char const* what;
        Role left;
        Role right;
    };
    // Pointers to members let one loop read the same two roles from each table, and the text
    // beside them names the broken pair in a failure.
    constexpr std::array<Pair, 6> pairs { {
        { "accent = up", &ThemePalette::accent, &ThemePalette::up },
        { "icon = text_muted", &ThemePalette::icon, &ThemePalette::text_muted },
        { "popover_text = text", &ThemePalette::popover_text, &ThemePalette::text },
        { "title_bar = background", &ThemePalette::title_bar, &ThemePalette::background },
        { "warning_strong_bg = warning_bg", &ThemePalette::warning_strong_bg, &ThemePalette::warning_bg },
        { "secondary = hover_bg", &ThemePalette::secondary, &ThemePalette::hover_bg },
    } };
    for (auto const preset : all_presets) {
        auto const& table = preset_palette(preset);
        for (auto const& pair : pairs)
            EXPECT_EQ(table.*pair.left, table.*pair.right) << preset_label(preset) << ": " << pair.what;
    }
}

// The choice of roles repeats every six presets, so Light, AyuLight and GruvboxDark are asked for
// the same six, and so are Dark, Nord and SolarizedDark. Six sets of six cover the 36 roles. A
// preset put in the middle of the list should take its roles with that pattern in mind.
TEST(ThemePresetTables, HoldTheDesignedColours)
{
    struct Value {
        Role role;
        std::uint32_t rgb;
    };
    // A failure prints the preset and the position within its six values, not the role's number.
    // "value 2" under Light is therefore the third entry, the icon.
    struct Column {
        ThemePreset preset;
        std::array<Value, 6> values;
    };
    // Six roles of each preset, chosen so that every role is looked at in at least two presets.
    std::array<Column, theme_preset_count> const columns { {
        { ThemePreset::Light,
            { { { &ThemePalette::accent, 0x0BAA5E }, { &ThemePalette::up_bg, 0xDAFEEC },
                { &ThemePalette::icon, 0x71717A }, { &ThemePalette::hover_bg, 0xF4F4F5 },
                { &ThemePalette::on_accent, 0xFFFFFF }, { &ThemePalette::secondary_hover, 0xE9E9EC } } } },
        { ThemePreset::Dark,
            { { { &ThemePalette::accent_hover, 0x106B41 }, { &ThemePalette::down_bg, 0x4F0218 },
                { &ThemePalette::background, 0x09090B }, { &ThemePalette::elevated, 0x222225 },
                { &ThemePalette::text_strong, 0xFFFFFF }, { &ThemePalette::secondary_active, 0x303034 } } } },
        { ThemePreset::Black,
            { { { &ThemePalette::accent_active, 0x0F5837 }, { &ThemePalette::warning_bg, 0x401F08 },
                { &ThemePalette::divider, 0x1F1F22 }, { &ThemePalette::popover, 0x0E0E10 },
                { &ThemePalette::up_strong_bg, 0x0F5837 }, { &ThemePalette::input_border, 0x303033 } } } },
        { ThemePreset::Dracula,
            { { { &ThemePalette::up, 0x50FA7B }, { &ThemePalette::text, 0xF8F8F2 },
                { &ThemePalette::surface, 0x282A36 }, { &ThemePalette::popover_text, 0xF8F8F2 },
                { &ThemePalette::down_strong_bg, 0x843C43 }, { &ThemePalette::focus_ring, 0xBD93F9 } } } },
        { ThemePreset::AyuDark,
            { { { &ThemePalette::down, 0xF07178 }, { &ThemePalette::text_muted, 0x9A9FA6 },
                { &ThemePalette::border, 0x1E232B }, { &ThemePalette::title_bar, 0x0B0E14 },
                { &ThemePalette::warning_strong_bg, 0x322920 }, { &ThemePalette::scrollbar_thumb, 0x2F3136 } } } },
        { ThemePreset::AyuMirage,
            { { { &ThemePalette::warning, 0xFFD580 }, { &ThemePalette::text_subtle, 0x707A8C },
                { &ThemePalette::surface_muted, 0x272D3B }, { &ThemePalette::title_bar_border, 0x272E3B },
                { &ThemePalette::secondary, 0x272D38 }, { &ThemePalette::scrollbar_thumb_hover, 0x585B61 } } } },
        { ThemePreset::AyuLight,
            { { { &ThemePalette::accent, 0x6C8F00 }, { &ThemePalette::up_bg, 0xE7ECD8 },
                { &ThemePalette::icon, 0x6F747A }, { &ThemePalette::hover_bg, 0xF0F1F2 },
                { &ThemePalette::on_accent, 0xFFFFFF }, { &ThemePalette::secondary_hover, 0xE7E9EA } } } },
        { ThemePreset::Nord,
            { { { &ThemePalette::accent_hover, 0x859B79 }, { &ThemePalette::down_bg, 0x473D48 },
                { &ThemePalette::background, 0x292E39 }, { &ThemePalette::elevated, 0x353B47 },
                { &ThemePalette::text_strong, 0xF7F9FA }, { &ThemePalette::secondary_active, 0x484F5E } } } },
        { ThemePreset::TokyoNight,
            { { { &ThemePalette::accent_active, 0x628042 }, { &ThemePalette::warning_bg, 0x383230 },
                { &ThemePalette::divider, 0x2B2C38 }, { &ThemePalette::popover, 0x1F2335 },
                { &ThemePalette::up_strong_bg, 0x526743 }, { &ThemePalette::input_border, 0x3A4056 } } } },
        { ThemePreset::OneDark,
            { { { &ThemePalette::up, 0x98C379 }, { &ThemePalette::text, 0xD7DAE0 },
                { &ThemePalette::surface, 0x282C34 }, { &ThemePalette::popover_text, 0xD7DAE0 },
                { &ThemePalette::down_strong_bg, 0x77474F }, { &ThemePalette::focus_ring, 0x61AFEF } } } },
        { ThemePreset::CatppuccinMocha,
            { { { &ThemePalette::down, 0xF38BA8 }, { &ThemePalette::text_muted, 0xA6ADC8 },
                { &ThemePalette::border, 0x36384C }, { &ThemePalette::title_bar, 0x181825 },
                { &ThemePalette::warning_strong_bg, 0x403C42 }, { &ThemePalette::scrollbar_thumb, 0x404154 } } } },
        { ThemePreset::CatppuccinLatte,
            { { { &ThemePalette::warning, 0xB06A0C }, { &ThemePalette::text_subtle, 0x86899B },
                { &ThemePalette::surface_muted, 0xDADDE5 }, { &ThemePalette::title_bar_border, 0xD3D7E0 },
                { &ThemePalette::secondary, 0xE6E9EF }, { &ThemePalette::scrollbar_thumb_hover, 0xB8BBC6 } } } },
        { ThemePreset::GruvboxDark,
            { { { &ThemePalette::accent, 0xB8BB26 }, { &ThemePalette::up_bg, 0x3E3E27 },
                { &ThemePalette::icon, 0xBDAE93 }, { &ThemePalette::hover_bg, 0x3C3836 },
                { &ThemePalette::on_accent, 0x1D2021 }, { &ThemePalette::secondary_hover, 0x45403C } } } },
        { ThemePreset::SolarizedDark,
            { { { &ThemePalette::accent_hover, 0x637D0D }, { &ThemePalette::down_bg, 0x222C34 },
                { &ThemePalette::background, 0x00212B }, { &ThemePalette::elevated, 0x052F3A },
                { &ThemePalette::text_strong, 0xD6DBDB }, { &ThemePalette::secondary_active, 0x113E49 } } } },
        { ThemePreset::SolarizedLight,
            { { { &ThemePalette::accent_active, 0x455000 }, { &ThemePalette::warning_bg, 0xEFE3C3 },
                { &ThemePalette::divider, 0xDBD8C9 }, { &ThemePalette::popover, 0xFDF6E3 },
                { &ThemePalette::up_strong_bg, 0xDBDAAD }, { &ThemePalette::input_border, 0xD0CCB9 } } } },
    } };
    for (auto const& [preset, values] : columns) {
        auto const& table = preset_palette(preset);
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(table.*values[i].role, values[i].rgb) << preset_label(preset) << ", value " << i;
    }
    // The dark preset is also what a fresh App shows, so its table is compared in full. This ties
    // the table to the same literal that the test of the initial palette uses.
    expect_same_palette(preset_palette(ThemePreset::Dark), dark_column, "dark");
}

// Colours are written as 0xRRGGBB, which leaves bits 24 to 31 zero. A value typed with an alpha
// byte, such as 0xFF0BAA5E, would give 0xFF after the shift and fail, even for a role that the
// sample of designed colours leaves out for that preset.
TEST(ThemePresetTables, EveryWordKeepsItsTopByteClear)
{
    for (auto const preset : all_presets)
        for (auto const word : std::bit_cast<Words>(preset_palette(preset)))
            EXPECT_EQ(word >> 24, 0u) << preset_label(preset);
}

TEST(ThemePreset, OnlyTheFourLightPresetsAreLight)
{
    for (auto const preset : all_presets) {
        auto const number = static_cast<unsigned>(preset);
        // Written with numbers instead of enumerators, so the test also pins the numbering: moving
        // a light preset within the enum fails here even if is_light_preset moves with it.
        bool const light = number == 0 || number == 6 || number == 11 || number == 14;
        EXPECT_EQ(is_light_preset(preset), light) << preset_label(preset);
    }
}

// Ties together what must agree for a preset: the name written to theme.txt, the name shown, the
// class and the way back through the parser. A stored name that parse_theme_preset does not know
// would read back as Dark, so changing one would lose the choice in files already saved.
TEST(ThemePreset, NamesAndClasses)
{
    struct Names {
        ThemePreset preset;
        std::string_view stored;
        std::string_view display;
    };
    constexpr std::array<Names, theme_preset_count> names { {
        { ThemePreset::Light, "light", "Light" },
        { ThemePreset::Dark, "dark", "Dark" },
        { ThemePreset::Black, "black", "Black" },
        { ThemePreset::Dracula, "dracula", "Dracula" },
        { ThemePreset::AyuDark, "ayu-dark", "Ayu Dark" },
        { ThemePreset::AyuMirage, "ayu-mirage", "Ayu Mirage" },
        { ThemePreset::AyuLight, "ayu-light", "Ayu Light" },
        { ThemePreset::Nord, "nord", "Nord" },
        { ThemePreset::TokyoNight, "tokyo-night", "Tokyo Night" },
        { ThemePreset::OneDark, "one-dark", "One Dark" },
        { ThemePreset::CatppuccinMocha, "catppuccin-mocha", "Catppuccin Mocha" },
        { ThemePreset::CatppuccinLatte, "catppuccin-latte", "Catppuccin Latte" },
        { ThemePreset::GruvboxDark, "gruvbox-dark", "Gruvbox Dark" },
        { ThemePreset::SolarizedDark, "solarized-dark", "Solarized Dark" },
        { ThemePreset::SolarizedLight, "solarized-light", "Solarized Light" },
    } };
    for (auto const& [preset, stored, display] : names) {
        EXPECT_EQ(theme_preset_name(preset), stored);
        EXPECT_EQ(theme_preset_display_name(preset), display);
        // The first three presets, Light, Dark and Black, are not classic; the twelve from Dracula
        // at 3 to SolarizedLight at 14 are. A preset inserted before Dracula would shift this
        // border.
        EXPECT_EQ(is_classic_preset(preset), static_cast<unsigned>(preset) >= 3) << stored;
        EXPECT_EQ(parse_theme_preset(stored), preset) << "a stored name reads back";
    }
}

// After trimming, the whole text has to match a stored name. Extra letters, a blank inside, an
// underscore for the hyphen or a second line all lead to Dark rather than to an error or a partial
// match.
TEST(ThemePreset, ParsingTrimsWhiteSpaceIgnoresAsciiCaseAndFallsBackToDark)
{
    struct Case {
        std::string_view text;
        ThemePreset expected;
    };
    // The trimmed white space goes beyond ASCII, as the rows with U+3000, U+0085, U+00A0 and
    // U+2003 show, while letter case is folded for ASCII alone. U+0130 would become an i with a
    // dot under full Unicode folding, so the row that contains it tells the two kinds of folding
    // apart.
    constexpr std::array<Case, 17> cases { {
        { "dracula", ThemePreset::Dracula },
        { " DRACULA\r\n", ThemePreset::Dracula },
        { "\tTokyo-Night  ", ThemePreset::TokyoNight },
        { "\xE3\x80\x80nord\xC2\x85", ThemePreset::Nord }, // ideographic space, next line
        { "\xC2\xA0solarized-LIGHT\xE2\x80\x83", ThemePreset::SolarizedLight }, // no-break and em spaces
        { "Light", ThemePreset::Light },
        { "black", ThemePreset::Black },
        { "draculas", ThemePreset::Dark },
        { "xdracula", ThemePreset::Dark },
        { "drac ula", ThemePreset::Dark },
        { "ayu_dark", ThemePreset::Dark },
        { "ayu", ThemePreset::Dark },
        { "\xE2\x80\x8Blight", ThemePreset::Dark }, // a zero-width space is no white space
        { "L\xC4\xB0GHT", ThemePreset::Dark }, // a dotted capital I is no ASCII letter
        { "", ThemePreset::Dark },
        { " \r\n\t", ThemePreset::Dark },
        { "light\ndark", ThemePreset::Dark },
    } };
    for (auto const& [text, expected] : cases)
        EXPECT_EQ(parse_theme_preset(text), expected) << '"' << text << '"';
}

// The switch is a filter on top of the presets: effective_theme_preset maps a classic preset to
// Dark while it is off and leaves the other three as they are.
TEST(ClassicThemes, WithheldPresetsBecomeDarkWhileTheSwitchIsOff)
{
    testing::ThemeGuard theme;
    for (bool const enabled : { false, true }) {
        set_classic_themes(enabled);
        EXPECT_EQ(classic_themes_enabled(), enabled);
        for (auto const preset : all_presets) {
            // The condition groups as (enabled or not classic), then the choice. Nord with the
            // switch off gives false or false, so Dark is expected; with it on, Nord itself.
            auto const expected = enabled || !is_classic_preset(preset) ? preset : ThemePreset::Dark;
            EXPECT_EQ(effective_theme_preset(preset), expected) << preset_label(preset) << ", switch " << enabled;
        }
    }
}

// The first half relies on the classic switch being off when the test starts, since nothing here
// turns it off.
TEST(ClassicThemes, SetThemePresetAppliesTheEffectivePreset)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    // Light goes first because a fresh App is already dark. Without it, a call for Nord that did
    // nothing at all would look the same as one that fell back to Dark.
    set_theme_preset(ThemePreset::Light, t.app());
    set_theme_preset(ThemePreset::Nord, t.app());
    EXPECT_EQ(active_theme_preset(t.app()), ThemePreset::Dark) << "switch off";
    expect_same_palette(active_palette(t.app()), dark_column, "nord withheld");

    // Turning the switch on does not by itself bring back the preset asked for earlier, as far as
    // this test goes; it names Nord again and checks the result of that second call.
    set_classic_themes(true);
    set_theme_preset(ThemePreset::Nord, t.app());
    EXPECT_EQ(active_theme_preset(t.app()), ThemePreset::Nord);
    expect_same_palette(active_palette(t.app()), preset_palette(ThemePreset::Nord), "nord enabled");
}

// A TestApp with the kit's stores on a temporary folder: prefs.json and the configuration folder
// inside it, and a sync channel whose notices the test reads. The stores outlive the App.
class KitStoresFixture {
public:
    KitStoresFixture()
    {
        // The stores get the addresses of members, and the lambda holds this object's address, so
        // the fixture must stay where it was built. config_dir is read at each call of the lambda,
        // which lets a test clear or redirect the folder after construction.
        set_kit_stores(t.app(), KitStores { &prefs, &sync, [this] { return config_dir; } });
    }

    // Needs config_dir to hold a value. Once a test has reset it, neither this function nor the
    // two below may be called.
    fs::path theme_file() const { return *config_dir / "theme.txt"; }
    std::optional<std::string> theme_text() const { return kovex::testing::read_file_if_present(theme_file()); }
    void write_theme(std::string_view text) const { kovex::testing::write_file(theme_file(), text); }

    // The sync notices sent since the last look.
    std::vector<storage::SyncSignal> notices()
    {
        // try_receive does not wait, so the loop ends as soon as nothing is queued, and an empty
        // result means that no notice was sent.
        std::vector<storage::SyncSignal> signals;
        while (auto signal = receiver.try_receive())
            signals.push_back(std::move(*signal));
        return signals;
    }

    // The order of the members is the order of construction. The two paths need the folder, the
    // store needs its path and clock, and the receiver needs the channel. The App stands last so
    // that it is destroyed first, while the stores it points to are still alive.
    kovex::testing::TempFolder temp { "kovex-kit-theme" };
    fs::path prefs_file { temp.path() / "prefs.json" };
    // Merely named here, not created: the folder comes into being with the first write into it.
    std::optional<fs::path> config_dir { temp.path() / "config" };
    // Dates what the saves move aside.
    core::ManualClock const clock;
    storage::PrefsStore prefs { storage::PrefsStoreOptions {
        .file_path = [this] { return std::optional(prefs_file); }, .clock = &clock } };
    storage::SyncChannel sync;
    // Registered before the App and the constructor's body run, so that no notice of a test can be
    // sent ahead of the listener.
    storage::SyncReceiver receiver { *sync.register_listener() };
    gui::TestApp t;
};

// Exactly one notice, a local edit of the preferences category alone.
void expect_one_prefs_edit(std::vector<storage::SyncSignal> const& notices)
{
    // Guards the access to front() below, which is undefined for an empty vector. A failed ASSERT
    // leaves just this helper, and the calling test goes on.
    ASSERT_EQ(notices.size(), 1u);
    auto const* edit = std::get_if<storage::SyncLocalEdit>(&notices.front());
    ASSERT_NE(edit, nullptr);
    // Compares the whole list, so an edit that also named a second category would fail.
    EXPECT_EQ(edit->categories, std::vector { storage::SyncCategory::DesktopPrefs });
}

// Loading returns a preset and does not apply it, so the active theme plays no part here. The rows
// share one fixture, each write replacing the content before it.
TEST(ThemeFile, LoadsTheNamedPresetAndDarkForAnythingElse)
{
    testing::ThemeGuard theme;
    set_classic_themes(true);
    struct Case {
        std::string_view content;
        ThemePreset expected;
    };
    // The bytes C0 A0 would decode to 0x20, a space, if the overlong form were accepted, and the
    // name would then be trimmed to dracula. The literal is split after them because d and a are
    // hexadecimal digits and would otherwise be taken into the escape.
    constexpr std::array<Case, 8> cases { {
        { "dracula", ThemePreset::Dracula },
        { " DRACULA\r\n", ThemePreset::Dracula },
        { "\xEF\xBB\xBFlight", ThemePreset::Dark }, // a byte order mark is not white space
        { "dracula-x", ThemePreset::Dark },
        { "", ThemePreset::Dark },
        { "\xC0\xA0"
          "dracula",
            ThemePreset::Dark }, // a blank spelt in two bytes is not UTF-8
        { "solarized-light", ThemePreset::SolarizedLight },
        { "Catppuccin-Latte\n", ThemePreset::CatppuccinLatte },
    } };
    KitStoresFixture stores;
    auto& t = stores.t;
    for (auto const& [content, expected] : cases) {
        stores.write_theme(content);
        EXPECT_EQ(load_theme_preset(t.app()), expected) << '"' << content << '"';
        // A file with blanks or capitals, such as the second row, is understood but not rewritten
        // in its tidy form.
        EXPECT_EQ(stores.theme_text(), std::string(content)) << "loading leaves the file alone";
    }
}

TEST(ThemeFile, WithoutAFileOrAFolderTheLoadGivesDark)
{
    KitStoresFixture stores;
    auto& t = stores.t;
    EXPECT_EQ(load_theme_preset(t.app()), ThemePreset::Dark) << "no file";
    // Creates the configuration folder and, inside it, a folder called theme.txt. The path now
    // exists but cannot be read as a file, which is a different failure from the missing file
    // above. This has to come before the reset, because theme_file() needs the folder's path.
    fs::create_directories(stores.theme_file());
    EXPECT_EQ(load_theme_preset(t.app()), ThemePreset::Dark) << "a folder in its place";
    stores.config_dir.reset();
    EXPECT_EQ(load_theme_preset(t.app()), ThemePreset::Dark) << "no configuration folder";
}

// Loading and withholding are separate steps: the load reports Nord whatever the switch says, and
// the apply turns it into Dark. Since the file still says nord, the user's choice is there again
// once the switch is on.
TEST(ThemeFile, AWithheldClassicPresetLoadsByNameButStartsAsDarkAndKeepsTheFile)
{
    testing::ThemeGuard theme;
    KitStoresFixture stores;
    auto& t = stores.t;
    stores.write_theme("nord");
    // What start-up does: the switch, the load, the apply.
    set_classic_themes(false);
    auto const loaded = load_theme_preset(t.app());
    EXPECT_EQ(loaded, ThemePreset::Nord);
    set_theme_preset(loaded, t.app());
    EXPECT_EQ(active_theme_preset(t.app()), ThemePreset::Dark);
    expect_same_palette(active_palette(t.app()), dark_column, "applied");
    EXPECT_EQ(stores.theme_text(), "nord");
    // Neither reading the file nor applying a preset counts as a local edit; just a save does.
    EXPECT_TRUE(stores.notices().empty());
}

TEST(ThemeFile, SavingWritesExactlyTheNameAndTellsCloudSync)
{
    KitStoresFixture stores;
    auto& t = stores.t;
    // The old content is longer on purpose. A write over it without cutting the file would leave
    // "lightized-light" and a line break instead of "light".
    stores.write_theme("solarized-light\n");
    save_theme_preset(ThemePreset::Light, stores.clock, t.app());
    EXPECT_EQ(stores.theme_text(), "light") << "the five bytes of the name, the longer old name gone";
    expect_one_prefs_edit(stores.notices());
    // prefs.json lies one level up, so a single entry is expected here. Anything more would be
    // left over from the save.
    std::vector<fs::path> files;
    for (auto const& entry : fs::directory_iterator(*stores.config_dir))
        files.push_back(entry.path().filename());
    EXPECT_EQ(files, std::vector<fs::path> { "theme.txt" }) << "no temporary file is left";

    // TokyoNight is classic and the switch is not turned on here, yet its own name is stored. The
    // step that puts the effective preset in the file belongs to set_and_save_theme_preset.
    save_theme_preset(ThemePreset::TokyoNight, stores.clock, t.app());
    EXPECT_EQ(stores.theme_text(), "tokyo-night") << "saved as named, whatever the switch";
    expect_one_prefs_edit(stores.notices());
}

TEST(ThemeFile, SavingMakesTheMissingFolders)
{
    KitStoresFixture stores;
    auto& t = stores.t;
    // Three levels are missing, so creating just the last folder would not be enough.
    stores.config_dir = stores.temp.path() / "a" / "b" / "config";
    save_theme_preset(ThemePreset::Black, stores.clock, t.app());
    EXPECT_EQ(stores.theme_text(), "black");
    expect_one_prefs_edit(stores.notices());
}

TEST(ThemeFile, AFailedWriteIsLoggedAndTellsNoOne)
{
    testing::ThemeGuard theme;
    KitStoresFixture stores;
    auto& t = stores.t;
    // The configuration path now names a regular file, so theme.txt cannot be created beneath it
    // and folders cannot be made there either.
    stores.config_dir = stores.temp.write("config", "a regular file where the folder should be");
    // Has to be in place before the save, whose warning it collects.
    kovex::testing::CapturedLog log("kovex_ui_kit::theme");
    set_and_save_theme_preset(ThemePreset::Light, stores.clock, t.app());
    auto const warnings = log.warnings();
    ASSERT_EQ(warnings.size(), 1u);
    // The rest of the message comes from the system error and differs by platform, so the test
    // fixes the beginning and asks merely for something after it.
    std::string_view const prefix = "failed to write theme.txt: ";
    EXPECT_TRUE(warnings[0].starts_with(prefix)) << warnings[0];
    EXPECT_GT(warnings[0].size(), prefix.size()) << "the error's text follows";
    EXPECT_TRUE(stores.notices().empty());
    // A fresh App is dark, so Light shows that the apply took effect although the save failed.
    EXPECT_EQ(active_theme_preset(t.app()), ThemePreset::Light) << "the choice stays applied";
}

// A missing folder is treated unlike a failed write: no warning and no notice. The file's content
// is not looked at, because there is no path to look under once config_dir is empty.
TEST(ThemeFile, WithoutAConfigurationFolderTheSaveDoesNothing)
{
    KitStoresFixture stores;
    auto& t = stores.t;
    stores.config_dir.reset();
    kovex::testing::CapturedLog log("kovex_ui_kit::theme");
    save_theme_preset(ThemePreset::Light, stores.clock, t.app());
    EXPECT_TRUE(log.warnings().empty());
    EXPECT_TRUE(stores.notices().empty());
}

// Follows one choice through its effects: the active palette, the name in theme.txt, the sync
// notice and the redrawn windows. With the switch off, Nord ends as Dark in each of them.
TEST(ThemeFile, TheUsersChoiceIsAppliedSavedAndDrawnAsTheEffectivePreset)
{
    gui::TestApp t;
    struct Case {
        bool classic;
        ThemePreset chosen;
        ThemePreset applied;
    };
    constexpr std::array<Case, 3> cases { {
        { false, ThemePreset::Nord, ThemePreset::Dark },
        { true, ThemePreset::Nord, ThemePreset::Nord },
        { false, ThemePreset::Light, ThemePreset::Light },
    } };
    for (auto const& [classic, chosen, applied] : cases) {
        testing::ThemeGuard theme;
        set_classic_themes(classic);
        set_theme_preset(ThemePreset::Black, t.app());
        KitStoresFixture stores;
        auto& t = stores.t;
        // Two windows, so that a redraw of just one of them would be noticed.
        auto& first = testing::open_rooted_window(t, { 300, 200 });
        auto& second = testing::open_rooted_window(t, { 300, 200 });
        auto const frames = std::array { first.frame_count(), second.frame_count() };

        set_and_save_theme_preset(chosen, stores.clock, t.app());
        auto const label = preset_label(chosen) + ", classic " + std::to_string(classic);
        EXPECT_EQ(active_theme_preset(t.app()), applied) << label;
        expect_same_palette(active_palette(t.app()), preset_palette(applied), label);
        // The effective name is stored here, so choosing Nord with the switch off writes dark.
        // save_theme_preset called directly would have written nord.
        EXPECT_EQ(stores.theme_text(), std::string(theme_preset_name(applied))) << label;
        expect_one_prefs_edit(stores.notices());

        // The redraw is queued, not done inside the call, so the frame counts are compared after
        // the App has settled.
        t.run_until_parked();
        EXPECT_GT(first.frame_count(), frames[0]) << label;
        EXPECT_GT(second.frame_count(), frames[1]) << label;
        // Converts the expected colour with the kit's own function, so both sides carry the same
        // rounding and can be compared exactly.
        auto const surface = rgb_to_hsla(preset_palette(applied).surface);
        EXPECT_EQ(t.element(second, "root")->style.background, gui::Fill(surface)) << label << ": drawn anew";
    }
}

// The active palette with one role changed behind the presets' back, so that a re-apply shows.
ThemePalette tamper_with_active_palette(gui::App& app)
{
    // A copy with an accent of 0x010203, applied under the preset already active, so the preset's
    // identity does not change. If a later setting re-applies the preset, the accent returns to
    // the table's value; if not, the returned palette still matches the active one.
    auto palette = active_palette(app);
    palette.accent = 0x010203;
    apply_theme_palette(active_theme_preset(app), palette, app);
    return palette;
}

// prefs.json holds the quoted name.
void expect_stored_name(fs::path const& prefs_file, std::string_view name)
{
    auto const text = kovex::testing::read_file(prefs_file);
    // The quotation marks are part of the search, so a longer value that merely contains the name
    // does not count.
    EXPECT_NE(text.find('"' + std::string(name) + '"'), std::string::npos) << text;
}

// One change of an appearance setting and what it leaves behind once the windows are redrawn.
struct AppearanceChange {
    // The test unpacks these fields by position, so their order matters to it as well as to the
    // three builders below.
    std::string name;
    std::function<void(gui::App&)> change;
    std::function<void(KitStoresFixture&, gui::Window&, gui::App&)> expect_stored;
    bool reapplies_the_preset;
};

// The scale asked for and the one stored differ where the setting limits its range: 2.0 is kept as
// 1.3 and 0.5 as 0.85. The lambdas capture by value because they run after this function has
// returned.
AppearanceChange font_scale_change(float scale, float stored)
{
    return { "font scale " + std::to_string(scale), [scale](gui::App& app) { set_font_scale(scale, app); },
        [stored](KitStoresFixture& stores, gui::Window& window, gui::App&) {
            EXPECT_FLOAT_EQ(storage::prefs_font_scale(stores.prefs), stored);
            // A second store on the same file proves that the value reached the disk; the first
            // could be answering from memory.
            storage::PrefsStore reread { storage::PrefsStoreOptions {
                .file_path = [&] { return std::optional(stores.prefs_file); }, .clock = &stores.clock } };
            EXPECT_FLOAT_EQ(storage::prefs_font_scale(reread), stored) << "saved to prefs.json";
            // The unscaled rem is 14 px, so a stored 1.3 gives 18.2 and 0.85 gives 11.9.
            EXPECT_FLOAT_EQ(window.rem_size(), 14 * stored) << "the root's rem follows";
        },
        true };
}

// The text is captured as a view, not a copy, so the caller has to pass something that outlives
// the change. The string literals in the test do.
AppearanceChange number_font_change(storage::NumberFont font, std::string_view stored)
{
    return { "number font " + std::string(stored), [font](gui::App& app) { set_number_font(font, app); },
        [font, stored](KitStoresFixture& stores, gui::Window&, gui::App& app) {
            EXPECT_EQ(storage::prefs_number_font(stores.prefs), font);
            expect_stored_name(stores.prefs_file, stored);
            // Checks the effect on the App too, not just the stored value: the family used for
            // data must be the one that belongs to this font.
            EXPECT_EQ(data_font_family(app), data_font_family_of(font));
        },
        true };
}

AppearanceChange table_density_change(storage::TableDensity density, std::string_view stored)
{
    return { "table density " + std::string(stored), [density](gui::App& app) { set_table_density(density, app); },
        [density, stored](KitStoresFixture& stores, gui::Window&, gui::App& app) {
            EXPECT_EQ(storage::prefs_table_density(stores.prefs), density);
            expect_stored_name(stores.prefs_file, stored);
            // false because density concerns measurements and not colours: the altered accent has
            // to survive this change.
            EXPECT_EQ(density_metrics(app), density_metrics_of(density));
        },
        false };
}

TEST(AppearanceSettings, EachIsStoredAndRedrawsTheWindowsAndAllButTheDensityReapplyThePreset)
{
    testing::ThemeGuard theme;
    // GruvboxDark is a classic preset, so with the switch off the next call would apply Dark and
    // the checks on the active preset would fail.
    set_classic_themes(true);
    KitStoresFixture stores;
    auto& t = stores.t;
    set_theme_preset(ThemePreset::GruvboxDark, t.app());
    auto& window = testing::open_rooted_window(t, { 300, 200 });
    // The starting point for the scaled sizes: without a stored scale the rem is 14.
    EXPECT_FLOAT_EQ(window.rem_size(), 14);
    // In turn on the one store: a setting saves only what changes it.
    std::vector const changes {
        font_scale_change(1.2f, 1.2f),
        font_scale_change(2.0f, 1.3f),
        font_scale_change(0.5f, 0.85f),
        number_font_change(storage::NumberFont::SystemMono, "system-mono"),
        number_font_change(storage::NumberFont::Menlo, "menlo"),
        number_font_change(storage::NumberFont::SystemUi, "system-ui"),
        number_font_change(storage::NumberFont::Inter, "inter"),
        table_density_change(storage::TableDensity::Compact, "compact"),
        table_density_change(storage::TableDensity::Comfortable, "comfortable"),
        table_density_change(storage::TableDensity::Standard, "standard"),
    };
    for (auto const& [name, change, expect_stored, reapplies] : changes) {
        SCOPED_TRACE(name);
        // Repeated in each round, because a change that re-applies the preset wipes out the
        // altered accent and the next round needs it again.
        auto const tampered = tamper_with_active_palette(t.app());
        auto const frames = window.frame_count();
        change(t.app());
        EXPECT_EQ(active_theme_preset(t.app()), ThemePreset::GruvboxDark);
        // The expected palette depends on the kind of setting: Gruvbox's own table where the
        // preset is applied again, the altered copy where it must be left alone. It is read
        // straight after the change, before the windows are drawn.
        expect_same_palette(active_palette(t.app()), reapplies ? preset_palette(ThemePreset::GruvboxDark) : tampered,
            reapplies ? "re-applied" : "left as it was");
        t.run_until_parked();
        EXPECT_GT(window.frame_count(), frames) << "redrawn";
        // Comes after the redraw because the font scale's check reads the window's rem.
        expect_stored(stores, window, t.app());
    }
}

} // namespace
} // namespace kovex::kit

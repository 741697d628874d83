// The design tokens: colours in HSLA form, the shadows of light and dark presets, the table
// density metrics and the font of numbers as the preferences choose them, and the colour mix.
#include "kit_harness.h"

#include <kovex/kit/kit_stores.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/kit/tokens/tokens.h>

#include <kovex/storage/prefs/prefs_record.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <kovex/testing/temp_folder.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::kit {
namespace {

// Pins the exact values the design tokens give: colour conversion and mixing, shadows per preset,
// table metrics and the number font. Pure functions are checked against tables of cases, while the
// tokens that depend on state are read again from one running app after the preset or the stored
// preferences change. A token that kept an earlier value would therefore fail on a later case.
constexpr std::array<ThemePreset, theme_preset_count> all_presets { ThemePreset::Light, ThemePreset::Dark,
    ThemePreset::Black, ThemePreset::Dracula, ThemePreset::AyuDark, ThemePreset::AyuMirage, ThemePreset::AyuLight,
    ThemePreset::Nord, ThemePreset::TokyoNight, ThemePreset::OneDark, ThemePreset::CatppuccinMocha,
    ThemePreset::CatppuccinLatte, ThemePreset::GruvboxDark, ThemePreset::SolarizedDark, ThemePreset::SolarizedLight };

// Any preset, the classic ones included.
void apply(ThemePreset preset, gui::App& app)
{
    // This switch takes no app, so its effect is not tied to one TestApp; the tests that call this
    // helper hold a ThemeGuard.
    set_classic_themes(true);
    set_theme_preset(preset, app);
}

TEST(ColourConversion, RgbWordsBecomeHsla)
{
    // The word is 0xRRGGBB; hue is a fraction of a full turn, so green at 120 degrees is 1/3, and
    // the other two also run from 0 to 1.
    struct Case {
        std::uint32_t word;
        float h;
        float s;
        float l;
    };
    // For 0x0BAA5E the channels are 11, 170 and 94: lightness is (170 + 11) / 510 = 0.354902,
    // saturation 159 / 181 = 0.878453, and hue (2 + 83 / 159) / 6 = 0.420335. Above half lightness
    // the divisor of the saturation changes: 0xF4C934 gives 192 / (510 - 296) = 0.897196. Greys
    // have no hue or saturation, so both must be 0 and not the result of a division by zero.
    constexpr std::array<Case, 14> cases { {
        { 0xFF0000, 0, 1, 0.5f },
        { 0x00FF00, 1.0f / 3, 1, 0.5f },
        { 0x0000FF, 2.0f / 3, 1, 0.5f },
        { 0xFF00FF, 5.0f / 6, 1, 0.5f }, // red is largest and blue above green: the hue wraps
        { 0xFFFF00, 1.0f / 6, 1, 0.5f },
        { 0x00FFFF, 0.5f, 1, 0.5f },
        { 0x808080, 0, 0, 128.0f / 255 },
        { 0x000000, 0, 0, 0 },
        { 0xFFFFFF, 0, 0, 1 },
        { 0x800000, 0, 1, 64.0f / 255 },
        { 0x0BAA5E, 0.420335f, 0.878453f, 0.354902f },
        { 0x9C5E0C, 0.094907f, 0.857143f, 0.329412f },
        { 0xF4C934, 0.129340f, 0.897196f, 0.580392f },
        { 0x3B4252, 0.615942f, 0.163121f, 0.276471f },
    } };
    for (auto const& [word, h, s, l] : cases) {
        auto const color = rgb_to_hsla(word);
        EXPECT_NEAR(color.h, h, 1e-5) << std::hex << word;
        EXPECT_NEAR(color.s, s, 1e-5) << std::hex << word;
        EXPECT_NEAR(color.l, l, 1e-5) << std::hex << word;
        EXPECT_EQ(color.a, 1) << std::hex << word;
    }
    EXPECT_EQ(rgb_to_hsla(0xFF0000FF), rgb_to_hsla(0x0000FF)) << "the top byte is no colour";
}

TEST(ColourConversion, ThemeColoursAreReadFromTheActivePaletteAtEachCall)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    struct Case {
        ThemePreset preset;
        std::uint32_t surface_muted;
    };
    for (auto const& [preset, surface_muted] : std::array<Case, 3> { {
             { ThemePreset::Light, 0xF4F4F5 },
             { ThemePreset::Nord, 0x3A4251 },
             { ThemePreset::Dark, 0x242427 },
         } }) {
        apply(preset, t.app());
        EXPECT_EQ(palette_surface_muted(t.app()), surface_muted);
        // The token is named by a pointer to a palette member, so the colour is looked up in
        // whichever palette is active at the call.
        EXPECT_EQ(theme_color(&ThemePalette::surface_muted, t.app()), rgb_to_hsla(surface_muted));
    }
}

TEST(Shadows, FollowTheLightOrDarkClassOfTheActivePreset)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    for (auto const preset : all_presets) {
        apply(preset, t.app());
        auto const number = static_cast<unsigned>(preset);
        // The light class is told by the enumerator's numeric value, not by its place in
        // all_presets, so renumbering the enum changes what is expected here.
        bool const light = number == 0 || number == 6 || number == 11 || number == 14;
        auto const shade = gui::hsla(0, 0, 0, light ? 0.1f : 0.45f);
        auto const label = std::string(theme_preset_name(preset));
        EXPECT_EQ(shadow_color(t.app()), shade) << label;
        // Vector equality also compares the order of the two layers, so swapping them fails.
        std::vector<gui::BoxShadow> const popover { { shade, { 0, 4 }, 6, -1 }, { shade, { 0, 2 }, 4, -2 } };
        EXPECT_EQ(shadow_popover(t.app()), popover) << label;
        std::vector<gui::BoxShadow> const card { { gui::hsla(0, 0, 0, light ? 0.05f : 0), { 0, 1 }, 2, 0 } };
        EXPECT_EQ(shadow_card(t.app()), card) << label << ": a dark preset keeps its invisible layer";
    }
}

// A TestApp whose kit stores hold a preferences store on a temporary prefs.json.
struct PrefsFixture {
    PrefsFixture()
    {
        // The app receives a pointer to prefs and a callback that captures this, so a fixture must
        // stay where it was built. The constructor body runs once all members exist, so both prefs
        // and t are ready here.
        set_kit_stores(t.app(), KitStores { &prefs, nullptr, [this] { return temp.path(); } });
    }

    void store_appearance(std::optional<std::string> number_font, std::optional<std::string> table_density)
    {
        prefs.update([&](storage::Prefs& record) {
            // The font field needs a string, so an absent font writes the record's default, while
            // an absent density clears the field. Both are written on each call, so nothing is
            // left from the case before.
            record.appearance.number_font = number_font.value_or(storage::Appearance {}.number_font);
            record.appearance.table_density = table_density;
        });
    }

    // Members are destroyed in reverse order: the app goes first, then the store it points to,
    // then the clock and folder that the store uses. Keep this order.
    kovex::testing::TempFolder temp { "kovex-kit-tokens" };
    core::ManualClock const clock;
    storage::PrefsStore prefs { storage::PrefsStoreOptions {
        .file_path = [this] { return std::optional(temp.path() / "prefs.json"); }, .clock = &clock } };
    gui::TestApp t;
};

TEST(DensityMetrics, OneColumnPerTableDensity)
{
    struct Case {
        storage::TableDensity density;
        DensityMetrics metrics;
    };
    constexpr std::array<Case, 3> cases { {
        { storage::TableDensity::Compact, { 11, 10, 22, 24, 22, 6 } },
        { storage::TableDensity::Standard, { 12, 11, 24, 26, 24, 7 } },
        { storage::TableDensity::Comfortable, { 13, 12, 28, 28, 27, 8 } },
    } };
    for (auto const& [density, metrics] : cases) {
        // Comparing field by field lets a failure name the metric that is off.
        auto const got = density_metrics_of(density);
        EXPECT_EQ(got.text_px, metrics.text_px);
        EXPECT_EQ(got.small_text_px, metrics.small_text_px);
        EXPECT_EQ(got.row_height_px, metrics.row_height_px);
        EXPECT_EQ(got.header_height_px, metrics.header_height_px);
        EXPECT_EQ(got.item_height_px, metrics.item_height_px);
        EXPECT_EQ(got.cell_padding_px, metrics.cell_padding_px);
    }
}

TEST(DensityMetrics, FollowTheStoredDensityAndFallBackToStandard)
{
    DensityMetrics const standard { 12, 11, 24, 26, 24, 7 };
    {
        gui::TestApp bare;
        EXPECT_EQ(density_metrics(bare.app()), standard) << "no stores";
    }
    PrefsFixture fixture;
    EXPECT_EQ(density_metrics(fixture.t.app()), standard) << "no preference";
    struct Case {
        std::optional<std::string> stored;
        DensityMetrics expected;
    };
    // Names match by exact case. "Compact" comes after "comfortable", so it must fall back to the
    // standard metrics and not keep the last valid ones.
    for (auto const& [stored, expected] : std::array<Case, 5> { {
             { "compact", { 11, 10, 22, 24, 22, 6 } },
             { "comfortable", { 13, 12, 28, 28, 27, 8 } },
             { "Compact", standard },
             { "dense", standard },
             { std::nullopt, standard },
         } }) {
        fixture.store_appearance(std::nullopt, stored);
        EXPECT_EQ(density_metrics(fixture.t.app()), expected) << stored.value_or("(absent)");
    }
}

TEST(DataFont, FamilyByNumberFont)
{
    struct Case {
        storage::NumberFont font;
        std::string_view family;
    };
    constexpr std::array<Case, 4> cases { {
        { storage::NumberFont::Inter, "Inter" },
        { storage::NumberFont::SystemUi, ".SystemUIFont" },
        { storage::NumberFont::SystemMono, ".AppleSystemUIFontMonospaced" },
        { storage::NumberFont::Menlo, "Menlo" },
    } };
    for (auto const& [font, family] : cases)
        EXPECT_EQ(data_font_family_of(font), family);
}

TEST(DataFont, FollowsTheStoredNumberFontWithTabularDigits)
{
    {
        gui::TestApp bare;
        EXPECT_EQ(data_font_family(bare.app()), "Inter") << "no stores";
    }
    PrefsFixture fixture;
    struct Case {
        std::optional<std::string> stored;
        std::string_view family;
    };
    // What is stored is a lower-case key, not a family name: "menlo" selects Menlo, but "Menlo" is
    // unknown and gives Inter, as "courier" does.
    for (auto const& [stored, family] : std::array<Case, 6> { {
             { std::nullopt, "Inter" },
             { "system-mono", ".AppleSystemUIFontMonospaced" },
             { "menlo", "Menlo" },
             { "system-ui", ".SystemUIFont" },
             { "Menlo", "Inter" },
             { "courier", "Inter" },
         } }) {
        fixture.store_appearance(stored, std::nullopt);
        auto const label = stored.value_or("(default)");
        EXPECT_EQ(data_font_family(fixture.t.app()), family) << label;
        auto const font = data_font(fixture.t.app());
        EXPECT_EQ(font.family, family) << label;
        EXPECT_EQ(font.weight, 400) << label;
        EXPECT_EQ(font.style, gui::FontStyle::Normal) << label;
        // This only compares with the helper's own result; the next test pins what that result
        // holds.
        EXPECT_EQ(font.features, tabular_nums_features()) << label;
    }
}

TEST(DataFont, TabularDigitsAreTheOneFeatureTnum)
{
    auto const features = tabular_nums_features();
    // The size check must stop the test, since the lines below index the first element.
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0].tag.view(), "tnum");
    EXPECT_EQ(features[0].value, 1u);
}

TEST(MixRgb, BlendsEachChannelRoundingHalvesAwayFromZeroWithTClamped)
{
    struct Case {
        std::uint32_t a;
        std::uint32_t b;
        float t;
        std::uint32_t expected;
    };
    // The factor t is the share of a. With 0xFF0000, 0x0000FF and 0.25, red is 63.75, so 64 or
    // 0x40, and blue is 191.25, so 191 or 0xBF. Rounding half to even would also turn 127.5 into
    // 128, so the cases of 0.5 and 2.5 are the ones that tell the two rules apart: they must give
    // 1 and 3, not 0 and 2. A t of -0.5 acts as 0 and 7 acts as 1.
    constexpr std::array<Case, 11> cases { {
        { 0x000000, 0xFFFFFF, 0.5f, 0x808080 }, // 127.5 rounds up
        { 0x000001, 0x000000, 0.5f, 0x000001 }, // 0.5 rounds up too, not to even
        { 0x000005, 0x000000, 0.5f, 0x000003 }, { 0x123456, 0xABCDEF, 1, 0x123456 },
        { 0x123456, 0xABCDEF, 0, 0xABCDEF }, { 0x123456, 0xABCDEF, -0.5f, 0xABCDEF },
        { 0x123456, 0xABCDEF, 7, 0x123456 }, { 0xFF0000, 0x0000FF, 0.25f, 0x4000BF },
        { 0x0BAA5E, 0x18181B, 0.28f, 0x14412E }, // a row tinted with 28 % of the accent over the surface
        { 0xFFFFFF, 0xFFFFFF, 0.3f, 0xFFFFFF }, { 0xFF123456, 0x00000000, 1, 0x123456 }, // the top byte is dropped
    } };
    for (auto const& [a, b, t, expected] : cases)
        EXPECT_EQ(mix_rgb(a, b, t), expected) << std::hex << a << " " << b << " t " << t;
    // Comparisons with NaN are false, so a plain clamp can let it through; the result must equal
    // that of t = 0, which is b unchanged.
    EXPECT_EQ(mix_rgb(0x123456, 0xABCDEF, std::nanf("")), 0xABCDEFu) << "a t that is no number mixes nothing of a";
}

} // namespace
} // namespace kovex::kit

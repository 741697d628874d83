// The colours chosen by a number: a signed change's role and a role's opacity by a share.
#include "kit_harness.h"

#include <kovex/kit/prim/value_colors.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <array>
#include <limits>
#include <optional>
#include <string>

namespace kovex::kit {
namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(SignedChangeColor, GainsAreUpLossesAreDownAndEverythingElseIsMuted)
{
    gui::TestApp t;
    struct Case {
        std::optional<double> change;
        std::uint32_t ThemePalette::*role;
    };
    testing::ThemeGuard theme;
    for (auto const preset : { ThemePreset::Dark, ThemePreset::Light }) {
        set_theme_preset(preset, t.app());
        auto const& palette = preset_palette(preset);
        for (auto [change, role] : std::array<Case, 8> { {
                 { 1.25, &ThemePalette::up },
                 { std::numeric_limits<double>::denorm_min(), &ThemePalette::up },
                 { -0.01, &ThemePalette::down },
                 { -infinity, &ThemePalette::down },
                 { std::nullopt, &ThemePalette::text_muted },
                 { 0.0, &ThemePalette::text_muted },
                 { -0.0, &ThemePalette::text_muted },
                 { not_a_number, &ThemePalette::text_muted },
             } })
            EXPECT_EQ(signed_change_color(change, t.app()), palette.*role)
                << (change ? std::to_string(*change) : "none") << " in preset " << static_cast<int>(preset);
    }
}

TEST(IntensityColor, AlphaGrowsFromAFloorOf0Point3WithTheValuesShareOfTheMaximum)
{
    struct Case {
        double value;
        double maximum;
        float alpha;
    };
    std::uint32_t const rgb = 0x26A69A;
    for (auto [value, maximum, alpha] : std::array<Case, 11> { {
             { 0, 100, 0.3f },
             { 50, 100, 0.65f },
             { 100, 100, 1.0f },
             { 250, 100, 1.0f },
             { -20, 100, 0.3f },
             { 50, 0, 0.3f },
             { 50, -100, 0.3f },
             { 50, not_a_number, 0.3f },
             { not_a_number, 100, 0.3f },
             { infinity, 100, 1.0f },
             { 50, infinity, 0.3f },
         } }) {
        auto const color = intensity_color(rgb, value, maximum);
        EXPECT_FLOAT_EQ(color.a, alpha) << value << " of " << maximum;
        auto hue_kept = rgb_to_hsla(rgb);
        hue_kept.a = color.a;
        EXPECT_EQ(color, hue_kept) << "only the alpha changes";
    }
}

} // namespace
} // namespace kovex::kit

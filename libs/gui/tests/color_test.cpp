// Colours: conversions, opacity and blending.
#include <gui/color.h>

#include <gtest/gtest.h>

#include <array>

using namespace gui;

// Green's expected hue of 1/3 shows that hue is a fraction of a full turn, not degrees. The way
// back is compared on the 0 to 255 scale, against the bytes cut out of the hex value.
TEST(Color, RgbConvertsToHslaAndBack)
{
    struct Case {
        std::uint32_t hex;
        Hsla expected;
    };
    for (auto [hex, expected] : std::array<Case, 4> { {
             { 0xFF0000, { 0, 1, 0.5f, 1 } },
             { 0x00FF00, { 1.0f / 3, 1, 0.5f, 1 } },
             { 0xFFFFFF, { 0, 0, 1, 1 } },
             { 0x000000, { 0, 0, 0, 1 } },
         } }) {
        auto color = rgb(hex);
        EXPECT_NEAR(color.h, expected.h, 1e-6) << std::hex << hex;
        EXPECT_NEAR(color.s, expected.s, 1e-6) << std::hex << hex;
        EXPECT_NEAR(color.l, expected.l, 1e-6) << std::hex << hex;
        auto back = color.to_rgba();
        EXPECT_NEAR(back.r * 255, (hex >> 16) & 0xFF, 1e-3) << std::hex << hex;
        EXPECT_NEAR(back.g * 255, (hex >> 8) & 0xFF, 1e-3) << std::hex << hex;
        EXPECT_NEAR(back.b * 255, hex & 0xFF, 1e-3) << std::hex << hex;
    }
    // The lowest byte of the packed value is the alpha: 0x80 is 128, so 128 / 255.
    EXPECT_NEAR(rgba(0xFF000080).a, 128.0f / 255, 1e-6);
}

TEST(Color, OpacityMultipliesAlphaAndClamps)
{
    EXPECT_FLOAT_EQ(hsla(0, 0, 0, 0.8f).opacity(0.5f).a, 0.4f);
    // 0.8 * 2 would be 1.6 and 0.8 * -1 would be -0.8; both are cut to the range 0 to 1.
    EXPECT_FLOAT_EQ(hsla(0, 0, 0, 0.8f).opacity(2).a, 1);
    EXPECT_FLOAT_EQ(hsla(0, 0, 0, 0.8f).opacity(-1).a, 0);
    auto gradient
        = fill_opacity(linear_gradient(90, { hsla(0, 1, 0.5f, 1), 0 }, { hsla(0.5f, 1, 0.5f, 0.5f), 1 }), 0.5f);
    EXPECT_FLOAT_EQ(std::get<LinearGradient>(gradient).to.color.a, 0.25f);
}

TEST(Color, BlendTakesTheShorterWayRoundTheHueCircle)
{
    // From 0.9 to 0.1 the short way is 0.2 forwards through 1, so halfway lands on 1 and must wrap
    // to 0. A plain average would give 0.5.
    auto mid = blend(hsla(0.9f, 0, 0, 0), hsla(0.1f, 1, 1, 1), 0.5f);
    EXPECT_NEAR(mid.h, 0.0f, 1e-6);
    EXPECT_NEAR(mid.s, 0.5f, 1e-6);
    EXPECT_NEAR(mid.l, 0.5f, 1e-6);
    EXPECT_NEAR(mid.a, 0.5f, 1e-6);
    EXPECT_NEAR(blend(hsla(0.2f, 0, 0, 0), hsla(0.4f, 0, 0, 0), 0.25f).h, 0.25f, 1e-6);
}

// CSS colour texts in and out, the darkness test, luminance and mixing.
#include <kovex/chart/color.h>

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <string_view>

namespace kovex::chart {
namespace {

// Checks the colour functions with tables of inputs and expected results, one loop per table.
// Parsing and formatting are tested apart and then joined in a round trip, while the darkness,
// luminance and mixing tests work on colour values directly. The NaN constant is shared by the
// tests that feed broken channels or alphas, which must give a defined result instead of spreading
// NaN.
constexpr float not_a_number = std::numeric_limits<float>::quiet_NaN();

// ASSERT_TRUE leaves only this helper when the parse gave nothing, which guards the dereferences
// below and lets the caller's loop go on to its next text. The tolerance absorbs float rounding in
// the divisions by 255.
void expect_near_color(std::optional<Rgba> actual, Rgba expected, std::string_view text)
{
    ASSERT_TRUE(actual) << text;
    EXPECT_NEAR(actual->r, expected.r, 1e-6) << text;
    EXPECT_NEAR(actual->g, expected.g, 1e-6) << text;
    EXPECT_NEAR(actual->b, expected.b, 1e-6) << text;
    EXPECT_NEAR(actual->a, expected.a, 1e-6) << text;
}

TEST(ParseCssColor, ReadsEveryKnownForm)
{
    struct Case {
        std::string_view text;
        Rgba expected;
    };
    // Short hex digits are doubled, so the 8 in "#0f08" means 0x88, an alpha of 136/255. Channels
    // are limited to 0 to 255, even when a number overflows as 1e999 does, and fractions survive:
    // 25.5 gives 0.1. Runs of commas and spaces act as one separator, and values after the alpha
    // are dropped.
    for (auto const& [text, expected] : std::array<Case, 18> { {
             { " #FFF ", { 1, 1, 1, 1 } },
             { "#0f08", { 0, 1, 0, 0x88 / 255.0f } },
             { "#2962ff", { 0x29 / 255.0f, 0x62 / 255.0f, 1, 1 } },
             { "#2962FF80", { 0x29 / 255.0f, 0x62 / 255.0f, 1, 0x80 / 255.0f } },
             { "TRANSPARENT", { 0, 0, 0, 0 } },
             { "transparent ", { 0, 0, 0, 0 } },
             { "RGBA(255, 0, 0, 50%)", { 1, 0, 0, 0.5f } },
             { "rgb(100%, 0%, 0%)", { 1, 0, 0, 1 } },
             { "rgb(300, -5, 0)", { 1, 0, 0, 1 } },
             { "rgb(1, 2, 3, 0.2, 9)", { 1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 0.2f } },
             { "rgba(51 102 153 / 0.5)", { 0.2f, 0.4f, 0.6f, 0.5f } },
             { "rgb(,,51,,, 102 ,153)", { 0.2f, 0.4f, 0.6f, 1 } },
             { "rgba(0, 0, 0, 2)", { 0, 0, 0, 1 } },
             { "rgb(.5e2, 2.55e2, +0)", { 50 / 255.0f, 1, 0, 1 } },
             { "rgb(1e999, 0, 0)", { 1, 0, 0, 1 } },
             { "rgba(0, 0, 0, -1)", { 0, 0, 0, 0 } },
             { "rgb(25.5, 0, 0)", { 0.1f, 0, 0, 1 } },
             { "\trgba(255,255,255,0.08)\n", { 1, 1, 1, 0.08f } },
         } })
        expect_near_color(parse_css_color(text), expected, text);
}

TEST(ParseCssColor, GivesNothingForUnknownOrBrokenTexts)
{
    // The inf, nan and 0x10 rows matter because strtod accepts such texts as numbers; the parser
    // has to be stricter. Hex texts with five, seven or no digits fail as well, and so does
    // anything after the closing bracket.
    for (std::string_view text : { "", "   ", "#12345", "#ggg", "#", "#1234567", "rgba(1, 2)", "rgb(1, x, 3)", "red",
             "hsl(0, 100%, 50%)", "rgb(1, 2, 3", "rgb 1, 2, 3)", "rgb(1, 2, 3)x", "rgb(1., ., 3)", "rgb(1e, 2, 3)",
             "rgb(inf, 0, 0)", "rgb(nan, 0, 0)", "rgb(0x10, 0, 0)", "transparentx" })
        EXPECT_EQ(parse_css_color(text), std::nullopt) << text;
}

TEST(FormatCssRgba, WritesBytesAndTheStoredAlpha)
{
    struct Case {
        Rgba color;
        std::string_view expected;
    };
    // Channels are limited and rounded to bytes, so 0.5 becomes 127.5 and then 128, and NaN
    // becomes 0. The alpha must be written from the float: 0.08f widened to double would print as
    // 0.0799999982 and more digits.
    for (auto const& [color, expected] : std::array<Case, 7> { {
             { { 1, 0.5f, 0, 1 }, "rgba(255, 128, 0, 1)" },
             { { 0, 0, 0, 0.25f }, "rgba(0, 0, 0, 0.25)" },
             { { 1.7f, -0.2f, not_a_number, 0.5f }, "rgba(255, 0, 0, 0.5)" },
             { { 0, 0, 0, 0.08f }, "rgba(0, 0, 0, 0.08)" },
             { { 0, 0, 0, 0.1f }, "rgba(0, 0, 0, 0.1)" },
             { { 0, 0, 0, 0 }, "rgba(0, 0, 0, 0)" },
             // The alpha is neither rounded nor limited.
             { { 0, 0, 0, 1.5f }, "rgba(0, 0, 0, 1.5)" },
         } })
        EXPECT_EQ(format_css_rgba(color), expected);
}

TEST(FormatCssRgba, ReadsBackWithinOneStep)
{
    for (Rgba const color : { Rgba { 0.1f, 0.2f, 0.3f, 0.4f }, Rgba { 0.999f, 0.001f, 0.5f, 1.0f / 3 },
             Rgba { 0.123456f, 0.654321f, 0.75f, 0.0001f } }) {
        auto const text = format_css_rgba(color);
        auto const back = parse_css_color(text);
        ASSERT_TRUE(back) << text;
        EXPECT_NEAR(back->r, color.r, 1 / 255.0) << text;
        EXPECT_NEAR(back->g, color.g, 1 / 255.0) << text;
        EXPECT_NEAR(back->b, color.b, 1 / 255.0) << text;
        // The channels pass through bytes and may move: 0.123456 is 31.48 steps, is written as 31
        // and reads back as 0.12157. The alpha has no such step, so its text must carry enough
        // digits to restore the same float, even for 1.0f / 3.
        EXPECT_EQ(back->a, color.a) << text;
    }
}

TEST(IsDarkColor, ComparesTheLumaWith128)
{
    struct Case {
        Rgba color;
        bool dark;
    };
    // The bound itself counts as light: 128 is not dark and 127 is. NaN channels must come out
    // dark, although a plain comparison of NaN with 128 by less-than would be false.
    for (auto const& [color, dark] : std::array<Case, 6> { {
             { rgb_hex(0x151619), true },
             { rgb_hex(0xffffff), false },
             { rgb_hex(0x808080), false }, // luma exactly 128
             { rgb_hex(0x7f7f7f), true },
             { { 1, 1, 1, 0 }, false }, // alpha plays no part
             { { not_a_number, not_a_number, not_a_number, 1 }, true },
         } })
        EXPECT_EQ(is_dark_color(color), dark) << format_css_rgba(color);
}

TEST(RelativeLuminance, CompositesOverTheBackdrop)
{
    Rgba const black = rgb_hex(0x000000);
    Rgba const white = rgb_hex(0xffffff);
    EXPECT_DOUBLE_EQ(relative_luminance(white, black), 1.0);
    EXPECT_DOUBLE_EQ(relative_luminance(white, rgb_hex(0x2962ff)), 1.0);
    EXPECT_DOUBLE_EQ(relative_luminance(black, white), 0.0);
    // Blending comes before the conversion to linear light: half white on black is a channel of
    // 0.5, which converts to about 0.214. Converting first and blending afterwards would give 0.5.
    EXPECT_NEAR(relative_luminance({ 1, 1, 1, 0.5f }, black), 0.21404114048223255, 1e-12);
    EXPECT_DOUBLE_EQ(relative_luminance({ 1, 1, 1, 0 }, black), 0.0);
    EXPECT_DOUBLE_EQ(relative_luminance({ 1, 1, 1, -3 }, white), 1.0); // alpha raised to 0
    EXPECT_DOUBLE_EQ(relative_luminance({ 1, 1, 1, not_a_number }, black), 1.0); // alpha taken as 1
    // The channels are limited to 1, 0 and 0, which leaves pure red and its luminance weight.
    EXPECT_DOUBLE_EQ(relative_luminance({ 2, not_a_number, -1, 1 }, black), 0.2126);
}

TEST(MixChartColors, MovesEachChannelTheFraction)
{
    Rgba const white = rgb_hex(0xffffff);
    Rgba const slate = rgb_hex(0x1e293b);
    struct Case {
        Rgba a;
        Rgba b;
        double t;
        Rgba expected;
    };
    // Results are rounded to whole bytes, which is why they compare equal to rgb_hex values: at
    // 0.14 the red channel goes from 255 to 223.5 and is stored as 224, or 0xe0. A NaN fraction
    // counts as 0.
    for (auto const& [a, b, t, expected] : std::array<Case, 6> { {
             { white, slate, 0.08, rgb_hex(0xedeeef) }, { white, slate, 0.14, rgb_hex(0xe0e1e4) },
             { white, slate, 0, white }, { white, slate, 1, slate },
             { white, slate, std::numeric_limits<double>::quiet_NaN(), white },
             { { 0, 0, 0, 0.2f }, white, 2, white }, // limited to 255; alpha always 1
         } })
        EXPECT_EQ(mix_chart_colors(a, b, t), expected) << t;
}

} // namespace
} // namespace kovex::chart

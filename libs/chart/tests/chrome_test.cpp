// The built-in chrome styles and the resolution of a style from overrides.
#include <kovex/chart/chrome.h>

#include <gtest/gtest.h>

namespace kovex::chart {
namespace {

// Pins the two built-in styles colour by colour, then checks how resolve_chrome_style fills a
// style from partial overrides. The built-in values matter to the later tests, which take
// dark_chrome_style and light_chrome_style as their reference. The resolution tests go from no
// overrides, through a background alone, to overrides that beat the derived colours.
TEST(ChromeStyle, BuiltInStyles)
{
    auto const dark = dark_chrome_style();
    EXPECT_EQ(dark,
        (ChartChromeStyle { "sans-serif", rgb_hex(0x151619), rgb_hex(0xb2b5be), rgb_hex(0x20222c), rgb_hex(0x2a2b30),
            rgb_hex(0x089981), rgb_hex(0xf23645) }));
    auto const light = light_chrome_style();
    EXPECT_EQ(light,
        (ChartChromeStyle { "sans-serif", rgb_hex(0xffffff), rgb_hex(0x1e293b), rgb_hex(0xcccccc), rgb_hex(0xd4dae3),
            rgb_hex(0x089981), rgb_hex(0xf23645) }));
}

TEST(ResolveChromeStyle, WithoutOverridesReturnsTheBase)
{
    EXPECT_EQ(resolve_chrome_style({}), dark_chrome_style());
    EXPECT_EQ(resolve_chrome_style({ .light = true }), light_chrome_style());
    // The custom style differs from both built-in ones in font and grid, so the equality below
    // holds only if the given base is used.
    ChartChromeStyle custom = light_chrome_style();
    custom.font_family = "Inter";
    custom.grid = rgb_hex(0x123456);
    EXPECT_EQ(resolve_chrome_style({ .base = custom, .light = false }), custom);
}

TEST(ResolveChromeStyle, DerivesTextGridAndBorderFromABackground)
{
    auto const on_white = resolve_chrome_style({ .background = rgb_hex(0xffffff) });
    EXPECT_EQ(on_white.background, rgb_hex(0xffffff));
    EXPECT_EQ(on_white.text, rgb_hex(0x1e293b));
    EXPECT_EQ(on_white.grid, rgb_hex(0xedeeef));
    EXPECT_EQ(on_white.border, rgb_hex(0xe0e1e4));
    EXPECT_EQ(on_white.up, dark_chrome_style().up);

    // The light flag is set, yet the text is the dark style's 0xb2b5be: it follows the darkness of
    // the given background, not the flag.
    auto const on_black = resolve_chrome_style({ .background = rgb_hex(0x000000), .light = true });
    EXPECT_EQ(on_black.text, rgb_hex(0xb2b5be));
    EXPECT_EQ(on_black.grid, mix_chart_colors(rgb_hex(0x000000), rgb_hex(0xb2b5be), 0.08));
}

TEST(ResolveChromeStyle, OverridesWinOverDerivedColours)
{
    auto const style = resolve_chrome_style({ .font_family = "Inter",
        .text = rgb_hex(0xff0000),
        .border = rgb_hex(0x00ff00),
        .up = rgb_hex(0x0000ff),
        .down = rgb_hex(0x010101) });
    // With red mixed 8 percent into the dark background 0x151619, the grid becomes 0x281417: its
    // red channel goes from 21 to 39.72 and is stored as 40.
    auto const dark = dark_chrome_style();
    EXPECT_EQ(style.font_family, "Inter");
    EXPECT_EQ(style.background, dark.background);
    EXPECT_EQ(style.text, rgb_hex(0xff0000));
    // A text override alone also derives the grid, from the base background.
    EXPECT_EQ(style.grid, mix_chart_colors(dark.background, rgb_hex(0xff0000), 0.08));
    EXPECT_EQ(style.border, rgb_hex(0x00ff00));
    EXPECT_EQ(style.up, rgb_hex(0x0000ff));
    EXPECT_EQ(style.down, rgb_hex(0x010101));
}

} // namespace
} // namespace kovex::chart

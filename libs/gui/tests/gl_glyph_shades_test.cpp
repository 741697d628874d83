// The glyph shades: a glyph's blend over a known colour at every coverage, and the rows kept.
#include "backend/gl/gl_glyph_shades.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace gui::gl;

namespace {

std::array<int, 4> shade(GlyphShades const& shades, int row, int coverage)
{
    auto const* texel = shades.texels() + (static_cast<std::size_t>(row) * GlyphShades::kCoverages + coverage) * 4;
    return { texel[0], texel[1], texel[2], texel[3] };
}

GlyphShades::Key key_of(float red)
{
    return { { red, 0, 0, 1 }, { red, 0, 0, 1 }, { 0, 0, 0, 0 } };
}

} // namespace

TEST(GlGlyphShades, EachCoverageHoldsTheBlendOfTheColourOverWhatLiesBelow)
{
    float const gamma = 2.2f;
    GlyphShades shades;
    shades.begin_frame();
    // Over an opaque colour in the gamma's space: the mix of the two there, raised back.
    GlyphShades::Key const in_gamma { { 1, 1, 1, 1 }, { 1, 1, 1, 1 },
        { std::pow(0.2f, gamma), std::pow(0.4f, gamma), std::pow(0.6f, gamma), 2 } };
    // A half-transparent colour over a transparent clear goes over it.
    GlyphShades::Key const over { { 0.5f, 0, 0, 0.5f }, { 0.5f, 0, 0, 0.5f }, { 0, 0, 0, 0 } };
    auto const gamma_row = shades.row(in_gamma, gamma);
    auto const over_row = shades.row(over, gamma);
    ASSERT_TRUE(gamma_row && over_row);
    EXPECT_NE(*gamma_row, *over_row);
    EXPECT_EQ(shade(shades, *gamma_row, 0), (std::array { 51, 102, 153, 255 }));
    EXPECT_EQ(shade(shades, *gamma_row, 255), (std::array { 255, 255, 255, 255 }));
    auto const mid = [&](float below) {
        float const c = 128.0f / 255.0f;
        return static_cast<int>(std::lround(std::pow(std::pow(below, gamma) * (1 - c) + c, 1 / gamma) * 255));
    };
    EXPECT_EQ(shade(shades, *gamma_row, 128), (std::array { mid(0.2f), mid(0.4f), mid(0.6f), 255 }));
    EXPECT_EQ(shade(shades, *over_row, 0), (std::array { 0, 0, 0, 0 }));
    EXPECT_EQ(shade(shades, *over_row, 255), (std::array { 128, 0, 0, 128 }));
    EXPECT_EQ(shade(shades, *over_row, 51), (std::array { 26, 0, 0, 26 }));
}

TEST(GlGlyphShades, RowsAreKeptFromFrameToFrameAndTheLeastLatelyUsedIsTakenBackOnlyInAnotherFrame)
{
    GlyphShades shades;
    shades.begin_frame();
    auto const first = shades.row(key_of(0), 2);
    ASSERT_TRUE(first);
    EXPECT_EQ(shades.take_changed(), (std::pair { 0, 1 }));
    // Asked again, in this frame or the next, the shades are the same row and nothing changes.
    EXPECT_EQ(shades.row(key_of(0), 2), first);
    shades.begin_frame();
    EXPECT_EQ(shades.row(key_of(0), 2), first);
    EXPECT_EQ(shades.take_changed(), std::nullopt);
    // A frame using every row has none for more shades.
    for (int i = 1; i < GlyphShades::kRows; ++i)
        ASSERT_TRUE(shades.row(key_of(static_cast<float>(i) / 1000), 2));
    EXPECT_EQ(shades.take_changed(), (std::pair { 1, GlyphShades::kRows }));
    EXPECT_EQ(shades.row(key_of(0.9f), 2), std::nullopt);
    // The next frame takes back the row used least lately, the first one's (used one frame
    // before the rest).
    shades.begin_frame();
    for (int i = 1; i < GlyphShades::kRows; ++i)
        ASSERT_TRUE(shades.row(key_of(static_cast<float>(i) / 1000), 2));
    EXPECT_EQ(shades.row(key_of(0.9f), 2), first);
    EXPECT_EQ(shades.take_changed(), (std::pair { *first, *first + 1 }));
    EXPECT_EQ(shade(shades, *first, 255), (std::array { 230, 0, 0, 255 }));
    // Another gamma works every row out again.
    EXPECT_EQ(shades.row(key_of(0.9f), 3), 0);
    // A texture made again takes every row in use.
    shades.mark_all_changed();
    EXPECT_EQ(shades.take_changed(), (std::pair { 0, 1 }));
}

// The backdrop grid: which colour lies under an area after clears and other drawing.
#include "backend/gl/gl_backdrop_grid.h"

#include <gtest/gtest.h>

using namespace gui::gl;

namespace {

BackdropGrid::Color const kWhite { 1, 1, 1, 1 };
BackdropGrid::Color const kGreen { 0, 0.5f, 0, 1 };

BackdropGrid frame()
{
    return BackdropGrid({ 40, 20 }, { 0, 0, 40, 20 }, kWhite);
}

} // namespace

TEST(GlBackdropGrid, TheClearIsKnownInsideThePartDrawnAndNothingOutsideIt)
{
    BackdropGrid grid({ 40, 20 }, { 8, 0, 40, 20 }, kWhite);
    EXPECT_EQ(grid.color_under({ 8, 2, 30.5f, 12 }), kWhite);
    EXPECT_EQ(grid.color_under({ 6, 2, 12, 4 }), std::nullopt); // reaches left of the part
    EXPECT_EQ(grid.color_under({ 36, 2, 44, 4 }), kWhite); // clamped to the frame
    EXPECT_EQ(grid.color_under({ 4, 4, 4, 8 }), std::nullopt); // empty
}

TEST(GlBackdropGrid, AFillSetsTheTilesItCoversAndLeavesThoseItCoversInPartUnknown)
{
    auto grid = frame();
    grid.fill({ 8, 4, 22, 10 }, kGreen); // tiles 8..20 whole, 20..24 in part
    EXPECT_EQ(grid.color_under({ 8, 4, 20, 10 }), kGreen);
    EXPECT_EQ(grid.color_under({ 9.5f, 4.2f, 19.1f, 9.9f }), kGreen);
    EXPECT_EQ(grid.color_under({ 20, 4, 22, 10 }), std::nullopt);
    EXPECT_EQ(grid.color_under({ 8, 3, 20, 10 }), std::nullopt); // a row of white above
    EXPECT_EQ(grid.color_under({ 0, 0, 8, 4 }), kWhite);
    EXPECT_EQ(grid.color_under({ 24, 4, 40, 10 }), kWhite);

    // A fill of the colour a partly covered tile already holds keeps it known.
    grid.fill({ 0, 12, 6, 14 }, kWhite);
    EXPECT_EQ(grid.color_under({ 0, 12, 8, 14 }), kWhite);
    // A fill whose every tile is in part knows nothing of its own colour.
    grid.fill({ 25, 0, 27, 2 }, kGreen);
    EXPECT_EQ(grid.color_under({ 24, 0, 28, 2 }), std::nullopt);
    EXPECT_EQ(grid.color_under({ 28, 0, 40, 2 }), kWhite);
}

TEST(GlBackdropGrid, CoveredPixelsAreUnknownUntilAWholeFillAgain)
{
    auto grid = frame();
    grid.cover({ 10.5f, 5.5f, 13.2f, 6.1f }); // pixels 10..14 of rows 5 and 6
    EXPECT_EQ(grid.color_under({ 12, 6, 13, 7 }), std::nullopt);
    EXPECT_EQ(grid.color_under({ 0, 5, 40, 6 }), std::nullopt);
    EXPECT_EQ(grid.color_under({ 0, 7, 40, 20 }), kWhite);
    EXPECT_EQ(grid.color_under({ 16, 5, 40, 7 }), kWhite);
    grid.fill({ 0, 0, 40, 20 }, kGreen);
    EXPECT_EQ(grid.color_under({ 0, 0, 40, 20 }), kGreen);
}

TEST(GlBackdropGrid, TheFramesLastPartialTileIsCoveredByAFillToTheFramesEdge)
{
    BackdropGrid grid({ 38, 4 }, { 0, 0, 38, 4 }, kWhite); // the last tile is 36..38
    grid.fill({ 32, 0, 38, 4 }, kGreen);
    EXPECT_EQ(grid.color_under({ 32, 0, 38, 4 }), kGreen);
}

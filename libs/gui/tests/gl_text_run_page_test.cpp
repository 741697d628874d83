// The frame's text run page: where runs are placed and how their glyphs' coverage is laid.
#include "backend/gl/gl_text_run_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

using namespace gui::gl;

namespace {

// Texels are stored row after row, so (x, y) sits at y * kWidth + x; the cast widens y before the
// multiplication. Nothing here checks the range, so callers must stay inside the page.
std::uint8_t texel(TextRunPage const& page, int x, int y)
{
    return page.texels()[static_cast<std::size_t>(y) * TextRunPage::kWidth + x];
}

} // namespace

TEST(GlTextRunPage, RunsGoSideBySideOnAShelfAndANewShelfStartsBelowTheTallest)
{
    TextRunPage page;
    EXPECT_TRUE(page.empty());
    // 2000 + 48 comes to exactly the page's 2048, so the second run still fits beside the first: a
    // shelf may be filled to its last column.
    EXPECT_EQ(page.place({ 2000, 10 }), (gui::Point<int> { 0, 0 }));
    EXPECT_EQ(page.place({ 48, 16 }), (gui::Point<int> { 2000, 0 }));
    // A shelf is as high as its tallest run, here max(10, 16), not the sum of the two.
    EXPECT_EQ(page.used_height(), 16);
    // Even one more column doesn't fit, so this run opens a shelf at y = 16, and the used height
    // becomes 16 + 4 = 20.
    EXPECT_EQ(page.place({ 1, 4 }), (gui::Point<int> { 0, 16 })); // 2048 is full
    EXPECT_EQ(page.used_height(), 20);
    page.reset();
    EXPECT_TRUE(page.empty());
    EXPECT_EQ(page.place({ 5, 5 }), (gui::Point<int> { 0, 0 }));
}

TEST(GlTextRunPage, RefusesWhatItCannotHoldAndWhatIsTooTallForAShelf)
{
    TextRunPage page;
    EXPECT_EQ(page.place({ 0, 10 }), std::nullopt);
    EXPECT_EQ(page.place({ 10, 0 }), std::nullopt);
    EXPECT_EQ(page.place({ TextRunPage::kWidth + 1, 10 }), std::nullopt);
    EXPECT_EQ(page.place({ 10, TextRunPage::kMostHeight + 1 }), std::nullopt);
    // A refused run must take no room, or the eight full shelves below would no longer fit.
    EXPECT_TRUE(page.empty());
    // Eight shelves of 128 fill the page; then nothing fits.
    for (int shelf = 0; shelf < TextRunPage::kHeight / TextRunPage::kMostHeight; ++shelf)
        EXPECT_TRUE(page.place({ TextRunPage::kWidth, TextRunPage::kMostHeight }));
    EXPECT_EQ(page.place({ 4, 4 }), std::nullopt);
}

TEST(GlTextRunPage, APlacedRunStartsWithoutCoverageAndOverlappingGlyphsKeepTheGreater)
{
    TextRunPage page;
    // 200 is greater than any coverage laid later in this test, so a texel left over from this run
    // would win the comparison and show.
    std::array<std::uint8_t, 6> const ink { 200, 200, 200, 200, 200, 200 }; // 3 x 2
    ASSERT_TRUE(page.place({ 3, 2 }));
    page.lay({ 0, 0 }, ink.data(), { 3, 2 }, 3);
    // The next frame places another run where that one was: it starts clear.
    page.reset();
    auto const at = page.place({ 5, 2 });
    ASSERT_TRUE(at);
    // Read before anything is laid: placing the run has to clear its area, since laying keeps the
    // greater value and could never lower an old 200.
    EXPECT_EQ(texel(page, 0, 0), 0);
    std::array<std::uint8_t, 4> const left { 10, 90, 10, 90 }; // 2 x 2
    std::array<std::uint8_t, 4> const right { 60, 60, 60, 60 }; // overlaps left's second column
    page.lay({ 0, 0 }, left.data(), { 2, 2 }, 2);
    page.lay({ 1, 0 }, right.data(), { 2, 2 }, 2);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(texel(page, 0, y), 10);
        // Both glyphs cover column 1, and max(90, 60) leaves 90. Column 2 has only the right
        // glyph's 60, and column 3 has neither.
        EXPECT_EQ(texel(page, 1, y), 90);
        EXPECT_EQ(texel(page, 2, y), 60);
        EXPECT_EQ(texel(page, 3, y), 0);
    }
}

TEST(GlTextRunPage, RowsOfEveryWidthKeepTheGreaterCoverageAndNothingBesideThem)
{
    // Widths below, at and between the blocks rows are taken in, over a run laid before them.
    for (int const width : { 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40 }) {
        SCOPED_TRACE("width " + std::to_string(width));
        TextRunPage page;
        // The source rows are 7 bytes longer than the glyph is wide, so mistaking the width for
        // the stride would read wrong bytes from the second row on.
        int const height = 3, stride = width + 7;
        // The two extra columns leave one free on each side of the glyph, where a write beyond its
        // edges would show.
        auto const at = page.place({ width + 2, height });
        ASSERT_TRUE(at);
        std::vector<std::uint8_t> first(static_cast<std::size_t>(stride * height)),
            second(static_cast<std::size_t>(stride * height));
        for (std::size_t i = 0; i < first.size(); ++i) {
            // The two patterns take turns being greater: at i = 1 they give 37 and 91, at i = 3
            // they give 111 and 32. Keeping just the first or just the last glyph laid would
            // therefore fail.
            first[i] = static_cast<std::uint8_t>(i * 37 % 251);
            second[i] = static_cast<std::uint8_t>(i * 91 % 241);
        }
        page.lay({ at->x + 1, at->y }, first.data(), { width, height }, stride);
        page.lay({ at->x + 1, at->y }, second.data(), { width, height }, stride);
        for (int y = 0; y < height; ++y) {
            EXPECT_EQ(texel(page, at->x, at->y + y), 0);
            for (int x = 0; x < width; ++x) {
                auto const i = static_cast<std::size_t>(y * stride + x);
                ASSERT_EQ(texel(page, at->x + 1 + x, at->y + y), std::max(first[i], second[i])) << "at " << x;
            }
            // The source bytes just past the glyph's width are nonzero for all these widths, so a
            // row block that ran over would leave a mark here.
            EXPECT_EQ(texel(page, at->x + 1 + width, at->y + y), 0);
        }
    }
}

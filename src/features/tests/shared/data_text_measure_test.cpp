// Chart labels measured in the data font through the text system.
#include <kovex/features/shared/data_text_measure.h>

#include <kovex/app/inter_fonts.h>

#include <gui/test.h>
#include <gui/text.h>

#include <gtest/gtest.h>

namespace kovex::features {
namespace {

// Checks the text measurer that data_text_measure builds from the app, called with a text, a font
// size and a weight. This test compares the text system's shaping counters around one call, while
// the next compares widths with each other and so pins no exact pixel value.
TEST(MeasureDataText, AnEmptyTextIsZeroWithoutShaping)
{
    gui::TestApp t;
    auto const before = t.app().text_system().shaping_stats();
    EXPECT_EQ(data_text_measure(t.app())("", 12, 400), 0);
    auto const after = t.app().text_system().shaping_stats();
    // The sum covers cache hits, misses and fast runs, so a lookup that merely hit the line cache
    // would also fail here.
    EXPECT_EQ(after.line_cache_hits + after.line_cache_misses + after.fast_runs,
        before.line_cache_hits + before.line_cache_misses + before.fast_runs);
}

TEST(MeasureDataText, DigitsOfEqualCountMeasureAlikeAndGrowWithSize)
{
    gui::TestApp t;
    app::register_inter_fonts(t.app());
    auto const measure = data_text_measure(t.app());
    auto const ones = measure("111.11", 12, 400);
    EXPECT_GT(ones, 0);
    for (auto const* digits : { "000.00", "444.44", "888.88", "123.45" })
        EXPECT_FLOAT_EQ(measure(digits, 12, 400), ones) << digits;
    // Doubling the size should about double the width; the factor 1.5 leaves room for rounding.
    EXPECT_GT(measure("111.11", 24, 400), ones * 1.5);
    EXPECT_GT(measure("111.111", 12, 400), ones);
}

} // namespace
} // namespace kovex::features

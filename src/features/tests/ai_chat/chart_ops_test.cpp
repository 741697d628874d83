// The answer charts' shared operations: series colours, category labels that fit, value ranges,
// pie shares, surface gap filling, the surface tooltip, the tooltip panel's place and truncation.
#include <kovex/core/assistant/chat_chart_axis.h>
#include <kovex/features/ai_chat/answer_charts.h>
#include <kovex/features/ai_chat/chart_ops.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/test.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace kovex::features::ai_chat {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Certain names win over the index: Calls is up even at index 3 and Puts is down at index 0. The
// match is case sensitive, so calls falls back to the palette. An index past the palette's end
// starts over: 9 gives the colour that the second series has in the stacked bars of the paint
// test.
TEST(AnswerChartOps, SeriesColoursByNameThenPalette)
{
    gui::TestApp t;
    auto const up = kit::theme_color(&kit::ThemePalette::up, t.app());
    auto const down = kit::theme_color(&kit::ThemePalette::down, t.app());
    struct Case {
        std::string_view name;
        std::size_t index;
        gui::Hsla expected;
    };
    for (auto const& c : std::vector<Case> {
             { "calls", 0, gui::rgb(0x16A34A) },
             { "Calls", 3, up },
             { "Puts", 0, down },
             { "Combined", 2, gui::rgb(0x8B5CF6) },
             { "", 9, gui::rgb(0x0EA5E9) },
             { "AAPL", 7, gui::rgb(0x6366F1) },
         })
        EXPECT_EQ(chat_series_color(c.name, c.index, t.app()), c.expected) << c.name << " " << c.index;
}

TEST(AnswerChartOps, CategoryLabelsThinToWhatFits)
{
    struct Case {
        std::size_t count;
        float width, left, right;
        std::vector<std::size_t> expected;
    };
    // Labels are thinned by an even step, and space is kept between them: seven labels of 10 px
    // would fill only 70 of 88 px, yet every second one is dropped. The first label stays even
    // when the width is too small for it or is not a number; only a count of 0 gives an empty
    // list.
    for (auto const& c : std::vector<Case> {
             { 11, 40, 0, 170, { 0, 5, 10 } },
             { 3, 40, 0, 1000, { 0, 1, 2 } },
             { 5, 40, 0, 30, { 0 } },
             { 5, 40, 0, std::nanf(""), { 0 } },
             { 0, 40, 0, 170, {} },
             { 7, 10, 0, 88, { 0, 2, 4, 6 } },
             { 10, 40, 0, 220, { 0, 3, 6, 9 } },
         })
        EXPECT_THAT(chosen_x_labels(c.count, c.width, c.left, c.right), ElementsAreArray(c.expected))
            << c.count << " labels on " << c.right - c.left;
}

TEST(AnswerChartOps, SeriesRangesWidenFlatValuesThenPad)
{
    std::vector<core::ChartSeries> flat { { "a", { 5, 5, std::nullopt, 5 } } };
    // Equal values have no span, so padding alone would leave the range at zero height. 5 is first
    // widened to 4..6, then 6% of that span, 0.12, is added at each end: 3.88 to 6.12.
    auto const range = series_value_range(flat);
    ASSERT_TRUE(range);
    EXPECT_NEAR(range->first, 3.88, 1e-9);
    EXPECT_NEAR(range->second, 6.12, 1e-9);

    // The range runs over all series together, and NaN is skipped like a missing value. 0..100
    // padded by 6% gives -6 to 106.
    std::vector<core::ChartSeries> spread { { "a", { 0, 50 } }, { "b", { std::nan(""), 100 } } };
    auto const padded = series_value_range(spread);
    ASSERT_TRUE(padded);
    EXPECT_NEAR(padded->first, -6, 1e-9);
    EXPECT_NEAR(padded->second, 106, 1e-9);

    std::vector<core::ChartSeries> none { { "a", { std::nullopt } } };
    // With no value at all the result is empty, so callers must check it before they use the
    // bounds.
    EXPECT_FALSE(series_value_range(none));
}

TEST(AnswerChartOps, PieSharesAndAmounts)
{
    std::vector<std::string> shares;
    for (double value : { 1.0, 1.0, 2.0 })
        shares.push_back(pie_share_text(value, 4));
    EXPECT_THAT(shares, ElementsAre("25.0%", "25.0%", "50.0%"));
    // Slices that sum to nothing have no share to show.
    EXPECT_EQ(pie_share_text(0, 0), "\u2014");
    // The tiny negative share rounds to zero and must not keep its minus sign, as in -0.0%.
    EXPECT_EQ(pie_share_text(-1e-7, 3), "0.0%");
    EXPECT_EQ(core::format_abbrev_amount(12500), "12.5K");
    // The dollar sign comes before the minus sign.
    EXPECT_EQ(core::format_chat_chart_value(-1250), "$-1,250");
}

TEST(AnswerChartOps, SurfaceRowsFillOnlyInnerGaps)
{
    using Row = std::vector<std::optional<double>>;
    struct Case {
        Row row;
        Row expected;
    };
    // Inner gaps are filled on a straight line: from 10 to 16 in three steps is 2 per step, so 12
    // and 14. A gap at either end has a known value on one side only and stays empty.
    for (auto const& c : std::vector<Case> {
             { { 10, std::nullopt, std::nullopt, 16 }, { 10, 12, 14, 16 } },
             { { std::nullopt, 12, std::nullopt }, { std::nullopt, 12, std::nullopt } },
             { { std::nullopt, 1, std::nullopt, 3, std::nullopt }, { std::nullopt, 1, 2, 3, std::nullopt } },
             { {}, {} },
         })
        EXPECT_EQ(fill_row_gaps(c.row), c.expected);
}

TEST(AnswerChartOps, SurfaceHoverReadsStrikeDaysAndVolatility)
{
    // The volatility arrives in percent and is only rounded, 25.34 to 25.3. When there is no date,
    // the dot before it goes too.
    EXPECT_THAT(surface_hover_lines(450, 30, std::string("2026-01-16"), 25.34),
        ElementsAre("Strike $450.00", "30 DTE \u00b7 2026-01-16", "IV 25.3%"));
    EXPECT_THAT(surface_hover_lines(450, 30, std::nullopt, 25.34), ElementsAre("Strike $450.00", "30 DTE", "IV 25.3%"));
    EXPECT_THAT(
        surface_hover_lines(450, 30, std::string(), 25.34), ElementsAre("Strike $450.00", "30 DTE", "IV 25.3%"));
}

TEST(AnswerChartOps, TheTooltipPanelFlipsAndStaysInside)
{
    gui::Bounds const chart { { 0, 0 }, { 300, 200 } };
    struct Case {
        char const* what;
        gui::Point<float> anchor;
        gui::Size<float> size;
        gui::Point<float> expected;
    };
    // The panel sits 12 px right of the anchor and 8 px above it: x = 100 + 12, y = 100 - 8 - 36 =
    // 56. At 260 it would end at 332, past 300, so it flips to 260 - 12 - 60 = 188. At y = 20 it
    // would start at -24, so it goes to 20 + 12 = 32. A panel that fits neither way is held at the
    // top edge.
    for (auto const& c : std::vector<Case> {
             { "right of and above the anchor", { 100, 100 }, { 60, 36 }, { 112, 56 } },
             { "near the right edge: to the left", { 260, 100 }, { 60, 36 }, { 188, 56 } },
             { "near the top: below", { 100, 20 }, { 60, 36 }, { 112, 32 } },
             { "taller than the chart: pinned to the top", { 100, 100 }, { 60, 400 }, { 112, 0 } },
         })
        EXPECT_EQ(place_chart_tooltip(c.anchor, c.size, chart), c.expected) << c.what;
}

TEST(AnswerChartOps, TruncationKeepsTheLongestPrefixThatFits)
{
    // Every character 10 px wide, the ellipsis too.
    auto const width_of = [](std::string const& text) {
        float width = 0;
        // Counts characters, not bytes: UTF-8 continuation bytes, whose top two bits are 10, add
        // no width. The ellipsis is three bytes but must measure 10 px.
        for (std::size_t i = 0; i < text.size(); ++i)
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
                width += 10;
        return width;
    };
    // An exact fit counts as fitting, so no ellipsis is added.
    EXPECT_EQ(truncate_to_width("Calls", 50, width_of), "Calls");
    // Three letters and the ellipsis take exactly 40 px.
    EXPECT_EQ(truncate_to_width("Calls", 40, width_of), "Cal\u2026");
    // One letter and the ellipsis would need 20 px, so only the ellipsis is left. It is returned
    // even at 5 px, where it does not fit itself.
    EXPECT_EQ(truncate_to_width("Calls", 15, width_of), "\u2026");
    EXPECT_EQ(truncate_to_width("C", 5, width_of), "\u2026");
}

TEST(TablePreview, TheCardGrowsWithItsRowsAndIsNamedByItsKey)
{
    // Each row adds 30 px to a fixed 118: 3 rows give 208 and 100 rows give 3118. One row would
    // give 148, so the lower limit of 200 applies.
    for (auto [rows, height] :
        std::vector<std::pair<std::size_t, float>> { { 0, 200 }, { 1, 200 }, { 3, 208 }, { 100, 3118 } })
        EXPECT_FLOAT_EQ(table_preview_card_height(rows), height) << rows;
    EXPECT_EQ(table_preview_id(7, 2, 0), "ai-table-7-2-0");
}

} // namespace
} // namespace kovex::features::ai_chat

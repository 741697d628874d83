// Order-line tags kept apart, time-label candidates and tick label lists.
#include <kovex/chart/axis_labels.h>

#include "fixed_measurer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace kovex::chart {
namespace {

// Checks which order lines get a price tag and how crowded tags are spread, which time ticks stay
// as label candidates, and the text made for value ticks. For the tag test, tagged builds lines
// that ask for a tag, and tag_ys reduces the resulting labels to y values rounded to six decimals,
// so that whole vectors can be compared exactly despite floating-point noise.
std::vector<double> tag_ys(std::vector<PriceAxisLabel> const& labels)
{
    std::vector<double> ys;
    for (auto const& label : labels)
        ys.push_back(std::round(label.y * 1e6) / 1e6);
    return ys;
}

OrderLine tagged(double price)
{
    return OrderLine { .price = price, .show_axis_label = true };
}

TEST(PriceAxisLabels, PushesTagsApartAndAbovePaneBottom)
{
    auto const chrome = dark_chrome_style();
    // Pane 0..300 showing 0..300: y = 300 − price.
    auto const place = [&](std::vector<OrderLine> const& lines) {
        return price_axis_labels({ 0, 300 }, 0, 300, lines, std::nullopt, chrome);
    };
    // All three want y = 100. The first keeps it and the others are pushed down in steps of 16 px.
    EXPECT_EQ(tag_ys(place({ tagged(200), tagged(200), tagged(200) })), (std::vector<double> { 100, 116, 132 }));
    // Price 10 lies at y = 290, but 292 is the lowest place allowed, so the stack ends there and
    // grows upwards.
    EXPECT_EQ(tag_ys(place({ tagged(10), tagged(10), tagged(10) })), (std::vector<double> { 260, 276, 292 }));
    EXPECT_EQ(tag_ys(place({ tagged(3) })), (std::vector<double> { 292 }));
    EXPECT_EQ(tag_ys(place({ tagged(200), tagged(160) })), (std::vector<double> { 100, 140 }));
    // Price 400 would be y = -100. A line outside the pane loses its tag instead of having it
    // clamped to the edge.
    EXPECT_TRUE(place({ tagged(400) }).empty());
    EXPECT_TRUE(place({ OrderLine { .price = 200 } }).empty());

    auto const labels = place({ tagged(150) });
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "150.00");
    EXPECT_EQ(labels[0].color, chrome.text);
}

TEST(TimeLabelCandidates, KeepClearOfThePlotEdges)
{
    std::vector<std::int64_t> const times { 0, 1000, 2000, 3000 };
    // Spacing 1 px per bar and no offset: bar i sits at x = 397 + i.
    TimeScale const scale { times, 400, 1, 0, 1000 };
    // The ticks fall at x = 19, 20, 380 and 397. Both limits, 20 and 400 - 20, are inclusive, so
    // only the second and third remain.
    std::vector<TimeTick> const ticks { { "a", -378'000, false }, { "b", -377'000, false }, { "", -17'000, false },
        { "far", 0, true } };
    FixedMeasurer const measurer;
    auto const candidates = time_label_candidates(ticks, scale, measurer, 11, 400);
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].x, 20);
    EXPECT_EQ(candidates[0].half_width, 3);
    EXPECT_EQ(candidates[1].x, 380);
    EXPECT_EQ(candidates[1].half_width, 0);
}

TEST(TickLabelLists, LabelEachTick)
{
    std::array const values { 100.0, 200.0 };
    EXPECT_EQ(tick_label_list(values, { 0, 1000 }, 400, std::nullopt),
        (std::vector<PriceTick> { { "100.00", 100 }, { "200.00", 200 } }));
    std::vector<SubPane> const panes { { 300, 100, 0, { 0, 100 } } };
    auto const lists = pane_tick_labels(panes);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0], (std::vector<PriceTick> { { "0.00", 0 }, { "50.00", 50 }, { "100.00", 100 } }));
}

} // namespace
} // namespace kovex::chart

// Footprints of trade prints, volume profiles with their point of control and value area,
// and the runs of equal keys that cut a chart into sessions.
#include <kovex/chart/indicators/flow.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace kovex::chart {
namespace {

// Checks the path from single trade prints to a volume profile. add_flow_print collects prints in
// a map by bar time and price level, flow_per_bar lines that map up with the bars as pointers, and
// compute_volume_profile combines the printed volume with an estimate for whatever the prints
// leave uncovered. The pointers lead into the map, so the map has to outlive each use of them.
// Prices are chosen so that rows, shares and ties can be worked out by hand. equal_key_runs is
// tested on its own at the end.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The open is set to the close. The arguments run low, high, close, while Bar itself stores high
// before low.
Bar bar(double low, double high, double close, std::optional<double> volume, std::int64_t time = 0)
{
    return Bar { volume, time, close, high, low, close };
}

double row_total(BuySell row)
{
    return row.first + row.second;
}

// A key is the price times 1'000'000, rounded to an integer, so levels compare exactly where
// doubles might not. Prices too large for 64 bits end at the nearest limit instead of overflowing.
TEST(FlowLevelKey, RoundsToMicroUnitsAndSaturates)
{
    struct Case {
        double price;
        std::int64_t key;
    };
    for (auto [price, key] : std::array<Case, 7> { {
             { 100.0000004, 100'000'000 },
             { 100.0000006, 100'000'001 },
             { 12.25, 12'250'000 },
             { -2.5e-6, -3 }, // halves away from zero
             { 0, 0 },
             { 1e300, std::numeric_limits<std::int64_t>::max() },
             { -1e300, std::numeric_limits<std::int64_t>::min() },
         } })
        EXPECT_EQ(flow_level_key(price), key) << price;
    EXPECT_DOUBLE_EQ(flow_level_price(12'250'000), 12.25);
}

TEST(AddFlowPrint, SumsSidesAndLevels)
{
    FlowPrints flow;
    add_flow_print(flow, 1000, 100.0000004, 2, FlowSide::Buy);
    // This price is 0.0000002 above the first one but rounds to the next key, so it opens a level
    // of its own. The third print shares the first one's key and adds its 1.5 to the sell side
    // there.
    add_flow_print(flow, 1000, 100.0000006, 3, FlowSide::Sell);
    add_flow_print(flow, 1000, 100.0000004, 1.5, FlowSide::Sell);
    add_flow_print(flow, 2000, 99, 4, FlowSide::Buy);

    ASSERT_EQ(flow.size(), 2u);
    FlowBar const& first = flow.at(1000);
    EXPECT_DOUBLE_EQ(first.buy_volume, 2);
    // 3 + 1.5 over both levels of the bar.
    EXPECT_DOUBLE_EQ(first.sell_volume, 4.5);
    EXPECT_EQ(first.print_count, 3u);
    std::map<std::int64_t, BuySell> const levels { { 100'000'000, { 2, 1.5 } }, { 100'000'001, { 0, 3 } } };
    EXPECT_EQ(first.levels, levels);
    EXPECT_EQ(flow.at(2000).print_count, 1u);
}

// A print needs a finite price and a finite size above zero.
TEST(AddFlowPrint, DropsUnusablePrints)
{
    struct Case {
        double price;
        double size;
    };
    for (auto [price, size] : std::array<Case, 6> { {
             { 100, 0 },
             { 100, -5 },
             { 100, not_a_number },
             { 100, infinity },
             { not_a_number, 1 },
             { infinity, 1 },
         } }) {
        FlowPrints flow;
        add_flow_print(flow, 1000, price, size, FlowSide::Sell);
        // A rejected print must not leave an empty bar behind, since even an empty entry would
        // make the map non-empty.
        EXPECT_TRUE(flow.empty()) << price << " " << size;

        add_flow_print(flow, 1000, 100, 1, FlowSide::Buy);
        // This is a copy, so the comparison below would notice a change made to the bar inside the
        // map.
        FlowBar const before = flow.at(1000);
        add_flow_print(flow, 1000, price, size, FlowSide::Buy);
        EXPECT_EQ(flow.at(1000), before) << price << " " << size;
    }
}

TEST(FlowPerBar, LooksUpEachBarByTime)
{
    std::vector<Bar> const bars { bar(1, 2, 2, 10, 1000), bar(1, 2, 2, 10, 2000), bar(1, 2, 2, 10, 3000) };
    // Without prints the result is an empty vector, not one null per bar; the profile tests pass
    // such an empty list directly as {}.
    EXPECT_TRUE(flow_per_bar(bars, {}).empty());

    FlowPrints flow;
    add_flow_print(flow, 2000, 1.5, 1, FlowSide::Buy);
    // No bar starts at 9000, so this print shows up nowhere in the result.
    add_flow_print(flow, 9000, 1.5, 1, FlowSide::Buy);
    auto const per_bar = flow_per_bar(bars, flow);
    ASSERT_EQ(per_bar.size(), 3u);
    EXPECT_EQ(per_bar[0], nullptr);
    // The address is compared, not the content: the entries point into flow and hold no copies.
    EXPECT_EQ(per_bar[1], &flow.at(2000));
    EXPECT_EQ(per_bar[2], nullptr);
}

TEST(VolumeProfile, CountsPrintsAndSpreadsTheRestOfTheVolume)
{
    // One bar from 0 to 4 closing at 3, four rows of height 1; prints of 10 buy at 0.5.
    struct Case {
        std::optional<double> volume;
        double printed;
        double spread; // estimated volume spread over the bar's range
        bool estimated;
    };
    // Volume minus prints is spread over the bar's range, but never less than zero: 1200 printed
    // of 1000 spreads nothing. A rest of 100 in 1000 marks the profile as estimated, while a rest
    // of 40 is spread without the mark. A bar without volume has no rest to spread.
    for (auto [volume, printed, spread, estimated] : std::array<Case, 5> { {
             { 1000, 1200, 0, false },
             { 1000, 900, 100, true },
             { 1000, 960, 40, false },
             { std::nullopt, 10, 0, false },
             { 100, 0, 100, true },
         } }) {
        std::vector<Bar> const bars { bar(0, 4, 3, volume) };
        FlowPrints flow;
        if (printed > 0)
            add_flow_print(flow, 0, 0.5, printed, FlowSide::Buy);
        auto const per_bar = flow_per_bar(bars, flow);
        // The arguments after the flow are the first bar, the last bar, the number of rows and the
        // value area fraction.
        auto const profile = compute_volume_profile(bars, per_bar, 0, 0, 4, 0.7);
        ASSERT_TRUE(profile) << printed;
        ASSERT_EQ(profile->rows.size(), 4u);
        EXPECT_EQ(profile->estimated, estimated) << printed;
        EXPECT_DOUBLE_EQ(profile->base_price, 0);
        EXPECT_DOUBLE_EQ(profile->row_height, 1);
        // Each row gets a quarter of the spread volume, three quarters of it on the buy side.
        EXPECT_DOUBLE_EQ(profile->rows[0].first, printed + spread / 4 * 0.75) << printed;
        EXPECT_DOUBLE_EQ(profile->rows[0].second, spread / 4 * 0.25) << printed;
        for (std::size_t k = 1; k < 4; ++k)
            EXPECT_DOUBLE_EQ(row_total(profile->rows[k]), spread / 4) << printed << " row " << k;
    }
}

// With no price span to divide, the 24 requested rows shrink to one. Its height is 0.005, which is
// 0.01 % of the price 50, so it never becomes zero. The close has no position in a flat bar, and
// the volume 10 + 4 is split evenly into 7 and 7.
TEST(VolumeProfile, FlatPricesGiveOneNarrowRow)
{
    std::vector<Bar> const bars { bar(50, 50, 50, 10), bar(50, 50, 50, 4) };
    auto const profile = compute_volume_profile(bars, {}, 0, 1, 24, 0.7);
    ASSERT_TRUE(profile);
    ASSERT_EQ(profile->rows.size(), 1u);
    EXPECT_DOUBLE_EQ(profile->base_price, 50);
    EXPECT_DOUBLE_EQ(profile->row_height, 0.005);
    EXPECT_DOUBLE_EQ(profile->rows[0].first, 7);
    EXPECT_DOUBLE_EQ(profile->rows[0].second, 7);
    EXPECT_EQ(profile->poc_row, 0u);
    EXPECT_EQ(profile->value_area_low, 0u);
    EXPECT_EQ(profile->value_area_high, 0u);

    // Near zero the row height is at least 0.0001.
    std::vector<Bar> const small { bar(0, 0, 0, 1) };
    EXPECT_DOUBLE_EQ(compute_volume_profile(small, {}, 0, 0, 5, 0.7)->row_height, 0.0001);
}

// A bar from 0 to 4 without volume whose prints put the given volumes into rows 0..3.
std::optional<VolumeProfile> profile_of_rows(std::array<double, 4> volumes, double fraction)
{
    // Without a bar volume nothing is estimated, so the rows hold exactly the prints. The range
    // 0..4 in four rows gives height 1 and puts price k + 0.5 in the middle of row k.
    static std::vector<Bar> const bars { bar(0, 4, 2, std::nullopt) };
    FlowPrints flow;
    for (std::size_t k = 0; k < volumes.size(); ++k)
        if (volumes[k] > 0)
            add_flow_print(flow, 0, static_cast<double>(k) + 0.5, volumes[k], FlowSide::Sell);
    return compute_volume_profile(bars, flow_per_bar(bars, flow), 0, 0, 4, fraction);
}

// The area starts at the point of control and takes in the larger neighbouring row until it holds
// the fraction of the total. For 1, 3, 5, 3 and 0.7 the goal is 8.4: 5 + 3 = 8 falls short, the
// other 3 makes 11, and rows 1..3 result. Both ends are inclusive. A fraction of 0 leaves just the
// point of control, and 4, 0, 0, 0 needs no growth because row 0 already holds everything.
TEST(VolumeProfile, FindsPointOfControlAndValueArea)
{
    struct Case {
        std::array<double, 4> volumes;
        double fraction;
        std::uint64_t poc;
        std::uint64_t low;
        std::uint64_t high;
    };
    for (auto const& [volumes, fraction, poc, low, high] : std::array<Case, 8> { {
             { { 1, 5, 5, 1 }, 0.7, 1, 1, 2 }, // equally near the middle: the first stays
             { { 5, 1, 1, 5 }, 0.7, 0, 0, 3 }, // 5 + 1 + 1 < 8.4: grows to the top row
             { { 1, 2, 5, 5 }, 0.5, 2, 2, 3 }, // rows 2 and 3 tie; row 2 is nearer the middle
             { { 1, 3, 5, 3 }, 0.7, 2, 1, 3 }, // 3 above ties 3 below: extends upwards first
             { { 1, 3, 5, 3 }, 1.0, 2, 0, 3 },
             { { 1, 3, 5, 3 }, 5.0, 2, 0, 3 }, // the fraction is limited to 1
             { { 1, 3, 5, 3 }, 0.0, 2, 2, 2 },
             { { 4, 0, 0, 0 }, 0.9, 0, 0, 0 },
         } }) {
        auto const profile = profile_of_rows(volumes, fraction);
        ASSERT_TRUE(profile) << volumes[0];
        EXPECT_EQ(profile->poc_row, poc) << volumes[0] << volumes[1] << volumes[2] << volumes[3];
        EXPECT_EQ(profile->value_area_low, low) << volumes[0] << volumes[1] << volumes[2] << volumes[3] << fraction;
        EXPECT_EQ(profile->value_area_high, high) << volumes[0] << volumes[1] << volumes[2] << volumes[3] << fraction;
    }
}

TEST(VolumeProfile, CoversTheBarRangeCutAtTheLastBar)
{
    std::vector<Bar> const bars { bar(0, 1, 1, 10), bar(1, 2, 2, 10), bar(2, 4, 3, 10) };
    // The last index 99 is cut to 2. Bars 1 and 2 span 1..4, so two rows are 1.5 high each, and
    // their volumes of 10 add up to the 20 checked below.
    auto const profile = compute_volume_profile(bars, {}, 1, 99, 2, 0.7);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->first_bar, 1u);
    EXPECT_EQ(profile->last_bar, 2u);
    EXPECT_DOUBLE_EQ(profile->base_price, 1); // bar 0 is not covered
    EXPECT_DOUBLE_EQ(profile->row_height, 1.5);
    EXPECT_DOUBLE_EQ(row_total(profile->rows[0]) + row_total(profile->rows[1]), 20);
}

// Each call lacks one thing a profile needs: bars, rows, a first bar inside the list, a first bar
// not after the last, finite prices, and usable volume. Missing, zero and NaN volumes count alike
// as none.
TEST(VolumeProfile, IsAbsentWithoutBarsPricesOrVolume)
{
    std::vector<Bar> const bars { bar(0, 1, 1, 10), bar(1, 2, 2, 10) };
    std::vector<Bar> const unpriced { bar(not_a_number, infinity, 1, 10) };
    std::vector<Bar> const no_volume { bar(0, 1, 1, std::nullopt), bar(0, 1, 1, 0), bar(0, 1, 1, not_a_number) };
    EXPECT_FALSE(compute_volume_profile({}, {}, 0, 0, 24, 0.7));
    EXPECT_FALSE(compute_volume_profile(bars, {}, 0, 1, 0, 0.7));
    EXPECT_FALSE(compute_volume_profile(bars, {}, 2, 5, 24, 0.7));
    EXPECT_FALSE(compute_volume_profile(bars, {}, 1, 0, 24, 0.7));
    EXPECT_FALSE(compute_volume_profile(unpriced, {}, 0, 0, 24, 0.7));
    EXPECT_FALSE(compute_volume_profile(no_volume, {}, 0, 2, 24, 0.7));
}

TEST(VolumeProfile, PrintsWidenThePriceSpan)
{
    // The prints lie above the bar's own range, which has no finite prices.
    std::vector<Bar> const bars { bar(not_a_number, not_a_number, not_a_number, std::nullopt) };
    FlowPrints flow;
    add_flow_print(flow, 0, 10, 1, FlowSide::Buy);
    add_flow_print(flow, 0, 12, 3, FlowSide::Sell);
    // The span 10..12 comes from the prints alone. Price 12 is the upper edge and would give row
    // index 2, one past the end, so it has to be held in row 1.
    auto const profile = compute_volume_profile(bars, flow_per_bar(bars, flow), 0, 0, 2, 0.7);
    ASSERT_TRUE(profile);
    EXPECT_DOUBLE_EQ(profile->base_price, 10);
    EXPECT_DOUBLE_EQ(profile->row_height, 1);
    EXPECT_EQ(profile->rows, (std::vector<BuySell> { { 1, 0 }, { 0, 3 } })); // 12 falls in the top row
    EXPECT_EQ(profile->poc_row, 1u);
}

// Runs are pairs of first and last index, both inclusive, and together they cover the list without
// gaps. The last run ends with the list rather than at a change. A key that returns later, as in
// 1, 2, 1, starts a new run and does not join the earlier one.
TEST(EqualKeyRuns, SplitsAtEveryChange)
{
    struct Case {
        std::vector<std::int64_t> keys;
        std::vector<std::pair<std::size_t, std::size_t>> runs;
    };
    for (auto const& [keys, runs] : std::array<Case, 4> { {
             { { 5, 5, 7, 7, 7, 9 }, { { 0, 1 }, { 2, 4 }, { 5, 5 } } },
             { {}, {} },
             { { 3 }, { { 0, 0 } } },
             { { 1, 2, 1 }, { { 0, 0 }, { 1, 1 }, { 2, 2 } } },
         } })
        EXPECT_EQ(equal_key_runs(keys), runs) << keys.size();
}

} // namespace
} // namespace kovex::chart

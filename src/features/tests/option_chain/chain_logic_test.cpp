// The option chain's pure steps: the strike window and price line, strike counts and texts, the
// column fitting, the metrics throttle and the stale-batch drop, and the leg intent.
#include <kovex/features/option_chain/column_fit.h>
#include <kovex/features/option_chain/leg_intent.h>
#include <kovex/features/option_chain/metrics_refresh.h>
#include <kovex/features/option_chain/strike_window.h>
#include <kovex/features/widget_helpers/nearest_matching_entry.h>

#include "../shared/number_texts.h"

#include <gtest/gtest.h>

#include <vector>

namespace kovex::features::option_chain {
namespace {

using namespace std::chrono_literals;

// One row of the table: the inputs of compute_strike_window, then the window expected from them.
// start and end form a half-open range, so 2 and 4 cover items 2 and 3. In the rows with a price
// and a count, half the count lies on each side of the price line, clamped to the list: three
// strikes up to 100 and a count of 2 give 3 - 1 = 2 and 3 + 1 = 4.
struct WindowCase {
    std::vector<double> strikes;
    std::optional<double> price;
    // Empty asks for the whole list, however long.
    std::optional<std::size_t> count;
    // Empty in every row here; the next test passes anchors.
    std::optional<std::size_t> anchor;
    std::size_t start;
    std::size_t end;
    // Counted from start, not from the head of the list: three strikes lie at or below 100 and
    // start is 2, so the line is at 1.
    std::size_t price_line;
};

TEST(StrikeWindow, TableOfCases)
{
    std::vector<double> const up { 90, 95, 100, 105, 110 };
    std::vector<double> const six { 90, 95, 100, 105, 110, 115 };
    std::vector<WindowCase> const cases {
        { up, 100, 2, std::nullopt, 2, 4, 1 }, // {100, 105} with the line between them
        { six, 102, 10, std::nullopt, 0, 6, 3 }, // clamped to the list
        { six, 50, 10, std::nullopt, 0, 5, 0 }, // below the lowest: the first five
        { up, 101, std::nullopt, std::nullopt, 0, 5, 3 }, // "All": the line after 90, 95, 100
        { up, std::nullopt, 2, std::nullopt, 1, 3, 0 }, // no price: the middle contract
        { { 110, 105, 100, 95, 90 }, 100, 2, std::nullopt, 2, 4, 1 }, // descending mirrors
        { {}, 100, 10, std::nullopt, 0, 0, 0 },
    };
    for (auto const& c : cases) {
        auto const window = compute_strike_window(c.strikes, c.price, c.count, c.anchor);
        EXPECT_EQ(window.start, c.start) << c.strikes.size() << " " << c.price.value_or(-1);
        EXPECT_EQ(window.end, c.end) << c.strikes.size() << " " << c.price.value_or(-1);
        // Without a price there is no line to compare, so the 0 in that row is only a filler.
        if (c.price) {
            EXPECT_EQ(window.price_line, c.price_line) << c.price.value_or(-1);
        }
    }
}

TEST(StrikeWindow, EqualDistancesTakeTheFirstAndAnAnchorStaysWithinTheDrift)
{
    std::vector<double> const up { 90, 95, 100, 105, 110, 115, 120 };
    // 95 and 100 are both 2.5 away from 97.5, and 95 at index 1 comes first. The descending list
    // below meets 100 first, so a tie follows list order and not the lower strike.
    EXPECT_EQ(compute_strike_window(up, 97.5, 4, std::nullopt).atm_index, 1U);
    std::vector<double> const down { 120, 115, 110, 105, 100, 95, 90 };
    EXPECT_EQ(compute_strike_window(down, 97.5, 4, std::nullopt).atm_index, 4U) << "100, first in list order";
    // A price outside the list takes the end strike nearest to it.
    EXPECT_EQ(compute_strike_window(up, 80, 4, std::nullopt).atm_index, 0U);
    EXPECT_EQ(compute_strike_window(up, 130, 4, std::nullopt).atm_index, 6U);
    auto kept = compute_strike_window(up, 106, 4, 2); // drift limit 1: atm 3 stays on the anchor
    EXPECT_EQ(kept.centre, 2U);
    EXPECT_FALSE(kept.centred_on_atm);
    // 115 at index 5 is nearest to 116. That is three steps from the anchor at 2, past the limit
    // of 1, so the window centres on the price again.
    auto moved = compute_strike_window(up, 116, 4, 2);
    EXPECT_EQ(moved.centre, 5U);
    EXPECT_TRUE(moved.centred_on_atm);
    EXPECT_EQ(price_line_position(std::vector<double> { 100, 101, 102, 103 }, 101.5), 2U);
    EXPECT_EQ(price_line_position(std::vector<double> { 103, 102, 101, 100 }, 101.5), 2U);
    EXPECT_EQ(price_line_position(std::vector<double> { 100, 101, 102, 103 }, 104), 4U);
    // A strike equal to the price counts as before the line: 100 and 101 give 2.
    EXPECT_EQ(price_line_position(std::vector<double> { 100, 101, 102, 103 }, 101), 2U);
}

// The direction has to come from the list itself, as no argument tells it. A strike that falls
// between two entries, lies past either end or is sought in an empty list gives no position.
TEST(StrikeWindow, AStrikeIsFoundInAnAscendingOrADescendingList)
{
    std::vector<double> const up { 90, 95, 100, 105 };
    std::vector<double> const down { 105, 100, 95, 90 };
    EXPECT_EQ(strike_position(up, 100), 2U);
    EXPECT_EQ(strike_position(down, 100), 1U);
    EXPECT_EQ(strike_position(up, 90), 0U);
    EXPECT_EQ(strike_position(down, 90), 3U);
    EXPECT_FALSE(strike_position(up, 97.5));
    EXPECT_FALSE(strike_position(down, 110));
    EXPECT_FALSE(strike_position({}, 100));
}

TEST(StrikeCounts, ParseAndPositions)
{
    // Two optionals are nested: the outer one is empty when the text is refused, the inner one
    // when it asks for all strikes. Mixing them up would turn a bad text into a request for the
    // whole chain.
    EXPECT_EQ(parse_strike_count("All"), std::optional<std::optional<std::size_t>>(std::optional<std::size_t> {}));
    EXPECT_EQ(parse_strike_count("+10"), std::optional<std::optional<std::size_t>>(10U));
    EXPECT_EQ(parse_strike_count("12"), std::optional<std::optional<std::size_t>>(12U));
    // The word is case sensitive, trailing letters are refused, and a number too large to hold is
    // refused instead of wrapping round.
    for (auto const* bad : { "", "+", "-2", "10a", "all", "99999999999999999999999" })
        EXPECT_EQ(parse_strike_count(bad), std::nullopt) << bad;
    EXPECT_EQ(strike_count_position(std::nullopt), 9U);
    EXPECT_EQ(strike_count_position(2), 0U);
    // A count can be valid and still have no position; 7 is such a count.
    EXPECT_EQ(strike_count_position(7), std::nullopt);
}

TEST(StrikeTexts, IdsCellsAndLabels)
{
    // The id text becomes part of element ids such as oc-cask-300, so it keeps the digits that the
    // cell text rounds away, and it avoids exponents even for 1e-7.
    EXPECT_EQ(strike_id_text(450), "450");
    EXPECT_EQ(strike_id_text(152.5), "152.5");
    EXPECT_EQ(strike_cell_text(150.0), "150");
    EXPECT_EQ(strike_cell_text(152.5), "152.5");
    EXPECT_EQ(strike_cell_text(152.75), "152.8");
    EXPECT_EQ(leg_strike_text(450), "450");
    EXPECT_EQ(leg_strike_text(452.5), "452.5");
    EXPECT_EQ(leg_strike_text(12.125), "12.125");
    EXPECT_EQ(leg_strike_text(0.125), "0.125");
    EXPECT_EQ(strike_id_text(1'000'000), "1000000");
    EXPECT_EQ(strike_id_text(1e-7), "0.0000001");
    EXPECT_EQ(strike_cell_text(1'000'000), "1000000");
    EXPECT_EQ(leg_strike_text(1'000'000), "1000000");
    // 150.0004 is 150000.4 thousandths and counts as 150000, while 150.001 is a whole thousandth
    // away.
    EXPECT_TRUE(same_strike_thousandths(150.0004, 150));
    EXPECT_FALSE(same_strike_thousandths(150.001, 150));
}

TEST(StrikeTexts, AwkwardStrikesShowWellFormedTexts)
{
    for (double const strike : features::testing::awkward_numbers) {
        for (auto const& text : { strike_cell_text(strike), leg_strike_text(strike) })
            EXPECT_EQ(features::testing::number_text_fault(text, 3), "") << strike << ": " << text;
        // The cell and leg texts are checked for each number in the list, the id text for finite
        // strikes alone.
        if (std::isfinite(strike)) {
            EXPECT_EQ(features::testing::number_text_fault(strike_id_text(strike), 17), "") << strike;
        }
    }
}

TEST(ColumnFit, WidthsDropColumnsAndTheScrollShiftsTheSides)
{
    ColumnFitInput input { 900, 14, 14, {}, 0 };
    auto fit = fit_chain_columns(input, {});
    EXPECT_TRUE(fit.show_oi && fit.show_volume && fit.show_last);
    // Seven slots a side with two hidden leave five in view, so two steps of scrolling reach the
    // rest.
    EXPECT_EQ(fit.max_column_offset, 2U);
    EXPECT_EQ(fit.calls_offset, 0);
    // Calls Δ IV OI VOL LAST BID ASK: slots 0 and 1 (Δ, IV) hidden at offset 0; puts slots 5 and 6.
    EXPECT_TRUE(fit.calls_hidden[0] && fit.calls_hidden[1]);
    EXPECT_FALSE(fit.calls_hidden[2] || fit.calls_hidden[6]);
    EXPECT_TRUE(fit.puts_hidden[5] && fit.puts_hidden[6]);
    input.column_offset = 2;
    fit = fit_chain_columns(input, {});
    // Two steps of 64 each.
    EXPECT_EQ(fit.calls_offset, 128);
    EXPECT_TRUE(fit.calls_hidden[5] && fit.calls_hidden[6]);
    EXPECT_FALSE(fit.calls_hidden[0]);
    // An offset past the end is brought back to the maximum.
    input.column_offset = 9;
    EXPECT_EQ(fit_chain_columns(input, {}).column_offset, 2U);

    struct Flags {
        float width;
        bool oi, volume, last;
    };
    // As the width shrinks, open interest goes first, then volume, then the last price.
    for (auto const& f : { Flags { 800, false, true, true }, Flags { 650, false, false, true },
             Flags { 560, false, false, false }, Flags { 857.5F, true, true, true } }) {
        auto const flags = fit_chain_columns({ f.width, 14, 14, {}, 0 }, {});
        EXPECT_EQ(flags.show_oi, f.oi) << f.width;
        EXPECT_EQ(flags.show_volume, f.volume) << f.width;
        EXPECT_EQ(flags.show_last, f.last) << f.width;
    }
    // A width of zero hides nothing and allows no scrolling, whatever offset was asked for.
    auto const unmeasured = fit_chain_columns({ 0, 0, 14, {}, 3 }, {});
    EXPECT_EQ(unmeasured.max_column_offset, 0U);
    EXPECT_EQ(unmeasured.calls_hidden, HiddenSlots {});
    EXPECT_EQ(fit_chain_columns({ 60, 14, 14, {}, 0 }, {}).max_column_offset, 0U);
}

// The fitter keeps its last result and works again only when the input differs, so fits_done
// counts real fits and not calls.
TEST(ColumnFit, OneFitPerChangeOfItsInput)
{
    ColumnFitter fitter;
    ColumnFitInput const input { 900, 14, 14, {}, 0 };
    fitter.fit(input);
    fitter.fit(input);
    fitter.fit(input);
    EXPECT_EQ(fitter.fits_done(), 1U);
    auto wider = input;
    wider.width = 1000;
    fitter.fit(wider);
    EXPECT_EQ(fitter.fits_done(), 2U);
    std::vector<ShownColumn> const one { { 0, core::ChainColumn::Bid, 64 } };
    // A side with a single column drops none.
    EXPECT_EQ(side_drop_count(one, 10), 0U);
}

MetricsContract contract(std::string symbol, std::optional<double> last, std::optional<double> iv = std::nullopt)
{
    // The volatility comes before the last price in this list, the reverse of the helper's
    // parameters.
    return { std::move(symbol), 100, true, iv, last };
}

TEST(MetricsRefresh, ThrottleWaitAndReuse)
{
    gui::Instant const t0 { std::chrono::seconds(100) };
    MetricsState state;
    // C has a last price of 0, which does not count as a market price; its volatility alone earns
    // it a job.
    std::vector<MetricsContract> contracts { contract("A", 2.5), contract("B", std::nullopt), contract("C", 0, 0.3) };
    EXPECT_EQ(plan_metrics(state, contracts, std::nullopt, std::nullopt, t0).step, MetricsStep::Nothing);
    EXPECT_EQ(plan_metrics(state, contracts, 0.0, std::nullopt, t0).step, MetricsStep::Nothing);
    auto plan = plan_metrics(state, contracts, 100.0, 0.5, t0);
    ASSERT_EQ(plan.step, MetricsStep::Batch);
    ASSERT_EQ(plan.jobs.size(), 2U); // B has neither a price nor a volatility
    EXPECT_DOUBLE_EQ(plan.jobs[0].dividend_yield, 0.02);
    EXPECT_EQ(plan.jobs[1].market_price, std::nullopt);
    auto const generation = start_metrics(state);
    // While a batch is in flight no other is planned, even though nothing has been worked out yet.
    EXPECT_EQ(plan_metrics(state, contracts, 100.0, 0.5, t0).step, MetricsStep::Nothing);
    // This reads the real clock, so the expiry lies far ahead to keep the contracts unexpired.
    auto results = compute_chain_metrics(plan.jobs, "2099-01-16", core::system_clock());
    EXPECT_TRUE(finish_metrics_batch(state, generation, std::move(results), t0));
    EXPECT_EQ(state.metrics.size(), 2U);
    EXPECT_EQ(plan_metrics(state, contracts, 100.0, 0.5, t0 + 1s).step, MetricsStep::Nothing); // reused
    contracts[0].last = 2.6;
    // A changed price has to wait until 250 ms after the last results were applied at t0: 250 -
    // 100 leaves 150 ms.
    auto wait = plan_metrics(state, contracts, 100.0, 0.5, t0 + 100ms);
    EXPECT_EQ(wait.step, MetricsStep::Wait);
    EXPECT_EQ(wait.wait, gui::Duration(150ms));
    EXPECT_EQ(plan_metrics(state, contracts, 100.0, 0.5, t0 + 250ms).step, MetricsStep::Batch);
    // With the old price back the inputs match again, so only the age of the results can call for
    // this batch.
    contracts[0].last = 2.5;
    EXPECT_EQ(plan_metrics(state, contracts, 100.0, 0.5, t0 + 5001ms).step, MetricsStep::Batch); // 5 s passed
}

TEST(MetricsRefresh, AStaleGenerationDropsItsResults)
{
    gui::Instant const t0 { std::chrono::seconds(100) };
    MetricsState state;
    auto const generation = start_metrics(state);
    restart_metrics(state); // new contracts arrived meanwhile
    std::vector<ChainMetricsResult> results(1);
    results[0].symbol = "A";
    EXPECT_FALSE(finish_metrics_batch(state, generation, std::move(results), t0));
    // If this stayed set, later plans would keep answering Nothing.
    EXPECT_FALSE(state.in_flight);
    EXPECT_TRUE(state.metrics.empty());
    // A dropped batch leaves no applied time, so the throttle does not count from it.
    EXPECT_EQ(state.applied_at, std::nullopt);
    EXPECT_TRUE(compute_chain_metrics({}, "2099-01-16", core::system_clock()).empty());
}

TEST(LegIntent, LabelsAndTheTicketIntent)
{
    auto const put = build_leg_intent("SPY", "2025-06-20", 452.5, "SPY250620P00452500", true, true, 1.25);
    EXPECT_EQ(put.label, "SPY 452.5P 2025-06-20");
    EXPECT_FALSE(put.repeat_click);
    auto const add = add_leg_of(put);
    EXPECT_EQ(add.side, core::OrderSide::Sell);
    EXPECT_EQ(add.put_call, core::PutCall::Put);
    EXPECT_EQ(add.contract_symbol, "SPY250620P00452500");
    EXPECT_EQ(add.expiry, "2025-06-20");
    EXPECT_EQ(add.price, 1.25);
    auto const call = build_leg_intent("SPY", std::nullopt, 450, "C", false, false, 2.0);
    // With no expiry the label keeps its trailing space, and the ticket's expiry stays empty.
    EXPECT_EQ(call.label, "SPY 450C ");
    EXPECT_EQ(add_leg_of(call).expiry, std::nullopt);
}

TEST(NearestMatchingEntry, TheNearestEqualEntryTheEarlierOnATie)
{
    std::vector<KeyedEntry> const entries { { "A", 0, std::nullopt }, { "B", 1, "x" }, { "A", 0, std::nullopt },
        { "B", 1, std::nullopt }, { "A", 0, std::nullopt } };
    KeyedEntry const a { "A", 0, std::nullopt };
    // The arguments after the list are the first index to search, the entry sought and the
    // position to be near; the result starts with the distance, then the index. From position 1
    // the entries at 0 and 2 are both one step away, and 0 wins.
    EXPECT_EQ(nearest_matching_entry(entries, 0, a, 1), (NearestEntry { 1, 0, a }));
    EXPECT_EQ(nearest_matching_entry(entries, 1, a, 3), (NearestEntry { 1, 2, a }));
    // Searching from index 3 leaves only the A at 4, four steps from position 0, although an equal
    // entry sits at 0 itself.
    EXPECT_EQ(nearest_matching_entry(entries, 3, a, 0), (NearestEntry { 4, 4, a }));
    // The B at index 1 carries an x and so is not equal; the match is at 3.
    EXPECT_EQ(nearest_matching_entry(entries, 0, KeyedEntry { "B", 1, std::nullopt }, 0)->index, 3U);
    EXPECT_EQ(nearest_matching_entry(entries, 0, KeyedEntry { "A", 1, std::nullopt }, 0), std::nullopt);
}

} // namespace
} // namespace kovex::features::option_chain

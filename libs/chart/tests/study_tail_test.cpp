// Studies updated at the last bar equal the same studies computed from scratch, over a long
// random series with missing prices, time gaps, changed last bars and appended bars.
#include <kovex/chart/chart.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kovex::chart {
namespace {

// All studies get the same key, so the outputs are matched by position alone.
ChartStudy study(StudyKind kind, StudySource source, double p1, double p2 = 0, double p3 = 0)
{
    ChartStudy s;
    s.key = "x";
    s.kind = kind;
    s.source = source;
    s.param1 = p1;
    s.param2 = p2;
    s.param3 = p3;
    return s;
}

// Besides usual settings the list holds edge cases: an average of length 1, a Macd with a first
// length of 0 and a fractional band width. Vpvr and Svp are not in it, and no test here adds
// prints, so Delta runs without any.
std::vector<ChartStudy> every_kind()
{
    return {
        study(StudyKind::Sma, StudySource::Close, 20),
        study(StudyKind::Sma, StudySource::Hl2, 3),
        study(StudyKind::Ema, StudySource::Close, 20),
        study(StudyKind::Ema, StudySource::Ohlc4, 1),
        study(StudyKind::Wma, StudySource::Hlc3, 9),
        study(StudyKind::Bb, StudySource::Close, 20, 2),
        study(StudyKind::Bb, StudySource::Open, 5, 0.5),
        study(StudyKind::Rsi, StudySource::Close, 14),
        study(StudyKind::Macd, StudySource::Close, 12, 26, 9),
        study(StudyKind::Macd, StudySource::High, 0, 3, 2),
        study(StudyKind::Atr, StudySource::Close, 14),
        study(StudyKind::Stoch, StudySource::Close, 14, 3, 3),
        study(StudyKind::Vwap, StudySource::Close, 1, 2),
        study(StudyKind::Delta, StudySource::Close, 0),
    };
}

struct RandomBars {
    // The fixed seed makes each run repeat the same bars with a given standard library. The
    // engine's numbers are set by the C++ standard but those of the distributions are not, so
    // another library may give other bars.
    std::mt19937_64 random { 20261229 };
    std::int64_t time { 1'700'000'000'000 };
    double price { 100 };

    // Makes a bar for the given time and leaves the clock alone. Passing the last bar's time
    // therefore gives a changed last bar, while passing advance() gives a new one.
    Bar next(std::int64_t start)
    {
        std::uniform_real_distribution<double> step(-1.0, 1.0);
        // The floor of 1 keeps prices positive: open and close are at least 1 − 0.5 = 0.5 and the
        // low at least 0.2.
        price = std::max(1.0, price + step(random));
        double const open = price + step(random) * 0.5;
        double const close = price + step(random) * 0.5;
        // One bar in ten has no volume at all; the others have 500 to 1500.
        Bar bar { std::uniform_int_distribution<int>(0, 9)(random) == 0 ? std::nullopt
                                                                        : std::optional(1000 + 500 * step(random)),
            start, open, std::max(open, close) + 0.3, std::min(open, close) - 0.3, close };
        // Now and then a missing price, which breaks the runs of every window.
        if (std::uniform_int_distribution<int>(0, 60)(random) == 0)
            bar.close = std::numeric_limits<double>::quiet_NaN();
        // The close stays usable here, so this reaches just the studies that read the high, unlike
        // the missing close above.
        if (std::uniform_int_distribution<int>(0, 90)(random) == 0)
            bar.high = std::numeric_limits<double>::infinity();
        return bar;
    }

    // The next bar time: mostly one minute on, sometimes an hour or a night.
    std::int64_t advance()
    {
        int const roll = std::uniform_int_distribution<int>(0, 99)(random);
        // Of a hundred rolls 90 give a minute, 7 an hour and 3 a gap of 14 hours. Time only grows,
        // so a bar made with advance() belongs at the end.
        time += roll < 90 ? 60'000 : roll < 97 ? 3'600'000 : 50'400'000;
        return time;
    }
};

// Equal values, or both NaN (a bar without a finite price gives NaN in some kinds).
bool same(std::optional<double> a, std::optional<double> b)
{
    // There is no tolerance: a tail update must give the very same double as the full computation.
    // Two empty values are equal, and an empty one never equals NaN.
    return a == b || (a && b && std::isnan(*a) && std::isnan(*b));
}

// The first difference between two outputs, or empty.
std::string difference(StudyOutput got, StudyOutput want)
{
    if (got.series.size() != want.series.size())
        return "series count " + std::to_string(got.series.size()) + " vs " + std::to_string(want.series.size());
    for (std::size_t s = 0; s < got.series.size(); ++s) {
        auto const& a = got.series[s];
        auto const& b = want.series[s];
        // The sizes must agree before the loop reads both lists by the same index.
        if (a.values.size() != b.values.size())
            return a.name + " size " + std::to_string(a.values.size()) + " vs " + std::to_string(b.values.size());
        for (std::size_t i = 0; i < a.values.size(); ++i)
            if (!same(a.values[i], b.values[i]))
                return a.name + " at " + std::to_string(i) + ": "
                    + (a.values[i] ? std::to_string(*a.values[i]) : "none") + " vs "
                    + (b.values[i] ? std::to_string(*b.values[i]) : "none");
        if (a.bar_colors != b.bar_colors)
            return a.name + " colours";
        if (a.breaks != b.breaks)
            return a.name + " breaks";
        // NaN is unequal to itself, so comparing whole series would report a difference where
        // same() sees none. The values are already checked, so they are removed before the other
        // fields are compared.
        auto other_a = a;
        auto other_b = b;
        other_a.values.clear();
        other_b.values.clear();
        if (!(other_a == other_b))
            return a.name + " other field";
    }
    for (auto* output : { &got, &want })
        for (auto& series : output->series)
            series.values.clear();
    return got == want ? "" : "output fields";
}

// The full computation uses nothing but the bars, studies and prints in the state, so it cannot
// inherit a mistake from the tails. A failed ASSERT leaves only this function; a caller that goes
// on must ask HasFatalFailure.
void expect_full_equal(ChartEngineState const& state, std::string const& where)
{
    auto const full = compute_study_outputs(state.bars, state.studies, state.flow_prints);
    ASSERT_EQ(full.size(), state.study_outputs.size());
    for (std::size_t s = 0; s < full.size(); ++s)
        ASSERT_EQ(difference(state.study_outputs[s], full[s]), "") << where << " study " << s;
}

TEST(StudyTail, LastBarUpdatesEqualTheFullComputation)
{
    RandomBars source;
    std::vector<Bar> history;
    for (int i = 0; i < 3000; ++i)
        history.push_back(source.next(source.advance()));

    auto state = new_chart(dark_chrome_style(), default_chart_options());
    set_chart_viewport(state, 800, 500, 1);
    set_chart_bars(state, history, KeepAnchor::No);
    set_chart_studies(state, every_kind());

    std::uniform_int_distribution<int> pick(0, 3);
    for (int tick = 0; tick < 6000; ++tick) {
        // About one tick in four appends a bar and the rest replace the last one, so a bar is
        // often changed several times before the next arrives.
        bool const append = pick(source.random) == 0;
        std::int64_t const time = append ? source.advance() : state.bars.back().time;
        ASSERT_TRUE(push_chart_bar(state, source.next(time)));
        // Computing everything again over thousands of bars is slow, so it happens every 97th tick
        // and at each of the last 99. Ticks in between still count, because later values build on
        // the state they leave.
        if (tick % 97 == 0 || tick > 5900)
            expect_full_equal(state, "tick " + std::to_string(tick));
        if (HasFatalFailure())
            return;
    }
    // 3000 bars and about 6000 / 4 = 1500 appended ones should give some 4500, so this shows that
    // the run really appended.
    EXPECT_GT(state.bars.size(), 4000u);
}

TEST(StudyTail, AnOlderBarOrABulkLoadStartsAgainFromScratch)
{
    RandomBars source;
    std::vector<Bar> bars;
    for (int i = 0; i < 200; ++i)
        bars.push_back(source.next(source.advance()));
    auto state = new_chart(dark_chrome_style(), default_chart_options());
    // The studies are set while there are no bars yet, the reverse of the order in the test above.
    set_chart_studies(state, every_kind());
    set_chart_bars(state, std::vector<Bar>(bars.begin() + 100, bars.end()), KeepAnchor::No);
    // Older bars prepended: the tails are rebuilt, and later ticks still match.
    set_chart_bars(state, bars, KeepAnchor::Yes);
    // A time before the last bar is turned down. The next two pushes append a bar and then change
    // it, so both kinds of tail update run after the reload.
    EXPECT_FALSE(push_chart_bar(state, source.next(bars.front().time)));
    ASSERT_TRUE(push_chart_bar(state, source.next(source.advance())));
    ASSERT_TRUE(push_chart_bar(state, source.next(state.bars.back().time)));
    expect_full_equal(state, "after paging");
}

} // namespace
} // namespace kovex::chart

// A live tick on a 10,000-bar one-minute chart with an SMA, an EMA, RSI, MACD and Bollinger
// bands: the quote folded into the live bar and the bar handed to the engine, whose studies
// resume at the last bar. The baseline does the same and then computes every study again over
// every bar, as each tick did before the studies resumed; the full computation is also timed
// alone.
#include <kovex/chart/chart.h>
#include <kovex/features/widget_helpers/live_chart_bars.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace kovex::chart;
namespace bars_ns = kovex::features::chart_bars;

constexpr std::int64_t first_bar_ms = 1'735'828'200'000;
constexpr std::int64_t minute_ms = 60'000;
constexpr std::size_t bar_count = 10'000;

std::vector<Bar> walk(std::size_t count)
{
    std::vector<Bar> bars;
    bars.reserve(count);
    std::uint64_t seed = 0x2545f4914f6cdd1d;
    auto const next = [&] {
        seed = seed * 6364136223846793005 + 1442695040888963407;
        return static_cast<double>(seed >> 11) / 9'007'199'254'740'992.0;
    };
    double close = 100;
    for (std::size_t i = 0; i < count; ++i) {
        double const open = close;
        close = open + (next() - 0.5) * 0.4;
        bars.push_back({ 1000.0, first_bar_ms + static_cast<std::int64_t>(i) * minute_ms, open,
            std::max(open, close) + 0.05, std::min(open, close) - 0.05, close });
    }
    return bars;
}

ChartStudy make(StudyKind kind, double p1, double p2 = 0, double p3 = 0)
{
    ChartStudy study;
    study.key = "bench";
    study.kind = kind;
    study.param1 = p1;
    study.param2 = p2;
    study.param3 = p3;
    return study;
}

struct TickFixture {
    ChartEngineState engine = new_chart(dark_chrome_style(), default_chart_options());
    bars_ns::LiveBarState live;
    double price { 100 };
    std::int64_t now { 0 };

    TickFixture()
    {
        set_chart_viewport(engine, 1200, 700, 1);
        auto bars = walk(bar_count);
        live.live_bar = bars.back();
        live.history_end = bars.back().time;
        live.interval = { 1, bars_ns::IntervalUnit::Minutes };
        now = bars.back().time + 1000;
        set_chart_bars(engine, std::move(bars), KeepAnchor::No);
        set_chart_studies(engine,
            { make(StudyKind::Sma, 20), make(StudyKind::Ema, 50), make(StudyKind::Rsi, 14),
                make(StudyKind::Macd, 12, 26, 9), make(StudyKind::Bb, 20, 2) });
    }

    // One quote inside the live bar's minute, alternating up and down.
    void tick()
    {
        price += (now & 1) ? 0.01 : -0.01;
        now += 1;
        auto const bar = bars_ns::fold_live_tick(live, { std::nullopt, std::nullopt, price, 1, now });
        if (bar)
            push_chart_bar(engine, *bar);
    }
};

void BM_chart_tick_incremental(benchmark::State& state)
{
    TickFixture fixture;
    for (auto _ : state) {
        fixture.tick();
        benchmark::DoNotOptimize(fixture.engine.study_outputs.data());
    }
}
BENCHMARK(BM_chart_tick_incremental);

void BM_chart_tick_full_recompute(benchmark::State& state)
{
    TickFixture fixture;
    for (auto _ : state) {
        fixture.tick();
        fixture.engine.study_outputs
            = compute_study_outputs(fixture.engine.bars, fixture.engine.studies, fixture.engine.flow_prints);
        benchmark::DoNotOptimize(fixture.engine.study_outputs.data());
    }
}
BENCHMARK(BM_chart_tick_full_recompute)->Unit(benchmark::kMicrosecond);

void BM_chart_studies_full_only(benchmark::State& state)
{
    TickFixture fixture;
    for (auto _ : state) {
        auto outputs = compute_study_outputs(fixture.engine.bars, fixture.engine.studies, fixture.engine.flow_prints);
        benchmark::DoNotOptimize(outputs.data());
    }
}
BENCHMARK(BM_chart_studies_full_only)->Unit(benchmark::kMicrosecond);

} // namespace

// Loading a chart: a new engine state sized to its view, a series of one-minute bars set in one
// call, a study of every kind added and the first frame drawn, at 1k, 10k and 100k bars. Each
// tenfold of bars should cost about ten times as much; the fitted complexity is printed as
// "_BigO". The steps are also timed one by one, so that a load that grows too fast shows which
// step it is. On a shared machine, run them pinned to one core (taskset -c 3 kovex-bench
// --benchmark_filter=chart_load).
// A load of 100k bars leaves about 40 MB of study outputs. With glibc's default thresholds the
// freed outputs went back to the kernel and each new chart faulted its pages in again (near half
// of its time on a virtual machine), while 10k loads reused the memory freed before them; the
// program sets the heap's thresholds at its start, and the benchmark programs do the same
// (program_heap.cpp).
#include <kovex/chart/chart.h>
#include <kovex/chart/draw.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kovex::chart;

// 2025-01-02 14:30 UTC, a regular session's open in New York.
constexpr std::int64_t first_bar_ms = 1'735'828'200'000;
constexpr std::int64_t minute_ms = 60'000;

class EvenMeasurer final : public TextMeasurer {
public:
    double measure(std::string_view text, double, std::uint16_t) const override
    {
        return static_cast<double>(text.size()) * 6.5;
    }
};

// A random walk from 100 with a volume on every bar, the same for every run.
std::vector<Bar> minute_bars(std::size_t count)
{
    std::vector<Bar> bars;
    bars.reserve(count);
    std::uint64_t seed = 0x9e3779b97f4a7c15;
    auto const next = [&] {
        seed = seed * 6364136223846793005 + 1442695040888963407;
        return static_cast<double>(seed >> 11) / 9'007'199'254'740'992.0; // 0..1
    };
    double close = 100;
    for (std::size_t i = 0; i < count; ++i) {
        double const open = close;
        close = open + (next() - 0.5) * 0.4;
        double const high = std::max(open, close) + next() * 0.1;
        double const low = std::min(open, close) - next() * 0.1;
        bars.push_back(
            { 1000 + next() * 9000, first_bar_ms + static_cast<std::int64_t>(i) * minute_ms, open, high, low, close });
    }
    return bars;
}

ChartStudy study(StudyKind kind, double param1, double param2, double param3, ZoneId zone)
{
    ChartStudy out;
    out.key = std::to_string(static_cast<int>(kind));
    out.kind = kind;
    out.zone = zone;
    out.param1 = param1;
    out.param2 = param2;
    out.param3 = param3;
    out.color = { 0.16f, 0.38f, 1.0f, 1.0f };
    return out;
}

// One study of every kind, with the parameters a new chart offers.
std::vector<ChartStudy> every_study(ZoneId zone)
{
    return {
        study(StudyKind::Sma, 20, 0, 0, zone),
        study(StudyKind::Ema, 50, 0, 0, zone),
        study(StudyKind::Wma, 20, 0, 0, zone),
        study(StudyKind::Bb, 20, 2, 0, zone),
        study(StudyKind::Vwap, 1, 2, 0, zone),
        study(StudyKind::Rsi, 14, 0, 0, zone),
        study(StudyKind::Macd, 12, 26, 9, zone),
        study(StudyKind::Atr, 14, 0, 0, zone),
        study(StudyKind::Stoch, 14, 3, 3, zone),
        study(StudyKind::Svp, 24, 0.7, 0, zone),
        study(StudyKind::Vpvr, 24, 0.7, 0, zone),
        study(StudyKind::Delta, 0, 0, 0, zone),
        study(StudyKind::Cvd, 0, 0, 0, zone),
    };
}

struct LoadInput {
    std::vector<Bar> bars;
    std::vector<ChartStudy> studies;
    ZoneId zone { no_zone };
};

LoadInput load_input(benchmark::State const& state)
{
    ZoneId const zone = resolve_time_zone("America/New_York");
    return { minute_bars(static_cast<std::size_t>(state.range(0))), every_study(zone), zone };
}

ChartEngineState sized_chart(ZoneId zone)
{
    auto chart = new_chart(dark_chrome_style(), default_chart_options());
    chart.time_zone = zone;
    set_chart_viewport(chart, 1200, 800, 1);
    return chart;
}

std::int64_t now_of(LoadInput const& input)
{
    return input.bars.empty() ? first_bar_ms : input.bars.back().time + minute_ms / 2;
}

void finish(benchmark::State& state)
{
    state.SetComplexityN(state.range(0));
    state.counters["bars"]
        = benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

// The whole load, as a host opening a chart does it.
void chart_load(benchmark::State& state)
{
    auto const input = load_input(state);
    EvenMeasurer const measurer;
    for (auto _ : state) {
        auto chart = sized_chart(input.zone);
        set_chart_bars(chart, input.bars, KeepAnchor::No);
        set_chart_studies(chart, input.studies);
        auto frame = draw_chart(chart, now_of(input), measurer);
        benchmark::DoNotOptimize(frame);
    }
    finish(state);
}

void chart_load_bars(benchmark::State& state)
{
    auto const input = load_input(state);
    for (auto _ : state) {
        auto chart = sized_chart(input.zone);
        set_chart_bars(chart, input.bars, KeepAnchor::No);
        benchmark::DoNotOptimize(chart);
    }
    finish(state);
}

// A sized chart holding the input's bars, and its studies when `with_studies`.
ChartEngineState loaded_chart(LoadInput const& input, bool with_studies)
{
    auto chart = sized_chart(input.zone);
    set_chart_bars(chart, input.bars, KeepAnchor::No);
    if (with_studies)
        set_chart_studies(chart, input.studies);
    return chart;
}

void chart_load_studies(benchmark::State& state)
{
    auto const input = load_input(state);
    auto const loaded = loaded_chart(input, false);
    for (auto _ : state) {
        state.PauseTiming();
        auto chart = loaded;
        state.ResumeTiming();
        set_chart_studies(chart, input.studies);
        benchmark::DoNotOptimize(chart);
    }
    finish(state);
}

void chart_load_first_frame(benchmark::State& state)
{
    auto const input = load_input(state);
    auto const chart = loaded_chart(input, true);
    EvenMeasurer const measurer;
    for (auto _ : state) {
        auto frame = draw_chart(chart, now_of(input), measurer);
        benchmark::DoNotOptimize(frame);
    }
    finish(state);
}

struct NamedLoad {
    char const* name;
    void (*run)(benchmark::State&);
};

constexpr NamedLoad loads[] {
    { "chart_load", chart_load },
    { "chart_load_bars", chart_load_bars },
    { "chart_load_studies", chart_load_studies },
    { "chart_load_first_frame", chart_load_first_frame },
};

[[maybe_unused]] bool const registered = [] {
    for (auto const& [name, run] : loads)
        benchmark::RegisterBenchmark(name, run)
            ->RangeMultiplier(10)
            ->Range(1'000, 100'000)
            ->Unit(benchmark::kMillisecond)
            ->Complexity();
    return true;
}();

} // namespace

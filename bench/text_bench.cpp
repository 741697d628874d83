// Benchmarks of the text system: shaping a price that changes every time (a trading screen's
// cell), so that the line cache misses, at 12 px with tabular digits in Inter.
#include <gui/text.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace gui;

// 4,096 different prices; the cache forgets them faster than the loop comes back to one.
std::vector<std::string> price_texts()
{
    std::vector<std::string> texts;
    for (int i = 0; i < 4096; ++i) {
        std::array<char, 32> buffer {};
        int const cents = 10'000 + (i * 7'919) % 990'000;
        std::snprintf(buffer.data(), buffer.size(), "%d.%02d", cents / 100, cents % 100);
        texts.emplace_back(buffer.data());
    }
    return texts;
}

void shape_changing_prices(benchmark::State& state, FastShaping fast_shaping)
{
    TextSystem text_system;
    for (char const* face : { "Regular", "Medium", "SemiBold", "Bold" })
        (void)text_system.add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-" + face + ".otf");
    text_system.set_fast_shaping(fast_shaping);
    auto const texts = price_texts();
    TextRun run;
    run.font.features = { FontFeature { "tnum", 1 } };
    std::size_t next = 0;
    for (auto _ : state) {
        std::string const& text = texts[next];
        run.length = text.size();
        benchmark::DoNotOptimize(text_system.shape_line(text, 12, std::span(&run, 1)));
        // A frame of 1,024 cells; two frame ends drop them, as on a screen whose prices all moved.
        if (++next % 1024 == 0) {
            text_system.finish_frame();
            text_system.finish_frame();
        }
        next %= texts.size();
    }
    auto const stats = text_system.shaping_stats();
    state.counters["cache_hits"] = static_cast<double>(stats.line_cache_hits);
    state.counters["fast_runs"] = static_cast<double>(stats.fast_runs);
    state.counters["harfbuzz_runs"] = static_cast<double>(stats.harfbuzz_runs);
}

void BM_ShapeChangingPriceText(benchmark::State& state)
{
    shape_changing_prices(state, FastShaping::On);
}
BENCHMARK(BM_ShapeChangingPriceText);

void BM_ShapeChangingPriceTextWithoutFastPath(benchmark::State& state)
{
    shape_changing_prices(state, FastShaping::Off);
}
BENCHMARK(BM_ShapeChangingPriceTextWithoutFastPath);

} // namespace

// The assistant's transcript scroll frame: a conversation of N messages (questions and answers of
// a few lines) scrolled by one wheel notch per frame. The transcript renders only the rows in
// view, so a frame must not cost more with 200 messages than with 20 (goal: at most 2 ms).
#include "chat_panel_harness.h"
#include "frame_totals.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kovex;
using features::ai_chat::testing::ChatHarness;

struct ChatScroll {
    ChatHarness h { true, { 480, 800 } };

    explicit ChatScroll(std::size_t messages)
    {
        for (char const* face : { "Regular", "Medium", "SemiBold" })
            (void)h.test.app().text_system().add_font_file(
                std::string(KOVEX_INTER_FONT_DIR) + "/Inter-" + face + ".otf");
        h.accept_terms_now();
        for (std::size_t i = 0; i < messages / 2; ++i) {
            h.send("Question " + std::to_string(i) + ": how did SPY close?");
            h.stream(h.turn_id(),
                core::chat_turn::Done { std::nullopt, std::nullopt,
                    "SPY closed at 512.30, up 0.8% on the day.\n\nVolume was light, about 60M shares, and the "
                    "options flow leaned to calls.",
                    {}, {} });
        }
        h.test.run_until_parked();
        h.test.app().draw_windows();
    }
};

void BM_ChatTranscriptScrollFrame(benchmark::State& state)
{
    ChatScroll bench(static_cast<std::size_t>(state.range(0)));
    bench::FrameTotals totals;
    float direction = 1;
    for (auto _ : state) {
        auto const scroll = bench.h.read().list_state.scroll;
        if (scroll.offset().y <= -scroll.max_offset().height + 1 || scroll.offset().y >= 0)
            direction = -direction;
        bench.h.test.scroll_wheel(bench.h.window, { 240, 300 }, gui::ScrollDelta::pixels({ 0, -24 * direction }));
        bench.h.test.app().draw_windows();
        totals.add(bench.h.window.frame_timings());
    }
    totals.report(state);
}
BENCHMARK(BM_ChatTranscriptScrollFrame)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

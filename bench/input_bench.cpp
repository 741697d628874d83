// Typing into a text field: each keystroke is one edit of the field's state followed by a whole
// frame (render, layout, prepaint, paint), as on screen. The field is filled to 1,000
// characters and then emptied, over and over; the counters report how the text system's line
// cache served the frames.
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/prim/input/input_field.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace {

// Benchmarks typing by sending one character per iteration to a focused field in a test window.
// The view is created before its field, because making the input state needs the window and
// opening the window needs the view; until the state is set, it renders an empty page. Set-up then
// runs in order: show the field, let the app settle, focus it, settle again. The timed loop and
// the cache counters start after that.
struct TypingView {
    std::optional<gui::Entity<kovex::kit::InputState>> state;

    gui::AnyElement render(gui::Window& window, gui::Context<TypingView>& cx)
    {
        auto page = gui::div();
        page.size_full().p(gui::px(10)).text_size(gui::px(14));
        if (state)
            page.child(kovex::kit::new_input(*state).into_element(window, cx.app()));
        return gui::AnyElement(std::move(page));
    }
};

void BM_TypeIntoField(benchmark::State& bench)
{
    gui::TestApp t;
    (void)t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-Regular.otf");
    kovex::kit::bind_text_input_keys(t.app());
    auto view = t.app().new_entity(TypingView {});
    auto& window = t.open_window({ 600, 60 }, gui::AnyView(view));
    auto state = t.app().new_entity<kovex::kit::InputState>(
        [&](gui::Context<kovex::kit::InputState>& cx) { return kovex::kit::new_input_state(window, cx); });
    view.update(t.app(), [&](TypingView& shown, gui::Context<TypingView>& cx) {
        shown.state = state;
        cx.notify();
    });
    t.run_until_parked();
    kovex::kit::focus_input(state.read(t.app()), window);
    t.run_until_parked();

    constexpr std::size_t line_length = 1000;
    std::string const letters = "the quick brown fox jumps over a lazy dog ";
    std::size_t typed = 0;
    // Taken after set-up, so the shaping done for the first frames stays out of the differences
    // below.
    auto const before = t.app().text_system().shaping_stats();
    for (auto _ : bench) {
        // Checked before typing, so 5,000 iterations clear the field four times, ahead of keys
        // 1,001, 2,001, 3,001 and 4,001. Pausing stops the clock but not the shaping statistics,
        // so lines looked up while clearing still count towards the per-key averages.
        if (typed == line_length) {
            bench.PauseTiming();
            state.update(t.app(), [](kovex::kit::InputState& input, gui::Context<kovex::kit::InputState>& cx) {
                kovex::kit::clear_input(input, cx);
            });
            t.run_until_parked();
            typed = 0;
            bench.ResumeTiming();
        }
        // The explicit length of 1 limits the view to one character of the 42 in the text; at
        // typed = 42 the index wraps to 0 and "t" comes again.
        t.type(window, std::string_view(&letters[typed % letters.size()], 1));
        ++typed;
    }
    auto const after = t.app().text_system().shaping_stats();
    auto const frames = static_cast<double>(bench.iterations());
    bench.counters["line_cache_hits_per_key"]
        = static_cast<double>(after.line_cache_hits - before.line_cache_hits) / frames;
    bench.counters["lines_shaped_per_key"]
        = static_cast<double>(after.line_cache_misses - before.line_cache_misses) / frames;
    bench.counters["keys/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}
// A fixed count gives five complete fills, so each run averages over the same line lengths however
// fast the machine is.
BENCHMARK(BM_TypeIntoField)->Unit(benchmark::kMicrosecond)->Iterations(5000);

} // namespace

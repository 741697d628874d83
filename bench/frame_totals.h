// The mean time of a window's frames, and of their render, layout and prepaint phases, over a
// benchmark's iterations, reported as the benchmark's counters.
#pragma once

#include <gui/window.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace kovex::bench {

struct FrameTotals {
    double frame { 0 };
    double render { 0 };
    double layout { 0 };
    double prepaint { 0 };
    std::int64_t frames { 0 };

    static double ms(gui::Duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

    void add(gui::FrameTimings const& t)
    {
        frame += ms(t.render + t.layout + t.prepaint + t.paint);
        render += ms(t.render);
        layout += ms(t.layout);
        prepaint += ms(t.prepaint);
        ++frames;
    }

    // frame_ms, render_ms, layout_ms and prepaint_ms, each a mean per frame.
    void report(benchmark::State& state) const
    {
        auto const n = static_cast<double>(frames);
        state.counters["frame_ms"] = frame / n;
        state.counters["render_ms"] = render / n;
        state.counters["layout_ms"] = layout / n;
        state.counters["prepaint_ms"] = prepaint / n;
    }
};

} // namespace kovex::bench

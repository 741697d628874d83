// Render timing: the switch, the report text, the once-a-second report over drawn frames, render
// scopes (also unwinding ones) and the timing wrapper, on a driven clock.
#include <kovex/app/perf/perf_element.h>
#include <kovex/app/perf/perf_names.h>
#include <kovex/app/perf/perf_report.h>
#include <kovex/app/perf/perf_scope.h>
#include <kovex/app/perf/perf_switch.h>
#include <kovex/app/perf/perf_thread.h>
#include <kovex/app/perf/perf_timings.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/testing/captured_log.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::app {
namespace {

using namespace std::chrono_literals;

// Checks the timing helpers from the bottom up: the switch, the formatting of a report, the state
// that collects measurements, and then whole frames drawn in a headless app. A frame begins with a
// clock reading, scopes and wrapped elements add their time to the shared PerfTimings, and the
// report step closes the frame and, once a second has passed, returns a line and empties the
// state. Most cases pass their own state and a clock they control, so the figures are exact. The
// last two use the state of the thread, which depends on the process's switch, and skip themselves
// when it is set the other way.
TEST(PerfSwitch, OnForAnyReadableValueButEmptyAndZero)
{
    struct Case {
        // A null pointer stands for an unset variable. The text is compared as a whole, without
        // trimming or reading it as a number, so 00 and a zero after a space both switch timing
        // on. The lone byte 0xff is not valid UTF-8 and counts as off.
        char const* value;
        bool on;
    };
    for (auto [value, on] : std::array<Case, 8> { {
             { nullptr, false },
             { "", false },
             { "0", false },
             { "1", true },
             { "yes", true },
             { "00", true },
             { " 0", true },
             { "\xff", false },
         } })
        EXPECT_EQ(perf_switch(value), on) << (value ? value : "unset");
}

TEST(PerfSwitch, ChangingTheVariableLaterHasNoEffect)
{
    // Asked before the variable is touched, so that the answer is settled by the time it changes.
    bool const before = perf_enabled();
    char const* old = std::getenv("KOVEX_PERF");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    std::optional<std::string> const kept = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("KOVEX_PERF", before ? "0" : "1", 1);
    EXPECT_EQ(perf_enabled(), before);
    // Puts the environment back for whatever runs later in this process; a variable that was unset
    // is removed rather than left empty.
    if (kept)
        ::setenv("KOVEX_PERF", kept->c_str(), 1);
    else
        ::unsetenv("KOVEX_PERF");
}

ScopeTiming scope_timing(gui::Duration total, std::uint32_t count)
{
    return ScopeTiming { .total = total, .count = count };
}

ScopeTiming phases(gui::Duration build, gui::Duration prepaint, gui::Duration paint)
{
    return ScopeTiming { .build = build, .prepaint = prepaint, .paint = paint };
}

TEST(FormatPerfReport, FramesThenTimingsLargestFirst)
{
    struct Case {
        std::string_view what;
        std::vector<gui::Duration> frames;
        ScopeTimings timings;
        std::string_view expected;
    };
    // Filled from the largest down, so a percentile taken by position without sorting would give
    // the wrong frame.
    std::vector<gui::Duration> twenty;
    for (int ms = 20; ms >= 1; --ms)
        twenty.push_back(std::chrono::milliseconds(ms));
    // The 95th percentile takes the rank rounded up: 0.95 × 20 is 19, giving 19 ms, and 0.95 × 21
    // is 19.95, giving the 20th value, 20 ms.
    std::vector<gui::Duration> twenty_one = twenty;
    twenty_one.push_back(21ms);
    // A scope's total is divided by its own count, 5 ms over 4 being 1.25 ms. Phases are divided
    // by the number of frames if the count is 0, so a build of 2 ms over two frames shows 1.00. In
    // the ordering case b_phases has 4 + 3 + 3 = 10 ms in its phases and comes before the two
    // totals of 9 ms, which stay in name order.
    std::vector<Case> cases {
        { "nothing", {}, {}, "perf: 0 frames" },
        { "one frame", { 2500us }, {}, "perf: 1 frames, frame avg 2.5ms p95 2.5ms max 2.5ms" },
        { "p95 of 20 is the 19th smallest", twenty, {}, "perf: 20 frames, frame avg 10.5ms p95 19.0ms max 20.0ms" },
        { "p95 of 21 is the 20th smallest", twenty_one, {}, "perf: 21 frames, frame avg 11.0ms p95 20.0ms max 21.0ms" },
        { "mean truncated to whole nanoseconds", { 1ns, 2ns, 2ns }, {},
            "perf: 3 frames, frame avg 0.0ms p95 0.0ms max 0.0ms" },
        { "no frames: a count of 0 divides by 1", {}, { { "news", scope_timing(3ms, 0) } },
            "perf: 0 frames | news 0×3.00ms" },
        { "a count of 0 divides by the frames", { 1ms, 1ms }, { { "chart", phases(2ms, 1ms, 3ms) } },
            "perf: 2 frames, frame avg 1.0ms p95 1.0ms max 1.0ms | chart 0×0.00ms (build 1.00 prepaint 0.50 paint "
            "1.50)" },
        { "scopes divide by their count", {}, { { "watchlist", scope_timing(5ms, 4) } },
            "perf: 0 frames | watchlist 4×1.25ms" },
        { "phase time orders before a larger total; equal keys keep name order", {},
            {
                { "a_total", scope_timing(9ms, 1) },
                { "b_phases", phases(4ms, 3ms, 3ms) },
                { "c_total", scope_timing(9ms, 1) },
                { "d_small", scope_timing(1ms, 1) },
            },
            "perf: 0 frames | b_phases 0×0.00ms (build 4.00 prepaint 3.00 paint 3.00) | a_total 1×9.00ms | c_total "
            "1×9.00ms | d_small 1×1.00ms" },
    };
    for (auto& [what, frames, timings, expected] : cases)
        EXPECT_EQ(format_perf_report(frames, timings), expected) << what;
}

TEST(ReportPerfTimings, ReportsOnceASecondAndStartsANewWindow)
{
    gui::Instant const t0 {};
    PerfTimings state = new_perf_timings(t0);
    perf_frame_begin(state, t0 + 100ms);
    perf_add_scope_time(state, perf_name::main, 2ms);
    perf_count(state, perf_name::tick);
    perf_count(state, perf_name::tick);
    perf_count(state, "news_item");
    // The call closes the open frame even when no report is due: begun at 100 ms and closed at 104
    // ms, it is stored as 4 ms.
    EXPECT_EQ(report_perf_timings(state, t0 + 104ms), std::nullopt) << "under a second";
    EXPECT_EQ(state.frames, (std::vector<gui::Duration> { 4ms }));
    // The cleared start keeps the next call from storing the same frame twice.
    EXPECT_FALSE(state.frame_start);

    // No frame was begun since: the frame list stays as it is.
    EXPECT_EQ(report_perf_timings(state, t0 + 1s),
        "perf: 1 frames, frame avg 4.0ms p95 4.0ms max 4.0ms | main "
        "1×2.00ms || events news_item 1 tick 2");
    EXPECT_TRUE(state.frames.empty());
    EXPECT_TRUE(state.counts.empty());
    EXPECT_TRUE(state.timings.empty());
    // The new window runs from the time of this report, so 1999 ms is still too early and 2 s is
    // just enough.
    EXPECT_EQ(state.last_report, t0 + 1s);

    perf_add_scope_time(state, perf_name::news, 3ms);
    EXPECT_EQ(report_perf_timings(state, t0 + 1999ms), std::nullopt);
    EXPECT_EQ(report_perf_timings(state, t0 + 2s), "perf: 0 frames | news 1×3.00ms");
}

// Moves the driven clock on in each phase before the wrapped element's own work.
class ClockedElement final : public gui::Element {
public:
    // The clock is held by reference and must outlive the element; the inner element is owned.
    ClockedElement(gui::TestClock& clock, gui::AnyElement inner)
        : m_clock(clock)
        , m_inner(std::move(inner))
    {
    }
    gui::LayoutId request_layout(gui::Window& window, gui::App& app) override
    {
        // Advancing inside the phase is what lets a wrapper around this element measure it: 0.25
        // ms here, 0.25 ms in prepaint and 0.50 ms in paint, 1 ms in all.
        m_clock.advance(250us);
        return m_inner.request_layout(window, app);
    }
    void prepaint(gui::Bounds, gui::Window& window, gui::App& app) override
    {
        m_clock.advance(250us);
        m_inner.prepaint(window, app);
    }
    void paint(gui::Bounds, gui::Window& window, gui::App& app) override
    {
        m_clock.advance(500us);
        m_inner.paint(window, app);
    }

private:
    gui::TestClock& m_clock;
    gui::AnyElement m_inner;
};

// The id is the name by which the layout test looks up the box's bounds.
gui::AnyElement sized_box()
{
    return gui::div().id("box").w(gui::px(50)).h(gui::px(20));
}

// Twenty frames, frame k taking k ms: k − 1 ms in the main view's render scope and 1 ms in the
// wrapped widget's phases; 40 ms pass between frames, so the twentieth frame ends after a second.
TEST(RenderTiming, TwentyDrawnFramesGiveOneReportLine)
{
    testing::CapturedLog log("kovex::app::perf");
    gui::TestApp t;
    PerfTimings state = new_perf_timings(t.clock().now());
    int frame = 0;
    auto build = [&] {
        ++frame;
        auto const& clock = t.app().clock();
        // Must come before the clock is advanced, or the frame would miss the time spent in the
        // main scope.
        perf_frame_begin(state, clock.now());
        // Ends when this function returns, before the elements are laid out and painted, so it
        // holds k − 1 ms and none of the widget's time. Over twenty frames that is 190 ms, the
        // 9.50 ms in the report.
        PerfScope main_scope(perf_name::main, &state, clock);
        t.clock().advance(std::chrono::milliseconds(frame - 1));
        perf_count(state, perf_name::tick);
        // The report element is the last child, so the widget's phases are already measured when
        // the frame is closed and frame k comes to k ms.
        return gui::AnyElement(
            gui::div()
                .size_full()
                .child(perf_wrap_element(perf_name::watchlist, ClockedElement(t.clock(), sized_box()), state))
                .child(perf_report_element(state)));
    };
    // The gap before the first frame counts towards the second as well. After 19 frames 19 × 40 +
    // 190 = 950 ms have passed, and after 20 frames 20 × 40 + 210 = 1010 ms, so the line is due at
    // the twentieth.
    t.clock().advance(40ms);
    auto& window = t.draw({ 200, 100 }, build);
    for (int k = 2; k <= 20; ++k) {
        EXPECT_TRUE(log.at(spdlog::level::info).empty()) << "before frame " << k;
        t.advance_clock(40ms);
        window.refresh();
        t.run_until_parked();
    }
    // One draw more or less would shift the average and the moment of the report, so the count is
    // settled first.
    ASSERT_EQ(frame, 20);
    EXPECT_EQ(log.at(spdlog::level::info),
        (std::vector<std::string> { "perf: 20 frames, frame avg 10.5ms p95 19.0ms max 20.0ms | main 20×9.50ms | "
                                    "watchlist 0×0.00ms (build 0.25 prepaint 0.25 paint 0.50) || events tick 20" }));
    EXPECT_TRUE(state.frames.empty());
}

TEST(RenderTiming, TheWrapperAddsNoLayoutAndNoIdentity)
{
    std::optional<gui::Bounds> bounds[2];
    for (bool const wrapped : { false, true }) {
        // A new app for each pass keeps the two layouts independent.
        gui::TestApp t;
        PerfTimings state = new_perf_timings(t.clock().now());
        auto& window = t.draw({ 200, 100 }, [&] {
            gui::AnyElement box = sized_box();
            // The padding moves the box off the origin, so its position is compared as well as its
            // size.
            return gui::AnyElement(
                gui::div()
                    .p(gui::px(7))
                    .child(wrapped ? perf_wrap_element(perf_name::chart, std::move(box), state) : std::move(box)));
        });
        bounds[wrapped] = t.bounds(window, "box");
        // Shows that the second pass really measured through the wrapper and the first did not.
        EXPECT_EQ(state.timings.contains(perf_name::chart), wrapped);
    }
    // Two missing bounds would compare equal, so the box must have been found.
    ASSERT_TRUE(bounds[0]);
    EXPECT_EQ(bounds[0], bounds[1]);
}

// Counts its readings.
class CountingClock final : public gui::Clock {
public:
    gui::Instant now() const override
    {
        ++readings;
        // A scope that reads the clock at its start and at its end measures exactly 3 ms; a
        // further reading in between would show as 6 ms.
        m_now += 3ms;
        return m_now;
    }
    mutable int readings { 0 };

private:
    mutable gui::Instant m_now {};
};

TEST(RenderTiming, AnUnwindingRenderStillRecordsItsScope)
{
    CountingClock clock;
    PerfTimings state = new_perf_timings({});
    try {
        // Its destructor runs while the exception unwinds, before the handler is entered, and
        // records the time there.
        PerfScope scope(perf_name::time_sales, &state, clock);
        throw std::runtime_error("render failed");
    } catch (std::runtime_error const&) {
    }
    EXPECT_EQ(state.timings[std::string(perf_name::time_sales)], scope_timing(3ms, 1));
}

TEST(RenderTiming, AScopeFinishesOnce)
{
    CountingClock clock;
    PerfTimings state = new_perf_timings({});
    {
        PerfScope scope(perf_name::level2, &state, clock);
        // The destructor still follows at the end of the block. It must find the start cleared and
        // add nothing, or the count would be 2.
        perf_scope_finish(scope);
        EXPECT_FALSE(scope.start);
    }
    EXPECT_EQ(state.timings[std::string(perf_name::level2)], scope_timing(3ms, 1));
}

TEST(RenderTiming, OffMeansNoClockReadsNoWrapperAndNoLines)
{
    if (perf_enabled())
        GTEST_SKIP() << "KOVEX_PERF is on for this run";
    CountingClock clock;
    {
        // A null state is how a scope is told that timing is off.
        PerfScope scope(perf_name::order_entry, nullptr, clock);
        EXPECT_FALSE(scope.start);
        auto thread_scope = perf_scope_start(perf_name::order_entry, clock);
        EXPECT_FALSE(thread_scope.start);
    }
    perf_frame_begin(clock);
    perf_count(perf_name::tick, clock);
    report_perf_timings(clock);
    EXPECT_EQ(thread_perf_timings(clock), nullptr);
    // Covers all the calls above together: with timing off, none of them may read the clock.
    EXPECT_EQ(clock.readings, 0);

    testing::CapturedLog log("kovex::app::perf");
    gui::TestApp t;
    gui::Element* inner = nullptr;
    bool wrapped_is_inner = false;
    auto& window = t.draw({ 200, 100 }, [&] {
        perf_frame_begin(t.app().clock());
        gui::AnyElement box = sized_box();
        inner = box.get();
        gui::AnyElement wrapped = perf_wrap_element(perf_name::positions, std::move(box));
        // Compares addresses: the element itself has to come back, not a wrapper that merely
        // behaves alike.
        wrapped_is_inner = wrapped.get() == inner;
        gui::AnyElement report = perf_report_element();
        EXPECT_FALSE(report);
        return gui::AnyElement(gui::div().child(std::move(wrapped)).child(std::move(report)));
    });
    EXPECT_TRUE(wrapped_is_inner);
    // Three seconds of frames, long enough for a report to fall due if anything were still
    // collecting.
    for (int k = 0; k < 30; ++k) {
        t.advance_clock(100ms);
        window.refresh();
        t.run_until_parked();
    }
    EXPECT_TRUE(log.at(spdlog::level::info).empty());
}

// Runs where KOVEX_PERF is on for the process: its CTest entry, apart from the others, sets
// KOVEX_PERF=1 (src/app/CMakeLists.txt).
TEST(RenderTiming, WhileMeasuringQuotesCountAsTicksAndWidgetsAreWrapped)
{
    if (!perf_enabled())
        GTEST_SKIP() << "KOVEX_PERF is off for this run";
    gui::TestApp t;
    auto const& clock = t.app().clock();
    PerfTimings& state = *thread_perf_timings(clock);
    // Reads the count without inserting an entry, and gives 0 while no tick has been counted.
    auto const counted = [&] {
        auto found = state.counts.find(perf_name::tick);
        return found == state.counts.end() ? 0u : found->second;
    };
    // The state belongs to the thread and may already hold ticks, so the difference is checked and
    // not the total.
    auto const before = counted();
    auto market = t.app().new_entity(new_market_store());
    // The repeated symbol shows that updates are counted, not distinct symbols.
    for (char const* symbol : { "AAPL", "MSFT", "AAPL" }) {
        core::Quote update;
        update.symbol = symbol;
        market.update(
            t.app(), [&](MarketStore& store, gui::Context<MarketStore>& cx) { apply_quote(store, update, cx); });
    }
    EXPECT_EQ(counted(), before + 3);

    gui::AnyElement box = sized_box();
    gui::Element* inner = box.get();
    gui::AnyElement wrapped = perf_wrap_element(perf_name::positions, std::move(box));
    auto const* element = dynamic_cast<PerfElement const*>(wrapped.get());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->inner.get(), inner);
    EXPECT_EQ(element->name, perf_name::positions);
    EXPECT_TRUE(perf_report_element());
    EXPECT_TRUE(perf_scope_start(perf_name::news, clock).start);
}

} // namespace
} // namespace kovex::app

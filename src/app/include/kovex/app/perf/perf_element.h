// The timing wrapper: an element that forwards every phase to the element it wraps and times
// that element's layout request, prepaint and paint under a name; and the empty element whose
// paint reports the timings once per painted frame.
#pragma once

#include <kovex/app/perf/perf_timings.h>

#include <gui/element.h>

#include <string_view>

namespace kovex::app {

class PerfElement final : public gui::Element {
public:
    // `name` is static text; `timings` outlives the frame, and none means the calling thread's
    // timing state.
    PerfElement(std::string_view name, gui::AnyElement inner, PerfTimings* timings);

    gui::LayoutId request_layout(gui::Window& window, gui::App& app) override;
    void prepaint(gui::Bounds bounds, gui::Window& window, gui::App& app) override;
    void paint(gui::Bounds bounds, gui::Window& window, gui::App& app) override;

    std::string_view name;
    gui::AnyElement inner;

private:
    void record(PerfPhase phase, gui::Instant start, gui::App& app);

    PerfTimings* m_timings;
};

// The element itself when measuring is off; otherwise a PerfElement around it that records into
// the calling thread's timing state.
gui::AnyElement perf_wrap_element(std::string_view name, gui::AnyElement element);
// Always wraps, recording into `timings`.
gui::AnyElement perf_wrap_element(std::string_view name, gui::AnyElement element, PerfTimings& timings);

// Placed last in the main view's tree, so that it paints after everything timed: ends the frame
// and logs the report when one is due. Nothing when measuring is off.
gui::AnyElement perf_report_element();
// The same on `timings`.
gui::AnyElement perf_report_element(PerfTimings& timings);

} // namespace kovex::app

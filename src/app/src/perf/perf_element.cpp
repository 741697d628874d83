// The timing wrapper and the report element.
#include <kovex/app/perf/perf_element.h>

#include <kovex/app/perf/perf_switch.h>
#include <kovex/app/perf/perf_thread.h>

#include <gui/app.h>
#include <gui/style.h>
#include <gui/window.h>

#include <memory>

namespace kovex::app {

namespace {

// Takes no space and draws nothing; its paint comes after every element before it in the tree.
class PerfReportElement final : public gui::Element {
public:
    explicit PerfReportElement(PerfTimings* timings)
        : m_timings(timings)
    {
    }

    gui::LayoutId request_layout(gui::Window& window, gui::App&) override
    {
        gui::Style style;
        // Absolute positioning takes the element out of its siblings' flow, so adding a report
        // leaves their layout as it was.
        style.position = gui::Position::Absolute;
        return window.request_layout(style, {});
    }
    void prepaint(gui::Bounds, gui::Window&, gui::App&) override { }
    void paint(gui::Bounds, gui::Window&, gui::App& app) override
    {
        // Reporting also ends the frame: the time since frame_start is taken here, so whatever
        // paints after this element is not counted in it.
        if (m_timings)
            report_perf_timings(*m_timings, app.clock());
        else
            report_perf_timings(app.clock());
    }

private:
    PerfTimings* m_timings; // none: the thread's state
};

} // namespace

// Times the three passes of `inner` under one name. With a null `timings` the times go to the
// calling thread's state; a given one is kept as a bare pointer and must outlive the element.
PerfElement::PerfElement(std::string_view element_name, gui::AnyElement inner_element, PerfTimings* timings)
    : name(element_name)
    , inner(std::move(inner_element))
    , m_timings(timings)
{
}

// Called after the inner pass has returned. The time of a wrapped element therefore includes that
// of wrapped elements inside it, and the entries in a report can add up to more than the frame.
void PerfElement::record(PerfPhase phase, gui::Instant start, gui::App& app)
{
    auto const& clock = app.clock();
    // Wrapped only while measuring is on, so the thread's state is there.
    PerfTimings* timings = m_timings ? m_timings : thread_perf_timings(clock);
    if (timings)
        perf_add_phase_time(*timings, name, phase, clock.now() - start);
}

// The inner element's layout id is passed on, so the wrapper adds no layout node of its own.
gui::LayoutId PerfElement::request_layout(gui::Window& window, gui::App& app)
{
    auto const start = app.clock().now();
    auto const layout = inner.request_layout(window, app);
    record(PerfPhase::Layout, start, app);
    return layout;
}

void PerfElement::prepaint(gui::Bounds, gui::Window& window, gui::App& app)
{
    auto const start = app.clock().now();
    inner.prepaint(window, app);
    record(PerfPhase::Prepaint, start, app);
}

void PerfElement::paint(gui::Bounds, gui::Window& window, gui::App& app)
{
    auto const start = app.clock().now();
    inner.paint(window, app);
    record(PerfPhase::Paint, start, app);
}

// With measuring off the caller gets its own element back, with no wrapper to run on each frame.
gui::AnyElement perf_wrap_element(std::string_view name, gui::AnyElement element)
{
    if (!perf_enabled())
        return element;
    return gui::AnyElement(std::make_unique<PerfElement>(name, std::move(element), nullptr));
}

// Wraps without asking perf_enabled(), since passing timings is itself the request to measure. The
// timings must outlive the returned element.
gui::AnyElement perf_wrap_element(std::string_view name, gui::AnyElement element, PerfTimings& timings)
{
    return gui::AnyElement(std::make_unique<PerfElement>(name, std::move(element), &timings));
}

// With measuring off this is an empty AnyElement, which the caller must be ready to place or skip.
gui::AnyElement perf_report_element()
{
    if (!perf_enabled())
        return {};
    return gui::AnyElement(std::make_unique<PerfReportElement>(nullptr));
}

gui::AnyElement perf_report_element(PerfTimings& timings)
{
    return gui::AnyElement(std::make_unique<PerfReportElement>(&timings));
}

} // namespace kovex::app

// The headless test harness: an App on a driven clock, windows without a display, and queries
// of what the last frame laid out.
#pragma once

#include <gui/app.h>
#include <gui/element.h>
#include <gui/executor.h>
#include <gui/view.h>
#include <gui/window.h>

#include <functional>
#include <memory>
#include <optional>

namespace gui {

class TestApp {
public:
    TestApp();
    ~TestApp();

    App& app() { return *m_app; }
    TestClock& clock() { return *m_clock; }

    Window& open_window(Size<Pixels> size, AnyView root);
    // A window whose root view renders `build()` at every frame; drawn once before returning.
    Window& draw(Size<Pixels> size, std::function<AnyElement()> build);

    // Runs ready tasks and draws the windows that asked for a frame, until nothing is left.
    void run_until_parked();
    // Moves the clock on, firing timers in order as their time comes, then parks.
    void advance_clock(Duration duration);

    RenderedElement const* element(Window& window, ElementId const& id) const;
    std::optional<Bounds> bounds(Window& window, ElementId const& id) const;

private:
    std::shared_ptr<TestClock> m_clock;
    std::unique_ptr<App> m_app;
};

} // namespace gui

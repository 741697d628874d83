// The headless test harness: an App on a driven clock, windows without a display, and queries
// of what the last frame laid out.
#pragma once

#include <gui/app.h>
#include <gui/damage.h>
#include <gui/element.h>
#include <gui/executor.h>
#include <gui/test_platform.h>
#include <gui/view.h>
#include <gui/window.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gui {

class TestApp {
public:
    TestApp();
    ~TestApp();

    App& app() { return *m_app; }
    TestClock& clock() { return *m_clock; }
    // The App's platform: windows on a display, and the system's services as fakes.
    TestPlatform& platform() { return *m_platform; }

    Window& open_window(Size<Pixels> size, AnyView root);
    // A window whose root view renders `build()` at every frame; drawn once before returning.
    Window& draw(Size<Pixels> size, std::function<AnyElement()> build);

    // Runs ready tasks and draws the windows that asked for a frame, until nothing is left.
    void run_until_parked();
    // Moves the clock on, firing timers in order as their time comes, then parks.
    void advance_clock(Duration duration);

    // Presses and releases the keystrokes in turn ("ctrl-a", "g g"; "cmd-" is "ctrl-" here) in
    // the window, with the text each types, parking after each; whether something took the
    // last press.
    bool press(Window& window, std::string_view keystrokes);
    // Releases a key ("shift-a"); whether a listener stopped it.
    bool release(Window& window, std::string_view keystroke);
    // Text typed into the focused element's text input, and an input method's composition.
    bool type(Window& window, std::string_view text);
    bool compose(Window& window, std::string_view text, std::optional<Utf16Range> selected = std::nullopt);

    // The mouse, parking after each event: a press, a release, a move, and a click (press and
    // release) at a point or at the middle of an element of the last frame.
    void mouse_down(
        Window& window, Point<Pixels> position, MouseButton button = MouseButton::Left, Modifiers modifiers = {});
    void mouse_up(
        Window& window, Point<Pixels> position, MouseButton button = MouseButton::Left, Modifiers modifiers = {});
    void mouse_move(Window& window, Point<Pixels> position, std::optional<MouseButton> pressed = std::nullopt,
        Modifiers modifiers = {});
    void scroll_wheel(Window& window, Point<Pixels> position, ScrollDelta delta, Modifiers modifiers = {},
        TouchPhase phase = TouchPhase::Moved);
    void pinch(Window& window, Point<Pixels> position, float delta, TouchPhase phase = TouchPhase::Moved);
    void click(Window& window, Point<Pixels> position, Modifiers modifiers = {});
    void click(Window& window, ElementId const& id, Modifiers modifiers = {});
    // Files dragged from outside: over the window at a point (the drag stays under way), and
    // dropped where the pointer is; whether a target took them.
    void drag_files(Window& window, Point<Pixels> position, std::vector<std::filesystem::path> paths);
    bool drop_files(Window& window);

    RenderedElement const* element(Window& window, ElementId const& id) const;
    std::optional<Bounds> bounds(Window& window, ElementId const& id) const;

    // What the harness drew of the window's frames, as a backend keeps a window's pixels: the
    // first frame whole, each frame after it only where it changed the pixels of the one before.
    RepaintStats repaints(Window const& window) const;
    // Called as each frame a window drew is shown, with what changed since the frame before, as a
    // backend paints it into the window's pixels.
    using PresentObserver = std::function<void(Window const&, Damage const&, RepaintTracker const&)>;
    void on_present(PresentObserver observer) { m_present_observer = std::move(observer); }

private:
    struct Presented {
        std::uint64_t frame { 0 };
        RepaintTracker tracker;
    };
    // Shows the frames the windows drew since they were last shown.
    void present_drawn_windows();

    std::shared_ptr<TestClock> m_clock;
    std::unique_ptr<App> m_app;
    std::unique_ptr<TestPlatform> m_platform;
    std::unordered_map<Window const*, Presented> m_presented;
    PresentObserver m_present_observer;
};

} // namespace gui

// The headless harness: the same App, executor and frame code, driven by the test.
#include <gui/test.h>

#include <algorithm>

namespace gui {

namespace {

// A view that renders whatever its closure builds.
struct ClosureView {
    // Called on each render, so whatever it captures by reference must outlive the window that
    // shows the view.
    std::function<AnyElement()> build;

    AnyElement render(Window&, Context<ClosureView>&) { return build(); }
};

} // namespace

// The App and the harness hold the same clock, so advance_clock can move the time that the App
// sees.
TestApp::TestApp()
    : m_clock(std::make_shared<TestClock>())
    , m_app(std::make_unique<App>(m_clock))
    , m_platform(std::make_unique<TestPlatform>(*m_app))
{
    // Tests find elements by id in the last frame.
    m_app->set_keeps_element_records(true);
}

TestApp::~TestApp() = default;

// The window's first work has been run and drawn by the time it is returned, so a test can look up
// elements at once.
Window& TestApp::open_window(Size<Pixels> size, AnyView root)
{
    WindowOptions options;
    options.size = size;
    // The closure captures `root` by reference and moves it out, so it can give the view only once
    // and must run inside this call.
    auto* window = m_app->open_window(options, [&](Window&, App&) { return std::move(root); });
    if (!window)
        detail::fatal("the harness opened a window while the App quits");
    run_until_parked();
    return *window;
}

Window& TestApp::draw(Size<Pixels> size, std::function<AnyElement()> build)
{
    auto view = m_app->new_entity(ClosureView { std::move(build) });
    return open_window(size, AnyView(view));
}

// Each pass runs ready tasks, flushes the App and then draws, since a task can change state that a
// flush passes on and a draw then shows. Drawing can in turn make new work, so the loop ends only
// after a pass that drew nothing and left no task ready. After one change that is typically two
// passes: one draws, the next finds nothing to do. A view that caused a redraw on every draw would
// keep this from returning.
void TestApp::run_until_parked()
{
    for (;;) {
        m_app->foreground().run_until_parked();
        m_app->flush();
        bool const drew = m_app->draw_windows();
        if (drew)
            present_drawn_windows();
        if (!drew && !m_app->foreground().has_ready_work())
            break;
    }
}

void TestApp::present_drawn_windows()
{
    auto const windows = m_app->windows();
    // Entries are keyed by the window's address. Closed windows go first, so that a new window
    // allocated at the same address does not inherit an old tracker and frame number.
    std::erase_if(
        m_presented, [&](auto const& entry) { return std::ranges::find(windows, entry.first) == windows.end(); });
    for (Window const* window : windows) {
        auto& presented = m_presented[window];
        // draw_windows only says that something was drawn; the frame count tells which windows
        // have a new frame, so an unchanged one is not counted again.
        if (presented.frame == window->frame_count())
            continue;
        presented.frame = window->frame_count();
        // The tracker advances even without an observer, because repaints() reads its statistics.
        auto const damage = presented.tracker.next_frame(*window, m_app->text_system());
        if (m_present_observer)
            m_present_observer(*window, damage, presented.tracker);
    }
}

// A window that has had no frame presented yet gives default statistics.
RepaintStats TestApp::repaints(Window const& window) const
{
    auto const found = m_presented.find(&window);
    return found == m_presented.end() ? RepaintStats {} : found->second.tracker.stats();
}

// Work that the new time makes ready is run and drawn before this returns.
void TestApp::advance_clock(Duration duration)
{
    m_app->foreground().advance_clock(*m_clock, duration);
    run_until_parked();
}

// Each key goes down and up before the next, with pending work run after both, so a later key
// meets the state and focus the earlier one left. The result is that of the last key down only:
// for "a b" with just "a" handled it is false.
bool TestApp::press(Window& window, std::string_view keystrokes)
{
    auto parsed = Keystroke::parse_sequence(keystrokes);
    if (auto const* error = std::get_if<KeystrokeError>(&parsed))
        detail::fatal(error->message.c_str());
    bool handled = false;
    for (auto keystroke : std::get<std::vector<Keystroke>>(parsed)) {
        // The platform key of a binding written for another platform is ctrl here.
        if (keystroke.modifiers.platform) {
            keystroke.modifiers.platform = false;
            keystroke.modifiers.control = true;
        }
        KeyDownEvent event { keystroke, {}, false };
        auto const& modifiers = keystroke.modifiers;
        // Shift alone still types, while control, alt or function leave the text empty. Named keys
        // other than "space" give none either.
        if (!modifiers.control && !modifiers.alt && !modifiers.function) {
            if (keystroke.key.size() == 1) {
                char c = keystroke.key[0];
                // Only letters are raised: shift with "b" gives 98 - 97 + 65 = 66, "B", while
                // shift with "1" stays "1".
                if (modifiers.shift && c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
                event.text = std::string(1, c);
            } else if (keystroke.key == "space") {
                event.text = " ";
            }
        }
        // Set on the event's copy only; the key up below is sent without this change.
        if (!event.text.empty())
            event.keystroke.key_char = event.text;
        handled = window.dispatch_key_down(event);
        run_until_parked();
        window.dispatch_key_up(KeyUpEvent { keystroke });
        run_until_parked();
    }
    return handled;
}

// Sends a key up with no key down before it, for one keystroke rather than a sequence.
bool TestApp::release(Window& window, std::string_view keystroke)
{
    auto parsed = Keystroke::parse(keystroke);
    if (auto const* error = std::get_if<KeystrokeError>(&parsed))
        detail::fatal(error->message.c_str());
    bool const stopped = window.dispatch_key_up(KeyUpEvent { std::get<Keystroke>(parsed) });
    run_until_parked();
    return stopped;
}

// The text goes to the window in one piece and no key events are made, unlike press().
bool TestApp::type(Window& window, std::string_view text)
{
    bool const taken = window.dispatch_text(text);
    run_until_parked();
    return taken;
}

bool TestApp::compose(Window& window, std::string_view text, std::optional<Utf16Range> selected)
{
    bool const taken = window.dispatch_composition(text, selected);
    run_until_parked();
    return taken;
}

void TestApp::mouse_down(Window& window, Point<Pixels> position, MouseButton button, Modifiers modifiers)
{
    window.dispatch_mouse_event(MouseDownEvent { button, position, modifiers, 1 });
    run_until_parked();
}

void TestApp::mouse_up(Window& window, Point<Pixels> position, MouseButton button, Modifiers modifiers)
{
    window.dispatch_mouse_event(MouseUpEvent { button, position, modifiers, 1 });
    run_until_parked();
}

// The harness does not remember a button from mouse_down(), so a test of a drag must pass it in
// `pressed` on each move.
void TestApp::mouse_move(
    Window& window, Point<Pixels> position, std::optional<MouseButton> pressed, Modifiers modifiers)
{
    window.dispatch_mouse_event(MouseMoveEvent { position, pressed, modifiers });
    run_until_parked();
}

void TestApp::scroll_wheel(
    Window& window, Point<Pixels> position, ScrollDelta delta, Modifiers modifiers, TouchPhase phase)
{
    window.dispatch_mouse_event(ScrollWheelEvent { position, delta, modifiers, phase });
    run_until_parked();
}

void TestApp::pinch(Window& window, Point<Pixels> position, float delta, TouchPhase phase)
{
    window.dispatch_mouse_event(PinchEvent { position, delta, {}, phase });
    run_until_parked();
}

// Only brings the files over the window; drop_files() completes the drag.
void TestApp::drag_files(Window& window, Point<Pixels> position, std::vector<std::filesystem::path> paths)
{
    window.dispatch_file_drop(FileDropEntered { position, ExternalPaths { std::move(paths) } });
    run_until_parked();
}

bool TestApp::drop_files(Window& window)
{
    // The drop lands at the window's own mouse position, as no position is kept here.
    bool const taken = window.dispatch_file_drop(FileDropSubmitted { window.mouse_position() });
    run_until_parked();
    return taken;
}

// The frame is brought up to date between the two halves, so the release meets whatever the press
// changed. No mouse move is sent first.
void TestApp::click(Window& window, Point<Pixels> position, Modifiers modifiers)
{
    mouse_down(window, position, MouseButton::Left, modifiers);
    mouse_up(window, position, MouseButton::Left, modifiers);
}

void TestApp::click(Window& window, ElementId const& id, Modifiers modifiers)
{
    auto const found = bounds(window, id);
    if (!found)
        detail::fatal(("no element \"" + id.to_string() + "\" in the last frame").c_str());
    // Aims at the centre: an origin of (10, 20) and a size of 100 by 40 give (60, 40). Only the
    // position is sent on, not the id.
    click(window, { found->origin.x + found->size.width / 2, found->origin.y + found->size.height / 2 }, modifiers);
}

RenderedElement const* TestApp::element(Window& window, ElementId const& id) const
{
    return window.rendered(id);
}

// Returns a copy, which stays usable after later frames replace the element's record.
std::optional<Bounds> TestApp::bounds(Window& window, ElementId const& id) const
{
    if (auto const* element = window.rendered(id))
        return element->bounds;
    return std::nullopt;
}

} // namespace gui

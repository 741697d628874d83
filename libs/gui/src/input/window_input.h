// What a window's input carries from one event to the next — keystrokes held for a sequence,
// the keyboard click, the press, the pending and the active drag, the last click, whether focus
// shows as keyboard focus, and the dispatch flags — and the dispatch of events along the listeners of the last frame.
// The window owns one and forwards its dispatch calls to it.
#pragma once

#include <gui/elements/div.h>
#include <gui/window.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gui::detail {

class WindowInput {
public:
    explicit WindowInput(Window& window)
        : m_window(window)
    {
    }
    WindowInput(WindowInput const&) = delete;
    WindowInput& operator=(WindowInput const&) = delete;

    // Keys and actions (`dispatch.cpp`).
    bool dispatch_key_down(KeyDownEvent const& event);
    bool dispatch_key_up(KeyUpEvent const& event);
    // The action's listeners along `path`, capture then bubble, then (with `then_app`) the
    // App's own handler; whether one took it.
    bool dispatch_action_along(AnyAction const& action, std::span<std::size_t const> path, bool then_app = true);
    // Forward (1) or back (-1) along the tab stops of the last frame, wrapping; the stop reached
    // is scrolled into view in the scrolled elements that hold it.
    void focus_next_tab_stop(int direction);
    // Paint, for the element of the current dispatch node: the bounds it takes focus at, the
    // anchor it is a place of, and the handle and viewport it scrolls its content by.
    static void record_focus_bounds(Window& window, Bounds bounds);
    static void record_reveal_anchor(Window& window, RevealAnchor const& anchor, Bounds bounds);
    static void record_scroller(Window& window, ScrollHandle const& handle, Bounds viewport);
    // The first element of the last frame tracking the focus handle or marked with the anchor of
    // that id is scrolled into view, with the margin around it, in the scrolled elements that
    // hold it; whether one moved.
    bool reveal(std::uint64_t id, Pixels margin);

    // The mouse, drags and files dropped from outside (`mouse_dispatch.cpp`).
    bool dispatch_mouse_event(MouseEvent event);
    bool dispatch_file_drop(FileDropEvent const& event);
    // Whether the hitbox was under the pointer before the event being dispatched moved it.
    bool was_hovered(HitboxId id) const;
    // Draws the preview of the drag under way above everything, at the pointer.
    void paint_drag_preview();

    void stop_propagation() { m_propagation_stopped = true; }
    bool propagation_stopped() const { return m_propagation_stopped; }
    void propagate() { m_action_passed_on = true; }
    void prevent_default() { m_default_prevented = true; }
    bool default_prevented() const { return m_default_prevented; }
    std::optional<Window::Press> const& pressed() const { return m_pressed; }
    std::optional<Window::Drag> const& drag() const { return m_drag; }
    // Whether the last key or press was a key (`state_styles.cpp`).
    bool focus_visible() const { return m_focus_visible; }

private:
    // The settled keystrokes' bindings, best first until one is taken, for `keys` (the events
    // of those keystrokes, in order); whether the last dispatch was taken. With
    // `last_is_current`, the last key is the one being dispatched, which goes on when nothing
    // took it; the other keys nothing took type their text.
    bool dispatch_bindings(std::vector<KeystrokeDispatch> const& dispatches, std::span<KeyDownEvent const> keys,
        std::span<std::size_t const> path, bool last_is_current);
    // What a key no binding took goes on to: bubble-phase listeners, text input, Tab, and the
    // keyboard click of Enter and Space (which the release completes).
    bool finish_key_down(KeyDownEvent const& event, std::span<std::size_t const> path);
    bool finish_keyboard_click(KeyUpEvent const& event);
    void schedule_keystroke_expiry();
    void expire_keystrokes();
    // Drags starting, following the pointer and dropping.
    void track_drag(MouseEvent const& event, Point<Pixels> position);
    void track_window_move(MouseEvent const& event, bool stopped);
    // Ends the drag under way with a drop at `position`; whether a target took it.
    bool drop_active_drag(Point<Pixels> position);
    void set_focus_visible(bool visible);

    App& app() const { return m_window.m_app; }
    // The last finished frame, whose listeners input reaches.
    Frame const& last_frame() const { return *m_window.m_rendered_frame; }

    Window& m_window;
    KeystrokeMatcher m_keystrokes;
    // The key events the matcher holds, for the text they type if no binding takes them.
    std::vector<KeyDownEvent> m_held_keys;
    // Enter or Space went down on a focused element that takes clicks: its release clicks.
    struct KeyboardClick {
        std::string key;
        FocusId focus;
    };
    std::optional<KeyboardClick> m_keyboard_click;
    bool m_keystroke_timer_pending { false };
    bool m_propagation_stopped { false };
    bool m_action_passed_on { false };
    bool m_default_prevented { false };
    std::optional<Window::Press> m_pressed;
    // A press on a window drag area waits for a move to move the window.
    bool m_window_move_pending { false };
    struct PendingDrag {
        Point<Pixels> pressed_at;
        std::function<Window::Drag(Point<Pixels> pointer, Window&, App&)> start;
    };
    std::optional<PendingDrag> m_pending_drag;
    std::optional<Window::Drag> m_drag;
    // The preview drawn by the frame being built, kept until the next frame.
    AnyElement m_drag_element;
    Point<Pixels> m_previous_mouse_position { -1, -1 };
    struct LastClick {
        MouseButton button;
        Point<Pixels> position;
        Instant time;
        int count;
    };
    std::optional<LastClick> m_last_click;
    bool m_focus_visible { false };
};

} // namespace gui::detail

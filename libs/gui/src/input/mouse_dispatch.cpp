// Mouse dispatch of a window: listeners of the last frame in both phases, click counts, the
// focus a press gives, and drags with their previews and drops.
#include <gui/window.h>

#include "frame.h"
#include "window_input.h"

#include <algorithm>
#include <cmath>

namespace gui {

// Goes into the frame being built, while dispatch reads the last finished one, so the listener
// hears nothing until its frame is finished. The order of registration matters: capture runs in
// that order, bubble in reverse.
void Window::on_mouse_event(std::shared_ptr<MouseListener const> listener)
{
    m_thread.check();
    m_next_frame->mouse_listeners.push_back(std::move(listener));
}

// If a hitbox is registered twice, the first handle gets the focus, since the dispatch searches
// from the front.
void Window::focus_on_press(HitboxId hitbox, FocusHandle const& handle)
{
    m_thread.check();
    m_next_frame->focus_on_press.emplace_back(hitbox, handle.id());
}

void Window::add_window_drag_area(HitboxId hitbox)
{
    m_thread.check();
    m_next_frame->window_drag_areas.push_back(hitbox);
}

// Runs after the listeners, so a press that one of them stopped neither moves nor maximizes the
// window. A press only arms the move; the first move with the left button held starts it.
void detail::WindowInput::track_window_move(MouseEvent const& event, bool stopped)
{
    if (auto const* down = std::get_if<MouseDownEvent>(&event)) {
        m_window_move_pending = false;
        if (stopped || down->button != MouseButton::Left)
            return;
        auto const& areas = last_frame().window_drag_areas;
        auto const under = m_window.hitboxes_at(down->position);
        bool const on_area = std::any_of(under.begin(), under.end(),
            [&](HitboxId id) { return std::find(areas.begin(), areas.end(), id) != areas.end(); });
        if (!on_area)
            return;
        // The count was set earlier in the same dispatch. Only exactly two toggles: a third quick
        // click counts 3 and arms a move again.
        if (down->click_count == 2)
            m_window.toggle_maximize();
        else
            m_window_move_pending = true;
    } else if (auto const* move = std::get_if<MouseMoveEvent>(&event)) {
        if (m_window_move_pending && move->pressed_button == MouseButton::Left) {
            m_window_move_pending = false;
            // The desktop has the pointer until the button goes up: the press is over here.
            m_pressed.reset();
            // Otherwise a later move could still start a drag from this press, as its release may
            // not arrive here.
            m_pending_drag.reset();
            m_window.refresh();
            m_window.start_window_move();
        }
    } else if (std::holds_alternative<MouseUpEvent>(event)) {
        m_window_move_pending = false;
    }
}

void Window::set_cursor_style(HitboxId hitbox, CursorStyle style)
{
    m_thread.check();
    m_next_frame->cursor_styles.emplace_back(hitbox, style);
}

// The front-most hitbox that has a style decides, and hitboxes without one let those behind show
// through. Searching from the back makes the last style set for a hitbox win.
CursorStyle Window::cursor_style() const
{
    auto const& styles = m_rendered_frame->cursor_styles;
    for (auto hitbox : hitboxes_at(m_mouse_position)) {
        for (auto it = styles.rbegin(); it != styles.rend(); ++it) {
            if (it->first == hitbox)
                return it->second;
        }
    }
    return CursorStyle::Arrow;
}

// `start` is not called on the press but once the pointer has moved far enough, and it receives
// the position of the press.
void Window::on_drag_start(HitboxId hitbox, std::function<Drag(Point<Pixels> pointer, Window&, App&)> start)
{
    m_thread.check();
    m_next_frame->drag_starts.emplace_back(hitbox, std::move(start));
}

// `accepts` may be empty, and then every drag of exactly this type is taken.
void Window::on_drop(HitboxId hitbox, std::type_index type, std::function<bool(Drag const&, Window&, App&)> accepts,
    std::function<void(Drag const&, Window&, App&)> drop)
{
    m_thread.check();
    m_next_frame->drop_targets.push_back({ hitbox, type, std::move(accepts), std::move(drop) });
}

// Called before the listeners see the event, so stopping propagation does not hold back a drag,
// and listeners of the move that starts one already find it in `active_drag()`.
void detail::WindowInput::track_drag(MouseEvent const& event, Point<Pixels> position)
{
    if (auto const* down = std::get_if<MouseDownEvent>(&event); down && down->button == MouseButton::Left) {
        // The front-most draggable element under the pointer may start a drag.
        m_pending_drag.reset();
        auto const& starts = last_frame().drag_starts;
        for (auto hitbox : m_window.hitboxes_at(position)) {
            auto const found
                = std::find_if(starts.begin(), starts.end(), [&](auto const& entry) { return entry.first == hitbox; });
            if (found != starts.end()) {
                // The start function is copied, because the frame it came from may be replaced
                // before the pointer moves.
                m_pending_drag = PendingDrag { position, found->second };
                break;
            }
        }
    } else if (std::holds_alternative<MouseMoveEvent>(event)) {
        // The distance is a straight line from the press: 3 across and 4 down count as 5. Once
        // `m_drag` is set, further moves do not start it again.
        if (m_pending_drag && !m_drag
            && std::hypot(position.x - m_pending_drag->pressed_at.x, position.y - m_pending_drag->pressed_at.y)
                >= Window::drag_threshold) {
            // Copied out so that the function outlives `m_pending_drag`, should something it runs
            // reset that.
            auto start = m_pending_drag->start;
            m_drag = start(m_pending_drag->pressed_at, m_window, app());
            // Views may style themselves by the drag under way as they render.
            m_window.invalidate_views();
        }
        if (m_drag)
            m_window.refresh(); // the preview follows the pointer
    } else if (auto const* up = std::get_if<MouseUpEvent>(&event); up && up->button == MouseButton::Left) {
        m_pending_drag.reset();
        if (!m_drag)
            return;
        // A drop ends the press: it is no click.
        m_pressed.reset();
        // The drop comes before the listeners of this release, which then find `pressed()` empty.
        // Whether a target took it makes no difference here.
        drop_active_drag(position);
    }
}

void detail::WindowInput::paint_drag_preview()
{
    // Cleared even when no drag is under way, so the previous frame's preview does not linger.
    m_drag_element = {};
    if (!m_drag || !m_drag->preview)
        return;
    m_drag_element = m_drag->preview.into_element();
    m_window.layout_as_root(m_drag_element, { AvailableSpace::max_content(), AvailableSpace::max_content() });
    auto const pointer = m_window.mouse_position();
    // `grab` is the point of the preview that stays under the pointer: with the pointer at (200,
    // 150) and a grab of (10, 5), the preview starts at (190, 145).
    Point<Pixels> const origin { pointer.x - m_drag->grab.x, pointer.y - m_drag->grab.y };
    m_window.with_absolute_element_offset(origin, [&] {
        m_drag_element.prepaint(m_window, app());
        m_drag_element.paint(m_window, app());
    });
}

// Needs a drag under way, since `m_drag` is dereferenced unchecked; both callers test it first.
// The drag is over afterwards even if no target took it.
bool detail::WindowInput::drop_active_drag(Point<Pixels> position)
{
    // Moved out and reset before any handler runs, so `accepts` and `drop` see no active drag, and
    // one they begin is not wiped out afterwards.
    auto const drag = std::move(*m_drag);
    m_drag.reset();
    m_window.invalidate_views();
    // Copied: a drop handler may draw the window, which replaces the frame.
    auto const targets = last_frame().drop_targets;
    for (auto hitbox : m_window.hitboxes_at(position)) {
        // Within a hitbox the target registered last is asked first. If none there fits the type
        // and accepts, the search goes on to the hitbox behind.
        auto const found = std::find_if(targets.rbegin(), targets.rend(), [&](auto const& target) {
            return target.hitbox == hitbox && target.type == drag.type
                && (!target.accepts || target.accepts(drag, m_window, app()));
        });
        if (found != targets.rend()) {
            found->drop(drag, m_window, app());
            return true;
        }
    }
    return false;
}

bool Window::dispatch_file_drop(FileDropEvent const& event)
{
    m_thread.check();
    return m_input->dispatch_file_drop(event);
}

// Treats files from outside as a drag of type `ExternalPaths`, so ordinary drop targets can take
// them. Returns true only for a submitted drop that a target took.
bool detail::WindowInput::dispatch_file_drop(FileDropEvent const& event)
{
    if (auto const* entered = std::get_if<FileDropEntered>(&event)) {
        // Whatever the pointer carried inside the program gives way to the files.
        m_pending_drag.reset();
        m_drag = Window::Drag { typeid(ExternalPaths), std::make_shared<ExternalPaths const>(entered->paths),
            AnyView {}, {} };
        m_window.invalidate_views();
        // A move with no pressed button brings position, hover and listeners up to date, and
        // cannot start a window move.
        dispatch_mouse_event(MouseMoveEvent { entered->position, std::nullopt, {} });
        return false;
    }
    if (auto const* moved = std::get_if<FileDropMoved>(&event)) {
        if (m_drag && m_drag->type == typeid(ExternalPaths))
            dispatch_mouse_event(MouseMoveEvent { moved->position, std::nullopt, {} });
        return false;
    }
    // From here on only a drag of files matters; one that began inside the program is left alone.
    if (!m_drag || m_drag->type != typeid(ExternalPaths))
        return false;
    if (auto const* submitted = std::get_if<FileDropSubmitted>(&event)) {
        // A submitted drop bypasses `dispatch_mouse_event`, so the pointer positions and the batch
        // are handled here. The old position must be saved before the new one is set.
        m_previous_mouse_position = m_window.m_mouse_position;
        m_window.set_mouse_position(submitted->position);
        app().begin_batch();
        detail::OnScopeExit end { [this] { app().end_batch(); } };
        return drop_active_drag(submitted->position);
    }
    // Any other event ends the drag without a drop.
    m_drag.reset();
    m_window.invalidate_views();
    return false;
}

bool Window::was_hovered(HitboxId id) const
{
    return m_input->was_hovered(id);
}

// Tests the earlier pointer position against the hitboxes as they are now, not as they were when
// the pointer was there.
bool detail::WindowInput::was_hovered(HitboxId id) const
{
    auto const under = m_window.hitboxes_at(m_previous_mouse_position);
    return std::find(under.begin(), under.end(), id) != under.end();
}

bool Window::dispatch_mouse_event(MouseEvent event)
{
    m_thread.check();
    return m_input->dispatch_mouse_event(std::move(event));
}

void Window::prevent_default()
{
    m_input->prevent_default();
}

bool Window::default_prevented() const
{
    return m_input->default_prevented();
}

std::optional<Window::Press> const& Window::pressed() const
{
    return m_input->pressed();
}

std::optional<Window::Drag> const& Window::active_drag() const
{
    return m_input->drag();
}

// The order matters: pointer position, click count and press first, then drags, listeners, the
// window move and last the focus. Returns whether a listener stopped the event.
bool detail::WindowInput::dispatch_mouse_event(MouseEvent event)
{
    auto const position = std::visit([](auto const& e) { return e.position; }, event);
    m_previous_mouse_position = m_window.m_mouse_position;
    m_window.set_mouse_position(position);
    if (auto* down = std::get_if<MouseDownEvent>(&event)) {
        // One more click when it comes soon enough, near enough, with the same button.
        auto const time = m_window.now();
        // Time and distance are measured from the previous press, not the first of the series, and
        // both limits are inclusive. Three quick presses count 1, 2, 3, with no upper end.
        bool const follows = m_last_click && m_last_click->button == down->button
            && time - m_last_click->time <= app().system_settings().double_click_interval
            && std::hypot(position.x - m_last_click->position.x, position.y - m_last_click->position.y)
                <= Window::double_click_distance;
        down->click_count = follows ? m_last_click->count + 1 : 1;
        m_last_click = LastClick { down->button, position, time, down->click_count };
        // Keeps the event with its click count filled in and the hitboxes as they were at the
        // press. A press of a second button replaces the first.
        m_pressed = Window::Press { *down, m_window.hitboxes_at(position), {} };
        // Pressed styles are of the left button.
        if (down->button == MouseButton::Left) {
            // Keys are stored rather than hitboxes alone, so that `is_state_pressed` can recognize
            // the elements in later frames.
            for (auto const& [key, hitbox] : last_frame().state_hitboxes) {
                auto const& under = m_pressed->hitboxes;
                if (std::find(under.begin(), under.end(), hitbox) != under.end())
                    m_pressed->state_keys.push_back(key);
            }
        }
        // Pressed styles show, and focus shows as the pointer's.
        if (!m_pressed->state_keys.empty())
            m_window.refresh();
        set_focus_visible(false);
    } else if (auto* up = std::get_if<MouseUpEvent>(&event)) {
        // The release takes the count of its own press, so the second release of a double click
        // carries 2. `m_pressed` stays set until the listeners have run, letting them compare the
        // release with the press.
        if (m_pressed && m_pressed->event.button == up->button) {
            up->click_count = m_pressed->event.click_count;
            if (!m_pressed->state_keys.empty())
                m_window.refresh();
        }
    }

    // Copied first: a listener may draw the window, which replaces the frame.
    auto const listeners = last_frame().mouse_listeners;
    // Opened before `track_drag`, so that drag starts and drops fall into the same batch as the
    // listeners.
    app().begin_batch();
    detail::OnScopeExit end { [this] { app().end_batch(); } };
    track_drag(event, position);
    // Cleared only after `track_drag`, so flags set by a drag's or drop's callbacks do not carry
    // over to the listeners.
    m_propagation_stopped = false;
    m_default_prevented = false;
    bool stopped = false;
    for (auto const& listener : listeners) {
        (*listener)(event, DispatchPhase::Capture, m_window, app());
        // The assignment is intended: it keeps the outcome for the steps below, even if the flag
        // changes later.
        if ((stopped = m_propagation_stopped))
            break;
    }
    if (!stopped) {
        for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
            (**it)(event, DispatchPhase::Bubble, m_window, app());
            if ((stopped = m_propagation_stopped))
                break;
        }
    }
    track_window_move(event, stopped);
    // A press that a listener stopped or prevented leaves the focus where it is.
    if (std::holds_alternative<MouseDownEvent>(event) && !m_default_prevented && !stopped) {
        // Looked up only now, as a listener may have drawn a new frame. The front-most focusable
        // hitbox gets the focus; if there is none, the focus stays.
        auto const& focusable = last_frame().focus_on_press;
        for (auto hitbox : m_window.hitboxes_at(position)) {
            auto const found = std::find_if(
                focusable.begin(), focusable.end(), [&](auto const& entry) { return entry.first == hitbox; });
            if (found != focusable.end()) {
                m_window.set_focus(found->second);
                break;
            }
        }
    }
    // Tested again because a drop or a listener may have ended the press meanwhile. Releasing
    // another button leaves it in place.
    if (auto const* up = std::get_if<MouseUpEvent>(&event); up && m_pressed && m_pressed->event.button == up->button)
        m_pressed.reset();
    return stopped;
}

} // namespace gui

// The basic styled container: a style refinement, an optional id and children.
#pragma once

#include <gui/elements/parent_element.h>
#include <gui/elements/styled_element.h>
#include <gui/focus.h>
#include <gui/keymap.h>
#include <gui/window.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace gui {

// The scroll position of a container, shared between the view that keeps it and the frame
// that lays the container out.
class ScrollHandle {
public:
    ScrollHandle();

    Point<Pixels> offset() const;
    // Clamped to what the last frame allowed (0 down to minus the overflowing extent).
    void set_offset(Point<Pixels> offset);
    Size<Pixels> max_offset() const;
    // The scrolled box as last laid out, the part of it inside its border (the viewport) and the
    // size of its content, measured from the viewport's origin.
    Bounds bounds() const;
    Size<Pixels> viewport_size() const;
    Size<Pixels> content_size() const;

    void record_layout(Bounds bounds, Size<Pixels> content_size, Edges<Pixels> border = {});

private:
    struct State {
        Point<Pixels> offset;
        Size<Pixels> max_offset;
        Bounds bounds;
        Size<Pixels> viewport;
        Size<Pixels> content_size;
    };
    std::shared_ptr<State> m_state;
};

// Paints what a box's style draws behind its children: shadows, then background and border.
void paint_box(Style const& style, Bounds bounds, Window& window);
// The bounds inside a box's border and padding.
Bounds content_box(Style const& style, Bounds bounds, Pixels rem_size);

// What a div takes of input: its key context, the focus handle it gives the keyboard to, and
// its key and action listeners. Held apart, so that a div without any stays small.
struct Interactivity {
    // Made with its div, from the element pool.
    static void* operator new(std::size_t size) { return detail::new_from_element_pool(size); }
    static void operator delete(void* pointer, std::size_t size) noexcept
    {
        detail::delete_to_element_pool(pointer, size);
    }

    std::optional<KeyContext> key_context;
    std::optional<FocusHandle> focus;
    std::optional<RevealAnchor> reveal_anchor;
    std::vector<std::pair<DispatchPhase, std::shared_ptr<KeyListener const>>> key_listeners;
    std::vector<std::pair<DispatchPhase, std::shared_ptr<KeyUpListener const>>> key_up_listeners;
    std::vector<PhasedActionListener> action_listeners;
    using MouseDownListener = std::function<void(MouseDownEvent const&, Window&, App&)>;
    using MouseUpListener = std::function<void(MouseUpEvent const&, Window&, App&)>;
    using MouseMoveListener = std::function<void(MouseMoveEvent const&, Window&, App&)>;
    using ScrollWheelListener = std::function<void(ScrollWheelEvent const&, Window&, App&)>;
    using PinchListener = std::function<void(PinchEvent const&, Window&, App&)>;
    // Of one button, or any (none), in one phase.
    template<typename Listener>
    struct ButtonListener {
        std::optional<MouseButton> button;
        DispatchPhase phase;
        std::shared_ptr<Listener const> listener;
    };
    std::vector<ButtonListener<MouseDownListener>> mouse_down;
    std::vector<ButtonListener<MouseUpListener>> mouse_up;
    std::vector<std::shared_ptr<MouseMoveListener const>> mouse_move;
    std::vector<std::pair<DispatchPhase, std::shared_ptr<ScrollWheelListener const>>> scroll_wheel;
    std::vector<std::pair<DispatchPhase, std::shared_ptr<PinchListener const>>> pinch;
    std::vector<std::shared_ptr<ClickListener const>> click;
    using HoverListener = std::function<void(bool hovered, Window&, App&)>;
    std::vector<std::shared_ptr<HoverListener const>> hover;
    // A press or release of any button outside the element.
    std::vector<std::shared_ptr<MouseDownListener const>> mouse_down_out;
    std::vector<std::shared_ptr<MouseUpListener const>> mouse_up_out;
    std::optional<CursorStyle> cursor;
    // Drag and drop: what a press here drags, and what a drop here takes.
    std::function<Window::Drag(Point<Pixels> pointer, Bounds bounds, Window&, App&)> drag;
    struct DropEntry {
        std::type_index type;
        std::function<void(Window::Drag const&, Window&, App&)> drop;
    };
    std::vector<DropEntry> drops;
    std::function<bool(Window::Drag const&, Window&, App&)> can_drop;
    // The style while a value of the type is dragged over the div (which needs an id).
    std::vector<std::pair<std::type_index, StyleRefinement>> drag_over;
    // Each move of the pointer while a value of the type is dragged, anywhere in the window,
    // with the div's bounds (a column header finding where the dragged column would go).
    struct DragMoveEntry {
        std::type_index type;
        std::function<void(Point<Pixels> pointer, Window::Drag const&, Bounds bounds, Window&, App&)> moved;
    };
    std::vector<DragMoveEntry> drag_moves;
    // Hear the box inside the element's border at every prepaint that reaches its content:
    // where a full-size absolute child would lie, without the child's layout node.
    using BoundsListener = std::function<void(Bounds padding_box, Window&, App&)>;
    std::vector<std::shared_ptr<BoundsListener const>> bounds_listeners;
    // The element hides what lies behind it from the mouse (an overlay, a menu panel).
    bool occlude { false };
    // A press here moves the window (a frameless window's title bar).
    bool window_drag_area { false };
    // Styles over the base style while a state holds.
    struct StateStyles {
        static void* operator new(std::size_t size) { return detail::new_from_element_pool(size); }
        static void operator delete(void* pointer, std::size_t size) noexcept
        {
            detail::delete_to_element_pool(pointer, size);
        }

        std::optional<StyleRefinement> hover;
        std::optional<StyleRefinement> active;
        std::optional<StyleRefinement> focus_visible;
        // The group this element names, and the style while its group's element is hovered.
        std::optional<std::string> group;
        std::optional<std::pair<std::string, StyleRefinement>> group_hover;
    };
    std::unique_ptr<StateStyles> states;
    // This frame's: the key of the element's states, what it was drawn as, and the text
    // refinement its content inherits when a state style sets text properties.
    std::uint64_t state_key { 0 };
    std::optional<std::uint64_t> group_key;
    bool hovered { false };
    bool group_hovered { false };
    std::optional<TextStyleRefinement> state_text;

    StateStyles& state_styles()
    {
        if (!states)
            states = std::make_unique<StateStyles>();
        return *states;
    }
    // Whether the element keeps states from frame to frame.
    bool keyed() const { return states || !drag_over.empty(); }
    // Layout: the state styles that hold this frame, in the order they apply, into `out`
    // (room for five); their count.
    std::size_t resolve_states(Window& window, StyleRefinement const** out, TextStyleRefinement const& own_text);
    // Prepaint: ties the states to the hitbox and notes what was drawn.
    void record_states(Window& window, std::optional<HitboxId> hitbox) const;

    // Whether the element needs a hitbox: it listens to the mouse, takes focus on press or
    // hides what is behind it.
    bool takes_mouse() const
    {
        return occlude || window_drag_area || focus || cursor || drag || keyed() || !drops.empty()
            || !drag_moves.empty() || !mouse_down.empty() || !mouse_up.empty() || !mouse_move.empty() || !click.empty()
            || !scroll_wheel.empty() || !pinch.empty() || !hover.empty() || !mouse_down_out.empty()
            || !mouse_up_out.empty();
    }
    // Paint: into the element's node of the window's dispatch tree, the mouse listeners tied to
    // the element's hitbox.
    void register_in(Window& window, std::optional<HitboxId> hitbox, Bounds bounds) const;
};

class Div : public StyledElement<Div>, public ParentElement<Div> {
public:
    // Made, moved and destroyed in div.cpp: the listeners a div may hold are many containers of
    // shared functions, whose code every file that builds a div would compile again.
    Div();
    Div(Div&&) noexcept;
    Div& operator=(Div&&) noexcept;
    ~Div() override;

    // Input: the key context ("Editor mode=full"), the focus handle that gives this div the
    // keyboard, and listeners of keys (capture phase from the root down, bubble phase up) and
    // of actions (`on_action<A>(fn(A const&, Window&, App&))`).
    GUI_SETTER(Div, key_context(std::string_view context), interactivity().key_context = KeyContext::parse(context));
    GUI_SETTER(Div, track_focus(FocusHandle handle), interactivity().focus = std::move(handle));
    // Marks this div as a place `Window::reveal(anchor)` scrolls into view.
    GUI_SETTER(Div, reveal_anchor(RevealAnchor anchor), interactivity().reveal_anchor = anchor);
    GUI_SETTER_DECLARATION(Div, on_key_down(KeyListener listener));
    GUI_SETTER_DECLARATION(Div, capture_key_down(KeyListener listener));
    GUI_SETTER_DECLARATION(Div, on_key_up(KeyUpListener listener));
    // The mouse over this div's bounds (in front of what lies behind it): presses and releases
    // of a button, moves, and clicks (press and release of the left button inside, or Enter
    // and Space while focused).
    GUI_SETTER_DECLARATION(Div, on_mouse_down(MouseButton button, Interactivity::MouseDownListener listener));
    GUI_SETTER_DECLARATION(Div, on_mouse_up(MouseButton button, Interactivity::MouseUpListener listener));
    // Any button; the capture forms hear it from the root down, before anything in front of
    // the div can stop it.
    GUI_SETTER_DECLARATION(Div, on_any_mouse_down(Interactivity::MouseDownListener listener));
    GUI_SETTER_DECLARATION(Div, capture_any_mouse_down(Interactivity::MouseDownListener listener));
    GUI_SETTER_DECLARATION(Div, on_any_mouse_up(Interactivity::MouseUpListener listener));
    GUI_SETTER_DECLARATION(Div, capture_any_mouse_up(Interactivity::MouseUpListener listener));
    GUI_SETTER_DECLARATION(Div, on_mouse_move(Interactivity::MouseMoveListener listener));
    GUI_SETTER_DECLARATION(Div, on_scroll_wheel(Interactivity::ScrollWheelListener listener));
    GUI_SETTER_DECLARATION(Div, capture_scroll_wheel(Interactivity::ScrollWheelListener listener));
    GUI_SETTER_DECLARATION(Div, on_pinch(Interactivity::PinchListener listener));
    GUI_SETTER_DECLARATION(Div, capture_pinch(Interactivity::PinchListener listener));
    GUI_SETTER(Div, occlude(), interactivity().occlude = true);
    // Called at prepaint with the box inside the div's border, as long as its content shows.
    GUI_SETTER_DECLARATION(Div, on_bounds(Interactivity::BoundsListener listener));
    // Called with true when the pointer comes over the div, false when it leaves.
    GUI_SETTER_DECLARATION(Div, on_hover(Interactivity::HoverListener listener));
    // A press or release anywhere outside the div (a menu closing).
    GUI_SETTER_DECLARATION(Div, on_mouse_down_out(Interactivity::MouseDownListener listener));
    GUI_SETTER_DECLARATION(Div, on_mouse_up_out(Interactivity::MouseUpListener listener));
    GUI_SETTER(Div, cursor(CursorStyle style), interactivity().cursor = style);
    // A part of a frameless window's own title bar: a press on the drag area and a move
    // moves the window, a double click there maximises or restores it; a click on a button
    // area minimises, maximises or restores, or asks the window to close. A listener that
    // stops the press (a control inside the bar) keeps the window where it is.
    Div& window_control_area(WindowControlArea area) &;
    Div&& window_control_area(WindowControlArea area) && { return std::move(window_control_area(area)); }
    // Drags `value` once pressed and moved; `preview(value, offset, window, app)`, with the
    // pointer's offset within the div, gives the view that follows the pointer, held there.
    template<typename T, typename Preview>
    Div& on_drag(T value, Preview preview) &
    {
        interactivity().drag = [value = std::move(value), preview = std::move(preview)](
                                   Point<Pixels> pointer, Bounds bounds, Window& window, App& app) {
            Point<Pixels> const offset { pointer.x - bounds.origin.x, pointer.y - bounds.origin.y };
            return Window::Drag { typeid(T), std::make_shared<T const>(value),
                AnyView(preview(value, offset, window, app)), offset };
        };
        return *this;
    }
    template<typename T, typename Preview>
    Div&& on_drag(T value, Preview preview) &&
    {
        return std::move(on_drag(std::move(value), std::move(preview)));
    }
    // Takes a dropped value of type T; `can_drop` may turn drops down.
    template<typename T, typename F>
    Div& on_drop(F&& drop) &
    {
        interactivity().drops.push_back(
            { typeid(T), [drop = std::forward<F>(drop)](Window::Drag const& drag, Window& window, App& app) mutable {
                 drop(*static_cast<T const*>(drag.value.get()), window, app);
             } });
        return *this;
    }
    template<typename T, typename F>
    Div&& on_drop(F&& drop) &&
    {
        return std::move(on_drop<T>(std::forward<F>(drop)));
    }
    // `fn(pointer, value, bounds, window, app)` for each move while a T is dragged.
    template<typename T, typename F>
    Div& on_drag_move(F&& moved) &
    {
        interactivity().drag_moves.push_back({ typeid(T),
            [moved = std::forward<F>(moved)](Point<Pixels> pointer, Window::Drag const& drag, Bounds bounds,
                Window& window,
                App& app) mutable { moved(pointer, *static_cast<T const*>(drag.value.get()), bounds, window, app); } });
        return *this;
    }
    template<typename T, typename F>
    Div&& on_drag_move(F&& moved) &&
    {
        return std::move(on_drag_move<T>(std::forward<F>(moved)));
    }
    GUI_SETTER_DECLARATION(Div, can_drop(std::function<bool(Window::Drag const&, Window&, App&)> filter));
    template<typename T>
    Div& drag_over(StyleRefinement style) &
    {
        interactivity().drag_over.emplace_back(typeid(T), std::move(style));
        return *this;
    }
    template<typename T>
    Div&& drag_over(StyleRefinement style) &&
    {
        return std::move(drag_over<T>(std::move(style)));
    }
    // State styles over the base style: while the pointer is over the div (in front of what
    // hides it), while a press that began on it is held, while the pointer is over the
    // innermost enclosing div of the named group, while its focus handle has the keyboard
    // focus. They apply in the order group hover, hover, focus-visible, pressed, drag-over.
    GUI_SETTER_DECLARATION(Div, hover(StyleRefinement style));
    GUI_SETTER_DECLARATION(Div, active(StyleRefinement style));
    GUI_SETTER_DECLARATION(Div, group(std::string name));
    GUI_SETTER_DECLARATION(Div, group_hover(std::string group, StyleRefinement style));
    GUI_SETTER_DECLARATION(Div, focus_visible(StyleRefinement style));
    template<typename F>
    Div& on_click(F&& listener) &
    {
        interactivity().click.push_back(detail::make_frame_function<ClickListener>(std::forward<F>(listener)));
        return *this;
    }
    template<typename F>
    Div&& on_click(F&& listener) &&
    {
        return std::move(on_click(std::forward<F>(listener)));
    }
    template<ActionType A, typename F>
    Div& on_action(F&& handler) &
    {
        add_action_listener<A>(DispatchPhase::Bubble, std::forward<F>(handler));
        return *this;
    }
    template<ActionType A, typename F>
    Div&& on_action(F&& handler) &&
    {
        return std::move(on_action<A>(std::forward<F>(handler)));
    }
    template<ActionType A, typename F>
    Div& capture_action(F&& handler) &
    {
        add_action_listener<A>(DispatchPhase::Capture, std::forward<F>(handler));
        return *this;
    }
    template<ActionType A, typename F>
    Div&& capture_action(F&& handler) &&
    {
        return std::move(capture_action<A>(std::forward<F>(handler)));
    }

    // The div draws above the web views painted before it: they get a hole where it is (a menu,
    // a notification, a canvas window stacked above another's page).
    GUI_SETTER(Div, occlude_web_views(), m_occludes_web_views = true);
    // Rems inside this subtree are of `size` pixels.
    GUI_SETTER(Div, with_rem_size(Pixels size), m_rem_size = size);
    // The children move with the handle's offset; the handle learns the scrollable extent.
    // The wheel over the div moves its content by the handle, as far as it overflows. A div
    // with an id whose overflow scrolls and that tracks no handle keeps one of its own under its
    // id, so that its content scrolls all the same.
    GUI_SETTER_DECLARATION(Div, track_scroll(ScrollHandle handle));
    // The wheel is left to the div's own wheel listeners: its content moves by the wheel only as
    // they move the handle (a scroller that keeps to one axis).
    GUI_SETTER(Div, scroll_wheel_by_listeners(), m_wheel_by_listeners = true);

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    std::optional<Bounds> clip_for(Bounds bounds) const;
    // What the content inherits of text style: the div's own, refined by its state styles.
    TextStyleRefinement const& text_refinement() const
    {
        return m_interactivity && m_interactivity->state_text ? *m_interactivity->state_text : style().text;
    }
    // Builds the children inside the group the div names, if any.
    template<typename F>
    void in_group(Window& window, F&& fn)
    {
        if (m_interactivity && m_interactivity->states && m_interactivity->states->group)
            window.with_group(*m_interactivity->states->group, m_interactivity->state_key, std::forward<F>(fn));
        else
            fn();
    }
    void paint_content(Bounds bounds, Window& window, App& app);
    void describe_paint(Style const& resolved, Window& window) const;
    void prepaint_children(Window& window, App& app);
    void paint_children(Window& window, App& app);
    Bounds text_bounds(Window& window) const;
    Interactivity& interactivity()
    {
        if (!m_interactivity)
            m_interactivity = std::make_unique<Interactivity>();
        return *m_interactivity;
    }
    void add_mouse_down(std::optional<MouseButton> button, DispatchPhase phase, Interactivity::MouseDownListener fn);
    void add_mouse_up(std::optional<MouseButton> button, DispatchPhase phase, Interactivity::MouseUpListener fn);
    void add_key_listener(DispatchPhase phase, KeyListener listener);
    template<ActionType A, typename F>
    void add_action_listener(DispatchPhase phase, F&& handler)
    {
        auto listener = detail::make_frame_function<ActionListener>(
            [handler = std::forward<F>(handler)](
                AnyAction const& action, Window& window, App& app) mutable { handler(*action.get<A>(), window, app); });
        interactivity().action_listeners.push_back({ typeid(A), phase, std::move(listener) });
    }

    std::optional<Pixels> m_rem_size;
    std::optional<ScrollHandle> m_scroll;
    std::unique_ptr<Interactivity> m_interactivity;
    std::optional<HitboxId> m_hitbox;
    LayoutId m_layout;
    // Whether something below paints outside every clip, and whether the content is hidden
    // this frame: clipped to a box wholly outside the visible area.
    bool m_unclipped_below { false };
    bool m_content_hidden { false };
    // Its style hides it this frame: laid out, but neither drawn nor listening.
    bool m_invisible { false };
    bool m_occludes_web_views { false };
    bool m_wheel_by_listeners { false };
    // The scroll handle is the div's own, kept under its id.
    bool m_own_scroll { false };
    // The div's one child is a text laid out in the div's own node.
    bool m_text_leaf { false };
    // How far above the div's top that text may paint.
    Pixels m_text_rise { 0 };
};

Div div();

} // namespace gui

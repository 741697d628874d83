// The div container: layout from its style, children in order, text style passed down.
#include <gui/elements/div.h>

#include <gui/elements/bounds_probe.h>
#include <gui/elements/text.h>
#include <gui/window.h>

#include "input/window_input.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <memory_resource>
#include <type_traits>
#include <typeinfo>

namespace gui {

namespace {

// A length the layout takes as given, not as a fraction of the parent's.
bool is_fixed(Length length)
{
    return !length.is_auto() && length.definite().kind() != DefiniteLength::Kind::Fraction;
}

// Padding that is no fraction (which the layout takes of the parent, and the content box of the
// box itself).
bool has_absolute_padding(Style const& style)
{
    auto const absolute = [](DefiniteLength length) { return length.kind() != DefiniteLength::Kind::Fraction; };
    return absolute(style.padding.top) && absolute(style.padding.right) && absolute(style.padding.bottom)
        && absolute(style.padding.left);
}

// Whether a block of this style lays out a text it holds alone as a node of its own would: its
// width is fixed and its padding absolute. Such a block and its text are then one layout node.
bool holds_text_as_leaf(Style const& style)
{
    return style.display == Display::Block && !style.aspect_ratio && is_fixed(style.size.width)
        && has_absolute_padding(style);
}

// Whether a flex row of this style lays out a text it holds alone as the text's own node would
// as its one item, the two being one node: the row does not wrap, its padding is absolute, no
// limit of its height or ratio makes its line taller than the text, and the text is justified
// and aligned by the free space alone (not by baselines or spacing).
bool holds_text_as_item(Style const& style)
{
    auto const justify = style.justify_content.value_or(JustifyContent::Start);
    return style.display == Display::Flex && style.flex_direction == FlexDirection::Row
        && style.flex_wrap == FlexWrap::NoWrap && !style.aspect_ratio && style.min_size.height.is_auto()
        && style.max_size.height.is_auto() && style.align_items.value_or(AlignItems::Stretch) != AlignItems::Baseline
        && (justify == JustifyContent::Start || justify == JustifyContent::End || justify == JustifyContent::Center)
        && has_absolute_padding(style);
}

// The children of another div than the one at hand: the member is protected in each.
struct ChildrenOf : ParentElement<Div> {
    static std::vector<AnyElement> const& of(Div const& div) { return div.*(&ChildrenOf::m_children); }
};

// A div's one child when it comes down to a text: the text itself, or a probe recording its
// bounds, a div that only styles it, or both in that order.
struct LoneText {
    Text* text { nullptr };
    ChildProbe* probe { nullptr };
    Div* styler { nullptr };
};

LoneText lone_text_of(std::vector<AnyElement> const& children, bool look_through = true)
{
    if (children.size() != 1 || !children.front())
        return {};
    LoneText lone;
    Element* element = const_cast<Element*>(children.front().get());
    // Most often the text itself; only a row that can hold it so looks through the others.
    if (typeid(*element) == typeid(Text)) {
        lone.text = static_cast<Text*>(element);
        return lone;
    }
    if (!look_through)
        return {};
    if (auto* probe = dynamic_cast<ChildProbe*>(element)) {
        lone.probe = probe;
        element = probe->probed().get();
    }
    if (element && typeid(*element) == typeid(Div)) {
        auto& styler = static_cast<Div&>(*element);
        auto const& inner = ChildrenOf::of(styler);
        if (inner.size() != 1 || !inner.front())
            return {};
        lone.styler = &styler;
        element = const_cast<Element*>(inner.front().get());
    }
    if (!element || typeid(*element) != typeid(Text))
        return {};
    lone.text = static_cast<Text*>(element);
    return lone;
}

// Whether a style refinement sets nothing but text properties and an item's flexing from its
// content's width (no growing, an auto basis, shrinking or not).
bool styles_only_text(StyleRefinement box)
{
    box.text = {};
    if (box.flex_grow == 0.0f)
        box.flex_grow.reset();
    if (box.flex_basis && box.flex_basis->is_auto())
        box.flex_basis.reset();
    if (box.flex_shrink == 0.0f || box.flex_shrink == 1.0f)
        box.flex_shrink.reset();
    return box == StyleRefinement {};
}

// Each child in its own place, or the lone text that shares the div's node in the content box.
template<typename Each, typename Lone>
void for_children(std::vector<AnyElement>& children, bool text_leaf, Each&& each, Lone&& lone)
{
    if (text_leaf) {
        lone(*children.front().get());
        return;
    }
    for (auto& child : children)
        each(child);
}

} // namespace

ScrollHandle::ScrollHandle()
    : m_state(std::make_shared<State>())
{
}

Point<Pixels> ScrollHandle::offset() const
{
    return m_state->offset;
}

void ScrollHandle::set_offset(Point<Pixels> offset)
{
    m_state->offset = { std::clamp(offset.x, -m_state->max_offset.width, 0.0f),
        std::clamp(offset.y, -m_state->max_offset.height, 0.0f) };
}

Size<Pixels> ScrollHandle::max_offset() const
{
    return m_state->max_offset;
}

Bounds ScrollHandle::bounds() const
{
    return m_state->bounds;
}

Size<Pixels> ScrollHandle::content_size() const
{
    return m_state->content_size;
}

Size<Pixels> ScrollHandle::viewport_size() const
{
    return m_state->viewport;
}

void ScrollHandle::record_layout(Bounds bounds, Size<Pixels> content_size, Edges<Pixels> border)
{
    m_state->bounds = bounds;
    // The content scrolls inside the border, so a bordered box still reaches its content's end.
    m_state->viewport = { std::max(0.0f, bounds.size.width - border.left - border.right),
        std::max(0.0f, bounds.size.height - border.top - border.bottom) };
    m_state->content_size = content_size;
    m_state->max_offset = { std::max(0.0f, content_size.width - m_state->viewport.width),
        std::max(0.0f, content_size.height - m_state->viewport.height) };
    set_offset(m_state->offset);
}

LayoutId Div::request_layout(Window& window, App& app)
{
    return window.with_rem_size(m_rem_size, [&] {
        StyleRefinement const* states[5];
        std::size_t const count = m_interactivity ? m_interactivity->resolve_states(window, states, style().text) : 0;
        auto const& resolved = resolve_style(window, std::span(states, count));
        if ((!m_scroll || m_own_scroll) && element_id()
            && (resolved.overflow.x == Overflow::Scroll || resolved.overflow.y == Overflow::Scroll)) {
            m_scroll = *window.element_state<ScrollHandle>(window.global_id(), [] { return ScrollHandle(); });
            m_own_scroll = true;
            interactivity();
        }
        // The children's ids go on a stack shared by every div of the thread, so that a frame
        // allocates none for them: each child's own children are off it again when it returns.
        auto const unclipped = window.unclipped_content_count();
        // Through a probe or a styling div, only a row of a fixed width that does not stretch its
        // item: the text then goes where the div around it would have gone, as wide and as tall.
        bool const cell_row = m_children.size() == 1 && is_fixed(resolved.size.width)
            && resolved.align_items.value_or(AlignItems::Stretch) != AlignItems::Stretch
            && holds_text_as_item(resolved);
        LoneText const lone = m_scroll ? LoneText {} : lone_text_of(m_children, cell_row);
        bool const direct = lone.text && !lone.probe && !lone.styler;
        m_text_leaf = direct && holds_text_as_leaf(resolved);
        bool text_item = false;
        Div const* styler = lone.styler;
        bool const through = lone.text && !direct
            && (!styler
                || (!styler->m_interactivity && !styler->m_scroll && !styler->m_rem_size && !styler->element_id()
                    && !styler->m_occludes_web_views && !styler->m_wheel_by_listeners
                    && styles_only_text(styler->style())));
        if ((direct || through) && !m_text_leaf && holds_text_as_item(resolved)) {
            // A row of a text alone that does not wrap, as a cell of a flex table is: one node.
            bool const shrinks = !styler || styler->style().flex_shrink.value_or(1) != 0;
            window.with_text_style(text_refinement(), [&] {
                auto const as_item = [&] {
                    if (window.text_style().white_space != WhiteSpace::Nowrap)
                        return;
                    in_group(window, [&] {
                        m_layout = lone.text->request_layout_as_item(resolved, window, shrinks);
                        m_text_rise = window.font_size();
                    });
                    text_item = true;
                };
                if (styler)
                    window.with_text_style(styler->style().text, as_item);
                else
                    as_item();
            });
        }
        if (m_text_leaf) {
            // A box of a text alone, as a table's cell is: one node, measured by the text.
            window.with_text_style(text_refinement(), [&] {
                in_group(window, [&] {
                    m_layout = static_cast<Text*>(m_children.front().get())->request_layout_in(resolved, window);
                    m_text_rise = window.font_size();
                });
            });
        }
        if (m_text_leaf || text_item) {
            m_unclipped_below = window.unclipped_content_count() != unclipped;
            // The text paints up to a font size above the content's top, as a text of its own
            // node describes; one the row aligns to the centre or the end of its line may be
            // placed higher by an amount only the layout knows.
            Pixels const rem = window.rem_size();
            auto const align = resolved.align_items.value_or(AlignItems::Stretch);
            if (text_item && (align == AlignItems::Center || align == AlignItems::End))
                m_text_rise = std::numeric_limits<Pixels>::infinity();
            else
                m_text_rise = m_text_rise - resolved.border_widths.top.to_pixels(rem)
                    - resolved.padding.top.absolute().to_pixels(rem);
            m_text_leaf = true;
            describe_paint(resolved, window);
            return m_layout;
        }
        thread_local std::vector<LayoutId> ids;
        std::size_t const start = ids.size();
        window.with_text_style(text_refinement(), [&] {
            in_group(window, [&] {
                for (auto& child : m_children) {
                    auto const id = child.request_layout(window, app);
                    ids.push_back(id);
                }
            });
        });
        m_layout = window.request_layout(resolved, std::span(ids).subspan(start));
        ids.resize(start);
        m_unclipped_below = window.unclipped_content_count() != unclipped;
        describe_paint(resolved, window);
        return m_layout;
    });
}

std::size_t Interactivity::resolve_states(
    Window& window, StyleRefinement const** out, TextStyleRefinement const& own_text)
{
    state_text.reset();
    if (!keyed())
        return 0;
    state_key = window.state_style_key();
    hovered = window.is_state_hovered(state_key);
    std::size_t count = 0;
    if (states) {
        group_key.reset();
        group_hovered = false;
        if (states->group_hover) {
            group_key = window.group_key(states->group_hover->first);
            group_hovered = group_key && window.is_state_hovered(*group_key);
            if (group_hovered)
                out[count++] = &states->group_hover->second;
        }
        if (states->hover && hovered)
            out[count++] = &*states->hover;
        if (states->focus_visible && focus && focus->is_focused(window) && window.focus_visible())
            out[count++] = &*states->focus_visible;
        if (states->active && window.is_state_pressed(state_key))
            out[count++] = &*states->active;
    }
    // Dragged over, the div takes the drag-over style of the dragged value's type.
    if (hovered && window.has_active_drag()) {
        auto const found = std::find_if(drag_over.rbegin(), drag_over.rend(),
            [&](auto const& entry) { return entry.first == window.active_drag()->type; });
        if (found != drag_over.rend())
            out[count++] = &found->second;
    }
    if (std::any_of(out, out + count, [](auto const* state) { return !state->text.is_empty(); })) {
        state_text = own_text;
        for (std::size_t i = 0; i < count; ++i)
            state_text->refine(out[i]->text);
    }
    return count;
}

void Interactivity::record_states(Window& window, std::optional<HitboxId> hitbox) const
{
    if (!keyed())
        return;
    if (hitbox)
        window.record_state_hitbox(state_key, *hitbox);
    if ((states && states->hover) || (!drag_over.empty() && window.has_active_drag()))
        window.note_state_drawn(state_key, hovered);
    if (group_key)
        window.note_state_drawn(*group_key, group_hovered);
    if (states && states->focus_visible)
        window.note_focus_visible_style();
}

// The box paints no higher than its shadows reach; the clip holds the content unless something
// below paints outside every clip, and content that scrolls without a clip across may go
// anywhere.
void Div::describe_paint(Style const& resolved, Window& window) const
{
    bool const clips = resolved.overflow.y != Overflow::Visible && !m_unclipped_below;
    if (m_scroll && !clips) {
        window.describe_paint(m_layout, std::numeric_limits<Pixels>::infinity(), false);
        return;
    }
    Pixels rise = 0;
    for (auto const& shadow : resolved.box_shadow)
        rise = std::max(rise, shadow.spread_radius + std::max(0.0f, shadow.blur_radius) - shadow.offset.y);
    // A text in the div's own node paints with it.
    if (m_text_leaf && !clips)
        rise = std::max(rise, m_text_rise);
    window.describe_paint(m_layout, rise, clips);
}

void Div::prepaint_children(Window& window, App& app)
{
    for_children(
        m_children, m_text_leaf, [&](AnyElement& child) { child.prepaint(window, app); },
        [&](Element&) {
            auto const lone = lone_text_of(m_children);
            Bounds const bounds = text_bounds(window);
            lone.text->prepaint(bounds, window, app);
            if (lone.probe)
                lone.probe->record(bounds, window, app);
        });
}

void Div::paint_children(Window& window, App& app)
{
    for_children(
        m_children, m_text_leaf, [&](AnyElement& child) { child.paint(window, app); },
        [&](Element&) { lone_text_of(m_children).text->paint(text_bounds(window), window, app); });
}

// Where a text that shares the box's node lies: in a block, at the top left of the content box,
// as wide as it, its height its lines' own, which the text works out itself (the content box's
// may be more); in a row, where the row places its one item.
Bounds Div::text_bounds(Window& window) const
{
    return lone_text_of(m_children).text->bounds_in(window.layout_content_bounds(m_layout));
}

std::optional<Bounds> Div::clip_for(Bounds bounds) const
{
    bool const clip_x = resolved_style().overflow.x != Overflow::Visible;
    bool const clip_y = resolved_style().overflow.y != Overflow::Visible;
    if (!clip_x && !clip_y)
        return std::nullopt;
    // An axis that does not clip keeps an unbounded extent.
    constexpr float far = 1e9f;
    Bounds clip = bounds;
    if (!clip_x) {
        clip.origin.x = -far;
        clip.size.width = 2 * far;
    }
    if (!clip_y) {
        clip.origin.y = -far;
        clip.size.height = 2 * far;
    }
    return clip;
}

void Div::prepaint(Bounds bounds, Window& window, App& app)
{
    window.with_rem_size(m_rem_size, [&] {
        record(bounds, window, text_refinement());
        m_hitbox.reset();
        m_invisible = resolved_style().visibility == Visibility::Hidden;
        if (!m_invisible && m_interactivity && (m_interactivity->takes_mouse() || m_scroll))
            m_hitbox = window
                           .insert_hitbox(
                               bounds, m_interactivity->occlude ? HitboxBehavior::BlockMouse : HitboxBehavior::Normal)
                           .id;
        if (m_interactivity)
            m_interactivity->record_states(window, m_hitbox);
        if (m_invisible) {
            window.keep_hidden_element_states();
            return;
        }
        Point<Pixels> offset;
        if (m_scroll) {
            auto const& widths = resolved_style().border_widths;
            Pixels const rem = window.rem_size();
            m_scroll->record_layout(bounds, window.layout_content_size(m_layout),
                { widths.top.to_pixels(rem), widths.right.to_pixels(rem), widths.bottom.to_pixels(rem),
                    widths.left.to_pixels(rem) });
            offset = m_scroll->offset();
        }
        // Content clipped to a box wholly outside the visible area shows nothing of itself, nor
        // does the content of a box below it that cannot reach up into it: it is not laid out,
        // prepainted or painted, and its element state lives on.
        auto const clip = clip_for(bounds);
        bool const shows_nothing = (clip && !window.is_visible(*clip))
            || (!m_scroll && window.is_below_visible(bounds.top())
                && window.is_below_visible(
                    bounds.top() - (m_text_leaf ? m_text_rise : window.layout_content_rise(m_layout))));
        m_content_hidden
            = shows_nothing && !m_unclipped_below && !window.focus_below_current_id() && !window.reveals_in_frame();
        if (m_content_hidden) {
            window.keep_hidden_element_states();
            return;
        }
        if (m_interactivity && !m_interactivity->bounds_listeners.empty()) {
            auto const& widths = resolved_style().border_widths;
            Pixels const rem = window.rem_size();
            Pixels const left = widths.left.to_pixels(rem);
            Pixels const top = widths.top.to_pixels(rem);
            Bounds const inside { { bounds.origin.x + left, bounds.origin.y + top },
                { std::max(0.0f, bounds.size.width - left - widths.right.to_pixels(rem)),
                    std::max(0.0f, bounds.size.height - top - widths.bottom.to_pixels(rem)) } };
            for (auto const& listener : m_interactivity->bounds_listeners)
                (*listener)(inside, window, app);
        }
        window.with_opacity(resolved_style().opacity, [&] {
            window.with_text_style(text_refinement(), [&] {
                window.with_content_mask(clip, [&] {
                    window.with_element_offset(
                        offset, [&] { in_group(window, [&] { prepaint_children(window, app); }); });
                });
            });
        });
    });
}

void Interactivity::register_in(Window& window, std::optional<HitboxId> hitbox, Bounds bounds) const
{
    if (key_context)
        window.set_key_context(*key_context);
    if (focus) {
        window.track_focus(*focus);
        detail::WindowInput::record_focus_bounds(window, bounds);
    }
    if (reveal_anchor)
        detail::WindowInput::record_reveal_anchor(window, *reveal_anchor, bounds);
    for (auto const& [phase, listener] : key_listeners)
        window.on_key_down(phase, listener);
    for (auto const& [phase, listener] : key_up_listeners)
        window.on_key_up(phase, listener);
    for (auto const& entry : action_listeners)
        window.on_action(entry.type, entry.phase, entry.listener);
    for (auto const& listener : click)
        window.on_keyboard_click(listener, bounds);
    if (!hitbox)
        return;
    if (focus)
        window.focus_on_press(*hitbox, *focus);
    // The element's listeners run in the bubble phase, for events over its hitbox.
    auto const id = *hitbox;
    // A listener of the events over the hitbox in one phase, of one button or (none) any.
    auto const over_hitbox = [&]<typename Event, typename Listener>(std::shared_ptr<Listener const> const& listener,
                                 std::optional<MouseButton> button, DispatchPhase wanted = DispatchPhase::Bubble) {
        window.on_mouse_event(detail::make_frame_function<MouseListener>(
            [id, listener, button, wanted](MouseEvent const& event, DispatchPhase phase, Window& w, App& app) {
                auto const* typed = std::get_if<Event>(&event);
                if (phase != wanted || !typed || !w.is_hovered(id))
                    return;
                if constexpr (requires { typed->button; }) {
                    if (button && typed->button != *button)
                        return;
                }
                (*listener)(*typed, w, app);
            }));
    };
    if (cursor)
        window.set_cursor_style(id, *cursor);
    if (window_drag_area)
        window.add_window_drag_area(id);
    if (drag) {
        window.on_drag_start(id, [drag = drag, bounds](Point<Pixels> pointer, Window& w, App& app) {
            return drag(pointer, bounds, w, app);
        });
    }
    for (auto const& entry : drops)
        window.on_drop(id, entry.type, can_drop, entry.drop);
    for (auto const& entry : drag_moves) {
        window.on_mouse_event(detail::make_frame_function<MouseListener>(
            [entry, bounds](MouseEvent const& event, DispatchPhase phase, Window& w, App& app) {
                // In the capture phase, so that nothing stops it on the way.
                auto const* move = std::get_if<MouseMoveEvent>(&event);
                auto const& drag = w.active_drag();
                if (phase == DispatchPhase::Capture && move && drag && drag->type == entry.type)
                    entry.moved(move->position, *drag, bounds, w, app);
            }));
    }
    for (auto const& listener : hover) {
        window.on_mouse_event(detail::make_frame_function<MouseListener>(
            [id, listener](MouseEvent const&, DispatchPhase phase, Window& w, App& app) {
                // Any event may bring the pointer over the element or away from it; heard in the
                // capture phase, so that nothing in front can keep it from the element.
                bool const hovered = w.is_hovered(id);
                if (phase == DispatchPhase::Capture && hovered != w.was_hovered(id))
                    (*listener)(hovered, w, app);
            }));
    }
    // Outside listeners hear it in the capture phase, before anything can stop it.
    auto const outside = [&]<typename Event, typename Listener>(std::shared_ptr<Listener const> const& listener) {
        window.on_mouse_event(detail::make_frame_function<MouseListener>(
            [id, listener](MouseEvent const& event, DispatchPhase phase, Window& w, App& app) {
                auto const* typed = std::get_if<Event>(&event);
                if (phase == DispatchPhase::Capture && typed && !w.is_hovered(id))
                    (*listener)(*typed, w, app);
            }));
    };
    for (auto const& listener : mouse_down_out)
        outside.operator()<MouseDownEvent>(listener);
    for (auto const& listener : mouse_up_out)
        outside.operator()<MouseUpEvent>(listener);
    for (auto const& entry : mouse_down)
        over_hitbox.operator()<MouseDownEvent>(entry.listener, entry.button, entry.phase);
    for (auto const& entry : mouse_up)
        over_hitbox.operator()<MouseUpEvent>(entry.listener, entry.button, entry.phase);
    for (auto const& listener : mouse_move)
        over_hitbox.operator()<MouseMoveEvent>(listener, std::nullopt);
    for (auto const& [phase, listener] : scroll_wheel)
        over_hitbox.operator()<ScrollWheelEvent>(listener, std::nullopt, phase);
    for (auto const& [phase, listener] : pinch)
        over_hitbox.operator()<PinchEvent>(listener, std::nullopt, phase);
    // An element with state styles is known by their key from frame to frame: its press still
    // counts when a frame drawn since numbered the hitboxes otherwise (what a scroll area draws
    // out of its view follows the focus, which the press may have moved).
    auto const key = keyed() ? std::optional<std::uint64_t>(state_key) : std::nullopt;
    for (auto const& listener : click) {
        // A release of the left button over the element, after a press that began over it.
        window.on_mouse_event(detail::make_frame_function<MouseListener>(
            [id, key, listener](MouseEvent const& event, DispatchPhase phase, Window& w, App& app) {
                auto const* up = std::get_if<MouseUpEvent>(&event);
                if (phase != DispatchPhase::Bubble || !up || up->button != MouseButton::Left || !w.is_hovered(id))
                    return;
                auto const& pressed = w.pressed();
                bool const pressed_here = pressed
                    && (std::find(pressed->hitboxes.begin(), pressed->hitboxes.end(), id) != pressed->hitboxes.end()
                        || (key && w.is_state_pressed(*key)));
                if (!pressed_here)
                    return;
                (*listener)(ClickEvent { pressed->event, *up, false }, w, app);
            }));
    }
}

Div::Div() = default;
Div::Div(Div&&) noexcept = default;
Div& Div::operator=(Div&&) noexcept = default;
Div::~Div() = default;

// The setters that share listeners from the element pool, compiled here once rather than in
// every file that builds a div.
GUI_SETTER_DEFINITION(
    Div, on_key_down(KeyListener listener), add_key_listener(DispatchPhase::Bubble, std::move(listener)));
GUI_SETTER_DEFINITION(Div, on_key_up(KeyUpListener listener),
    interactivity().key_up_listeners.emplace_back(
        DispatchPhase::Bubble, detail::make_frame_shared<KeyUpListener>(std::move(listener))));
GUI_SETTER_DEFINITION(Div, on_mouse_down(MouseButton button, Interactivity::MouseDownListener listener),
    add_mouse_down(button, DispatchPhase::Bubble, std::move(listener)));
GUI_SETTER_DEFINITION(Div, on_mouse_up(MouseButton button, Interactivity::MouseUpListener listener),
    add_mouse_up(button, DispatchPhase::Bubble, std::move(listener)));
GUI_SETTER_DEFINITION(Div, on_any_mouse_down(Interactivity::MouseDownListener listener),
    add_mouse_down(std::nullopt, DispatchPhase::Bubble, std::move(listener)));
GUI_SETTER_DEFINITION(Div, capture_any_mouse_down(Interactivity::MouseDownListener listener),
    add_mouse_down(std::nullopt, DispatchPhase::Capture, std::move(listener)));
GUI_SETTER_DEFINITION(Div, on_any_mouse_up(Interactivity::MouseUpListener listener),
    add_mouse_up(std::nullopt, DispatchPhase::Bubble, std::move(listener)));
GUI_SETTER_DEFINITION(Div, capture_any_mouse_up(Interactivity::MouseUpListener listener),
    add_mouse_up(std::nullopt, DispatchPhase::Capture, std::move(listener)));
GUI_SETTER_DEFINITION(Div, on_mouse_move(Interactivity::MouseMoveListener listener),
    interactivity().mouse_move.push_back(
        detail::make_frame_shared<Interactivity::MouseMoveListener>(std::move(listener))));
GUI_SETTER_DEFINITION(Div, on_scroll_wheel(Interactivity::ScrollWheelListener listener),
    interactivity().scroll_wheel.emplace_back(
        DispatchPhase::Bubble, detail::make_frame_shared<Interactivity::ScrollWheelListener>(std::move(listener))));
GUI_SETTER_DEFINITION(Div, capture_scroll_wheel(Interactivity::ScrollWheelListener listener),
    interactivity().scroll_wheel.emplace_back(
        DispatchPhase::Capture, detail::make_frame_shared<Interactivity::ScrollWheelListener>(std::move(listener))));
GUI_SETTER_DEFINITION(Div, on_pinch(Interactivity::PinchListener listener),
    interactivity().pinch.emplace_back(
        DispatchPhase::Bubble, detail::make_frame_shared<Interactivity::PinchListener>(std::move(listener))));
GUI_SETTER_DEFINITION(Div, capture_pinch(Interactivity::PinchListener listener),
    interactivity().pinch.emplace_back(
        DispatchPhase::Capture, detail::make_frame_shared<Interactivity::PinchListener>(std::move(listener))));
GUI_SETTER_DEFINITION(Div, on_bounds(Interactivity::BoundsListener listener),
    interactivity().bounds_listeners.push_back(
        detail::make_frame_shared<Interactivity::BoundsListener>(std::move(listener))));
GUI_SETTER_DEFINITION(Div, on_hover(Interactivity::HoverListener listener),
    interactivity().hover.push_back(detail::make_frame_shared<Interactivity::HoverListener>(std::move(listener))));
GUI_SETTER_DEFINITION(Div, on_mouse_down_out(Interactivity::MouseDownListener listener),
    interactivity().mouse_down_out.push_back(
        detail::make_frame_shared<Interactivity::MouseDownListener>(std::move(listener))));
GUI_SETTER_DEFINITION(Div, on_mouse_up_out(Interactivity::MouseUpListener listener),
    interactivity().mouse_up_out.push_back(
        detail::make_frame_shared<Interactivity::MouseUpListener>(std::move(listener))));
GUI_SETTER_DEFINITION(Div, can_drop(std::function<bool(Window::Drag const&, Window&, App&)> filter),
    interactivity().can_drop = std::move(filter));
GUI_SETTER_DEFINITION(Div, hover(StyleRefinement style), interactivity().state_styles().hover = std::move(style));
GUI_SETTER_DEFINITION(Div, active(StyleRefinement style), interactivity().state_styles().active = std::move(style));
GUI_SETTER_DEFINITION(Div, group(std::string name), interactivity().state_styles().group = std::move(name));
GUI_SETTER_DEFINITION(Div, group_hover(std::string group, StyleRefinement style),
    interactivity().state_styles().group_hover.emplace(std::move(group), std::move(style)));
GUI_SETTER_DEFINITION(Div, track_scroll(ScrollHandle handle), m_scroll = std::move(handle); interactivity());
GUI_SETTER_DEFINITION(
    Div, capture_key_down(KeyListener listener), add_key_listener(DispatchPhase::Capture, std::move(listener)));
GUI_SETTER_DEFINITION(
    Div, focus_visible(StyleRefinement style), interactivity().state_styles().focus_visible = std::move(style));

void Div::add_mouse_down(std::optional<MouseButton> button, DispatchPhase phase, Interactivity::MouseDownListener fn)
{
    interactivity().mouse_down.push_back(
        { button, phase, detail::make_frame_shared<Interactivity::MouseDownListener>(std::move(fn)) });
}

void Div::add_mouse_up(std::optional<MouseButton> button, DispatchPhase phase, Interactivity::MouseUpListener fn)
{
    interactivity().mouse_up.push_back(
        { button, phase, detail::make_frame_shared<Interactivity::MouseUpListener>(std::move(fn)) });
}

void Div::add_key_listener(DispatchPhase phase, KeyListener listener)
{
    interactivity().key_listeners.emplace_back(phase, detail::make_frame_shared<KeyListener>(std::move(listener)));
}

Div& Div::window_control_area(WindowControlArea area) &
{
    if (area == WindowControlArea::Drag) {
        interactivity().window_drag_area = true;
        return *this;
    }
    interactivity().click.push_back(std::make_shared<ClickListener const>([area](ClickEvent const&, Window& w, App&) {
        switch (area) {
        case WindowControlArea::Minimize: w.minimize(); break;
        case WindowControlArea::Maximize: w.toggle_maximize(); break;
        case WindowControlArea::Close: w.request_close(); break;
        case WindowControlArea::Drag: break;
        }
    }));
    return *this;
}

void Div::paint(Bounds bounds, Window& window, App& app)
{
    if (m_invisible)
        return;
    if (!m_interactivity) {
        paint_content(bounds, window, app);
        return;
    }
    window.with_dispatch_node([&] {
        if (m_scroll && m_hitbox && !m_wheel_by_listeners) {
            // The wheel over a scroll container moves its content; the innermost that could move
            // takes it.
            window.on_mouse_event(
                detail::make_frame_function<MouseListener>([id = *m_hitbox, handle = *m_scroll](MouseEvent const& event,
                                                               DispatchPhase phase, Window& w, App&) mutable {
                    auto const* wheel = std::get_if<ScrollWheelEvent>(&event);
                    if (phase != DispatchPhase::Bubble || !wheel || !w.is_hovered(id))
                        return;
                    auto const before = handle.offset();
                    handle.set_offset(before + wheel->delta.pixel_delta());
                    if (handle.offset() == before)
                        return;
                    w.refresh();
                    w.stop_propagation();
                }));
        }
        if (m_scroll) {
            auto const& widths = resolved_style().border_widths;
            Pixels const rem = window.rem_size();
            detail::WindowInput::record_scroller(window, *m_scroll,
                { { bounds.left() + widths.left.to_pixels(rem), bounds.top() + widths.top.to_pixels(rem) },
                    m_scroll->viewport_size() });
        }
        // After the scrolling, so that the div's own wheel listeners hear the wheel first.
        m_interactivity->register_in(window, m_hitbox, bounds);
        paint_content(bounds, window, app);
    });
}

void Div::paint_content(Bounds bounds, Window& window, App& app)
{
    if (m_occludes_web_views)
        window.add_web_view_occluder(bounds);
    window.with_rem_size(m_rem_size, [&] {
        window.with_opacity(resolved_style().opacity, [&] {
            paint_box(resolved_style(), bounds, window);
            if (m_content_hidden)
                return;
            Point<Pixels> offset = m_scroll ? m_scroll->offset() : Point<Pixels> {};
            window.with_text_style(text_refinement(), [&] {
                window.with_content_mask(clip_for(bounds),
                    [&] { window.with_element_offset(offset, [&] { paint_children(window, app); }); });
            });
        });
    });
}

void paint_box(Style const& style, Bounds bounds, Window& window)
{
    Pixels const rem = window.rem_size();
    auto const radii = style.corner_radii_in_pixels(rem);
    if (!style.box_shadow.empty())
        window.paint_shadows(bounds, radii, style.box_shadow);
    Edges<Pixels> const borders { style.border_widths.top.to_pixels(rem), style.border_widths.right.to_pixels(rem),
        style.border_widths.bottom.to_pixels(rem), style.border_widths.left.to_pixels(rem) };
    bool const has_border = style.border_color && style.border_color->a > 0
        && (borders.top > 0 || borders.right > 0 || borders.bottom > 0 || borders.left > 0);
    bool const has_background = style.background
        && !(std::holds_alternative<Hsla>(*style.background) && std::get<Hsla>(*style.background).a <= 0);
    if (!has_border && !has_background)
        return;
    Quad quad;
    quad.bounds = bounds;
    quad.corner_radii = radii;
    quad.background = has_background ? *style.background : Fill { transparent_black() };
    if (has_border) {
        quad.border_widths = borders;
        quad.border_color = *style.border_color;
        quad.border_style = style.border_style;
    }
    window.paint_quad(std::move(quad));
}

// A padding given as a fraction is taken of the box's own width here (the layout takes it of
// the parent's); lists and other leaf boxes use lengths.
Bounds content_box(Style const& style, Bounds bounds, Pixels rem_size)
{
    auto const side = [&](DefiniteLength padding, AbsoluteLength border, Pixels basis) {
        Pixels const inner = padding.kind() == DefiniteLength::Kind::Fraction ? padding.fraction() * basis
                                                                              : padding.absolute().to_pixels(rem_size);
        return inner + border.to_pixels(rem_size);
    };
    Pixels const width = bounds.size.width;
    Pixels const left = side(style.padding.left, style.border_widths.left, width);
    Pixels const right = side(style.padding.right, style.border_widths.right, width);
    Pixels const top = side(style.padding.top, style.border_widths.top, width);
    Pixels const bottom = side(style.padding.bottom, style.border_widths.bottom, width);
    return { { bounds.origin.x + left, bounds.origin.y + top },
        { std::max(0.0f, bounds.size.width - left - right), std::max(0.0f, bounds.size.height - top - bottom) } };
}

Div div()
{
    // Default-initialised: `Div {}` would first zero the whole element, style refinement and
    // all, and then construct every member again.
    Div made;
    return made;
}

} // namespace gui

// The scrollbar element: each frame it lays out a thumb per axis from the handle's position, picks
// its look from the hover, drag and fade, paints it and registers the bar's listeners.
#include <kovex/kit/prim/scroll/scrollbar.h>

#include <kovex/kit/kit_stores.h>
#include <kovex/kit/prim/root.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/canvas.h>
#include <gui/window.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>

namespace kovex::kit {

namespace {

using namespace std::chrono_literals;

// Fully visible this long after the last activity, then fading until hidden.
constexpr auto fade_start = 2s;
constexpr auto fade_end = 3s;
// Before this point of the fade one wake-up is enough; after it the fade is drawn frame by frame
// (the curve stays almost flat until then).
constexpr auto fade_frames_from = 2631ms;
constexpr auto min_drag_interval = 8ms;
constexpr gui::Pixels min_drag_step = 1;

// Design lengths at font scale 1: the track strip, the thumb's inset from the edge and the ends
// of its slot, the shortest slot, and the thumb's thickness (wide, or resting on a desktop that
// hides scroll bars).
constexpr float strip_thickness = 16;
constexpr float thumb_inset = 4;
constexpr float min_thumb_slot = 48;
constexpr float wide_thickness = 8;
constexpr float autohide_rest_thickness = 6;

// The scroll position of one of the framework's handles (a container's, or a uniform list's).
class ScrollPositionBinding final : public ScrollbarHandle {
public:
    explicit ScrollPositionBinding(gui::ScrollHandle handle)
        : m_handle(std::move(handle))
    {
    }

    gui::Point<gui::Pixels> offset() const override { return m_handle.offset(); }
    void set_offset(gui::Point<gui::Pixels> offset) override { m_handle.set_offset(offset); }
    gui::Size<gui::Pixels> content_size() const override
    {
        auto const most = m_handle.max_offset();
        auto const viewport = m_handle.viewport_size();
        return { most.width + viewport.width, most.height + viewport.height };
    }

private:
    gui::ScrollHandle m_handle;
};

Scrollbar bound_scrollbar(gui::ScrollHandle handle, std::source_location const& location)
{
    auto id = std::string("scrollbar:") + location.file_name() + ":" + std::to_string(location.line()) + ":"
        + std::to_string(location.column());
    return Scrollbar { std::make_shared<ScrollPositionBinding>(std::move(handle)), gui::ElementId(std::move(id)),
        ScrollbarAxes::Both, false };
}

// Whether the desktop shows scroll bars all the time, read once per App (the program's UI thread
// has one), so a change of the setting shows after a restart.
struct ScrollbarSystemSetting {
    bool always_shown { true };
};

bool scrollbars_always_shown(gui::App& app)
{
    if (auto const* known = app.try_global<ScrollbarSystemSetting>())
        return known->always_shown;
    bool const always_shown = !app.system_settings().scrollbars_autohide;
    app.set_global(ScrollbarSystemSetting { always_shown });
    return always_shown;
}

bool is_vertical(ScrollbarAxis axis)
{
    return axis == ScrollbarAxis::Vertical;
}

gui::Pixels along(gui::Point<gui::Pixels> point, ScrollbarAxis axis)
{
    return is_vertical(axis) ? point.y : point.x;
}

gui::Pixels length_along(gui::Size<gui::Pixels> size, ScrollbarAxis axis)
{
    return is_vertical(axis) ? size.height : size.width;
}

gui::Point<gui::Pixels> with_along(gui::Point<gui::Pixels> point, ScrollbarAxis axis, gui::Pixels value)
{
    (is_vertical(axis) ? point.y : point.x) = value;
    return point;
}

// The offset at a fraction of the way through the content. Content no longer than the viewport
// has nothing to scroll: its range is 0, never negative, so the interval stays well formed.
gui::Pixels offset_at(float fraction, ScrollbarTrack const& track)
{
    auto const range = std::max(0.0f, track.content_length - track.viewport_length);
    return std::clamp(-fraction * range, -range, 0.0f);
}

// How far through its travel along a track of `length` from `start` a piece `piece` long that
// begins at `position` is, 0 to 1; 0 when the piece leaves the track no room.
float fraction_along(gui::Pixels position, gui::Pixels start, gui::Pixels length, gui::Pixels piece)
{
    if (!(length > piece))
        return 0;
    return std::clamp((position - start) / (length - piece), 0.0f, 1.0f);
}

// Inside the rectangle and, when it was hit-tested in the frame, not covered by what lies above.
bool pointer_inside(
    gui::Bounds bounds, std::optional<gui::HitboxId> hitbox, gui::Point<gui::Pixels> pointer, gui::Window& window)
{
    return bounds.contains(pointer) && (!hitbox || window.is_hovered(*hitbox));
}

// Marks or clears the axis as the one under the pointer; whether that changed anything.
bool follow_hover(std::optional<ScrollbarAxis>& hovered, ScrollbarAxis axis, bool over)
{
    if (over == (hovered == axis))
        return false;
    if (over)
        hovered = axis;
    else
        hovered.reset();
    return true;
}

// Visibility from the time since the last activity: whole for 2 s, then dropping ever faster
// until nothing is left at 3 s.
float faded_visibility(gui::Duration since)
{
    if (since < fade_start)
        return 1;
    if (since >= fade_end)
        return 0;
    float const past = std::chrono::duration<float>(since - fade_start).count();
    return std::clamp(1 - std::pow(past, 10.0f), 0.0f, 1.0f);
}

gui::Task<void> wake_for_fade(
    std::weak_ptr<ScrollbarState> state, gui::WindowId window, gui::Duration delay, gui::App& app)
{
    co_await gui::timer(delay);
    auto const kept = state.lock();
    auto* target = app.window(window);
    if (!kept || !target || app.is_quitting())
        co_return;
    kept->wake_scheduled = false;
    target->refresh();
}

// While the bar fades by the clock: one wake-up for the start of the fade, then a frame each
// time it is painted until it is gone.
void schedule_fade(
    std::shared_ptr<ScrollbarState> const& state, gui::Duration since, gui::Window& window, gui::App& app)
{
    if (since < fade_frames_from) {
        if (state->wake_scheduled)
            return;
        state->wake_scheduled = true;
        auto task = app.foreground().spawn(wake_for_fade(state, window.id(), fade_frames_from - since, app));
        std::move(task).detach();
    } else if (since < fade_end) {
        window.request_animation_frame();
    }
}

// One axis as this frame draws it.
struct PaintedAxis {
    ScrollbarTrack track;
    gui::Bounds thumb;
    gui::Hsla color;
    gui::Pixels radius { 0 };
};

struct PaintedBar {
    std::array<std::optional<PaintedAxis>, 2> axes;
};

// What the frame knows for laying out the bars.
struct BarFrame {
    gui::Bounds bounds;
    gui::Point<gui::Pixels> offset;
    gui::Size<gui::Pixels> content;
    bool both { false };
    bool live { false };
    float visibility { 0 };
    // Lengths per logical pixel of the design.
    float scale { 1 };
    float rest_thickness { wide_thickness };
};

// The bars' lengths follow the window's zoom, not its font size.
float bar_scale(gui::Window const& window, gui::App& app)
{
    return window.rem_size() / root_rem_size(kit_font_scale(app));
}

bool has_bar(ScrollbarAxis axis, BarFrame const& frame)
{
    auto const viewport = length_along(frame.bounds.size, axis);
    return viewport > 0 && length_along(frame.content, axis) > viewport;
}

PaintedAxis lay_out_axis(ScrollbarAxis axis, BarFrame const& frame, Scrollbar const& config,
    std::shared_ptr<ScrollbarState> const& state, gui::Window& window)
{
    gui::App& app = window.app();
    auto const& bounds = frame.bounds;
    bool const vertical = is_vertical(axis);
    float const strip = strip_thickness * frame.scale;
    float const inset = thumb_inset * frame.scale;
    gui::Pixels const viewport = length_along(bounds.size, axis);
    gui::Pixels const content = length_along(frame.content, axis);
    // The horizontal thumb keeps clear of the corner where the vertical bar runs.
    gui::Pixels const end_inset = !vertical && frame.both ? strip : 0;
    gui::Pixels const track = viewport - end_inset;
    gui::Pixels const slot = std::max(min_thumb_slot * frame.scale, viewport * viewport / content);
    float const scrolled = std::clamp(-along(frame.offset, axis) / (content - viewport), 0.0f, 1.0f);
    gui::Pixels const slot_start = (track - slot) * scrolled;
    gui::Pixels const thumb_start = along(bounds.origin, axis) + slot_start + inset;
    gui::Pixels const thumb_length = std::max(0.0f, std::min(slot + slot_start, track) - slot_start - 2 * inset);

    PaintedAxis painted;
    float thickness = wide_thickness * frame.scale;
    painted.radius = thickness / 2;
    if (state->dragged == axis || (state->hovered_thumb == axis && frame.live)) {
        painted.color = theme_color(&ThemePalette::scrollbar_thumb_hover, app);
    } else if (state->hovered_track == axis) {
        painted.color = theme_color(&ThemePalette::scrollbar_thumb, app);
    } else {
        thickness = frame.rest_thickness * frame.scale;
        painted.radius = thickness / 2;
        painted.color = theme_color(&ThemePalette::scrollbar_thumb, app).opacity(frame.visibility);
    }

    auto& kept = painted.track;
    kept.axis = axis;
    if (vertical) {
        kept.strip = { { bounds.right() - strip, bounds.top() }, { strip, bounds.size.height } };
        kept.thumb_hit = { { bounds.right() - inset - strip, thumb_start }, { strip, thumb_length } };
        painted.thumb = { { bounds.right() - inset - thickness, thumb_start }, { thickness, thumb_length } };
    } else {
        kept.strip = { { bounds.left(), bounds.bottom() - strip }, { bounds.size.width, strip } };
        kept.thumb_hit = { { thumb_start, bounds.bottom() - inset - strip }, { thumb_length, strip } };
        painted.thumb = { { thumb_start, bounds.bottom() - inset - thickness }, { thumb_length, thickness } };
    }
    kept.thumb_length = thumb_length;
    kept.slot_length = slot;
    kept.inset = inset;
    kept.content_length = content;
    kept.viewport_length = viewport;
    kept.end_inset = end_inset;
    kept.live = frame.live;
    kept.strip_hitbox = window.insert_hitbox(kept.strip).id;
    kept.thumb_hitbox = window.insert_hitbox(kept.thumb_hit).id;
    kept.handle = config.handle;
    kept.state = state;
    return painted;
}

PaintedBar prepaint_bar(Scrollbar const& config, gui::Bounds bounds, gui::Window& window, gui::App& app)
{
    auto state = window.element_state<ScrollbarState>(window.global_id(), [] { return ScrollbarState {}; });
    auto const now = window.now();
    BarFrame frame;
    frame.bounds = bounds;
    frame.offset = config.handle->offset();
    frame.content = config.handle->content_size();
    frame.both = config.axes == ScrollbarAxes::Both;
    bool const scrolled = frame.offset != state->last_seen_offset;
    if (scrolled) {
        state->last_seen_offset = frame.offset;
        state->last_activity = now;
    }

    std::array<std::optional<ScrollbarAxis>, 2> order;
    switch (config.axes) {
    case ScrollbarAxes::Vertical: order = { ScrollbarAxis::Vertical, std::nullopt }; break;
    case ScrollbarAxes::Horizontal: order = { ScrollbarAxis::Horizontal, std::nullopt }; break;
    case ScrollbarAxes::Both: order = { ScrollbarAxis::Horizontal, ScrollbarAxis::Vertical }; break;
    }
    // What belongs to an axis without a bar this frame (the content shrank to fit) is let go:
    // no listener of it would hear the pointer leave or the drag end.
    auto const barless = [&](std::optional<ScrollbarAxis> axis) {
        return axis && (std::find(order.begin(), order.end(), axis) == order.end() || !has_bar(*axis, frame));
    };
    if (barless(state->dragged)) {
        config.handle->drag_ended();
        state->dragged.reset();
        state->last_activity = now;
    }
    if (barless(state->hovered_track))
        state->hovered_track.reset();
    if (barless(state->hovered_thumb))
        state->hovered_thumb.reset();

    bool const always_shown = scrollbars_always_shown(app);
    bool const active = state->last_activity.has_value();
    gui::Duration const since = active ? now - *state->last_activity : gui::Duration::zero();
    bool const held = state->dragged || state->hovered_track || config.always_visible;
    frame.visibility = held || scrolled ? 1.0f : active ? faded_visibility(since) : 0.0f;
    // A scroll asks for no frame after its own, so the fade's wake-up is set from it too.
    if (!held && active)
        schedule_fade(state, since, window, app);
    frame.live = state->dragged || always_shown || (active && since < fade_end) || config.always_visible;
    frame.scale = bar_scale(window, app);
    frame.rest_thickness = always_shown ? wide_thickness : autohide_rest_thickness;

    PaintedBar painted;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] && has_bar(*order[i], frame))
            painted.axes[i] = lay_out_axis(*order[i], frame, config, state, window);
    }
    return painted;
}

void paint_bar(PaintedBar const& painted, gui::Window& window)
{
    for (auto const& axis : painted.axes) {
        if (!axis)
            continue;
        auto const& track = axis->track;
        if (track.strip_hitbox)
            window.set_cursor_style(*track.strip_hitbox, gui::CursorStyle::Arrow);
        if (axis->color.a > 0 && track.thumb_length > 0) {
            gui::Quad thumb;
            thumb.bounds = axis->thumb;
            thumb.corner_radii = gui::Corners<gui::Pixels>::all(axis->radius);
            thumb.background = axis->color;
            window.paint_quad(thumb);
        }
        // A bar that is not live lets presses through to the content below.
        if (track.live)
            window.on_mouse_event(std::make_shared<gui::MouseListener const>(scrollbar_press_listener(track)));
        window.on_mouse_event(std::make_shared<gui::MouseListener const>(scrollbar_move_listener(track)));
        window.on_mouse_event(std::make_shared<gui::MouseListener const>(scrollbar_release_listener(track)));
    }
}

} // namespace

gui::Pixels scrollbar_strip_thickness(gui::Window const& window, gui::App& app)
{
    return strip_thickness * bar_scale(window, app);
}

gui::AnyElement Scrollbar::into_element() &&
{
    auto bar
        = gui::canvas([config = Scrollbar { handle, id, axes, always_visible }](gui::Bounds bounds, gui::Window& window,
                          gui::App& app) { return prepaint_bar(config, bounds, window, app); },
            [](gui::Bounds, PaintedBar& painted, gui::Window& window, gui::App&) { paint_bar(painted, window); });
    bar.id(std::move(id)).w(gui::relative(1)).h(gui::relative(1));
    return gui::AnyElement(std::move(bar));
}

Scrollbar scroll_binding_for_uniform_list(gui::UniformListScrollHandle handle, std::source_location location)
{
    return bound_scrollbar(handle.scroll(), location);
}

Scrollbar scroll_binding_for_scroll_handle(gui::ScrollHandle handle, std::source_location location)
{
    return bound_scrollbar(std::move(handle), location);
}

gui::MouseListener scrollbar_press_listener(ScrollbarTrack track)
{
    return [track = std::move(track)](
               gui::MouseEvent const& event, gui::DispatchPhase phase, gui::Window& window, gui::App&) {
        auto const* down = std::get_if<gui::MouseDownEvent>(&event);
        if (phase != gui::DispatchPhase::Bubble || !down || down->button != gui::MouseButton::Left || !track.live
            || !pointer_inside(track.strip, track.strip_hitbox, down->position, window))
            return;
        window.stop_propagation();
        auto const axis = track.axis;
        auto& state = *track.state;
        gui::Pixels const pointer = along(down->position, axis);
        if (pointer_inside(track.thumb_hit, track.thumb_hitbox, down->position, window)) {
            track.handle->drag_started();
            state.drag_offset = with_along(state.drag_offset, axis, pointer - along(track.thumb_hit.origin, axis));
            state.dragged = axis;
        } else {
            // The thumb's middle goes to the pointer; the strip's whole length counts, also where
            // a horizontal thumb keeps clear of the corner.
            float const fraction = fraction_along(pointer - track.thumb_length / 2, along(track.strip.origin, axis),
                length_along(track.strip.size, axis), track.thumb_length);
            track.handle->set_offset(with_along(track.handle->offset(), axis, offset_at(fraction, track)));
        }
        window.refresh();
    };
}

gui::MouseListener scrollbar_move_listener(ScrollbarTrack track)
{
    return [track = std::move(track)](
               gui::MouseEvent const& event, gui::DispatchPhase phase, gui::Window& window, gui::App&) {
        auto const* move = std::get_if<gui::MouseMoveEvent>(&event);
        if (phase != gui::DispatchPhase::Bubble || !move)
            return;
        auto const axis = track.axis;
        auto& state = *track.state;
        auto const now = window.now();
        bool const on_strip = track.live && pointer_inside(track.strip, track.strip_hitbox, move->position, window);
        bool const on_thumb = track.live && pointer_inside(track.thumb_hit, track.thumb_hitbox, move->position, window);
        // The bar stays for the fade time after the pointer leaves its strip.
        if (!on_strip && state.hovered_track == axis)
            state.last_activity = now;
        bool changed = follow_hover(state.hovered_track, axis, on_strip);
        changed = follow_hover(state.hovered_thumb, axis, on_thumb) || changed;
        if (state.dragged == axis && move->pressed_button == gui::MouseButton::Left) {
            window.stop_propagation();
            auto const current = track.handle->offset();
            // The grab was measured from the thumb, which starts an inset into its slot; the slot
            // is what travels, over the track less its own length, so the thumb stays under the
            // pointer and reaches the track's end with the content's.
            gui::Pixels const slot_start = along(move->position, axis) - along(state.drag_offset, axis) - track.inset;
            float const fraction = fraction_along(slot_start, along(track.strip.origin, axis),
                length_along(track.strip.size, axis) - track.end_inset, track.slot_length);
            auto const target = with_along(current, axis, offset_at(fraction, track));
            bool const far_enough
                = std::abs(target.x - current.x) > min_drag_step || std::abs(target.y - current.y) > min_drag_step;
            bool const late_enough = !state.last_drag_scroll || now - *state.last_drag_scroll >= min_drag_interval;
            // A skipped move is caught up by the next one.
            if (far_enough && late_enough) {
                track.handle->set_offset(target);
                state.last_drag_scroll = now;
                changed = true;
            }
        }
        if (changed)
            window.refresh();
    };
}

gui::MouseListener scrollbar_release_listener(ScrollbarTrack track)
{
    return [track = std::move(track)](
               gui::MouseEvent const& event, gui::DispatchPhase phase, gui::Window& window, gui::App&) {
        auto const* up = std::get_if<gui::MouseUpEvent>(&event);
        auto& state = *track.state;
        if (phase != gui::DispatchPhase::Bubble || !up || up->button != gui::MouseButton::Left
            || state.dragged != track.axis)
            return;
        track.handle->drag_ended();
        state.last_activity = window.now();
        state.dragged.reset();
        window.refresh();
    };
}

} // namespace kovex::kit

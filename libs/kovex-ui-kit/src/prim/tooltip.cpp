// Tooltip views, the process-wide coordinator of the kit controls' tooltips, the overlay a
// trigger draws, and the anchor that places it.
#include <kovex/kit/prim/animation_steps.h>
#include <kovex/kit/prim/keyed_state.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/animation.h>
#include <gui/elements/canvas.h>
#include <gui/elements/deferred.h>
#include <gui/elements/div.h>

#include <cmath>
#include <memory>
#include <variant>
#include <vector>

namespace kovex::kit {

namespace {

// The overlay is laid out with its trigger but painted after the window's content.
constexpr std::size_t overlay_priority = 2;

// Creates the coordinator on first use, so callers get a valid reference. The delayed steps use
// try_global instead and do nothing when there is none.
TooltipCoordinator& coordinator(gui::App& app)
{
    if (!app.has_global<TooltipCoordinator>())
        app.set_global(TooltipCoordinator {});
    return app.global<TooltipCoordinator>();
}

// Takes the tooltip on screen away and redraws its trigger.
void take_active_away(TooltipCoordinator& tips, gui::App& app)
{
    tips.expire_task.reset();
    tips.key_watch = {};
    tips.activation_watch = {};
    // The active tooltip is emptied before its trigger is notified, so the redraw finds no overlay
    // to draw.
    auto old = std::exchange(tips.active, std::nullopt);
    if (old)
        notify_trigger(old->trigger, app);
}

// Ends the show delay. The generation tells whether the request still holds: a show started at
// generation 5 does nothing once a later hover or hide has moved the count to 6. A closed window,
// a quitting app or a trigger that is gone also ends it here.
void finish_show(gui::WeakEntity<TriggerState> const& state, TooltipBuilder const& build, std::uint64_t generation,
    gui::WindowId window_id, gui::App& app)
{
    auto* tips = app.try_global<TooltipCoordinator>();
    auto* window = app.window(window_id);
    if (!tips || !window || app.is_quitting() || tips->generation != generation)
        return;
    auto const trigger = state.upgrade();
    if (!trigger)
        return;
    tips->visible = true;
    show_tooltip(*trigger, build, false, *window, app);
}

// Ends the hide delay under the same generation rule: entering a trigger in the meantime raises
// the count, and the tooltip then stays.
void finish_hide(std::uint64_t generation, gui::WindowId window_id, gui::App& app)
{
    auto* tips = app.try_global<TooltipCoordinator>();
    if (!tips || !app.window(window_id) || app.is_quitting() || tips->generation != generation)
        return;
    tips->visible = false;
    tips->leaving = false;
    take_active_away(*tips, app);
}

// The parameters live in the coroutine while it waits, so the shared builder outlasts a redraw of
// the trigger. The trigger is held weakly and the window by id, so the wait keeps neither alive.
gui::Task<void> show_later(gui::WeakEntity<TriggerState> state, std::shared_ptr<TooltipBuilder const> build,
    std::uint64_t generation, gui::WindowId window, gui::App& app)
{
    co_await gui::timer(tooltip_show_delay);
    finish_show(state, *build, generation, window, app);
}

gui::Task<void> hide_later(std::uint64_t generation, gui::WindowId window, gui::App& app)
{
    co_await gui::timer(tooltip_hide_delay);
    finish_hide(generation, window, app);
}

// Hides after the event being handled: the watches that call it are taken down by the hiding.
void hide_soon(gui::App& app)
{
    app.defer([](gui::App& later) { hide_tooltip_now(later); });
}

// Compares the show count, not the generation, because the generation also moves when the pointer
// merely leaves a trigger. If show 3 was replaced by show 4, the timer of show 3 changes nothing.
// The hiding is deferred since it resets expire_task, the very task running here.
gui::Task<void> expire_later(std::uint64_t show_count, gui::App& app)
{
    co_await gui::timer(tooltip_longest_shown);
    auto* tips = app.try_global<TooltipCoordinator>();
    if (tips && tips->active && tips->active->show_count == show_count)
        hide_soon(app);
}

// What hides the tooltip just shown besides its trigger: the time limit, any key, its window
// losing the focus to another.
void watch_what_hides(TooltipCoordinator& tips, gui::Window& window, gui::App& app)
{
    // Assigning replaces the timer and watches of the tooltip shown before, so a switch to another
    // trigger starts the time limit anew.
    tips.expire_task = app.foreground().spawn(expire_later(tips.show_count, app));
    tips.key_watch
        = app.intercept_keystrokes([](gui::KeyDownEvent const&, gui::Window&, gui::App& a) { hide_soon(a); });
    tips.activation_watch = window.observe_window_activation([](gui::Window& w, gui::App& a) {
        if (!w.is_window_active())
            hide_soon(a);
    });
}

// Drawn with the tooltip: a press anywhere in its window hides it, and so does a frame of a
// window resized, or drawn after another window opened, since it showed.
gui::AnyElement hide_watch(ActiveTooltip const& active)
{
    // The first callback runs the size and window checks on each frame that draws the overlay; the
    // second registers the press listener when painting.
    auto watch = gui::canvas(
        [size = active.window_size, count = active.window_count](gui::Bounds, gui::Window& window, gui::App& app) {
            // Only a rise in the window count hides: a tooltip shown with one window open goes
            // when a second opens, while closing a window does not trigger this check.
            if (window.viewport_size() != size || app.windows().size() > count)
                hide_soon(app);
        },
        [](gui::Bounds, gui::Window& window, gui::App&) {
            window.on_mouse_event(std::make_shared<gui::MouseListener const>(
                [](gui::MouseEvent const& event, gui::DispatchPhase phase, gui::Window&, gui::App& app) {
                    // The capture phase comes before the bubble phase, so a control that stops
                    // propagation while bubbling cannot keep the tooltip up.
                    if (phase == gui::DispatchPhase::Capture && std::holds_alternative<gui::MouseDownEvent>(event))
                        hide_soon(app);
                }));
        });
    // Absolute and of zero size, so the watch adds nothing to the size of the box it shares with
    // the tooltip.
    watch.absolute().w(gui::px(0)).h(gui::px(0));
    return gui::AnyElement(std::move(watch));
}

float centre_x(gui::Bounds const& bounds)
{
    return bounds.origin.x + bounds.size.width / 2;
}

} // namespace

gui::AnyElement Tooltip::render(gui::Window&, gui::Context<Tooltip>& cx)
{
    gui::App& app = cx.app();
    auto body = gui::div();
    body.flex()
        .flex_row()
        .items_center()
        .justify_between()
        .font_family("Inter")
        .m(gui::rems(0.75f))
        .bg(theme_color(&ThemePalette::popover, app))
        .text_color(theme_color(&ThemePalette::popover_text, app))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .rounded(gui::px(6))
        .p_y(gui::rems(0.125f))
        .p_x(gui::rems(0.5f))
        .text_size(gui::rems(0.875f))
        .gap_x(gui::rems(0.75f))
        .shadow(popover_shadows(gui::hsla(0, 0, 0, 0.1f)))
        .child(text);
    // The hint is a function called at each render, so its element is made afresh; a null hint
    // leaves the text alone.
    if (hint)
        body.child(gui::div()
                       .text_size(gui::rems(0.75f))
                       .flex_shrink_0()
                       .text_color(theme_color(&ThemePalette::text_muted, app))
                       .child((*hint)()));
    return gui::AnyElement(gui::div().child(std::move(body)));
}

gui::AnyView new_tooltip(std::string text, std::shared_ptr<TooltipHint const> hint, gui::App& app)
{
    return gui::AnyView(app.new_entity(Tooltip { std::move(text), std::move(hint) }));
}

PaintedBoundsKey::PaintedBoundsKey(std::uint64_t key)
    : m_key(key)
{
}

// Ownership moves with the key: the source gives it up, so its destructor leaves the bounds for
// the new owner to remove.
PaintedBoundsKey::PaintedBoundsKey(PaintedBoundsKey&& other) noexcept
    : m_key(other.m_key)
    , m_owned(std::exchange(other.m_owned, false))
{
}

// Removes the bounds of the key held so far before taking the new one. Without the self check, a
// self-move would remove the bounds of a key the object goes on holding.
PaintedBoundsKey& PaintedBoundsKey::operator=(PaintedBoundsKey&& other) noexcept
{
    if (this != &other) {
        if (m_owned)
            remove_bounds(m_key);
        m_key = other.m_key;
        m_owned = std::exchange(other.m_owned, false);
    }
    return *this;
}

PaintedBoundsKey::~PaintedBoundsKey()
{
    if (m_owned)
        remove_bounds(m_key);
}

// The probe uses the key owned by this view's id, so the entry under that key is removed when the
// view is destroyed.
gui::AnyElement TrackedTooltip::render(gui::Window&, gui::Context<TrackedTooltip>&)
{
    return gui::AnyElement(gui::div().relative().child(view).child(menu_bounds_probe(id.key())));
}

gui::AnyView new_tracked_tooltip(gui::AnyView view, gui::App& app)
{
    return gui::AnyView(app.new_entity(TrackedTooltip { std::move(view), PaintedBoundsKey(next_registry_key()) }));
}

// The builder keeps its own text and copies it into each tooltip, so it can be called for any
// number of shows.
TooltipBuilder text_tooltip_builder(std::string text)
{
    return [text = std::move(text)](gui::Window&, gui::App& app) { return new_tooltip(text, nullptr, app); };
}

// The suffix keeps this state apart from other state keyed by the trigger's own id. The builder is
// shared so that a waiting show can hold it as well.
TooltipTrigger tooltip_trigger_new(
    gui::Window& window, gui::ElementId const& trigger_id, TooltipBuilder build, gui::App& app)
{
    auto state = keyed_control_state(window, trigger_id.with_suffix("prim-tooltip"), TriggerState {}, app);
    return TooltipTrigger { std::move(state), std::make_shared<TooltipBuilder const>(std::move(build)) };
}

// Writes the bounds in place without notifying, so recording them asks for no redraw. show_tooltip
// reads the last value written here.
void record_trigger_bounds(gui::Div& element, TooltipTrigger const& trigger)
{
    element.on_bounds(
        [state = trigger.state](gui::Bounds bounds, gui::Window&, gui::App& app) { *state.read(app).bounds = bounds; });
}

// Entering a trigger drops a pending hide and shows at once if a tooltip is up, or else after the
// delay. Leaving drops a pending show and starts the hide delay. Going from trigger A to B, the
// leave makes the generation 6 and schedules a hide for 6; the enter makes it 7, so that hide no
// longer applies and B's tooltip replaces A's without a wait.
void on_trigger_hover(TooltipTrigger const& trigger, bool hovered, gui::Window& window, gui::App& app)
{
    auto& tips = coordinator(app);
    if (hovered) {
        tips.hide_task.reset();
        auto const generation = ++tips.generation;
        if (tips.visible || tips.leaving) {
            tips.show_task.reset();
            show_tooltip(trigger.state, *trigger.build, tips.visible, window, app);
            return;
        }
        tips.show_task = app.foreground().spawn(
            show_later(trigger.state.downgrade(), trigger.build, generation, window.id(), app));
        return;
    }
    tips.show_task.reset();
    // With nothing on screen, dropping the waiting show is all a leave has to do.
    if (!tips.visible)
        return;
    auto const generation = ++tips.generation;
    tips.leaving = true;
    tips.hide_task = app.foreground().spawn(hide_later(generation, window.id(), app));
}

// Ends a shown or waiting tooltip at once. The raised generation also turns away a delayed show or
// hide that still gets to run. Calling it with nothing shown is harmless.
void hide_tooltip_now(gui::App& app)
{
    auto& tips = coordinator(app);
    tips.show_task.reset();
    tips.hide_task.reset();
    tips.visible = false;
    tips.leaving = false;
    ++tips.generation;
    take_active_away(tips, app);
}

void show_tooltip(gui::Entity<TriggerState> const& state, TooltipBuilder const& build, bool switched,
    gui::Window& window, gui::App& app)
{
    // A copy of the trigger's bounds at this moment: the overlay is placed by it until the next
    // show, even if the trigger moves.
    auto const bounds = *state.read(app).bounds;
    // The view is built before the active tooltip is replaced, so a builder that throws leaves the
    // old one in place.
    auto view = build(window, app);
    auto& tips = coordinator(app);
    tips.visible = true;
    ++tips.show_count;
    auto old = std::exchange(tips.active, std::nullopt);
    ActiveTooltip active;
    active.trigger = state.downgrade();
    active.trigger_id = state.id();
    active.view = std::move(view);
    active.bounds = bounds;
    active.show_count = tips.show_count;
    // A slide needs a place to start from, so previous bounds count only when an old tooltip
    // existed and this show is a switch.
    active.has_previous = old && switched;
    if (active.has_previous)
        active.previous_bounds = old->bounds;
    active.switched = switched;
    active.window = window.id();
    // Size and window count are recorded for hide_watch to compare against on later frames.
    active.window_size = window.viewport_size();
    active.window_count = app.windows().size();
    tips.active = std::move(active);
    watch_what_hides(tips, window, app);
    // The old trigger is redrawn so that it drops its overlay. When the same trigger shows again,
    // the notification below is enough.
    if (old && old->trigger_id != state.id())
        notify_trigger(old->trigger, app);
    app.notify(state.id());
}

void notify_trigger(gui::WeakEntity<TriggerState> const& trigger, gui::App& app)
{
    if (auto const state = trigger.upgrade())
        app.notify(state->id());
}

// Gives an overlay only to the trigger whose state id matches the active tooltip; for the rest the
// result is empty, so one trigger at a time draws it.
std::optional<gui::AnyElement> tooltip_overlay(gui::EntityId trigger_state, gui::App& app)
{
    auto* tips = app.try_global<TooltipCoordinator>();
    if (!tips || !tips->active || tips->active->trigger_id != trigger_state)
        return std::nullopt;
    auto const& active = *tips->active;
    auto wrapper = gui::div();
    wrapper.relative().child(active.view).child(menu_bounds_probe(trigger_state.as_u64() << 2));

    gui::AnyElement content;
    // Means something only with has_previous set, which the slide branch checks before using it.
    float const rise = active.bounds.origin.y - active.previous_bounds.origin.y;
    if (!active.switched) {
        // The show count in the id makes each show a new animation, while redraws of the same show
        // continue the one already running.
        content = gui::AnyElement(
            gui::with_animation(std::move(wrapper), gui::ElementId("tooltip-enter", active.show_count),
                fast_animation(), [](gui::Div box, float t) { return tooltip_enter_step(std::move(box), t); }));
    } else if (active.has_previous && std::abs(rise) < tooltip_slide_max_rise) {
        // The signed path between the trigger centres: from a centre at 120 to one at 200 it is
        // 80, and -80 on the way back.
        float const distance = centre_x(active.bounds) - centre_x(active.previous_bounds);
        content = gui::AnyElement(
            gui::with_animation(std::move(wrapper), gui::ElementId("tooltip-slide", active.show_count),
                gui::Animation { tooltip_slide_duration }.with_easing(ease_in_out_cubic),
                [distance](gui::Div box, float t) { return tooltip_slide_step(std::move(box), t, distance); }));
    } else {
        // A switch with no previous bounds, or one between triggers too far apart vertically,
        // appears in place without animation.
        content = gui::AnyElement(std::move(wrapper));
    }
    auto anchor = TooltipAnchor(active.bounds);
    // The anchor lays its children out as roots, which ignore their own offsets: the animated
    // box sits one level down, so that its slide and rise move it from its place.
    anchor.child(gui::div().child(std::move(content)).child(hide_watch(active)));
    return gui::AnyElement(gui::deferred(gui::AnyElement(std::move(anchor))).with_priority(overlay_priority));
}

TooltipAnchor::TooltipAnchor(gui::Bounds trigger_bounds)
    : m_trigger(trigger_bounds)
{
}

// Absolute and without child layouts, so the anchor does not push the trigger's content about. The
// children are laid out in prepaint instead.
gui::LayoutId TooltipAnchor::request_layout(gui::Window& window, gui::App&)
{
    gui::Style style;
    style.position = gui::Position::Absolute;
    style.display = gui::Display::Flex;
    return window.request_layout(style, {});
}

// Measures each child at its natural size, has tooltip_offset choose the place from those sizes,
// the trigger and the viewport, then prepaints the children there.
void TooltipAnchor::prepaint(gui::Bounds bounds, gui::Window& window, gui::App& app)
{
    std::vector<gui::Bounds> laid_out;
    laid_out.reserve(m_children.size());
    for (auto& child : m_children) {
        auto const size
            = window.layout_as_root(child, { gui::AvailableSpace::max_content(), gui::AvailableSpace::max_content() });
        laid_out.push_back(gui::Bounds { bounds.origin, size });
    }
    auto const offset = tooltip_offset(bounds.origin, laid_out, m_trigger, window.viewport_size());
    // The offset is relative to the anchor's own origin, so adding that origin gives the window
    // position: origin 10 and offset 140 put the tooltip at 150.
    m_origin = { bounds.origin.x + offset.x, bounds.origin.y + offset.y };
    window.with_absolute_element_offset(m_origin, [&] {
        for (auto& child : m_children)
            child.prepaint(window, app);
    });
}

// Uses the origin that prepaint stored, so it must run after prepaint in the same frame; both
// passes then agree on the position.
void TooltipAnchor::paint(gui::Bounds, gui::Window& window, gui::App& app)
{
    window.with_absolute_element_offset(m_origin, [&] {
        for (auto& child : m_children)
            child.paint(window, app);
    });
}

// Connects an element to its tooltip: hover, presses, bounds recording and the overlay itself. The
// overlay is added only while this trigger's tooltip is active, so the element must be built again
// after a notification for it to appear or go.
void wire_tooltip_trigger(gui::Div& element, TooltipTrigger const& trigger, gui::App& app)
{
    // A press of any button ends the tooltip, shown or still waiting: a right press opens a menu
    // at the pointer, which a tooltip shown after it would cover.
    auto const hide = [](gui::MouseDownEvent const&, gui::Window&, gui::App& a) { hide_tooltip_now(a); };
    element.on_hover([trigger](bool hovered, gui::Window& w, gui::App& a) { on_trigger_hover(trigger, hovered, w, a); })
        .on_mouse_down(gui::MouseButton::Left, hide)
        .on_mouse_down(gui::MouseButton::Right, hide)
        .on_mouse_down(gui::MouseButton::Middle, hide);
    record_trigger_bounds(element, trigger);
    if (auto overlay = tooltip_overlay(trigger.state.id(), app))
        element.child(std::move(*overlay));
}

} // namespace kovex::kit

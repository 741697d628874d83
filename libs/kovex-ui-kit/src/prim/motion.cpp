// The kit's easing curves and the desktop's animation setting, read once and followed as it
// changes.
#include <kovex/kit/prim/motion.h>

#include <gui/system.h>

#include <algorithm>
#include <cmath>

namespace kovex::kit {

namespace {

using namespace std::chrono_literals;

// The setting is polled, so a change on the desktop may take up to this long to show.
constexpr auto setting_poll = 5s;

float clamped(float t)
{
    return std::clamp(t, 0.0f, 1.0f);
}

void read_animation_setting(gui::App& app)
{
    // Without a platform the desktop's defaults hold: animations on.
    app.set_animations_enabled(app.system_settings().animations);
}

gui::Task<void> watch_animation_setting(gui::App& app)
{
    // Waits before it reads, as init_motion has just read the setting itself. The loop has no end
    // of its own.
    for (;;) {
        co_await gui::timer(setting_poll);
        read_animation_setting(app);
    }
}

} // namespace

float ease_in_cubic(float t)
{
    t = clamped(t);
    return t * t * t;
}

// The ease-in curve turned about its middle: fast at first, then slowing. At 0.5 it has already
// come to 1 - 0.125 = 0.875.
float ease_out_cubic(float t)
{
    float const u = 1 - clamped(t);
    return 1 - u * u * u;
}

float ease_in_out_cubic(float t)
{
    t = clamped(t);
    // The two halves meet at 0.5, where 4 * 0.125 and 1 - 1 / 2 both give 0.5, so there is no
    // jump. At 0.75, `u` is 0.5 and the result 0.9375.
    if (t < 0.5f)
        return 4 * t * t * t;
    float const u = 2 - 2 * t;
    return 1 - u * u * u / 2;
}

float ease_in_out_quad(float t)
{
    t = clamped(t);
    if (t < 0.5f)
        return 2 * t * t;
    float const u = 2 - 2 * t;
    return 1 - u * u / 2;
}

float ease_out_cubic_early(float t)
{
    // The curve is over at 70% of the time and stays at 1 from there: 0.35 is taken as 0.5 and
    // gives 0.875.
    return ease_out_cubic(clamped(t / 0.7f));
}

// `p1` and `p2` are the heights of the two inner control points between ends at 0 and 1. The time
// is used directly as the curve's parameter, unlike CSS cubic-bezier, which solves for it. With 0
// and 1, the time 0.5 gives 0.375 + 0.125 = 0.5.
gui::Easing bezier_easing(float p1, float p2)
{
    return [p1, p2](float t) {
        t = clamped(t);
        float const u = 1 - t;
        return 3 * p1 * u * u * t + 3 * p2 * u * t * t + t * t * t;
    };
}

gui::Animation fast_animation()
{
    return gui::Animation { std::chrono::milliseconds(150) }.with_easing(ease_out_cubic);
}

void init_motion(gui::App& app)
{
    // Read at once, so that animations before the first poll follow the setting too.
    read_animation_setting(app);
    auto task = app.foreground().spawn(watch_animation_setting(app));
    std::move(task).detach();
}

void set_hover_state(gui::Entity<Hover> const& hover, bool hovered, gui::App& app)
{
    hover.update(app, [hovered](Hover& state, gui::Context<Hover>& cx) {
        // Repeated reports of the same hover end here and cause no redraw.
        if (state.hovered == hovered)
            return;
        state.hovered = hovered;
        cx.notify();
    });
}

PresenceChange set_presence_target(Presence& presence, bool target)
{
    // From phase 2 the target is taken over at once, with no transition, and the empty change
    // gives the caller nothing to wait for.
    if (presence.phase == 2) {
        presence = Presence { 0, target, target, 0 };
        return {};
    }
    if (target == presence.open)
        return {};
    presence.open = target;
    presence.phase = 1;
    // The number goes out with the change, so that a wait begun for a close can be told from a
    // later reopening.
    ++presence.generation;
    // Set on opening but not cleared on closing: the element has to stay present while its exit
    // plays.
    if (target)
        presence.present = true;
    return PresenceChange { !target, presence.generation };
}

gui::Div blocking_overlay()
{
    return gui::div().absolute().inset(gui::px(0)).occlude();
}

gui::Div motion_slide_style(gui::Div element, std::uint8_t kind, float base, float remaining)
{
    // Kind 1 slides by its top margin, so what follows it in the layout moves too; other kinds
    // shift only the element. `remaining` runs from 1 to 0: a base of 1 rem starts at 0.75 rem,
    // the others start 4 px high.
    if (kind == 1)
        element.mt(gui::rems(base - 0.25f * remaining));
    else
        element.relative().top(gui::px(-4 * remaining));
    return element;
}

namespace detail {

SpringElementBase::SpringElementBase(gui::ElementId id, gui::Spring spring, bool target)
    : m_id(std::move(id))
    , m_spring(spring)
    , m_target(target)
{
}

gui::LayoutId SpringElementBase::request_layout(gui::Window& window, gui::App& app)
{
    // The spring is asked for its value only when there is something to build; otherwise `m_built`
    // is laid out as it stands.
    if (can_build())
        m_built = build(gui::spring_value(window, m_id, m_target ? 1.0f : 0.0f, m_spring));
    return m_built.request_layout(window, app);
}

void SpringElementBase::prepaint(gui::Bounds, gui::Window& window, gui::App& app)
{
    m_built.prepaint(window, app);
}

void SpringElementBase::paint(gui::Bounds, gui::Window& window, gui::App& app)
{
    m_built.paint(window, app);
}

} // namespace detail

gui::AnyElement animated_with_id(
    gui::Div element, gui::ElementId id, std::uint8_t kind, float base, SettledBounds observer)
{
    return gui::AnyElement(gui::with_animation(std::move(element), std::move(id), fast_animation(),
        [kind, base, observer = std::move(observer)](gui::Div shown, float t) {
            auto slid = motion_slide_style(std::move(shown), kind, base, 1 - t);
            slid.opacity(t);
            // Where the element comes to rest: offset back by what the slide still holds.
            auto layer = gui::canvas(
                [observer](gui::Bounds bounds, gui::Window&, gui::App&) {
                    if (observer)
                        *observer = bounds;
                },
                [](gui::Bounds, gui::Window&, gui::App&) {});
            layer.absolute().left(gui::px(0)).w(gui::relative(1)).h(gui::relative(1));
            // The layer is a child and moves with the slide, so the same distance is added back.
            // At t = 0.25 the element is 3 px high and the layer 3 px down, which is the place of
            // rest.
            if (kind == 1)
                layer.top(gui::rems((1 - t) * 0.25f));
            else
                layer.top(gui::px((1 - t) * 4));
            slid.child(std::move(layer));
            return slid;
        }));
}

namespace detail {

// `settle` is taken by value and so lives in the coroutine across the wait. `app` is a reference
// and must outlive it.
gui::Task<void> settle_after(std::function<void(gui::App&)> settle, gui::Duration delay, gui::App& app)
{
    co_await gui::timer(delay);
    settle(app);
}

} // namespace detail

} // namespace kovex::kit

// What every animated piece of the kit shares: whether the user wants animations, the `Hover`
// a control keeps while the pointer is over it, the presence of a panel that stays in the tree
// while its exit plays, the standard durations and easing curves, the enter slide, the keyed
// enter of popovers, and a pointer-blocking overlay.
#pragma once

#include <gui/animation.h>
#include <gui/app.h>
#include <gui/elements/canvas.h>
#include <gui/elements/div.h>
#include <gui/executor.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kovex::kit {

// Easing curves of the progress t (clamped to 0..1).
float ease_in_cubic(float t);
float ease_out_cubic(float t);
float ease_in_out_cubic(float t);
float ease_in_out_quad(float t);
// Ease-out cubic completed at 70 % of the duration and held.
float ease_out_cubic_early(float t);
// A one-dimensional cubic Bézier from 0 to 1 with inner control values p1 and p2.
gui::Easing bezier_easing(float p1, float p2);

// The kit's standard short motion: 150 ms, ease-out cubic, once.
gui::Animation fast_animation();

inline constexpr auto dialog_exit_duration = std::chrono::milliseconds(150);
inline constexpr auto dialog_enter_duration = std::chrono::milliseconds(200);
inline constexpr auto tooltip_slide_duration = std::chrono::milliseconds(200);
inline constexpr auto focus_ring_duration = std::chrono::milliseconds(100);
inline constexpr auto notification_slide_duration = std::chrono::milliseconds(250);
// How long a closing panel stays in the tree for its exit animation.
inline constexpr auto presence_settle_delay = std::chrono::milliseconds(340);

// The button's hover fade and the text field's focus fade.
inline constexpr gui::Spring hover_spring { 5929.0f, 154.0f, 1.0f, 0.005f };

// Reads the desktop's animation setting into the App's animations switch, then reads it again
// every 5 s for as long as the App runs.
void init_motion(gui::App& app);

// The pointer is over the control.
struct Hover {
    bool hovered { false };
};
// Stores the value and notifies, unless it is unchanged.
void set_hover_state(gui::Entity<Hover> const& hover, bool hovered, gui::App& app);

// A panel's presence, kept by the view that owns the panel.
struct Presence {
    // Counts changes of `open`: only the settle of the latest close acts.
    std::uint64_t generation { 0 };
    // The state the panel moves towards.
    bool open { false };
    // The panel is in the element tree; it stays while its exit animation runs.
    bool present { false };
    // 2: not set up (the first render adopts its target without animation); 1: changed since
    // (the panel's animation starts from the closed end); 0: set without animation.
    std::uint8_t phase { 2 };
};

// What a change of target asks of the owner: to schedule the settle of a close.
struct PresenceChange {
    bool closing { false };
    std::uint64_t generation { 0 };
};

// Moves the presence towards `target`; the owner schedules a settle when the result is
// closing.
PresenceChange set_presence_target(Presence& presence, bool target);

// After the settle delay (none while animations are off), the panel leaves the tree unless it
// was reopened or closed again meanwhile. `presence_of` finds the record in the owning view.
template<typename V>
void schedule_presence_settle(
    bool closing, std::uint64_t generation, gui::Context<V>& cx, std::function<Presence&(V&)> presence_of);

// Absolutely placed over all its parent, keeping the pointer from everything beneath.
gui::Div blocking_overlay();

// The enter slide for the remaining share of the motion: kind 1 moves the top margin (base in
// rems) by −0.25 rem × remaining; any other kind offsets the element −4 px × remaining.
gui::Div motion_slide_style(gui::Div element, std::uint8_t kind, float base, float remaining);

// Receives the bounds the animated element comes to rest at, each frame.
using SettledBounds = std::shared_ptr<std::optional<gui::Bounds>>;

// The element's keyed enter: it slides down into place and fades in with the fast animation,
// and a layer where it will rest hands its bounds to `observer`.
gui::AnyElement animated_with_id(
    gui::Div element, gui::ElementId id, std::uint8_t kind, float base, SettledBounds observer);

namespace detail {

// Draws the element built for the spring's value this frame; the spring lives under its id at the
// element's place in the tree.
class SpringElementBase : public gui::Element {
public:
    SpringElementBase(gui::ElementId id, gui::Spring spring, bool target);

    gui::LayoutId request_layout(gui::Window& window, gui::App& app) override;
    void prepaint(gui::Bounds bounds, gui::Window& window, gui::App& app) override;
    void paint(gui::Bounds bounds, gui::Window& window, gui::App& app) override;

protected:
    virtual gui::AnyElement build(float value) = 0;
    virtual bool can_build() const = 0;

private:
    gui::ElementId m_id;
    gui::Spring m_spring;
    bool m_target { false };
    gui::AnyElement m_built;
};

template<typename E, typename F>
class SpringElement final : public SpringElementBase {
public:
    SpringElement(E element, gui::ElementId id, gui::Spring spring, bool target, F animator)
        : SpringElementBase(std::move(id), spring, target)
        , m_element(std::move(element))
        , m_animator(std::move(animator))
    {
    }

protected:
    // A tree the view cache reuses keeps what it built in its last frame.
    bool can_build() const override { return m_element.has_value(); }
    gui::AnyElement build(float value) override
    {
        E element = std::move(*m_element);
        m_element.reset();
        return gui::AnyElement(m_animator(std::move(element), value));
    }

private:
    std::optional<E> m_element;
    F m_animator;
};

} // namespace detail

// The element drawn each frame through `animator(element, value)`, the value that of a spring
// moving towards 1 while `target` holds and towards 0 otherwise; frames are asked for until it
// rests.
template<typename E, typename F>
gui::AnyElement spring_animated(E element, gui::ElementId id, gui::Spring spring, bool target, F animator)
{
    return gui::AnyElement(
        detail::SpringElement<E, F>(std::move(element), std::move(id), spring, target, std::move(animator)));
}

namespace detail {
gui::Task<void> settle_after(std::function<void(gui::App&)> settle, gui::Duration delay, gui::App& app);
}

template<typename V>
void schedule_presence_settle(
    bool closing, std::uint64_t generation, gui::Context<V>& cx, std::function<Presence&(V&)> presence_of)
{
    if (!closing)
        return;
    auto& app = cx.app();
    gui::Duration const delay = app.animations_enabled() ? gui::Duration(presence_settle_delay) : gui::Duration(0);
    auto settle = [view = cx.weak_entity(), generation, presence_of = std::move(presence_of)](gui::App& settle_app) {
        // A view gone meanwhile has nothing to settle.
        view.update(settle_app, [&](V& state, gui::Context<V>& view_cx) {
            auto& presence = presence_of(state);
            if (presence.generation != generation || presence.open || !presence.present)
                return;
            presence.present = false;
            view_cx.notify();
        });
    };
    auto task = app.foreground().spawn(detail::settle_after(std::move(settle), delay, app));
    std::move(task).detach();
}

} // namespace kovex::kit

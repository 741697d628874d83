// Keyed animations and springs. Both keep their state in element state under an element id,
// read time from the App's clock and ask for frames only while they move, so tests drive
// them with the test clock.
#pragma once

#include <gui/element.h>
#include <gui/executor.h>
#include <gui/setter.h>
#include <gui/window.h>

#include <functional>
#include <optional>
#include <utility>

namespace gui {

using Easing = std::function<float(float)>;

float linear(float t);
// 1 − (1 − t)³, t clamped to [0, 1].
float ease_out_cubic(float t);
float ease_in_out(float t);

struct Animation {
    Duration duration { std::chrono::milliseconds(150) };
    // A one-shot animation stays at its end; otherwise it starts again after each run.
    bool oneshot { true };
    Easing easing { linear };

    GUI_SETTER(Animation, repeat(), oneshot = false);
    GUI_SETTER(Animation, with_easing(Easing fn), easing = std::move(fn));
};

// The eased progress of the animation kept under `id` (within the element being built),
// starting when an element with that id is first rendered; asks for a frame while running.
float animation_progress(Window& window, ElementId const& id, Animation const& animation);

namespace detail {

class AnimationElementBase : public Element {
public:
    AnimationElementBase(ElementId id, Animation animation);

    ElementId const* element_id() const override { return &m_id; }
    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

protected:
    // Builds the element for this frame's progress; called once per frame that renders it.
    virtual AnyElement build(float progress) = 0;
    virtual bool can_build() const = 0;

private:
    ElementId m_id;
    Animation m_animation;
    AnyElement m_built;
};

} // namespace detail

// Wraps `element`: each frame `animator(element, progress)` gives the element to draw. When
// the id changes (it may carry the target, as "move" with 1 or 0), the animation starts over.
template<typename E, typename F>
class AnimationElement final : public detail::AnimationElementBase {
public:
    AnimationElement(E element, ElementId id, Animation animation, F animator)
        : AnimationElementBase(std::move(id), std::move(animation))
        , m_element(std::move(element))
        , m_animator(std::move(animator))
    {
    }

protected:
    // A tree reused by the view cache keeps the element built in its last frame.
    bool can_build() const override { return m_element.has_value(); }
    AnyElement build(float progress) override
    {
        E element = std::move(*m_element);
        m_element.reset();
        return AnyElement(m_animator(std::move(element), progress));
    }

private:
    std::optional<E> m_element;
    F m_animator;
};

template<typename E, typename F>
AnimationElement<E, F> with_animation(E element, ElementId id, Animation animation, F animator)
{
    return AnimationElement<E, F>(std::move(element), std::move(id), std::move(animation), std::move(animator));
}

// A damped spring: stiffness, damping and mass of the oscillator, and the distance under which
// it counts as at rest (when it would also move less than that in one frame).
struct Spring {
    float stiffness { 170 };
    float damping { 26 };
    float mass { 1 };
    float rest_threshold { 0.001f };
};

// Kept in doubles: a float position near a target of a few hundred pixels stops moving by
// less than its precision and would never come to rest.
struct SpringState {
    double value { 0 };
    double velocity { 0 };
    double target { 0 };
    Instant last {};
    bool at_rest { true };
};

// The value this frame of the spring kept under `id` (within the element being built), moving
// towards `target`. It starts at rest at its first target; while it moves it asks for frames.
float spring_value(Window& window, ElementId const& id, float target, Spring const& spring);

// Moves a spring state on to `now` (exposed for tests of the integration itself).
void step_spring(SpringState& state, Spring const& spring, Instant now);

} // namespace gui

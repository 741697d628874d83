// Keyed animations and springs, with time from the App's clock.
#include <gui/animation.h>

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

struct AnimationState {
    Instant start;
};

// The longest step a spring takes in one frame: after a long idle time it moves on from where
// it was instead of jumping to the end.
constexpr Duration kLongestSpringStep = std::chrono::milliseconds(50);
constexpr double kSubstepSeconds = 0.001;

// The eased progress of an animation whose state lives under the global id in scope.
float progress_in_scope(Window& window, Animation const& animation)
{
    auto const now = window.now();
    auto state = window.element_state<AnimationState>(window.global_id(), [&] { return AnimationState { now }; });
    if (!window.app().animations_enabled()) {
        float const still = animation.oneshot ? 1.0f : 0.0f;
        return animation.easing ? animation.easing(still) : still;
    }
    auto const elapsed = std::chrono::duration<double>(now - state->start).count();
    auto const duration = std::chrono::duration<double>(animation.duration).count();
    double t = duration > 0 ? elapsed / duration : 1.0;
    if (animation.oneshot) {
        if (t < 1)
            window.request_animation_frame();
        t = std::min(t, 1.0);
    } else {
        window.request_animation_frame();
        t = std::fmod(t, 1.0);
    }
    auto const progress = static_cast<float>(t);
    return animation.easing ? animation.easing(progress) : progress;
}

} // namespace

float linear(float t)
{
    return std::clamp(t, 0.0f, 1.0f);
}

float ease_out_cubic(float t)
{
    float const u = 1 - std::clamp(t, 0.0f, 1.0f);
    return 1 - u * u * u;
}

float ease_in_out(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
}

float animation_progress(Window& window, ElementId const& id, Animation const& animation)
{
    return window.with_element_id(&id, [&] { return progress_in_scope(window, animation); });
}

namespace detail {

AnimationElementBase::AnimationElementBase(ElementId id, Animation animation)
    : m_id(std::move(id))
    , m_animation(std::move(animation))
{
}

LayoutId AnimationElementBase::request_layout(Window& window, App& app)
{
    // AnyElement has pushed this element's id: the state lives under the path as it stands.
    if (can_build())
        m_built = build(progress_in_scope(window, m_animation));
    return m_built.request_layout(window, app);
}

void AnimationElementBase::prepaint(Bounds, Window& window, App& app)
{
    m_built.prepaint(window, app);
}

void AnimationElementBase::paint(Bounds, Window& window, App& app)
{
    m_built.paint(window, app);
}

} // namespace detail

void step_spring(SpringState& state, Spring const& spring, Instant now)
{
    auto step = std::min<Duration>(now - state.last, kLongestSpringStep);
    state.last = now;
    if (state.at_rest || step <= Duration::zero())
        return;
    double remaining = std::chrono::duration<double>(step).count();
    double const mass = spring.mass > 0 ? spring.mass : 1;
    while (remaining > 0) {
        double const dt = std::min(remaining, kSubstepSeconds);
        double const force = -spring.stiffness * (state.value - state.target) - spring.damping * state.velocity;
        // Semi-implicit Euler: stable for the stiff springs controls use at this step size.
        state.velocity += force / mass * dt;
        state.value += state.velocity * dt;
        remaining -= dt;
    }
    double const frame = std::chrono::duration<double>(Window::animation_frame_interval).count();
    if (std::abs(state.value - state.target) < spring.rest_threshold
        && std::abs(state.velocity) * frame < spring.rest_threshold) {
        state.value = state.target;
        state.velocity = 0;
        state.at_rest = true;
    }
}

float spring_value(Window& window, ElementId const& id, float target, Spring const& spring)
{
    return window.with_element_id(&id, [&] {
        auto const now = window.now();
        auto state = window.element_state<SpringState>(window.global_id(), [&] {
            return SpringState { target, 0, target, now, true };
        });
        if (!window.app().animations_enabled()) {
            *state = SpringState { target, 0, target, now, true };
            return target;
        }
        if (state->at_rest) {
            state->last = now;
            if (target != state->target) {
                state->target = target;
                state->at_rest = false;
            }
        } else {
            state->target = target;
            step_spring(*state, spring, now);
        }
        if (!state->at_rest)
            window.request_animation_frame();
        return static_cast<float>(state->value);
    });
}

} // namespace gui

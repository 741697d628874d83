// The kit's slider: `SliderState`, the entity a view keeps with the range, the step, the value and
// where the bar was last laid out, which turns pointer positions into values; and `Slider`, built
// every frame around it, which draws the bar, the filled part and the thumb and wires the pointer
// to the state.
#pragma once

#include <gui/app.h>
#include <gui/element.h>
#include <gui/entity_id.h>
#include <gui/geometry.h>
#include <gui/setter.h>
#include <gui/style.h>
#include <gui/window.h>

#include <cstdint>
#include <memory>

namespace kovex::kit {

struct SliderEvent {
    enum class Kind : std::uint8_t {
        // The pointer gave a new value.
        Change = 0,
        // The left button went up after the pointer had set the value.
        Release = 1,
    };
    Kind kind { Kind::Change };
    float value { 0 };
    bool operator==(SliderEvent const&) const = default;
};

struct SliderState {
    using Event = SliderEvent;

    // The bar as last laid out, in window pixels, written by its probe at every frame.
    std::shared_ptr<gui::Bounds> bounds { std::make_shared<gui::Bounds>() };
    float min { 0 };
    float max { 100 };
    // 0 or less: no snapping.
    float step { 1 };
    float value { 0 };
    // A press on the bar or a drag set the value; the left button is still down.
    bool dragging { false };
};

// Range 0 to 100, step 1, value 0.
SliderState new_slider_state();
// Builders before the entity is made: each stores what it is given, unclamped and unsnapped.
SliderState slider_min(SliderState state, float min);
SliderState slider_max(SliderState state, float max);
SliderState slider_step(SliderState state, float step);
SliderState slider_value(SliderState state, float value);

// From code: a different value is stored and notified, as it is, with no event.
void slider_set_value(SliderState& state, float value, gui::Context<SliderState>& cx);

// The value at the pointer's x on the bar last laid out, snapped to the step and clamped to the
// range; a new one is stored, emitted as a Change and notified.
void slider_set_from_pointer(SliderState& state, gui::Point<gui::Pixels> pointer, gui::Context<SliderState>& cx);

// What the pointer carries while a slider is dragged: whose state it moves. It is also the
// drag's preview, which draws nothing.
struct DragSlider {
    gui::EntityId slider;

    gui::AnyElement render(gui::Window& window, gui::Context<DragSlider>& cx);
};

class Slider : public gui::Styled<Slider> {
public:
    explicit Slider(gui::Entity<SliderState> state);

    // The caller's styling of the outer element. Its background is the bar's fill (the
    // palette's accent when unset) and its text colour the thumb's core (white when unset).
    gui::StyleRefinement& style() { return m_style; }
    gui::StyleRefinement const& style() const { return m_style; }

    gui::Entity<SliderState> state;
    // The bar alone: no thumb, no pointer.
    bool disabled { false };

    GUI_SETTER(Slider, with_disabled(bool value), disabled = value);

    gui::AnyElement into_element(gui::Window& window, gui::App& app) &&;

private:
    gui::StyleRefinement m_style;
};

// An enabled slider of the state with an empty style.
Slider new_slider(gui::Entity<SliderState> state);

} // namespace kovex::kit

// The slider's state operations (pointer to value, the value from code) and the slider drawn
// into elements: the bar with its filled part, the thumb, the bar's bounds probe and the press,
// drag and release handlers.
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/slider.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/color.h>
#include <gui/elements/canvas.h>
#include <gui/elements/div.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kovex::kit {

namespace {

constexpr gui::Pixels fully_round = 9999;

// Where the value lies along the bar, 0 at min and 1 at max; a value outside the range is drawn
// at the nearer end, and an empty or reversed range at the left end.
float shown_fraction(SliderState const& state)
{
    float const span = state.max - state.min;
    if (!(span > 0))
        return 0;
    float const t = (state.value - state.min) / span;
    return std::isnan(t) ? 0 : std::clamp(t, 0.0f, 1.0f);
}

// Releases after the pointer set the value end the gesture.
void end_drag(gui::WeakEntity<SliderState> const& weak, gui::App& app)
{
    weak.update(app, [](SliderState& state, gui::Context<SliderState>& cx) {
        if (!state.dragging)
            return;
        state.dragging = false;
        cx.emit(SliderEvent { SliderEvent::Kind::Release, state.value });
    });
}

void set_from_pointer(gui::WeakEntity<SliderState> const& weak, gui::Point<gui::Pixels> pointer, gui::App& app)
{
    weak.update(app,
        [pointer](SliderState& state, gui::Context<SliderState>& cx) { slider_set_from_pointer(state, pointer, cx); });
}

// An element of its parent's size that draws nothing and hands its bounds to the state.
gui::Canvas bounds_probe(std::shared_ptr<gui::Bounds> cell)
{
    auto probe = gui::canvas([cell = std::move(cell)](gui::Bounds bounds, gui::Window&, gui::App&) { *cell = bounds; },
        [](gui::Bounds, gui::Window&, gui::App&) {});
    probe.w_full().h_full();
    return probe;
}

} // namespace

SliderState new_slider_state()
{
    return SliderState {};
}

SliderState slider_min(SliderState state, float min)
{
    state.min = min;
    return state;
}

SliderState slider_max(SliderState state, float max)
{
    state.max = max;
    return state;
}

SliderState slider_step(SliderState state, float step)
{
    state.step = step;
    return state;
}

SliderState slider_value(SliderState state, float value)
{
    state.value = value;
    return state;
}

void slider_set_value(SliderState& state, float value, gui::Context<SliderState>& cx)
{
    if (value == state.value)
        return;
    state.value = value;
    cx.notify();
}

void slider_set_from_pointer(SliderState& state, gui::Point<gui::Pixels> pointer, gui::Context<SliderState>& cx)
{
    state.dragging = true;
    // A range with no ends gives no value: the pointer leaves it as it is.
    if (std::isnan(state.min) || std::isnan(state.max))
        return;
    auto const& bar = *state.bounds;
    float const width = bar.size.width;
    float const t = width > 0 ? std::clamp((pointer.x - bar.origin.x) / width, 0.0f, 1.0f) : 0.0f;
    float value = state.min + (state.max - state.min) * t;
    if (state.step > 0)
        value = state.min + std::round((value - state.min) / state.step) * state.step;
    // Either order of the ends maps; clamping needs them ordered.
    value = std::clamp(value, std::min(state.min, state.max), std::max(state.min, state.max));
    if (value == state.value)
        return;
    state.value = value;
    cx.emit(SliderEvent { SliderEvent::Kind::Change, value });
    cx.notify();
}

gui::AnyElement DragSlider::render(gui::Window&, gui::Context<DragSlider>&)
{
    return gui::AnyElement(gui::div());
}

Slider::Slider(gui::Entity<SliderState> handle)
    : state(std::move(handle))
{
}

Slider new_slider(gui::Entity<SliderState> state)
{
    return Slider(std::move(state));
}

gui::AnyElement Slider::into_element(gui::Window&, gui::App& app) &&
{
    auto const& current = state.read(app);
    float const t = shown_fraction(current);
    auto const id = state.id();
    auto const weak = state.downgrade();
    gui::Fill const fill = m_style.background.value_or(gui::Fill(theme_color(&ThemePalette::accent, app)));
    gui::Hsla const core = m_style.text.color.value_or(gui::white());

    auto bar = gui::div();
    bar.id("slider-bar")
        .relative()
        .w_full()
        .h(gui::rems(0.375f))
        .bg(gui::fill_opacity(fill, 0.2f))
        .hover(gui::styled().bg(gui::fill_opacity(fill, 0.4f)))
        .rounded(gui::px(fully_round));
    bar.child(gui::div()
                  .absolute()
                  .left(gui::px(0))
                  .right(gui::relative(1 - t))
                  .h_full()
                  .bg(fill)
                  .rounded(gui::px(fully_round)));

    DragSlider const payload { id };
    auto const preview = [](DragSlider const& dragged, gui::Point<gui::Pixels>, gui::Window&, gui::App& a) {
        return a.new_entity(DragSlider(dragged));
    };

    if (disabled) {
        bar.child(gui::div().id(gui::ElementId("slider-thumb", id)));
    } else {
        auto thumb = gui::div();
        thumb.id(gui::ElementId("slider-thumb", id))
            .absolute()
            .top(gui::px(-5))
            .left(gui::relative(t))
            .ml(gui::px(-8))
            .size(gui::rems(1))
            .p(gui::px(1))
            .flex()
            .items_center()
            .justify_center()
            .flex_shrink_0()
            .bg(gui::fill_opacity(fill, 0.5f))
            .shadow({ gui::BoxShadow { gui::black().opacity(0.05f), { 0, 1 }, 2, 0 } })
            .rounded(gui::px(fully_round))
            // Pressing the thumb keeps the value where it is; only moving it drags.
            .on_mouse_down(gui::MouseButton::Left,
                [](gui::MouseDownEvent const&, gui::Window& w, gui::App&) { w.stop_propagation(); })
            .on_drag(payload, preview)
            .child(gui::div().size_full().flex_shrink_0().bg(core).rounded(gui::px(fully_round)));
        bar.child(std::move(thumb));
    }
    bar.child(bounds_probe(current.bounds));

    auto container = row_box();
    container.id("slider-bar-container").w_full().h(gui::rems(1.5f)).flex_shrink_0();
    if (!disabled) {
        container
            .on_mouse_down(gui::MouseButton::Left,
                [weak](gui::MouseDownEvent const& event, gui::Window&, gui::App& a) {
                    set_from_pointer(weak, event.position, a);
                })
            .on_drag(payload, preview)
            // Every move of a dragged slider in the window, wherever the pointer is; only this
            // slider's own drag moves it.
            .on_drag_move<DragSlider>([weak, id](gui::Point<gui::Pixels> pointer, DragSlider const& dragged,
                                          gui::Bounds, gui::Window&, gui::App& a) {
                if (dragged.slider == id)
                    set_from_pointer(weak, pointer, a);
            });
    }
    container.child(std::move(bar));

    auto outer = gui::div();
    outer.id(gui::ElementId("slider", id)).flex().items_center().justify_center().flex_1().w_full();
    outer.refine_style(m_style);
    // The caller's background colours the bar only.
    outer.style().background.reset();
    if (!disabled) {
        outer
            .on_mouse_up(gui::MouseButton::Left,
                [weak](gui::MouseUpEvent const&, gui::Window&, gui::App& a) { end_drag(weak, a); })
            .on_mouse_up_out([weak](gui::MouseUpEvent const& event, gui::Window&, gui::App& a) {
                if (event.button == gui::MouseButton::Left)
                    end_drag(weak, a);
            });
    }
    outer.child(std::move(container));
    return gui::AnyElement(std::move(outer));
}

} // namespace kovex::kit

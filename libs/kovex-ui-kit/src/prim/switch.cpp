// The switch drawn into elements: its track and thumb by size and state, the thumb's slide and
// the press that asks the view for the other value.
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/animation_steps.h>
#include <kovex/kit/prim/keyed_state.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/switch.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/animation.h>
#include <gui/elements/div.h>

#include <cstdint>
#include <utility>

namespace kovex::kit {

namespace {

// In px; the label's font size in rems.
struct SwitchGeometry {
    float track_width;
    float track_height;
    float thumb;
    float label_font;
};

constexpr SwitchGeometry small_geometry { 28, 16, 12, 0.875f };
constexpr SwitchGeometry regular_geometry { 36, 20, 16, 1 };
constexpr float track_border = 2;

SwitchGeometry const& geometry_of(ControlSize size)
{
    return size == ControlSize::Xs || size == ControlSize::Sm ? small_geometry : regular_geometry;
}

// What is left of the track inside its borders once the thumb is in.
float travel_of(SwitchGeometry const& geometry)
{
    return geometry.track_width - 2 * track_border - geometry.thumb;
}

} // namespace

Switch::Switch(gui::ElementId element_id)
    : id(std::move(element_id))
{
}

Switch new_switch(gui::ElementId id)
{
    return Switch(std::move(id));
}

gui::AnyElement Switch::into_element(gui::Window& window, gui::App& app) &&
{
    auto const& geometry = geometry_of(size);
    float const travel = travel_of(geometry);

    auto on_color = color.value_or(theme_color(&ThemePalette::accent, app));
    auto thumb_color = gui::white();
    if (disabled) {
        on_color = on_color.opacity(0.5f);
        thumb_color = thumb_color.opacity(0.35f);
    }

    auto thumb = gui::div();
    // Rounder than half its side, so that it is a circle.
    thumb.size(gui::px(geometry.thumb))
        .rounded(gui::px(geometry.track_height))
        .bg(thumb_color)
        .shadow(popover_shadows(gui::black().opacity(0.1f)));

    auto track = gui::div();
    track.w(gui::px(geometry.track_width))
        .h(gui::px(geometry.track_height))
        .rounded(gui::px(geometry.track_height))
        .flex()
        .items_center()
        .border(gui::px(track_border))
        .border_color(gui::transparent_black())
        .bg(checked ? on_color : theme_color(&ThemePalette::input_border, app));

    std::optional<gui::Entity<bool>> settled;
    if (!disabled)
        settled = keyed_control_state(window, id, checked, app);
    if (settled && settled->read(app) != checked) {
        // Every frame of the slide asks again; each task writes the same value.
        start_settle(*settled, checked, app);
        std::uint8_t const on = checked ? 1 : 0;
        track.child(gui::with_animation(std::move(thumb), gui::ElementId("move", on), fast_animation(),
            [travel, on](gui::Div knob, float t) { return switch_knob_step(std::move(knob), t, travel, on); }));
    } else {
        track.child(std::move(thumb).left(gui::px(checked ? travel : 0)));
    }

    auto row = row_box();
    row.id(id).items_start().gap(gui::rems(0.5f)).child(std::move(track));
    if (label) {
        row.child(gui::div()
                      .line_height(gui::px(geometry.track_height))
                      .text_size(gui::rems(geometry.label_font))
                      .child(*label));
    }
    if (on_click && !disabled) {
        row.on_mouse_down(gui::MouseButton::Left,
            [handler = on_click, settled, checked = checked](gui::MouseDownEvent const&, gui::Window& w, gui::App& a) {
                w.stop_propagation();
                // A view that keeps the value as it was then has nothing to slide.
                settled->update(a, [checked](bool& value, gui::Context<bool>&) { value = checked; });
                (*handler)(!checked, w, a);
            });
    }

    return gui::AnyElement(gui::div().refine_style(m_style).child(std::move(row)));
}

} // namespace kovex::kit

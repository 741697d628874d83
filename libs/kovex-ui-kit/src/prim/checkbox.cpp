// The checkbox drawn into elements: its box, mark and label by size and state, the mark's fade,
// the focus ring, and the press and click that leave the focus alone and ask the view for the
// other value.
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/checkbox.h>
#include <kovex/kit/prim/control_utils.h>
#include <kovex/kit/prim/keyed_state.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/animation.h>
#include <gui/elements/div.h>
#include <gui/elements/svg.h>
#include <gui/focus.h>

#include <array>
#include <optional>
#include <utility>

namespace kovex::kit {

namespace {

// By ControlSize, in rems: the box's side and the row's text; the mark is 0.25 rem smaller.
constexpr std::array<float, 4> box_rems { 0.75f, 0.875f, 1.0f, 1.125f };
constexpr float mark_inset_rems = 0.25f;
constexpr float ring_outset = 3.5f;

struct CheckboxColors {
    gui::Hsla border;
    gui::Hsla fill;
    gui::Hsla mark;
    gui::Hsla text;
};

CheckboxColors colors_of(bool checked, bool disabled, gui::App& app)
{
    float const faded = disabled ? 0.5f : 1.0f;
    auto const text = theme_color(disabled ? &ThemePalette::text_muted : &ThemePalette::text, app);
    if (checked) {
        auto const accent = theme_color(&ThemePalette::accent, app).opacity(faded);
        return { accent, accent, theme_color(&ThemePalette::on_accent, app).opacity(faded), text };
    }
    return { theme_color(&ThemePalette::input_border, app).opacity(faded), control_surface_color(app), {}, text };
}

// Just outside the row on every side, round its corners.
gui::Div focus_ring(gui::App& app)
{
    return gui::div()
        .absolute()
        .inset(gui::px(-ring_outset))
        .border(gui::px(1.5f))
        .border_color(theme_color(&ThemePalette::focus_ring, app).opacity(0.2f))
        .rounded(gui::px(4.5f));
}

} // namespace

Checkbox::Checkbox(gui::ElementId element_id)
    : id(std::move(element_id))
{
}

Checkbox new_checkbox(gui::ElementId id)
{
    return Checkbox(std::move(id));
}

gui::AnyElement Checkbox::into_element(gui::Window& window, gui::App& app) &&
{
    float const box_side = box_rems.at(static_cast<std::size_t>(size));
    auto const colors = colors_of(checked, disabled, app);
    auto focus = keyed_control_state(window, id, gui::FocusHandle {}, app).read(app);
    bool const focused = !disabled && window.focused() == focus.id();

    auto mark = gui::div();
    mark.absolute().top(gui::px(1)).left(gui::px(1)).size(gui::rems(box_side - mark_inset_rems));
    // An unchecked box has no mark to fade: it is gone at once.
    if (checked)
        mark.child(gui::svg().path("icons/check.svg").size_full().text_color(colors.mark));

    auto box = gui::div();
    box.relative()
        .size(gui::rems(box_side))
        .flex_shrink_0()
        .border(gui::px(1))
        .border_color(colors.border)
        .rounded(gui::px(4))
        .bg(colors.fill);
    if (!disabled)
        box.shadow({ gui::BoxShadow { gui::black().opacity(0.05f), { 0, 1 }, 2, 0 } });

    std::optional<gui::Entity<bool>> settled;
    if (!disabled)
        settled = keyed_control_state(window, id, checked, app);
    if (settled && settled->read(app) != checked) {
        // Every frame of the fade asks again; each task writes the same value.
        start_settle(*settled, checked, app);
        box.child(gui::with_animation(std::move(mark), gui::ElementId("toggle", checked ? 1 : 0), gui::Animation {},
            [checked = checked](gui::Div shown, float t) { return check_mark_step(std::move(shown), t, checked); }));
    } else {
        box.child(std::move(mark));
    }

    auto row = row_box();
    row.id(id)
        .relative()
        .items_start()
        .gap(gui::rems(0.5f))
        .line_height(gui::relative(1))
        .text_color(colors.text)
        .text_size(gui::rems(box_side))
        .rounded(gui::px(3))
        .refine_style(m_style);
    if (!disabled)
        row.track_focus(focus.tab_stop(tab_stop).tab_index(tab_index));
    row.child(std::move(box));

    if (label || !m_children.empty()) {
        auto column = column_box();
        column.flex_1().overflow_hidden().line_height(gui::relative(1.2f)).gap(gui::rems(0.25f));
        if (label) {
            column.child(
                gui::div().w_full().h_full().text_color(colors.text).line_height(gui::relative(1)).child(*label));
        }
        column.children(std::move(m_children));
        row.child(std::move(column));
    }
    if (focused)
        row.child(focus_ring(app));

    // The checkbox takes the keyboard only through Tab: a press leaves the focus where it is.
    row.on_mouse_down(
        gui::MouseButton::Left, [](gui::MouseDownEvent const&, gui::Window& w, gui::App&) { w.prevent_default(); });
    if (on_click && !disabled) {
        row.on_click(checkbox_click_handler(
            checked, [handler = on_click](bool value, gui::Window& w, gui::App& a) { (*handler)(value, w, a); }));
    }

    return gui::AnyElement(gui::div().child(std::move(row)));
}

} // namespace kovex::kit

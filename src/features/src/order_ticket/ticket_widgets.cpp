// The ticket's shared element builders: action button, step buttons, field rows, choice chips,
// the chip box, the vertical rule, notes, chips and label rows.
#include <kovex/features/order_ticket/ticket_widgets.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/text.h>

namespace kovex::features::order_ticket {

namespace {

using kit::ThemePalette;

// Looks a palette colour up through the current theme. The slot comes in as a pointer to member,
// so a caller can pick it with a plain conditional, as ticket_field_frame and
// position_effect_badge do.
gui::Hsla role(std::uint32_t ThemePalette::*member, gui::App& app)
{
    return kit::theme_color(member, app);
}

// Replaces the alpha and does not scale it. A caller that wants a fraction of a colour's own alpha
// multiplies first, as the enter hint does with on_accent.a * 0.4. The colour is a copy, so the
// caller's value stays as it was.
gui::Hsla with_alpha(gui::Hsla color, float alpha)
{
    color.a = alpha;
    return color;
}

// The base of every chip: an equal share of the group's width, centred, 13 px.
gui::Div chip_base(gui::ElementId id, std::string label)
{
    auto chip = gui::div();
    // The zero basis is what makes the shares equal: with three chips in 300 px of free width each
    // gets 100 px, however long its label. The zero minimum width lets a chip become narrower than
    // its text.
    chip.id(std::move(id))
        .flex_grow(1)
        .flex_shrink(1)
        .flex_basis(gui::px(0))
        .min_w(gui::px(0))
        .h_full()
        .flex()
        .items_center()
        .justify_center()
        .rounded(gui::px(3))
        .text_size(kit::design_px(13))
        .font_weight(500)
        .child(std::move(label));
    return chip;
}

} // namespace

// A disabled button keeps its size, id and focus tracking; it loses its handlers and half of its
// fill's alpha. The enter hint is drawn whenever it is asked for, enabled or not, and binds no key
// by itself.
gui::Div ticket_action_button(gui::ElementId id, std::string label, std::uint32_t fill, bool enabled,
    bool show_enter_hint, gui::FocusHandle focus, gui::ClickListener on_click, gui::App& app)
{
    auto const on_accent = role(&ThemePalette::on_accent, app);
    auto button = gui::div();
    // The focus ring is a shadow with a spread, not a border, so showing it takes no room in the
    // layout and the label does not move.
    button.id(std::move(id))
        .track_focus(std::move(focus))
        .focus_visible(
            gui::styled().shadow({ gui::BoxShadow { role(&ThemePalette::focus_ring, app), {}, 0.0f, 2.0f } }))
        .w_full()
        .h(kit::design_px(40))
        .p_x(gui::px(8))
        .gap(gui::rems(0.5f))
        .flex()
        .items_center()
        .justify_center()
        .overflow_hidden()
        .rounded(gui::px(6))
        .bg(with_alpha(gui::rgb(fill), enabled ? 1.0f : 0.5f))
        .text_size(kit::design_px(13))
        .font_weight(600)
        .text_color(on_accent);
    // The handler is attached here and nowhere else, so a disabled button drops on_click together
    // with the hover and pressed looks.
    if (enabled) {
        button.cursor(gui::CursorStyle::PointingHand)
            .hover(gui::styled().opacity(0.9f))
            .active(gui::styled().opacity(0.8f))
            .on_click(std::move(on_click));
    }
    // The label sits in its own shrinkable box so that a long one ends in an ellipsis. The hint
    // beside it refuses to shrink and therefore stays readable.
    button.child(
        gui::div().min_w(gui::px(0)).overflow_hidden().whitespace_nowrap().text_ellipsis().child(std::move(label)));
    if (show_enter_hint)
        button.child(gui::div()
                         .flex_shrink_0()
                         .p_x(gui::px(5))
                         .rounded(gui::px(4))
                         .border(gui::px(1))
                         .border_color(with_alpha(on_accent, on_accent.a * 0.4f))
                         .text_size(kit::design_px(11))
                         .opacity(0.8f)
                         .child("\u21b5"));
    return button;
}

// Fills its parent's height, so it needs a parent with a set height, such as the 36 px of
// ticket_stepper_row. There is no disabled form: a click at either end of the value's range still
// reaches on_click.
gui::Div ticket_step_button(gui::ElementId id, std::string label, gui::ClickListener on_click, gui::App& app)
{
    auto button = gui::div();
    button.id(std::move(id))
        .w(gui::px(24))
        .h_full()
        .flex_shrink_0()
        .flex()
        .items_center()
        .justify_center()
        .cursor(gui::CursorStyle::PointingHand)
        .text_size(kit::design_px(14))
        .text_color(role(&ThemePalette::text_muted, app))
        .hover(kit::state_style::hover_bg_text(app))
        .on_click(std::move(on_click))
        .child(std::move(label));
    return button;
}

// Stacks the caption line, the control and the optional note in a column. Absent parts add no
// child, so a row without a note has one 6 px gap and a row with one has two.
gui::Div ticket_field_row(std::string label, std::optional<gui::AnyElement> trailing, gui::AnyElement control,
    std::optional<FieldNote> note, gui::App& app)
{
    auto caption = kit::row_box();
    caption.h(gui::px(20))
        .gap(gui::rems(0.5f))
        .justify_between()
        .child(gui::div()
                   .text_size(kit::design_px(12))
                   .font_weight(500)
                   .text_color(role(&ThemePalette::text, app))
                   .child(std::move(label)));
    // The caption line spreads its children apart, so the trailing element lands at the far edge.
    // Without it the label stays at the start.
    if (trailing)
        caption.child(std::move(*trailing));
    auto row = kit::column_box();
    row.min_w(gui::px(0)).gap(gui::px(6)).child(std::move(caption)).child(std::move(control));
    // Only the text is moved out of the note; its colour and anchor are still read afterwards. The
    // anchor goes on the note's own element, so it marks the message and not the whole field.
    if (note) {
        auto text = order_note_text(std::move(note->text), note->color, app);
        if (note->anchor)
            text.reveal_anchor(*note->anchor);
        row.child(std::move(text));
    }
    return row;
}

// Decides the look only and attaches no click handler; a caller that wants clicks adds one to the
// returned element. The accent matters just for a selected chip: an unselected chip with an accent
// looks the same as one without.
gui::Div ticket_choice_chip(
    gui::ElementId id, std::string label, bool selected, std::optional<std::uint32_t> accent, gui::App& app)
{
    auto chip = chip_base(std::move(id), std::move(label));
    // This test must come before the plain selected one, which would otherwise take accented chips
    // too. The weight of 600 replaces the 500 set by chip_base.
    if (selected && accent) {
        chip.bg(gui::rgb(*accent)).text_color(role(&ThemePalette::on_accent, app)).font_weight(600);
    } else if (selected) {
        // Selected without an accent: the chip is raised from the box by the surface colour, a
        // border and a faint shadow one pixel down.
        chip.bg(role(&ThemePalette::surface, app))
            .border(gui::px(1))
            .border_color(role(&ThemePalette::border, app))
            .shadow({ gui::BoxShadow { gui::hsla(0, 0, 0, 0.05f), { 0.0f, 1.0f }, 2.0f, 0.0f } })
            .text_color(role(&ThemePalette::text, app));
    } else {
        chip.cursor(gui::CursorStyle::PointingHand)
            .text_color(role(&ThemePalette::text_muted, app))
            .hover(kit::state_style::hover_text(app));
    }
    return chip;
}

// Shares chip_base with the selectable chip, so a choice that becomes unavailable keeps its place
// and width. It gets neither a pointer cursor nor a hover style.
gui::Div ticket_choice_chip_unavailable(gui::ElementId id, std::string label, gui::App& app)
{
    auto chip = chip_base(std::move(id), std::move(label));
    chip.text_color(role(&ThemePalette::text_subtle, app));
    return chip;
}

// Returns the empty container; the caller adds the chips. Its fixed height is what their full
// height is measured against, and it equals that of ticket_stepper_row.
gui::Div ticket_choice_box_style(gui::App& app)
{
    auto box = gui::div();
    box.flex()
        .flex_row()
        .items_center()
        .w_full()
        .h(gui::px(36))
        .p(gui::px(3))
        .gap(gui::px(3))
        .rounded(gui::px(6))
        .bg(role(&ThemePalette::elevated, app))
        .border(gui::px(1))
        .border_color(role(&ThemePalette::border, app));
    return box;
}

// The input draws no border of its own because the row around it draws the frame. Tabular figures
// give the digits one width, so a value does not jitter as it changes.
gui::AnyElement ticket_number_input(gui::Entity<kit::InputState> const& state, std::optional<std::string> prefix,
    bool disabled, gui::Window& window, gui::App& app)
{
    auto input = kit::input_size(kit::new_input(state), kit::ControlSize::Md);
    input.p_x(gui::px(6)).font_family(kit::data_font_family(app)).font_features(kit::tabular_nums_features());
    // The with_ calls are made on a moved builder, so each result has to be stored again before
    // the next step.
    auto built = std::move(input).with_bordered(false).with_disabled(disabled);
    if (prefix)
        built = std::move(built).with_prefix(
            gui::AnyElement(gui::div().text_color(role(&ThemePalette::text_muted, app)).child(std::move(*prefix))));
    return std::move(built).into_element(window, app);
}

// A problem outranks focus: a focused field with a problem still gets the down colour.
gui::Hsla ticket_field_frame(bool problem, bool focused, gui::App& app)
{
    if (problem)
        return role(&ThemePalette::down, app);
    return role(focused ? &ThemePalette::text_muted : &ThemePalette::border, app);
}

// The frame colour and the focus ring are separate inputs, so a problem frame and a ring can show
// together. Clipping the overflow keeps the step buttons' hover fill inside the rounded corners.
gui::Div ticket_stepper_row(gui::ElementId minus, gui::ElementId plus, gui::AnyElement input, gui::Hsla frame,
    bool focused, gui::ClickListener down, gui::ClickListener up, gui::App& app)
{
    auto row = kit::row_box();
    if (focused)
        row.refine_style(kit::state_style::focus_ring(app));
    row.w_full()
        .h(gui::px(36))
        .rounded(gui::px(6))
        .border(gui::px(1))
        .border_color(frame)
        .bg(role(&ThemePalette::elevated, app))
        .overflow_hidden()
        .child(ticket_step_button(std::move(minus), "\u2212", std::move(down), app))
        .child(ticket_vertical_divider(app))
        .child(gui::div().flex_grow(1).flex_shrink(1).flex_basis(gui::px(0)).min_w(gui::px(0)).child(std::move(input)))
        .child(ticket_vertical_divider(app))
        .child(ticket_step_button(std::move(plus), "+", std::move(up), app));
    return row;
}

// Needs a parent with a height to fill. Refusing to shrink keeps the single pixel from being
// squeezed away in a tight row.
gui::Div ticket_vertical_divider(gui::App& app)
{
    auto rule = gui::div();
    rule.flex_shrink_0().w(gui::px(1)).h_full().bg(role(&ThemePalette::border, app));
    return rule;
}

// The colour arrives already resolved, so no palette lookup happens here.
gui::Div order_note_text(std::string text, std::uint32_t color, gui::App&)
{
    auto note = gui::div();
    note.text_size(kit::design_px(11)).text_color(gui::rgb(color)).child(std::move(text));
    return note;
}

// The border is derived from the text colour at half alpha, so a caller supplies two colours and
// not three.
gui::Div order_control_chip(std::string text, std::uint32_t color, std::uint32_t background, gui::App&)
{
    auto chip = gui::div();
    chip.w_full()
        .p_x(gui::px(10))
        .p_y(gui::px(8))
        .rounded(gui::px(6))
        .border(gui::px(1))
        .border_color(with_alpha(gui::rgb(color), 0.5F))
        .bg(gui::rgb(background))
        .text_color(gui::rgb(color))
        .text_size(kit::design_px(12))
        .child(std::move(text));
    return chip;
}

// When the two texts do not fit, the value is the one cut with an ellipsis. Compact lowers the
// size from 12 to 11 and the value's weight from 500 to 400.
gui::Div order_control_field(std::string label, std::string value, bool compact, gui::App& app)
{
    auto row = kit::row_box();
    row.w_full()
        .justify_between()
        .gap(gui::px(8))
        .text_size(kit::design_px(compact ? 11 : 12))
        .child(gui::div().text_color(role(&ThemePalette::text_muted, app)).child(std::move(label)))
        .child(gui::div()
                   .min_w(gui::px(0))
                   .overflow_hidden()
                   .whitespace_nowrap()
                   .text_ellipsis()
                   .font_weight(compact ? 400 : 500)
                   .text_color(role(&ThemePalette::text, app))
                   .child(std::move(value)));
    return row;
}

// Returns a horizontal rule one pixel high and as wide as its parent, not a container.
gui::Div order_control_surface(gui::App& app)
{
    auto rule = gui::div();
    rule.w_full().h(gui::px(1)).bg(role(&ThemePalette::border, app));
    return rule;
}

// The letter and its colour both depend on closing: C in the warning colour, O in the muted one.
// The square keeps its 16 px in a crowded row.
gui::Div position_effect_badge(bool closing, gui::App& app)
{
    auto badge = gui::div();
    badge.flex()
        .w(gui::px(16))
        .h(gui::px(16))
        .flex_shrink_0()
        .items_center()
        .justify_center()
        .border(gui::px(1))
        .border_color(role(&ThemePalette::border, app))
        .rounded(gui::px(4))
        .text_size(kit::design_px(10))
        .font_weight(600)
        .text_color(role(closing ? &ThemePalette::warning : &ThemePalette::text_muted, app))
        .child(std::string(closing ? "C" : "O"));
    return badge;
}

// Takes the element by value, so the caller has to use the returned one.
gui::Div with_ticket_tooltip(gui::Div element, std::string id, std::string text, gui::Window& window, gui::App& app)
{
    // The id is copied for the trigger here and moved into the element below; swapping the two
    // steps would give the trigger an emptied string.
    auto const trigger
        = kit::tooltip_trigger_new(window, gui::ElementId(id), kit::text_tooltip_builder(std::move(text)), app);
    element.id(std::move(id));
    kit::wire_tooltip_trigger(element, trigger, app);
    return element;
}

} // namespace kovex::features::order_ticket

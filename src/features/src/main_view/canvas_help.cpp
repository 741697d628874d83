// The help button, its tooltip card and the card's rows.
#include <kovex/features/main_view/canvas_help.h>

#include <kovex/features/main_view/canvas_outline.h>
#include <kovex/features/main_view/canvas_tool_rail.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/color.h>

namespace kovex::features {

namespace {

using kit::theme_color;
using kit::ThemePalette;

} // namespace

// Builds the round question mark button and the card its tooltip shows. render_canvas_help_button
// places the button and wires a tooltip trigger to it; when the trigger asks for content, a
// HelpTooltip entity is created and its render lists canvas_help_rows, one help_key_row each. The
// key chips come from the same helper as the canvas's other chips.
gui::Div key_cap(std::string label, gui::App& app)
{
    // The same chip as the canvas's size and label chips.
    return canvas_label_chip(std::move(label), app);
}

gui::Div help_key_row(std::string keys, std::string description, gui::App& app)
{
    auto cap = key_cap(std::move(keys), app);
    // Padding and background are set after the chip is built, so they have the last word over what
    // the shared helper chose.
    cap.pt(gui::rems(0.125f))
        .pb(gui::rems(0.125f))
        .pl(gui::rems(0.375f))
        .pr(gui::rems(0.375f))
        .bg(theme_color(&ThemePalette::elevated, app));
    auto row = kit::row_box();
    row.gap(gui::rems(0.5f))
        .justify_between()
        .child(std::move(cap))
        .child(gui::div()
                   .text_size(gui::px(12))
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .child(std::move(description)));
    return row;
}

gui::AnyElement HelpTooltip::render(gui::Window&, gui::Context<HelpTooltip>& cx)
{
    auto& app = cx.app();
    auto card = kit::column_box();
    card.id("canvas-help-card")
        .gap(gui::rems(0.5f))
        .p(gui::rems(0.75f))
        .max_w(gui::px(canvas_help_max_width))
        .rounded(gui::px(6))
        .bg(theme_color(&ThemePalette::popover, app))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .shadow(kit::popover_shadows(gui::black().opacity(0.1f)))
        .child(gui::div()
                   .text_size(gui::px(12))
                   .font_weight(600)
                   .text_color(theme_color(&ThemePalette::text, app))
                   .child(std::string("Canvas navigation")));
    // Rows follow the heading in the table's own order. Keys and description are copied into
    // strings because the row takes ownership of its text.
    for (auto const& row : canvas_help_rows)
        card.child(help_key_row(std::string(row.keys), std::string(row.description), app));
    return gui::AnyElement(std::move(card));
}

gui::AnyElement render_canvas_help_button(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    auto button = kit::hover_bg_text(canvas_floating_tool(gui::div(), app), app);
    button.id("canvas-help")
        .bottom(gui::rems(0.75f))
        .flex()
        .items_center()
        .justify_center()
        .size(gui::px(28))
        .rounded(gui::px(9999))
        .text_size(gui::px(14))
        .font_weight(600)
        .text_color(theme_color(&ThemePalette::text_muted, app))
        .cursor(gui::CursorStyle::PointingHand)
        .child(chrome_bounds_probe(view.chrome_bounds, &CanvasChromeBounds::help_button))
        .child(std::string("?"));
    // The button sits in the left corner when the tool rail is on the right; otherwise it moves in
    // by the rail's clearance so the two do not overlap.
    if (canvas_rail_on_right(view))
        button.left(gui::rems(0.75f));
    else
        button.left(gui::px(canvas_rail_clearance));
    auto trigger = kit::tooltip_trigger_new(
        window, gui::ElementId("canvas-help"),
        [](gui::Window&, gui::App& tip_app) {
            return kit::new_tracked_tooltip(gui::AnyView(tip_app.new_entity(HelpTooltip {})), tip_app);
        },
        app);
    // The trigger has to be attached while the button is still a named element, before it is moved
    // into the returned one.
    kit::wire_tooltip_trigger(button, trigger, app);
    return gui::AnyElement(std::move(button));
}

} // namespace kovex::features

// The settings page's building blocks.
#include <kovex/features/settings/settings_blocks.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/keyed_state.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/focus.h>
#include <gui/style.h>

namespace kovex::features::settings {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Supplies the pieces that settings sections are assembled from, with colours looked up in the
// current theme on each call. Child elements are taken by value and moved into the result, so a
// caller can't reuse them. The list pieces nest: an optional header sits above a body that
// separates its rows and wraps them in a bordered card. Clickable pieces pass through
// clickable_settings_row, whose mouse and keyboard listeners share one handler through the pointer
// made here. The only state kept between renders is a focus handle, stored under the element's id.
SettingsClick settings_click(std::function<void(gui::Window&, gui::App&)> handler)
{
    return std::make_shared<std::function<void(gui::Window&, gui::App&)> const>(std::move(handler));
}

// Without a description no second line is added, so the column's gap takes no space either.
gui::Div settings_section_header(std::string title, std::optional<std::string> description, gui::App& app)
{
    auto header = kit::column_box();
    header.w_full().gap(design_px(2));
    header.child(gui::div()
                     .text_size(design_px(14))
                     .font_weight(500)
                     .text_color(theme_color(&ThemePalette::text, app))
                     .child(std::move(title)));
    if (description)
        header.child(gui::div()
                         .text_size(design_px(12))
                         .line_height(design_px(18))
                         .text_color(theme_color(&ThemePalette::text_muted, app))
                         .child(std::move(*description)));
    return header;
}

// Clipping the overflow keeps the backgrounds of rows inside the rounded corners.
gui::Div settings_card(gui::AnyElement child, gui::App& app)
{
    auto card = gui::div();
    card.w_full()
        .overflow_hidden()
        .rounded(design_px(6))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .bg(theme_color(&ThemePalette::surface, app))
        .child(std::move(child));
    return card;
}

// Puts a one-pixel line between neighbouring rows, never before the first or after the last: three
// rows get two lines, one row gets none. An empty list gives a card with no rows.
gui::Div settings_list_card_body(std::vector<gui::AnyElement> rows, gui::App& app)
{
    auto column = kit::column_box();
    column.w_full();
    bool first = true;
    for (auto& row : rows) {
        if (!first)
            column.child(gui::div().w_full().h(gui::px(1)).bg(theme_color(&ThemePalette::surface_muted, app)));
        first = false;
        column.child(std::move(row));
    }
    return settings_card(std::move(column), app);
}

// With no title the body is the column's only child, so the 12-unit gap doesn't appear and the
// card starts at the top.
gui::Div settings_list_card(std::optional<std::string> title, std::vector<gui::AnyElement> rows, gui::App& app)
{
    auto column = kit::column_box();
    column.w_full().gap(design_px(12));
    if (title)
        column.child(settings_section_header(std::move(*title), std::nullopt, app));
    column.child(settings_list_card_body(std::move(rows), app));
    return column;
}

gui::Div settings_row(std::string title, std::string description, gui::AnyElement control, gui::App& app)
{
    auto text = kit::column_box();
    // The text takes the width left over and, with its minimum at zero, may shrink and wrap when
    // the row is narrow.
    text.flex_1().min_w(gui::px(0)).gap(design_px(2));
    text.child(gui::div()
                   .text_size(design_px(13))
                   .font_weight(500)
                   .text_color(theme_color(&ThemePalette::text, app))
                   .child(std::move(title)));
    text.child(gui::div()
                   .text_size(design_px(12))
                   .line_height(design_px(18))
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .child(std::move(description)));
    auto row = kit::row_box();
    row.w_full().p_x(design_px(16)).p_y(design_px(14)).gap(design_px(24)).justify_between();
    row.child(std::move(text));
    // The wrapper doesn't flex, so the control keeps its own width while the text gives way.
    row.child(kit::row_box().flex_none().child(std::move(control)));
    return row;
}

// Adds focus, a pointer cursor and activation to a div the caller has already styled. The caller
// must set the same id on the element itself and give it a border, because only the border's
// colour is changed here to show focus.
gui::Div clickable_settings_row(gui::Div element, gui::ElementId const& id, gui::Hsla highlight, SettingsClick handler,
    gui::Window& window, gui::App& app, std::optional<gui::FocusHandle> given)
{
    // A handle passed in wins. Otherwise one is kept under id across renders, so rows need
    // distinct ids or they would share focus.
    auto focus = given ? *given : kit::keyed_control_state(window, id, gui::FocusHandle {}, app).read(app);
    bool const focused = window.focused() == focus.id();
    element.track_focus(focus.tab_index(0).tab_stop(true)).cursor(gui::CursorStyle::PointingHand);
    // Set after the caller's own styling, so the focus colour replaces a selected or plain border.
    if (focused)
        element.border_color(highlight);
    // Each listener copies the shared pointer, which keeps the handler alive after this function
    // returns. Ignoring keyboard clicks here stops one key press from running it twice.
    element.on_click([handler](gui::ClickEvent const& event, gui::Window& w, gui::App& a) {
        // The keys below handle the keyboard's activation.
        if (!event.keyboard)
            (*handler)(w, a);
    });
    element.on_key_down([handler](gui::KeyDownEvent const& event, gui::Window& w, gui::App& a) {
        auto const& key = event.keystroke.key;
        // Only a bare Enter or Space activates the row; Ctrl+Enter, for one, is left alone.
        if ((key == "enter" || key == "space") && event.keystroke.modifiers.none()) {
            (*handler)(w, a);
            // Stops just the keys handled here. Others, such as Escape, carry on to the elements
            // around the row.
            w.stop_propagation();
        }
    });
    return element;
}

// Selection shows in three ways at once: an accent border, a check mark and a stronger label
// colour.
gui::AnyElement settings_choice_row(gui::ElementId id, std::string label, bool selected, gui::AnyElement preview,
    gui::Hsla highlight, SettingsClick handler, gui::Window& window, gui::App& app)
{
    auto card = kit::column_box();
    card.id(id)
        .min_w(gui::px(0))
        .overflow_hidden()
        .gap(design_px(8))
        .p(design_px(8))
        .rounded(design_px(6))
        .border(gui::px(1))
        .bg(theme_color(&ThemePalette::surface, app));
    // Only an unselected tile reacts to hovering; the selected one keeps its surface background.
    if (selected)
        card.border_color(theme_color(&ThemePalette::accent, app));
    else
        card.border_color(theme_color(&ThemePalette::border, app))
            .hover(gui::styled().bg(theme_color(&ThemePalette::hover_bg, app)));
    card.child(std::move(preview));
    auto label_row = kit::row_box();
    label_row.w_full()
        .gap(design_px(4))
        .justify_center()
        .text_size(design_px(12))
        .font_weight(500)
        .text_color(theme_color(selected ? &ThemePalette::text : &ThemePalette::text_muted, app));
    if (selected)
        label_row.child(kit::new_icon(kit::IconName::Check)
                            .size(design_px(12))
                            .with_color(theme_color(&ThemePalette::accent, app)));
    label_row.child(std::move(label));
    card.child(std::move(label_row));
    // Done last, so that focus can override the border colour chosen above. id is used again here
    // after being set on the card, which is why it isn't moved earlier.
    return clickable_settings_row(std::move(card), id, highlight, std::move(handler), window, app);
}

// Uses the same padding as settings_row, so the text starts where a row's title would.
gui::Div settings_placeholder_row(std::string text, gui::App& app)
{
    auto row = gui::div();
    row.w_full()
        .p_x(design_px(16))
        .p_y(design_px(14))
        .text_size(design_px(13))
        .text_color(theme_color(&ThemePalette::text_muted, app))
        .child(std::move(text));
    return row;
}

gui::Div settings_note(std::string text, gui::App& app)
{
    auto note = gui::div();
    note.w_full()
        .text_size(design_px(12))
        .line_height(design_px(18))
        .text_color(theme_color(&ThemePalette::text_muted, app))
        .child(std::move(text));
    return note;
}

// Draws a 16-unit ring and, when selected, an 8-unit dot centred in it. A radius far above half
// the size makes both round.
gui::Div settings_radio_mark(bool selected, gui::App& app)
{
    auto mark = gui::div();
    mark.flex()
        .size(design_px(16))
        .flex_none()
        .items_center()
        .justify_center()
        .rounded(gui::px(9999))
        .border(gui::px(1))
        .border_color(theme_color(selected ? &ThemePalette::accent : &ThemePalette::border, app));
    if (selected)
        mark.child(gui::div().size(design_px(8)).rounded(gui::px(9999)).bg(theme_color(&ThemePalette::accent, app)));
    return mark;
}

gui::Div settings_divider(gui::App& app)
{
    auto rule = gui::div();
    // Not allowed to shrink, so the line keeps its one pixel in a crowded column.
    rule.w_full().h(gui::px(1)).flex_none().bg(theme_color(&ThemePalette::border, app));
    return rule;
}

} // namespace kovex::features::settings

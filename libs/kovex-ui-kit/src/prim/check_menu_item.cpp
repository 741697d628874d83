// The row of a drop-down menu with the check mark of the current option.
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/check_menu_item.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/svg.h>

namespace kovex::kit {

namespace {

gui::Div menu_item_row(
    gui::ElementId id, std::optional<gui::AnyElement> leading, std::string label, bool checked, gui::App& app)
{
    auto row = row_box();
    row.id(std::move(id))
        .w_full()
        .justify_between()
        .gap(design_px(8))
        .p_x(design_px(8))
        .p_y(design_px(6))
        .rounded(design_px(4))
        .text_size(design_px(13))
        .text_color(theme_color(&ThemePalette::popover_text, app))
        .cursor(gui::CursorStyle::PointingHand);
    row = pressed_secondary(hover_bg(std::move(row), app), app);
    if (leading)
        row.child(std::move(*leading));
    // One line: a label too long for the menu is clipped, never wrapped onto a taller row.
    row.child(filling(gui::div()).overflow_hidden().whitespace_nowrap().child(std::move(label)));
    if (checked) {
        row.child(gui::svg()
                      .path("icons/check.svg")
                      .size(design_px(14))
                      .flex_none()
                      .text_color(theme_color(&ThemePalette::text, app)));
    }
    return row;
}

} // namespace

gui::Div check_menu_item(gui::ElementId id, std::string label, bool checked, gui::App& app)
{
    return menu_item_row(std::move(id), std::nullopt, std::move(label), checked, app);
}

gui::Div check_menu_item(gui::ElementId id, gui::AnyElement leading, std::string label, bool checked, gui::App& app)
{
    return menu_item_row(std::move(id), std::move(leading), std::move(label), checked, app);
}

} // namespace kovex::kit

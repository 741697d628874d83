// The row action pill: accent colours, or the down colours for a destructive action.
#include <kovex/kit/table/row_action_button.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/table/row_press.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/elements/text.h>

#include <string>
#include <utility>

namespace kovex::kit {

gui::AnyElement row_action_button(std::uint64_t row, std::uint64_t index, RowAction action, TableRows const& rows,
    gui::WeakEntity<TableState> const& state, gui::Window& window, gui::App& app)
{
    auto const color = theme_color(action.danger ? &ThemePalette::down : &ThemePalette::accent, app);
    auto const hover_fill = theme_color(action.danger ? &ThemePalette::down_bg : &ThemePalette::up_bg, app);
    gui::ElementId const id("row-action-" + std::to_string(row) + "-" + std::to_string(index));

    auto button = row_box();
    button.id(id)
        .flex_none()
        .h(design_px(22))
        .p_x(design_px(10))
        .justify_center()
        .rounded(design_px(6))
        .text_size(design_px(11))
        .font_weight(600)
        .cursor(gui::CursorStyle::PointingHand)
        .border(gui::px(1))
        .border_color(color)
        .text_color(color)
        .hover(gui::styled().bg(hover_fill))
        .child(action.label ? *action.label : std::string());
    // The press names the action too: another action of the same order drawn in its place by the
    // release (Cancel where Edit was) takes nothing either.
    emit_on_row_click(button, row_press(rows, row, "action:" + (action.id ? *action.id : std::string())), state,
        table_event::RowActionClicked { action.id, row });
    rows.mark_row_action(row, action, button);

    if (action.tooltip) {
        auto trigger = tooltip_trigger_new(
            window, id,
            [build = action.tooltip, keep = action.tooltip_keep](
                gui::Window& w, gui::App& a) { return (*build)(w, a); },
            app);
        wire_tooltip_trigger(button, trigger, app);
    }
    return gui::AnyElement(std::move(button));
}

} // namespace kovex::kit

// The press record of a row's controls and the check its click makes.
#include <kovex/kit/table/row_press.h>

#include <utility>

namespace kovex::kit {

RowPress row_press(TableRows const& rows, std::uint64_t row, std::string control)
{
    return RowPress { row, std::move(control), rows.row_identity(row) };
}

bool row_click_acts(
    TableState const& state, RowPress const& built, std::optional<RowPress> const& pressed, bool keyboard)
{
    if (!keyboard && pressed != built)
        return false;
    return state.table && built.row < state.table->row_count()
        && state.table->row_identity(built.row) == built.identity;
}

void emit_on_row_click(gui::Div& control, RowPress built, gui::WeakEntity<TableState> const& state, TableEvent event)
{
    // In the capture phase, so that a control that keeps its presses from the row records it too.
    control.capture_any_mouse_down([state, built](gui::MouseDownEvent const& down, gui::Window&, gui::App& app) {
        if (down.button != gui::MouseButton::Left)
            return;
        state.update(app, [&](TableState& s, gui::Context<TableState>&) { s.press = built; });
    });
    control.on_click([state, built = std::move(built), event = std::move(event)](
                         gui::ClickEvent const& click, gui::Window& window, gui::App& app) {
        window.stop_propagation();
        state.update(app, [&](TableState& s, gui::Context<TableState>& cx) {
            auto const pressed = std::exchange(s.press, std::nullopt);
            if (row_click_acts(s, built, pressed, click.keyboard))
                cx.emit(event);
        });
    });
}

} // namespace kovex::kit

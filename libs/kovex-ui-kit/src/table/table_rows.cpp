// Body rows and frozen rows, their cells and their pointer listeners.
#include <kovex/kit/table/table_rows.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/table/row_action_button.h>
#include <kovex/kit/table/row_leads.h>
#include <kovex/kit/table/row_press.h>
#include <kovex/kit/table/table_cells.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <utility>
#include <vector>

namespace kovex::kit {

namespace {

// Alpha of the layer that dims a hovered row's cells under its actions.
constexpr float action_layer_alpha = 179.0F / 255.0F;

struct RowLook {
    std::optional<gui::Hsla> tint;
    bool hovered { false };
    bool highlighted { false };
};

RowLook row_look(TableState const& state, std::uint64_t row)
{
    RowLook look;
    look.tint = state.table->row_tint(row);
    look.hovered = state.hovered_row == row;
    look.highlighted = look.hovered || state.table->row_selected(row);
    return look;
}

// The container both parts of a row share: the density's row height, the bottom divider.
gui::Div row_container(gui::ElementId id, gui::App& app)
{
    auto const metrics = density_metrics(app);
    auto row = row_box();
    row.id(std::move(id))
        .relative()
        .w(gui::relative(1))
        .h(design_px(metrics.row_height_px))
        .text_size(design_px(metrics.text_px))
        .border_b(gui::px(1))
        .border_color(theme_color(&ThemePalette::surface_muted, app));
    return row;
}

// The double click, the right press and (when asked) the hover of a row part, all reporting
// `row`.
void add_row_listeners(
    gui::Div& part, std::uint64_t row, bool track_hover, bool hovered, gui::WeakEntity<TableState> const& state)
{
    part.on_any_mouse_down([state, row](gui::MouseDownEvent const& event, gui::Window& window, gui::App& app) {
            if (event.button == gui::MouseButton::Left) {
                // What the row stands for as the press lands: its double click acts only on that.
                state.update(app,
                    [&](TableState& s, gui::Context<TableState>&) { s.row_press = row_press(*s.table, row, "row"); });
                return;
            }
            if (event.button != gui::MouseButton::Right)
                return;
            window.stop_propagation();
            if (auto const live = state.upgrade())
                emit_table_event(*live, app, table_event::RowContextMenu { row, event.position });
        })
        .on_click([state, row](gui::ClickEvent const& event, gui::Window&, gui::App& app) {
            if (event.keyboard || event.click_count() != 2)
                return;
            state.update(app, [&](TableState& s, gui::Context<TableState>& cx) {
                // Acts while the row stands for what it did at the second press.
                auto const pressed = std::exchange(s.row_press, std::nullopt);
                if (pressed && pressed->row == row && row_click_acts(s, *pressed, pressed, false))
                    cx.emit(TableEvent(table_event::RowDoubleClicked { row }));
            });
        });
    if (track_hover) {
        // A row another order or position took under the resting pointer shows its actions once
        // the pointer moves over it.
        if (hovered)
            part.on_mouse_move([state, row](gui::MouseMoveEvent const&, gui::Window&, gui::App& app) {
                if (auto const live = state.upgrade())
                    set_row_pointed(*live, app, row);
            });
        part.on_hover([state, row](bool hovered, gui::Window&, gui::App& app) {
            if (!hovered) {
                if (auto const live = state.upgrade())
                    set_row_hovered(*live, app, row, false);
                return;
            }
            // The two parts of a row hear a pointer event in paint order, so crossing from the
            // body part to the frozen part would enter the row before leaving it, and the leave
            // would clear it. An enter waits until the event's leaves have been applied.
            app.defer([state, row](gui::App& later) {
                if (auto const live = state.upgrade())
                    set_row_hovered(*live, later, row, true);
            });
        });
    }
}

gui::Div action_layer(float right_px, gui::App& app)
{
    auto layer = gui::div();
    layer.absolute()
        .top(gui::px(0))
        .bottom(gui::px(0))
        .left(gui::px(0))
        .right(gui::px(right_px))
        .bg(theme_color(&ThemePalette::hover_bg, app).opacity(action_layer_alpha));
    return layer;
}

} // namespace

gui::AnyElement assemble_row_cell(std::uint64_t row, std::size_t column, TableLayout const& layout, TableState& state,
    gui::WeakEntity<TableState> const& handle, gui::Window& window, gui::App& app)
{
    auto const& col = layout.columns[column];
    auto& rows = *state.table;
    std::vector<gui::AnyElement> leading;
    if (column == 0)
        leading = leading_controls(rows, row, handle, app);
    auto measurement = cell_measurement(col, state, handle.id());
    auto content = rows.render_cell(row, col.index, window, app);
    auto framed = table_cell_frame(col, std::move(leading), std::move(content), std::move(measurement), app);
    if (rows.highlight_first_cell() && column == 0 && row_look(state, row).highlighted)
        framed.bg(theme_color(&ThemePalette::hover_bg, app));
    return data_table_cell(std::move(framed), row, col.index, rows, handle);
}

gui::AnyElement render_body_row(std::uint64_t row, TableLayout const& layout, float right_hidden_width,
    TableState& state, gui::WeakEntity<TableState> const& handle, gui::Window& window, gui::App& app)
{
    auto const look = row_look(state, row);
    auto actions = state.table->row_actions(row);
    auto const frozen = frozen_count(layout);
    bool const first_cell = state.table->highlight_first_cell();
    bool const track_hover = frozen > 0 || !actions.empty() || first_cell;

    auto part = row_container(gui::ElementId("table-row", row), app);
    part.cursor(gui::CursorStyle::PointingHand);
    // Without tracking, the row lights up on its own while the pointer is over it, over its tint.
    if (!track_hover)
        part.hover(gui::styled().bg(theme_color(&ThemePalette::hover_bg, app)));
    if (look.highlighted && !first_cell)
        part.bg(theme_color(&ThemePalette::hover_bg, app));
    if (look.tint)
        part.bg(*look.tint);
    add_row_listeners(part, row, track_hover, look.hovered, handle);
    state.table->row_drag(row, part);

    if (auto cells = text_row_cells(row, layout, state, handle, app)) {
        part.child(std::move(*cells));
    } else {
        for (std::size_t column = frozen; column < layout.columns.size(); ++column)
            part.child(assemble_row_cell(row, column, layout, state, handle, window, app));
    }

    if (row_shows_actions(state, row) && !actions.empty()) {
        auto layer = action_layer(right_hidden_width, app);
        layer.flex().flex_row().items_center().justify_end();
        // The buttons sit on an opaque strip of the row's highlight at its end: the dimming
        // layer alone lets the cells' text show through their outlines.
        auto strip = row_box();
        strip.id(gui::ElementId("row-actions", row))
            .flex_none()
            .h_full()
            .gap(design_px(6))
            .pl(design_px(10))
            .pr(design_px(10))
            .bg(theme_color(&ThemePalette::hover_bg, app));
        for (std::size_t i = 0; i < actions.size(); ++i)
            strip.child(row_action_button(row, i, std::move(actions[i]), *state.table, handle, window, app));
        layer.child(std::move(strip));
        part.child(std::move(layer));
    }
    return gui::AnyElement(std::move(part));
}

gui::AnyElement render_frozen_row(std::uint64_t row, TableLayout const& layout, TableState& state,
    gui::WeakEntity<TableState> const& handle, gui::Window& window, gui::App& app)
{
    auto const look = row_look(state, row);
    // Only the hovered row asks, and only whether there are any: its buttons are the body part's.
    bool const has_actions = row_shows_actions(state, row) && !state.table->row_actions(row).empty();

    auto part = row_container(gui::ElementId("frozen-row", row), app);
    part.bg(theme_color(&ThemePalette::surface, app));
    if (look.highlighted && !state.table->highlight_first_cell())
        part.bg(theme_color(&ThemePalette::hover_bg, app));
    if (look.tint)
        part.bg(*look.tint);
    add_row_listeners(part, row, true, look.hovered, handle);
    state.table->row_drag(row, part);

    for (std::size_t column = 0; column < frozen_count(layout); ++column)
        part.child(assemble_row_cell(row, column, layout, state, handle, window, app));
    if (has_actions)
        part.child(action_layer(0, app));
    return gui::AnyElement(std::move(part));
}

} // namespace kovex::kit

// The leading controls of a row's first cell.
#include <kovex/kit/table/row_leads.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/table/row_press.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <utility>

namespace kovex::kit {

namespace {

// Builds the controls that stand ahead of the content in a row: first a lead (a spacer, a toggle
// or a branch line), then a select box, each only if the rows ask for it. leading_controls queries
// the TableRows and passes the row height down, so every control's outer box is as tall as the
// row. Clicks go through row_press and emit_on_row_click, which emit the event only while the row
// still has the identity it was drawn with.
constexpr float toggle_width_px = 16;
constexpr float branch_width_px = 28;
constexpr float select_box_width_px = 22;
// The group sits on the outer box, so the pointer anywhere in its 22 px lights the border of the
// 13 px square.
constexpr char const* select_group = "table-row-select";

// Neither grows nor shrinks, so in a narrow cell the content gives way and the controls keep their
// size. Both sizes are in unscaled design pixels.
gui::Div fixed_box(gui::Div box, float width_px, float height_px)
{
    box.flex_grow(0).flex_shrink(0).flex_basis(gui::auto_length()).w(design_px(width_px)).h(design_px(height_px));
    return box;
}

// Changes nothing itself: the click emits RowToggleClicked, and the chevron turns only when a
// later render is given another expanded value.
gui::AnyElement toggle(bool expanded, std::uint64_t row, TableRows const& rows,
    gui::WeakEntity<TableState> const& state, float height_px, gui::App& app)
{
    auto icon = new_icon(expanded ? IconName::ChevronDown : IconName::ChevronRight)
                    .with_color(theme_color(&ThemePalette::text_muted, app));
    icon.w(design_px(11)).h(design_px(11));
    auto box = fixed_box(gui::div(), toggle_width_px, height_px);
    box.id(gui::ElementId("row-toggle", row))
        .flex()
        .items_center()
        .justify_center()
        .cursor(gui::CursorStyle::PointingHand)
        .child(std::move(icon));
    emit_on_row_click(box, row_press(rows, row, "toggle"), state, table_event::RowToggleClicked { row });
    return gui::AnyElement(std::move(box));
}

gui::AnyElement branch(float height_px, gui::App& app)
{
    auto line = gui::div();
    line.ml(design_px(8)).w(gui::px(1)).h(gui::relative(1)).bg(theme_color(&ThemePalette::border, app));
    return gui::AnyElement(fixed_box(row_box(), branch_width_px, height_px).child(std::move(line)));
}

// Whatever is neither a spacer nor a toggle is drawn as a branch, None included, so the caller has
// to rule out None first.
gui::AnyElement lead_element(RowLead const& lead, std::uint64_t row, TableRows const& rows,
    gui::WeakEntity<TableState> const& state, float height_px, gui::App& app)
{
    if (std::holds_alternative<row_lead::Spacer>(lead))
        return gui::AnyElement(fixed_box(gui::div(), toggle_width_px, height_px));
    if (auto const* head = std::get_if<row_lead::Toggle>(&lead))
        return toggle(head->expanded, row, rows, state, height_px, app);
    return branch(height_px, app);
}

gui::AnyElement select_box(RowSelectBox const& box, std::uint64_t row, TableRows const& rows,
    gui::WeakEntity<TableState> const& state, float height_px, gui::App& app)
{
    auto outer = fixed_box(row_box(), select_box_width_px, height_px);
    outer.justify_center();
    // Keeps the content of an unselectable row where the others have theirs.
    if (!box.selectable)
        return gui::AnyElement(std::move(outer));

    auto square = fixed_box(row_box(), 13, 13);
    square.justify_center()
        .rounded(design_px(3))
        .border(gui::px(1))
        .group_hover(select_group, gui::styled().border_color(theme_color(&ThemePalette::text, app)));
    if (box.ticked) {
        auto const accent = theme_color(&ThemePalette::accent, app);
        auto check = new_icon(IconName::Check).with_color(theme_color(&ThemePalette::on_accent, app));
        check.w(design_px(9)).h(design_px(9));
        square.border_color(accent).bg(accent).child(std::move(check));
    } else {
        square.border_color(theme_color(&ThemePalette::text_subtle, app)).bg(theme_color(&ThemePalette::elevated, app));
    }
    // Presses stay with the box; the wheel goes on, so the list still scrolls over it.
    outer.id(gui::ElementId("row-select", row))
        .group(select_group)
        .cursor(gui::CursorStyle::PointingHand)
        .on_any_mouse_down(
            [](gui::MouseDownEvent const&, gui::Window& window, gui::App&) { window.stop_propagation(); })
        .child(std::move(square));
    // Reached only for a selectable row; the empty box returned earlier has no id and no
    // listeners, and a press on it goes on to the row.
    emit_on_row_click(outer, row_press(rows, row, "select"), state, table_event::RowSelectClicked { row });
    return gui::AnyElement(std::move(outer));
}

} // namespace

// With no controls the result is empty, which table_cell_frame reads as content standing alone in
// its cell.
std::vector<gui::AnyElement> leading_controls(
    TableRows const& rows, std::uint64_t row, gui::WeakEntity<TableState> const& state, gui::App& app)
{
    std::vector<gui::AnyElement> controls;
    // Left unscaled, because fixed_box applies design_px; a height already scaled would be scaled
    // twice.
    float const height_px = density_metrics(app).row_height_px;
    auto const lead = rows.row_lead(row);
    if (!std::holds_alternative<row_lead::None>(lead))
        controls.push_back(lead_element(lead, row, rows, state, height_px, app));
    if (auto const box = rows.row_select_box(row))
        controls.push_back(select_box(*box, row, rows, state, height_px, app));
    return controls;
}

} // namespace kovex::kit

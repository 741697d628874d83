// Cell frames, the measuring of end-aligned content and the clickable cell finish.
#include <kovex/kit/table/table_cells.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/canvas.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kovex::kit {

namespace {

// What both frames share: the column's exact width, the padding, centred items packed at the
// column's end or start, clipped content; numbers in the font of numbers.
gui::Div cell_frame_base(ColumnLayout const& column, float height_px, DensityMetrics const& metrics, gui::App& app)
{
    auto frame = row_box();
    if (column.end_aligned())
        frame.justify_end();
    else
        frame.justify_start();
    frame.w(gui::px(column.width))
        .p_x(design_px(metrics.cell_padding_px))
        .items_center()
        .h(design_px(height_px))
        .flex_shrink_0()
        .overflow_hidden();
    if (column.end_aligned())
        frame.font_family(data_font_family(app)).font_features(tabular_nums_features());
    return frame;
}

gui::AnyElement framed_content(gui::AnyElement content, std::optional<CellMeasurement> measurement)
{
    if (!measurement)
        return content;
    return measured_content(std::move(content), std::move(*measurement));
}

} // namespace

std::optional<CellMeasurement> cell_measurement(ColumnLayout const& column, TableState const& state, gui::EntityId id)
{
    if (!column.end_aligned())
        return std::nullopt;
    return CellMeasurement { column.def.key, state.content_widths, id, state.width_scale };
}

gui::Div table_cell_frame(ColumnLayout const& column, std::vector<gui::AnyElement> leading, gui::AnyElement content,
    std::optional<CellMeasurement> measurement, gui::App& app)
{
    auto const metrics = density_metrics(app);
    auto frame = cell_frame_base(column, metrics.row_height_px, metrics, app);
    frame.border_r(gui::px(1)).border_color(theme_color(&ThemePalette::surface_muted, app));
    for (auto& control : leading)
        frame.child(std::move(control));
    frame.child(framed_content(std::move(content), std::move(measurement)));
    return frame;
}

gui::Div table_cell_frame_plain(
    ColumnLayout const& column, gui::AnyElement content, std::optional<CellMeasurement> measurement, gui::App& app)
{
    auto const metrics = density_metrics(app);
    auto frame = cell_frame_base(column, metrics.item_height_px, metrics, app);
    frame.child(framed_content(std::move(content), std::move(measurement)));
    return frame;
}

gui::AnyElement measured_content(gui::AnyElement content, CellMeasurement measurement)
{
    auto probe = gui::canvas([measurement = std::move(measurement)](gui::Bounds bounds, gui::Window& window,
                                 gui::App& app) { record_content_width(measurement, bounds, window, app); },
        [](gui::Bounds, gui::Window&, gui::App&) {});
    probe.absolute().top(gui::px(0)).left(gui::px(0)).w(gui::relative(1)).h(gui::relative(1));
    auto wrapper = gui::div();
    wrapper.relative()
        .flex_grow(0)
        .flex_shrink(0)
        .flex_basis(gui::auto_length())
        .whitespace_nowrap()
        .child(std::move(content))
        .child(std::move(probe));
    return gui::AnyElement(std::move(wrapper));
}

void record_content_width(CellMeasurement const& measurement, gui::Bounds bounds, gui::Window& window, gui::App& app)
{
    if (!measurement.widths)
        return;
    float const padding = density_metrics(app).cell_padding_px / 14.0F * window.rem_size();
    float const needed = std::ceil((bounds.size.width + 2 * padding + 1) / std::max(measurement.scale, 0.01F));
    auto& stored = (*measurement.widths)[measurement.key];
    if (!(needed > stored))
        return;
    stored = needed;
    app.notify(measurement.state);
}

gui::AnyElement data_table_cell(
    gui::Div framed, std::uint64_t row, std::uint64_t column, bool clickable, gui::WeakEntity<TableState> const& state)
{
    if (!clickable)
        return gui::AnyElement(std::move(framed));
    framed.id(gui::ElementId("table-cell", column))
        .cursor(gui::CursorStyle::PointingHand)
        .on_click([state, row, column](gui::ClickEvent const&, gui::Window& window, gui::App& app) {
            window.stop_propagation();
            if (auto const live = state.upgrade())
                emit_table_event(*live, app, table_event::CellClicked { row, column });
        });
    return gui::AnyElement(std::move(framed));
}

} // namespace kovex::kit

// Cell frames, the measuring of end-aligned content and the clickable cell finish.
#include <kovex/kit/table/table_cells.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/table/row_press.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/bounds_probe.h>
#include <gui/elements/text.h>
#include <gui/elements/text_cells.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace kovex::kit {

namespace {

// What both frames share: the column's exact width, the padding, centred items packed at the
// column's end or start, texts cut with "…" where they do not fit; numbers in the font of
// numbers.
gui::Div cell_frame_base(ColumnLayout const& column, float height_px, DensityMetrics const& metrics, gui::App& app)
{
    auto frame = truncated(row_box());
    if (column.end_aligned())
        frame.justify_end();
    else
        frame.justify_start();
    frame.w(gui::px(column.width))
        .p_x(design_px(metrics.cell_padding_px))
        .items_center()
        .h(design_px(height_px))
        .flex_shrink_0();
    if (column.end_aligned())
        frame.font_family(data_font_family(app)).font_features(tabular_nums_features());
    return frame;
}

bool is_fraction(std::optional<gui::Length> const& length)
{
    return length && !length->is_auto() && length->definite().kind() == gui::DefiniteLength::Kind::Fraction;
}

bool is_fraction(std::optional<gui::DefiniteLength> const& length)
{
    return length && length->kind() == gui::DefiniteLength::Kind::Fraction;
}

// Whether a div laid out as the frame's own item, kept from growing and shrinking, takes the
// place and size it would take inside the measuring wrapper: nothing of its style reads the
// box around it (percentages, insets, margins, its own alignment, a ratio, absolute position).
bool sizes_as_in_wrapper(gui::StyleRefinement const& style)
{
    bool const parent_relative = is_fraction(style.width) || is_fraction(style.height) || is_fraction(style.min_width)
        || is_fraction(style.min_height) || is_fraction(style.max_width) || is_fraction(style.max_height)
        || is_fraction(style.padding_top) || is_fraction(style.padding_right) || is_fraction(style.padding_bottom)
        || is_fraction(style.padding_left);
    bool const placed = style.position == gui::Position::Absolute || style.top || style.right || style.bottom
        || style.left || style.margin_top || style.margin_right || style.margin_bottom || style.margin_left
        || style.align_self || style.aspect_ratio;
    return !parent_relative && !placed;
}

// The content as the frame's last child. Measured content needs no wrapper when it can take the
// wrapper's part itself: a lone text on one line and never cut (the frame's text style keeps it
// so) never shrinks below its whole width, and a div that neither grows nor shrinks keeps its natural
// width; either one's own bounds are then what the wrapper's would be.
void add_content(gui::Div& frame, bool lone, gui::AnyElement content, std::optional<CellMeasurement> measurement)
{
    if (!measurement) {
        frame.child(std::move(content));
        return;
    }
    if (lone && dynamic_cast<gui::Text const*>(content.get())) {
        // Clipped rather than cut with an ellipsis, so that its minimum stays its whole width.
        frame.whitespace_nowrap().style().text.text_overflow = gui::TextOverflow::Clip;
        frame.child(content_width_probe(std::move(content), std::move(*measurement)));
        return;
    }
    auto* const div = lone ? dynamic_cast<gui::Div*>(content.get()) : nullptr;
    if (div && sizes_as_in_wrapper(div->style())) {
        div->flex_grow(0).flex_shrink(0).flex_basis(gui::auto_length());
        if (!div->style().text.white_space)
            div->whitespace_nowrap();
        frame.child(content_width_probe(std::move(content), std::move(*measurement)));
        return;
    }
    frame.child(measured_content(std::move(content), std::move(*measurement)));
}

} // namespace

std::optional<CellMeasurement> cell_measurement(ColumnLayout const& column, TableState const& state, gui::EntityId id)
{
    // A narrowed column's content is cut to the cell, so its width tells nothing of what it needs.
    if (!column.end_aligned() || column.narrowed)
        return std::nullopt;
    return CellMeasurement { column.def.key, state.content_widths, id, column_scale(state) };
}

gui::Div table_cell_frame(ColumnLayout const& column, std::vector<gui::AnyElement> leading, gui::AnyElement content,
    std::optional<CellMeasurement> measurement, gui::App& app)
{
    auto const metrics = density_metrics(app);
    auto frame = cell_frame_base(column, metrics.row_height_px, metrics, app);
    frame.border_r(gui::px(1)).border_color(theme_color(&ThemePalette::surface_muted, app));
    bool const lone = leading.empty();
    for (auto& control : leading)
        frame.child(std::move(control));
    add_content(frame, lone, std::move(content), std::move(measurement));
    return frame;
}

gui::Div table_cell_frame_plain(
    ColumnLayout const& column, gui::AnyElement content, std::optional<CellMeasurement> measurement, gui::App& app)
{
    auto const metrics = density_metrics(app);
    auto frame = cell_frame_base(column, metrics.item_height_px, metrics, app);
    add_content(frame, true, std::move(content), std::move(measurement));
    return frame;
}

gui::AnyElement content_width_probe(gui::AnyElement content, CellMeasurement measurement)
{
    return gui::AnyElement(gui::bounds_probe(std::move(content),
        [measurement = std::move(measurement)](gui::Bounds bounds, gui::Window& window, gui::App& app) {
            record_content_width(measurement, bounds, window, app);
        }));
}

gui::AnyElement measured_content(gui::AnyElement content, CellMeasurement measurement)
{
    auto wrapper = gui::div();
    wrapper.relative()
        .flex_grow(0)
        .flex_shrink(0)
        .flex_basis(gui::auto_length())
        .whitespace_nowrap()
        .child(std::move(content));
    return content_width_probe(gui::AnyElement(std::move(wrapper)), std::move(measurement));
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

std::optional<gui::AnyElement> text_row_cells(std::uint64_t row, TableLayout const& layout, TableState& state,
    gui::WeakEntity<TableState> const& handle, gui::App& app)
{
    auto& rows = *state.table;
    if (frozen_count(layout) > 0 || rows.highlight_first_cell() || rows.row_select_box(row)
        || !std::holds_alternative<row_lead::None>(rows.row_lead(row)))
        return std::nullopt;
    for (auto const& column : layout.columns)
        if (rows.cell_clickable(row, column.index))
            return std::nullopt;
    auto contents = rows.text_row(row, app);
    if (!contents || contents->size() != rows.column_count())
        return std::nullopt;

    auto const metrics = density_metrics(app);
    std::vector<gui::TextCell> cells;
    std::vector<std::optional<CellMeasurement>> measurements;
    cells.reserve(layout.columns.size());
    measurements.reserve(layout.columns.size());
    for (auto const& col : layout.columns) {
        auto& content = (*contents)[col.index];
        gui::TextCell cell;
        cell.width = col.width;
        cell.text = std::move(content.text);
        cell.color = content.color;
        cell.lead = std::move(content.lead);
        cell.lead_color = content.lead_color;
        cell.lead_gap = design_px(6);
        gui::TextStyleRefinement style;
        if (col.end_aligned()) {
            style.text_align = gui::TextAlign::Right;
            style.font_family = data_font_family(app);
            style.font_features = tabular_nums_features();
        }
        style.font_weight = content.font_weight;
        // A lead and its text keep their whole width, clipped by the cell as a framed row of the
        // two is, unless the column is narrowed.
        bool const kept_whole = !cell.lead.empty() && !col.narrowed;
        if (kept_whole)
            style.text_overflow = gui::TextOverflow::Clip;
        if (col.end_aligned() || content.font_weight || kept_whole)
            cell.style = std::make_shared<gui::TextStyleRefinement const>(std::move(style));
        auto measurement = cell_measurement(col, state, handle.id());
        cell.measured = measurement.has_value();
        cells.push_back(std::move(cell));
        measurements.push_back(std::move(measurement));
    }
    // Each text on a line the frame's height: centred in it as a framed cell centres its text.
    auto strip = gui::text_cells(std::move(cells),
        gui::TextCellsLook { design_px(metrics.cell_padding_px), 1, theme_color(&ThemePalette::surface_muted, app) });
    // Cut with "…" where a text does not fit its cell, as a framed cell cuts it.
    strip.h(design_px(metrics.row_height_px))
        .flex_shrink_0()
        .line_height(design_px(metrics.row_height_px))
        .whitespace_nowrap()
        .text_ellipsis();
    strip.on_measured([measurements = std::move(measurements)](
                          std::size_t cell, gui::Pixels width, gui::Window& window, gui::App& app) {
        if (cell < measurements.size() && measurements[cell])
            record_content_width(*measurements[cell], { { 0, 0 }, { width, 0 } }, window, app);
    });
    return gui::AnyElement(std::move(strip));
}

gui::AnyElement data_table_cell(gui::Div&& framed, std::uint64_t row, std::uint64_t column, TableRows const& rows,
    gui::WeakEntity<TableState> const& state)
{
    if (!rows.cell_clickable(row, column))
        return gui::AnyElement(std::move(framed));
    framed.id(gui::ElementId("table-cell", column)).cursor(gui::CursorStyle::PointingHand);
    emit_on_row_click(framed, row_press(rows, row, "cell:" + std::to_string(column)), state,
        table_event::CellClicked { row, column });
    return gui::AnyElement(std::move(framed));
}

} // namespace kovex::kit

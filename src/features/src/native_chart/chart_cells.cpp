// The cells of a native chart widget and the widget's render.
#include <kovex/features/native_chart/chart_cells.h>

#include <kovex/features/chart_trading/chart_trading_view.h>

#include <kovex/features/native_chart/chart_body.h>
#include <kovex/features/native_chart/chart_layout_menu.h>
#include <kovex/features/native_chart/chart_quote_line.h>
#include <kovex/features/native_chart/chart_settings_panel.h>
#include <kovex/features/native_chart/chart_widget_search.h>
#include <kovex/features/native_chart/indicator_menu.h>
#include <kovex/features/native_chart/interval_list.h>
#include <kovex/features/native_chart/timeframe_strip.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/notification.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <utility>

namespace kovex::features::native_chart {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Creates cell number `k` of the widget. Numbers start at 1 because 0 is the primary chart, so the
// cell belongs at `cells[k - 1]`. The primary's `net` is dereferenced, so the caller must have
// checked it.
gui::Entity<NativeChartView> new_chart_cell(NativeChartView& primary, std::size_t k, gui::Context<NativeChartView>& cx)
{
    auto& app = cx.app();
    // Gathered before the cell exists, so the intervals passed on are those of the primary and its
    // earlier cells.
    std::vector<ChartInterval> in_use { primary.chart->interval() };
    for (auto const& cell : primary.cells)
        in_use.push_back(cell.read(app).chart->interval());
    // Stays at its defaults when there is no stored state or slot, and the cell then starts
    // without an interval of its own.
    storage::ChartPrefs record;
    if (primary.chart_state && primary.save_target)
        record = storage::chart_cell_prefs(primary.chart_state->chart_prefs(primary.save_target->slot), k);
    std::optional<ChartCellRef> target;
    if (primary.save_target)
        target = ChartCellRef { primary.save_target->slot, k };
    auto cell = new_native_chart_view(
        NativeChartSetup { *primary.net, primary.subscription, primary.market, primary.chart_state, std::nullopt,
            primary.chart->symbol(), primary.prefs, primary.now_ms },
        app);
    cell.update(app, [&](NativeChartView& view, gui::Context<NativeChartView>&) {
        view.cell_number = k;
        view.host = cx.weak_entity();
        view.save_target = target;
        view.linked = primary.linked;
        bool const has_interval = record.interval.has_value();
        view.chart->apply_cell_state(record);
        // Comes after the stored state so that a linked cell ends up on the primary's symbol,
        // whatever symbol it was saved with.
        if (primary.linked)
            view.chart->set_symbol(primary.chart->symbol());
        // A stored interval is respected; a cell without one gets an interval picked in view of
        // those already shown.
        if (!has_interval)
            view.chart->set_interval(new_cell_interval(in_use));
        // Saves start once the cell's state is in place.
        view.chart->set_save_target(target);
        // Records the symbol and interval just settled on, which may differ from the stored ones
        // through linking or the picked interval.
        view.chart->save_symbol_interval();
        view.canvas->zoom = primary.canvas->zoom;
    });
    // A cell trades like its primary chart, on the same stores and connection.
    if (primary.trading && primary.trading->net)
        chart_trading::attach_chart_trading(cell,
            { primary.trading->orders, primary.trading->positions, *primary.trading->net, primary.trading->prefs },
            app);
    // A cell added to a running chart is started at once. If the primary is not active yet, the
    // cell is left inactive too.
    if (primary.chart->active())
        cell.update(app,
            [](NativeChartView& view, gui::Context<NativeChartView>& ccx) { activate_native_chart_view(view, ccx); });
    return cell;
}

// Shrinking is turned off so the row keeps its height of 28 when the widget gets short; the chart
// below gives way instead.
gui::Div toolbar_row(gui::App& app)
{
    auto row = kit::row_box();
    row.w_full()
        .h(design_px(28))
        .flex_shrink(0)
        .items_center()
        .gap(design_px(8))
        .p_x(design_px(12))
        .border_b(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app));
    return row;
}

// Takes up the free width and so pushes what follows it to the right edge. The zero minimum lets
// it vanish in a narrow row.
gui::Div spacer()
{
    return std::move(gui::div().flex_grow(1).min_w(gui::px(0)));
}

// The toolbar row and body of one chart; the single chart's row ends with the layout button.
gui::AnyElement chart_pane(NativeChartView& view, bool single, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    auto& app = cx.app();
    auto row = toolbar_row(app);
    row.id("native-chart-toolbar");
    // Linked cells share one symbol, whose quote line stands once in the widget's own row. A
    // single chart or an unlinked cell shows its own.
    if (single || !view.linked)
        row.child(chart_cell_quote_line(view, app));
    row.child(render_timeframe_strip(view, window, cx)).child(spacer());
    if (auto note = chart_cell_busy_note(view, app))
        row.child(std::move(*note));
    row.child(indicators_button(view, window, cx)).child(render_chart_settings_button(view, window, cx));
    if (single)
        row.child(chart_layout_button(view, window, cx));
    auto pane = kit::column_box();
    // The pane is the positioned parent, and the popover and settings panel are added after the
    // body so that they lie over it.
    pane.relative().size_full().min_h(gui::px(0)).child(std::move(row)).child(render_chart_body(view, window, cx));
    if (auto popover = indicator_popover(view, window, cx))
        pane.child(std::move(*popover));
    if (auto panel = render_chart_settings_panel(view, window, cx))
        pane.child(std::move(*panel));
    return gui::AnyElement(std::move(pane));
}

// Cell 0 is the primary itself and is drawn in place, while the others are embedded as views that
// render themselves. A number without a view, as when there is no `net` to create cells with,
// leaves an empty frame that still holds its place. The zero flex basis divides the height evenly
// whatever the content.
gui::AnyElement cell_frame(
    NativeChartView& primary, std::size_t number, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    auto& app = cx.app();
    auto frame = kit::column_box();
    frame.id(gui::ElementId("native-chart-cell-" + std::to_string(number)))
        .flex_grow(1)
        .flex_basis(gui::px(0))
        .min_h(gui::px(0))
        .w_full()
        .border(gui::px(1))
        .border_color(theme_color(number == primary.focused_cell ? &ThemePalette::accent : &ThemePalette::border, app));
    if (number == 0)
        frame.child(chart_pane(primary, false, window, cx));
    else if (number <= primary.cells.size())
        frame.child(gui::AnyView(primary.cells[number - 1]));
    return gui::AnyElement(std::move(frame));
}

} // namespace

void show_pending_notices(NativeChartView& view, gui::Window& window, gui::App& app)
{
    // The list is emptied before the loop, so a notice is shown once and one added meanwhile waits
    // for the next render.
    for (auto& text : std::exchange(view.pending_notices, {})) {
        auto notice = kit::warning_notification(std::move(text));
        kit::push_notification(window, std::move(notice), app);
    }
}

std::span<ChartCellLayout const> chart_cell_layouts()
{
    // The outer list holds columns and the inner one the cell numbers from top to bottom, so { 0,
    // 2 }, { 1, 3 } reads as 0 1 over 2 3. The single chart must stay first, because other
    // functions here test for layout 0. The table is static, so the returned span stays valid.
    static std::vector<ChartCellLayout> const layouts {
        { "1", "1 chart", { { 0 } } },
        { "2h", "2 charts, side by side", { { 0 }, { 1 } } },
        { "2v", "2 charts, stacked", { { 0, 1 } } },
        { "3h", "3 charts, side by side", { { 0 }, { 1 }, { 2 } } },
        { "1+2", "3 charts, 1 + 2", { { 0 }, { 1, 2 } } },
        { "4", "4 charts, 2 \u00d7 2", { { 0, 2 }, { 1, 3 } } },
    };
    return layouts;
}

std::size_t layout_extra_cells(std::size_t layout)
{
    auto const layouts = chart_cell_layouts();
    // An index outside the table counts as the single chart, with no extra cells.
    if (layout >= layouts.size())
        return 0;
    std::size_t cells = 0;
    for (auto const& column : layouts[layout].columns)
        cells += column.size();
    // Leaves out the primary: "1+2" has three cells and returns 2. Each layout needs at least one
    // cell, or the unsigned subtraction would wrap.
    return cells - 1;
}

// Brings the cells in line with the chosen layout and does nothing when they already match, so it
// can run in each primary render.
void sync_chart_cells(NativeChartView& primary, gui::Context<NativeChartView>& cx)
{
    auto const wanted = layout_extra_cells(primary.layout);
    // Cells are dropped from the end, so the remaining ones keep their numbers. The market data is
    // renewed once, after they are gone.
    if (primary.cells.size() > wanted) {
        primary.cells.resize(wanted);
        renew_market_data(primary, cx);
    }
    // Going from four charts to two with cell 3 focused leaves 3 above 1, and the focus returns to
    // the primary.
    if (primary.focused_cell > wanted)
        primary.focused_cell = 0;
    // Without a `net` no cell can be made, and the test also ends the loop in that case.
    while (primary.cells.size() < wanted && primary.net)
        primary.cells.push_back(new_chart_cell(primary, primary.cells.size() + 1, cx));
}

void set_focused_cell(NativeChartView& primary, std::size_t cell, gui::Context<NativeChartView>& cx)
{
    // Pressing the cell that is already focused causes no redraw.
    if (primary.focused_cell == cell)
        return;
    primary.focused_cell = cell;
    cx.notify();
}

void focus_pressed_cell(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    if (view.is_cell()) {
        // A cell reaches the primary through its weak host handle, and deferred, so the primary is
        // updated after the cell's own update has finished. Host and number are copied because the
        // view reference may not outlive this call.
        cx.app().defer([host = view.host, number = view.cell_number](gui::App& app) {
            host.update(app, [&](NativeChartView& primary, gui::Context<NativeChartView>& pcx) {
                set_focused_cell(primary, number, pcx);
            });
        });
        return;
    }
    set_focused_cell(view, 0, cx);
}

void share_crosshair_time(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    // A single chart has no other cell to share with.
    if (!view.is_cell() && view.layout == 0)
        return;
    std::optional<std::int64_t> time;
    // A crosshair that is gone or not on a bar leaves the time empty, which removes the line from
    // the other cells.
    if (auto const readout = chart::crosshair_readout(view.chart->engine()); readout && readout->bar_index)
        time = readout->bar_time;
    // Moving the pointer within one bar keeps the same time, so nothing is sent until it reaches
    // another bar.
    if (time == view.last_shared_crosshair)
        return;
    view.last_shared_crosshair = time;
    if (!view.is_cell()) {
        broadcast_crosshair_time(view, 0, time, cx);
        return;
    }
    cx.app().defer([host = view.host, number = view.cell_number, time](gui::App& app) {
        host.update(app, [&](NativeChartView& primary, gui::Context<NativeChartView>& pcx) {
            broadcast_crosshair_time(primary, number, time, pcx);
        });
    });
}

void broadcast_crosshair_time(
    NativeChartView& primary, std::size_t source, std::optional<std::int64_t> time, gui::Context<NativeChartView>& cx)
{
    // The context parameter is generic because the same lambda is called with the primary's
    // context and with that of each cell. A view whose time is unchanged is not redrawn.
    auto const receive = [&](NativeChartView& view, auto& vcx) {
        if (view.canvas->shared_crosshair_time == time)
            return;
        view.canvas->shared_crosshair_time = time;
        vcx.notify();
    };
    // The source is skipped as it draws its own crosshair. Cell numbers are one above their index,
    // so source 2 leaves out `cells[1]`.
    if (source != 0)
        receive(primary, cx);
    for (std::size_t i = 0; i < primary.cells.size(); ++i)
        if (i + 1 != source)
            primary.cells[i].update(cx.app(), receive);
}

// Renders both roles of a view. An embedded cell returns early with just its pane, while the
// primary also keeps the cells in step and owns the widget row, the layout menu and the symbol
// search.
gui::AnyElement render_native_chart(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    auto& app = cx.app();
    follow_active_theme(view, cx);
    show_pending_notices(view, window, app);
    if (view.is_cell())
        return chart_pane(view, false, window, cx);
    // Must come before the grid is built, because the frames look the cells up by number.
    sync_chart_cells(view, cx);
    auto column = kit::column_box();
    column.id("native-chart").relative().size_full().bg(theme_color(&ThemePalette::surface, app));
    if (view.layout == 0) {
        column.child(chart_pane(view, true, window, cx));
    } else {
        auto row = toolbar_row(app);
        row.id("native-chart-widget-row");
        if (view.linked)
            row.child(chart_cell_quote_line(view, app));
        row.child(spacer()).child(chart_layout_button(view, window, cx));
        auto grid = kit::row_box();
        grid.id("native-chart-grid").w_full().flex_grow(1).min_h(gui::px(0));
        for (auto const& cells : chart_cell_layouts()[view.layout].columns) {
            auto stack = kit::column_box();
            // A zero basis with equal growth gives the columns the same width, whatever their
            // charts contain.
            stack.flex_grow(1).flex_basis(gui::px(0)).min_w(gui::px(0)).h_full();
            for (auto const number : cells)
                stack.child(cell_frame(view, number, window, cx));
            grid.child(std::move(stack));
        }
        column.child(std::move(row)).child(std::move(grid));
    }
    // The menu and the search are added to the outer column after the charts, so they can lie over
    // all the cells.
    if (auto menu = render_chart_layout_menu(view, window, cx))
        column.child(std::move(*menu));
    if (auto search = render_native_chart_search(view, cx))
        column.child(std::move(*search));
    return gui::AnyElement(std::move(column));
}

} // namespace kovex::features::native_chart

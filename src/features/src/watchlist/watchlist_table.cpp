// The watchlist's columns table: a frozen symbol pane and a pane of quote columns that scrolls
// sideways, both following one vertical scroll; the widths fitted to the texts, the header with
// its sort clicks and column drags, the rows and their cells, and the symbol drag chip.
#include <kovex/features/watchlist/watchlist_render.h>

#include <kovex/app/stores/watchlist_store.h>
#include <kovex/features/shared/position_log_probe.h>
#include <kovex/features/watchlist/watchlist_cells.h>
#include <kovex/features/watchlist/watchlist_column_prefs.h>
#include <kovex/features/watchlist/watchlist_edits.h>
#include <kovex/features/watchlist/watchlist_layout.h>
#include <kovex/features/watchlist/watchlist_order.h>
#include <kovex/kit/column_picker/column_drag.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/scroll/scroll_area.h>
#include <kovex/kit/prim/scroll/scrollbar.h>
#include <kovex/kit/prim/scroll/sideways_wheel.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/prim/value_colors.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/bounds_probe.h>
#include <gui/elements/div.h>
#include <gui/elements/text_cells.h>
#include <gui/elements/uniform_list.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

namespace kovex::features::watchlist {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Draws the columns table from two panes that show the same rows: symbols on the left, quote cells
// on the right in a sideways scroller. Each draw first fits the column widths to the texts, then
// lays the columns out and builds headers, row lists and scrollbars from that layout. Two
// measurements flow back from drawing into the view, the widest text drawn in a column and the
// width of the quote pane; when either changes the view is drawn again with better widths. Header
// clicks and drops change the sort or the column order through a weak handle to the view.
gui::Hsla surface_muted(gui::App& app)
{
    return kit::rgb_to_hsla(kit::palette_surface_muted(app));
}

// The quote a row shows: the live one, else the copy, else none.
app::StoredQuote const* shown_quote(
    WatchlistView const& view, app::MarketStore const& market, std::string const& symbol, app::StoredQuote& scratch)
{
    if (auto const* live = app::find_symbol(market.quotes, symbol))
        return live;
    if (auto const* copy = app::find_symbol(view.quote_snapshots, symbol)) {
        // Callers reuse one scratch across symbols, so it is cleared before the copy goes in. The
        // returned pointer may refer to it and holds just until the next call with the same
        // scratch.
        scratch = app::StoredQuote {};
        scratch.quote = *copy;
        return &scratch;
    }
    return nullptr;
}

void widen(WatchlistView& view, WatchlistColumn column, float width)
{
    // A column not yet in the map starts at zero. Widths only grow here; they start over when
    // fit_column_widths clears the map.
    auto& entry = view.column_widths[column];
    entry = std::max(entry, width);
}

// The widest text of the column over the given symbols; none when none has a quote.
std::optional<std::size_t> widest_text(WatchlistView const& view, WatchlistColumn column,
    std::span<std::string const> symbols, app::MarketStore const& market, gui::Instant now, gui::App& app)
{
    std::optional<std::size_t> widest;
    app::StoredQuote scratch;
    for (auto const& symbol : symbols) {
        auto const* quote = shown_quote(view, market, symbol, scratch);
        if (!quote)
            continue;
        auto const count = scalar_count(watchlist_quote_cell_text(column, *quote, now, app).text);
        // An empty text still counts as a width of 0, which differs from no result: that means no
        // symbol had a quote at all.
        widest = std::max(widest.value_or(0), count);
    }
    return widest;
}

void measure(WatchlistView& view, WatchlistColumn column, std::span<std::string const> symbols, float padding,
    app::MarketStore const& market, gui::Instant now, gui::App& app)
{
    auto const widest = widest_text(view, column, symbols, market, now, app);
    // Counts the symbols looked at, including those without a quote. The total survives a cache
    // reset.
    view.fit_cache.cells_measured += symbols.size();
    widen(view, column, fitted_column_width(widest, watchlist_column_title(column), padding));
}

std::string_view trow_pane(RowsPane pane)
{
    return pane == RowsPane::Symbol ? "sym" : "cells";
}

// The drag of a header cell: the column's place among the visible ones and the view it came from.
gui::Div header_cell(WatchlistView& view, WatchlistColumn column, float width, std::size_t position,
    std::optional<WatchlistColumn> sorted, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto const metrics = kit::density_metrics(app);
    // Named after the column and not its position, so the id stays the same when the columns are
    // reordered.
    std::string const id = "wl-th-" + std::string(watchlist_column_variant(column));
    auto cell = kit::fixed(kit::row_box());
    cell.w(gui::px(width))
        .h_full()
        .p_x(design_px(metrics.cell_padding_px))
        .border_r(gui::px(1))
        .border_color(surface_muted(app))
        .gap(design_px(2))
        .justify_end()
        .whitespace_nowrap()
        .overflow_hidden();
    // An empty sorted equals no column, so a header without a sorted column shows no arrow.
    if (sorted == column) {
        cell.text_color(theme_color(&ThemePalette::text, app));
        auto arrow = kit::new_icon(view.descending ? kit::IconName::ArrowDown : kit::IconName::ArrowUp);
        arrow.w(design_px(10)).h(design_px(10));
        cell.child(std::move(arrow).into_element());
    }
    // A title cut short ends in an ellipsis.
    auto title = gui::div();
    // The zero minimum width lets the title shrink below its text inside the flex row; without it
    // the ellipsis would not come into play.
    title.min_w(gui::px(0)).overflow_hidden().whitespace_nowrap().text_ellipsis().child(watchlist_column_title(column));
    cell.child(std::move(title));
    auto const self = cx.weak_entity();
    // A column without a sort key gets neither the pointing hand nor a click handler, but can
    // still be dragged.
    if (column_sort_key(column)) {
        cell.cursor(gui::CursorStyle::PointingHand)
            .hover(kit::state_style::hover_text(app))
            .on_click(on_view_click(self, [column](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                sort_by_watchlist_column(v, column, vcx);
                vcx.notify();
            }));
    }
    // The drag carries a position and not a column, so the drop has to look it up in the visible
    // columns again.
    kit::ColumnDrag drag { std::make_shared<std::string const>(column_drag_label(column)), cx.entity_id(), position,
        true };
    auto const owner = cx.entity_id();
    auto over = kit::state_style::fill(theme_color(&ThemePalette::secondary_active, app));
    cell.on_drag(std::move(drag), kit::column_drag_chip)
        .can_drop([owner](gui::Window::Drag const& active, gui::Window&, gui::App&) {
            // The dragged value is untyped, so its type is checked before the cast. After that,
            // just a header drag that began in this same view is accepted: a drag from another
            // watchlist has positions that mean nothing here.
            if (active.type != typeid(kit::ColumnDrag))
                return false;
            auto const& value = *static_cast<kit::ColumnDrag const*>(active.value.get());
            return value.from_header && value.owner_id == owner;
        })
        .drag_over<kit::ColumnDrag>(std::move(over))
        .on_drop<kit::ColumnDrag>([self, column](kit::ColumnDrag const& dropped, gui::Window&, gui::App& a) {
            self.update(a, [&](WatchlistView& v, gui::Context<WatchlistView>& vcx) {
                auto const visible = visible_watchlist_columns(watchlist_column_list(v));
                // Columns may have been hidden since the drag began, so the position is checked
                // against the list as it is now. With Price, Bid and Ask visible, position 2
                // dropped on Price asks to move Ask to Price.
                if (dropped.index >= visible.size())
                    return;
                apply_watchlist_column_edit(v,
                    ColumnEdit {
                        kit::column_picker_event::MoveColumn<WatchlistColumn> { visible[dropped.index], column } },
                    vcx);
            });
        });
    auto tip = std::string(column_header_tooltip(column));
    // The trigger and the cell below take the same id, built once above.
    auto const trigger
        = kit::tooltip_trigger_new(window, gui::ElementId(id), kit::text_tooltip_builder(std::move(tip)), app);
    cell.id(gui::ElementId(id));
    kit::wire_tooltip_trigger(cell, trigger, app);
    return cell;
}

// Builds the header strip of one pane. The quote pane reads widths[i] for columns[i], so widths
// must be at least as long as columns; the symbol pane uses neither and holds the sort trigger
// instead.
gui::Div table_header(WatchlistView& view, std::span<WatchlistColumn const> columns, std::span<float const> widths,
    RowsPane pane, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto const metrics = kit::density_metrics(app);
    auto row = header_strip(kit::fixed(kit::row_box()), metrics.header_height_px, app);
    row.w_full();
    if (pane == RowsPane::Symbol) {
        auto box = kit::fixed(kit::row_box());
        box.w(design_px(view.symbol_column_width)).p_x(gui::rems(0.75F)).child(render_sort_trigger(view, window, cx));
        row.child(std::move(box));
        return row;
    }
    // Only the first column with the view's sort key is marked, so columns that share a key do not
    // show two arrows.
    std::optional<WatchlistColumn> sorted;
    for (auto const column : columns)
        if (column_sort_key(column) == view.sort_key) {
            sorted = column;
            break;
        }
    for (std::size_t i = 0; i < columns.size(); ++i)
        row.child(header_cell(view, columns[i], widths[i], i, sorted, window, cx));
    return row;
}

// One quote cell of a row: its text, colour and the tint of a price that just moved.
gui::TextCell quote_cell(
    WatchlistColumn column, float width, app::StoredQuote const& quote, std::optional<gui::Instant> now, gui::App& app)
{
    // An empty now means no flash clock was given. The text then uses the current time, while the
    // tint below still receives the empty value.
    auto cell_text = watchlist_quote_cell_text(column, quote, now.value_or(app.clock().now()), app);
    std::optional<gui::Hsla> tint;
    // Price and Last follow the last tick, and Bid and Ask their own change times, so a bid move
    // does not tint the ask. Other columns stay without a tint.
    if (column == WatchlistColumn::Price || column == WatchlistColumn::Last)
        tint = quote_flash_tint(quote.last_tick_at, quote.last_tick, now, app);
    else if (column == WatchlistColumn::Bid)
        tint = quote_flash_tint(quote.bid_changed_at, quote.bid_tick, now, app);
    else if (column == WatchlistColumn::Ask)
        tint = quote_flash_tint(quote.ask_changed_at, quote.ask_tick, now, app);
    return gui::TextCell { width, std::move(cell_text.text), kit::rgb_to_hsla(cell_text.color), tint };
}

// Builds the symbol side of a row: the inline editor if there is one for this symbol, otherwise a
// label of one or two lines, a warning mark for a refused symbol and a tooltip.
gui::AnyElement symbol_cell(
    WatchlistView& view, RowItem const& row, bool selected, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto const metrics = kit::density_metrics(app);
    auto const& symbol = row.symbol;
    std::string const id = "wl-tsym-" + symbol;
    auto cell = kit::fixed(kit::row_box());
    cell.relative()
        .w(design_px(view.symbol_column_width))
        .h_full()
        .p_x(gui::rems(0.75F))
        .cursor(gui::CursorStyle::IBeam)
        .on_click([self = cx.weak_entity(), symbol](gui::ClickEvent const&, gui::Window& w, gui::App& a) {
            // Keeps the click from also reaching the row around this cell, which has listeners of
            // its own.
            w.stop_propagation();
            self.update(a,
                [&](WatchlistView& v, gui::Context<WatchlistView>& vcx) { watchlist_symbol_click(v, symbol, w, vcx); });
        });
    // While the symbol is edited the function returns here, so label, warning mark and tooltip are
    // left out.
    if (auto editor = render_symbol_editor(view, symbol, window, cx)) {
        // The editor brings its own side padding and border: the cell's would narrow it past the
        // symbol it edits, which it would then scroll, cutting the first letter.
        cell.id(gui::ElementId(id)).p_x(gui::px(0)).child(std::move(*editor));
        return gui::AnyElement(std::move(cell));
    }
    auto const label = option_symbol_label(symbol);
    auto lines = kit::column_box();
    lines.flex_1().min_w(gui::px(0)).justify_center();
    auto first = gui::div();
    first.overflow_hidden().whitespace_nowrap().text_ellipsis().font_weight(600);
    // With a second line below it, the title's line is cut to the text size so that both have a
    // better chance of fitting the row.
    if (label.second_line)
        first.line_height(design_px(metrics.text_px));
    // Selection wins over the change colour, and a row without a net change falls back to the
    // plain text colour.
    if (selected)
        first.text_color(theme_color(&ThemePalette::accent, app));
    else if (row.quote.quote.net_change)
        first.text_color(kit::rgb_to_hsla(kit::signed_change_color(row.quote.quote.net_change, app)));
    else
        first.text_color(theme_color(&ThemePalette::text, app));
    first.child(label.title);
    if (!label.second_line) {
        // One line: the label stands in the cell itself.
        first.flex_1().min_w(gui::px(0));
        cell.child(std::move(first));
    } else {
        lines.child(std::move(first));
        auto second = gui::div();
        second.text_size(design_px(10))
            .line_height(design_px(metrics.small_text_px))
            .font_weight(400)
            .text_color(theme_color(&ThemePalette::text_muted, app))
            .overflow_hidden()
            .whitespace_nowrap()
            .text_ellipsis()
            .child(*label.second_line);
        lines.child(std::move(second));
        cell.child(std::move(lines));
    }
    auto const& store = view.store.read(app);
    // The mark does not shrink, so in a narrow column the label is cut short before the mark is.
    bool const refused = store.refused.contains(symbol);
    if (refused) {
        auto mark = kit::new_icon(kit::IconName::TriangleAlert).with_color(theme_color(&ThemePalette::warning, app));
        mark.flex_none().w(design_px(12)).h(design_px(12));
        cell.child(
            gui::div().id(gui::ElementId("wl-unknown-" + symbol)).flex_none().child(std::move(mark).into_element()));
    }
    // For a refused symbol the tooltip gives the reason in place of a display name. With no name,
    // or an empty one, no tooltip is wired.
    auto const name
        = refused ? std::optional<std::string>(unknown_symbol_text) : app::symbol_display_name(store, symbol);
    cell.id(gui::ElementId(id));
    if (name && !name->empty()) {
        auto const trigger
            = kit::tooltip_trigger_new(window, gui::ElementId(id), kit::text_tooltip_builder(*name), app);
        kit::wire_tooltip_trigger(cell, trigger, app);
    }
    return gui::AnyElement(std::move(cell));
}

// Lays a bar over its parent from below the header to the bottom edge, so the header stays
// uncovered. The placement is absolute, which means the parent must be positioned; both callers
// make theirs relative.
gui::AnyElement scrollbar_layer(kit::Scrollbar bar, gui::App& app)
{
    auto layer = gui::div();
    layer.absolute()
        .top(design_px(kit::density_metrics(app).header_height_px))
        .bottom(gui::px(0))
        .left(gui::px(0))
        .right(gui::px(0))
        .child(std::move(bar).into_element());
    return gui::AnyElement(std::move(layer));
}

// Keeps the widest text each column of a row draws, at 14 px a rem; a text wider than any before
// has the watchlist draw again, its column widened to it.
gui::TextCells::MeasuredListener drawn_width_recorder(
    WatchlistView const& view, std::span<WatchlistColumn const> columns, gui::EntityId watchlist)
{
    // The listener can outlive this call, so it owns a copy of the columns instead of the span.
    // The width map is reached through its pointer, so what is recorded here is what
    // fit_column_widths reads in the next draw.
    return [widths = view.drawn_text_widths, columns = std::vector<WatchlistColumn>(columns.begin(), columns.end()),
               scale = view.table_scale, watchlist](std::size_t cell, gui::Pixels width, gui::Window&, gui::App& app) {
        // Written as a negation so that a scale that is not a number is turned away along with
        // zero, before the divisions below.
        if (cell >= columns.size() || !(scale > 0))
            return;
        auto& widest = (*widths)[columns[cell]];
        // Widths are kept at scale 1: with a scale of 2, a text drawn 90 wide counts as 45 and
        // replaces a kept 40. Since only growth asks for a redraw, drawing the same texts again
        // brings no further one.
        if (!(width / scale > widest))
            return;
        widest = width / scale;
        app.notify(watchlist);
    };
}

// The quote pane, its width recorded at each layout so that the next frame fits the columns to it.
gui::AnyElement fitted_to_pane(gui::AnyElement pane, gui::Context<WatchlistView>& cx)
{
    return gui::AnyElement(
        gui::bounds_probe(std::move(pane), [self = cx.weak_entity()](gui::Bounds bounds, gui::Window&, gui::App& app) {
            self.update(app, [&](WatchlistView& v, gui::Context<WatchlistView>& vcx) {
                float const width = bounds.size.width;
                // The redraw asked for below lays the pane out again and comes back here; an
                // unchanged width ends that loop.
                if (v.table_fit_width == width)
                    return;
                v.table_fit_width = width;
                vcx.notify();
            });
        }));
}

} // namespace

// Brings column_widths and symbol_column_width up to date with as little measuring as it can. A
// new set or order of symbols, another padding or another number of refused symbols starts over.
// Otherwise a column is measured over all rows once, and after that over just the symbols whose
// quotes moved since the last call. Between restarts a column does not narrow, even when its
// longest text is gone, so the table does not jitter with the ticks.
void fit_column_widths(WatchlistView& view, std::span<WatchlistColumn const> columns, DisplayOrder const& displayed,
    float cell_padding, gui::App& app)
{
    auto& cache = view.fit_cache;
    auto const order = displayed.symbols;
    auto const& refused = view.store.read_untracked(app).refused;
    // An equal stamp settles the question without touching the symbols; they are compared one by
    // one only when the stamp differs.
    bool const same_key = view.fit_key.padding == cell_padding && view.fit_key.refused == refused.size()
        && (view.fit_key.stamp == displayed.stamp
            || std::equal(order.begin(), order.end(), view.fit_key.symbols.begin(), view.fit_key.symbols.end()));
    // Stored even when the symbols turned out equal, so the next call with this stamp skips the
    // long comparison.
    view.fit_key.stamp = displayed.stamp;
    if (!same_key) {
        view.column_widths.clear();
        view.fit_key = FitKey { std::vector<std::string>(order.begin(), order.end()), cell_padding, refused.size(),
            displayed.stamp };
        // Depends on the symbols and their refused marks alone, so it is not computed again when
        // quotes move.
        view.symbol_column_width
            = symbol_column_fit_width(order, [&](std::string const& symbol) { return refused.contains(symbol); });
        // The running count of measured cells is all that carries over. The empty market_seq marks
        // a cache that has not measured anything yet.
        cache = FitCache { {}, 0, 0, {}, {}, cache.cells_measured };
        cache.listed.insert(view.fit_key.symbols.begin(), view.fit_key.symbols.end());
    }
    auto const& market = view.market.read_untracked(app);
    auto const now = app.clock().now();
    // A copy changed or a live quote went: any row may show another text now.
    if (cache.market_seq
        && (cache.snapshot_revision != view.snapshot_revision || cache.market_removals != market.removals))
        cache.measured.clear();

    std::vector<WatchlistColumn> moved_columns;
    for (auto const column : columns) {
        // A column shown for the first time is measured over all rows here and stays out of
        // moved_columns, since the later step would only repeat part of that work.
        if (std::find(cache.measured.begin(), cache.measured.end(), column) != cache.measured.end()) {
            moved_columns.push_back(column);
            continue;
        }
        measure(view, column, order, cell_padding, market, now, app);
        cache.measured.push_back(column);
    }
    // The measured columns meet again only the rows whose quotes moved since.
    if (cache.market_seq && *cache.market_seq != market.seq && !moved_columns.empty()) {
        // With 40 kept from the last call, a listed symbol stamped 42 is measured again and one
        // stamped 40 is not. Symbols outside this watchlist are passed over.
        std::vector<std::string> moved;
        for (auto const& [symbol, seq] : market.quote_seq)
            if (seq > *cache.market_seq && cache.listed.contains(symbol))
                moved.push_back(symbol);
        if (!moved.empty())
            for (auto const column : moved_columns)
                measure(view, column, moved, cell_padding, market, now, app);
    }
    // Saved after the comparisons above have used the old values; the next call measures changes
    // from this point.
    cache.market_seq = market.seq;
    cache.market_removals = market.removals;
    cache.snapshot_revision = view.snapshot_revision;
    // The estimate is the least a column takes: a text drawn wider than it widens the column.
    for (auto const column : columns)
        if (auto const drawn = view.drawn_text_widths->find(column); drawn != view.drawn_text_widths->end())
            widen(view, column, std::ceil(drawn->second + 2 * cell_padding + 1));
}

// Draws one pane's half of a row, so a row on screen takes two calls. Height, border and
// background are set the same way for both, which makes the halves line up and look like one row.
// In the quote pane widths must be at least as long as columns.
gui::AnyElement render_watchlist_table_row(WatchlistView& view, RowItem const& row,
    std::optional<std::string> const& pending, std::span<WatchlistColumn const> columns, std::span<float const> widths,
    std::optional<gui::Instant> now, RowsPane pane, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto const metrics = kit::density_metrics(app);
    auto const& symbol = row.symbol;
    bool const selected = view.selected_symbol == symbol;
    bool const hovered = view.hovered_symbol && view.hovered_symbol->symbol == symbol;
    auto const self = cx.weak_entity();

    auto line = kit::fixed(kit::row_box());
    // The pane is part of the id because both panes draw a row for the same symbol.
    line.id(gui::ElementId("wl-trow-" + std::string(trow_pane(pane)) + "-" + symbol))
        .relative()
        .w_full()
        .h(design_px(metrics.row_height_px))
        .border_b(gui::px(1))
        .border_color(surface_muted(app))
        .text_size(design_px(12))
        .font_weight(500)
        .cursor(gui::CursorStyle::PointingHand);
    // An empty pending equals no symbol, so without a pending one no row is dimmed.
    if (pending == symbol)
        line.opacity(0.5F);
    if (selected)
        line.bg(theme_color(&ThemePalette::accent, app).opacity(36.0F / 255.0F));
    else if (hovered)
        line.bg(theme_color(&ThemePalette::hover_bg, app));
    if (pane == RowsPane::Symbol) {
        if (selected)
            line.child(selection_bar(app));
        line.child(symbol_cell(view, row, selected, window, cx));
    } else {
        line.text_right()
            .whitespace_nowrap()
            .text_ellipsis()
            .font_family(kit::data_font_family(app))
            .font_features(kit::tabular_nums_features());
        // The cells are one element: each a block as tall as the row, its text centred on a
        // line the row's height, a rule at its right.
        std::vector<gui::TextCell> cells;
        cells.reserve(columns.size());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            cells.push_back(quote_cell(columns[i], widths[i], row.quote, now, app));
            cells.back().measured = true;
        }
        auto strip = gui::text_cells(
            std::move(cells), gui::TextCellsLook { design_px(metrics.cell_padding_px), 1, surface_muted(app) });
        // One less than the row height, which leaves room for the bottom border: a row of 28 has a
        // line of 27.
        strip.h_full().flex_shrink_0().line_height(design_px(metrics.row_height_px - 1));
        // The cells were added in column order, so the cell index passed to the recorder also
        // picks the column. The entity id tells it which view to redraw.
        strip.on_measured(drawn_width_recorder(view, columns, cx.entity_id()));
        line.child(std::move(strip));
    }
    // Wired for both panes, so either half of the row responds to the pointer.
    wire_row_listeners(line, self, symbol, pane);
    return gui::AnyElement(std::move(line));
}

// Builds the whole table. The order of the first steps matters: widths are fitted before the
// layout reads them, and the layout gives the header its columns, widths and total.
// prepare_watchlist_rows derives its columns and widths through the same functions, which keeps
// the cells under their headers.
gui::AnyElement render_columns_table(WatchlistView& view, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto const displayed = stamped_display_order(view, cx);
    auto const listed = visible_watchlist_columns(watchlist_column_list(view));
    auto const metrics = kit::density_metrics(app);
    fit_column_widths(view, listed, displayed, metrics.cell_padding_px, app);
    // Set before the rows are built, because drawn_width_recorder copies it. A rem of 14 px gives
    // 1 and one of 21 px gives 1.5.
    view.table_scale = window.rem_size() / 14.0F;
    auto const layout = fit_watchlist_table(view, listed);
    auto const columns = drawn_watchlist_columns(layout, listed);
    auto const widths = drawn_watchlist_widths(layout);
    float const total = layout.total_width;
    auto const* list = selected_list(view.store.read(app));
    // The extra row is the add row after the last symbol: five symbols make six rows, and with no
    // list selected it is the only one.
    std::size_t const count = (list ? list->symbols.size() : 0) + 1;

    // Stands outside the sideways scroller, so the symbols stay in place while the quote columns
    // move.
    auto symbols_pane = kit::fixed(kit::column_box());
    symbols_pane.w(design_px(view.symbol_column_width))
        .h_full()
        .border_r(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .child(table_header(view, columns, widths, RowsPane::Symbol, window, cx))
        .child(watchlist_rows_list("wl-table-symbols", count, RowsPane::Symbol, view, cx));

    auto rows = watchlist_rows_list("wl-table-rows", count, RowsPane::Cells, view, cx);
    // Rows and their surrounding column both take at least the full table width. In a narrower
    // pane they overflow instead of shrinking, and that overflow is what table_hscroll moves.
    rows.min_w(gui::px(total));
    auto cells_column = kit::column_box();
    cells_column.w_full()
        .h_full()
        .min_w(gui::px(total))
        .child(table_header(view, columns, widths, RowsPane::Cells, window, cx))
        .child(std::move(rows));
    auto clipped = gui::div();
    clipped.id("wl-table-h")
        .relative()
        .size_full()
        .overflow_hidden()
        .track_scroll(view.table_hscroll)
        .child(std::move(cells_column));

    auto h_bar = kit::scroll_binding_for_scroll_handle(view.table_hscroll);
    h_bar.id = "wl-table-hbar";
    h_bar.axes = kit::ScrollbarAxes::Horizontal;
    // Columns out of view are found by their bar: it stays drawn while there are any.
    h_bar.always_visible = view.table_fit_width && total > *view.table_fit_width + 0.5F;
    auto h_wrap = gui::div();
    h_wrap.id("wl-table-h-wrap")
        .relative()
        .flex_1()
        .min_w(gui::px(0))
        .h_full()
        .child(std::move(clipped))
        .child(kit::horizontal_wheel_region(view.table_hscroll))
        .child(scrollbar_layer(std::move(h_bar), app));

    // This bar goes on the outer area and not in the sideways pane, so it keeps its place at the
    // right edge while the columns scroll.
    auto v_bar = kit::scroll_binding_for_uniform_list(view.list_scroll);
    v_bar.id = "wl-table-v";
    v_bar.axes = kit::ScrollbarAxes::Vertical;

    auto area = kit::row_box();
    area.id("wl-table-area")
        .relative()
        .flex_1()
        .min_h(gui::px(0))
        .w_full()
        .items_start()
        .on_hover(clear_hover_on_leave(cx.weak_entity()))
        .child(std::move(symbols_pane))
        .child(fitted_to_pane(gui::AnyElement(std::move(h_wrap)), cx))
        .child(scrollbar_layer(std::move(v_bar), app))
        .child(position_log_probe("kovex::features::watchlist::rows", "watchlist rows"));
    // Added as the last child, after the panes and bars, and offset by the header height so that
    // it opens below the sort trigger.
    if (view.sort_menu_open)
        area.child(render_sort_menu(view, metrics.header_height_px, cx));
    return gui::AnyElement(std::move(area));
}

} // namespace kovex::features::watchlist

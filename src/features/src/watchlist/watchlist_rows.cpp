// The rows of the watchlist's lists: the one place where a frame's rows are assembled (the
// streamed range, the quotes, the flash bookkeeping), the compact row, the add row with its
// inline symbol editor, the listeners every row shares and the placeholder panel.
#include <kovex/features/watchlist/watchlist_render.h>

#include <kovex/app/stores/watchlist_store.h>
#include <kovex/core/format.h>
#include <kovex/core/log.h>
#include <kovex/core/option_symbol.h>
#include <kovex/features/watchlist/watchlist_cells.h>
#include <kovex/features/watchlist/watchlist_edits.h>
#include <kovex/features/watchlist/watchlist_layout.h>
#include <kovex/features/watchlist/watchlist_order.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/prim/value_colors.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/canvas.h>
#include <gui/elements/div.h>
#include <gui/elements/uniform_list.h>

#include <cmath>
#include <utility>

namespace kovex::features::watchlist {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Compact rows and the Rail's add row share this height, because a uniform list places its rows on
// the assumption that they are equally tall.
constexpr float compact_row_px = 40;

std::shared_ptr<spdlog::logger> rows_log()
{
    return core::logger("kovex::features::watchlist::rows");
}

// Tells the debug log where the add cell lies in the window whenever it moves.
gui::AnyElement add_cell_log_probe(std::shared_ptr<std::optional<gui::Point<gui::Pixels>>> logged)
{
    // The first callback receives the laid-out bounds, which are not known while the elements are
    // being built. The last centre is held behind a shared pointer owned by the view, so it
    // survives from frame to frame and only a move is logged.
    auto probe = gui::canvas(
        [logged = std::move(logged)](gui::Bounds bounds, gui::Window&, gui::App&) {
            auto const centre = bounds.center();
            if (*logged != centre) {
                *logged = centre;
                rows_log()->debug("watchlist add row at {:.0f},{:.0f}", centre.x, centre.y);
            }
            // The canvas hands this value on to its paint callback, which draws nothing, so a
            // dummy is enough.
            return 0;
        },
        [](gui::Bounds, int&, gui::Window&, gui::App&) {});
    // Positioned absolutely at full size, the probe takes on the cell's bounds without taking up
    // space in its layout. The cell must be relative for this to work.
    probe.absolute().top(gui::px(0)).left(gui::px(0)).size_full();
    return gui::AnyElement(std::move(probe));
}
// A previous price closer to zero than this is treated as zero, so that compact_change does not
// divide by it.
constexpr double epsilon = 2.220446049250313e-16;

// Used to build element ids, so the add rows of the different panes do not share one.
std::string_view pane_name(RowsPane pane)
{
    switch (pane) {
    case RowsPane::Symbol: return "Symbol";
    case RowsPane::Cells: return "Cells";
    case RowsPane::Rail: break;
    }
    return "Rail";
}

struct ChangeText {
    std::string text;
    std::optional<double> signed_value; // the net change the text was built from
};

// Text for the change under the price. The percentage is measured against the previous price,
// which is the last price minus the change: 105 with a change of 5 gives 100, hence 5 percent.
// Without a last price, or with a previous price of about zero, only the net change is shown;
// without a change, a dash.
ChangeText compact_change(core::Quote const& quote)
{
    if (!quote.net_change)
        return { "\u2014", std::nullopt };
    auto const change = *quote.net_change;
    if (quote.last) {
        double const previous = *quote.last - change;
        if (std::fabs(previous) >= epsilon)
            return { format_signed_change(change) + " " + format_signed_change(change / previous * 100) + "%", change };
    }
    return { format_signed_change(change), change };
}

// Gives the element and its tooltip trigger the same id. The id is copied for the trigger first
// and moved into the element afterwards, so these two steps cannot be swapped as written.
gui::Div with_tooltip(gui::Div element, std::string id, std::string text, gui::Window& window, gui::App& app)
{
    auto const trigger
        = kit::tooltip_trigger_new(window, gui::ElementId(id), kit::text_tooltip_builder(std::move(text)), app);
    element.id(std::move(id));
    kit::wire_tooltip_trigger(element, trigger, app);
    return element;
}

// Draws one row of the Rail: symbol and name at the left, an optional cell for the sort value,
// then price and change at the right. The symbol and name give way to the editor while this row's
// symbol is being replaced.
gui::AnyElement render_compact_row(WatchlistView& view, RowItem const& row, bool selected, bool pending,
    std::optional<gui::Instant> now, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto const& symbol = row.symbol;
    auto const& quote = row.quote.quote;
    auto const self = cx.weak_entity();
    std::string const label = core::is_option_symbol(symbol) ? core::display_symbol(symbol) : symbol;
    auto const& store = view.store.read(app);
    // A refused symbol shows a fixed text in the warning colour in place of its name, even if the
    // store has a name for it.
    bool const refused = store.refused.contains(symbol);
    std::string const name
        = refused ? std::string(unknown_symbol_text) : app::symbol_display_name(store, symbol).value_or(std::string());
    // Hover is matched by symbol alone, without regard to the pane that recorded it.
    bool const hovered = view.hovered_symbol && view.hovered_symbol->symbol == symbol;
    auto editor = render_symbol_editor(view, symbol, window, cx);

    auto line = kit::row_box();
    line.id(gui::ElementId("wl-row-" + symbol))
        .relative()
        .w_full()
        .h(design_px(compact_row_px))
        .flex_shrink_0()
        .gap(gui::rems(0.5F))
        .p_x(gui::rems(0.75F))
        .border_b(gui::px(1))
        .border_color(kit::rgb_to_hsla(kit::palette_surface_muted(app)))
        .cursor(gui::CursorStyle::PointingHand);
    // The row whose symbol is pending is drawn at half opacity; it keeps its listeners and can
    // still be clicked.
    if (pending)
        line.opacity(0.5F);
    if (selected || hovered)
        line.bg(theme_color(&ThemePalette::hover_bg, app));
    // The bar is positioned absolutely and needs the relative line as its frame, so it marks the
    // row without shifting the content.
    if (selected)
        line.child(selection_bar(app));

    auto column = kit::column_box();
    // A minimum width of 0 lets this column shrink below the width of its text. Without it a long
    // name would push the price column out of the row instead of ending in an ellipsis.
    column.flex_1().min_w(gui::px(0)).overflow_hidden();
    if (editor) {
        column.child(std::move(*editor));
    } else {
        auto sym = gui::div();
        sym.id(gui::ElementId("wl-sym-" + symbol))
            .whitespace_nowrap()
            .overflow_hidden()
            .text_ellipsis()
            .cursor(gui::CursorStyle::IBeam)
            .text_size(design_px(12))
            .line_height(design_px(16))
            .font_weight(600)
            .text_color(theme_color(selected ? &ThemePalette::accent : &ThemePalette::text, app))
            .on_click([self, symbol](gui::ClickEvent const&, gui::Window& w, gui::App& a) {
                // The click must not reach the row as well. watchlist_symbol_click already
                // performs the row's click, so letting it through would select the symbol and
                // announce the choice twice.
                w.stop_propagation();
                self.update(a, [&](WatchlistView& v, gui::Context<WatchlistView>& vcx) {
                    watchlist_symbol_click(v, symbol, w, vcx);
                });
            })
            .child(label);
        column.child(std::move(sym));
        auto name_line = gui::div();
        name_line.whitespace_nowrap()
            .overflow_hidden()
            .text_ellipsis()
            .text_size(design_px(10))
            .line_height(design_px(13))
            .text_color(theme_color(refused ? &ThemePalette::warning : &ThemePalette::text_muted, app))
            .child(name);
        // An empty name gets no tooltip, but the line keeps the same id in both cases, so the
        // element's identity does not change when the name arrives.
        if (!name.empty())
            name_line = with_tooltip(std::move(name_line), "wl-name-" + symbol, name, window, app);
        else
            name_line.id(gui::ElementId("wl-name-" + symbol));
        column.child(std::move(name_line));
    }
    line.child(std::move(column));

    auto const data_font = kit::data_font_family(app);
    // Only some sort keys have a value that the row does not show otherwise; for those an extra
    // cell lets the reader see what the list is ordered by. A missing value is drawn as a dash.
    if (has_sort_value_cell(view.sort_key)) {
        auto cell = kit::fixed(gui::div());
        cell.w(design_px(56))
            .text_right()
            .whitespace_nowrap()
            .font_family(data_font)
            .font_features(kit::tabular_nums_features())
            .text_size(design_px(10))
            .font_weight(500)
            .text_color(theme_color(&ThemePalette::text_muted, app))
            .child(format_watchlist_cell(view.sort_key, quote).value_or("\u2014"));
        line.child(std::move(cell));
    }

    // This column keeps its width while the symbol column shrinks. Tabular figures and the minimum
    // width stop the prices from jittering as their digits change.
    auto price_column = kit::fixed(kit::column_box());
    price_column.min_w(design_px(76))
        .items_end()
        .whitespace_nowrap()
        .font_family(data_font)
        .font_features(kit::tabular_nums_features());
    auto price = gui::div();
    // The right margin of -3 cancels the padding of 3. The flash tint thus extends a little past
    // the digits, while the price stays flush with the change below it.
    price.p_x(design_px(3))
        .mr(design_px(-3))
        .rounded(design_px(2))
        .text_size(design_px(12))
        .line_height(design_px(16))
        .font_weight(500)
        .text_color(theme_color(&ThemePalette::text, app))
        .child(quote.last ? core::format_grouped(*quote.last, 2) : std::string("\u2014"));
    // The tint depends on the last tick, its time and this frame's time; when there is none to
    // show, the background is left unset.
    if (auto const tint = quote_flash_tint(row.quote.last_tick_at, row.quote.last_tick, now, app))
        price.bg(*tint);
    auto const change = compact_change(quote);
    auto change_line = gui::div();
    // The colour follows the sign of the number behind the text. Without a number, when the text
    // is just the dash, the muted colour is used.
    change_line.text_size(design_px(10))
        .line_height(design_px(13))
        .font_weight(500)
        .text_color(change.signed_value ? kit::rgb_to_hsla(kit::signed_change_color(change.signed_value, app))
                                        : theme_color(&ThemePalette::text_muted, app))
        .child(change.text);
    price_column.child(std::move(price)).child(std::move(change_line));
    line.child(std::move(price_column));

    wire_row_listeners(line, self, symbol, RowsPane::Rail);
    return gui::AnyElement(std::move(line));
}

// Draws the row after the last symbol, where a new one can be typed. In the table it is split over
// the Symbol and Cells panes, and only one of the two may hold the editor.
gui::AnyElement render_add_row(WatchlistView& view, RowsPane pane, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    // The height has to equal that of the symbol rows in the same pane: the compact height in the
    // Rail, the density's row height in the table.
    float const height = pane == RowsPane::Rail ? compact_row_px : kit::density_metrics(app).row_height_px;
    auto row = kit::row_box();
    row.id(gui::ElementId("wl-add-row-" + std::string(pane_name(pane))))
        .w_full()
        .h(design_px(height))
        .flex_shrink_0()
        .border_b(gui::px(1))
        .border_color(kit::rgb_to_hsla(kit::palette_surface_muted(app)))
        .text_size(design_px(12));
    // The Cells pane gets an empty row of the same height, which keeps both halves of the table
    // equally long as they scroll.
    if (pane == RowsPane::Cells)
        return gui::AnyElement(std::move(row));

    // A target of nullopt stands for the add row; the result is empty unless a new symbol is being
    // entered.
    auto editor = render_symbol_editor(view, std::nullopt, window, cx);
    auto cell = kit::row_box();
    cell.id("wl-add-cell")
        .h_full()
        .flex_shrink_0()
        .min_w(gui::px(0))
        .p_x(gui::rems(0.75F))
        .cursor(gui::CursorStyle::IBeam);
    // In the table the cell follows the adjustable width of the symbol column; in the Rail it
    // fills the row.
    if (pane == RowsPane::Symbol)
        cell.w(design_px(view.symbol_column_width));
    else
        cell.flex_1();
    if (editor) {
        cell.child(std::move(*editor));
    } else {
        cell.hover(kit::state_style::hover_bg(app));
        auto const* list = selected_list(view.store.read(app));
        // The hint appears only while there is nothing else to see, either because no list is
        // selected or because the selected one is empty. Otherwise the cell stays blank and reacts
        // just to the pointer.
        if (!list || list->symbols.empty()) {
            auto hint = gui::div();
            hint.whitespace_nowrap().overflow_hidden().text_ellipsis().text_color(
                theme_color(&ThemePalette::text_subtle, app));
            hint.child(std::string("Type a symbol"));
            cell.child(std::move(hint));
        }
    }
    // The probe is added only while debug logging is on, so it costs nothing otherwise. The cell
    // becomes relative to serve as the probe's frame.
    if (rows_log()->should_log(spdlog::level::debug))
        cell.relative().child(add_cell_log_probe(view.logged_add_cell));
    cell.on_click([self = cx.weak_entity()](gui::ClickEvent const&, gui::Window& w, gui::App& a) {
        w.stop_propagation();
        self.update(
            a, [&](WatchlistView& v, gui::Context<WatchlistView>& vcx) { begin_symbol_edit(v, std::nullopt, w, vcx); });
    });
    row.child(std::move(cell));
    return gui::AnyElement(std::move(row));
}

} // namespace

// Whether columns is set picks the layout: nullopt draws compact rows, while a span, even an empty
// one, draws table rows. The pane and the column widths in marks are used by the table rows alone.
std::vector<gui::AnyElement> watchlist_row_elements(WatchlistView& view, std::span<RowItem const> rows,
    std::optional<std::string> const& selected, std::optional<std::span<WatchlistColumn const>> columns,
    RowMarks const& marks, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    std::vector<gui::AnyElement> elements;
    // One more than the rows, leaving room for the add row that render_watchlist_rows may append.
    elements.reserve(rows.size() + 1);
    for (auto const& row : rows) {
        if (!columns)
            elements.push_back(render_compact_row(view, row, selected && *selected == row.symbol,
                marks.pending_symbol == row.symbol, marks.now, window, cx));
        else
            elements.push_back(render_watchlist_table_row(
                view, row, marks.pending_symbol, *columns, marks.widths, marks.now, marks.pane, window, cx));
    }
    return elements;
}

// Builds the elements for one pane and one range of the list. It prepares the rows, logs newly
// drawn prices, renders the symbol rows and finally appends the add row if the range includes it.
std::vector<gui::AnyElement> render_watchlist_rows(
    WatchlistView& view, RowRange range, RowsPane pane, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto const rows = prepare_watchlist_rows(view, range, pane, cx);
    // The Cells pane is skipped because the Symbol pane draws the same symbols and already logs
    // them.
    if (pane != RowsPane::Cells && rows_log()->should_log(spdlog::level::debug))
        for (auto const& row : rows.rows) {
            auto const price = row.quote.quote.last ? row.quote.quote.last : row.quote.quote.last_trade;
            if (!price)
                continue;
            auto& logged = app::symbol_entry(view.logged_prices, row.symbol);
            // A price is logged only when it differs from the one last logged for that symbol, so
            // repeated frames do not fill the log.
            if (logged == *price)
                continue;
            logged = *price;
            rows_log()->debug("watchlist drew {} at {}", row.symbol, *price);
        }
    std::optional<std::span<WatchlistColumn const>> columns;
    // The span refers to the columns held by rows, which therefore has to stay alive until the
    // elements have been built.
    if (pane != RowsPane::Rail)
        columns = std::span<WatchlistColumn const>(rows.columns);
    auto elements = watchlist_row_elements(view, rows.rows, view.selected_symbol, columns,
        RowMarks { rows.pending_symbol, rows.now, pane, rows.widths }, window, cx);
    // The add row follows the symbols, so it must be pushed after them to land in its place in the
    // list.
    if (rows.add_row)
        elements.push_back(render_add_row(view, pane, window, cx));
    return elements;
}

// Each row asks for the editor and only the one being edited receives it. With a Replace of "ABC"
// only the row of ABC gets a field; with AddRow only a call without a target does. When editing is
// closed the result is always empty.
std::optional<gui::AnyElement> render_symbol_editor(
    WatchlistView& view, std::optional<std::string> const& target, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    bool const shown = std::visit(
        [&](auto const& edit) {
            using T = std::decay_t<decltype(edit)>;
            if constexpr (std::is_same_v<T, symbol_edit::AddRow>)
                return !target.has_value();
            else if constexpr (std::is_same_v<T, symbol_edit::Replace>)
                return target && *target == edit.symbol;
            else
                return false;
        },
        view.symbol_edit);
    if (!shown)
        return std::nullopt;
    auto input = kit::input_size(kit::new_input(view.symbol_input), kit::ControlSize::Xs);
    input.w_full().font_weight(600);
    auto field = gui::div();
    // The field lies inside a row that has its own listeners. Stopping clicks and right presses
    // here keeps work in the field from selecting the row, restarting the edit or opening the row
    // menu.
    field.id("wl-symbol-field")
        .flex_1()
        .min_w(gui::px(0))
        .on_click([](gui::ClickEvent const&, gui::Window& w, gui::App&) { w.stop_propagation(); })
        .on_mouse_down(gui::MouseButton::Right,
            [](gui::MouseDownEvent const&, gui::Window& w, gui::App&) { w.stop_propagation(); })
        .on_key_down([self = cx.weak_entity()](gui::KeyDownEvent const& event, gui::Window& w, gui::App& a) {
            // Only Escape is handled here; other keys pass on untouched.
            if (event.keystroke.key != "escape")
                return;
            w.stop_propagation();
            self.update(a, [&](WatchlistView& v, gui::Context<WatchlistView>& vcx) {
                // Escape drops the edit without applying what was typed. The focus then goes back
                // to the view, since the field that held it is not drawn any more.
                v.symbol_edit = symbol_edit::Closed {};
                w.focus(v.focus_handle);
                vcx.notify();
            });
        })
        .child(std::move(input).into_element(window, cx.app()));
    return gui::AnyElement(std::move(field));
}

// A centred panel with a title. An empty detail and a missing button are left out altogether, so
// they leave no gap.
gui::AnyElement render_watchlist_placeholder(std::string title, std::string detail,
    std::optional<PlaceholderButton> button, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto panel = kit::column_box();
    panel.flex_1().min_h(gui::px(0)).w_full().items_center().justify_center().gap(gui::rems(0.25F)).p_x(gui::rems(1));
    panel.child(gui::div()
                    .text_size(design_px(13))
                    .font_weight(500)
                    .text_color(theme_color(&ThemePalette::text, app))
                    .child(std::move(title)));
    if (!detail.empty())
        panel.child(gui::div()
                        .text_size(design_px(12))
                        .text_center()
                        .text_color(theme_color(&ThemePalette::text_muted, app))
                        .child(std::move(detail)));
    if (button) {
        auto control
            = kit::button_size(kit::new_button_shared_id(button->id).with_label(button->label), kit::ControlSize::Sm)
                  .with_on_click(on_view_click(
                      cx.weak_entity(), [](WatchlistView& v, gui::Window& w, gui::Context<WatchlistView>& vcx) {
                          // The button sets manage_open before it opens the name editor in its New
                          // mode. Its id and label come from the caller, but what it does is the
                          // same for every placeholder.
                          v.manage_open = true;
                          open_watchlist_name_editor(v, NameEditorMode::New, w, vcx);
                          vcx.notify();
                      }));
        panel.child(gui::div().pt(gui::rems(0.5F)).child(std::move(control).into_element(window, app)));
    }
    return gui::AnyElement(std::move(panel));
}

gui::UniformList watchlist_rows_list(
    char const* id, std::size_t count, RowsPane pane, WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    // The list calls this closure with the range of rows it needs, from first up to but not
    // including last. The closure holds a weak handle, so the list does not keep the view alive,
    // and it returns no rows if the update does not run.
    auto list = gui::uniform_list(gui::ElementId(id), count,
        [self = cx.weak_entity(), pane](std::size_t first, std::size_t last, gui::Window& window, gui::App& app) {
            std::vector<gui::AnyElement> rows;
            self.update(app, [&](WatchlistView& v, gui::Context<WatchlistView>& vcx) {
                rows = render_watchlist_rows(v, RowRange { first, last }, pane, window, vcx);
            });
            return rows;
        });
    // Lists built for the same view share one scroll handle, which keeps the table's panes
    // aligned. set_watchlist_sort uses the same handle to bring the selected row into view.
    list.flex_1().w_full().track_scroll(view.list_scroll);
    return list;
}

// Meant for an element around the rows: it clears the hover whichever row or pane recorded it, and
// ignores the pointer's entry. Nothing is redrawn when no row was marked.
gui::Interactivity::HoverListener clear_hover_on_leave(gui::WeakEntity<WatchlistView> self)
{
    return [self = std::move(self)](bool hovered, gui::Window&, gui::App& app) {
        if (hovered)
            return;
        self.update(app, [](WatchlistView& v, gui::Context<WatchlistView>& cx) {
            if (!v.hovered_symbol)
                return;
            v.hovered_symbol.reset();
            cx.notify();
        });
    };
}

// Adds the click, the right press and the hover to a row. The listeners run after rendering has
// ended, so they hold their own copies of the weak handle and the symbol.
void wire_row_listeners(
    gui::Div& line, gui::WeakEntity<WatchlistView> const& self, std::string const& symbol, RowsPane pane)
{
    line.on_click([self, symbol](gui::ClickEvent const&, gui::Window&, gui::App& a) {
            self.update(
                a, [&](WatchlistView& v, gui::Context<WatchlistView>& vcx) { watchlist_row_click(v, symbol, vcx); });
        })
        .on_mouse_down(gui::MouseButton::Right,
            [self, symbol](gui::MouseDownEvent const& event, gui::Window& w, gui::App& a) {
                // The right press opens the menu at the pointer and goes no further, so elements
                // around the row do not react to it as well.
                w.stop_propagation();
                self.update(a, [&](WatchlistView& v, gui::Context<WatchlistView>& vcx) {
                    open_watchlist_row_menu(v, symbol, event.position, vcx);
                });
            })
        .on_hover([self, symbol, pane](bool hovered, gui::Window&, gui::App& a) {
            self.update(a, [&](WatchlistView& v, gui::Context<WatchlistView>& vcx) {
                watchlist_row_hover(v, symbol, pane, hovered, vcx);
            });
        });
}

gui::Div header_strip(gui::Div strip, float height, gui::App& app)
{
    strip.h(design_px(height))
        .bg(theme_color(&ThemePalette::hover_bg, app))
        .border_t(gui::px(1))
        .border_b(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .text_size(design_px(11))
        .font_weight(500)
        .text_color(theme_color(&ThemePalette::icon, app));
    return strip;
}

// Positioned absolutely along the left edge from top to bottom, so the parent has to be relative.
gui::Div selection_bar(gui::App& app)
{
    auto bar = gui::div();
    bar.id("wl-selected-bar")
        .absolute()
        .left(gui::px(0))
        .top(gui::px(0))
        .bottom(gui::px(0))
        .w(gui::px(2))
        .bg(theme_color(&ThemePalette::accent, app));
    return bar;
}

// The link task is dropped before the new symbol is selected and announced. The row menu's chart
// entry repeats these steps and has to stay in line with them.
void watchlist_row_click(WatchlistView& view, std::string const& symbol, gui::Context<WatchlistView>& cx)
{
    drop_link_task(view);
    set_selected_symbol(view, symbol, cx);
    emit_symbol_chosen(symbol, cx);
}

void watchlist_symbol_click(
    WatchlistView& view, std::string const& symbol, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    // The row's click comes first, so the symbol is selected and announced before its editor
    // opens. The symbol's own listener stops propagation, which keeps this from happening twice.
    watchlist_row_click(view, symbol, cx);
    begin_symbol_edit(view, symbol, window, cx);
}

void open_watchlist_row_menu(
    WatchlistView& view, std::string symbol, gui::Point<gui::Pixels> at, gui::Context<WatchlistView>& cx)
{
    // Replaces a row menu that is already open. The position is kept because render_row_menu
    // places the menu there on the following frames.
    view.row_menu = RowMenu { std::move(symbol), at };
    // The other menus are closed so that the row menu is the only one of them open.
    view.list_menu_open = false;
    view.columns_menu_open = false;
    view.sort_menu_open = false;
    cx.notify();
}

void watchlist_row_hover(
    WatchlistView& view, std::string const& symbol, RowsPane pane, bool hovered, gui::Context<WatchlistView>& cx)
{
    if (hovered) {
        HoveredRow next { symbol, pane };
        // Repeated reports for the same row and pane change nothing and must not cause another
        // redraw.
        if (view.hovered_symbol && view.hovered_symbol->symbol == symbol && view.hovered_symbol->pane == pane)
            return;
        view.hovered_symbol = std::move(next);
        cx.notify();
        return;
    }
    // A leave counts only if it comes from the row that is marked now. When the pointer moves from
    // A to B and B's entry is reported first, A's late leave must not clear B. The pane is
    // compared for the same reason, as the pointer can cross from Symbol to Cells within one row;
    // a leave from the Rail needs only the symbol to match.
    if (view.hovered_symbol && view.hovered_symbol->symbol == symbol
        && (pane == RowsPane::Rail || view.hovered_symbol->pane == pane)) {
        view.hovered_symbol.reset();
        cx.notify();
    }
}

} // namespace kovex::features::watchlist

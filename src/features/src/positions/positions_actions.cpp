// The positions table's user operations and the handling of its data table's events.
#include <kovex/features/positions/positions_actions.h>

#include <kovex/core/option_symbol.h>
#include <kovex/core/overloaded.h>
#include <kovex/features/positions/positions_closing.h>
#include <kovex/features/shared/table_zoom.h>
#include <kovex/kit/column_picker/column_picker_event.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/menu_keys.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::positions {

namespace {

// The most contracts one multi-leg close takes.
constexpr std::size_t ticked_limit = 4;

// The dismissal check and the highlight reset must name the same menu, so both use this constant.
constexpr char const* columns_menu_id = "pos-columns-menu";

// The reference leads into the live table state, so it shows later changes and its row numbers are
// good only until the next rebuild.
PositionsTable const& table_of(PositionsView const& view, gui::App& app)
{
    return positions_table(view, app);
}

// Changes the table's row state and notifies its observers.
template<typename F>
void change_table(PositionsView& view, gui::App& app, F&& change)
{
    // Observers are notified after every call, even if the change left the table as it was.
    view.table_state.update(app, [&](kit::TableState& state, gui::Context<kit::TableState>& cx) {
        change(state.rows_as<PositionsTable>());
        cx.notify();
    });
}

// Gives null for a row out of range and for a row without a position. The pointer leads into the
// row state, so copy what is needed before the rows can change.
core::PositionRecord const* position_at(PositionsView const& view, std::size_t row, gui::App& app)
{
    auto const& rows = table_of(view, app).rows;
    if (row >= rows.size() || !rows[row].position)
        return nullptr;
    return &*rows[row].position;
}

} // namespace

// An empty result means the row has no menu, which open_positions_row_menu relies on. The first
// string of an entry is the id that positions_row_action compares, so the two must change
// together.
std::vector<PositionRowAction> positions_row_actions(PositionRow const& row)
{
    if (is_group_header(row.kind) || !row.position)
        return {};
    std::vector<PositionRowAction> actions;
    if (row.can_buy_more)
        actions.push_back({ "buy_more", "Buy More", "buy_more", false });
    actions.push_back({ "protect", "Protect", "protect_position", false });
    actions.push_back({ "close", "Close", "close_position", true });
    return actions;
}

// The cursor is kept as a row key and not as a number, so it stays with its position when rows
// move. A row out of range clears it.
void set_cursor_row(PositionsView& view, std::size_t row, gui::Context<PositionsView>& cx)
{
    auto& app = cx.app();
    change_table(view, app, [row](PositionsTable& table) {
        table.cursor = row < table.rows.size() ? row_key_of(table.rows[row]) : std::nullopt;
    });
    auto scroll = view.table.read(app).v_scroll;
    scroll.scroll_to_item(row);
}

// Only the sign of step counts: negative moves up one row, anything else down one. The result is
// false if the table is empty or the cursor is already at the edge.
bool move_positions_cursor(PositionsView& view, int step, gui::Context<PositionsView>& cx)
{
    auto const& table = table_of(view, cx.app());
    if (table.rows.empty())
        return false;
    auto const last = table.rows.size() - 1;
    auto const found = table.cursor_row();
    // With five rows and no cursor, a step up starts at row 4 and a step down at row 0. With the
    // cursor on row 4, a step down stays on 4 and the method returns false.
    std::size_t target = step < 0 ? last : 0;
    if (found)
        target = step < 0 ? (*found == 0 ? 0 : *found - 1) : std::min(*found + 1, last);
    set_cursor_row(view, target, cx);
    return !(found && *found == target);
}

// The set holds the collapsed groups by key. Which rows exist depends on it, so the rows are
// rebuilt once the set has changed.
void toggle_group_row(PositionsView& view, std::size_t row, gui::Context<PositionsView>& cx)
{
    auto& app = cx.app();
    if (row >= table_of(view, app).rows.size())
        return;
    view.table_state.update(app, [row](kit::TableState& state, gui::Context<kit::TableState>&) {
        auto& table = state.rows_as<PositionsTable>();
        auto const key = table.rows[row].group_key;
        // erase reports how many keys it removed; zero means the group was open, so its key is
        // added.
        if (!table.collapsed_groups.erase(key))
            table.collapsed_groups.insert(key);
    });
    rebuild_positions_rows(view, cx);
}

// Keeps the ticked contracts on one underlying and within the limit, so that they can go into a
// single closing order. Symbols are stored in the order they were ticked.
void toggle_tick_row(PositionsView& view, std::size_t row, gui::Context<PositionsView>& cx)
{
    auto const* position = position_at(view, row, cx.app());
    if (!position)
        return;
    // Copied so that the change below does not depend on a pointer into the state it updates.
    auto const symbol = position->symbol;
    change_table(view, cx.app(), [&](PositionsTable& table) {
        auto& ticked = table.ticked;
        if (auto const at = std::find(ticked.begin(), ticked.end(), symbol); at != ticked.end()) {
            ticked.erase(at);
            return;
        }
        auto const underlying = core::underlying_symbol(symbol);
        // A contract on another underlying starts a new selection; the old ticks are dropped and
        // the new one is not refused.
        if (std::any_of(ticked.begin(), ticked.end(),
                [&](std::string const& other) { return core::underlying_symbol(other) != underlying; }))
            ticked.clear();
        ticked.push_back(symbol);
        // The oldest tick goes first: with A, B, C and D ticked, ticking E leaves B, C, D and E.
        if (ticked.size() > ticked_limit)
            ticked.erase(ticked.begin());
    });
}

// Returns whether there was a tickable row under the cursor, so a caller can tell a handled
// request from one that had no effect.
bool toggle_tick_at_cursor(PositionsView& view, gui::Context<PositionsView>& cx)
{
    auto const& table = table_of(view, cx.app());
    auto const row = table.cursor_row();
    if (!row || !table.rows[*row].tickable)
        return false;
    toggle_tick_row(view, *row, cx);
    return true;
}

// Any open row menu is closed first, so a request on a row without actions just closes it. The
// columns menu is closed as well, so the two are not open together.
void open_positions_row_menu(
    PositionsView& view, std::size_t row, gui::Point<gui::Pixels> at, gui::Context<PositionsView>& cx)
{
    auto const& rows = table_of(view, cx.app()).rows;
    view.row_menu.reset();
    // The menu remembers the row's key and not its number, because the rows may be rebuilt while
    // it is open.
    if (row < rows.size() && !positions_row_actions(rows[row]).empty())
        if (auto key = row_key_of(rows[row]))
            view.row_menu = PositionsRowMenu { std::move(*key), at };
    view.columns_menu_open = false;
    cx.notify();
}

void run_positions_row_menu_item(
    PositionsView& view, PositionRowKey const& key, std::string_view action, gui::Context<PositionsView>& cx)
{
    if (view.row_menu) {
        view.row_menu.reset();
        cx.notify();
    }
    // The key is turned back into a row number at the moment of use. If the position has left the
    // table meanwhile, nothing is done.
    if (auto const row = find_row_by_key(table_of(view, cx.app()).rows, key))
        positions_row_action(view, *row, action, cx);
}

// The row menu and the table's own action buttons both end here. An unknown id is ignored.
void positions_row_action(
    PositionsView& view, std::size_t row, std::string_view action, gui::Context<PositionsView>& cx)
{
    if (action == "close")
        stage_position_order(view, row, StagePurpose::Close, cx);
    else if (action == "protect")
        protect_position_row(view, row, cx);
    else if (action == "buy_more")
        stage_position_order(view, row, StagePurpose::BuyMore, cx);
}

// Emits an intent and places nothing itself. A position that is not an option becomes a plain
// order in its symbol; an option can only be closed, through build_closing_order, and a request to
// buy more of it is dropped.
void stage_position_order(PositionsView& view, std::size_t row, StagePurpose purpose, gui::Context<PositionsView>& cx)
{
    auto const* found = position_at(view, row, cx.app());
    if (!found)
        return;
    // Copied because the handlers of the emitted intent may change the rows the pointer leads
    // into.
    auto const position = *found;
    if (!position.is_option) {
        auto side = core::OrderSide::Buy;
        // A long position is closed by selling and a short one by buying: quantity 50 gives Sell
        // 50, quantity -50 gives Buy 50. The order's quantity is unsigned, and the side carries
        // the direction.
        if (purpose == StagePurpose::Close && position.quantity > 0)
            side = core::OrderSide::Sell;
        cx.emit(PositionsTicketIntent { StageOrder {
            std::nullopt, position.symbol, std::abs(position.quantity), side, std::nullopt, std::nullopt } });
        return;
    }
    if (purpose != StagePurpose::Close)
        return;
    // The helper may return no order; then no intent is emitted.
    if (auto legs = build_closing_order(std::span(&position, 1)))
        cx.emit(PositionsTicketIntent { std::move(*legs) });
}

// Passes on the average price, the size without its sign and a flag that is true for a long
// position.
void protect_position_row(PositionsView& view, std::size_t row, gui::Context<PositionsView>& cx)
{
    auto const* position = position_at(view, row, cx.app());
    // NaN needs its own test because it compares unequal to zero and would pass the first one.
    if (!position || position->quantity == 0 || std::isnan(position->quantity))
        return;
    cx.emit(PositionsTicketIntent {
        Protect { position->average_price, position->symbol, std::abs(position->quantity), position->quantity > 0 } });
}

// Chooses from the positions store and not from the table's rows, so a ticked contract counts
// whether or not it has a row at the moment. Contracts whose quantity has fallen to zero are left
// out.
void close_ticked_contracts(PositionsView& view, gui::Context<PositionsView>& cx)
{
    auto& app = cx.app();
    auto const& table = table_of(view, app);
    std::vector<core::PositionRecord> chosen;
    for (auto& position : app::positions_sorted(view.stores.positions.read(app)))
        if (position.quantity != 0 && table.is_ticked(position.symbol))
            chosen.push_back(std::move(position));
    if (auto legs = build_closing_order(chosen))
        cx.emit(PositionsTicketIntent { std::move(*legs) });
    // The ticks are cleared even if no order came out. This has to follow the loop above, which
    // reads them through the same table.
    change_table(view, app, [](PositionsTable& t) { t.ticked.clear(); });
}

// Notifies twice on purpose: change_table reaches the observers of the table state, and the last
// line those of the view itself.
void clear_ticked_contracts(PositionsView& view, gui::Context<PositionsView>& cx)
{
    change_table(view, cx.app(), [](PositionsTable& t) { t.ticked.clear(); });
    cx.notify();
}

// The edit is applied to the full column list, which is saved if there is a store; the table then
// receives only the visible columns derived from it. Without a store the edit starts from the
// defaults and lasts only in the table.
void apply_positions_column_edit(PositionsView& view, PositionColumnEdit const& edit, gui::Context<PositionsView>& cx)
{
    auto* prefs = view.stores.prefs;
    auto list = prefs ? storage::prefs_position_columns(*prefs) : storage::default_position_column_prefs();
    kit::apply_column_picker_event(edit, list, &storage::default_position_column_prefs);
    if (prefs)
        storage::set_position_columns(list, *prefs);
    auto columns = visible_position_columns(list);
    change_table(view, cx.app(), [&](PositionsTable& table) { table.columns = std::move(columns); });
}

// On gaining focus the cursor goes to the first row if it has none or if its row no longer exists.
// Losing focus leaves the cursor where it is, so it is found again on return.
void set_positions_focus(PositionsView& view, bool focused, gui::Context<PositionsView>& cx)
{
    change_table(view, cx.app(), [focused](PositionsTable& table) {
        table.focused = focused;
        if (focused && !table.cursor_row())
            table.cursor = table.rows.empty() ? std::nullopt : row_key_of(table.rows.front());
    });
}

// Zoom here is a scale on the column widths, kept in the table state and not in the view.
void set_positions_zoom(PositionsView& view, float zoom, gui::Context<PositionsView>& cx)
{
    set_table_width_scale(view.table_state, zoom, cx.app());
}

// The visit compiles only if each kind of table event has a handler, which is why EndReached has
// an empty one. A new kind of event has to be added here.
void handle_positions_table_event(PositionsView& view, kit::TableEvent const& event, gui::Context<PositionsView>& cx)
{
    namespace ev = kit::table_event;
    std::visit(core::Overloaded {
                   [&](ev::RowDoubleClicked const& e) { stage_position_order(view, e.row, StagePurpose::Close, cx); },
                   [&](ev::RowActionClicked const& e) {
                       // A click may come without an action id; it is then ignored.
                       if (e.id)
                           positions_row_action(view, e.row, *e.id, cx);
                   },
                   [&](ev::RowContextMenu const& e) { open_positions_row_menu(view, e.row, e.position, cx); },
                   [&](ev::RowToggleClicked const& e) { toggle_group_row(view, e.row, cx); },
                   [&](ev::RowSelectClicked const& e) { toggle_tick_row(view, e.row, cx); },
                   [&](ev::CellClicked const& e) {
                       // The event gives a place among the columns now shown, which is translated
                       // to a column first. A click in the Tp or Sl cell opens protection for that
                       // row; in other cells it does nothing.
                       auto const column = column_at_position(table_of(view, cx.app()).columns, e.column_index);
                       if (column == PositionColumn::Tp || column == PositionColumn::Sl)
                           protect_position_row(view, e.row, cx);
                   },
                   [&](ev::ColumnMoved const& e) {
                       // Both places are translated to column names before the edit, because the
                       // saved list may also hold hidden columns and a place in the visible row
                       // would point to the wrong entry there.
                       auto const& columns = table_of(view, cx.app()).columns;
                       auto const from = column_at_position(columns, e.from);
                       auto const to = column_at_position(columns, e.to);
                       if (from && to)
                           apply_positions_column_edit(
                               view, kit::column_picker_event::MoveColumn<PositionColumn> { *from, *to }, cx);
                   },
                   [&](ev::ColumnsMenuClicked const&) {
                       // The press on the button may itself have dismissed the open menu. Without
                       // this test the same click would open it again at once.
                       if (kit::menu_just_dismissed(columns_menu_id, cx))
                           return;
                       view.columns_menu_open = !view.columns_menu_open;
                       // It opens with no row highlighted, whatever row its last opening ended on.
                       if (view.columns_menu_open)
                           kit::clear_menu_highlight(cx.entity_id(), columns_menu_id, cx.app());
                       cx.notify();
                   },
                   [](ev::EndReached const&) {},
               },
        event);
}

} // namespace kovex::features::positions

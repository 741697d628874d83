// The time-and-sales widget's state: its symbol and subscription, the row refresh by tape
// revision, pause, the print cursor, copy, staging and the column move.
#include <kovex/features/time_and_sales/time_sales_view.h>

#include <kovex/features/shared/symbol_widget_frame.h>

#include <kovex/core/log.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/text.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kovex::features::time_and_sales {

namespace {

// Keeps one symbol's tape in a table and turns keys into cursor moves, staged orders and copies. A
// change in the shared store reaches the observer, which compares symbol and tape revision and
// refills the rows when either differs. The cursor remembers a print by its sequence number, and
// the table's selected index is worked out again from it after each fill, since rows shift as
// prints arrive. Row 0 is the newest print. Pausing stops the refill alone, so cursor moves,
// copying and staging go on over the frozen rows.
TimeSalesTable& table_of(kit::TableState& state)
{
    return state.rows_as<TimeSalesTable>();
}

// Without a preferences store the default columns are used, and moves made in the widget are then
// not saved.
storage::TapeColumnList saved_columns(TimeSalesView const& view)
{
    return view.prefs ? storage::prefs_tape_columns(*view.prefs) : storage::default_tape_column_prefs();
}

// A symbol with no tape gives nullopt, which differs from every number, so the first revision to
// appear counts as a change.
std::optional<std::uint64_t> tape_revision(app::DomStore const& store, std::string_view symbol)
{
    if (auto const* seq = app::find_symbol(store.tape_seq, symbol))
        return *seq;
    return std::nullopt;
}

// Asks for trades in each case, and for quotes as well when the symbol is an option. The book is
// never asked for here.
void subscribe_symbol(TimeSalesView& view)
{
    bool const option = core::is_option_symbol(view.symbol);
    app::want_market_data(view.subscription,
        { app::MarketDataWish { .symbol = view.symbol,
            .is_option = static_cast<std::uint8_t>(option ? 1 : 0),
            .quotes = static_cast<std::uint8_t>(option ? 1 : 0),
            .book = 0,
            .trades = 1 } });
}

void scroll_to(TimeSalesView& view, std::size_t row, gui::Context<TimeSalesView>& cx)
{
    view.table.update(cx.app(), [&](kit::DataTable& table, gui::Context<kit::DataTable>& tcx) {
        table.v_scroll.scroll_to_item(row);
        tcx.notify();
    });
}

// A row is selected only while the keyboard is locked to the widget. Without the lock the answer
// is nullopt even if a cursor is set.
std::optional<std::size_t> selection_for(TimeSalesView const& view, std::vector<TapeRow> const& rows)
{
    if (!view.keyboard_locked)
        return std::nullopt;
    return cursor_row(rows, view.cursor);
}

void sync_selection(TimeSalesView& view, gui::Context<TimeSalesView>& cx)
{
    // Carried out of the callback, so that the scroll, which updates the table entity, runs after
    // the table state's update has ended.
    std::optional<std::size_t> selected;
    view.table_state.update(cx.app(), [&](kit::TableState& state, gui::Context<kit::TableState>& tcx) {
        auto& table = table_of(state);
        table.selected = selection_for(view, table.rows);
        selected = table.selected;
        tcx.notify();
    });
    if (selected)
        scroll_to(view, *selected, cx);
    cx.notify();
}

void cursor_on_newest(TimeSalesView& view, gui::App& app)
{
    auto const& rows = time_sales_table(view, app).rows;
    // The last field counts the rows older than the cursor's print. With 50 rows the newest has 49
    // behind it. An empty tape leaves the cursor unset, and a later refresh places it.
    if (rows.empty())
        view.cursor = {};
    else
        view.cursor = { true, rows.front().seq, rows.size() - 1 };
}

// Returns a copy of the row, so the caller may keep it when the rows are filled again. The bounds
// test covers a selection left from a longer tape.
std::optional<TapeRow> selected_row(TimeSalesView const& view, gui::App& app)
{
    auto const& table = time_sales_table(view, app);
    if (!table.selected || *table.selected >= table.rows.size())
        return std::nullopt;
    return table.rows[*table.selected];
}

// A positive delta goes towards older prints. With 50 rows and a target of row 10, the cursor
// takes that row's sequence number and 50 - 1 - 10 = 39 rows behind it. No target means nothing
// changes and the shortcut reports false.
bool move_cursor(TimeSalesView& view, std::int64_t delta, gui::Context<TimeSalesView>& cx)
{
    auto const& table = time_sales_table(view, cx.app());
    auto const target = moved_cursor_row(table.rows.size(), table.selected, delta);
    if (!target)
        return false;
    view.cursor = { true, table.rows[*target].seq, table.rows.size() - 1 - *target };
    sync_selection(view, cx);
    return true;
}

bool stage(TimeSalesView& view, core::OrderSide side, gui::Context<TimeSalesView>& cx)
{
    auto const row = selected_row(view, cx.app());
    if (!row)
        return false;
    auto const symbol = core::trim(view.symbol);
    // A price that is infinite, not a number, zero or negative cannot become a limit price, so
    // nothing is emitted and the shortcut reports false.
    if (!std::isfinite(row->price) || row->price <= 0 || symbol.empty())
        return false;
    order_ticket::intent::StageOrder order;
    order.symbol = std::string(symbol);
    order.side = side;
    order.price = row->price;
    // The print's size is not carried over: the order goes out with quantity 0 and only the
    // symbol, side and price filled in.
    order.quantity = 0;
    order.order_type = core::OrderType::Limit;
    order.may_route_to_entry = true;
    cx.emit(TimeSalesEvent { order_ticket::TicketIntent { std::move(order) } });
    return true;
}

} // namespace

gui::Entity<TimeSalesView> new_time_sales_view(TimeSalesSetup setup, gui::Window& window, gui::App& app)
{
    return app.new_entity<TimeSalesView>([&](gui::Context<TimeSalesView>& cx) {
        TimeSalesView view;
        view.symbol = setup.symbol;
        view.subscription = std::move(setup.subscriber);
        view.dom_store = setup.dom_store;
        view.prefs = setup.prefs;
        auto rows = std::make_unique<TimeSalesTable>(app);
        // Needs the preferences set just above, and must run before the table state takes
        // ownership of the rows object below.
        rows->columns = visible_tape_columns(saved_columns(view));
        view.table_state = cx.template new_entity<kit::TableState>(
            [&](gui::Context<kit::TableState>&) { return kit::new_table_state(std::move(rows)); });
        view.table = kit::new_data_table(view.table_state, app);
        view.subscriptions.push_back(cx.subscribe(view.table_state,
            [](TimeSalesView& v, gui::Entity<kit::TableState>, kit::TableEvent const& event,
                gui::Context<TimeSalesView>& vcx) {
                // The indexes in the event are positions among the visible columns, which
                // move_tape_column maps back to the saved list.
                if (auto const* moved = std::get_if<kit::table_event::ColumnMoved>(&event))
                    move_tape_column(v, moved->from, moved->to, vcx);
            }));
        view.subscriptions.push_back(
            cx.observe(view.dom_store, [](TimeSalesView& v, auto, gui::Context<TimeSalesView>& vcx) {
                // The store holds the tapes of other symbols too, so their changes are dropped
                // here by comparing this symbol's revision. While paused the shown revision stands
                // still, and the refresh itself returns early.
                auto const revision = tape_revision(v.dom_store.read(vcx.app()), v.symbol);
                if (v.symbol != v.shown_symbol || revision != v.shown_revision)
                    refresh_time_sales_rows(v, vcx);
            }));
        // Without a network source the search stays empty, and the code that uses it tests for
        // that.
        if (setup.net)
            view.search
                = new_own_widget_search(*setup.net, window, cx, view.subscriptions, apply_time_sales_symbol_choice);
        subscribe_symbol(view);
        refresh_time_sales_rows(view, cx);
        return view;
    });
}

TimeSalesTable const& time_sales_table(TimeSalesView const& view, gui::App& app)
{
    return view.table_state.read(app).rows_as<TimeSalesTable>();
}

void refresh_time_sales_rows(TimeSalesView& view, gui::Context<TimeSalesView>& cx)
{
    // Returns before the shown symbol and revision are recorded, so they go on describing the rows
    // that are on screen.
    if (view.paused)
        return;
    auto& app = cx.app();
    auto const& store = view.dom_store.read(app);
    // Must be worked out before the next line overwrites the shown symbol, or it would always be
    // false.
    bool const new_symbol = view.shown_symbol != view.symbol;
    view.shown_symbol = view.symbol;
    view.shown_revision = tape_revision(store, view.symbol);
    ++view.refreshes;
    // Lets a symbol without a tape go through the same fill as one with prints. It is static so
    // that no deque is built on each refresh.
    static std::deque<net::TradePrint> const no_prints;
    auto const* tape = app::find_symbol(store.tapes, view.symbol);
    std::optional<std::size_t> selected;
    bool placed = false;
    view.table_state.update(app, [&](kit::TableState& state, gui::Context<kit::TableState>& tcx) {
        auto& table = table_of(state);
        bool const had_prints = !new_symbol && !table.rows.empty();
        fill_tape_rows(table.rows, tape ? *tape : no_prints);
        // The first prints a symbol shows, for the tests that read the running program's log.
        if (!had_prints && !table.rows.empty())
            core::logger("kovex::features::time_and_sales")
                ->debug("time and sales shows {} print(s) of {}", table.rows.size(), view.symbol);
        // Covers a lock taken while the tape was still empty: the first prints to arrive then
        // place the cursor on the newest.
        if (!table.rows.empty() && view.keyboard_locked && !view.cursor.set) {
            view.cursor = { true, table.rows.front().seq, table.rows.size() - 1 };
            placed = true;
        }
        table.selected = selection_for(view, table.rows);
        selected = table.selected;
        tcx.notify();
    });
    // Scrolls only when the cursor was placed just now. Scrolling on each refresh would pull the
    // table away from where the user left it.
    if (selected && placed)
        scroll_to(view, *selected, cx);
    cx.notify();
}

void set_time_sales_symbol(TimeSalesView& view, std::string_view symbol, gui::Context<TimeSalesView>& cx)
{
    if (symbol == view.symbol)
        return;
    view.symbol = std::string(symbol);
    // Must be cleared before the refresh below, which does nothing while paused and would leave
    // the old symbol's rows in place.
    view.paused = false;
    view.cursor = {};
    subscribe_symbol(view);
    refresh_time_sales_rows(view, cx);
    // Comes after the refresh because the cursor is taken from the new symbol's rows.
    if (view.keyboard_locked) {
        cursor_on_newest(view, cx.app());
        sync_selection(view, cx);
    }
}

void apply_time_sales_symbol_choice(TimeSalesView& view, std::string symbol, gui::Context<TimeSalesView>& cx)
{
    apply_symbol_widget_choice<TimeSalesEvent, TimeSalesSymbolChosen>(
        view, std::move(symbol), set_time_sales_symbol, cx);
}

// Locking puts the cursor on the newest print, and unlocking clears it. The sync runs in both
// cases, since it also removes the highlight when the lock ends.
void set_time_sales_keyboard_lock(TimeSalesView& view, bool locked, gui::Context<TimeSalesView>& cx)
{
    view.keyboard_locked = locked;
    if (locked)
        cursor_on_newest(view, cx.app());
    else
        view.cursor = {};
    sync_selection(view, cx);
}

void enter_time_sales_canvas_mode(TimeSalesView& view, gui::Context<TimeSalesView>& cx)
{
    if (view.canvas_mode)
        return;
    view.canvas_mode = true;
    cx.notify();
}

void toggle_time_sales_search(TimeSalesView& view, gui::Window& window, gui::Context<TimeSalesView>& cx)
{
    view.search_open = !view.search_open;
    if (view.search_open && view.search)
        focus_widget_search_input(view.search->read(cx.app()), window, cx.app());
    cx.notify();
}

// Moves a column within the saved list, which also holds the hidden ones, by looking up what is
// shown at both positions. Take Time, hidden Price, Size, with 0 moved to 1: Time is found at 0
// and Size at 2, and the result is Price, Size, Time, shown as Size, Time.
void move_tape_column(TimeSalesView& view, std::size_t from, std::size_t to, gui::Context<TimeSalesView>& cx)
{
    auto const& visible = time_sales_table(view, cx.app()).columns;
    if (from >= visible.size() || to >= visible.size())
        return;
    auto const a = visible[from];
    auto const b = visible[to];
    auto list = saved_columns(view);
    auto const i = std::find_if(list.begin(), list.end(), [&](auto const& e) { return e.column == a; });
    auto const j = std::find_if(list.begin(), list.end(), [&](auto const& e) { return e.column == b; });
    if (i != list.end() && j != list.end() && i != j) {
        // Target and entry are taken before the erase, which shifts the list. The target still
        // fits afterwards, being at most the shortened list's size.
        auto const target = j - list.begin();
        auto const entry = *i;
        list.erase(i);
        list.insert(list.begin() + target, entry);
    }
    if (view.prefs)
        storage::set_tape_columns(list, *view.prefs);
    auto columns = visible_tape_columns(list);
    view.table_state.update(cx.app(), [&](kit::TableState& state, gui::Context<kit::TableState>& tcx) {
        table_of(state).columns = std::move(columns);
        tcx.notify();
    });
    cx.notify();
}

// Returns true when the action was carried out, and false for an unknown name or one with nothing
// to act on, such as copying without a selected print.
bool run_time_sales_shortcut(
    TimeSalesView& view, std::string_view action, gui::Window& window, gui::Context<TimeSalesView>& cx)
{
    // The jumps are ordinary cursor moves with a very large step. An int32 limit passed as an
    // int64 delta can be negated without overflow.
    constexpr auto far = std::numeric_limits<std::int32_t>::max();
    if (action == "toggle_pause") {
        view.paused = !view.paused;
        // Resuming refills at once and does not wait for the next print, so a quiet symbol catches
        // up too.
        if (!view.paused)
            refresh_time_sales_rows(view, cx);
        cx.notify();
        return true;
    }
    if (action == "print_older")
        return move_cursor(view, 1, cx);
    if (action == "print_newer")
        return move_cursor(view, -1, cx);
    if (action == "page_older")
        return move_cursor(view, 10, cx);
    if (action == "page_newer")
        return move_cursor(view, -10, cx);
    if (action == "jump_latest")
        return move_cursor(view, -far, cx);
    if (action == "jump_oldest")
        return move_cursor(view, far, cx);
    if (action == "stage_buy")
        return stage(view, core::OrderSide::Buy, cx);
    if (action == "stage_sell")
        return stage(view, core::OrderSide::Sell, cx);
    if (action == "copy_print") {
        auto const row = selected_row(view, cx.app());
        if (!row)
            return false;
        cx.app().write_to_clipboard(tape_row_copy_text(*row));
        return true;
    }
    if (action == "symbol_search") {
        // A card that is already open is left as it is: the key counts as handled and the focus is
        // not set again.
        if (view.canvas_mode && view.search_open)
            return true;
        if (view.canvas_mode)
            view.search_open = true;
        if (view.search)
            focus_widget_search_input(view.search->read(cx.app()), window, cx.app());
        cx.notify();
        return true;
    }
    return false;
}

} // namespace kovex::features::time_and_sales

// The order blotter's state: tabs, the history range and its paging, the rows and their
// selection, folding, columns, edit and cancel, and the keyboard actions.
#include <kovex/features/order_history/order_history_view.h>

#include <kovex/core/orders/order_label.h>
#include <kovex/features/order_history/order_cancel.h>
#include <kovex/features/order_history/order_time.h>
#include <kovex/kit/prim/notification.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <algorithm>

namespace kovex::features::order_history {

namespace {

// The state must have been made with an OrdersTable as its rows, which new_order_history_view
// does.
OrdersTable& table_of(kit::TableState& state)
{
    return state.rows_as<OrdersTable>();
}

// Runs fn on the table rows inside an update and then notifies unconditionally.
// follow_shown_changes does its own update instead, so that it can stay quiet when nothing
// changed.
template<typename F>
void update_table(OrderHistoryView& view, gui::Context<OrderHistoryView>& cx, F&& fn)
{
    view.table_state.update(cx.app(), [&](kit::TableState& state, gui::Context<kit::TableState>& tcx) {
        fn(table_of(state));
        tcx.notify();
    });
}

// Changes the history store and notifies its observers. This view is one of them: on the History
// tab the notice marks the rows stale, so the new loading or error state reaches the table at the
// next flush.
template<typename F>
void update_history(OrderHistoryView& view, gui::Context<OrderHistoryView>& cx, F&& fn)
{
    view.stores.history.update(cx.app(), [&](app::OrderHistoryStore& store, gui::Context<app::OrderHistoryStore>& scx) {
        fn(store, scx);
        scx.notify();
    });
}

// The full column list, hidden columns included, from the preferences or the defaults when there
// are none.
storage::OrderColumnList saved_columns(OrderHistoryStores const& stores)
{
    if (!stores.prefs)
        return storage::default_order_column_prefs();
    return storage::prefs_order_columns(*stores.prefs);
}

// Keeps the list's order, so a column's place in the table follows from its place in the saved
// list.
std::vector<OrderColumn> visible_columns(storage::OrderColumnList const& list)
{
    std::vector<OrderColumn> columns;
    for (auto const& entry : list)
        if (entry.visible)
            columns.push_back(entry.column);
    return columns;
}

std::chrono::year_month_day days_before(std::chrono::year_month_day day, int count)
{
    auto const moved = std::chrono::sys_days(day) - std::chrono::days(count);
    return std::chrono::year_month_day(moved);
}

// Maps an order to what the ticket needs to edit it. None when the core gives no update draft for
// the order.
std::optional<order_ticket::UpdatableOrder> updatable_order(core::OrderRecord const& order)
{
    auto const draft = core::order_update_draft(order);
    if (!draft)
        return std::nullopt;
    order_ticket::UpdatableOrder updatable;
    updatable.limit_price = draft->limit_price;
    updatable.stop_price = draft->stop_price;
    updatable.order_id = draft->id;
    updatable.symbol = draft->symbol;
    updatable.quantity = draft->quantity;
    updatable.side = draft->side;
    updatable.order_type = draft->order_type;
    updatable.time_in_force = draft->time_in_force;
    // A multi-leg order opens with its legs, each closing as it did.
    for (auto const& leg : draft->legs)
        updatable.legs.push_back(order_ticket::TicketLeg {
            .strike = leg.strike,
            .price = std::nullopt,
            .symbol = leg.contract_symbol,
            .label = leg.display_text,
            .expiry = leg.expiry,
            .ratio = leg.ratio,
            .side = leg.side,
            .security_type = leg.is_option ? core::SecurityKind::Option : core::SecurityKind::Stock,
            .closing = leg.position_effect == core::PositionEffect::Close,
            .put_call = leg.put_call,
        });
    return updatable;
}

// Looks in the live orders even when the History tab is shown, so a history row whose order is no
// longer there gives null. The pointer goes into the store's list and is good only until that
// changes.
core::OrderRecord const* live_order(OrderHistoryView const& view, std::string const& id, gui::App& app)
{
    for (auto const& order : view.stores.orders.read(app).orders)
        if (order.id == id)
            return &order;
    return nullptr;
}

// The orders the shown tab's rows are built from.
std::span<core::OrderRecord const> shown_orders(OrderHistoryView const& view, gui::App& app)
{
    if (view.tab == OrderHistoryTab::History)
        return view.stores.history.read(app).rows;
    return view.stores.orders.read(app).orders;
}

// Picks the table's status for the shown tab. It is also set when there are rows, so NoOrders and
// NoOrdersInRange mean that loading is done, not that the list was checked to be empty.
OrderTableStatus shown_status(OrderHistoryView const& view, gui::App& app)
{
    if (view.tab == OrderHistoryTab::History) {
        auto const& store = view.stores.history.read(app);
        // A failure is reported ahead of loading.
        if (store.error)
            return table_status::Failed { *store.error };
        if (store.loading)
            return table_status::Loading {};
        return table_status::NoOrdersInRange {};
    }
    auto const& store = view.stores.orders.read(app);
    // An unanswered snapshot is tested before a missing one; otherwise the table would go on
    // saying Loading.
    if (store.snapshot_unanswered)
        return table_status::Unanswered {};
    if (!store.snapshot_received)
        return table_status::Loading {};
    return table_status::NoOrders {};
}

// Past this many changed orders in one frame, building every row costs less than refiling each.
constexpr std::size_t most_refiled = 16;

// Follows the shown store's changes into the kept rows, refiling only the orders that changed;
// false when every row must be built again: the list was replaced (or written without its change
// marks), the history's rows changed, or a change cannot be refiled.
bool follow_shown_changes(OrderHistoryView& view, gui::Context<OrderHistoryView>& cx)
{
    auto& app = cx.app();
    std::vector<OrderRowSplice> splices;
    if (view.tab == OrderHistoryTab::History) {
        // History rows are never refiled. If they did not change, the notice was about paging or
        // an error, and just the status below may need updating.
        if (view.stores.history.read(app).row_changes != view.seen_history_rows)
            return false;
    } else {
        auto const& store = view.stores.orders.read(app);
        // The per-order marks can be used only if the list was not replaced, there is one mark per
        // order and no filed order has disappeared.
        if (store.replacements != view.seen_replacements || store.changed_at.size() != store.orders.size()
            || store.orders.size() < view.filed.entry_of.size())
            return false;
        std::vector<std::size_t> changed;
        // Collected in ascending index order, which refile_order depends on: two orders appended
        // in one frame must be filed one after the other, each exactly at the end.
        for (std::size_t i = 0; i < store.changed_at.size(); ++i)
            if (store.changed_at[i] > view.seen_changes)
                changed.push_back(i);
        if (changed.size() > most_refiled)
            return false;
        auto const& collapsed = orders_table(view, app).collapsed;
        for (auto const index : changed) {
            auto splice = refile_order(view.filed, store.orders, index, collapsed);
            // Earlier orders may already have been refiled in view.filed by now. That does no
            // harm, because false makes the caller rebuild the filing as a whole.
            if (!splice)
                return false;
            splices.push_back(std::move(*splice));
        }
        view.seen_changes = store.changes;
    }
    // Counted here because the splices are moved away below.
    for (auto const& splice : splices)
        view.rows_built += splice.rows.size();
    auto status = shown_status(view, app);
    auto const sources = shown_orders(view, app).size();
    view.table_state.update(app, [&](kit::TableState& state, gui::Context<kit::TableState>& tcx) {
        auto& table = table_of(state);
        // With no rows, status or source count to change, the table is not notified and need not
        // redraw.
        if (splices.empty() && table.status == status && table.source_count == sources)
            return;
        // Applied in the order they were made, since each splice gives positions in the table as
        // the ones before it left it.
        for (auto& splice : splices)
            splice_order_rows(table, std::move(splice));
        table.status = std::move(status);
        table.source_count = sources;
        tcx.notify();
    });
    return true;
}

// Passes the table's events on to the view's operations; kinds not named here are ignored.
void handle_table_event(
    OrderHistoryView& view, kit::TableEvent const& event, gui::Window& window, gui::Context<OrderHistoryView>& cx)
{
    if (std::holds_alternative<kit::table_event::EndReached>(event)) {
        load_more_order_history(view, cx);
    } else if (auto const* toggle = std::get_if<kit::table_event::RowToggleClicked>(&event)) {
        toggle_order_row_group(view, toggle->row, cx);
    } else if (auto const* moved = std::get_if<kit::table_event::ColumnMoved>(&event)) {
        move_order_column(view, moved->from, moved->to, cx);
    } else if (auto const* action = std::get_if<kit::table_event::RowActionClicked>(&event)) {
        if (!action->id)
            return;
        // These ids must match the ones the table gives its row actions. An unknown id does
        // nothing.
        if (*action->id == "edit")
            edit_order_row(view, action->row, window, cx);
        else if (*action->id == "cancel")
            cancel_order_row(view, action->row, window, cx);
        else if (*action->id == "cancel_group")
            cancel_order_group_row(view, action->row, cx);
    }
}

} // namespace

// Creates the view with its table, date picker and store observers, then builds the first rows.
// The view keeps a pointer to the clock, so the clock must outlive it.
gui::Entity<OrderHistoryView> new_order_history_view(
    app::NetworkPort net, OrderHistoryStores stores, core::Clock const& clock, gui::Window& window, gui::App& app)
{
    return app.new_entity<OrderHistoryView>([&](gui::Context<OrderHistoryView>& cx) {
        OrderHistoryView view { .net = std::move(net), .stores = stores };
        view.clock = &clock;
        auto rows = std::make_unique<OrdersTable>(app);
        rows->columns = visible_columns(saved_columns(stores));
        // The table's retry goes straight to the orders store and captures that entity rather than
        // the view.
        rows->retry_recent = [orders = stores.orders](gui::ClickEvent const&, gui::Window&, gui::App& a) {
            orders.update(a,
                [](app::OrdersStore& s, gui::Context<app::OrdersStore>& scx) { app::retry_orders_snapshot(s, scx); });
        };
        view.table_state = cx.template new_entity<kit::TableState>(
            [&](gui::Context<kit::TableState>&) { return kit::new_table_state(std::move(rows)); });
        view.table = kit::new_data_table(view.table_state, app);
        // The starting range ends today and begins 30 days earlier. The picker below is opened
        // with the same two dates, so what it shows agrees with what is requested.
        view.to_date = kit::local_today(clock);
        view.from_date = days_before(view.to_date, 30);
        view.date_picker = cx.template new_entity<kit::DatePickerState>([&](gui::Context<kit::DatePickerState>& dcx) {
            auto state = kit::new_date_picker_state(kit::date_range(view.from_date, view.to_date), clock, window, dcx);
            state.date_format = "%m/%d/%Y";
            return state;
        });
        view.subscriptions.push_back(
            cx.observe(stores.orders, [](OrderHistoryView& v, auto, gui::Context<OrderHistoryView>& vcx) {
                // A notice only marks the rows stale; the work waits for the flush in render, so
                // several notices in a frame cost one update. Changes to the tab not shown are
                // skipped, as switching to it rebuilds the rows anyway.
                if (v.tab == OrderHistoryTab::Recent) {
                    v.rows_stale = true;
                    vcx.notify();
                }
            }));
        view.subscriptions.push_back(
            cx.observe(stores.history, [](OrderHistoryView& v, auto, gui::Context<OrderHistoryView>& vcx) {
                if (v.tab == OrderHistoryTab::History) {
                    v.rows_stale = true;
                    vcx.notify();
                }
            }));
        view.subscriptions.push_back(cx.subscribe(view.date_picker,
            [](OrderHistoryView& v, gui::Entity<kit::DatePickerState>, kit::DatePickerChanged const& changed,
                gui::Context<OrderHistoryView>& vcx) { apply_history_date_range(v, changed.date, vcx); }));
        view.subscriptions.push_back(cx.subscribe_in(view.table_state, window,
            [](OrderHistoryView& v, gui::Entity<kit::TableState>, kit::TableEvent const& event, gui::Window& w,
                gui::Context<OrderHistoryView>& vcx) { handle_table_event(v, event, w, vcx); }));
        // Must come after the table state is made, since the rows are installed into it.
        refresh_order_history_rows(view, cx);
        return view;
    });
}

// A read-only look at the table's rows. Don't hold the reference across an update that may replace
// them.
OrdersTable const& orders_table(OrderHistoryView const& view, gui::App& app)
{
    return view.table_state.read(app).rows_as<OrdersTable>();
}

// Switches tabs, loading the history when it has not been loaded, and rebuilds the rows from the
// other store.
void set_order_history_tab(OrderHistoryView& view, OrderHistoryTab tab, gui::Context<OrderHistoryView>& cx)
{
    if (view.tab == tab)
        return;
    view.tab = tab;
    // Done before the refresh, so that the store is already marked loading and the table says so
    // instead of claiming there are no orders in the range.
    if (tab == OrderHistoryTab::History)
        load_order_history_if_idle(view, cx);
    // The selection is a row number of the old tab and would point at an unrelated order in the
    // new one.
    update_table(view, cx, [](OrdersTable& table) { select_order_table_row(table, std::nullopt); });
    refresh_order_history_rows(view, cx);
    // With the keyboard focus in the table, the first row is selected so that arrow keys have a
    // starting point.
    if (orders_table(view, cx.app()).focused)
        select_order_row(view, 0, cx);
    cx.notify();
}

// Requests the first page unless one is loading or loaded. Coming back to the History tab
// therefore does not ask again.
void load_order_history_if_idle(OrderHistoryView& view, gui::Context<OrderHistoryView>& cx)
{
    auto const& store = view.stores.history.read(cx.app());
    if (store.loading || store.loaded)
        return;
    // Marked as loading before the command goes out, so a second call in between returns early.
    update_history(view, cx, [](app::OrderHistoryStore& s, auto&) {
        s.loading = true;
        s.error.reset();
    });
    request_order_history_page(view, 0, cx);
}

// Sends one page request for the current range. A cursor of 0 asks for the first page; the callers
// pass the store's `next` for a later one. The caller sets the loading flags beforehand.
void request_order_history_page(OrderHistoryView& view, std::uint32_t cursor, gui::Context<OrderHistoryView>& cx)
{
    net::command::FetchOrderHistory command;
    command.from = utc_timestamp_text(view.from_date, 0);
    // 86399 is the last second of a day, 24 * 3600 - 1, so the end date is included up to
    // 23:59:59.
    command.to = utc_timestamp_text(view.to_date, 86399);
    // The generation at the time of sending travels with the request, which ties an answer to the
    // range it was asked for.
    command.generation = view.stores.history.read(cx.app()).generation;
    command.cursor = cursor;
    view.net.send(std::move(command));
}

// Called when the table nears its end, possibly many times during one scroll, so the checks must
// let through one request at a time.
void load_more_order_history(OrderHistoryView& view, gui::Context<OrderHistoryView>& cx)
{
    auto const& store = view.stores.history.read(cx.app());
    // A `next` of 0 means there is no further page. An earlier page failure also stops here, so
    // scrolling does not repeat a failing request; the user has to press Retry.
    if (view.tab != OrderHistoryTab::History || store.loading || store.next == 0 || store.loading_more
        || store.more_error)
        return;
    auto const cursor = store.next;
    update_history(view, cx, [](app::OrderHistoryStore& s, auto&) {
        s.loading_more = true;
        s.more_error.reset();
    });
    request_order_history_page(view, cursor, cx);
}

// Repeats what failed: the next page if the first one is loaded and more remain, otherwise the
// first page. With pages loaded and no error it does nothing.
void retry_order_history(OrderHistoryView& view, gui::Context<OrderHistoryView>& cx)
{
    auto const& store = view.stores.history.read(cx.app());
    if (store.loaded && !store.more_error)
        return;
    // The rows already loaded stay in the store; the request goes on from where the failed page
    // would have started.
    if (store.loaded && store.next != 0) {
        auto const cursor = store.next;
        update_history(view, cx, [](app::OrderHistoryStore& s, auto&) {
            s.loading_more = true;
            s.more_error.reset();
        });
        request_order_history_page(view, cursor, cx);
        return;
    }
    // Clearing both errors makes the Retry row disappear while the first page is loading.
    update_history(view, cx, [](app::OrderHistoryStore& s, auto&) {
        s.loading = true;
        s.error.reset();
        s.more_error.reset();
    });
    request_order_history_page(view, 0, cx);
}

// Resets the history store, then asks for the first page through the same path as a first visit to
// the tab.
void reload_order_history(OrderHistoryView& view, gui::Context<OrderHistoryView>& cx)
{
    view.stores.history.update(cx.app(),
        [](app::OrderHistoryStore& s, gui::Context<app::OrderHistoryStore>& scx) { app::order_history_reset(s, scx); });
    load_order_history_if_idle(view, cx);
}

// Takes over a range chosen in the picker and reloads the history for it.
void apply_history_date_range(
    OrderHistoryView& view, kit::DateSelection const& selection, gui::Context<OrderHistoryView>& cx)
{
    auto const* range = std::get_if<kit::DateSelection::Range>(&selection.value);
    // A selection with just one end picked is not a range yet, so nothing is requested until the
    // second date is there.
    if (!range || !range->start || !range->end)
        return;
    auto from = *range->start;
    auto to = *range->end;
    // Dates picked backwards are put in order: 20 May then 10 May becomes 10 May to 20 May.
    if (to < from)
        std::swap(from, to);
    // Choosing the range already shown keeps the loaded pages.
    if (from == view.from_date && to == view.to_date)
        return;
    // Set before the reload, because the request reads its dates from the view.
    view.from_date = from;
    view.to_date = to;
    reload_order_history(view, cx);
    cx.notify();
}

// Goes to the History tab if need be and opens the picker there.
void open_order_history_date_range(OrderHistoryView& view, gui::Context<OrderHistoryView>& cx)
{
    // Read before the switch below changes it.
    bool const was_recent = view.tab == OrderHistoryTab::Recent;
    set_order_history_tab(view, OrderHistoryTab::History, cx);
    auto picker = view.date_picker;
    auto open = [picker](gui::App& app) {
        picker.update(app, [](kit::DatePickerState& state, gui::Context<kit::DatePickerState>& dcx) {
            kit::open_date_picker(state, dcx);
        });
    };
    // From the Recent tab the picker is drawn only from the next frame on.
    if (was_recent)
        cx.app().defer([open](gui::App& app) { app.defer(open); });
    else
        cx.app().defer(open);
}

// Files and builds all rows of the shown tab from scratch. It is used at creation, on a tab switch
// and whenever the changes cannot be followed row by row.
void refresh_order_history_rows(OrderHistoryView& view, gui::Context<OrderHistoryView>& cx)
{
    auto& app = cx.app();
    view.rows_stale = false;
    ++view.rebuilds;
    bool const history = view.tab == OrderHistoryTab::History;
    auto const sources = shown_orders(view, app);
    // History keeps the order its pages arrived in, while the live orders are sorted newest first.
    auto filed = file_order_rows(
        sources, history ? SourceOrder::Kept : SourceOrder::NewestFirst, orders_table(view, app).collapsed);
    view.rows_built += filed.rows.size();
    view.filed = std::move(filed.filed);
    // Notes how far both stores have been taken in, whichever tab is shown. follow_shown_changes
    // compares against these marks, and they must match the filing just made or changes would be
    // missed or refiled twice.
    view.seen_replacements = view.stores.orders.read(app).replacements;
    view.seen_changes = view.stores.orders.read(app).changes;
    view.seen_history_rows = view.stores.history.read(app).row_changes;
    auto status = shown_status(view, app);
    update_table(view, cx, [&](OrdersTable& table) {
        install_order_rows(table, std::move(filed.rows), std::move(status), sources.size());
        // Only the history comes in pages, so the table reports nearing its end there alone.
        table.near_end_reporting = history;
    });
    cx.notify();
}

// Brings stale rows up to date, refiling single orders where that works and building everything
// where it does not. Render and the keyboard actions call it first, so both work on current rows.
void flush_order_history_rows(OrderHistoryView& view, gui::Context<OrderHistoryView>& cx)
{
    if (!view.rows_stale)
        return;
    view.rows_stale = false;
    if (!follow_shown_changes(view, cx))
        refresh_order_history_rows(view, cx);
}

// Selects a row and scrolls it into view. None clears the selection and leaves the scroll position
// alone.
void select_order_row(OrderHistoryView& view, std::optional<std::size_t> row, gui::Context<OrderHistoryView>& cx)
{
    update_table(view, cx, [&](OrdersTable& table) { select_order_table_row(table, row); });
    if (row)
        view.table.update(cx.app(), [&](kit::DataTable& table, gui::Context<kit::DataTable>& tcx) {
            table.v_scroll.scroll_to_item(*row);
            tcx.notify();
        });
    cx.notify();
}

// Folds or unfolds the entry at a row.
void toggle_order_row_group(OrderHistoryView& view, std::size_t row, gui::Context<OrderHistoryView>& cx)
{
    auto const& table = orders_table(view, cx.app());
    if (row >= table.rows.size())
        return;
    // Copied, because the rows it comes from are replaced during the update.
    auto const key = table.rows[row].key;
    auto const sources = shown_orders(view, cx.app());
    // The kept entries still file the shown orders: only the folded entry's rows are built again.
    bool const kept = !view.rows_stale && sources.size() == view.filed.entry_of.size();
    update_table(view, cx, [&](OrdersTable& t) {
        // Erase returns 0 when the key was not there, so this one test toggles it: a folded entry
        // is opened, an open one is folded.
        if (!t.collapsed.erase(key))
            t.collapsed.insert(key);
        // The fold is already recorded in the set, and the full refresh after this update builds
        // the rows from it.
        if (!kept)
            return;
        auto splice = rebuild_entry_rows(view.filed, sources, row, t.collapsed);
        view.rows_built += splice.rows.size();
        splice_order_rows(t, std::move(splice));
    });
    if (!kept)
        refresh_order_history_rows(view, cx);
    cx.notify();
}

// Moves a column and saves the new order. Positions come from the table, where 0 is not an order
// column and column 1 is the first entry of `columns`.
void move_order_column(OrderHistoryView& view, std::size_t from, std::size_t to, gui::Context<OrderHistoryView>& cx)
{
    auto const& visible = orders_table(view, cx.app()).columns;
    if (to == 0 || from == 0 || from > visible.size() || to > visible.size())
        return;
    auto const dragged = visible[from - 1];
    auto const target = visible[to - 1];
    // The saved list also holds hidden columns, so a table position does not fit it. Both columns
    // are looked up by identity instead.
    auto list = saved_columns(view.stores);
    auto const i = std::find_if(list.begin(), list.end(), [&](auto const& e) { return e.column == dragged; });
    auto const j = std::find_if(list.begin(), list.end(), [&](auto const& e) { return e.column == target; });
    if (i == list.end() || j == list.end() || i == j)
        return;
    // The target's index is taken before the erase, which makes the column land on the far side of
    // the target when moving right: A onto C in A, B, C gives B, C, A. Moving left, C onto A gives
    // C, A, B.
    auto const target_index = static_cast<std::size_t>(j - list.begin());
    auto const entry = *i;
    list.erase(i);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(target_index), entry);
    if (view.stores.prefs)
        storage::set_order_columns(list, *view.stores.prefs);
    auto columns = visible_columns(list);
    update_table(view, cx, [&](OrdersTable& table) { table.columns = std::move(columns); });
    cx.notify();
}

// Records the keyboard focus. Gaining it selects the first row if none is selected, and an
// existing selection is kept; losing it leaves the selection in place.
void set_order_history_focus(OrderHistoryView& view, bool focused, gui::Context<OrderHistoryView>& cx)
{
    update_table(view, cx, [&](OrdersTable& table) {
        table.focused = focused;
        if (focused && !table.selected && !table.rows.empty())
            select_order_table_row(table, 0);
    });
    cx.notify();
}

// Asks for the order ticket to be opened with this order by emitting an intent; nothing is sent to
// the network here.
void edit_order_row(OrderHistoryView& view, std::size_t row, gui::Window& window, gui::Context<OrderHistoryView>& cx)
{
    auto const& table = orders_table(view, cx.app());
    if (row >= table.rows.size())
        return;
    auto const& r = table.rows[row];
    // Legs and group headers are not orders of their own and cannot be edited.
    if (!r.can_edit || r.kind == OrderRowKind::Leg || r.kind == OrderRowKind::Group || !r.order_id)
        return;
    // The row may lag behind the store, so the live order decides. If it is gone or can no longer
    // be updated, the user gets a warning instead of a ticket.
    auto const* order = live_order(view, *r.order_id, cx.app());
    auto updatable = order ? updatable_order(*order) : std::nullopt;
    if (!updatable) {
        kit::push_notification(window,
            kit::warning_notification("This order can't be updated now. It may have filled or been cancelled."),
            cx.app());
        return;
    }
    cx.emit(order_ticket::TicketIntent { order_ticket::intent::UpdateOrder { std::move(*updatable) } });
}

// Sends a cancel for a single order, warning first if linked orders will go with it.
void cancel_order_row(OrderHistoryView& view, std::size_t row, gui::Window& window, gui::Context<OrderHistoryView>& cx)
{
    auto const& table = orders_table(view, cx.app());
    if (row >= table.rows.size())
        return;
    auto const& r = table.rows[row];
    if (!r.can_cancel || r.kind == OrderRowKind::Leg || r.kind == OrderRowKind::Group || !r.order_id)
        return;
    // An order that is no longer among the live ones has nothing to cancel, so this ends without a
    // message.
    auto const* order = live_order(view, *r.order_id, cx.app());
    if (!order)
        return;
    net::command::CancelOrder command { core::clone_order(*order) };
    if (order->list_id) {
        auto const group = orders_in_group(view.stores.orders.read(cx.app()).orders, *order->list_id);
        // The warning informs but does not ask: the cancel below is sent either way.
        if (auto warning = cancel_warning(*order, group))
            kit::push_notification(window, kit::warning_notification(std::move(*warning)), cx.app());
    }
    view.net.send(std::move(command));
}

// Cancels a whole group from its header row. Other rows are refused here and go through
// cancel_order_row.
void cancel_order_group_row(OrderHistoryView& view, std::size_t row, gui::Context<OrderHistoryView>& cx)
{
    auto const& table = orders_table(view, cx.app());
    if (row >= table.rows.size())
        return;
    auto const& r = table.rows[row];
    if (!r.can_cancel || r.kind != OrderRowKind::Group || !r.group_id)
        return;
    // The pointers in `members`, and the targets picked from them, refer to this local copy, so it
    // has to live until the loop below has ended.
    auto const group = orders_in_group(view.stores.orders.read(cx.app()).orders, *r.group_id);
    std::vector<core::OrderRecord const*> members;
    for (auto const& order : group)
        members.push_back(&order);
    for (auto const* target : group_cancel_targets(members))
        view.net.send(net::command::CancelOrder { core::clone_order(*target) });
}

// Runs a keyboard action and returns whether it did anything. False means the key had no effect
// here, for example because the selection is already at the end.
bool run_order_history_shortcut(
    OrderHistoryView& view, std::string_view action, gui::Window& window, gui::Context<OrderHistoryView>& cx)
{
    // The selection is a row number, so the rows must be current before it is used to pick an
    // order.
    flush_order_history_rows(view, cx);
    auto const& table = orders_table(view, cx.app());
    auto const count = table.rows.size();
    auto const selected = table.selected;
    auto move_to = [&](std::size_t target) {
        if (selected && *selected == target)
            return false;
        select_order_row(view, target, cx);
        return true;
    };
    if (action == "select_next_row" || action == "select_prev_row" || action == "select_first_row"
        || action == "select_last_row") {
        if (count == 0)
            return false;
        // Without a selection, next starts at the top and previous at the bottom. With 5 rows and
        // row 4 selected, next is min(5, 4) = 4, the same row, so move_to returns false.
        if (action == "select_next_row")
            return move_to(selected ? std::min(*selected + 1, count - 1) : 0);
        if (action == "select_prev_row")
            return move_to(selected ? (*selected == 0 ? 0 : *selected - 1) : count - 1);
        if (action == "select_first_row")
            return move_to(0);
        return move_to(count - 1);
    }
    if (action == "expand_group" || action == "collapse_group") {
        // The selection may be past the end of the rows and must not be used to index them then.
        if (!selected || *selected >= count)
            return false;
        auto const& r = table.rows[*selected];
        bool const expand = action == "expand_group";
        if (r.kind == OrderRowKind::MultiLeg || r.kind == OrderRowKind::Group) {
            // Already in the wanted state; toggling would do the opposite of what was asked.
            if (r.expanded == expand)
                return false;
            toggle_order_row_group(view, *selected, cx);
            return true;
        }
        // A plain row has nothing to fold, and a leg or group member cannot be expanded.
        // Collapsing on one of these moves the selection up to its header instead.
        if (expand || r.kind == OrderRowKind::Plain)
            return false;
        // Testing before decrementing keeps the unsigned index from wrapping: from row 3 it visits
        // 2, 1 and 0, then stops.
        for (std::size_t i = *selected; i-- > 0;) {
            auto const& up = table.rows[i];
            // A leg shares its key with its multi-leg order, and a group member shares its group
            // id with the header.
            bool const header = r.kind == OrderRowKind::Leg
                ? (up.kind == OrderRowKind::MultiLeg && up.key == r.key)
                : (up.kind == OrderRowKind::Group && up.group_id == r.group_id);
            if (header)
                return move_to(i);
        }
        return false;
    }
    if (action == "edit_selected_order") {
        if (!selected || *selected >= count)
            return false;
        auto const& r = table.rows[*selected];
        // Checked here as well as in edit_order_row, because the result has to tell whether the
        // key applied to this row.
        if (!r.can_edit || r.kind == OrderRowKind::Leg || r.kind == OrderRowKind::Group)
            return false;
        edit_order_row(view, *selected, window, cx);
        return true;
    }
    if (action == "show_recent_tab" || action == "show_history_tab") {
        auto const tab = action == "show_recent_tab" ? OrderHistoryTab::Recent : OrderHistoryTab::History;
        // The tab is already shown, so the key counts as unused.
        if (view.tab == tab)
            return false;
        set_order_history_tab(view, tab, cx);
        return true;
    }
    if (action == "open_date_range") {
        open_order_history_date_range(view, cx);
        return true;
    }
    if (action == "reload_history") {
        if (view.tab != OrderHistoryTab::History)
            return false;
        reload_order_history(view, cx);
        return true;
    }
    if (action == "copy_order_id") {
        if (!selected || *selected >= count)
            return false;
        auto const& r = table.rows[*selected];
        // A group header has no order id, so its group id is copied instead.
        auto const& id = r.order_id ? r.order_id : r.group_id;
        if (!id)
            return false;
        cx.app().write_to_clipboard(*id);
        return true;
    }
    return false;
}

} // namespace kovex::features::order_history

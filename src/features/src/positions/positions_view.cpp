// The positions view: construction, its store observers, the full rebuild of the rows, the
// re-pricing on a quote and the expiry of the change marks.
#include <kovex/features/positions/positions_view.h>

#include <kovex/features/positions/positions_actions.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/executor.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string_view>

namespace kovex::features::positions {

namespace {

// The change marks' task redraws once more after this, to clear the marks.
constexpr auto flash_expiry_delay = std::chrono::milliseconds(640);

storage::PositionColumnList saved_columns(PositionsStores const& stores)
{
    // Without a preferences store the default columns stand in, so callers get a list either way.
    return stores.prefs ? storage::prefs_position_columns(*stores.prefs) : storage::default_position_column_prefs();
}

PositionsTable& rows_of(kit::TableState& state)
{
    // The table state holds its rows behind a general type; this view put a PositionsTable there
    // in new_positions_view, which is what makes the typed access valid.
    return state.rows_as<PositionsTable>();
}

// Waits once, then drops the expired marks and redraws the table. It holds the view weakly, so a
// pending wait does not keep a closed view alive.
gui::Task<> expire_row_flashes(gui::WeakEntity<PositionsView> view, gui::App& app)
{
    co_await gui::timer(flash_expiry_delay);
    view.update(app, [](PositionsView& v, gui::Context<PositionsView>& cx) {
        // Cleared before the marks are dropped, so the next rebuild that finds a changed quantity
        // can start a new wait.
        v.flash_timer_pending = false;
        auto const now = cx.app().clock().now();
        v.table_state.update(cx.app(), [now](kit::TableState& state, gui::Context<kit::TableState>& scx) {
            drop_old_flashes(rows_of(state).flash, now);
            scx.notify();
        });
    });
}

// The open positions whose quantity moved since the last rebuild; none on the first one.
std::vector<std::string> changed_quantities(
    app::SymbolMap<double> const& last, std::vector<std::pair<std::string, double>> const& now)
{
    std::vector<std::string> changed;
    // With nothing to compare against, every position would look new, so none is marked.
    if (last.empty())
        return changed;
    // A symbol missing from `last` is a new position and gets no mark; one going from 100 to 150
    // does. The epsilon only ignores differences of rounding size.
    for (auto const& [symbol, quantity] : now)
        if (auto const* before = app::find_symbol(last, symbol);
            before && std::abs(*before - quantity) > std::numeric_limits<double>::epsilon())
            changed.push_back(symbol);
    return changed;
}

// Keeps the cursor on its row by key, and moves it only when that row is gone. It must run after
// the new rows are in place, with the index the cursor had in the old ones.
void place_cursor(PositionsTable& table, std::optional<std::size_t> old_index)
{
    if (!table.cursor)
        return;
    if (find_row_by_key(table.rows, *table.cursor))
        return;
    if (table.rows.empty()) {
        table.cursor.reset();
        return;
    }
    // The cursor stays at the same height, or goes to the last row: old index 5 in a list now 4
    // long gives 3. Without an old index it goes to the top. The list is not empty here, so the
    // subtraction cannot wrap.
    auto const index = old_index ? std::min(*old_index, table.rows.size() - 1) : 0;
    table.cursor = row_key_of(table.rows[index]);
}

// Copies the records out of the book in group order, so the exits can be worked out again without
// a rebuild. Each member must have its position set.
std::vector<core::PositionRecord> open_positions_of(PositionsBook const& book)
{
    std::vector<core::PositionRecord> open;
    for (auto const& group : book.groups)
        for (auto const& member : group.members)
            open.push_back(*member.position);
    return open;
}

// How many targets ahead the walk over the stamps starts fetching one: they lie spread over the
// market store.
constexpr std::size_t stamp_prefetch_distance = 16;

// What the quotes the rows read that moved since the rows last followed the market re-price,
// each symbol once. One update is the market's last symbol, looked up by its text; otherwise
// each of the view's symbols is asked for: a quote updated since, or one gone after a removal,
// and every symbol when the market started counting again, and its target is the one the last
// build worked out for it, in the book's order. The stamps are read through the book's quote
// slots, which find them by text only once.
std::vector<QuoteTarget> quotes_changed_since(PositionsView& view, app::MarketStore const& market)
{
    std::vector<QuoteTarget> changed;
    bool const removed = market.removals != view.seen_removals;
    // The counter only falls when the market starts over: 500 seen and 3 now means no stamp can be
    // compared with the old number.
    bool const restarted = market.seq < view.seen_seq;
    // A removal has to be checked as well, since it can leave rows to re-price while the counter
    // stands still.
    if (!removed && market.seq == view.seen_seq)
        return changed;
    // From 41 to 42 there was one update and `last_symbol` names it. From 41 to 43 it would name
    // only the second, so the walk below is needed.
    if (!removed && market.seq == view.seen_seq + 1) {
        // An empty target means no row reads this symbol, and nothing is re-priced.
        if (auto const target = quote_target(view.book, market.last_symbol); !target.empty())
            changed.push_back(target);
        return changed;
    }
    // Brings the quote slots in line with the market before the loop reads any stamp through them.
    follow_market(view.book.quotes, market);
    auto const& targets = view.book.targets;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (i + stamp_prefetch_distance < targets.size())
            prefetch_stamp(view.book.quotes, targets[i + stamp_prefetch_distance].slot);
        auto const& [place, target, slot] = targets[i];
        // `place` indexes the view's symbols, which come from the same build as the targets. After
        // a restart the stamp is not asked, and each target with a valid place counts as changed.
        if (place < view.symbols.size()
            && (restarted || slot_moved(view.book.quotes, slot, view.symbols[place], view.seen_seq, removed)))
            changed.push_back(target);
    }
    return changed;
}

} // namespace

gui::Entity<PositionsView> new_positions_view(
    gui::App& app, app::MarketDataSubscription subscription, PositionsStores stores, core::Clock const& clock)
{
    return app.new_entity<PositionsView>([&](gui::Context<PositionsView>& cx) {
        PositionsView view;
        view.stores = stores;
        view.subscription = std::move(subscription);
        view.clock = &clock;
        auto rows = std::make_unique<PositionsTable>(app);
        // row_drag puts this id into its payload, so a drop target can tell which view the symbol
        // came from.
        rows->owner = cx.entity_id();
        rows->columns = visible_position_columns(saved_columns(stores));
        // The button captures the store's handle by value and not the view, which is still a local
        // being filled in here.
        rows->retry = [positions = stores.positions](gui::ClickEvent const&, gui::Window&, gui::App& a) {
            positions.update(a, [](app::PositionsStore& s, gui::Context<app::PositionsStore>& scx) {
                app::retry_positions_load(s, scx);
            });
        };
        // The table state takes ownership of the rows; from here on they are reached through
        // rows_of or positions_table.
        view.table_state = cx.template new_entity<kit::TableState>(
            [&](gui::Context<kit::TableState>&) { return kit::new_table_state(std::move(rows)); });
        view.table = kit::new_data_table(view.table_state, app);

        // A change in the positions always rebuilds. Orders and quotes go through cheaper checks
        // first, as they may change nothing the rows show.
        view.observers.push_back(cx.observe(stores.positions,
            [](PositionsView& v, auto, gui::Context<PositionsView>& vcx) { rebuild_positions_rows(v, vcx); }));
        view.observers.push_back(cx.observe(stores.orders,
            [](PositionsView& v, auto, gui::Context<PositionsView>& vcx) { positions_on_orders(v, vcx); }));
        view.observers.push_back(cx.observe(stores.market,
            [](PositionsView& v, auto, gui::Context<PositionsView>& vcx) { positions_on_quotes(v, vcx); }));
        view.observers.push_back(cx.subscribe(view.table_state,
            [](PositionsView& v, gui::Entity<kit::TableState>, kit::TableEvent const& event,
                gui::Context<PositionsView>& vcx) { handle_positions_table_event(v, event, vcx); }));
        // The first build runs before the view is handed over, so it never appears without rows.
        // `last_quantities` is still empty, so nothing flashes.
        rebuild_positions_rows(view, cx);
        return view;
    });
}

PositionsTable const& positions_table(PositionsView const& view, gui::App& app)
{
    return view.table_state.read(app).rows_as<PositionsTable>();
}

// Builds the rows from the stores' current state, then swaps them into the table while keeping the
// cursor, the ticks and the running marks that still apply. Positions, orders and column edits can
// lead here; a quote takes the shorter way through positions_on_quotes.
void rebuild_positions_rows(PositionsView& view, gui::Context<PositionsView>& cx)
{
    auto& app = cx.app();
    auto const& positions = view.stores.positions.read(app);
    auto const& market = view.stores.market.read(app);
    auto const orders = app::orders_sorted(view.stores.orders.read(app));

    PositionsRowsInputs inputs;
    inputs.positions = app::positions_sorted(positions);
    inputs.closed.reserve(positions.closed.size());
    for (auto const& [symbol, record] : positions.closed)
        inputs.closed.push_back(record);
    inputs.orders = orders;
    inputs.market = &market;
    // The collapsed groups live in the table and not in a store, so they are read back from it for
    // the build.
    inputs.collapsed_groups = positions_table(view, app).collapsed_groups;
    inputs.today = market_today(*view.clock);
    auto build = build_positions_rows(inputs);

    app::want_market_data(view.subscription, build.wishes);
    // The new rows already reflect this market state; recording it keeps the next quote from
    // re-pricing what was just built.
    view.seen_seq = market.seq;
    view.seen_removals = market.removals;
    view.symbols = std::move(build.symbols);

    // Compared before `last_quantities` is overwritten below, or no change would ever show.
    auto const changed = changed_quantities(view.last_quantities, build.open_quantities);
    // Cleared rather than merged, so a closed position is forgotten and counts as new if it is
    // opened again.
    view.last_quantities.clear();
    for (auto const& [symbol, quantity] : build.open_quantities)
        view.last_quantities.insert_or_assign(symbol, quantity);
    auto const now = app.clock().now();
    auto const columns = visible_position_columns(saved_columns(view.stores));
    bool const loading = app::positions_loading(positions);

    view.table_state.update(app, [&](kit::TableState& state, gui::Context<kit::TableState>& scx) {
        auto& table = rows_of(state);
        // Has to be read while the old rows are still in place; place_cursor uses it when the
        // cursor's row has gone.
        auto const old_cursor = table.cursor_row();
        table.rows = std::move(build.rows);
        place_cursor(table, old_cursor);
        table.summary = build.summary;
        table.any_tickable = build.any_tickable;
        table.has_groups = build.has_groups;
        table.loading = loading;
        table.load_error = positions.load_error;
        // Drops ticks on symbols that can no longer be ticked, such as a position that has closed.
        // It reads `build.book`, which is why the book is moved out only after this update.
        std::erase_if(table.ticked, [&](std::string const& symbol) { return !build.book.tickable.contains(symbol); });
        table.columns = columns;
        for (auto const& symbol : changed)
            table.flash.insert_or_assign(symbol, now);
        drop_old_flashes(table.flash, now);
        scx.notify();
    });
    ++view.counts.rebuilds;
    // A group with 3 members counts as 4 rows when it has a header, and as 3 when it does not.
    for (auto const& group : build.book.groups)
        view.counts.rows_built += group.members.size() + (group.grouped() ? 1 : 0);
    view.book = std::move(build.book);

    // One wait at a time is enough: marks set while it runs do not start a second.
    if (!changed.empty() && !view.flash_timer_pending) {
        view.flash_timer_pending = true;
        cx.spawn(expire_row_flashes).detach();
    }
}

// Re-prices only the rows touched by moved quotes, in place. The row order, cursor and ticks are
// not handled here, as the book from the last rebuild still holds.
void positions_on_quotes(PositionsView& view, gui::Context<PositionsView>& cx)
{
    auto& app = cx.app();
    auto const& market = view.stores.market.read(app);
    auto const lookups_before = view.book.quotes.text_lookups;
    auto const changed = quotes_changed_since(view, market);
    // Recorded only after the comparison, and also when nothing changed, so the next call starts
    // from this point.
    view.seen_seq = market.seq;
    view.seen_removals = market.removals;
    if (changed.empty()) {
        view.counts.quote_lookups += view.book.quotes.text_lookups - lookups_before;
        return;
    }
    // The book may have been built on an earlier day, so the market day is renewed before prices
    // are worked out again.
    view.book.today = market_today(*view.clock);
    std::size_t built = 0;
    view.table_state.update(app, [&](kit::TableState& state, gui::Context<kit::TableState>& scx) {
        auto& table = rows_of(state);
        built = reprice_positions_rows(view.book, table.rows, table.summary, changed, market);
        scx.notify();
    });
    ++view.counts.reprices;
    view.counts.rows_built += built;
    view.counts.quote_lookups += view.book.quotes.text_lookups - lookups_before;
}

void positions_on_orders(PositionsView& view, gui::Context<PositionsView>& cx)
{
    auto const orders = app::orders_sorted(view.stores.orders.read(cx.app()));
    // Most order changes leave the exits as they were. Comparing them with the book's avoids a
    // full rebuild for, say, an order on a symbol that is not held.
    if (collect_position_exits(open_positions_of(view.book), orders) == view.book.exits)
        return;
    rebuild_positions_rows(view, cx);
}

void PositionsView::handle_column_event(PositionColumnEdit const& edit, gui::Context<PositionsView>& cx)
{
    apply_positions_column_edit(*this, edit, cx);
}

void PositionsView::close_column_picker(gui::Context<PositionsView>& cx)
{
    columns_menu_open = false;
    cx.notify();
}

} // namespace kovex::features::positions

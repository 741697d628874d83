// The order entry's view state: made from the panel's stash, kept in the stash after every
// change, and the common refresh that follows every change of the rows.
#include <kovex/features/order_entry/entry_view.h>

#include <kovex/features/order_entry/entry_symbol_search.h>
#include <kovex/features/order_entry/entry_texts.h>

#include <kovex/core/civil_date.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/order_entry/quote_book.h>
#include <kovex/core/text.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <kovex/kit/prim/calendar/calendar.h>

#include <algorithm>
#include <cctype>

namespace kovex::features::order_entry {

namespace {

// Narrows a market quote to the four prices that row pricing reads. entry_market_reads calls it
// only when the store has a quote for the symbol.
core::PricingQuote pricing_quote(core::Quote const& quote)
{
    return core::PricingQuote {
        .bid = quote.bid, .ask = quote.ask, .last = quote.last, .last_trade = quote.last_trade
    };
}

// Tells whether a symbol can be asked about as an option root: at least one character, and letters
// or digits throughout. "AB1" passes, while "A.B", "A B" and an empty text do not. Both option
// data requests skip a symbol that fails here.
bool plain_root(std::string_view root)
{
    // The lambda takes unsigned char because isalnum is undefined for a negative char, which a
    // non-ASCII byte can be.
    return !root.empty() && std::all_of(root.begin(), root.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Turns a resolved price context into the form core::freeze_trg_prices takes.
// refresh_after_row_change passes the context its caller handed over as `before`, not one resolved
// from the rows as they now stand.
core::ParentData parent_data(PriceContext const& context)
{
    core::ParentData data;
    // Zero stands for having no first row. The view's next_row_id starts at 1 or more, so an id
    // handed out from it does not collide with this.
    data.first_row_id = context.first_row.value_or(0);
    data.contract = context.parent.parent_contract;
    data.reference = context.parent.parent_price;
    for (auto const& [row_id, price] : context.overrides)
        data.followed_prices.emplace(row_id, price);
    return data;
}

} // namespace

// Reads the defaults from the preferences where the view has them and falls back to the core ones.
// It is asked again at each use, so a new multi-leg order or a net price refresh sees the
// preferences as they are then.
core::OrderDefaults entry_order_defaults(OrderEntryView const& view)
{
    return view.prefs ? storage::prefs_order_defaults(*view.prefs) : core::default_order_defaults();
}

// Builds the view in dependency order: restored or default state first, then the row id counter,
// the store observers and the leg plan, and last the subscriptions, option requests and stash
// entry, which read the finished rows.
gui::Entity<OrderEntryView> new_order_entry_view(EntryServices services, gui::Window& window, gui::App& app)
{
    // Taken before the services are moved into the view below.
    auto stored = app::take_panel_state(app::entry_stash(app), services.panel_key);
    return app.new_entity<OrderEntryView>([&](gui::Context<OrderEntryView>& cx) {
        OrderEntryView view {
            .net = std::move(services.net),
            .subscription = std::move(services.subscription),
            .stores = std::move(services.stores),
            .prefs = services.prefs,
            .panel_key = services.panel_key,
            .window = window.id(),
            .editor_window = window.id(),
        };
        RowId stored_next = 0;
        if (stored) {
            view.rows = std::move(stored->rows);
            view.leg_order = stored->settings;
            view.grouping = stored->mode;
            view.widget_symbol = stored->symbol;
            stored_next = stored->next_row_id;
        } else {
            // Needs view.prefs, which the initializer above has already set.
            view.leg_order = core::new_multileg_order(entry_order_defaults(view));
        }
        // The counter must end up past every restored id, whatever was stored with the rows, or a
        // new row could share an id and find_row would return the older one. Restored ids 3 and 7
        // with a stored counter of 5 give 8; a stored counter of 12 stays 12; no rows and nothing
        // stored give 1.
        RowId largest = 0;
        for (auto const& row : view.rows)
            largest = std::max(largest, row.id);
        view.next_row_id = std::max(stored_next, largest + 1);

        auto const redraw = [](OrderEntryView&, auto, gui::Context<OrderEntryView>& vcx) { vcx.notify(); };
        // The starting point for the market observer below. Without it the first market notice
        // would count as a change even if no quote of these rows had moved.
        view.shown_quote_stamps = app::quote_stamps(view.stores.market.read(cx.app()), entry_row_symbols(view.rows));
        view.store_subscriptions.push_back(cx.observe(view.stores.market,
            [](OrderEntryView& v, gui::Entity<app::MarketStore>, gui::Context<OrderEntryView>& vcx) {
                // Only a quote of a row's symbol changes what the grid shows.
                auto stamps = app::quote_stamps(v.stores.market.read(vcx.app()), entry_row_symbols(v.rows));
                if (stamps == v.shown_quote_stamps)
                    return;
                v.shown_quote_stamps = std::move(stamps);
                vcx.notify();
            }));
        // Positions and balance have no stamps to compare, so any notice from them redraws the
        // view.
        view.store_subscriptions.push_back(cx.observe(view.stores.positions, redraw));
        view.store_subscriptions.push_back(cx.observe(view.stores.balance, redraw));
        view.leg_plan = core::multileg_leg_plan(view.rows);
        attach_entry_symbol_search(view, window, cx);

        // Nothing has been subscribed yet, so this sends the restored symbols, or does nothing
        // when there are no rows.
        sync_entry_subscriptions(view);
        request_missing_option_data(view, cx.app());
        // Puts the state back under the panel's key at once, with the row counter as settled
        // above, so the stash does not have to wait for the first edit.
        store_entry_panel_state(view, cx.app());
        return view;
    });
}

// Bundles the lookups that pricing needs. The result holds references into the market and
// positions stores and a pointer to the view's option data, so use it within the call that made it
// and don't keep it past a change to any of them.
MarketReads entry_market_reads(OrderEntryView const& view, gui::App& app)
{
    // The view's market observer redraws it when a quote of a row's symbol moves.
    auto const& market = view.stores.market.read_untracked(app);
    auto const& positions = view.stores.positions.read(app);
    return MarketReads {
        [&market](std::string const& symbol) {
            // A symbol without a stored quote reads as a default PricingQuote, so callers get a
            // value either way.
            auto const stored = app::market_store_quote(market, symbol);
            return stored ? pricing_quote(stored->quote) : core::PricingQuote {};
        },
        [&positions](std::string const& symbol) {
            // No position reads as a quantity of 0.0.
            auto const held = app::position_for_symbol(positions, symbol);
            return held ? held->quantity : 0.0;
        },
        &view.option_data,
    };
}

// Rows may change while editing or while a notice is up. In any other stage, such as Previewing or
// Review, they are locked, because what is shown there was built from them.
bool rows_editable(EntryStage const& stage)
{
    return std::holds_alternative<stage::Editing>(stage) || std::holds_alternative<stage::Notice>(stage);
}

// The gate to pass before changing rows. On false nothing has been touched and the caller must
// leave the rows alone; on true a notice that was up has been replaced by plain editing.
bool begin_row_change(OrderEntryView& view)
{
    if (!rows_editable(view.stage))
        return false;
    view.stage = stage::Editing {};
    return true;
}

// Resolves prices from the rows and grouping as they are now. To have the old prices for
// refresh_after_row_change, call it before the rows are changed.
PriceContext resolve_entry_row_prices(OrderEntryView const& view, gui::App& app)
{
    return resolve_price_context(view.rows, view.grouping, entry_market_reads(view, app));
}

// Runs after the rows have changed. The order of steps matters: the grouping is settled first
// because the revalidation and the price freeze read it, and the stash is written after the freeze
// so that it keeps the rewritten rows.
void refresh_after_row_change(
    OrderEntryView& view, bool rows_were_empty, PriceContext const& before, gui::Context<OrderEntryView>& cx)
{
    auto& app = cx.app();
    // Tells the core whether the present grouping was picked by the user or merely fell out of the
    // rows.
    auto const chosen_by = view.send_mode_chosen ? core::ChosenBy::User : core::ChosenBy::Default;
    auto const grouping = core::resolve_row_grouping(view.grouping, chosen_by, view.rows);
    if (grouping != view.grouping) {
        view.grouping = grouping;
        // The grouping now in force was not the user's pick, so the next change treats it as a
        // default.
        view.send_mode_chosen = false;
    }
    revalidate_entry_rows(view, rows_were_empty, app);
    auto const rewritten = core::freeze_trg_prices(view.rows, view.grouping, parent_data(before));
    // Appended rather than assigned, so ids still waiting from an earlier change are not lost.
    view.pending_editor_refresh.insert(view.pending_editor_refresh.end(), rewritten.begin(), rewritten.end());
    store_entry_panel_state(view, app);
    sync_entry_subscriptions(view);
    request_missing_option_data(view, app);
    cx.notify();
}

// Brings the net price and the leg plan in line with the changed rows. The old plan is set aside
// first because the net price refresh is given it next to the new rows.
void revalidate_entry_rows(OrderEntryView& view, bool rows_were_empty, gui::App& app)
{
    auto old_plan = std::move(view.leg_plan);
    // A moved-from optional still counts as holding a value, so it has to be emptied explicitly.
    view.leg_plan.reset();
    if (view.grouping == core::Grouping::MultiLeg) {
        auto const net = leg_net_quote(view.rows, entry_market_reads(view, app));
        // The first rows in an empty entry start the net price afresh; later changes let it
        // follow.
        auto const refresh = rows_were_empty ? core::NetPriceRefresh::Reset : core::NetPriceRefresh::Follow;
        // The old plan may be absent and so may the net quote; they are passed as a null pointer
        // and an empty optional.
        core::refresh_multileg_net_price(view.leg_order, refresh, old_plan ? &*old_plan : nullptr, view.rows,
            net ? std::optional<double>(net->mid) : std::nullopt, entry_order_defaults(view));
    }
    // Three outcomes: rows that form a plan replace the old one, rows that form none keep the old
    // plan, so the next change still has one to compare with, and no rows at all leave the plan
    // empty.
    auto plan = core::multileg_leg_plan(view.rows);
    if (plan)
        view.leg_plan = std::move(plan);
    else if (!view.rows.empty())
        view.leg_plan = std::move(old_plan);
}

void store_entry_panel_state(OrderEntryView const& view, gui::App& app)
{
    store_entry_panel_rows(view, view.rows, app);
}

// Stores the given rows beside the view's own symbol, leg order, counter and grouping, which lets
// a caller keep rows other than view.rows. The stage, account and selection are not part of what
// is kept.
void store_entry_panel_rows(OrderEntryView const& view, std::vector<core::EntryRow> rows, gui::App& app)
{
    app::store_entry_panel_state(app::entry_stash(app), view.panel_key,
        app::EntryPanelState {
            .rows = std::move(rows),
            .symbol = view.widget_symbol,
            .settings = view.leg_order,
            .next_row_id = view.next_row_id,
            .mode = view.grouping,
        });
}

// Asks for market data only when the set of symbols differs from the last one sent, so it is cheap
// to call after any change.
void sync_entry_subscriptions(OrderEntryView& view)
{
    auto symbols = entry_row_symbols(view.rows);
    // Sorting and removing duplicates makes the comparison independent of row order and repeats:
    // rows B, A, B and rows A, B both give A, B.
    std::sort(symbols.begin(), symbols.end());
    symbols.erase(std::unique(symbols.begin(), symbols.end()), symbols.end());
    if (symbols == view.subscribed_symbols)
        return;
    // The whole new set is sent, not the difference. After the last row goes, that is an empty
    // set.
    app::want_market_data(view.subscription, entry_subscription_entries(symbols));
    view.subscribed_symbols = std::move(symbols);
}

// Asks for the option data the rows need and the cache reports as not yet requested. It runs after
// row changes and at creation.
void request_missing_option_data(OrderEntryView& view, gui::App& app)
{
    // The clock is reached through the positions store and may be null; nothing is requested then,
    // and a later call tries again.
    auto const* clock = view.stores.positions.read(app).clock;
    if (!clock)
        return;
    // Expiry labels count days from the cache's date, so a new local day asks for everything again.
    if (core::reset_option_cache_epoch(view.option_data, kit::local_today(*clock)))
        ++view.option_data_revision;
    for (auto const& row : view.rows) {
        if (!core::is_option_kind(row.kind) || !plain_root(row.symbol))
            continue;
        // The expiries are asked for by root alone, even if the row has no expiry yet.
        if (core::ensure_option_root(view.option_data, row.symbol, *clock))
            view.net.send(net::command::RequestOptionExpiries { row.symbol });
        // An expiry that does not parse, such as an empty one, leaves the row with the root
        // request alone.
        if (auto const date = core::parse_expiry_date(row.expiry))
            for (auto& key : core::contracts_to_request(view.option_data, row.symbol, *date, *clock))
                view.net.send(net::command::RequestOptionContracts { row.symbol, std::move(key) });
    }
}

// Asks for one root, and optionally one expiry, again if the data is older than max_age. Unlike
// request_missing_option_data it also repeats requests that are still pending.
void request_option_data(OrderEntryView& view, std::string_view root, std::optional<std::string_view> expiry,
    std::chrono::steady_clock::duration max_age, gui::App& app)
{
    auto const* clock = view.stores.positions.read(app).clock;
    if (!clock || !plain_root(root))
        return;
    std::string const name(root);
    if (core::option_root_pending(view.option_data, name)
        || core::option_root_stale(view.option_data, name, max_age, *clock))
        view.net.send(net::command::RequestOptionExpiries { name });
    // Without an expiry the caller wanted just the list of expiries.
    if (!expiry)
        return;
    auto const date = core::parse_expiry_date(*expiry);
    if (!date)
        return;
    // Joins three sets of keys for this expiry: those still pending, those past max_age and those
    // not asked for so far. One command goes out per key.
    auto keys = core::pending_contract_keys(view.option_data, name, *date);
    auto stale = core::stale_contract_keys(view.option_data, name, *date, max_age, *clock);
    keys.insert(keys.end(), stale.begin(), stale.end());
    for (auto& key : core::contracts_to_request(view.option_data, name, *date, *clock))
        keys.push_back(std::move(key));
    for (auto& key : keys)
        view.net.send(net::command::RequestOptionContracts { name, std::move(key) });
}

// Assembles the plan from current rows and prices, then adds the account. A failed result is
// returned as it came, without an account being set.
PlanResult build_send_plan(OrderEntryView const& view, gui::App& app, std::optional<PinnedEstimate> pinned)
{
    auto plan = assemble_send_plan(view.rows, view.grouping, view.leg_order, entry_market_reads(view, app), pinned);
    // No chosen account becomes an empty account id.
    if (plan)
        plan->staged.account_id = view.account_id.value_or("");
    return plan;
}

// Changes the symbol of the entry widget without touching the rows, so neither subscriptions nor
// prices need a refresh.
void set_entry_symbol(OrderEntryView& view, std::string_view symbol, gui::Context<OrderEntryView>& cx)
{
    // Compared after trimming and upper-casing, so " abc " over "ABC" changes nothing and writes
    // nothing.
    auto upper = core::ascii_upper(core::trim(symbol));
    if (upper == view.widget_symbol)
        return;
    view.widget_symbol = std::move(upper);
    store_entry_panel_state(view, cx.app());
    cx.notify();
}

// Sets or clears the account. It is not written to the stash, which has no field for it.
void set_entry_account(OrderEntryView& view, std::optional<std::string> account, gui::Context<OrderEntryView>& cx)
{
    if (account == view.account_id)
        return;
    bool const reviewing
        = std::holds_alternative<stage::Previewing>(view.stage) || std::holds_alternative<stage::Review>(view.stage);
    // A preview or review made under one account must not go on under another, so it drops back to
    // a notice, from which rows can be edited again. Going from no account to a first one does not
    // interrupt the review.
    if (view.account_id && reviewing) {
        view.stage = stage::Notice { std::string(account_changed_text) };
        view.show_problems = true;
    }
    view.account_id = std::move(account);
    cx.notify();
}

// Starts the multi-leg settings over from the defaults. The plan goes with them, so the next net
// price refresh has no old legs to compare with.
void reset_leg_order(OrderEntryView& view)
{
    view.leg_order = core::new_multileg_order(entry_order_defaults(view));
    view.leg_plan.reset();
}

// Returns the entry to an empty single-order state. The widget symbol, the account and next_row_id
// stay, so ids of the cleared rows are not given to new ones.
void clear_order_entry(OrderEntryView& view, gui::Context<OrderEntryView>& cx)
{
    view.stage = stage::Editing {};
    view.rows.clear();
    view.grouping = core::Grouping::Single;
    view.send_mode_chosen = false;
    view.notice.reset();
    view.show_problems = false;
    view.focus_on_render = false;
    view.selected_row.reset();
    view.open_picker.reset();
    view.pending_focus.reset();
    view.focused_cell.reset();
    view.pending_editor_refresh.clear();
    reset_leg_order(view);
    // Stored after all resets, so that a panel restored later comes back empty.
    store_entry_panel_state(view, cx.app());
    // With no rows left the symbol set is empty, which drops the market data the old rows wanted.
    sync_entry_subscriptions(view);
    cx.notify();
}

namespace {

// One search for both find_row overloads; the pointer is const when the rows are. It points into
// the vector, so adding or removing rows can invalidate it. An unknown id gives null.
template<typename Rows>
auto* row_with_id(Rows& rows, RowId id)
{
    auto const found = std::find_if(rows.begin(), rows.end(), [&](core::EntryRow const& row) { return row.id == id; });
    return found == rows.end() ? nullptr : &*found;
}

} // namespace

core::EntryRow* find_row(OrderEntryView& view, RowId id)
{
    return row_with_id(view.rows, id);
}

core::EntryRow const* find_row(OrderEntryView const& view, RowId id)
{
    return row_with_id(view.rows, id);
}

} // namespace kovex::features::order_entry

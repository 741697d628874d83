// The active trader widget's state: its symbol and subscription, the quote filter that redraws
// only on its own symbol's ticks, the shared quantity with its presets, the price cursor,
// recentering, the keyboard lock and the symbol search.
#include <kovex/features/active_trader/active_trader_view.h>

#include <kovex/app/shortcuts/shortcut_bindings.h>
#include <kovex/app/shortcuts/shortcut_catalog.h>
#include <kovex/app/shortcuts/shortcut_keys.h>
#include <kovex/core/format.h>
#include <kovex/core/log.h>
#include <kovex/core/market/quote.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/text.h>
#include <kovex/features/order_ticket/window_click_watch.h>
#include <kovex/features/shared/typing_filter.h>

#include <algorithm>

namespace kovex::features::active_trader {

namespace {

std::string shown_root(std::string_view symbol)
{
    // Outer blanks are trimmed before the root is taken, so a padded entry compares equal to the
    // stored symbol in set_active_trader_symbol.
    return core::underlying_root(core::trim(symbol));
}

// One entry for quotes, one for the book and the prints; the registry merges them.
void subscribe_symbol(ActiveTraderView& view)
{
    // With no symbol the view passes an empty wish list instead of a wish for an empty name.
    if (view.symbol.empty()) {
        app::want_market_data(view.subscription, {});
        return;
    }
    app::want_market_data(view.subscription,
        { app::MarketDataWish { .symbol = view.symbol, .is_option = 0, .quotes = 1, .book = 0, .trades = 0 },
            app::MarketDataWish { .symbol = view.symbol, .is_option = 0, .quotes = 0, .book = 1, .trades = 1 } });
}

// With no symbol the result is empty, so it equals the stored empty stamps and the market observer
// asks for no redraw.
std::vector<std::optional<std::uint64_t>> own_stamps(ActiveTraderView const& view, gui::App& app)
{
    if (view.symbol.empty())
        return {};
    std::vector<std::string> const symbols { view.symbol, view.symbol };
    return app::quote_stamps(view.stores.market.read(app), symbols);
}

} // namespace

// With preferences present the binding comes from the user's current shortcuts; without them it
// falls back to the catalogue's default key. An id the catalogue lacks gives nullopt on that
// second path.
std::optional<gui::Keystroke> ladder_binding(ActiveTraderView const& view, std::string_view id, gui::App& app)
{
    if (view.prefs)
        return app::shortcut_current_binding(
            app::ShortcutScope::ActiveTrader, id, app::shortcut_cache(app), *view.prefs);
    auto const entry = app::shortcut_catalog_entry(app::ShortcutScope::ActiveTrader, id);
    return entry ? app::parse_single_keystroke(entry->default_key) : std::nullopt;
}

// The builder fills a local view and returns it by value. For that reason the observers receive
// the view as an argument: a captured reference to the local would dangle once the builder
// returns. Symbol and subscription are set before subscribe_symbol, which reads both.
gui::Entity<ActiveTraderView> new_active_trader_view(ActiveTraderSetup setup, gui::Window& window, gui::App& app)
{
    return app.new_entity<ActiveTraderView>([&](gui::Context<ActiveTraderView>& cx) {
        ActiveTraderView view { .net = setup.net, .stores = setup.stores };
        view.symbol = shown_root(setup.symbol);
        view.subscription = std::move(setup.subscriber);
        view.stores = setup.stores;
        view.prefs = setup.prefs;
        if (setup.symbol_search)
            view.search
                = new_own_widget_search(setup.net, window, cx, view.subscriptions, apply_active_trader_symbol_choice);
        // The filter judges text while it is being typed; ladder_quantity_of judges the finished
        // text again before an order uses it.
        view.qty_input = cx.template new_entity<kit::InputState>([&](gui::Context<kit::InputState>& icx) {
            auto state = with_typing_filter(kit::with_input_placeholder(kit::new_input_state(window, icx), "Qty"),
                number_typing_filter(is_valid_qty_text, ladder_qty_rule), icx);
            return kit::with_input_text(std::move(state), "100");
        });
        view.subscriptions.push_back(
            cx.observe(view.stores.market, [](ActiveTraderView& v, auto, gui::Context<ActiveTraderView>& vcx) {
                // The store notifies for other symbols too, so the redraw depends on this symbol's
                // stamps having changed.
                auto stamps = own_stamps(v, vcx.app());
                if (stamps != v.quote_revisions) {
                    v.quote_revisions = std::move(stamps);
                    vcx.notify();
                }
            }));
        // Symbol and stamp are seeded before the observer is added, so a notification that leaves
        // this book as it was causes no redraw.
        view.book_symbol = view.symbol;
        view.book_stamp = app::book_stamp(view.stores.dom.read(cx.app()), view.symbol);
        view.subscriptions.push_back(
            cx.observe(view.stores.dom, [](ActiveTraderView& v, auto, gui::Context<ActiveTraderView>& vcx) {
                auto const stamp = app::book_stamp(v.stores.dom.read(vcx.app()), v.symbol);
                // The symbol is compared as well as the stamp, because set_active_trader_symbol
                // leaves book_symbol alone and two symbols' books could carry equal stamps. The
                // first book notification after a symbol change therefore redraws.
                if (v.symbol == v.book_symbol && stamp == v.book_stamp)
                    return;
                v.book_symbol = v.symbol;
                v.book_stamp = stamp;
                vcx.notify();
            }));
        auto const redraw = [](ActiveTraderView&, auto, auto& vcx) { vcx.notify(); };
        view.subscriptions.push_back(cx.observe(view.stores.orders, redraw));
        view.subscriptions.push_back(cx.observe(view.stores.positions, redraw));
        view.subscriptions.push_back(cx.observe(view.qty_input, redraw));
        view.subscriptions.push_back(
            order_ticket::watch_window_activations(window, cx.weak_entity(), &ActiveTraderView::click_watch));
        subscribe_symbol(view);
        // What the first quotes are compared with: a quote of another symbol redraws nothing.
        view.quote_revisions = own_stamps(view, cx.app());
        return view;
    });
}

// Switches the ladder to another root and drops what belonged to the old price range: top row,
// scroll position, cursor and armed cancel. Choosing the root already shown returns early, so the
// cursor and a manual scroll survive.
void set_active_trader_symbol(ActiveTraderView& view, std::string_view symbol, gui::Context<ActiveTraderView>& cx)
{
    auto root = shown_root(symbol);
    if (root == view.symbol)
        return;
    view.symbol = std::move(root);
    // Must follow the assignment above, since the wishes are built from view.symbol. The same
    // holds for the stamps taken further down.
    subscribe_symbol(view);
    view.ladder_top.reset();
    view.scrolled_to_last.reset();
    view.cursor.reset();
    view.armed_cancel.reset();
    // A lapse timer started for the old symbol captured the earlier revision, so after this step
    // it finds a mismatch and does nothing.
    ++view.revision;
    view.following = true;
    view.quote_revisions = own_stamps(view, cx.app());
    cx.notify();
}

// An empty choice just closes the search. Otherwise the event carries the symbol as chosen, while
// the view keeps its root, and it is emitted even when the root did not change.
void apply_active_trader_symbol_choice(ActiveTraderView& view, std::string symbol, gui::Context<ActiveTraderView>& cx)
{
    view.search_open = false;
    if (!symbol.empty()) {
        set_active_trader_symbol(view, symbol, cx);
        cx.emit(ActiveTraderEvent { ActiveTraderSymbolChosen { std::move(symbol) } });
    }
    cx.notify();
}

// Gives 0 for text that is not a usable quantity, so callers test for a quantity above 0 instead
// of handling an error.
double ladder_quantity(ActiveTraderView const& view, gui::App& app)
{
    return ladder_quantity_of(*kit::input_text(view.qty_input.read(app)));
}

void set_ladder_quantity_text(ActiveTraderView& view, std::string_view text, gui::Context<ActiveTraderView>& cx)
{
    view.qty_input.update(cx.app(), [&](kit::InputState& state, gui::Context<kit::InputState>& icx) {
        kit::set_input_text_if_changed(state, text, icx);
    });
    cx.notify();
}

// Steps from the quantity now in the field, so a typed value counts as the starting point.
// Unusable text counts as 0.
void step_qty_preset(ActiveTraderView& view, int direction, gui::Context<ActiveTraderView>& cx)
{
    auto const value = stepped_qty_preset(ladder_quantity(view, cx.app()), direction);
    set_ladder_quantity_text(view, core::format_decimal_trimmed(value), cx);
}

// The read is untracked; redraws on ticks come from the market observer, which first compares this
// symbol's stamps.
std::optional<app::StoredQuote> ladder_quote(ActiveTraderView const& view, gui::App& app)
{
    if (view.symbol.empty())
        return std::nullopt;
    return app::market_store_quote(view.stores.market.read_untracked(app), view.symbol);
}

// Empty both when there is no quote and when the quote yields no price. Callers must keep that
// apart from a price of 0.
std::optional<std::int64_t> last_cents(ActiveTraderView const& view, gui::App& app)
{
    auto const quote = ladder_quote(view, app);
    if (!quote)
        return std::nullopt;
    auto const last = core::quote_price(quote->quote);
    if (!last)
        return std::nullopt;
    return price_cents(*last);
}

// The pointers refer to records inside the orders store, so use them at once and copy a record
// that has to outlive a change to the store.
std::vector<core::OrderRecord const*> working_orders(ActiveTraderView const& view, gui::App& app)
{
    return ladder_working_orders(view.stores.orders.read(app).orders, view.symbol);
}

std::optional<core::PositionRecord> ladder_position(ActiveTraderView const& view, gui::App& app)
{
    if (view.symbol.empty())
        return std::nullopt;
    return app::position_for_symbol(view.stores.positions.read(app), view.symbol);
}

// Moves the cursor by delta cents, upwards for a positive delta, and stops following the price so
// that a tick does not pull the rows away. Before the ladder is anchored there are no rows, and
// the call does nothing.
void move_ladder_cursor(ActiveTraderView& view, std::int64_t delta, gui::Context<ActiveTraderView>& cx)
{
    if (!view.ladder_top)
        return;
    auto const top = *view.ladder_top;
    // The starting point is the cursor if there is one, else the last price, else the centre row.
    std::int64_t base = top - ladder_centre_offset;
    if (view.cursor)
        base = *view.cursor;
    else if (auto const last = last_cents(view, cx.app()))
        base = *last;
    view.cursor = clamp_to_ladder(base + delta, top);
    view.armed_cancel.reset();
    ++view.revision;
    view.following = false;
    // Rows count down from the top price: with the top at 10200 and the cursor at 10010 the row is
    // 190. The clamp above keeps this difference from going negative.
    view.ladder_scroll.scroll_to_item(static_cast<std::size_t>(top - *view.cursor), gui::ScrollStrategy::Nearest);
    cx.notify();
}

// Clearing the top makes the next anchor_ladder choose a new one even if the price is still inside
// the band that would keep the old. Without a last price the cursor ends up empty.
void recenter_ladder(ActiveTraderView& view, gui::Context<ActiveTraderView>& cx)
{
    view.following = true;
    view.ladder_top.reset();
    view.scrolled_to_last.reset();
    view.cursor = last_cents(view, cx.app());
    view.armed_cancel.reset();
    ++view.revision;
    cx.notify();
}

// Locking supplies a cursor at the last price when there is none and keeps an existing one. Either
// change disarms a pending cancel.
void set_ladder_keyboard_lock(ActiveTraderView& view, bool locked, gui::Context<ActiveTraderView>& cx)
{
    view.keyboard_locked = locked;
    view.armed_cancel.reset();
    ++view.revision;
    if (locked && !view.cursor)
        view.cursor = last_cents(view, cx.app());
    cx.notify();
}

// A repeated call returns before notify, so it costs no redraw.
void enter_active_trader_canvas_mode(ActiveTraderView& view, gui::Context<ActiveTraderView>& cx)
{
    if (view.canvas_mode)
        return;
    view.canvas_mode = true;
    cx.notify();
}

void toggle_active_trader_search(ActiveTraderView& view, gui::Window& window, gui::Context<ActiveTraderView>& cx)
{
    view.search_open = !view.search_open;
    // The search exists only if the setup asked for one, and focus moves to it on opening, not on
    // closing.
    if (view.search_open && view.search)
        focus_widget_search_input(view.search->read(cx.app()), window, cx.app());
    cx.notify();
}

// Returns without touching the revision when nothing is armed, so it can be called freely before
// other commands.
void disarm_ladder_cancel(ActiveTraderView& view, gui::Context<ActiveTraderView>& cx)
{
    if (!view.armed_cancel)
        return;
    view.armed_cancel.reset();
    ++view.revision;
    cx.notify();
}

// Brings the top row and the scroll position in line with the last price. It does not notify;
// without a last price it leaves the ladder as it was.
void anchor_ladder(ActiveTraderView& view, gui::App& app)
{
    auto const last = last_cents(view, app);
    if (!last)
        return;
    if (auto const top = reanchored_top(view.ladder_top, view.following, *last)) {
        view.ladder_top = *top;
        // Row numbers are relative to the top, so a new top makes the earlier scroll position
        // meaningless and forces the scroll below.
        view.scrolled_to_last.reset();
        core::logger("kovex::features::active_trader")->debug("active trader anchored {} at {}", view.symbol, *top);
    }
    // Scrolling happens once per changed price, so repeated calls at the same price leave the
    // scroll position alone.
    if (view.following && view.scrolled_to_last != last) {
        view.scrolled_to_last = *last;
        // The top is set here, because reanchored_top returns a value whenever there was none.
        // With the top at 10200 and the last price at 10100 the row is 100. The clamp matters for
        // the cast below, where a negative row would become a huge index.
        auto const row = std::clamp<std::int64_t>(*view.ladder_top - *last, 0, ladder_row_count - 1);
        view.ladder_scroll.scroll_to_item(static_cast<std::size_t>(row), gui::ScrollStrategy::Center);
    }
}

} // namespace kovex::features::active_trader

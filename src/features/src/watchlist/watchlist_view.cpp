// The watchlist widget's construction, the observers and tasks that keep it current, and the
// small operations of its selection, notice and events.
#include <kovex/features/watchlist/watchlist_view.h>

#include <kovex/core/text.h>
#include <kovex/features/watchlist/watchlist_column_prefs.h>
#include <kovex/features/watchlist/watchlist_edits.h>
#include <kovex/features/watchlist/watchlist_order.h>
#include <kovex/features/watchlist/watchlist_streaming.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <algorithm>
#include <utility>

namespace kovex::features::watchlist {

namespace {

// The task is kept in the view; it only clears the text, so that it never drops itself.
gui::Task<> notice_expiry(gui::WeakEntity<WatchlistView> view, gui::App& app)
{
    // The view is held weakly, so the wait itself does not keep a closed widget alive.
    co_await gui::timer(watchlist_notice_duration);
    view.update(app, [](WatchlistView& v, gui::Context<WatchlistView>& cx) {
        v.notice.reset();
        cx.notify();
    });
}

// The second half of expire_watchlist_flashes: lowering the flag lets the next flash start a timer
// of its own, and the notify redraws the rows once the flash time is over.
gui::Task<> flash_expiry(gui::WeakEntity<WatchlistView> view, gui::App& app)
{
    co_await gui::timer(watchlist_flash_expiry);
    view.update(app, [](WatchlistView& v, gui::Context<WatchlistView>& cx) {
        v.flash_timer_pending = false;
        cx.notify();
    });
}

// The builder captures the placeholder by reference and moves it out, so it has to run before this
// function returns.
gui::Entity<kit::InputState> new_field(std::string placeholder, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    return cx.template new_entity<kit::InputState>([&](gui::Context<kit::InputState>& icx) {
        return kit::with_input_placeholder(kit::new_input_state(window, icx), std::move(placeholder));
    });
}

// A list change by this widget, another one or the server: a retyped row that is gone ends its
// editor; the streamed window follows the new order.
void on_store_change(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    // Only Replace refers to an existing row, so the other edit states outlast a list change.
    // Having no selected list counts as the row being gone, which keeps a later commit from aiming
    // at a symbol that is no longer listed.
    if (auto const* replace = std::get_if<symbol_edit::Replace>(&view.symbol_edit)) {
        auto const* list = selected_list(view.store.read(cx.app()));
        if (!list || std::find(list->symbols.begin(), list->symbols.end(), replace->symbol) == list->symbols.end())
            view.symbol_edit = symbol_edit::Closed {};
    }
    update_watchlist_quote_window(view, cx);
    cx.notify();
}

void on_symbol_input(
    WatchlistView& view, kit::InputEvent const& event, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    // Enter commits the edit, while losing the focus drops it without committing.
    if (std::holds_alternative<kit::input_event::PressEnter>(event)) {
        commit_symbol_edit(view, window, cx);
    } else if (std::holds_alternative<kit::input_event::Blur>(event)) {
        view.symbol_edit = symbol_edit::Closed {};
        // The widget takes the focus back only when it went nowhere: a click into another
        // widget keeps it there.
        if (!window.focused())
            window.focus(view.focus_handle);
        cx.notify();
    }
}

} // namespace

// Builds the view inside new_entity, because the observers and input fields need the entity's
// context. The stores and fields are assigned before the subscriptions that name them, and the
// stream is resumed last.
gui::Entity<WatchlistView> watchlist_view_new(app::NetworkPort net, app::MarketDataSubscription subscription,
    WatchlistStores stores, gui::Window& window, gui::App& app)
{
    return app.new_entity<WatchlistView>([&](gui::Context<WatchlistView>& cx) {
        WatchlistView view(std::move(net));
        view.subscription = std::move(subscription);
        view.market = stores.market;
        view.store = stores.watchlists;
        view.prefs = stores.prefs;
        view.symbol_input = new_field("Symbol", window, cx);
        view.name_input = new_field("Watchlist name", window, cx);
        view.set_name_input = new_field("Column set name", window, cx);
        // Without prefs the view keeps its default sort key and direction.
        if (view.prefs) {
            auto const sort = storage::prefs_watchlist_sort(*view.prefs);
            view.sort_key = sort.key;
            view.descending = sort.descending;
        }

        // The callback for a global gets only the app, not the view, hence the weak handle
        // captured here. It answers each raise_watchlist_prefs_changed, and clears the hovered
        // symbol because the rows may be laid out differently afterwards.
        view.observers.push_back(cx.app().observe_global<WatchlistPrefsChanged>([weak = cx.weak_entity()](gui::App& a) {
            weak.update(a, [](WatchlistView& v, gui::Context<WatchlistView>& vcx) {
                v.hovered_symbol.reset();
                vcx.notify();
            });
        }));
        view.observers.push_back(cx.observe(
            view.market, [](WatchlistView& v, gui::Entity<app::MarketStore>, gui::Context<WatchlistView>& vcx) {
                on_watchlist_market_change(v, vcx);
            }));
        view.observers.push_back(cx.observe(
            view.store, [](WatchlistView& v, gui::Entity<app::WatchlistStore>, gui::Context<WatchlistView>& vcx) {
                on_store_change(v, vcx);
            }));
        // This field subscribes with the window because committing a symbol and restoring the
        // focus on blur both need it. The two name fields below react to Enter alone and do
        // without.
        view.observers.push_back(cx.template subscribe_in<kit::InputEvent>(view.symbol_input, window,
            [](WatchlistView& v, gui::Entity<kit::InputState>, kit::InputEvent const& event, gui::Window& w,
                gui::Context<WatchlistView>& vcx) { on_symbol_input(v, event, w, vcx); }));
        view.observers.push_back(cx.template subscribe<kit::InputEvent>(view.set_name_input,
            [](WatchlistView& v, gui::Entity<kit::InputState>, kit::InputEvent const& event,
                gui::Context<WatchlistView>& vcx) {
                if (std::holds_alternative<kit::input_event::PressEnter>(event))
                    save_watchlist_column_set(v, vcx);
            }));
        view.observers.push_back(cx.template subscribe<kit::InputEvent>(view.name_input,
            [](WatchlistView& v, gui::Entity<kit::InputState>, kit::InputEvent const& event,
                gui::Context<WatchlistView>& vcx) {
                if (std::holds_alternative<kit::input_event::PressEnter>(event))
                    commit_watchlist_name(v, vcx);
            }));

        view.next_sweep = cx.app().clock().now();
        // Runs once the stores, the sort and the observers are in place, so that the stream starts
        // from a complete view.
        resume_watchlist_stream(view, cx);
        return view;
    });
}

// Selects the row matching the text after trimming and without regard to ASCII case: " aapl "
// finds AAPL, and the list's own spelling is what gets stored. Text that matches no row clears the
// selection, redrawing only if there was one. A pending link task is dropped first, so that it
// cannot act after this newer choice.
void watchlist_select_symbol(WatchlistView& view, std::string_view text, gui::Context<WatchlistView>& cx)
{
    drop_link_task(view);
    auto const order = display_order(view, cx);
    auto const wanted = core::trim(text);
    auto const found = std::find_if(order.begin(), order.end(),
        [&](std::string const& symbol) { return core::equals_ignore_ascii_case(symbol, wanted); });
    if (found == order.end()) {
        if (view.selected_symbol) {
            view.selected_symbol.reset();
            cx.notify();
        }
        return;
    }
    // The scroll target is the row's index in display order, not in the stored list. It is
    // requested even when the symbol is already selected, a case in which set_selected_symbol
    // returns early.
    view.list_scroll.scroll_to_item(static_cast<std::size_t>(found - order.begin()));
    set_selected_symbol(view, *found, cx);
}

// Returns whether the selection changed, and redraws only then. The comparison is exact, so
// callers pass the symbol as the list spells it.
bool set_selected_symbol(WatchlistView& view, std::string symbol, gui::Context<WatchlistView>& cx)
{
    if (view.selected_symbol == symbol)
        return false;
    view.selected_symbol = std::move(symbol);
    cx.notify();
    return true;
}

// Gives keyboard focus a row to start from. An existing selection is kept, and nothing is selected
// while manage_open is set or when the list is empty.
void select_first_on_focus(WatchlistView& view, bool focused, gui::Context<WatchlistView>& cx)
{
    if (!focused || view.manage_open || view.selected_symbol)
        return;
    auto const order = display_order(view, cx);
    if (order.empty())
        return;
    view.selected_symbol = order.front();
    cx.notify();
}

// Assigning notice_task lets go of the previous notice's timer, which would otherwise clear this
// newer text too early. Each notice therefore gets the full duration.
void show_watchlist_notice(WatchlistView& view, std::string text, gui::Context<WatchlistView>& cx)
{
    view.notice = std::move(text);
    view.notice_task = cx.spawn(notice_expiry);
    cx.notify();
}

// Proposes the price on the other side of the market: with a bid of 10.10 and an ask of 10.12, a
// sell gets 10.10 and a buy 10.12. If that side is missing the last price is used. A symbol
// without a stored quote still raises the event, with an empty price.
void stage_watchlist_order(WatchlistView& view, std::string symbol, bool sell, gui::Context<WatchlistView>& cx)
{
    std::optional<double> price;
    if (auto const* stored = app::find_symbol(view.market.read(cx.app()).quotes, symbol)) {
        auto const& quote = stored->quote;
        price = sell ? quote.bid : quote.ask;
        if (!price)
            price = quote.last;
    }
    // The symbol is moved into the event here, so the quote lookup has to come before this.
    cx.emit(WatchlistEvent {
        WatchlistStageOrder { std::move(symbol), sell ? core::OrderSide::Sell : core::OrderSide::Buy, price } });
}

void emit_symbol_chosen(std::string symbol, gui::Context<WatchlistView>& cx)
{
    cx.emit(WatchlistEvent { WatchlistSymbolChosen { std::move(symbol) } });
}

void drop_link_task(WatchlistView& view)
{
    view.link_task.reset();
}

// One timer serves all flashes that arrive while it is pending, so a burst of quotes does not
// start a task for each change. The flag is raised before the spawn and lowered by flash_expiry;
// the task is detached, as the view keeps no handle to it.
void expire_watchlist_flashes(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    if (view.flash_timer_pending)
        return;
    view.flash_timer_pending = true;
    cx.spawn(flash_expiry).detach();
}

// Creates the global on first use, then raises its revision through update_global, so that every
// watchlist widget observing it hears of the change and not just the one that made it.
void raise_watchlist_prefs_changed(gui::App& app)
{
    if (!app.has_global<WatchlistPrefsChanged>())
        app.set_global(WatchlistPrefsChanged {});
    app.update_global<WatchlistPrefsChanged>([](WatchlistPrefsChanged& notice, gui::App&) { ++notice.revision; });
}

bool is_symbol_edit_closed(SymbolEdit const& edit)
{
    return std::holds_alternative<symbol_edit::Closed>(edit);
}

// The order matters: the text is set before the selection, so that the selection covers the new
// text, and the focus comes last.
void fill_field(gui::Entity<kit::InputState> const& field, std::string_view text, SelectText select,
    gui::Window& window, gui::App& app)
{
    field.update(app, [&](kit::InputState& input, gui::Context<kit::InputState>& icx) {
        kit::set_input_text_if_changed(input, text, icx);
        if (select == SelectText::Yes)
            kit::select_all_input(input, icx);
        kit::focus_input(input, window);
    });
}

} // namespace kovex::features::watchlist

// The web chart widget over the program's stores.
#include <kovex/features/web_chart/web_chart_widget.h>

#include <kovex/app/actions/default_bindings.h>
#include <kovex/features/order_ticket/draft_lines_store.h>
#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/features/web_chart/account_records.h>
#include <kovex/features/web_chart/page_app_key.h>
#include <kovex/features/web_chart/page_assets.h>
#include <kovex/features/web_chart/page_web_view.h>
#include <kovex/features/web_chart/theme_document.h>
#include <kovex/features/web_chart/watchlist_sync.h>
#include <kovex/features/web_chart/webview_host.h>
#include <kovex/features/widget_helpers/flow_store.h>
#include <kovex/kit/theme/theme_palette.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <utility>

namespace kovex::features::web_chart {

namespace {

// The page's references on order-flow symbols, given back when the view goes.
struct FlowHold {
    // Shared ownership keeps the store alive until the destructor has given back the last
    // reference.
    std::shared_ptr<flow::FlowStore> store;
    // Outstanding references by symbol. A stored count is at least 1, since release erases an
    // entry that reaches zero.
    std::map<std::string, std::uint64_t> held;

    // A copy would give back the same references a second time when it was destroyed, so copying
    // is ruled out.
    FlowHold(FlowHold const&) = delete;
    FlowHold& operator=(FlowHold const&) = delete;
    explicit FlowHold(std::shared_ptr<flow::FlowStore> flows)
        : store(std::move(flows))
    {
    }
    ~FlowHold()
    {
        // Gives back one reference per outstanding acquire: with held at {A: 2, B: 1} the store
        // gets three releases.
        for (auto const& [symbol, count] : held)
            for (std::uint64_t i = 0; i < count; ++i)
                store->release_flow_symbol(symbol);
    }
    void acquire(std::string const& symbol)
    {
        store->acquire_flow_symbol(symbol);
        // A symbol seen for the first time starts from a count of 0, so this leaves it at 1.
        ++held[symbol];
    }
    void release(std::string const& symbol)
    {
        // A release without a matching acquire is ignored here, so the page cannot give back
        // references held by other users of the shared store.
        auto const found = held.find(symbol);
        if (found == held.end())
            return;
        store->release_flow_symbol(symbol);
        if (--found->second == 0)
            held.erase(found);
    }
};

// What the sources reach once the page exists: the page made from them, and the watchlists
// last pushed to it.
struct PageLink {
    // Weak because the page owns the sources and their callbacks own this link; a strong pointer
    // would form a cycle and the page would never be freed.
    std::weak_ptr<ChartWebPage> page;
    gui::WeakEntity<WebChartView> view;
    PushedWatchlists pushed_lists;
};

// The lists as pushed to the page, remembered for merging the page's edits.
Json watchlists_push_of(app::WatchlistStore const& store, bool error, PageLink& link)
{
    // Recorded with every push, because page_watchlist_changes compares the page's lists with the
    // last two pushes to tell an edit from an untouched copy. A push that skipped this would make
    // stale lists look edited.
    link.pushed_lists.remember(store.lists);
    return watchlists_push(store.lists, store.selected, store.busy, error);
}

Json current_draft_lines_push(gui::App& app)
{
    return draft_lines_push(
        order_ticket::draft_lines_store_global(app).read(app).lines, draft_line_colors(kit::active_theme_preset(app)));
}

// Gathers the whole account state for the page in one go. Building it also records the watchlists
// as pushed, so the result is meant to be sent and not just inspected.
std::vector<Json> account_pushes_of(WebChartStores const& stores, PageLink& link, gui::App& app)
{
    auto const sorted = app::orders_sorted(stores.orders.read(app));
    return {
        orders_push(sorted),
        current_draft_lines_push(app),
        positions_push(app::positions_sorted(stores.positions.read(app))),
        account_summary_push(stores.balance.read(app).balance),
        watchlists_push_of(stores.watchlists.read(app), false, link),
    };
}

// The page's points are those of its own box; the workspace reads window points.
PageCanvasGesture gesture_in_window(PageGesture kind, float a, float b, float c, gui::Point<gui::Pixels> origin)
{
    // A zoom carries its point in b and c, a drag in a and b. With the origin at (100, 40), a zoom
    // of (1.2, 10, 20) becomes (1.2, 110, 60) and a drag at (10, 20) becomes (110, 60). A pan
    // passes through unshifted.
    switch (kind) {
    case PageGesture::Zoom: return { kind, a, b + origin.x, c + origin.y };
    case PageGesture::DragStart:
    case PageGesture::DragMove: return { kind, a + origin.x, b + origin.y, 0 };
    case PageGesture::Pan: return { kind, a, b, 0 };
    case PageGesture::DragEnd: break;
    }
    return { PageGesture::DragEnd, 0, 0, 0 };
}

core::ExitKind exit_kind_of(page::ExitClickKind kind)
{
    return kind == page::ExitClickKind::StopLoss ? core::ExitKind::StopLoss : core::ExitKind::TakeProfit;
}

void save_settings(WebChartView const& view)
{
    // Without a state store and a slot the settings live just as long as the view, and saving does
    // nothing.
    if (!view.chart_state || !view.slot || !view.page)
        return;
    auto const& settings = view.page->session().settings;
    view.chart_state->update_chart_prefs(
        *view.slot, [&](storage::ChartPrefs& saved) { store_chart_settings(saved, settings); });
}

// Merges the page's watchlists into the store and sends what changed. The result is empty while
// the lists are still loading, false when there was nothing to save, and true once commands have
// been sent.
std::optional<bool> save_page_watchlists(page::WatchlistSave const& save, WebChartStores const& stores,
    app::NetworkPort const& net, PageLink const& link, gui::App& app)
{
    auto const& store = stores.watchlists.read(app);
    // The merge treats a list the store does not hold as deleted, so running it against lists
    // still loading could discard the page's copies.
    if (store.loading)
        return std::nullopt;
    // If the store holds lists 1 and 2, both remembered pushes had them, and the page returns just
    // 1, then 2 is left out of the set to merge. Had 2 been missing from one of those pushes, it
    // would be kept as newer than the page's view.
    auto changes = page_watchlist_changes(store.lists, link.pushed_lists, save.lists, save.active, store.selected);
    bool const changed = !changes.ids_to_delete.empty() || changes.lists_to_save;
    // The selection and the start of the save share one update, and both come before any command
    // goes out.
    if (changes.select || changed)
        stores.watchlists.update(app, [&](app::WatchlistStore& s, gui::Context<app::WatchlistStore>& scx) {
            if (changes.select)
                app::select_watchlist(s, changes.select_id, scx);
            if (changed)
                app::start_watchlist_save(s, std::nullopt, scx);
        });
    // A new selection alone has already been applied above and needs no save, so it also ends here
    // with false.
    if (!changed)
        return false;
    for (auto const id : changes.ids_to_delete)
        net.send(net::command::DeleteWatchlist { id });
    if (changes.lists_to_save)
        net.send(net::command::SaveWatchlists { std::move(*changes.lists_to_save) });
    return true;
}

// Builds the callbacks through which the page reads the stores and reports back. They outlive this
// call, so they capture the handles by value and reach the view and page through the link's weak
// handles.
ChartPageSources page_sources(WebChartSetup const& setup, std::shared_ptr<flow::FlowStore> const& flows,
    std::shared_ptr<FlowHold> const& hold, std::shared_ptr<PageLink> const& link, gui::App& app)
{
    auto const stores = setup.stores;
    auto const net = setup.net;
    auto const subscription = setup.subscription;
    // Kept as a plain pointer in the callbacks, so the app must outlive the page.
    auto* const a = &app;
    ChartPageSources sources;
    sources.quote = [stores, a](std::string const& symbol) -> std::optional<core::Quote> {
        auto stored = app::market_store_quote(stores.market.read(*a), symbol);
        return stored ? std::optional(std::move(stored->quote)) : std::nullopt;
    };
    // Hands out a pointer into the store and not a copy, so it should be read at once and not kept
    // across store updates.
    sources.dom = [stores, a] { return &stores.dom.read(*a); };
    sources.flow = [flows](std::string const& symbol) { return flows->flow(symbol); };
    // Goes through the hold and not straight to the store, so whatever the page forgets to release
    // is given back when the hold is destroyed.
    sources.acquire_flow = [hold](std::string const& symbol) { hold->acquire(symbol); };
    sources.release_flow = [hold](std::string const& symbol) { hold->release(symbol); };
    sources.positions_loaded = [stores, a] { return stores.positions.read(*a).snapshot_received; };
    // No position and a quantity of zero look the same here; positions_loaded tells whether the
    // snapshot has arrived at all.
    sources.position_quantity = [stores, a](std::string const& symbol) {
        auto const held = app::position_for_symbol(stores.positions.read(*a), symbol);
        return held ? held->quantity : 0.0;
    };
    sources.market_status = [stores, a]() -> std::optional<Json> {
        auto const status = app::market_status(stores.market.read(*a));
        return status ? std::optional(app::market_status_to_json(*status)) : std::nullopt;
    };
    // The request carries the page's view id, which route_web_chart_response compares to find the
    // view an answer belongs to. A request made after the page has gone is dropped.
    sources.send_request = [net, link](std::uint64_t request_id, PageRequest request) {
        auto const page = link->page.lock();
        if (!page)
            return;
        net.send(net::command::ChartHttpRequest {
            std::move(request.method), std::move(request.path), std::move(request.body), page->view_id(), request_id });
    };
    sources.want_market_data
        = [subscription](std::vector<app::MarketDataWish> wishes) { app::want_market_data(subscription, wishes); };
    // The settings are saved before the event goes out, so a listener that reads the slot finds
    // the new symbol there.
    sources.symbol_changed = [link, a](std::string const& symbol) {
        link->view.update(*a, [&](WebChartView& view, gui::Context<WebChartView>& cx) {
            save_settings(view);
            cx.emit(WebChartEvent { WebChartSymbolChosen { symbol } });
            cx.notify();
        });
    };
    sources.settings_changed = [link, a] {
        link->view.update(*a, [](WebChartView& view, gui::Context<WebChartView>&) { save_settings(view); });
    };
    // Without prefs the timeframes source stays unset. The prefs pointer is captured as it is, so
    // the prefs must outlive the page.
    if (auto* prefs = setup.prefs)
        sources.timeframes = [prefs] { return storage::prefs_chart_timeframes(*prefs); };
    sources.app_keys = [] { return app::app_bindings_for_page(); };
    sources.run_app_key = [a](std::string const& text) { run_page_app_key(*a, text); };
    sources.exit_clicks_on = [a] { return order_ticket::ticket_docked_and_shown(*a); };
    sources.exit_clicked = [link, a](page::ExitClickKind kind, double price) {
        link->view.update(*a, [&](WebChartView& view, gui::Context<WebChartView>& cx) {
            cx.emit(WebChartEvent { WebChartExitClick { view.page->session().symbol(), price, exit_kind_of(kind) } });
        });
    };
    // The origin is read when the gesture arrives, and it is the one stored by the latest paint of
    // the body.
    sources.gesture = [link, a](PageGesture kind, float x, float y, float z) {
        link->view.update(*a, [&](WebChartView& view, gui::Context<WebChartView>& cx) {
            cx.emit(WebChartEvent { gesture_in_window(kind, x, y, z, *view.page_origin) });
        });
    };
    sources.pressed = [link, a] {
        link->view.update(
            *a, [](WebChartView&, gui::Context<WebChartView>& cx) { cx.emit(WebChartEvent { PagePressed {} }); });
    };
    // The preset is looked up on each call, so the page gets the theme in force at that moment and
    // not the one it was made with.
    sources.theme_document = [a] { return chart_theme_document(kit::active_theme_preset(*a)); };
    sources.account_pushes = [stores, link, a] { return account_pushes_of(stores, *link, *a); };
    sources.draft_lines_push = [a] { return current_draft_lines_push(*a); };
    sources.save_watchlists = [stores, net, link, a](page::WatchlistSave const& save) {
        return save_page_watchlists(save, stores, net, *link, *a);
    };
    sources.watchlists_push
        = [stores, link, a](bool error) { return watchlists_push_of(stores.watchlists.read(*a), error, *link); };
    return sources;
}

// Pushes `message` to the page of the view (dropped while there is no web view).
void push_to_page(WebChartView const& view, Json const& message)
{
    if (view.page)
        view.page->evaluate(push_script(message));
}

// Forwards store changes to the page as pushes. The subscriptions are kept in the view's observers
// and so last as long as the view; several callbacks use the page unchecked, which is why the page
// must be set before this runs.
void observe_stores(WebChartView& view, WebChartStores const& stores, std::shared_ptr<PageLink> const& link,
    gui::Context<WebChartView>& cx)
{
    auto& observers = view.observers;
    observers.push_back(cx.observe(stores.market, [](WebChartView& v, auto, gui::Context<WebChartView>& vcx) {
        v.page->session().market_changed();
        v.page->session().push_market_status();
        vcx.notify(); // the header's price
    }));
    // Unlike the market observer this does not redraw the view, because the header shows nothing
    // from the book.
    observers.push_back(cx.observe(
        stores.dom, [](WebChartView& v, auto, gui::Context<WebChartView>&) { v.page->session().book_changed(); }));
    observers.push_back(cx.observe(stores.orders, [](WebChartView& v, auto orders, gui::Context<WebChartView>& vcx) {
        auto const sorted = app::orders_sorted(orders.read(vcx.app()));
        push_to_page(v, orders_push(sorted));
    }));
    observers.push_back(
        cx.observe(stores.positions, [](WebChartView& v, auto positions, gui::Context<WebChartView>& vcx) {
            push_to_page(v, positions_push(app::positions_sorted(positions.read(vcx.app()))));
        }));
    observers.push_back(cx.observe(stores.balance, [](WebChartView& v, auto balance, gui::Context<WebChartView>& vcx) {
        push_to_page(v, account_summary_push(balance.read(vcx.app()).balance));
    }));
    observers.push_back(
        cx.observe(stores.watchlists, [link](WebChartView& v, auto lists, gui::Context<WebChartView>& vcx) {
            push_to_page(v, watchlists_push_of(lists.read(vcx.app()), false, *link));
        }));
    observers.push_back(cx.observe(order_ticket::draft_lines_store_global(cx.app()),
        [](WebChartView& v, auto, gui::Context<WebChartView>&) { v.page->push_draft_lines(); }));
    // Whether Shift and Alt clicks set the ticket's exits follows where the ticket shows.
    observers.push_back(order_ticket::observe_ticket_visibility(cx.app(), [weak = cx.weak_entity()](gui::App& a) {
        weak.update(a, [](WebChartView& v, gui::Context<WebChartView>&) { v.page->session().push_exit_clicks(); });
    }));
}

} // namespace

void restore_chart_settings(ChartInitState& settings, storage::ChartPrefs const& saved)
{
    // A missing or empty saved symbol leaves the one the page was made with; the other fields are
    // overwritten whatever they hold.
    if (saved.symbol && !saved.symbol->empty())
        settings.symbol = *saved.symbol;
    settings.interval = saved.interval;
    settings.style = saved.style;
    settings.layout = saved.layout;
    settings.unlinked = saved.unlinked;
    settings.appearance = saved.appearance;
    settings.scripts = saved.scripts;
    settings.cells = saved.cells;
    settings.zazo_state = saved.zazo;
}

void store_chart_settings(storage::ChartPrefs& saved, ChartInitState const& settings)
{
    saved.symbol = settings.symbol;
    saved.interval = settings.interval;
    saved.style = settings.style;
    saved.layout = settings.layout;
    saved.unlinked = settings.unlinked;
    saved.appearance = settings.appearance;
    saved.scripts = settings.scripts;
    saved.zazo = settings.zazo_state;
    // Saved cell 0 is left alone and the session's cells start at 1, so settings.cells[0] goes to
    // saved cell 1. If MAX_CELLS were 4, session cells 0 to 2 would fill saved cells 1 to 3 and
    // further ones would not be stored.
    for (std::size_t k = 0; k < settings.cells.size() && k < storage::MAX_CELLS - 1; ++k) {
        auto const& from = settings.cells[k];
        auto& cell = storage::chart_cell_prefs_mut(saved, k + 1);
        cell.symbol = from.symbol;
        cell.interval = from.interval;
        cell.style = from.style;
        cell.scripts = from.scripts;
    }
}

gui::Entity<WebChartView> new_web_chart_view(WebChartSetup setup, gui::App& app)
{
    auto flows = flow::program_flow_store(app);
    return app.new_entity<WebChartView>([&](gui::Context<WebChartView>& cx) {
        // The link comes first because the page's callbacks capture it, and its page pointer is
        // filled in once the page exists. A callback that fires in between finds no page.
        auto link = std::make_shared<PageLink>();
        link->view = cx.weak_entity();
        auto hold = std::make_shared<FlowHold>(flows);
        WebChartView view;
        view.page = ChartWebPage::make(cx.app(), page_sources(setup, flows, hold, link, cx.app()), setup.symbol);
        link->page = view.page;
        view.assets = setup.assets ? setup.assets : program_chart_assets();
        view.flow_hold = hold;
        view.subscription = setup.subscription;
        view.net = setup.net;
        view.chart_state = setup.chart_state;
        view.slot = setup.slot;
        auto& session = view.page->session();
        // Saved settings replace the defaults before the session is marked ready. Saving straight
        // back writes the symbol from the setup into a slot that had none.
        if (view.chart_state && view.slot) {
            restore_chart_settings(session.settings, view.chart_state->chart_prefs(*view.slot));
            save_settings(view);
        }
        if (setup.account)
            session.set_account(setup.account->id, setup.account->is_sim);
        observe_stores(view, setup.stores, link, cx);
        // Order flow: the store has no unsubscribe; a gone view's observer does nothing.
        flows->observe([weak = cx.weak_entity(), a = &cx.app()] {
            weak.update(*a, [](WebChartView& v, gui::Context<WebChartView>&) { v.page->session().flow_changed(); });
        });
        // Comes after the settings, the account and the observers are in place, so the session is
        // not declared ready with half of its state.
        session.set_state_ready();
        // A capture that answers or takes too long draws the body again.
        view.cover->redraw = [weak = cx.weak_entity()](gui::App& a) {
            weak.update(a, [](WebChartView&, gui::Context<WebChartView>& vcx) { vcx.notify(); });
        };
        return view;
    });
}

void build_web_chart_page(WebChartView& view, gui::Window& window, gui::App& app)
{
    if (view.build_tried || !view.page)
        return;
    // Set before the attempt, so a build that yields no web view is not tried again on each
    // render.
    view.build_tried = true;
    view.page->build(window, view.assets, kit::active_theme_preset(app), webview_profile_folder());
    // A zoom given before the page existed.
    double const zoom = std::exchange(view.page_zoom, 1.0);
    apply_page_zoom(view.page_zoom, zoom, view.page->web_view().get());
}

void place_web_chart_on_canvas(WebChartView& view, double zoom, bool pan_tool, gui::Context<WebChartView>& cx)
{
    if (!view.page)
        return;
    // A zoom that is zero, negative, infinite or not a number is ignored and the last good one
    // stays in force.
    if (std::isfinite(zoom) && zoom > 0 && zoom != view.canvas_zoom) {
        view.canvas_zoom = zoom;
        cx.notify(); // the page's layout follows at the next paint
    }
    // The page's own zoom does not go below 1: a canvas zoom of 2 gives 2, while 0.5 gives 1 and
    // the rest is left to the placement, which receives canvas_zoom itself.
    apply_page_zoom(view.page_zoom, canvas_page_zoom(view.canvas_zoom), view.page->web_view().get());
    view.page->session().set_pan_mode(pan_tool);
}

void sync_chart_webview_bounds(
    WebChartView& view, Covering const& covering, gui::Window& window, gui::Context<WebChartView>& cx)
{
    // This local pointer keeps the web view alive while the cover works with the raw one. The
    // cover is synced even when there is no web view.
    auto const web_view = view.page ? view.page->web_view() : nullptr;
    if (view.cover->sync(covering, web_view.get(), window, cx.app()))
        cx.notify();
}

void drop_chart_snapshot(WebChartView& view)
{
    view.cover->drop();
}

void set_web_chart_canvas_pan(WebChartView& view, bool on)
{
    if (view.page)
        view.page->session().set_canvas_pan(on);
}

void set_web_chart_symbol(WebChartView& view, std::string symbol, gui::Context<WebChartView>& cx)
{
    // Setting the symbol already shown ends here, so linked widgets that echo a symbol back cause
    // no further save or redraw.
    if (!view.page || symbol == view.page->session().symbol())
        return;
    view.page->session().set_symbol(std::move(symbol));
    save_settings(view);
    cx.notify();
}

void apply_fed_symbol_to_chart(WebChartView& view, std::string symbol, gui::Context<WebChartView>& cx)
{
    // The search closes even when the symbol turns out to be empty, so this comes before that
    // check.
    if (view.search_open) {
        view.search_open = false;
        cx.notify();
    }
    if (symbol.empty())
        return;
    // Passes a copy, because the event below still needs the symbol. The event goes out even if
    // the chart already showed that symbol.
    set_web_chart_symbol(view, symbol, cx);
    cx.emit(WebChartEvent { WebChartSymbolChosen { std::move(symbol) } });
}

// A one-way switch: nothing here clears the flag. From then on render neither creates the header's
// search nor shows one made earlier.
void enter_web_chart_canvas_mode(WebChartView& view, gui::Context<WebChartView>& cx)
{
    if (view.in_canvas_window)
        return;
    view.in_canvas_window = true;
    cx.notify();
}

void set_web_chart_account(
    WebChartView& view, std::optional<core::AccountSelection> const& account, gui::Context<WebChartView>&)
{
    if (!view.page)
        return;
    // An empty selection is passed on as no account, which clears the one the session had.
    if (account)
        view.page->session().set_account(account->id, account->is_sim);
    else
        view.page->session().set_account(std::nullopt, false);
}

// Returns whether the answer belonged to this view, so a caller with several charts can offer it
// to each until one takes it.
bool route_web_chart_response(WebChartView& view, net::event::ChartHttpResponse const& answer)
{
    if (!view.page || view.page->view_id() != answer.view_id)
        return false;
    view.page->deliver_http_response(answer.view_id, answer.request_id, answer.ok, answer.body, answer.reach);
    return true;
}

} // namespace kovex::features::web_chart

// The extra widgets' views by kind; the kinds whose views are not built yet (the live TV) get a
// pending widget.
#include <kovex/features/main_view/widget_factory.h>

#include <kovex/features/chart_trading/chart_trade_actions.h>
#include <kovex/features/chart_trading/chart_trading_view.h>

#include <kovex/app/program/program_clock.h>
#include <kovex/features/main_view/canvas_gestures.h>
#include <kovex/features/main_view/canvas_web_pages.h>
#include <kovex/features/main_view/canvas_widget_views.h>
#include <kovex/features/main_view/chart_exits.h>
#include <kovex/features/main_view/chart_maximize.h>
#include <kovex/features/main_view/link_groups.h>
#include <kovex/features/main_view/linked_entry_routing.h>
#include <kovex/features/main_view/option_chain_widgets.h>
#include <kovex/features/main_view/order_entry_routing.h>
#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/ticket_host.h>
#include <kovex/features/main_view/tv_widgets.h>
#include <kovex/features/main_view/web_page_press.h>
#include <kovex/features/main_view/widget_symbol_search.h>
#include <kovex/features/main_view/widget_ticket_intents.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/web_chart/web_chart_widget.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/stores.h>

#include <vector>

namespace kovex::features {

namespace {

// Where a news widget keeps its symbol filter: "dock:3" for a dock instance, "canvas:7" for a
// canvas window.
std::string news_prefs_key(WidgetRef const& ref)
{
    // The prefix keeps the two kinds of id apart: dock instance 3 and canvas window 3 get "dock:3"
    // and "canvas:3", so neither overwrites the other's filter.
    if (auto const* dock = std::get_if<widget_ref::Dock>(&ref))
        return "dock:" + std::to_string(dock->tab.instance);
    if (auto const* canvas = std::get_if<widget_ref::Canvas>(&ref))
        return "canvas:" + std::to_string(canvas->window);
    // A primary widget has no instance number and takes the bare key, which cannot collide with
    // "dock:" plus a number.
    return "dock";
}

// Where a chart widget keeps its settings in the chart state.
storage::ChartSlot chart_slot_of(WidgetRef const& ref)
{
    // Follows the same three-way split as news_prefs_key: a dock instance, a canvas window, and
    // otherwise the one slot of the primary chart.
    if (auto const* dock = std::get_if<widget_ref::Dock>(&ref))
        return storage::dock_extra_chart_slot(dock->tab.instance);
    if (auto const* canvas = std::get_if<widget_ref::Canvas>(&ref))
        return storage::canvas_chart_slot(canvas->window);
    return storage::dock_chart_slot();
}

} // namespace

// The handler captures ref by value, so a picked symbol is propagated as coming from this widget
// even after the caller's reference is gone. The caller has to keep the returned subscription;
// new_canvas_widget puts it in the created widget's observers.
gui::Subscription follow_news_symbol(
    gui::Entity<news::NewsView> const& news, WidgetRef const& ref, gui::Context<MainView>& cx)
{
    return cx.subscribe(news,
        [ref](MainView& view, gui::Entity<news::NewsView>, news::NewsSymbolPicked const& picked,
            gui::Context<MainView>& vcx) { propagate_widget_symbol(view, ref, picked.symbol, vcx); });
}

void attach_workspace_news_search(
    gui::Entity<news::NewsView> const& news, app::NetworkPort const& net, gui::Window& window, gui::App& app)
{
    // The search is built before the news view is updated, because building it needs the news
    // entity itself, and is then moved into the view inside the update.
    auto search = new_news_widget_search(news, net, window, app);
    news.update(app, [&](news::NewsView& v, gui::Context<news::NewsView>& ncx) {
        news::attach_news_symbol_search(v, std::move(search), ncx);
    });
}

gui::Entity<positions::PositionsView> new_positions_widget(
    MainView const& view, app::MarketDataSubscription subscriber, gui::App& app)
{
    // view.files may be null, in which case the view gets a null prefs store. The other builders
    // here pass the same null on.
    return positions::new_positions_view(app, std::move(subscriber),
        positions::PositionsStores { view.stores.positions, view.stores.orders, view.stores.market,
            view.files ? &view.files->prefs_store() : nullptr },
        app::program_clock(app));
}

gui::Entity<watchlist::WatchlistView> new_watchlist_widget(
    MainView const& view, app::MarketDataSubscription subscriber, gui::Window& window, gui::App& app)
{
    return watchlist::watchlist_view_new(view.net, std::move(subscriber),
        watchlist::WatchlistStores {
            view.stores.market, view.stores.watchlists, view.files ? &view.files->prefs_store() : nullptr },
        window, app);
}

// Handles two events in different ways: a chosen symbol is propagated from this widget's ref,
// while a staged order goes to the route_ticket_intent overload that takes no ref, so it is not
// tied to the widget it came from.
gui::Subscription follow_watchlist_symbol(
    gui::Entity<watchlist::WatchlistView> const& list, WidgetRef const& ref, gui::Context<MainView>& cx)
{
    return cx.subscribe(list,
        [ref](MainView& view, gui::Entity<watchlist::WatchlistView>, watchlist::WatchlistEvent const& event,
            gui::Context<MainView>& vcx) {
            // An event holds one alternative at a time, so at most one branch runs, and an event
            // matching neither is ignored.
            if (auto const* chosen = std::get_if<watchlist::WatchlistSymbolChosen>(&event))
                propagate_widget_symbol(view, ref, chosen->symbol, vcx);
            else if (auto const* order = std::get_if<watchlist::WatchlistStageOrder>(&event))
                route_ticket_intent(view,
                    order_ticket::intent::StageOrder {
                        .symbol = order->symbol, .side = order->side, .price = order->price, .price_from_quote = true },
                    vcx);
        });
}

gui::Entity<order_history::OrderHistoryView> new_order_history_widget(
    MainView const& view, gui::Window& window, gui::App& app)
{
    return order_history::new_order_history_view(view.net,
        order_history::OrderHistoryStores {
            view.stores.orders, view.stores.order_history, view.files ? &view.files->prefs_store() : nullptr },
        app::program_clock(app), window, app);
}

gui::Entity<time_and_sales::TimeSalesView> new_time_sales_widget(
    MainView const& view, app::MarketDataSubscription subscriber, gui::Window& window, gui::App& app)
{
    // The last member starts empty and net is filled in on the next step, before the setup is
    // moved into the view.
    time_and_sales::TimeSalesSetup setup { view.symbol, std::move(subscriber), view.stores.dom,
        view.files ? &view.files->prefs_store() : nullptr, {} };
    setup.net.emplace(view.net);
    return time_and_sales::new_time_sales_view(std::move(setup), window, app);
}

gui::Subscription follow_time_sales_symbol(
    gui::Entity<time_and_sales::TimeSalesView> const& tape, WidgetRef const& ref, gui::Context<MainView>& cx)
{
    return cx.subscribe(tape,
        [ref](MainView& view, gui::Entity<time_and_sales::TimeSalesView>, time_and_sales::TimeSalesEvent const& event,
            gui::Context<MainView>& vcx) {
            // Unlike the watchlist, the tape sends its ticket intents along with its ref, so the
            // router knows which widget asked.
            if (auto const* chosen = std::get_if<time_and_sales::TimeSalesSymbolChosen>(&event))
                propagate_widget_symbol(view, ref, chosen->symbol, vcx);
            else if (auto const* order = std::get_if<order_ticket::TicketIntent>(&event))
                route_ticket_intent(view, ref, *order, vcx);
        });
}

// Builds the chart on cell 0 of the slot that belongs to ref, then restores the saved cell state,
// then attaches trading. The slot comes from ref, so two chart widgets in different places do not
// share settings.
gui::Entity<native_chart::NativeChartView> new_native_chart_widget(
    MainView const& view, app::MarketDataSubscription subscriber, WidgetRef const& ref, gui::App& app)
{
    // Computed once and used twice: the chart is set up on this slot and its saved state is read
    // back from the same one. Two different slots would make the chart load one widget's settings
    // and be tied to another's.
    auto const slot = chart_slot_of(ref);
    auto* charts = view.files ? &view.files->chart_state_store() : nullptr;
    auto* prefs = view.files ? &view.files->prefs_store() : nullptr;
    auto chart = native_chart::new_native_chart_view(
        native_chart::NativeChartSetup { view.net, std::move(subscriber), view.stores.market, charts,
            native_chart::ChartCellRef { slot, 0 }, view.symbol, prefs },
        app);
    // Without a files object there is no saved state to read, and the chart keeps what its setup
    // gave it.
    if (charts)
        chart.update(app, [&](native_chart::NativeChartView& v, gui::Context<native_chart::NativeChartView>&) {
            v.chart->apply_cell_state(charts->chart_prefs(slot));
        });
    chart_trading::attach_chart_trading(chart, { view.stores.orders, view.stores.positions, view.net, prefs }, app);
    return chart;
}

gui::Subscription follow_native_chart_symbol(
    gui::Entity<native_chart::NativeChartView> const& chart, WidgetRef const& ref, gui::Context<MainView>& cx)
{
    return cx.subscribe(chart,
        [ref](MainView& view, gui::Entity<native_chart::NativeChartView>, native_chart::NativeChartEvent const& event,
            gui::Context<MainView>& vcx) {
            // Three outcomes: a symbol to propagate, a click that sets exits at a price for a
            // symbol, and a ticket intent. Each passes ref on, so the receiving code can tell
            // which chart acted.
            if (auto const* chosen = std::get_if<native_chart::NativeChartSymbolChosen>(&event))
                propagate_widget_symbol(view, ref, chosen->symbol, vcx);
            else if (auto const* exit = std::get_if<native_chart::NativeChartExitClick>(&event))
                set_exits_from_chart(view, ref, exit->symbol, exit->price, exit->kind, vcx);
            else if (auto const* order = std::get_if<order_ticket::TicketIntent>(&event))
                route_ticket_intent(view, ref, *order, vcx);
        });
}

// Fills the setup from the stores and the current symbol. Both the chart state store and the prefs
// store are null when view.files is null.
gui::Entity<web_chart::WebChartView> new_web_chart_widget(
    MainView const& view, app::MarketDataSubscription subscriber, WidgetRef const& ref, gui::App& app)
{
    web_chart::WebChartSetup setup { view.net, std::move(subscriber),
        { view.stores.market, view.stores.dom, view.stores.positions, view.stores.orders, view.stores.balance,
            view.stores.watchlists },
        view.symbol, view.files ? &view.files->chart_state_store() : nullptr, chart_slot_of(ref), {}, nullptr,
        view.files ? &view.files->prefs_store() : nullptr };
    // A chart built while an account is active starts with it. With no active account the setup's
    // account is left as it was, and set_web_charts_account delivers later changes.
    if (view.active_account)
        setup.account = core::AccountSelection { *view.active_account, view.active_account_sim };
    return web_chart::new_web_chart_view(std::move(setup), app);
}

// Walks the primary, canvas and dock widgets and builds the page of each web chart among them in
// the given window. Native charts and other kinds fall out at the get_if.
void build_web_chart_pages(MainView const& view, gui::Window& window, gui::App& app)
{
    auto const build = [&](WidgetRef const& ref, CanvasWidget const& widget) {
        auto const* web = std::get_if<gui::Entity<web_chart::WebChartView>>(&widget);
        // A popped-out chart is skipped, since the window passed in is not the one it is shown in.
        if (web && !view.popouts.contains(ref))
            web->update(app, [&](web_chart::WebChartView& v, gui::Context<web_chart::WebChartView>& cx) {
                web_chart::build_web_chart_page(v, window, cx.app());
            });
    };
    // The maps are keyed differently, so each loop rebuilds the WidgetRef from its own key; that
    // ref is what the popouts lookup needs.
    for (auto const& [kind, widget] : view.primaries)
        build(widget_ref::Primary { kind }, widget);
    for (auto const& [id, widget] : view.canvas_widgets)
        build(widget_ref::Canvas { id }, widget);
    for (auto const& [tab, widget] : view.dock_instances)
        build(widget_ref::Dock { tab }, widget);
}

// Turns page events into main view actions. Besides symbols and exits, the page can ask for
// maximizing, forward a canvas gesture, or report a press, which on_web_page_press uses to drop
// the lock and close menus.
gui::Subscription follow_web_chart(
    gui::Entity<web_chart::WebChartView> const& chart, WidgetRef const& ref, gui::Context<MainView>& cx)
{
    return cx.subscribe(chart,
        [ref](MainView& view, gui::Entity<web_chart::WebChartView>, web_chart::WebChartEvent const& event,
            gui::Context<MainView>& vcx) {
            if (auto const* chosen = std::get_if<web_chart::WebChartSymbolChosen>(&event))
                propagate_widget_symbol(view, ref, chosen->symbol, vcx);
            else if (std::holds_alternative<web_chart::WebChartFullscreenRequested>(event))
                toggle_chart_maximized(view, ref, vcx);
            else if (auto const* gesture = std::get_if<web_chart::PageCanvasGesture>(&event)) {
                // Checked when the gesture arrives, not when the subscription is made, because
                // whether this widget's gestures belong to the canvas can change while the chart
                // lives. A gesture that fails the check is dropped.
                if (page_gestures_reach_canvas(view, ref))
                    apply_page_canvas_gesture(view, *gesture, vcx);
            } else if (std::holds_alternative<web_chart::PagePressed>(event))
                on_web_page_press(view, ref, vcx);
            else if (auto const* exit = std::get_if<web_chart::WebChartExitClick>(&event))
                set_exits_from_chart(view, ref, exit->symbol, exit->price, exit->kind, vcx);
        });
}

// Offers one HTTP answer to the chart widgets in turn. The callback's result says whether that
// widget took it: true ends the walk, false moves on to the next.
void route_chart_answer(MainView& view, net::event::ChartHttpResponse const& answer, gui::App& app)
{
    route_to_first_widget(view, [&](CanvasWidget const& widget) {
        if (auto const* web = std::get_if<gui::Entity<web_chart::WebChartView>>(&widget))
            return web->update(app, [&](web_chart::WebChartView& v, gui::Context<web_chart::WebChartView>&) {
                return web_chart::route_web_chart_response(v, answer);
            });
        // For a widget that is no chart at all the pointer is null and the && yields false, so the
        // walk goes on past it.
        auto const* chart = std::get_if<gui::Entity<native_chart::NativeChartView>>(&widget);
        return chart
            && chart->update(
                app, [&](native_chart::NativeChartView& v, gui::Context<native_chart::NativeChartView>& cx) {
                    return native_chart::route_native_chart_response(v, answer, cx);
                });
    });
}

// Tells whether a chart widget was built with the renderer that is not selected. With web_chart
// true a native chart is stale and a web chart is not; with false it is the reverse. A widget that
// holds neither is never stale.
bool chart_renderer_stale(CanvasWidget const& widget, bool web_chart)
{
    return web_chart ? std::holds_alternative<gui::Entity<native_chart::NativeChartView>>(widget)
                     : std::holds_alternative<gui::Entity<web_chart::WebChartView>>(widget);
}

// Switches charts when the renderer preference has changed. Only the primary chart is rebuilt
// here; canvas charts are brought back from their windows first and replaced later, when they are
// drawn.
void apply_chart_renderer(MainView& view, gui::Context<MainView>& cx)
{
    // Without a files object the choice is false, which means the native chart.
    bool const web = view.files && storage::prefs_web_chart_selected(view.files->prefs_store());
    // With no change nothing is rebuilt, so a call after an unrelated preference change leaves the
    // running charts alone.
    if (web == view.web_chart_at_start)
        return;
    // Stored before anything is brought back or built, because new_canvas_widget reads this flag
    // to choose the renderer. Set later, a chart created in between would still get the old one.
    view.web_chart_at_start = web;
    // A popped-out chart keeps its renderer until it is back: the live canvas tab's charts come
    // back now, so that its next frame draws them with the renderer chosen.
    std::vector<WidgetRef> popped_charts;
    // The refs are gathered first and acted on in a second loop, since bring_back_popout takes the
    // view mutably and could change what this loop walks over.
    for (auto const& window : view.canvas.windows) {
        WidgetRef canvas_ref = widget_ref::Canvas { window.id };
        // Includes a chart whose window is still on its way to opening, not just one already
        // popped out.
        if (window.kind == core::PanelKind::Chart && popped_or_popping_out(view, canvas_ref))
            popped_charts.push_back(std::move(canvas_ref));
    }
    for (auto const& popped : popped_charts)
        bring_back_popout(view, popped, cx);
    // The maximized state refers to a chart that may be about to be replaced, so it is cleared.
    view.maximized_chart.reset();
    WidgetRef const ref = widget_ref::Primary { core::PanelKind::Chart };
    // A popped-out primary chart is left alone: replacing its entry would separate the map from
    // the view its window shows.
    if (!view.popouts.contains(ref)) {
        auto& app = cx.app();
        // The replacement takes over the subscriber already held for the primary chart, so no new
        // market data subscription is made for it.
        auto const subscriber = view.primary_subscribers[core::PanelKind::Chart];
        if (web) {
            auto chart = new_web_chart_widget(view, subscriber, ref, app);
            view.subscriptions.push_back(follow_web_chart(chart, ref, cx));
            // Assigns over the existing entry; a plain insert would leave the old chart in place
            // because the key is already there. The move comes last, after the subscription has
            // used the chart.
            view.primaries.insert_or_assign(core::PanelKind::Chart, std::move(chart));
        } else {
            auto chart = new_native_chart_widget(view, subscriber, ref, app);
            view.subscriptions.push_back(follow_native_chart_symbol(chart, ref, cx));
            view.primaries.insert_or_assign(core::PanelKind::Chart, std::move(chart));
        }
    }
    cx.notify();
}

// Hands the account to each web chart the walk reaches. An empty optional is passed on as it is,
// so the charts also learn that no account is selected.
void set_web_charts_account(MainView const& view, std::optional<core::AccountSelection> const& account, gui::App& app)
{
    route_to_first_widget(view, [&](CanvasWidget const& widget) {
        if (auto const* web = std::get_if<gui::Entity<web_chart::WebChartView>>(&widget))
            web->update(app, [&](web_chart::WebChartView& v, gui::Context<web_chart::WebChartView>& cx) {
                web_chart::set_web_chart_account(v, account, cx);
            });
        return false; // every one of them
    });
}

namespace {

// Runs fn on each native chart among the primary, canvas and dock widgets and skips other kinds.
// One fn object serves all the charts, so it must be callable repeatedly and must not give away
// its captures on the first call.
template<typename F>
void for_each_native_chart(MainView& view, gui::App& app, F const& fn)
{
    auto const route = [&](CanvasWidget const& widget) {
        if (auto const* chart = std::get_if<gui::Entity<native_chart::NativeChartView>>(&widget))
            chart->update(app, fn);
    };
    for (auto const& [kind, widget] : view.primaries)
        route(widget);
    for (auto const& [id, widget] : view.canvas_widgets)
        route(widget);
    for (auto const& [tab, widget] : view.dock_instances)
        route(widget);
}

} // namespace

// Unlike route_chart_answer, no chart can claim the answer and stop the walk: each native chart is
// given it and applies the outcome to itself.
void route_native_chart_order_result(MainView& view, net::NetEvent const& answer, gui::App& app)
{
    for_each_native_chart(
        view, app, [&](native_chart::NativeChartView& v, gui::Context<native_chart::NativeChartView>& cx) {
            chart_trading::apply_chart_order_outcome(v, answer, cx);
        });
}

// Reaches the ladders with the walk that normally ends at the first taker; the constant false
// result keeps it going so that a second ladder also sees the answer.
void route_active_trader_order_result(MainView const& view, net::NetEvent const& answer, gui::App& app)
{
    route_to_first_widget(view, [&](CanvasWidget const& widget) {
        if (auto const* ladder = std::get_if<gui::Entity<active_trader::ActiveTraderView>>(&widget))
            ladder->update(
                app, [&](active_trader::ActiveTraderView& v, gui::Context<active_trader::ActiveTraderView>& cx) {
                    active_trader::apply_ladder_cancel_answer(v, answer, cx);
                });
        return false; // every one of them
    });
}

// Ends the trading session in each native chart and then notifies, so that the chart is drawn
// again without what belonged to the session.
void end_native_chart_trading_sessions(MainView& view, gui::App& app)
{
    for_each_native_chart(
        view, app, [](native_chart::NativeChartView& v, gui::Context<native_chart::NativeChartView>& cx) {
            chart_trading::end_chart_trading_session(v, cx.app());
            cx.notify();
        });
}

gui::Entity<active_trader::ActiveTraderView> new_active_trader_widget(
    MainView const& view, app::MarketDataSubscription subscriber, gui::Window& window, gui::App& app)
{
    active_trader::ActiveTraderSetup setup { view.symbol, view.net, std::move(subscriber),
        { view.stores.market, view.stores.dom, view.stores.orders, view.stores.positions }, true,
        view.files ? &view.files->prefs_store() : nullptr };
    // The setup is moved, so its subscriber and stores must be complete before this call.
    return active_trader::new_active_trader_view(std::move(setup), window, app);
}

// The same two events as the tape: a chosen symbol is propagated from ref, and a ticket intent is
// routed together with ref. Other ladder events are ignored.
gui::Subscription follow_active_trader_symbol(
    gui::Entity<active_trader::ActiveTraderView> const& ladder, WidgetRef const& ref, gui::Context<MainView>& cx)
{
    return cx.subscribe(ladder,
        [ref](MainView& view, gui::Entity<active_trader::ActiveTraderView>,
            active_trader::ActiveTraderEvent const& event, gui::Context<MainView>& vcx) {
            if (auto const* chosen = std::get_if<active_trader::ActiveTraderSymbolChosen>(&event))
                propagate_widget_symbol(view, ref, chosen->symbol, vcx);
            else if (auto const* order = std::get_if<order_ticket::TicketIntent>(&event))
                route_ticket_intent(view, ref, *order, vcx);
        });
}

gui::Entity<level2::Level2View> new_level2_widget(
    MainView const& view, app::MarketDataSubscription subscriber, gui::Window& window, gui::App& app)
{
    level2::Level2Setup setup { view.symbol, std::move(subscriber), view.stores.dom, {} };
    // Filled separately, as for the tape: the setup is created with this member empty.
    setup.net.emplace(view.net);
    return level2::new_level2_view(std::move(setup), window, app);
}

gui::Subscription follow_level2_symbol(
    gui::Entity<level2::Level2View> const& book, WidgetRef const& ref, gui::Context<MainView>& cx)
{
    return cx.subscribe(book,
        [ref](MainView& view, gui::Entity<level2::Level2View>, level2::Level2Event const& event,
            gui::Context<MainView>& vcx) {
            if (auto const* chosen = std::get_if<level2::Level2SymbolChosen>(&event))
                propagate_widget_symbol(view, ref, chosen->symbol, vcx);
            else if (auto const* order = std::get_if<order_ticket::TicketIntent>(&event))
                route_ticket_intent(view, ref, *order, vcx);
        });
}

// Builds the widget for a kind together with its observers and its market data subscriber, which
// the caller receives as one value. Each branch follows the same order: create the view, subscribe
// to it, then move it into the result. Subscribing after the move would use an emptied handle.
CreatedWidget new_canvas_widget(
    core::PanelKind kind, WidgetRef const& ref, MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    // The result starts as a pending widget, so a kind that matches no branch below still returns
    // something that can be drawn. The subscriber is created for each kind and passed to views as
    // a copy, while the result keeps its own.
    CreatedWidget created { new_pending_widget(kind, app), {}, app::new_market_data_subscription(view.registry) };
    if (kind == core::PanelKind::AccountDetails) {
        created.widget = new_account_details_view(app, created.subscriber,
            AccountDetailsStores { view.stores.balance, view.stores.positions, view.stores.pnl, view.stores.market },
            app::program_clock(app));
    } else if (kind == core::PanelKind::News) {
        // The last store is null when there is no files object.
        news::NewsViewStores stores { view.stores.market, view.stores.watchlists, view.stores.positions,
            view.files ? &view.files->prefs_store() : nullptr };
        // The key from news_prefs_key is per widget, so canvas window 7 reads and keeps its filter
        // under "canvas:7" apart from other news widgets.
        auto news = news::new_news_view(
            app, created.subscriber, stores, news_prefs_key(ref), view.symbol, window, app::program_clock(app));
        created.observers.push_back(follow_news_symbol(news, ref, cx));
        attach_workspace_news_search(news, view.net, window, app);
        created.widget = std::move(news);
    } else if (kind == core::PanelKind::Positions) {
        auto positions = new_positions_widget(view, created.subscriber, app);
        // Takes no ref: the intents from positions are handled without knowing which widget sent
        // them.
        created.observers.push_back(follow_positions_intents(positions, cx));
        created.widget = std::move(positions);
    } else if (kind == core::PanelKind::Watchlist) {
        auto list = new_watchlist_widget(view, created.subscriber, window, app);
        created.observers.push_back(follow_watchlist_symbol(list, ref, cx));
        created.widget = std::move(list);
    } else if (kind == core::PanelKind::OrderHistory) {
        // This view takes no subscriber, although one is still returned in the result like for the
        // other kinds.
        auto blotter = new_order_history_widget(view, window, app);
        created.observers.push_back(follow_order_history_intents(blotter, cx));
        created.widget = std::move(blotter);
    } else if (kind == core::PanelKind::TimeSales) {
        auto tape = new_time_sales_widget(view, created.subscriber, window, app);
        created.observers.push_back(follow_time_sales_symbol(tape, ref, cx));
        created.widget = std::move(tape);
    } else if (kind == core::PanelKind::Chart && view.web_chart_at_start) {
        // This branch has to stand before the plain Chart one, which would otherwise match first
        // and the web chart would never be built.
        auto chart = new_web_chart_widget(view, created.subscriber, ref, app);
        created.observers.push_back(follow_web_chart(chart, ref, cx));
        created.widget = std::move(chart);
    } else if (kind == core::PanelKind::Chart) {
        // Reached for a chart only when the web renderer is not selected.
        auto chart = new_native_chart_widget(view, created.subscriber, ref, app);
        created.observers.push_back(follow_native_chart_symbol(chart, ref, cx));
        created.widget = std::move(chart);
    } else if (kind == core::PanelKind::OptionChain) {
        auto chain = new_option_chain_widget(view, created.subscriber, window, app);
        created.observers.push_back(follow_option_chain(chain, ref, cx));
        created.widget = std::move(chain);
    } else if (kind == core::PanelKind::ActiveTrader) {
        auto ladder = new_active_trader_widget(view, created.subscriber, window, app);
        created.observers.push_back(follow_active_trader_symbol(ladder, ref, cx));
        created.widget = std::move(ladder);
    } else if (kind == core::PanelKind::Level2) {
        auto book = new_level2_widget(view, created.subscriber, window, app);
        created.observers.push_back(follow_level2_symbol(book, ref, cx));
        created.widget = std::move(book);
    } else if (kind == core::PanelKind::OrderEntry) {
        // The entry needs its ref at creation as well as in the subscription, unlike most of the
        // kinds above.
        auto entry = new_order_entry_widget(view, created.subscriber, ref, window, app);
        created.observers.push_back(follow_order_entry_symbol(entry, ref, cx));
        created.widget = std::move(entry);
    } else if (kind == core::PanelKind::Tv) {
        // The live TV has no case of its own: it stands in a pending widget's body.
        auto tv = new_tv_widget(view, app);
        // Reads the TV entity out of the pending widget, so it has to come before the move on the
        // next step.
        created.observers.push_back(follow_tv(*tv.tv, ref, cx));
        created.widget = std::move(tv);
    }
    // A canvas window's title bar carries the search of the views that have one, whose card
    // Escape on a closed list hides.
    if (std::holds_alternative<widget_ref::Canvas>(ref)) {
        // Acts on the finished widget, so it comes after the kind branches. Dock and primary
        // widgets skip this block and keep their usual layout.
        canvas_widget_enter_canvas_mode(created.widget, app);
        // Empty for a view without a search of its own, and then no extra observer is added.
        if (auto const own = canvas_widget_own_search(created.widget, app))
            created.observers.push_back(cx.subscribe(own->search,
                [ref](MainView& v, gui::Entity<WidgetSearch>, WidgetSearchEvent const& event,
                    gui::Context<MainView>& vcx) {
                    // Other search events are not handled here; only the dismissal closes the
                    // card.
                    if (std::holds_alternative<widget_search_event::Dismissed>(event))
                        close_widget_symbol_search(v, ref, vcx);
                }));
    }
    return created;
}

} // namespace kovex::features

// The workspace widget cases and what each takes of a symbol, a lock and a key.
#include <kovex/features/main_view/canvas_widget.h>

#include <kovex/features/main_view/canvas_widget_views.h>

#include <kovex/core/overloaded.h>
#include <kovex/core/text.h>
#include <kovex/features/account_details/account_details_shortcuts.h>
#include <kovex/features/native_chart/chart_shortcuts.h>
#include <kovex/features/news/news_shortcuts.h>
#include <kovex/features/order_entry/entry_keys.h>
#include <kovex/features/positions/positions_actions.h>
#include <kovex/features/positions/positions_shortcuts.h>
#include <kovex/features/shared/table_zoom.h>
#include <kovex/features/watchlist/watchlist_keys.h>
#include <kovex/features/web_chart/web_chart_widget.h>

#include <gui/elements/div.h>

namespace kovex::features {

namespace {

using core::Overloaded;

// Gives the canvas one way to treat widgets of different types, by finding out which type a
// `CanvasWidget` holds and passing the call on to that type's own function. Symbols, searches,
// keyboard locks, zoom, focus and shortcuts all go this way, and a type with no use for a call
// ignores it or answers with an empty value or false. A `PendingWidget` stands in for a widget
// that is not there yet, keeping its kind, symbol and search. The functions take the widget as
// const, because the changes happen in the entities or shared state it refers to. Symbols are read
// back through `trimmed_symbol`, so blank text counts as no symbol.
std::optional<std::string> trimmed_symbol(std::string_view symbol)
{
    auto const trimmed = core::trim(symbol);
    if (trimmed.empty())
        return std::nullopt;
    return std::string(trimmed);
}

// Runs `fn(entity, member)` on the view that carries a search of its own, `member` pointing at
// that search; whether there was one.
template<typename F>
bool with_own_search(CanvasWidget const& widget, F&& fn)
{
    // These five views each hold an optional search and a `search_open` flag, but the search
    // member's name differs, hence the member pointer. The callback is instantiated once per view
    // type, so it has to compile for all five. Charts and pending widgets also have searches but
    // are not matched here, so callers that need those look for them separately.
    if (auto const* tape = std::get_if<gui::Entity<time_and_sales::TimeSalesView>>(&widget))
        fn(*tape, &time_and_sales::TimeSalesView::search);
    else if (auto const* chain = std::get_if<gui::Entity<option_chain::OptionChainView>>(&widget))
        fn(*chain, &option_chain::OptionChainView::symbol_search);
    else if (auto const* ladder = std::get_if<gui::Entity<active_trader::ActiveTraderView>>(&widget))
        fn(*ladder, &active_trader::ActiveTraderView::search);
    else if (auto const* book = std::get_if<gui::Entity<level2::Level2View>>(&widget))
        fn(*book, &level2::Level2View::search);
    else if (auto const* entry = std::get_if<gui::Entity<order_entry::OrderEntryView>>(&widget))
        fn(*entry, &order_entry::OrderEntryView::widget_search);
    else
        return false;
    return true;
}

} // namespace

gui::AnyElement EmptyWidgetBody::render(gui::Window&, gui::Context<EmptyWidgetBody>&)
{
    // The placeholder draws nothing but still fills its window, so the layout is the same size as
    // with a real body.
    return gui::AnyElement(gui::div().size_full());
}

// Says by kind alone whether a widget has a symbol search, so it can be asked before the widget's
// view exists. It covers the five kinds `with_own_search` matches plus `Chart`, whose search is
// reached by other means. A kind added to one list usually needs a look at the other.
bool kind_has_widget_search(core::PanelKind kind)
{
    using enum core::PanelKind;
    return kind == OptionChain || kind == Chart || kind == ActiveTrader || kind == TimeSales || kind == Level2
        || kind == OrderEntry;
}

PendingWidget new_pending_widget(core::PanelKind kind, gui::App& app)
{
    PendingWidget pending { kind, gui::AnyView(app.new_entity(EmptyWidgetBody {})) };
    // For kinds without a search the pointer stays null, so readers of `search` have to test it
    // first, as `canvas_widget_deliver_search_results` does.
    if (kind_has_widget_search(kind))
        pending.search = std::make_shared<PendingSearch>();
    return pending;
}

core::PanelKind canvas_widget_kind(CanvasWidget const& widget)
{
    // There is no catch-all case, so a type added to `CanvasWidget` does not compile until it is
    // given a kind here. The native and the web chart both answer `Chart`, so the kind alone does
    // not tell which of the two is held. A pending widget answers with the kind it waits to
    // become.
    return std::visit(
        Overloaded {
            [](gui::Entity<AccountDetailsView> const&) { return core::PanelKind::AccountDetails; },
            [](gui::Entity<news::NewsView> const&) { return core::PanelKind::News; },
            [](gui::Entity<positions::PositionsView> const&) { return core::PanelKind::Positions; },
            [](gui::Entity<watchlist::WatchlistView> const&) { return core::PanelKind::Watchlist; },
            [](gui::Entity<order_history::OrderHistoryView> const&) { return core::PanelKind::OrderHistory; },
            [](gui::Entity<time_and_sales::TimeSalesView> const&) { return core::PanelKind::TimeSales; },
            [](gui::Entity<option_chain::OptionChainView> const&) { return core::PanelKind::OptionChain; },
            [](gui::Entity<active_trader::ActiveTraderView> const&) { return core::PanelKind::ActiveTrader; },
            [](gui::Entity<level2::Level2View> const&) { return core::PanelKind::Level2; },
            [](gui::Entity<order_entry::OrderEntryView> const&) { return core::PanelKind::OrderEntry; },
            [](PendingWidget const& pending) { return pending.kind; },
            [](gui::Entity<native_chart::NativeChartView> const&) { return core::PanelKind::Chart; },
            [](gui::Entity<web_chart::WebChartView> const&) { return core::PanelKind::Chart; },
        },
        widget);
}

gui::AnyView canvas_widget_view(CanvasWidget const& widget)
{
    // The pending case needs a lambda of its own because it is a struct with a body, not an
    // entity. The generic case takes every other type, so a new entity type works here without a
    // change.
    return std::visit(Overloaded {
                          [](PendingWidget const& pending) { return pending.body; },
                          [](auto const& view) { return gui::AnyView(view); },
                      },
        widget);
}

bool canvas_widget_cacheable(CanvasWidget const& widget)
{
    auto const kind = canvas_widget_kind(widget);
    // The kind is tested rather than the type, so a pending widget of one of these kinds is
    // treated as not cacheable as well.
    return kind != core::PanelKind::Chart && kind != core::PanelKind::Tv;
}

// Finds the symbol a widget shows now, which `leave_canvas_tab` relies on through the view's
// widgets. The text is trimmed on the way out: " ABC " comes back as "ABC", and "   " as no
// symbol. Account details, positions, watchlist and order history report none, as they match no
// case and fall through to the news test.
std::optional<std::string> canvas_widget_symbol(CanvasWidget const& widget, gui::App& app)
{
    // The symbol is an optional behind a pointer, so the first star reaches the optional and the
    // second its text. The pointer itself is not tested and must be set.
    if (auto const* pending = std::get_if<PendingWidget>(&widget))
        return *pending->symbol ? trimmed_symbol(**pending->symbol) : std::nullopt;
    if (auto const* tape = std::get_if<gui::Entity<time_and_sales::TimeSalesView>>(&widget))
        return trimmed_symbol(tape->read(app).symbol);
    if (auto const* chart = std::get_if<gui::Entity<native_chart::NativeChartView>>(&widget))
        return trimmed_symbol(chart->read(app).chart->symbol());
    // A web chart keeps its symbol in its page's session, so without a page there is no symbol to
    // report.
    if (auto const* web = std::get_if<gui::Entity<web_chart::WebChartView>>(&widget))
        return web->read(app).page ? trimmed_symbol(web->read(app).page->session().symbol()) : std::nullopt;
    if (auto const* chain = std::get_if<gui::Entity<option_chain::OptionChainView>>(&widget))
        return trimmed_symbol(chain->read(app).underlying);
    if (auto const* ladder = std::get_if<gui::Entity<active_trader::ActiveTraderView>>(&widget))
        return trimmed_symbol(ladder->read(app).symbol);
    if (auto const* book = std::get_if<gui::Entity<level2::Level2View>>(&widget))
        return trimmed_symbol(book->read(app).symbol);
    if (auto const* entry = std::get_if<gui::Entity<order_entry::OrderEntryView>>(&widget))
        return trimmed_symbol(entry->read(app).widget_symbol);
    auto const* news = std::get_if<gui::Entity<news::NewsView>>(&widget);
    // News is the last type that can have a symbol, so anything else ends here with none.
    if (!news)
        return std::nullopt;
    auto const& view = news->read(app);
    // A fed symbol wins over the view's own list. If it is blank the answer is no symbol, and the
    // list is not consulted; only a missing fed symbol leads to the first entry of `symbols`.
    if (view.fed_symbol)
        return trimmed_symbol(*view.fed_symbol);
    if (!view.symbols.empty())
        return trimmed_symbol(view.symbols.front());
    return std::nullopt;
}

// Hands a symbol to the widget in whatever form its type takes it: news receives it as its fed
// symbol, the watchlist selects it and the others switch to it. Account details, positions and
// order history match no branch, so the call has no effect on them. The text is passed on as
// given; trimming happens only when it is read back.
void canvas_widget_set_symbol(CanvasWidget const& widget, std::string_view symbol, gui::App& app)
{
    if (auto const* pending = std::get_if<PendingWidget>(&widget)) {
        // A pending widget keeps the symbol only if its kind can be linked, so a kind that follows
        // no symbol does not start out with one.
        if (core::panel_kind_linkable(pending->kind)) {
            *pending->symbol = std::string(symbol);
            // The symbol lies in shared state that the placeholder's entity does not watch, so its
            // body has to be notified by id.
            app.notify(pending->body.entity_id());
        }
        return;
    }
    if (auto const* news = std::get_if<gui::Entity<news::NewsView>>(&widget))
        news->update(app, [&](news::NewsView& view, gui::Context<news::NewsView>& cx) {
            news::apply_fed_symbol_to_news(view, symbol, cx);
        });
    else if (auto const* list = std::get_if<gui::Entity<watchlist::WatchlistView>>(&widget))
        list->update(app, [&](watchlist::WatchlistView& view, gui::Context<watchlist::WatchlistView>& cx) {
            watchlist::watchlist_select_symbol(view, symbol, cx);
        });
    else if (auto const* tape = std::get_if<gui::Entity<time_and_sales::TimeSalesView>>(&widget))
        tape->update(app, [&](time_and_sales::TimeSalesView& view, gui::Context<time_and_sales::TimeSalesView>& cx) {
            time_and_sales::set_time_sales_symbol(view, symbol, cx);
        });
    else if (auto const* chart = std::get_if<gui::Entity<native_chart::NativeChartView>>(&widget))
        chart->update(app, [&](native_chart::NativeChartView& view, gui::Context<native_chart::NativeChartView>& cx) {
            native_chart::set_native_chart_view_symbol(view, std::string(symbol), cx);
        });
    else if (auto const* web = std::get_if<gui::Entity<web_chart::WebChartView>>(&widget))
        web->update(app, [&](web_chart::WebChartView& view, gui::Context<web_chart::WebChartView>& cx) {
            web_chart::set_web_chart_symbol(view, std::string(symbol), cx);
        });
    else if (auto const* chain = std::get_if<gui::Entity<option_chain::OptionChainView>>(&widget))
        chain->update(app, [&](option_chain::OptionChainView& view, gui::Context<option_chain::OptionChainView>& cx) {
            option_chain::set_option_chain_underlying(view, symbol, cx);
        });
    else if (auto const* ladder = std::get_if<gui::Entity<active_trader::ActiveTraderView>>(&widget))
        ladder->update(app, [&](auto& view, auto& cx) { active_trader::set_active_trader_symbol(view, symbol, cx); });
    else if (auto const* book = std::get_if<gui::Entity<level2::Level2View>>(&widget))
        book->update(app, [&](auto& view, auto& cx) { level2::set_level2_symbol(view, symbol, cx); });
    else if (auto const* entry = std::get_if<gui::Entity<order_entry::OrderEntryView>>(&widget))
        entry->update(app, [&](order_entry::OrderEntryView& view, gui::Context<order_entry::OrderEntryView>& cx) {
            order_entry::set_entry_symbol(view, symbol, cx);
        });
}

// Results go to the one search the widget holds, together with the query they answer. The news
// view takes them through its own function instead, and since none of the later branches match
// news, `own` stays empty for it.
void canvas_widget_deliver_search_results(CanvasWidget const& widget, std::string const& query,
    std::vector<net::SymbolSearchResult> const& results, gui::App& app)
{
    if (auto const* news = std::get_if<gui::Entity<news::NewsView>>(&widget))
        news->update(app, [&](news::NewsView& view, gui::Context<news::NewsView>& cx) {
            news::news_symbol_search_results(view, query, results, cx);
        });
    std::optional<gui::Entity<WidgetSearch>> own;
    // The order covers each place a search can be: the five views of `with_own_search`, then the
    // native and the web chart, then a pending widget that has been given one. A search that has
    // not been created leaves `own` empty and the results are dropped.
    if (auto const held = canvas_widget_own_search(widget, app))
        own = held->search;
    else if (auto const* chart = std::get_if<gui::Entity<native_chart::NativeChartView>>(&widget))
        own = chart->read(app).search;
    else if (auto const* web = std::get_if<gui::Entity<web_chart::WebChartView>>(&widget))
        own = web->read(app).search;
    else if (auto const* pending = std::get_if<PendingWidget>(&widget); pending && pending->search)
        own = pending->search->search;
    if (own)
        own->update(app, [&](WidgetSearch& search, gui::Context<WidgetSearch>& cx) {
            set_widget_search_results(search, query, results, cx);
        });
}

// Returns the search and its open flag together, so a caller sees both as they stand at the same
// moment. The result is empty in two cases: the widget's type has no search of this sort, or it
// has one that is not created yet.
std::optional<OwnWidgetSearch> canvas_widget_own_search(CanvasWidget const& widget, gui::App& app)
{
    std::optional<OwnWidgetSearch> found;
    with_own_search(widget, [&](auto const& entity, auto member) {
        auto const& view = entity.read(app);
        // The member is an optional, so the test is whether the search exists, and the star then
        // takes the entity out of it.
        if (auto const& search = view.*member)
            found = OwnWidgetSearch { *search, view.search_open };
    });
    return found;
}

// Returns whether the widget is of a type with its own search, not whether an input got the focus.
// For charts and pending widgets it returns false and does nothing, so a caller can try another
// way.
bool canvas_widget_open_search(CanvasWidget const& widget, gui::Window& window, gui::App& app)
{
    return with_own_search(widget, [&](auto const& entity, auto member) {
        entity.update(app, [&](auto& view, auto& cx) {
            // The flag is set even when the search does not exist yet; only the focus step depends
            // on it.
            view.search_open = true;
            if (auto const& search = view.*member)
                focus_widget_search_input(search->read(app), window, app);
            cx.notify();
        });
    });
}

bool canvas_widget_close_search(CanvasWidget const& widget, gui::App& app)
{
    return with_own_search(widget, [&](auto const& entity, auto member) {
        entity.update(app, [&](auto& view, auto& cx) {
            // Closing a closed search changes nothing and asks for no new frame, yet the function
            // still returns true because the widget has a search.
            if (!view.search_open)
                return;
            view.search_open = false;
            // The search is reset as it closes, so the next opening does not start from the last
            // query and its results.
            if (auto const& search = view.*member)
                search->update(
                    app, [](WidgetSearch& s, gui::Context<WidgetSearch>& scx) { reset_widget_search(s, scx); });
            cx.notify();
        });
    });
}

// Switches a widget's view to the form it takes on the canvas. Five types have a switch of their
// own; the order entry has none here but is still reached by the last step, since it carries a
// search. The web chart is the opposite case: it has a switch but is not among the types whose
// search the last step finds.
void canvas_widget_enter_canvas_mode(CanvasWidget const& widget, gui::App& app)
{
    if (auto const* tape = std::get_if<gui::Entity<time_and_sales::TimeSalesView>>(&widget))
        tape->update(app, [](auto& view, auto& cx) { time_and_sales::enter_time_sales_canvas_mode(view, cx); });
    else if (auto const* chain = std::get_if<gui::Entity<option_chain::OptionChainView>>(&widget))
        chain->update(app, [](auto& view, auto& cx) { option_chain::enter_option_chain_canvas_mode(view, cx); });
    else if (auto const* ladder = std::get_if<gui::Entity<active_trader::ActiveTraderView>>(&widget))
        ladder->update(app, [](auto& view, auto& cx) { active_trader::enter_active_trader_canvas_mode(view, cx); });
    else if (auto const* book = std::get_if<gui::Entity<level2::Level2View>>(&widget))
        book->update(app, [](auto& view, auto& cx) { level2::enter_level2_canvas_mode(view, cx); });
    else if (auto const* web = std::get_if<gui::Entity<web_chart::WebChartView>>(&widget))
        web->update(app, [](auto& view, auto& cx) { web_chart::enter_web_chart_canvas_mode(view, cx); });
    // The card holds the results under its field, as a press outside the card closes it.
    if (auto const own = canvas_widget_own_search(widget, app))
        own->search.update(app, [](WidgetSearch& search, gui::Context<WidgetSearch>&) { search.inline_mode = true; });
}

// Passes the keyboard lock on to the types that react to it, with `locked` false releasing it
// again. Charts, news, positions, the watchlist, account details and pending widgets take no
// notice. For order history and the option chain the lock is handed over as their focus, and for
// the order entry as being the active widget.
void canvas_widget_set_locked(CanvasWidget const& widget, bool locked, gui::App& app)
{
    if (auto const* history = std::get_if<gui::Entity<order_history::OrderHistoryView>>(&widget))
        history->update(app, [&](auto& view, auto& cx) { order_history::set_order_history_focus(view, locked, cx); });
    else if (auto const* tape = std::get_if<gui::Entity<time_and_sales::TimeSalesView>>(&widget))
        tape->update(
            app, [&](auto& view, auto& cx) { time_and_sales::set_time_sales_keyboard_lock(view, locked, cx); });
    else if (auto const* chain = std::get_if<gui::Entity<option_chain::OptionChainView>>(&widget))
        chain->update(app, [&](auto& view, auto& cx) { option_chain::set_chain_focus(view, locked, cx); });
    else if (auto const* ladder = std::get_if<gui::Entity<active_trader::ActiveTraderView>>(&widget))
        ladder->update(app, [&](auto& view, auto& cx) { active_trader::set_ladder_keyboard_lock(view, locked, cx); });
    else if (auto const* book = std::get_if<gui::Entity<level2::Level2View>>(&widget))
        book->update(app, [&](auto& view, auto& cx) { level2::set_level2_keyboard_lock(view, locked, cx); });
    else if (auto const* entry = std::get_if<gui::Entity<order_entry::OrderEntryView>>(&widget))
        entry->update(app, [&](auto& view, auto& cx) { order_entry::set_entry_widget_active(view, locked, cx); });
}

// The data tables (positions, order history, time and sales) size their columns in pixels of
// their own and the native chart paints its axes, labels and tags in pixels of its own; the
// other views follow the window's rem size.
void canvas_widget_set_zoom(CanvasWidget const& widget, float zoom, gui::App& app)
{
    // The native chart and the positions view take the zoom through functions of their own, while
    // the two remaining tables have their width scale set straight on `table_state`. That is why
    // those two are only read here and not updated.
    if (auto const* chart = std::get_if<gui::Entity<native_chart::NativeChartView>>(&widget))
        chart->update(
            app, [zoom](native_chart::NativeChartView& view, gui::Context<native_chart::NativeChartView>& cx) {
                native_chart::set_native_chart_zoom(view, zoom, cx);
            });
    else if (auto const* positions = std::get_if<gui::Entity<positions::PositionsView>>(&widget))
        positions->update(app, [zoom](positions::PositionsView& view, gui::Context<positions::PositionsView>& cx) {
            positions::set_positions_zoom(view, zoom, cx);
        });
    else if (auto const* history = std::get_if<gui::Entity<order_history::OrderHistoryView>>(&widget))
        set_table_width_scale(history->read(app).table_state, zoom, app);
    else if (auto const* tape = std::get_if<gui::Entity<time_and_sales::TimeSalesView>>(&widget))
        set_table_width_scale(tape->read(app).table_state, zoom, app);
}

// Only these four views offer a handle. An empty result means there is nothing in the widget to
// move the window's focus to, so a caller has to handle that case rather than expect a handle for
// each widget.
std::optional<gui::FocusHandle> canvas_widget_focus_handle(CanvasWidget const& widget, gui::App& app)
{
    if (auto const* news = std::get_if<gui::Entity<news::NewsView>>(&widget))
        return news->read(app).focus_handle;
    if (auto const* positions = std::get_if<gui::Entity<positions::PositionsView>>(&widget))
        return positions->read(app).focus_handle;
    if (auto const* list = std::get_if<gui::Entity<watchlist::WatchlistView>>(&widget))
        return list->read(app).focus_handle;
    if (auto const* entry = std::get_if<gui::Entity<order_entry::OrderEntryView>>(&widget))
        return entry->read(app).focus_handle;
    return std::nullopt;
}

// Runs a named action on the widget and returns the answer of that widget's own handler, so a
// false lets the caller treat the action as not handled. Pending widgets and web charts always
// answer false.
bool canvas_widget_run_shortcut(CanvasWidget const& widget, std::string_view action, gui::Window& window, gui::App& app)
{
    // Each type is listed without a catch-all, so a new widget type does not compile until someone
    // decides how it treats shortcuts. The `visit` also needs the same return type from each case,
    // so each handler has to answer with a bool.
    return std::visit(
        Overloaded {
            [&](gui::Entity<AccountDetailsView> const& view) {
                // The update's result is the handler's result, passed out through both lambdas;
                // dropping either `return` would lose the answer. Handlers that need the window,
                // such as the one for news, receive it as well, and this one does not.
                return view.update(app, [&](AccountDetailsView& v, gui::Context<AccountDetailsView>& cx) {
                    return handle_account_details_shortcut(v, action, cx);
                });
            },
            [&](gui::Entity<news::NewsView> const& view) {
                return view.update(app, [&](news::NewsView& v, gui::Context<news::NewsView>& cx) {
                    return news::handle_news_shortcut(v, action, window, cx);
                });
            },
            [&](gui::Entity<positions::PositionsView> const& view) {
                return view.update(app, [&](positions::PositionsView& v, gui::Context<positions::PositionsView>& cx) {
                    return positions::positions_shortcut_action(v, action, cx);
                });
            },
            [&](gui::Entity<watchlist::WatchlistView> const& view) {
                return view.update(app, [&](watchlist::WatchlistView& v, gui::Context<watchlist::WatchlistView>& cx) {
                    return watchlist::run_watchlist_shortcut(v, action, window, cx);
                });
            },
            [&](gui::Entity<order_history::OrderHistoryView> const& view) {
                return view.update(app, [&](auto& v, auto& cx) {
                    return order_history::run_order_history_shortcut(v, action, window, cx);
                });
            },
            [&](gui::Entity<time_and_sales::TimeSalesView> const& view) {
                return view.update(app,
                    [&](auto& v, auto& cx) { return time_and_sales::run_time_sales_shortcut(v, action, window, cx); });
            },
            [&](gui::Entity<option_chain::OptionChainView> const& view) {
                return view.update(
                    app, [&](auto& v, auto& cx) { return option_chain::handle_chain_action(v, action, window, cx); });
            },
            [&](gui::Entity<active_trader::ActiveTraderView> const& view) {
                return view.update(
                    app, [&](auto& v, auto& cx) { return active_trader::handle_ladder_shortcut(v, action, cx); });
            },
            [&](gui::Entity<level2::Level2View> const& view) {
                return view.update(
                    app, [&](auto& v, auto& cx) { return level2::run_level2_shortcut(v, action, window, cx); });
            },
            [&](gui::Entity<order_entry::OrderEntryView> const& view) {
                return view.update(
                    app, [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
                        return order_entry::run_entry_shortcut(v, action, window, cx);
                    });
            },
            [](PendingWidget const&) { return false; },
            [&](gui::Entity<native_chart::NativeChartView> const& view) {
                // Of the two chart types only the native one runs shortcuts here, although both
                // have the kind `Chart`; a test by kind could not tell them apart.
                return view.update(app, [&](auto& v, auto& cx) {
                    return native_chart::handle_native_chart_shortcut(v, action, window, cx);
                });
            },
            [](gui::Entity<web_chart::WebChartView> const&) { return false; },
        },
        widget);
}

} // namespace kovex::features

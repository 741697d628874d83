// Where each network event goes: one handler per variant.
#include <kovex/app/events/event_dispatcher.h>
#include <kovex/app/events/order_notifications.h>
#include <kovex/app/events/pending_notification.h>
#include <kovex/app/stash/entry_stash.h>
#include <kovex/app/state/account_operations.h>
#include <kovex/app/state/app_state.h>
#include <kovex/app/state/intro_dismissal.h>
#include <kovex/app/stores/balance_store.h>
#include <kovex/app/stores/dom_store.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/news_store.h>
#include <kovex/app/stores/order_history_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/pnl_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/app/stores/watchlist_store.h>
#include <kovex/core/log.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/storage/stores.h>

#include <gui/image_decode.h>

#include <fmt/format.h>

#include <span>
#include <string>
#include <utility>

namespace kovex::app {

namespace {

using kit::NotificationKind;
namespace event = net::event;

// The logger is looked up on the first call and kept for the rest of the run, which is why a
// reference can be returned.
std::shared_ptr<spdlog::logger> const& app_log()
{
    static auto const log = core::logger("kovex::app");
    return log;
}

// The debug form of an optional text: None, or Some("text").
std::string optional_debug_text(std::optional<std::string> const& text)
{
    // An absent text and an empty one stay distinct in the log: None against Some(""). A quote or
    // backslash inside the text gets a backslash before it, so a"b is written as Some("a\"b").
    if (!text)
        return "None";
    std::string out = "Some(\"";
    for (char const c : *text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += "\")";
    return out;
}

// The order-flow store, registered empty on first use when the chart feature has not.
FlowStorePort& flow_store(gui::App& app)
{
    // A global that is there but holds no store counts as missing and is replaced. The shared
    // pointer in the global owns the store, so use the returned reference at once and do not keep
    // it.
    if (auto* global = app.try_global<FlowStoreGlobal>(); global && global->store)
        return *global->store;
    app_log()->debug("no order-flow store registered: trade prints go to an empty one");
    app.set_global(FlowStoreGlobal { std::make_shared<FlowStorePort>() });
    return *app.global<FlowStoreGlobal>().store;
}

// Null both when no global is registered and when its panel is empty. The pointer does not own the
// panel; callers test it and use it within the same call.
ChatPanelPort* chat_panel(gui::App& app)
{
    auto* global = app.try_global<ChatPanelGlobal>();
    return global ? global->panel.get() : nullptr;
}

// Without a registered news store the operation is not run at all, so nothing outside the store's
// own update may depend on its side effects.
template<typename F>
void with_news_store(gui::App& app, F&& operation)
{
    if (auto store = news_store_global(app))
        store->update(app, std::forward<F>(operation));
}

// Yields null when the bytes do not decode, with the reason logged at debug level. The caller
// passes that null on to the store, just as for an event that came without a picture.
std::shared_ptr<gui::Image const> news_image_of(net::NewsImageBytes const& image)
{
    auto const* data = reinterpret_cast<std::uint8_t const*>(image.bytes.data());
    auto decoded = gui::decode_image(std::span<std::uint8_t const>(data, image.bytes.size()));
    if (auto* picture = std::get_if<gui::Image>(&decoded))
        return std::make_shared<gui::Image const>(std::move(*picture));
    app_log()->debug("news image not decoded: {}", std::get<std::string>(decoded));
    return nullptr;
}

// Decodes the picture on the background pool, so that a large one never holds up a batch of
// events, then hands it (or nothing, when it does not decode) to the news store.
gui::Task<void> apply_news_image_decoded(gui::App* app, std::string url, net::NewsImageBytes bytes)
{
    // Spawned before the co_await: g++ 12 destroys a capturing lambda written inside it twice.
    auto decoding
        = app->background().spawn(app->foreground(), [bytes = std::move(bytes)] { return news_image_of(bytes); });
    // The url and the bytes are parameters taken by value, so they live in the coroutine's frame
    // and outlast the event that brought them. The news store is looked up only after the wait, so
    // the one registered by then gets the picture.
    auto image = co_await decoding;
    with_news_store(*app, [&](NewsStore& store, gui::Context<NewsStore>& scx) {
        apply_news_image(store, std::move(url), std::move(image), scx);
    });
}

// The visitor for one event: std::visit picks the overload for the type the event holds, and a
// type that no overload accepts does not compile. It holds references only and must not outlive
// the call that made it. Overloads that take a plain reference move the payload out of the event;
// those that pass on the whole event take theirs as const, since both names refer to the same
// object.
struct Dispatch {
    AppState& state;
    gui::Context<AppState>& cx;
    // The event being handled, for the handlers that pass it on whole.
    net::NetEvent const& whole;

    gui::App& app() { return cx.app(); }
    // Dereferenced without a test, like the login and settings views below: the views must exist
    // before the first event is dispatched.
    MainViewPort& main_view() { return *state.views.main_view; }

    // Without a subscription table nothing counts as wanted, so quotes, books and trade prints are
    // all dropped.
    bool wanted(std::string_view symbol, net::MarketDataKind kind) const
    {
        return state.subscriptions && net::symbol_wanted(*state.subscriptions, symbol, kind);
    }

    // After a switch of account, events of the account left behind are still under way; they
    // must not fill the stores that were emptied for the new one.
    bool for_other_account(std::string const& account_id, std::string_view name) const
    {
        // An event that names no account is let through. With no account selected, an event that
        // names one is dropped, because an empty optional equals no string. With "A" selected, "A"
        // and "" pass and "B" does not.
        if (account_id.empty() || account_id == state.selected_account)
            return false;
        app_log()->debug("{} of an account that is not the selected one, dropped", name);
        return true;
    }

    // Chat events reach the panel when one is registered, and are dropped otherwise.
    template<typename E>
    void to_chat(void (ChatPanelPort::*handler)(gui::App&, E const&), E const& e)
    {
        if (auto* chat = chat_panel(app()))
            (chat->*handler)(app(), e);
    }
    void operator()(event::AiTermsStatus const& e) { to_chat(&ChatPanelPort::on_terms_status, e); }
    void operator()(event::AiTermsAccepted const& e) { to_chat(&ChatPanelPort::on_terms_accepted, e); }
    void operator()(event::ChatStreamEvent const& e) { to_chat(&ChatPanelPort::on_chat_stream_event, e); }
    void operator()(event::ChatListPage const& e) { to_chat(&ChatPanelPort::on_chat_list_page, e); }
    void operator()(event::ChatMessagesPage const& e) { to_chat(&ChatPanelPort::on_chat_messages_page, e); }
    void operator()(event::ChatDeleted const& e) { to_chat(&ChatPanelPort::on_chat_deleted, e); }

    void operator()(event::LayoutImported const& e)
    {
        // The answer holds either the text of the success notice or an error. A layout that
        // arrived but could not be taken in is thus reported in the same words as one that never
        // arrived.
        auto answer = main_view().import_shared_layout(app(), e);
        if (answer)
            queue_notification(
                state, pending_notification(NotificationKind::Success, std::move(*answer), NotificationSound::Alert));
        else
            queue_notification(state,
                pending_notification(NotificationKind::Error,
                    fmt::format("Couldn't import the layout: {}", answer.error().message), NotificationSound::Beep));
    }
    void operator()(event::LayoutImportFailed& e)
    {
        main_view().layout_import_failed(app());
        queue_notification(state,
            pending_notification(NotificationKind::Error, fmt::format("Couldn't import the layout: {}", e.message),
                NotificationSound::Beep));
    }

    void operator()(event::SignedIn const& e)
    {
        app_log()->info("logged in (role: {})", optional_debug_text(e.role));
        state.views.settings_view->set_signed_in_user(app(), e.role, e.email);
        state.signed_in = true;
        // Lets the first quote of the new session be logged again; the quote handler sets the flag
        // back to true.
        state.session_quote_applied = false;
        state.views.login_view->signed_in(app());
        main_view().on_signed_in(app());
        schedule_intro_dismissal(state, cx);
        cx.notify();
    }

    // The selected account is cleared before the stores are emptied. From then on
    // for_other_account drops late snapshots and updates that name an account, so they cannot
    // refill the stores.
    void operator()(event::SignedOut const&)
    {
        state.settings_open = false;
        state.signed_in = false;
        // A sign-out the server ended forgets the accounts as the user's own does, so that the
        // account picker shows no account of the user gone.
        state.accounts.clear();
        state.selected_account.reset();
        state.account_picker_dirty = true;
        state.views.settings_view->set_signed_in_user(app(), std::nullopt, std::nullopt);
        state.views.settings_view->set_accounts(app(), {}, std::nullopt);
        main_view().on_signed_out(app());
        state.watchlist_store.update(
            app(), [](WatchlistStore& store, gui::Context<WatchlistStore>& scx) { reset_watchlists(store, scx); });
        // Watchlists and news have their own resets around this call; a new store with user data
        // needs a place in one of them.
        reset_account_stores(state, cx);
        with_news_store(app(), [](NewsStore& store, gui::Context<NewsStore>& scx) { reset_news(store, scx); });
        if (auto* chat = chat_panel(app()))
            chat->reset_chat_for_sign_out(app());
        main_view().set_active_account(app(), std::nullopt);
        // Comes after the stores are emptied and the active account is unset, so that the order
        // entry views refresh from the cleared state and not from the former user's.
        refresh_order_entry_views(state, app());
        state.views.login_view->reset_login(app());
        cx.notify();
    }

    void operator()(event::CloudRestoreApplied const& e)
    {
        // With no restore function installed, a default outcome stands in and the steps below run
        // on that.
        auto const outcome = state.apply_cloud_restore ? state.apply_cloud_restore(e, app()) : CloudRestoreOutcome {};
        if (outcome.theme) {
            // The restored preset passes through effective_theme_preset first, so the one put in
            // force may differ from the one restored. It is set and saved only when it differs
            // from the active one, which spares a needless write.
            auto const allowed = kit::effective_theme_preset(*outcome.theme);
            if (allowed != kit::active_theme_preset(app()))
                kit::set_and_save_theme_preset(allowed, *state.clock, app());
        }
        if (outcome.applied) {
            // Applies whichever preset is active by now, even when the restore brought no theme of
            // its own.
            kit::set_theme_preset(kit::active_theme_preset(app()), app());
            kit::refresh_windows(app());
            // Only a mark: the main view is not rebuilt inside this handler.
            state.rebuild_main_view = true;
            // A restore can be applied while no one is signed in; it then takes effect without a
            // notice.
            if (state.signed_in)
                queue_notification(state,
                    pending_notification(NotificationKind::Info,
                        "Restored your settings and layouts from your account.", NotificationSound::Silent));
        }
        cx.notify();
    }

    // Unlike SignedOut, this leaves the accounts and the stores as they are; it only drops the
    // signed-in flag and brings up the form.
    void operator()(event::SignInRequired const&)
    {
        state.signed_in = false;
        state.views.login_view->show_sign_in_form(app());
        schedule_intro_dismissal(state, cx);
        cx.notify();
    }
    void operator()(event::VerificationRequired const&) { state.views.login_view->show_code_step(app()); }
    void operator()(event::SignInFailed const& e) { state.views.login_view->show_sign_in_error(app(), e.message); }

    void operator()(event::AccountsLoaded& e)
    {
        // Both fields are moved out of the event, so everything below must read them from the
        // state.
        state.accounts = std::move(e.accounts);
        state.selected_account = std::move(e.active_account_id);
        // The chart state is switched before the main view hears of the account. In the other
        // order, the view could already act on the new account while the store still stood at the
        // former one.
        if (state.selected_account && state.stores)
            storage::switch_chart_state_account(*state.selected_account, state.stores->chart_state_store());
        state.account_picker_dirty = true;
        state.views.settings_view->set_accounts(app(), state.accounts, state.selected_account);
        std::optional<core::AccountSelection> selection;
        // With no active account the selection stays empty, and the main view is told so rather
        // than left with its previous account.
        if (state.selected_account)
            selection = core::account_selection(state.accounts, *state.selected_account);
        main_view().set_active_account(app(), selection);
        cx.notify();
    }

    void operator()(event::WatchlistsLoaded& e)
    {
        state.watchlist_store.update(app(), [&](WatchlistStore& store, gui::Context<WatchlistStore>& scx) {
            set_watchlists(store, std::move(e.watchlists), scx);
        });
    }
    void operator()(event::WatchlistsSaved const&)
    {
        state.watchlist_store.update(
            app(), [](WatchlistStore& store, gui::Context<WatchlistStore>& scx) { watchlists_saved(store, scx); });
    }
    void operator()(event::WatchlistUpdateFailed& e)
    {
        // The notice copies the message into its text before the store takes the message by move;
        // in the reverse order the notice could end with nothing after the colon.
        queue_notification(state,
            pending_notification(NotificationKind::Error, fmt::format("Watchlist update failed: {}", e.message),
                NotificationSound::Beep));
        state.watchlist_store.update(app(), [&](WatchlistStore& store, gui::Context<WatchlistStore>& scx) {
            watchlist_update_failed(store, std::move(e.message), scx);
        });
    }

    void operator()(event::PositionsSnapshot& e)
    {
        if (for_other_account(e.account_id, "positions snapshot"))
            return;
        state.positions_store.update(app(), [&](PositionsStore& store, gui::Context<PositionsStore>& scx) {
            apply_positions_snapshot(store, std::move(e.positions), scx);
        });
    }
    void operator()(event::PositionsLoadFailed& e)
    {
        // Logged first because the message is moved into the store just below.
        app_log()->warn("positions load failed: {}", e.message);
        state.positions_store.update(app(), [&](PositionsStore& store, gui::Context<PositionsStore>& scx) {
            mark_positions_load_failed(store, std::move(e.message), scx);
        });
    }
    void operator()(event::PositionDelta& e)
    {
        if (for_other_account(e.account_id, "position delta"))
            return;
        state.positions_store.update(app(), [&](PositionsStore& store, gui::Context<PositionsStore>& scx) {
            apply_position_delta(store, std::move(e.position), scx);
        });
    }
    void operator()(event::OrdersSnapshot const& e)
    {
        if (for_other_account(e.account_id, "orders snapshot"))
            return;
        state.orders_store.update(app(),
            [&](OrdersStore& store, gui::Context<OrdersStore>& scx) { apply_orders_snapshot(store, e.orders, scx); });
    }
    void operator()(event::OrderUpdate const& e)
    {
        if (for_other_account(e.account_id, "order update"))
            return;
        // The store's update hands back what apply_order_update returns. An empty result ends the
        // handler without a notice.
        auto const changed = state.orders_store.update(app(), [&](OrdersStore& store, gui::Context<OrdersStore>& scx) {
            return apply_order_update(store, e.order, scx);
        });
        // Only an update whose JSON named the order's status tells of a fill or a rejection.
        if (!changed || !e.order.has_status)
            return;
        // Not every status earns a notice; the function returns nothing for those that do not.
        if (auto notification = order_update_notification(*changed))
            queue_notification(state, std::move(*notification));
    }
    void operator()(event::OrderHistoryPage& e)
    {
        state.order_history_store.update(app(), [&](OrderHistoryStore& store, gui::Context<OrderHistoryStore>& scx) {
            apply_order_history_page(store, std::move(e), scx);
        });
    }
    void operator()(event::OrderHistoryFailed& e)
    {
        state.order_history_store.update(app(), [&](OrderHistoryStore& store, gui::Context<OrderHistoryStore>& scx) {
            apply_order_history_failure(store, std::move(e), scx);
        });
    }
    // A snapshot is moved in as the new balances, while an update is merged into those already
    // held. Profit and loss below follow the same pair of steps.
    void operator()(event::BalancesSnapshot& e)
    {
        if (for_other_account(e.account_id, "balances snapshot"))
            return;
        state.balance_store.update(app(), [&](AccountBalanceStore& store, gui::Context<AccountBalanceStore>& scx) {
            set_balances(store, std::move(e.balance), scx);
        });
    }
    void operator()(event::BalancesUpdate const& e)
    {
        if (for_other_account(e.account_id, "balances update"))
            return;
        state.balance_store.update(app(), [&](AccountBalanceStore& store, gui::Context<AccountBalanceStore>& scx) {
            merge_balance_update(store, e.balance, scx);
        });
    }
    void operator()(event::PnlSnapshot& e)
    {
        if (for_other_account(e.account_id, "profit-and-loss snapshot"))
            return;
        state.pnl_store.update(app(),
            [&](PnlStore& store, gui::Context<PnlStore>& scx) { set_pnl_series(store, std::move(e.series), scx); });
    }
    void operator()(event::PnlUpdate const& e)
    {
        if (for_other_account(e.account_id, "profit-and-loss update"))
            return;
        state.pnl_store.update(
            app(), [&](PnlStore& store, gui::Context<PnlStore>& scx) { merge_pnl_points(store, e.series, scx); });
    }

    // This answer and the three after it go to the main view without an account or subscription
    // check, since nothing here knows which view asked.
    void operator()(event::OptionExpiries const& e) { main_view().route_option_expiries(app(), e); }
    void operator()(event::OptionContracts const& e) { main_view().route_option_contracts(app(), e); }
    void operator()(event::OptionRequestFailed const& e) { main_view().route_option_failure(app(), e); }
    void operator()(event::ChartHttpResponse const& e) { main_view().route_chart_http_response(app(), e); }

    void operator()(event::QuoteUpdate& e)
    {
        // Comes before the first-quote flag is touched, so an unwanted quote does not use up the
        // session's one log line.
        if (!wanted(e.quote.symbol, net::MarketDataKind::Quotes))
            return;
        // The exchange returns the old value and leaves true behind: the first quote reads false,
        // so first is true; the second reads true, so first is false.
        bool const first = !std::exchange(state.session_quote_applied, true);
        // Copied before the quote is moved into the store, as the log line needs it afterwards.
        // Later quotes get an empty string and so cost no copy.
        auto const symbol = first ? e.quote.symbol : std::string();
        state.market_store.update(app(),
            [&](MarketStore& store, gui::Context<MarketStore>& scx) { apply_quote(store, std::move(e.quote), scx); });
        // Once a session, at debug level: the end-to-end tests wait on it.
        if (first)
            app_log()->debug("market: first quote applied ({})", symbol);
    }
    void operator()(event::MarketStatusUpdate& e)
    {
        state.market_store.update(app(), [&](MarketStore& store, gui::Context<MarketStore>& scx) {
            set_market_status(store, std::move(e.status), scx);
        });
    }
    void operator()(event::BookUpdate& e)
    {
        if (!wanted(e.symbol, net::MarketDataKind::Book))
            return;
        // Levels and rows of one event go in within a single update of the store, so they change
        // together.
        state.dom_store.update(app(), [&](DomStore& store, gui::Context<DomStore>& scx) {
            apply_book_levels(store, e.symbol, e.levels, scx);
            apply_book_rows(store, e.symbol, std::move(e.rows), scx);
        });
    }
    void operator()(event::TradePrints& e)
    {
        if (!wanted(e.symbol, net::MarketDataKind::Trades))
            return;
        // The order-flow store only reads the prints, so it must come before the ladder's store,
        // which takes them by move.
        flow_store(app()).add_flow_prints(app(), e.symbol, e.prints);
        // Tells the store whether the prints are past trades sent to catch up or trades arriving
        // now.
        auto const batch = e.backlog ? PrintBatch::Backlog : PrintBatch::Live;
        state.dom_store.update(app(), [&](DomStore& store, gui::Context<DomStore>& scx) {
            apply_trade_prints(store, e.symbol, std::move(e.prints), batch, scx);
        });
    }

    void operator()(event::SymbolsRejected const& e)
    {
        // Only what some view still wants: the level 2 views show the books refused, the
        // watchlists the quotes.
        std::vector<std::string> books;
        std::vector<std::string> quotes;
        // A symbol can land in both lists or in neither. If A is wanted for book and quotes and B
        // for quotes alone, books holds A and quotes holds A and B.
        for (auto const& symbol : e.symbols) {
            if (wanted(symbol, net::MarketDataKind::Book))
                books.push_back(symbol);
            if (wanted(symbol, net::MarketDataKind::Quotes))
                quotes.push_back(symbol);
        }
        if (!quotes.empty())
            state.watchlist_store.update(app(), [&](WatchlistStore& store, gui::Context<WatchlistStore>& scx) {
                note_refused_symbols(store, quotes, scx);
            });
        // Neither store is updated for an empty list, so a refusal that no view cares about
        // changes nothing.
        if (books.empty())
            return;
        state.dom_store.update(app(),
            [&](DomStore& store, gui::Context<DomStore>& scx) { note_rejected_symbols(store, books, e.message, scx); });
    }

    void operator()(event::SymbolSearchResults const& e)
    {
        // The names are learned before the results are shown. The results themselves are only
        // read, because the symbol search and the main view both need them after this.
        state.watchlist_store.update(app(), [&](WatchlistStore& store, gui::Context<WatchlistStore>& scx) {
            learn_symbol_names(store, std::span<net::SymbolSearchResult const>(e.results), scx);
        });
        state.views.symbol_search->set_search_results(app(), e.query, e.results);
        main_view().route_search_results(app(), e.query, e.results);
    }
    void operator()(event::SymbolNames const& e)
    {
        // The span's element type selects the form of learn_symbol_names for pairs of texts; the
        // search handler above uses the one for search results.
        state.watchlist_store.update(app(), [&](WatchlistStore& store, gui::Context<WatchlistStore>& scx) {
            learn_symbol_names(store, std::span<std::pair<std::string, std::string> const>(e.names), scx);
        });
    }
    void operator()(event::MarketDataAge const& e)
    {
        // The age lives in the application state and not in a store, so this handler has to notify
        // by itself.
        state.market_data_age = e.age_ms;
        cx.notify();
    }
    void operator()(event::NetNotice const& e) { app_log()->info("net: {}", e.text); }

    void operator()(event::NewsItems& e)
    {
        with_news_store(
            app(), [&](NewsStore& store, gui::Context<NewsStore>& scx) { apply_news_items(store, std::move(e), scx); });
    }
    void operator()(event::NewsArticle& e)
    {
        with_news_store(app(),
            [&](NewsStore& store, gui::Context<NewsStore>& scx) { apply_news_article(store, std::move(e.item), scx); });
    }
    void operator()(event::NewsArticleFailed& e)
    {
        with_news_store(app(), [&](NewsStore& store, gui::Context<NewsStore>& scx) {
            // Only the message is moved; the key is still needed to find the article that failed.
            mark_news_article_failed(store, e.key, std::move(e.message), scx);
        });
    }
    void operator()(event::NewsSubscriptionFailed& e)
    {
        app_log()->warn("news subscription failed: {}", e.message);
        with_news_store(app(), [&](NewsStore& store, gui::Context<NewsStore>& scx) {
            news_subscription_failed(store, std::move(e.message), scx);
        });
    }
    void operator()(event::NewsImage& e)
    {
        if (e.image) {
            // The url and the bytes are moved into the task because the event is gone once the
            // dispatch returns. Detached, the task runs on by itself and no one waits for its
            // result.
            app().foreground().spawn(apply_news_image_decoded(&app(), std::move(e.url), std::move(*e.image))).detach();
            return;
        }
        // No picture came with the event: the store is told so with a null image, the same as
        // after a failed decode, and no task is started.
        with_news_store(app(), [&](NewsStore& store, gui::Context<NewsStore>& scx) {
            apply_news_image(store, std::move(e.url), nullptr, scx);
        });
    }

    // The main view takes the whole event, not just this part of it. A preview gives no notice
    // here.
    void operator()(event::OrderPreviewResult const&) { main_view().route_order_result(app(), whole); }
    // The order an answer names, for its notice's label; its id goes to the log alone.
    core::OrderRecord const* answered_order(std::string_view operation, std::optional<std::string> const& order_id)
    {
        // Null when the answer names no order or the store does not know it, so the notice must do
        // without a label then. Otherwise the pointer leads into the orders store and holds only
        // until the store changes; callers build the notice from it at once.
        if (!order_id)
            return nullptr;
        app_log()->info("{} answered for order {}", operation, *order_id);
        return find_order_by_any_id(state.orders_store.read(app()).orders, *order_id);
    }

    void operator()(event::OrderPlaced const& e)
    {
        // Every placed order gets its notice here, whether or not the panel that sent it still
        // exists.
        queue_notification(state, order_result_notification(e, answered_order("place", e.order_id)));
        forward_order_result(e.request_id, order_outcome::Placed { e });
    }
    // A cancel sent with a request id is told of by the view that sent it (the ladder's Cancel all
    // says in one notice what all its cancels did); one sent without is told of here.
    void operator()(event::OrderCancelResult const& e)
    {
        // Zero stands for no request id. A cancel with id 7 goes to the main view and raises no
        // notice here; one with id 0 raises a notice and is not routed.
        if (e.request_id != 0) {
            main_view().route_order_result(app(), whole);
            return;
        }
        queue_notification(state, order_result_notification(e, answered_order("cancel", e.order_id)));
    }
    void operator()(event::OrderReplaced const& e)
    {
        // A replace is both announced here and passed on, unlike a cancel, which takes one way or
        // the other.
        queue_notification(state, order_result_notification(e, answered_order("replace", e.order_id)));
        main_view().route_order_result(app(), whole);
    }
    void operator()(event::OrderRequestFailed const& e)
    {
        // The same split as for a cancel that was answered: a failure with a request id is left to
        // the view that sent it, or the user would be told twice.
        if (e.operation == net::OrderOperation::Cancel && e.request_id != 0) {
            main_view().route_order_result(app(), whole);
            return;
        }
        queue_notification(state, order_result_notification(e));
        // A cancel that gets this far has request id 0, so no view is waiting for it. There is no
        // default: an operation added later would raise the notice and reach no view until it gets
        // a case.
        switch (e.operation) {
        case net::OrderOperation::Cancel: return;
        case net::OrderOperation::Place:
            // The outcome carries whether the request may have reached the broker, so that the
            // code which brings the rows back can take it into account.
            forward_order_result(e.request_id, order_outcome::Failed { e.message, e.may_have_reached_broker });
            return;
        case net::OrderOperation::Preview:
        case net::OrderOperation::Replace: main_view().route_order_result(app(), whole); return;
        }
    }

    // The answer to a place request: the main view hands it to its Order Entry views first (the
    // panel that sent it takes it and forgets the stashed request), then the rows of a request
    // whose panel is gone come back through the stash.
    void forward_order_result(std::uint64_t request_id, OrderOutcome outcome)
    {
        // Keep this call first. The stash is keyed by the request id, and a panel that takes the
        // answer removes its entry; asked earlier, the stash could bring back rows whose panel is
        // still there.
        main_view().route_order_result(app(), whole);
        (void)return_failed_rows(entry_stash(app()), request_id, outcome);
    }
};

} // namespace

// Inside the function the event has a name and is therefore visited as an lvalue, which lets the
// overloads with a plain reference bind to it and move its parts out. The caller's event is spent
// afterwards. The handlers run before this returns; only the decoding of a news picture goes on
// later.
void dispatch_net_event(AppState& state, net::NetEvent&& event, gui::Context<AppState>& cx)
{
    std::visit(Dispatch { state, cx, event }, event);
}

} // namespace kovex::app

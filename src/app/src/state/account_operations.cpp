// Choosing an account, signing out, and emptying one account's stores.
#include <kovex/app/stash/entry_stash.h>
#include <kovex/app/state/account_operations.h>
#include <kovex/app/state/app_state.h>
#include <kovex/app/stores/balance_store.h>
#include <kovex/app/stores/order_history_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/pnl_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/app/stores/watchlist_store.h>
#include <kovex/net/net_service.h>
#include <kovex/storage/stores.h>

#include <algorithm>

namespace kovex::app {

// Keeps the order of the accounts. The labels are also what a choice comes back as, since
// select_account looks the account up by label.
std::vector<std::string> account_choice_labels(std::span<core::AccountListEntry const> accounts)
{
    std::vector<std::string> labels;
    labels.reserve(accounts.size());
    for (auto const& account : accounts)
        labels.push_back(account.label);
    return labels;
}

// Switches everything that belongs to an account: the chart state, the stores, the network session
// and the views. Where two accounts share a label the first one is taken.
void select_account(AppState& state, std::string_view label, gui::Context<AppState>& cx)
{
    auto const chosen = std::find_if(state.accounts.begin(), state.accounts.end(),
        [&](core::AccountListEntry const& entry) { return entry.label == label; });
    // An unknown label or the account already selected changes nothing, so choosing it again does
    // not empty the stores; reload_account is the way to ask for the same account's data again.
    if (chosen == state.accounts.end() || chosen->id == state.selected_account)
        return;
    auto const id = chosen->id;
    state.selected_account = id;
    if (state.stores)
        storage::switch_chart_state_account(id, state.stores->chart_state_store());
    // Emptied before the command goes, so that the new account's snapshots start from nothing.
    reset_account_stores(state, cx);
    net::send_net_command(state.net, net::command::SelectAccount { id });
    auto& app = cx.app();
    state.views.main_view->set_active_account(app, core::account_selection(state.accounts, id));
    // The staged rows and sent requests were the previous account's: none may come back in the
    // new account's panels.
    refresh_order_entry_views(state, app);
    state.views.settings_view->set_accounts(app, state.accounts, state.selected_account);
}

// Sends the selection of the current account once more, without emptying the stores first. With no
// account selected it asks for the sockets to reconnect instead.
void reload_account(AppState const& state)
{
    if (state.selected_account)
        net::send_net_command(state.net, net::command::SelectAccount { *state.selected_account });
    else
        net::send_net_command(state.net, net::command::ReconnectSockets {});
}

void sign_out(AppState& state, gui::Context<AppState>& cx)
{
    auto& app = cx.app();
    net::send_net_command(state.net, net::command::SignOut {});
    state.settings_open = false;
    // The shared state is cleared before the views are called, so a view that reads it finds no
    // account left.
    state.accounts.clear();
    state.selected_account.reset();
    // The picker itself is refilled at the next render, from the list that is now empty.
    state.account_picker_dirty = true;
    state.signed_in = false;
    state.views.main_view->on_signed_out(app);
    // The watchlists are emptied here and not in reset_account_stores, so they survive a change of
    // account but not a sign-out.
    state.watchlist_store.update(
        app, [](WatchlistStore& store, gui::Context<WatchlistStore>& scx) { reset_watchlists(store, scx); });
    reset_account_stores(state, cx);
    state.views.main_view->set_active_account(app, std::nullopt);
    refresh_order_entry_views(state, app);
    state.views.login_view->reset_login(app);
    cx.notify();
}

// Empties positions, orders, order history, balances and P&L, each inside an update of its own
// entity. Market, DOM and news stores are left alone, as they do not belong to the account.
void reset_account_stores(AppState& state, gui::Context<AppState>& cx)
{
    auto& app = cx.app();
    state.positions_store.update(
        app, [](PositionsStore& store, gui::Context<PositionsStore>& scx) { reset_positions_store(store, scx); });
    state.orders_store.update(
        app, [](OrdersStore& store, gui::Context<OrdersStore>& scx) { reset_orders_store(store, scx); });
    state.order_history_store.update(
        app, [](OrderHistoryStore& store, gui::Context<OrderHistoryStore>& scx) { order_history_reset(store, scx); });
    state.balance_store.update(
        app, [](AccountBalanceStore& store, gui::Context<AccountBalanceStore>& scx) { reset_balances(store, scx); });
    state.pnl_store.update(app, [](PnlStore& store, gui::Context<PnlStore>& scx) { reset_pnl(store, scx); });
}

void refresh_order_entry_views(AppState& state, gui::App& app)
{
    // The stash has to be empty before the views refresh, or a panel built during the refresh
    // could take the old rows back through take_panel_state.
    reset_entry_stash(entry_stash(app));
    state.views.main_view->refresh_order_entry_views(app);
}

} // namespace kovex::app

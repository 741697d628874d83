// The account operations of the application state: choosing an account, the user's sign-out,
// and emptying the stores that belong to one account.
#pragma once

#include <kovex/core/accounts/balances.h>

#include <gui/app.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::app {

struct AppState;

// The account whose label is given becomes the selected one: the chart state follows it, the
// account's stores are emptied, then SelectAccount goes out. An unknown label or the account
// already selected changes nothing.
void select_account(AppState& state, std::string_view label, gui::Context<AppState>& cx);

// The account select's options: each account's display name, in the accounts' order.
std::vector<std::string> account_choice_labels(std::span<core::AccountListEntry const> accounts);

// Asks for the selected account's data again after a failed or unanswered load: SelectAccount
// for it (the positions, then the account socket's subscriptions afresh); without a selected
// account the sockets reconnect. The stores keep what they hold until the answers come.
void reload_account(AppState const& state);

// Sends SignOut and resets what belongs to the signed-in user at once.
void sign_out(AppState& state, gui::Context<AppState>& cx);

// Positions, orders, order history, balances and profit and loss; each notifies.
void reset_account_stores(AppState& state, gui::Context<AppState>& cx);

// After the active account changed: the Order Entry panels' stash is emptied, then the main
// view refreshes its Order Entry views.
void refresh_order_entry_views(AppState& state, gui::App& app);

} // namespace kovex::app

// The selected account's balances.
#pragma once

#include <kovex/core/accounts/balances.h>

#include <gui/app.h>

#include <optional>

namespace kovex::app {

struct AccountBalanceStore {
    std::optional<core::AccountBalance> balance; // none before the first snapshot
};

AccountBalanceStore new_balance_store();

// A snapshot replaces the record; notifies.
void set_balances(AccountBalanceStore& store, core::AccountBalance balance, gui::Context<AccountBalanceStore>& cx);

// The fields the update carries replace the held ones; an update before any snapshot is
// dropped without notifying.
void merge_balance_update(
    AccountBalanceStore& store, core::AccountBalance const& update, gui::Context<AccountBalanceStore>& cx);

void reset_balances(AccountBalanceStore& store, gui::Context<AccountBalanceStore>& cx);

} // namespace kovex::app

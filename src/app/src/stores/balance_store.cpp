// The balances store: the snapshot and the partial updates that follow it.
#include <kovex/app/stores/balance_store.h>

#include <utility>

namespace kovex::app {

AccountBalanceStore new_balance_store()
{
    return AccountBalanceStore {};
}

void set_balances(AccountBalanceStore& store, core::AccountBalance balance, gui::Context<AccountBalanceStore>& cx)
{
    store.balance = std::move(balance);
    cx.notify();
}

void merge_balance_update(
    AccountBalanceStore& store, core::AccountBalance const& update, gui::Context<AccountBalanceStore>& cx)
{
    // A partial update has nothing to merge into before the first snapshot, so it is dropped
    // without a notification.
    if (!store.balance)
        return;
    store.balance = core::merge_account_balance(*store.balance, update);
    cx.notify();
}

void reset_balances(AccountBalanceStore& store, gui::Context<AccountBalanceStore>& cx)
{
    // After this, merge_balance_update ignores updates again until set_balances stores a new
    // snapshot.
    store.balance.reset();
    cx.notify();
}

} // namespace kovex::app

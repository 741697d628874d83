// Balances records from the account socket, and the active account and selection list.
#include <kovex/core/accounts/balances.h>

#include <kovex/core/text.h>

#include <cmath>
#include <initializer_list>

namespace kovex::core {

namespace {

// A balance shown or summed as infinite or NaN would poison every total built from it, so such
// a value is passed over like any other unreadable one.
std::optional<double> first_finite_amount(Json const& value, std::initializer_list<std::string_view> keys)
{
    // Keys are tried in the order given, and one whose value is missing, unreadable or not finite
    // falls through to the next. If "sodTtlEquity" is absent and "startOfDayTotalEquity" is 5000,
    // the result is 5000; if both are finite, the first wins.
    for (auto key : keys) {
        auto const number = json_get_number(value, key);
        if (number && std::isfinite(*number))
            return number;
    }
    return std::nullopt;
}

// Copies a field only when the update holds one, so an absent field never erases a known value. A
// present zero does count and overwrites.
template<typename T>
void take_present(std::optional<T>& target, std::optional<T> const& update)
{
    if (update)
        target = update;
}

} // namespace

// Each field is read on its own, so one unreadable value leaves only that field unset and the rest
// of the record stands.
std::optional<AccountBalance> read_account_balance(Json const& value)
{
    AccountBalance balance;
    balance.account_number = json_get_string(value, "accountNumber");
    balance.account_type = json_get_string(value, "accountType");
    balance.options_level = json_get_string(value, "optionsLevel");
    balance.total_equity = first_finite_amount(value, { "totalEquity" });
    balance.sod_ttl_equity = first_finite_amount(value, { "sodTtlEquity", "startOfDayTotalEquity" });
    balance.sma_credit_remaining = first_finite_amount(value, { "smaCreditRemaining", "creditRemaining" });
    balance.settled_funds = first_finite_amount(value, { "settledFunds" });
    balance.unsettled_funds = first_finite_amount(value, { "unsettledFunds" });
    balance.held_back_funds = first_finite_amount(value, { "heldBackFunds" });
    balance.amount_available_to_withdraw = first_finite_amount(value, { "amountAvailableToWithdraw" });
    balance.stock_buying_power = first_finite_amount(value, { "stockBuyingPower" });
    balance.option_buying_power = first_finite_amount(value, { "optionBuyingPower" });
    balance.day_trade_buying_power = first_finite_amount(value, { "dayTradeBuyingPower" });
    balance.maint_req = first_finite_amount(value, { "maintReq" });
    balance.maintenance_excess = first_finite_amount(value, { "maintenanceExcess" });
    balance.sma = first_finite_amount(value, { "sma" });
    // When no key could be read, the record still equals a default-constructed one and is reported
    // as no balance at all, so a merge is never fed an empty record from here.
    if (balance == AccountBalance {})
        return std::nullopt;
    return balance;
}

// Starts from the current record and lays the update over it field by field. With a current sma of
// 100 and settled funds of 50, an update holding only sma 0 gives sma 0 and settled funds 50. A
// field added to AccountBalance needs its own line here as well as in read_account_balance, or
// updates to it are lost.
AccountBalance merge_account_balance(AccountBalance const& current, AccountBalance const& update)
{
    AccountBalance merged = current;
    take_present(merged.account_number, update.account_number);
    take_present(merged.account_type, update.account_type);
    take_present(merged.options_level, update.options_level);
    take_present(merged.total_equity, update.total_equity);
    take_present(merged.sod_ttl_equity, update.sod_ttl_equity);
    take_present(merged.sma_credit_remaining, update.sma_credit_remaining);
    take_present(merged.settled_funds, update.settled_funds);
    take_present(merged.unsettled_funds, update.unsettled_funds);
    take_present(merged.held_back_funds, update.held_back_funds);
    take_present(merged.amount_available_to_withdraw, update.amount_available_to_withdraw);
    take_present(merged.stock_buying_power, update.stock_buying_power);
    take_present(merged.option_buying_power, update.option_buying_power);
    take_present(merged.day_trade_buying_power, update.day_trade_buying_power);
    take_present(merged.maint_req, update.maint_req);
    take_present(merged.maintenance_excess, update.maintenance_excess);
    take_present(merged.sma, update.sma);
    return merged;
}

// An account without a type counts as not margin. The whole trimmed text must match, in either
// case: " M " and "Margin" do, "margin plus" does not.
bool is_margin_account(AccountBalance const& balance)
{
    if (!balance.account_type)
        return false;
    auto const type = trim(*balance.account_type);
    return equals_ignore_ascii_case(type, "m") || equals_ignore_ascii_case(type, "margin");
}

// Makes up to three passes over the list, each with a looser condition: an open account known not
// to be simulated, then a simulated one, then whichever comes first. Within a pass the list order
// decides.
std::optional<std::string> pick_active_account_id(std::vector<Account> const& accounts)
{
    // An account without an id is passed over whatever the condition says, so an empty result
    // means that no account has an id.
    auto first_id = [&](auto const& accepts) -> std::optional<std::string> {
        for (auto const& account : accounts) {
            if (account.id && accepts(account))
                return account.id;
        }
        return std::nullopt;
    };
    // An unset is_sim equals neither false nor true, so such an account fails this pass and the
    // next and can be picked only by the last one.
    if (auto id = first_id([](Account const& a) { return a.is_sim == false && a.status == "OPEN"; }))
        return id;
    if (auto id = first_id([](Account const& a) { return a.is_sim == true; }))
        return id;
    return first_id([](Account const&) { return true; });
}

// Keeps the order of the accounts and leaves out those without an id. An unset is_sim is shown as
// not simulated here. A simulated account "123" is labelled "123 (SIM)" while its entry id stays
// "123", which is what account_selection compares.
std::vector<AccountListEntry> account_list_entries(std::vector<Account> const& accounts)
{
    std::vector<AccountListEntry> entries;
    for (auto const& account : accounts) {
        if (!account.id)
            continue;
        bool const is_sim = account.is_sim.value_or(false);
        entries.push_back({ *account.id, is_sim ? *account.id + " (SIM)" : *account.id, is_sim });
    }
    return entries;
}

// The chosen id is returned even when no entry has it, then with is_sim false. Should several
// entries share the id, one simulated entry is enough to set the flag.
AccountSelection account_selection(std::vector<AccountListEntry> const& entries, std::string_view chosen_id)
{
    bool is_sim = false;
    for (auto const& entry : entries) {
        if (entry.id == chosen_id && entry.is_sim)
            is_sim = true;
    }
    return { std::string(chosen_id), is_sim };
}

} // namespace kovex::core

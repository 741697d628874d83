// The selected account's balances record with its update merge, and the choice of the active
// account and of the entries offered for selection from the account list.
#pragma once

#include <kovex/core/accounts/account.h>
#include <kovex/core/json.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

// Every field is absent unless the server sent a readable value; amounts are always finite.
struct AccountBalance {
    std::optional<std::string> account_number;
    std::optional<std::string> account_type; // decides is_margin_account
    std::optional<std::string> options_level;
    std::optional<double> total_equity;
    std::optional<double> sod_ttl_equity; // at the start of the day
    std::optional<double> sma_credit_remaining;
    std::optional<double> settled_funds;
    std::optional<double> unsettled_funds;
    std::optional<double> held_back_funds;
    std::optional<double> amount_available_to_withdraw;
    std::optional<double> stock_buying_power;
    std::optional<double> option_buying_power;
    std::optional<double> day_trade_buying_power;
    std::optional<double> maint_req;
    std::optional<double> maintenance_excess;
    std::optional<double> sma;

    bool operator==(AccountBalance const&) const = default;
};

struct AccountListEntry {
    std::string id;
    std::string label; // the id, followed by " (SIM)" for a simulated account
    bool is_sim { false };

    bool operator==(AccountListEntry const&) const = default;
};

struct AccountSelection {
    std::string id;
    bool is_sim { false };

    bool operator==(AccountSelection const&) const = default;
};

// None when no field is readable. An amount that is infinite or NaN is unreadable.
std::optional<AccountBalance> read_account_balance(Json const& value);

// Field by field, the update's value where it has one, else the current value.
AccountBalance merge_account_balance(AccountBalance const& current, AccountBalance const& update);

// The trimmed account type is "m" or "margin", ignoring ASCII case.
bool is_margin_account(AccountBalance const& balance);

// The first real account with status "OPEN", else the first simulated one, else the first with
// an id. An account whose simulated flag is absent counts as neither real nor simulated.
std::optional<std::string> pick_active_account_id(std::vector<Account> const& accounts);

// One entry per account with an id, in list order.
std::vector<AccountListEntry> account_list_entries(std::vector<Account> const& accounts);

// `is_sim` is true when an entry with exactly this id is simulated.
AccountSelection account_selection(std::vector<AccountListEntry> const& entries, std::string_view chosen_id);

} // namespace kovex::core

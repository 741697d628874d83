// Option expiries and strike rows of a root as the market socket answers them, and the order
// entry's cache of both with its request bookkeeping, menu lookups and row contract check.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/core/order_entry/order_entry_row.h>
#include <kovex/core/orders/order_vocabulary.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::core {

struct OptionExpiry {
    std::string date; // as answered, normally "%Y-%m-%d"
    std::string label; // "2025-01-17 · Monthly · 2 DTE"
    std::string key; // "{date}:{kind}", or the date without a kind
    std::optional<std::string> kind; // "W", "M", "Q" or any other text
};

struct OptionChainRow {
    std::optional<std::string> call;
    std::optional<std::string> put;
    double strike { 0 };
};

// One contract of an expiry on one side.
struct OptionContract {
    double strike { 0 };
    std::string symbol;

    bool operator==(OptionContract const&) const = default;
};

// The rows of one contracts answer, with the request's texts carried through.
struct OptionChainRows {
    std::string expiry_key;
    std::string root;
    std::vector<OptionChainRow> rows;
};

using OptionCacheInstant = std::chrono::steady_clock::time_point;

struct OptionContractsEntry {
    std::optional<std::vector<OptionContract>> calls; // absent while requested
    std::vector<OptionContract> puts;
    OptionCacheInstant fetched_at {};
};

struct OptionRootEntry {
    std::string root;
    std::optional<std::vector<OptionExpiry>> expiries; // absent while requested
    OptionCacheInstant fetched_at {};
    // Expiry date -> expiry key -> contracts; one date can carry a weekly and a monthly key.
    std::map<std::string, std::map<std::string, OptionContractsEntry, std::less<>>, std::less<>> contracts;
};

struct OptionDataCache {
    std::chrono::year_month_day epoch {};
    std::map<std::string, OptionRootEntry, std::less<>> roots; // by upper-case root
};

// The answer of a menu lookup: root or date not cached, requested and not yet answered, or
// the list.
struct NotCached {
    bool operator==(NotCached const&) const = default;
};
struct Requested {
    bool operator==(Requested const&) const = default;
};
template<typename T>
using ContractLookup = std::variant<NotCached, Requested, std::vector<T>>;

// Without a parsable "%Y-%m-%d" date, or without a valid `today`, the label has no DTE part.
OptionExpiry build_option_expiry(
    std::string_view date, std::optional<std::string_view> kind, std::chrono::year_month_day today);

// Rows in ascending order of the strike in cents; a later contract in the same cent replaces
// that side's symbol.
OptionChainRows build_option_chain_rows(std::string_view expiry_key, std::string_view root,
    std::vector<OptionContract> const& calls, std::vector<OptionContract> const& puts);

// Roots are matched exactly. The operations fed by server answers (`answered_root`)
// upper-case the root in ASCII first.

// Another date empties the cache.
bool reset_option_cache_epoch(OptionDataCache& cache, std::chrono::year_month_day date);

// True when the root was added; the caller then requests its expiries.
bool ensure_option_root(OptionDataCache& cache, std::string_view root, Clock const& clock);

bool option_root_pending(OptionDataCache const& cache, std::string_view root);

// True, and restamped, when answered expiries are at least `max_age` old.
bool option_root_stale(
    OptionDataCache& cache, std::string_view root, std::chrono::steady_clock::duration max_age, Clock const& clock);

// The answered expiries are rebuilt from their dates and kinds with the cache's epoch as today.
bool set_option_root_expiries(OptionDataCache& cache, std::string_view answered_root,
    std::vector<OptionExpiry> const& answered, Clock const& clock);

// A failed expiries request becomes an empty answer.
bool fail_option_root(OptionDataCache& cache, std::string_view answered_root, Clock const& clock);

// The expiry keys of `date` not yet in the cache, each now marked as requested.
std::vector<std::string> contracts_to_request(
    OptionDataCache& cache, std::string_view root, std::string_view date, Clock const& clock);

OptionContractsEntry* find_option_contracts(
    OptionDataCache& cache, std::string_view answered_root, std::string_view expiry_key);
OptionContractsEntry const* find_option_contracts(
    OptionDataCache const& cache, std::string_view answered_root, std::string_view expiry_key);

bool set_option_contracts(OptionDataCache& cache, std::string_view answered_root, std::string_view expiry_key,
    std::vector<OptionChainRow> const& rows, Clock const& clock);

// A failed contracts request becomes an empty answer.
bool fail_option_contracts(
    OptionDataCache& cache, std::string_view answered_root, std::string_view expiry_key, Clock const& clock);

// Keys of `date` still requested, sorted.
std::vector<std::string> pending_contract_keys(
    OptionDataCache const& cache, std::string_view root, std::string_view date);

// Answered keys of `date` at least `max_age` old, sorted.
std::vector<std::string> stale_contract_keys(OptionDataCache const& cache, std::string_view root, std::string_view date,
    std::chrono::steady_clock::duration max_age, Clock const& clock);

// The calls for PutCall::Call, otherwise the puts, of every key of `date`.
ContractLookup<OptionContract> option_contracts_for(
    OptionDataCache const& cache, std::string_view root, std::string_view date, PutCall right);

// The distinct expiry dates of the root, in answer order.
ContractLookup<std::string> entry_expiry_choices(OptionDataCache const& cache, std::string_view root);

// Ascending, one strike per thousandth.
ContractLookup<double> entry_strike_choices(
    OptionDataCache const& cache, std::string_view root, std::string_view date, PutCall right);

// Whether the cache knows an option row's expiry, strike and root; nothing for stock rows and
// for rows whose expiry or strike does not parse.
std::optional<CellProblem> check_row_contract(OptionDataCache const& cache, EntryRow const& row);

} // namespace kovex::core

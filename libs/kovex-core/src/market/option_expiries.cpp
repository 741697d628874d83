// Option expiries, strike rows and the order entry's option data cache.
#include <kovex/core/market/option_expiries.h>

#include <kovex/core/number_text.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>

#include <date/date.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <locale>
#include <set>
#include <sstream>
#include <utility>

namespace kovex::core {

namespace {

// Builds expiry labels and strike rows, and runs a cache of option data nested by root, expiry
// date and expiry key. An entry is first placed without an answer: ensure_option_root leaves its
// expiries unset, and contracts_to_request leaves calls unset for each new key. The set and fail
// functions fill that optional in, and an answer for an entry that is not in the cache is dropped.
// Readers turn the same state into NotCached, Requested or a list, which check_row_contract uses
// to judge an order row. A new epoch date empties the whole cache.
std::optional<std::chrono::year_month_day> read_iso_day(std::string_view text)
{
    std::istringstream stream { std::string(text) };
    stream.imbue(std::locale::classic());
    date::year_month_day day {};
    date::from_stream(stream, "%Y-%m-%d", day);
    if (stream.fail() || stream.peek() != std::istringstream::traits_type::eof() || !day.ok())
        return std::nullopt;
    return std::chrono::year_month_day { std::chrono::year { static_cast<int>(day.year()) },
        std::chrono::month { static_cast<unsigned>(day.month()) },
        std::chrono::day { static_cast<unsigned>(day.day()) } };
}

// Orders doubles as IEEE 754 totalOrder does when the keys are compared as signed integers.
std::int64_t total_order_key(double value)
{
    auto const bits = std::bit_cast<std::int64_t>(value);
    // For a negative value the shift yields ones in all but the sign bit, so the xor reverses the
    // order of magnitudes; a positive value is unchanged. Thus -0.0 becomes -1 and sorts just
    // before 0.0, which is 0.
    return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}

std::string expiry_date_of_key(std::string_view key)
{
    // Takes the part before the colon, so "2025-01-17:W" gives "2025-01-17". A key without a kind
    // has no colon, and substr then returns it whole.
    return std::string(key.substr(0, key.find(':')));
}

OptionRootEntry* find_root(OptionDataCache& cache, std::string_view root)
{
    // The lookup is exact. Functions that take an answered root upper-case it first, while those
    // that take a plain root expect it in the form in which it was stored.
    auto found = cache.roots.find(root);
    return found == cache.roots.end() ? nullptr : &found->second;
}

OptionRootEntry const* find_root(OptionDataCache const& cache, std::string_view root)
{
    auto found = cache.roots.find(root);
    return found == cache.roots.end() ? nullptr : &found->second;
}

using ExpiryKeys = std::map<std::string, OptionContractsEntry, std::less<>>;

ExpiryKeys const* find_date(OptionDataCache const& cache, std::string_view root, std::string_view date)
{
    auto const* entry = find_root(cache, root);
    if (!entry)
        return nullptr;
    auto found = entry->contracts.find(date);
    return found == entry->contracts.end() ? nullptr : &found->second;
}

std::vector<OptionContract> const& side_of(OptionContractsEntry const& entry, PutCall right)
{
    // Calls must hold a value here, since the optional is dereferenced unchecked.
    // option_contracts_for returns Requested before it gets this far with an unanswered entry.
    return right == PutCall::Call ? *entry.calls : entry.puts;
}

} // namespace

OptionExpiry build_option_expiry(
    std::string_view date, std::optional<std::string_view> kind, std::chrono::year_month_day today)
{
    OptionExpiry expiry;
    expiry.date = std::string(date);
    expiry.label = expiry.date;
    if (kind) {
        if (*kind == "W")
            expiry.label += " · Weekly";
        else if (*kind == "M")
            expiry.label += " · Monthly";
        else if (*kind == "Q")
            expiry.label += " · Quarterly";
        else
            expiry.label += " (" + std::string(*kind) + ")";
        // The key joins date and kind so that a weekly and a monthly expiry on one day stay apart.
        // expiry_date_of_key relies on the date coming first and the colon after it.
        expiry.key = expiry.date + ":" + std::string(*kind);
        expiry.kind = std::string(*kind);
    } else {
        expiry.key = expiry.date;
    }
    // An unreadable date or an invalid today only leaves the day count out of the label. A past
    // expiry shows 0 DTE, not a negative number.
    if (auto const expires = read_iso_day(date); expires && today.ok()) {
        auto const days = (std::chrono::sys_days { *expires } - std::chrono::sys_days { today }).count();
        expiry.label += " · " + std::to_string(std::max<std::int64_t>(days, 0)) + " DTE";
    }
    return expiry;
}

OptionChainRows build_option_chain_rows(std::string_view expiry_key, std::string_view root,
    std::vector<OptionContract> const& calls, std::vector<OptionContract> const& puts)
{
    // Keying by whole cents lets a call and a put of one strike meet in one row without comparing
    // doubles, and the map hands the rows out in rising strike order. The first contract sets the
    // row's strike; a later one on the same side replaces the symbol.
    std::map<std::int64_t, OptionChainRow> by_cents;
    auto place = [&](OptionContract const& contract, bool is_call) {
        auto [row, inserted] = by_cents.try_emplace(strike_in_units(contract.strike, StrikeUnit::Cent));
        if (inserted)
            row->second.strike = contract.strike;
        (is_call ? row->second.call : row->second.put) = contract.symbol;
    };
    for (auto const& contract : calls)
        place(contract, true);
    for (auto const& contract : puts)
        place(contract, false);

    OptionChainRows result { std::string(expiry_key), std::string(root), {} };
    result.rows.reserve(by_cents.size());
    for (auto& [cents, row] : by_cents)
        result.rows.push_back(std::move(row));
    return result;
}

bool reset_option_cache_epoch(OptionDataCache& cache, std::chrono::year_month_day date)
{
    if (cache.epoch == date)
        return false;
    cache.epoch = date;
    // Labels hold day counts worked out from the epoch, so entries built for the earlier date
    // cannot be kept.
    cache.roots.clear();
    return true;
}

bool ensure_option_root(OptionDataCache& cache, std::string_view root, Clock const& clock)
{
    if (root.empty() || find_root(cache, root))
        return false;
    OptionRootEntry entry;
    entry.root = std::string(root);
    // Expiries stay unset, which marks the root as asked for but not answered. True tells the
    // caller that this call added the root; an empty or known root gives false.
    entry.fetched_at = clock.monotonic();
    cache.roots.emplace(entry.root, std::move(entry));
    return true;
}

bool option_root_pending(OptionDataCache const& cache, std::string_view root)
{
    auto const* entry = find_root(cache, root);
    // A root that is not in the cache is not pending either, so false does not mean that its
    // expiries are there.
    return entry && !entry->expiries;
}

bool option_root_stale(
    OptionDataCache& cache, std::string_view root, std::chrono::steady_clock::duration max_age, Clock const& clock)
{
    auto* entry = find_root(cache, root);
    if (!entry || !entry->expiries)
        return false;
    auto const now = clock.monotonic();
    if (now - entry->fetched_at < max_age)
        return false;
    // Restarting the age here makes a stale root report true once per max_age instead of on each
    // call while a new answer is under way. This is why the cache is not const.
    entry->fetched_at = now;
    return true;
}

bool set_option_root_expiries(OptionDataCache& cache, std::string_view answered_root,
    std::vector<OptionExpiry> const& answered, Clock const& clock)
{
    auto* entry = find_root(cache, ascii_upper(answered_root));
    if (!entry)
        return false;
    std::vector<OptionExpiry> expiries;
    expiries.reserve(answered.size());
    for (auto const& expiry : answered) {
        auto const kind = expiry.kind ? std::optional<std::string_view> { *expiry.kind } : std::nullopt;
        // Label and key are rebuilt from date and kind, so the day count follows the cache's epoch
        // and not whatever label came with the answer.
        expiries.push_back(build_option_expiry(expiry.date, kind, cache.epoch));
    }
    entry->expiries = std::move(expiries);
    entry->fetched_at = clock.monotonic();
    return true;
}

bool fail_option_root(OptionDataCache& cache, std::string_view answered_root, Clock const& clock)
{
    auto* entry = find_root(cache, ascii_upper(answered_root));
    // A failure leaves expiries that arrived earlier in place, and their age unchanged.
    if (!entry || entry->expiries)
        return false;
    // An empty list counts as an answer: the root stops being pending, and option_root_stale can
    // report it once max_age has passed.
    entry->expiries.emplace();
    entry->fetched_at = clock.monotonic();
    return true;
}

std::vector<std::string> contracts_to_request(
    OptionDataCache& cache, std::string_view root, std::string_view date, Clock const& clock)
{
    std::vector<std::string> keys;
    auto* entry = find_root(cache, root);
    if (!entry || !entry->expiries)
        return keys;
    for (auto const& expiry : *entry->expiries) {
        if (expiry.date != date)
            continue;
        // The map for a date is made only once a listed expiry matches, so an unlisted date stays
        // NotCached in option_contracts_for and does not read as an empty chain.
        auto& date_keys = entry->contracts[expiry.date];
        if (date_keys.contains(expiry.key))
            continue;
        // The unset calls mark the key as requested. A second call for the same date finds the key
        // and returns only expiries that were added since, so nothing is asked for twice.
        date_keys.emplace(expiry.key, OptionContractsEntry { std::nullopt, {}, clock.monotonic() });
        keys.push_back(expiry.key);
    }
    return keys;
}

OptionContractsEntry* find_option_contracts(
    OptionDataCache& cache, std::string_view answered_root, std::string_view expiry_key)
{
    // Casting const away is valid because the cache passed in is itself not const; as_const
    // selects the overload that does the search.
    return const_cast<OptionContractsEntry*>(find_option_contracts(std::as_const(cache), answered_root, expiry_key));
}

OptionContractsEntry const* find_option_contracts(
    OptionDataCache const& cache, std::string_view answered_root, std::string_view expiry_key)
{
    // The date cut from the key finds the outer map, and the full key then finds the entry within
    // it.
    auto const* keys = find_date(cache, ascii_upper(answered_root), expiry_date_of_key(expiry_key));
    if (!keys)
        return nullptr;
    auto found = keys->find(expiry_key);
    return found == keys->end() ? nullptr : &found->second;
}

bool set_option_contracts(OptionDataCache& cache, std::string_view answered_root, std::string_view expiry_key,
    std::vector<OptionChainRow> const& rows, Clock const& clock)
{
    auto* entry = find_option_contracts(cache, answered_root, expiry_key);
    if (!entry)
        return false;
    std::vector<OptionContract> calls;
    std::vector<OptionContract> puts;
    for (auto const& row : rows) {
        if (row.call)
            calls.push_back({ row.strike, *row.call });
        if (row.put)
            puts.push_back({ row.strike, *row.put });
    }
    // Calls are set even when the answer has no call rows, because this optional alone marks the
    // entry as answered. An expiry with puts only would otherwise stay Requested.
    entry->calls = std::move(calls);
    entry->puts = std::move(puts);
    entry->fetched_at = clock.monotonic();
    return true;
}

bool fail_option_contracts(
    OptionDataCache& cache, std::string_view answered_root, std::string_view expiry_key, Clock const& clock)
{
    auto* entry = find_option_contracts(cache, answered_root, expiry_key);
    // As with roots, a failed refresh keeps the contracts already held. Only an entry still
    // waiting becomes an empty answer.
    if (!entry || entry->calls)
        return false;
    entry->calls.emplace();
    entry->puts.clear();
    entry->fetched_at = clock.monotonic();
    return true;
}

std::vector<std::string> pending_contract_keys(
    OptionDataCache const& cache, std::string_view root, std::string_view date)
{
    std::vector<std::string> keys;
    if (auto const* date_keys = find_date(cache, root, date)) {
        for (auto const& [key, entry] : *date_keys) {
            if (!entry.calls)
                keys.push_back(key);
        }
    }
    return keys;
}

std::vector<std::string> stale_contract_keys(OptionDataCache const& cache, std::string_view root, std::string_view date,
    std::chrono::steady_clock::duration max_age, Clock const& clock)
{
    std::vector<std::string> keys;
    auto const now = clock.monotonic();
    if (auto const* date_keys = find_date(cache, root, date)) {
        for (auto const& [key, entry] : *date_keys) {
            // Keys without an answer are left to pending_contract_keys. Nothing is written here,
            // unlike in option_root_stale, so an old key is listed on each call until
            // set_option_contracts renews its time.
            if (entry.calls && now - entry.fetched_at >= max_age)
                keys.push_back(key);
        }
    }
    return keys;
}

ContractLookup<OptionContract> option_contracts_for(
    OptionDataCache const& cache, std::string_view root, std::string_view date, PutCall right)
{
    auto const* date_keys = find_date(cache, root, date);
    if (!date_keys)
        return NotCached {};
    std::vector<OptionContract> contracts;
    for (auto const& [key, entry] : *date_keys) {
        // One unanswered key holds back the whole date. With the weekly key filled and the monthly
        // key still waiting, the result is Requested, so a caller cannot take half of the strikes
        // for all of them.
        if (!entry.calls)
            return Requested {};
        auto const& side = side_of(entry, right);
        contracts.insert(contracts.end(), side.begin(), side.end());
    }
    return contracts;
}

ContractLookup<std::string> entry_expiry_choices(OptionDataCache const& cache, std::string_view root)
{
    auto const* entry = find_root(cache, root);
    if (!entry)
        return NotCached {};
    if (!entry->expiries)
        return Requested {};
    std::vector<std::string> dates;
    std::set<std::string_view> seen;
    for (auto const& expiry : *entry->expiries) {
        // The set holds views into the cached expiries, which do not change during the loop. A
        // date listed as both weekly and monthly appears once, at its first position.
        if (seen.insert(expiry.date).second)
            dates.push_back(expiry.date);
    }
    return dates;
}

ContractLookup<double> entry_strike_choices(
    OptionDataCache const& cache, std::string_view root, std::string_view date, PutCall right)
{
    auto lookup = option_contracts_for(cache, root, date, right);
    if (std::holds_alternative<NotCached>(lookup))
        return NotCached {};
    if (std::holds_alternative<Requested>(lookup))
        return Requested {};
    std::vector<double> strikes;
    for (auto const& contract : std::get<std::vector<OptionContract>>(lookup))
        strikes.push_back(contract.strike);
    // A plain less-than on doubles is no valid sort order once a NaN is present; the integer keys
    // order any input.
    std::stable_sort(
        strikes.begin(), strikes.end(), [](double a, double b) { return total_order_key(a) < total_order_key(b); });
    std::vector<double> choices;
    for (double strike : strikes) {
        // Sorting has put equal strikes side by side, so comparing with the last kept one is
        // enough. A 17.5 strike under two expiry keys of the date is offered once.
        if (choices.empty()
            || strike_in_units(strike, StrikeUnit::Thousandth)
                != strike_in_units(choices.back(), StrikeUnit::Thousandth))
            choices.push_back(strike);
    }
    return choices;
}

std::optional<CellProblem> check_row_contract(OptionDataCache const& cache, EntryRow const& row)
{
    if (!is_option_kind(row.kind))
        return std::nullopt;
    auto const expiry = parse_expiry_date(row.expiry);
    auto const strike_text = trim(row.strike);
    auto const strike = parse_number(strike_text);
    // An empty result means that no problem was found or that the row cannot be judged yet.
    // Unfinished or unreadable cells fall in the second group and raise nothing here.
    if (!expiry || !strike || *strike <= 0)
        return std::nullopt;
    std::string_view const root = row.symbol;

    auto const dates = entry_expiry_choices(cache, root);
    // Only a received list can rule a date out. While the root is NotCached or Requested, the
    // check goes on without a verdict on the expiry.
    if (auto const* listed = std::get_if<std::vector<std::string>>(&dates);
        listed && std::find(listed->begin(), listed->end(), *expiry) == listed->end())
        return CellProblem { "No " + std::string(root) + " options expire on " + *expiry, EntryCell::Expiry };

    auto const right = row.kind == EntryKind::Call ? PutCall::Call : PutCall::Put;
    auto const lookup = option_contracts_for(cache, root, *expiry, right);
    auto const* contracts = std::get_if<std::vector<OptionContract>>(&lookup);
    if (!contracts)
        return std::nullopt;
    auto const wanted = strike_in_units(*strike, StrikeUnit::Thousandth);
    std::vector<std::string> symbols;
    for (auto const& contract : *contracts) {
        // Several contracts can share a strike, as a date may have more than one expiry key, so
        // every matching symbol is collected. Upper case without white space is the form compared
        // with the row's own symbol below.
        if (strike_in_units(contract.strike, StrikeUnit::Thousandth) == wanted)
            symbols.push_back(ascii_upper(remove_white_space(contract.symbol)));
    }
    if (symbols.empty())
        return CellProblem { "No " + std::string(strike_text) + " strike for " + std::string(root) + " on " + *expiry,
            EntryCell::Strike };

    auto const own = row_contract_symbol(row);
    if (!own || std::find(symbols.begin(), symbols.end(), *own) != symbols.end())
        return std::nullopt;
    std::vector<std::string> roots;
    for (auto const& symbol : symbols) {
        if (auto parts = parse_occ_symbol(symbol))
            roots.push_back(std::move(parts->root));
    }
    // With no readable root, or with the row's root among those found, there is no better root to
    // name. A row for SPX whose only match is an SPXW symbol is told that the contract trades
    // under SPXW.
    if (roots.empty() || std::find(roots.begin(), roots.end(), root) != roots.end())
        return std::nullopt;
    return CellProblem { "This contract trades under " + roots.front() + ", not " + std::string(root),
        EntryCell::Symbol };
}

} // namespace kovex::core

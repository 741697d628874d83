// Option contracts of the sandbox's option roots: their expiries and strikes, the contract a
// symbol names (padded to a six-character root or not), and quotes priced from the
// underlying's feed with Black-Scholes.
#pragma once

#include "feed.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::sandbox {

struct OptionContract {
    std::string root;
    std::uint32_t expiry { 0 }; // YYYYMMDD
    char right { 'C' }; // 'C' or 'P'
    double strike { 0 };
};

// The next expiries of an option root: six Fridays from a fixed start, as YYYYMMDD.
std::vector<std::uint32_t> const& option_expiries();
// The distance between listed strikes at an underlying price.
double strike_step(double underlying_price);
// The OCC symbol of a contract, its root padded to six characters ("KVXA  270108C00170000").
std::string padded_contract_symbol(OptionContract const& contract);

// The contract a symbol names: a root (trimmed; blanks pad it to six characters or not) and
// YYMMDD, C or P and the strike in thousandths as eight digits. None for any other text.
std::optional<OptionContract> read_contract_symbol(std::string_view symbol);

// A contract's quote with what only an option has.
struct OptionQuote {
    Quote quote;
    std::int64_t open_interest { 0 };
    double volatility { 0 }; // the model's, as a fraction
};

// Black-Scholes without dividends; `years` to expiry, `volatility` and `rate` as fractions.
double black_scholes(char right, double spot, double strike, double years, double volatility, double rate);

// The quote of a listed contract (a root with options, one of its expiries, a strike on the
// step of the underlying's price within half to twice it), priced from the underlying's quote
// at `now` and on the cent grid; volume and sizes come from the seed, the contract and the
// feed's step. None for a contract that is not listed.
std::optional<OptionQuote> option_quote(
    PriceFeed const& feed, std::string_view symbol, std::chrono::system_clock::time_point now);

} // namespace kovex::sandbox

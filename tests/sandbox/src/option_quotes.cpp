// Contract symbols and option quotes: a root's volatility with a smile over the strike's
// distance from the underlying, Black-Scholes on it, and a spread of a few cents around.
#include "option_quotes.h"

#include "mix.h"
#include "universe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace kovex::sandbox {

namespace {

// The yearly interest rate as a fraction, compounded continuously. `option_quote` hands it to
// `black_scholes`, whose parameter of the same name hides this constant inside that function.
constexpr double rate = 0.04;

// Only spaces go, at both ends, and the result is a view into the caller's characters, so it lives
// no longer than they do.
std::string_view trim(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool all_digits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The at-the-money volatility of a root's contracts.
double root_volatility(std::string_view root)
{
    struct Entry {
        std::string_view root;
        double volatility;
    };
    static constexpr std::array<Entry, 8> entries { {
        { "KVXA", 0.32 },
        { "SPX5", 0.18 },
        { "QQQN", 0.24 },
        { "$SPX", 0.16 },
        { "SPY", 0.17 },
        { "QQQ", 0.22 },
        { "AAPL", 0.27 },
        { "TSLA", 0.55 },
    } };
    for (auto const& entry : entries)
        if (entry.root == root)
            return entry.volatility;
    // A root outside the table is still priced, at 30%.
    return 0.30;
}

// Higher for strikes away from the price, more so below it, as quoted markets skew.
double smile_volatility(double base, double spot, double strike)
{
    // Moneyness is 0 at the money and negative for strikes below the price. With a base of 0.32, a
    // strike at 80% of spot gives ln 0.8 = -0.223 and a volatility near 0.388, while one at 125%
    // gives about 0.316.
    double const moneyness = std::log(strike / spot);
    return std::max(base * (1 - 0.5 * moneyness + 2.0 * moneyness * moneyness), 0.05);
}

double normal_cdf(double x)
{
    // The normal distribution written with erfc, which keeps precision in the far lower tail where
    // 1 minus a value near 1 would lose it.
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

// Years from `now` to 16:00 New York time (21:00 UTC in winter) on the expiry date, at least an
// hour so that a contract on its last day keeps some time value.
double years_to(std::uint32_t expiry, std::chrono::system_clock::time_point now)
{
    using namespace std::chrono;
    // Splits the digits of YYYYMMDD: 20270108 gives 2027, 1 and 8.
    year_month_day const date { year { static_cast<int>(expiry / 10000) }, month { (expiry / 100) % 100 },
        day { expiry % 100 } };
    auto const close = sys_days(date) + hours(21);
    double const seconds = duration<double>(close - now).count();
    // The hour also covers an instant after the close, where `seconds` is negative.
    // `black_scholes` divides by the root of this result, so it has to stay above 0.
    return std::max(seconds, 3600.0) / (365.0 * 86400.0);
}

double cents(double value)
{
    return round_decimal(value, money_places);
}

} // namespace

std::vector<std::uint32_t> const& option_expiries()
{
    static std::vector<std::uint32_t> const dates { 20270108, 20270115, 20270122, 20270129, 20270219, 20270319 };
    return dates;
}

double strike_step(double underlying_price)
{
    // The bounds belong to the wider step: a price of 100 steps by 5, 99.99 by 1, 20 by 1 and
    // 19.99 by 0.5.
    return underlying_price >= 100 ? 5 : underlying_price >= 20 ? 1 : 0.5;
}

std::string padded_contract_symbol(OptionContract const& contract)
{
    auto root = contract.root;
    // Shorter roots are filled with blanks and a longer one is left whole, because a bare resize
    // would cut it.
    if (root.size() < 6)
        root.resize(6, ' ');
    char tail[32];
    // 20270108 leaves 270108 and a strike of 170 becomes 00170000. Rounding rather than truncating
    // keeps a product that lands a hair under a whole number from losing a thousandth.
    std::snprintf(tail, sizeof tail, "%06u%c%08lld", contract.expiry % 1'000'000, contract.right,
        static_cast<long long>(std::llround(contract.strike * 1000)));
    return root + tail;
}

std::optional<OptionContract> read_contract_symbol(std::string_view symbol)
{
    // Six digits of date, one letter and eight digits of strike. The tail is cut from the end of
    // the symbol, so padded and unpadded roots read alike.
    constexpr std::size_t tail_size = 15;
    if (symbol.size() <= tail_size)
        return std::nullopt;
    auto const tail = symbol.substr(symbol.size() - tail_size);
    auto const root = trim(symbol.substr(0, symbol.size() - tail_size));
    auto const date = tail.substr(0, 6);
    char const right = tail[6];
    auto const strike = tail.substr(7);
    // The digit checks come before the conversions below, which would throw on other text. The
    // date is checked for digits only, and `option_quote` later matches it against the listed
    // expiries.
    if (root.empty() || root.size() > 6 || root.find(' ') != std::string_view::npos || !all_digits(date)
        || (right != 'C' && right != 'P') || !all_digits(strike))
        return std::nullopt;
    OptionContract contract;
    contract.root = std::string(root);
    // Two-digit years are read as 20YY: 270108 becomes 20270108, the form `option_expiries` lists.
    contract.expiry = 20'000'000 + static_cast<std::uint32_t>(std::stoul(std::string(date)));
    contract.right = right;
    contract.strike = static_cast<double>(std::stoll(std::string(strike))) / 1000;
    return contract;
}

double black_scholes(char right, double spot, double strike, double years, double volatility, double rate)
{
    double const root_t = std::sqrt(years);
    // Needs years, volatility, spot and strike above 0. `option_quote` meets this through the
    // floors in `years_to` and `smile_volatility` and its strike range.
    double const d1 = (std::log(spot / strike) + (rate + volatility * volatility / 2) * years) / (volatility * root_t);
    double const d2 = d1 - volatility * root_t;
    double const discount = std::exp(-rate * years);
    // Any letter but 'C' is priced as a put, so the caller must have checked it.
    if (right == 'C')
        return spot * normal_cdf(d1) - strike * discount * normal_cdf(d2);
    return strike * discount * normal_cdf(-d2) - spot * normal_cdf(-d1);
}

std::optional<OptionQuote> option_quote(
    PriceFeed const& feed, std::string_view symbol, std::chrono::system_clock::time_point now)
{
    auto const contract = read_contract_symbol(symbol);
    if (!contract || !has_options(contract->root))
        return std::nullopt;
    auto const& expiries = option_expiries();
    if (std::find(expiries.begin(), expiries.end(), contract->expiry) == expiries.end())
        return std::nullopt;
    auto const underlying = feed.quote(contract->root);
    if (!underlying)
        return std::nullopt;
    double const spot = underlying->last;
    double const strike = contract->strike;
    double const steps_off = strike / strike_step(spot);
    // At a spot of 170 the strikes run from 85 to 340 in fives: 170 is 34 steps, and 172.5 is 34.5
    // and refused. The tolerance absorbs the division's rounding error. The step is that of the
    // current price, so the listed strikes change as the underlying moves.
    if (strike < spot / 2 || strike > spot * 2 || std::abs(steps_off - std::round(steps_off)) > 1e-9)
        return std::nullopt;

    double const volatility = smile_volatility(root_volatility(contract->root), spot, strike);
    double const value
        = black_scholes(contract->right, spot, strike, years_to(contract->expiry, now), volatility, rate);
    // Both spellings of a contract draw the same numbers.
    auto const contract_draw = mix(feed.seed() ^ name_hash(padded_contract_symbol(*contract)));
    // Changes with each feed step, while `contract_draw` stays fixed for a seed and contract.
    // Spread and sizes come from this one, open interest and starting volume from the other.
    auto const step_draw = mix(contract_draw ^ mix(feed.steps() + 0x0971));
    // A contract worth less than a cent is still quoted at one.
    double const last = std::max(cents(value), 0.01);
    // One to three cents plus 1% of the price: a last of 3.00 has 4 to 6 cents on each side.
    double const half_spread = 0.01 * static_cast<double>(1 + step_draw % 3) + cents(last * 0.01);

    OptionQuote out;
    out.volatility = volatility;
    out.open_interest = static_cast<std::int64_t>(100 + (contract_draw >> 16) % 20'000);
    auto& quote = out.quote;
    quote.last = last;
    quote.bid = std::max(cents(last - half_spread), 0.0);
    // Holds the ask at least a cent above the bid, also where the bid was raised to 0.
    quote.ask = cents(std::max(last + half_spread, quote.bid + 0.01));
    quote.bid_size = static_cast<std::int64_t>(1 + (step_draw >> 8) % 50) * 10;
    quote.ask_size = static_cast<std::int64_t>(1 + (step_draw >> 16) % 50) * 10;
    // Contracts trade a few lots a step, from a volume the session started with.
    quote.volume = static_cast<std::int64_t>((contract_draw >> 32) % 2'000)
        + static_cast<std::int64_t>(feed.steps() * ((contract_draw >> 8) % 7));
    return out;
}

} // namespace kovex::sandbox

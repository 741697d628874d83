// Black–Scholes–Merton formulas for European options and the implied-volatility search.
#include <kovex/core/black_scholes.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kovex::core {

namespace {

constexpr double days_per_year = 365.0;
// The implied-volatility search stops when the volatility is known to this share of itself
// (or absolutely, below a volatility of 1).
constexpr double volatility_tolerance = 1e-10;

double normal_cdf(double x)
{
    return 0.5 * std::erfc(-x / std::numbers::sqrt2);
}

double normal_pdf(double x)
{
    return std::exp(-0.5 * x * x) / std::sqrt(2.0 * std::numbers::pi);
}

struct Terms {
    double d1 { 0 };
    double d2 { 0 };
    double sqrt_years { 0 };
    double rate_discount { 0 };
    double dividend_discount { 0 };
};

bool usable_market(EuropeanOption const& option)
{
    return std::isfinite(option.spot) && std::isfinite(option.strike) && std::isfinite(option.years)
        && std::isfinite(option.rate) && std::isfinite(option.dividend_yield) && option.spot > 0 && option.strike > 0
        && option.years > 0;
}

std::optional<Terms> terms_of(EuropeanOption const& option)
{
    if (!usable_market(option) || !std::isfinite(option.volatility) || !(option.volatility > 0))
        return std::nullopt;
    Terms terms;
    terms.sqrt_years = std::sqrt(option.years);
    double const spread = option.volatility * terms.sqrt_years;
    if (!std::isfinite(spread) || !(spread > 0))
        return std::nullopt;
    // Dividing each part by the spread on its own keeps d1 and d2 finite and apart for
    // volatilities whose square would overflow.
    terms.d1 = std::log(option.spot / option.strike) / spread
        + (option.rate - option.dividend_yield) * option.years / spread + 0.5 * spread;
    terms.d2 = terms.d1 - spread;
    terms.rate_discount = std::exp(-option.rate * option.years);
    terms.dividend_discount = std::exp(-option.dividend_yield * option.years);
    return terms;
}

std::optional<double> finite_or_none(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

double price_of(EuropeanOption const& option, Terms const& t)
{
    double const spot = option.spot * t.dividend_discount;
    double const strike = option.strike * t.rate_discount;
    if (option.right == OptionRight::Call)
        return spot * normal_cdf(t.d1) - strike * normal_cdf(t.d2);
    return strike * normal_cdf(-t.d2) - spot * normal_cdf(-t.d1);
}

double raw_vega_of(EuropeanOption const& option, Terms const& t)
{
    return option.spot * t.dividend_discount * normal_pdf(t.d1) * t.sqrt_years;
}

} // namespace

std::optional<double> option_price(EuropeanOption const& option)
{
    auto const t = terms_of(option);
    if (!t)
        return std::nullopt;
    return finite_or_none(price_of(option, *t));
}

std::optional<double> option_delta(EuropeanOption const& option)
{
    auto const t = terms_of(option);
    if (!t)
        return std::nullopt;
    if (option.right == OptionRight::Call)
        return finite_or_none(t->dividend_discount * normal_cdf(t->d1));
    return finite_or_none(-t->dividend_discount * normal_cdf(-t->d1));
}

std::optional<double> option_gamma(EuropeanOption const& option)
{
    auto const t = terms_of(option);
    if (!t)
        return std::nullopt;
    return finite_or_none(t->dividend_discount * normal_pdf(t->d1) / (option.spot * option.volatility * t->sqrt_years));
}

std::optional<double> option_theta(EuropeanOption const& option)
{
    auto const t = terms_of(option);
    if (!t)
        return std::nullopt;
    double const spot = option.spot * t->dividend_discount;
    double const strike = option.strike * t->rate_discount;
    double const decay = -spot * normal_pdf(t->d1) * option.volatility / (2.0 * t->sqrt_years);
    double const per_year = option.right == OptionRight::Call
        ? decay - option.rate * strike * normal_cdf(t->d2) + option.dividend_yield * spot * normal_cdf(t->d1)
        : decay + option.rate * strike * normal_cdf(-t->d2) - option.dividend_yield * spot * normal_cdf(-t->d1);
    return finite_or_none(per_year / days_per_year);
}

std::optional<double> option_vega(EuropeanOption const& option)
{
    auto const t = terms_of(option);
    if (!t)
        return std::nullopt;
    return finite_or_none(raw_vega_of(option, *t) / 100.0);
}

std::optional<double> option_rho(EuropeanOption const& option)
{
    auto const t = terms_of(option);
    if (!t)
        return std::nullopt;
    double const strike_years = option.strike * option.years * t->rate_discount;
    double const per_unit
        = option.right == OptionRight::Call ? strike_years * normal_cdf(t->d2) : -strike_years * normal_cdf(-t->d2);
    return finite_or_none(per_unit / 10000.0);
}

std::optional<double> implied_volatility(
    EuropeanOption const& option, double price, int max_newton_steps, double initial_volatility)
{
    if (!usable_market(option) || !std::isfinite(price) || !std::isfinite(initial_volatility)
        || !(initial_volatility > 0) || max_newton_steps < 1)
        return std::nullopt;

    // The price rises strictly with the volatility from the discounted intrinsic value (at 0)
    // towards the discounted spot or strike (at infinity); outside that range nothing solves.
    double const spot = option.spot * std::exp(-option.dividend_yield * option.years);
    double const strike = option.strike * std::exp(-option.rate * option.years);
    bool const call = option.right == OptionRight::Call;
    double const lower = std::max(call ? spot - strike : strike - spot, 0.0);
    double const upper = call ? spot : strike;
    if (!(price > lower && price < upper))
        return std::nullopt;

    // Prices are only as exact as a few units in the last place of the larger discounted
    // amount; a price difference below that, or a vega below the informative share of it,
    // says nothing more about the volatility.
    double const scale = std::max(spot, strike);
    double const price_noise = 8.0 * std::numeric_limits<double>::epsilon() * scale;
    double const informative_vega = implied_volatility_min_vega * scale;
    // Past this spread (volatility times root of the years) the price is the upper limit to
    // the last place, so no higher volatility is worth trying.
    double const highest = 40.0 / std::sqrt(option.years);
    // Doublings and halvings of the bracket, apart from the Newton steps.
    int bracket_steps_left = 100;
    int newton_steps_left = max_newton_steps;

    struct Trial {
        double volatility { 0 };
        double difference { 0 }; // the price at `volatility` less the target
        double vega { 0 }; // per unit of volatility
    };
    EuropeanOption priced = option;
    auto const try_volatility = [&](double volatility) -> std::optional<Trial> {
        priced.volatility = volatility;
        auto const t = terms_of(priced);
        if (!t)
            return std::nullopt;
        Trial trial { volatility, price_of(priced, *t) - price, raw_vega_of(priced, *t) };
        if (!std::isfinite(trial.difference) || !std::isfinite(trial.vega))
            return std::nullopt;
        return trial;
    };
    auto const close_enough = [&](Trial const& trial) {
        return std::abs(trial.difference)
            <= std::max(price_noise, trial.vega * volatility_tolerance * std::max(1.0, trial.volatility));
    };
    auto const answer = [&](Trial const& trial) -> std::optional<double> {
        if (!(trial.vega >= informative_vega))
            return std::nullopt;
        return trial.volatility;
    };

    // The bracket [low, high] holds the solution: the price at 0 is the lower limit, below the
    // target, and the upper bound doubles from the first guess until the price there reaches it.
    double low = 0.0;
    auto at = try_volatility(std::min(initial_volatility, highest));
    if (!at)
        return std::nullopt;
    while (at->difference < 0) {
        if (close_enough(*at))
            return answer(*at);
        if (at->volatility >= highest || --bracket_steps_left < 0)
            return std::nullopt;
        low = at->volatility;
        at = try_volatility(std::min(2.0 * at->volatility, highest));
        if (!at)
            return std::nullopt;
    }
    double high = at->volatility;

    // Newton steps while they stay inside the bracket and at least halve the step before;
    // otherwise, and once the Newton budget is spent, the bracket is halved.
    double previous_step = high - low;
    for (;;) {
        if (close_enough(*at) || high - low <= volatility_tolerance * std::max(1.0, high))
            return answer(*at);
        double next = at->volatility - at->difference / at->vega;
        bool const newton = newton_steps_left > 0 && next > low && next < high
            && std::abs(next - at->volatility) <= 0.5 * previous_step;
        if (newton) {
            --newton_steps_left;
        } else {
            if (--bracket_steps_left < 0)
                return std::nullopt;
            next = 0.5 * (low + high);
        }
        previous_step = std::abs(next - at->volatility);
        at = try_volatility(next);
        if (!at)
            return std::nullopt;
        if (at->difference > 0)
            high = next;
        else
            low = next;
    }
}

} // namespace kovex::core

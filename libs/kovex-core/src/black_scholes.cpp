// Black–Scholes–Merton formulas for European options and the implied-volatility search.
#include <kovex/core/black_scholes.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kovex::core {

namespace {

constexpr double days_per_year = 365.0;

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
    EuropeanOption const& option, double price, int max_iterations, double initial_volatility)
{
    if (!usable_market(option) || !std::isfinite(price) || !std::isfinite(initial_volatility)
        || !(initial_volatility > 0) || max_iterations < 1)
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

    double const tolerance = 1e-12 * std::max(1.0, price);
    double volatility = initial_volatility;
    double low = 0.0;
    double high = std::numeric_limits<double>::infinity();
    EuropeanOption trial = option;
    for (int i = 0; i < max_iterations; ++i) {
        trial.volatility = volatility;
        auto const t = terms_of(trial);
        if (!t)
            return std::nullopt;
        double const difference = price_of(trial, *t) - price;
        if (!std::isfinite(difference))
            return std::nullopt;
        if (std::abs(difference) <= tolerance)
            return volatility;
        if (difference > 0)
            high = volatility;
        else
            low = volatility;
        double next = volatility - difference / raw_vega_of(trial, *t);
        // A Newton step that leaves the bracket (or a flat vega) falls back to halving the
        // bracket, or to doubling while no volatility above the solution is known yet.
        if (!(next > low && next < high))
            next = std::isfinite(high) ? 0.5 * (low + high) : 2.0 * volatility;
        volatility = next;
    }
    if (!std::isfinite(volatility) || !(volatility > 0))
        return std::nullopt;
    return volatility;
}

} // namespace kovex::core

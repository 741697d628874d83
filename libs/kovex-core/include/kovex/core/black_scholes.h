// Black–Scholes prices, sensitivities and implied volatility of a European option.
#pragma once

#include <cstdint>
#include <optional>

namespace kovex::core {

enum class OptionRight : std::uint8_t { Call, Put };

// Every figure below is absent when an input is not finite, the spot, strike, years or
// volatility is not above 0, or the figure itself would not be finite.
struct EuropeanOption {
    OptionRight right { OptionRight::Call };
    double spot { 0 };
    double strike { 0 };
    double years { 0 }; // time to expiry in years of 365 days
    double volatility { 0 }; // annual, as a fraction: 0.25 for 25 %
    double rate { 0 }; // risk-free rate, continuously compounded, as a fraction
    double dividend_yield { 0 }; // continuous, as a fraction
};

std::optional<double> option_price(EuropeanOption const& option);
std::optional<double> option_delta(EuropeanOption const& option);
std::optional<double> option_gamma(EuropeanOption const& option);
// Change of the price over one calendar day (1/365 of a year).
std::optional<double> option_theta(EuropeanOption const& option);
// Change of the price for one volatility point (0.01).
std::optional<double> option_vega(EuropeanOption const& option);
// Change of the price for one basis point of the rate (0.0001).
std::optional<double> option_rho(EuropeanOption const& option);

// A price whose vega (per unit of volatility) at its implied volatility is below this share
// of the larger of the discounted spot and strike carries no information on the volatility:
// deep out of the money, where the price is about 0, or at its intrinsic limit.
inline constexpr double implied_volatility_min_vega = 1e-7;

// The volatility at which the option (its `volatility` ignored) is worth `price`, to within
// the price's own precision. The search brackets the volatility between 0 and an upper bound
// that doubles from `initial_volatility` until it prices above `price`, takes up to
// `max_newton_steps` Newton steps that stay inside the bracket and shrink it fast enough, and
// halves the bracket otherwise (up to 100 doublings and halvings in all). Absent when the
// inputs are unusable, no volatility can give the price (at or outside the no-arbitrage
// bounds), the price carries no information (vega below `implied_volatility_min_vega`) or the
// search does not converge: never a value short of the solution.
std::optional<double> implied_volatility(
    EuropeanOption const& option, double price, int max_newton_steps, double initial_volatility = 1.0);

} // namespace kovex::core

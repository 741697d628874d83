// Black–Scholes figures against hand-computed values, the implied-volatility search and unusable inputs.
#include <kovex/core/black_scholes.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

using namespace kovex::core;

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

EuropeanOption make_option(OptionRight right, double spot, double strike, double years, double volatility, double rate,
    double dividend_yield = 0)
{
    EuropeanOption option;
    option.right = right;
    option.spot = spot;
    option.strike = strike;
    option.years = years;
    option.volatility = volatility;
    option.rate = rate;
    option.dividend_yield = dividend_yield;
    return option;
}

std::string describe(EuropeanOption const& o)
{
    return std::string(o.right == OptionRight::Call ? "call" : "put") + " S=" + std::to_string(o.spot)
        + " K=" + std::to_string(o.strike) + " T=" + std::to_string(o.years) + " vol=" + std::to_string(o.volatility)
        + " r=" + std::to_string(o.rate) + " q=" + std::to_string(o.dividend_yield);
}

} // namespace

TEST(BlackScholes, MatchesHandComputedValues)
{
    struct Case {
        EuropeanOption option;
        double price, delta, gamma, theta, vega, rho;
    };
    for (auto const& c : std::array<Case, 4> { {
             { make_option(OptionRight::Call, 100, 100, 1, 0.2, 0.05), 10.450584, 0.636831, 0.0187620, -0.0175727,
                 0.375240, 0.00532325 },
             { make_option(OptionRight::Put, 100, 100, 1, 0.2, 0.05), 5.573526, -0.363169, 0.0187620, -0.00454214,
                 0.375240, -0.00418905 },
             { make_option(OptionRight::Call, 100, 110, 0.5, 0.3, 0.03, 0.02), 4.857811, 0.370885, 0.0176918,
                 -0.0224287, 0.265377, 0.00161154 },
             { make_option(OptionRight::Put, 100, 110, 0.5, 0.3, 0.03, 0.02), 14.215141, -0.619164, 0.0176918,
                 -0.0189471, 0.265377, -0.00380658 },
         } }) {
        auto const& o = c.option;
        EXPECT_NEAR(option_price(o).value_or(not_a_number), c.price, 1e-6) << describe(o);
        EXPECT_NEAR(option_delta(o).value_or(not_a_number), c.delta, 1e-6) << describe(o);
        EXPECT_NEAR(option_gamma(o).value_or(not_a_number), c.gamma, 1e-7) << describe(o);
        EXPECT_NEAR(option_theta(o).value_or(not_a_number), c.theta, 1e-7) << describe(o);
        EXPECT_NEAR(option_vega(o).value_or(not_a_number), c.vega, 1e-6) << describe(o);
        EXPECT_NEAR(option_rho(o).value_or(not_a_number), c.rho, 1e-8) << describe(o);
    }
}

TEST(BlackScholes, CallAndPutKeepParity)
{
    for (double strike : { 50.0, 95.0, 100.0, 130.0, 400.0 }) {
        auto call = make_option(OptionRight::Call, 100, strike, 0.75, 0.35, 0.04, 0.015);
        auto put = call;
        put.right = OptionRight::Put;
        double const forward_gap = 100 * std::exp(-0.015 * 0.75) - strike * std::exp(-0.04 * 0.75);
        EXPECT_NEAR(*option_price(call) - *option_price(put), forward_gap, 1e-9) << describe(call);
        EXPECT_NEAR(*option_delta(call) - *option_delta(put), std::exp(-0.015 * 0.75), 1e-12) << describe(call);
    }
}

TEST(BlackScholes, UnusableInputsGiveNoFigure)
{
    auto const base = make_option(OptionRight::Call, 100, 100, 1, 0.2, 0.05);
    auto with = [&](auto change) {
        auto option = base;
        change(option);
        return option;
    };
    for (auto const& option : std::array<EuropeanOption, 12> {
             with([](auto& o) { o.years = 0; }),
             with([](auto& o) { o.years = -0.5; }),
             with([](auto& o) { o.volatility = 0; }),
             with([](auto& o) { o.volatility = -0.2; }),
             with([](auto& o) { o.spot = 0; }),
             with([](auto& o) { o.strike = -1; }),
             with([](auto& o) { o.spot = not_a_number; }),
             with([](auto& o) { o.strike = infinity; }),
             with([](auto& o) { o.years = not_a_number; }),
             with([](auto& o) { o.volatility = infinity; }),
             with([](auto& o) { o.rate = not_a_number; }),
             with([](auto& o) { o.dividend_yield = -infinity; }),
         }) {
        EXPECT_EQ(option_price(option), std::nullopt) << describe(option);
        EXPECT_EQ(option_delta(option), std::nullopt) << describe(option);
        EXPECT_EQ(option_gamma(option), std::nullopt) << describe(option);
        EXPECT_EQ(option_theta(option), std::nullopt) << describe(option);
        EXPECT_EQ(option_vega(option), std::nullopt) << describe(option);
        EXPECT_EQ(option_rho(option), std::nullopt) << describe(option);
    }
}

TEST(BlackScholes, ExtremeInputsStayFinite)
{
    for (auto const& option : std::array<EuropeanOption, 6> {
             make_option(OptionRight::Call, 100, 100, 1, 1e6, 0.05),
             make_option(OptionRight::Put, 100, 100, 1, 1e300, 0.05),
             make_option(OptionRight::Call, 100, 100, 1e-300, 0.2, 0.05),
             make_option(OptionRight::Put, 1e300, 1e-300, 1, 0.2, 0.05),
             make_option(OptionRight::Call, 100, 100, 1e300, 0.2, 0.05),
             make_option(OptionRight::Put, 100, 100, 1, 1e-300, 0.05),
         }) {
        for (auto const figure : { option_price(option), option_delta(option), option_gamma(option),
                 option_theta(option), option_vega(option), option_rho(option) }) {
            if (figure) {
                EXPECT_TRUE(std::isfinite(*figure)) << describe(option);
            }
        }
    }
    // An unbounded volatility makes the call worth the spot and the put the discounted strike.
    EXPECT_NEAR(*option_price(make_option(OptionRight::Call, 100, 100, 1, 1e300, 0.05)), 100, 1e-9);
    EXPECT_NEAR(*option_price(make_option(OptionRight::Put, 100, 100, 1, 1e300, 0.05)), 100 * std::exp(-0.05), 1e-9);
}

TEST(ImpliedVolatility, RecoversTheVolatilityOfAPrice)
{
    for (auto const& option : std::array<EuropeanOption, 6> {
             make_option(OptionRight::Call, 100, 100, 1, 0.2, 0.05),
             make_option(OptionRight::Put, 100, 100, 1, 0.2, 0.05),
             make_option(OptionRight::Call, 100, 130, 0.25, 0.45, 0.04, 0.01),
             make_option(OptionRight::Put, 100, 70, 0.1, 0.6, 0.04),
             make_option(OptionRight::Call, 100, 60, 2, 0.15, 0.03),
             make_option(OptionRight::Put, 50, 55, 0.05, 2.5, 0.0),
         }) {
        double const price = *option_price(option);
        auto const solved = implied_volatility(option, price, 100);
        ASSERT_TRUE(solved) << describe(option);
        EXPECT_NEAR(*solved, option.volatility, 1e-7) << describe(option);
        auto repriced = option;
        repriced.volatility = *solved;
        EXPECT_NEAR(*option_price(repriced), price, 1e-9) << describe(option);
    }
}

TEST(ImpliedVolatility, StopsAtTheIterationCapWithTheVolatilityReached)
{
    auto option = make_option(OptionRight::Call, 100, 100, 1, 0.2, 0.05);
    double const target = *option_price(option);
    // One step from 1.0 is one Newton step, inside the bracket (0, 1).
    option.volatility = 1.0;
    double const one_step = 1.0 - (*option_price(option) - target) / (*option_vega(option) * 100);
    EXPECT_NEAR(implied_volatility(option, target, 1).value_or(not_a_number), one_step, 1e-12);
    // At the money the search from 1.0 settles well within five steps.
    EXPECT_NEAR(implied_volatility(option, target, 5).value_or(not_a_number), 0.2, 1e-6);
}

TEST(ImpliedVolatility, UnreachablePricesAndUnusableInputsGiveNone)
{
    auto const call = make_option(OptionRight::Call, 100, 90, 1, 0, 0.05);
    auto const put = make_option(OptionRight::Put, 100, 110, 1, 0, 0.0);
    auto expired = call;
    expired.years = 0;
    auto no_spot = call;
    no_spot.spot = not_a_number;
    struct Case {
        EuropeanOption option;
        double price;
        int cap;
    };
    for (auto const& c : std::array<Case, 10> { {
             { call, 0, 5 },
             { call, -1, 5 },
             { call, not_a_number, 5 },
             { call, 12, 5 }, // below the discounted intrinsic value of 14.39
             { call, 100, 5 }, // the spot itself is the limit at infinite volatility
             { put, 9.99, 5 }, // below the intrinsic value of 10
             { put, 111, 5 },
             { call, 20, 0 },
             { expired, 20, 5 },
             { no_spot, 20, 5 },
         } })
        EXPECT_EQ(implied_volatility(c.option, c.price, c.cap), std::nullopt)
            << describe(c.option) << " price=" << c.price << " cap=" << c.cap;
    EXPECT_EQ(implied_volatility(call, 20, 5, 0.0), std::nullopt);
    EXPECT_EQ(implied_volatility(call, 20, 5, not_a_number), std::nullopt);
}

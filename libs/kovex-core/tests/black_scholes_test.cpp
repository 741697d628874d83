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

// Stands in for a missing figure: EXPECT_NEAR fails on any comparison with it, so an absent result
// is reported as a failure instead of being dereferenced.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The volatility comes before the rate. Both are doubles given as fractions, 0.2 for 20 percent,
// so swapping them compiles without complaint.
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

// std::to_string writes six decimals, so a tiny input such as 1e-300 shows as 0.000000 in a
// failure message.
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
        // Theta is per calendar day, vega per percentage point of volatility and rho per basis
        // point of the rate. For the first option the yearly theta of about -6.414 divided by 365
        // gives -0.01757, a vega of 37.524 becomes 0.37524 and a rho of 53.2325 becomes
        // 0.00532325.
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
        // The tolerances follow the number of decimals written in the table, so they differ from
        // figure to figure.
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
    // The strikes run from deep in the money to far out of it for the call, and the reverse for
    // the put.
    for (double strike : { 50.0, 95.0, 100.0, 130.0, 400.0 }) {
        auto call = make_option(OptionRight::Call, 100, strike, 0.75, 0.35, 0.04, 0.015);
        auto put = call;
        put.right = OptionRight::Put;
        // Call minus put equals the discounted spot less the discounted strike, whatever the
        // volatility. For a strike of 50 that is 98.8813 - 48.5223 = 50.3590.
        double const forward_gap = 100 * std::exp(-0.015 * 0.75) - strike * std::exp(-0.04 * 0.75);
        EXPECT_NEAR(*option_price(call) - *option_price(put), forward_gap, 1e-9) << describe(call);
        // Differentiating the parity by the spot leaves only the dividend discount, about 0.98881
        // here, the same for each strike.
        EXPECT_NEAR(*option_delta(call) - *option_delta(put), std::exp(-0.015 * 0.75), 1e-12) << describe(call);
    }
}

TEST(BlackScholes, UnusableInputsGiveNoFigure)
{
    auto const base = make_option(OptionRight::Call, 100, 100, 1, 0.2, 0.05);
    // Copies the valid option and lets the caller spoil one field, so that each refusal below can
    // be put down to that field alone.
    auto with = [&](auto change) {
        auto option = base;
        change(option);
        return option;
    };
    // Zero and negative values are tried on the fields that must be positive, NaN and infinity on
    // others as well. The rate and the dividend yield are tested only with values that are not
    // finite, since a negative rate is usable.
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
    // These values push intermediate results out of the range of a double: the square of 1e300
    // overflows, for example, and that of 1e-300 falls to zero.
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
            // No figure is an accepted answer here; a figure that is infinite or NaN is not.
            if (figure) {
                EXPECT_TRUE(std::isfinite(*figure)) << describe(option);
            }
        }
    }
    // An unbounded volatility makes the call worth the spot and the put the discounted strike.
    EXPECT_NEAR(*option_price(make_option(OptionRight::Call, 100, 100, 1, 1e300, 0.05)), 100, 1e-9);
    // The discounted strike is about 95.1229.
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
        // A budget of 100 Newton steps, far above the 5 used in the later tests.
        auto const solved = implied_volatility(option, price, 100);
        ASSERT_TRUE(solved) << describe(option);
        EXPECT_NEAR(*solved, option.volatility, 1e-7) << describe(option);
        // Pricing the answer again checks the result on the price side too, with a tighter bound
        // than the one on the volatility.
        auto repriced = option;
        repriced.volatility = *solved;
        EXPECT_NEAR(*option_price(repriced), price, 1e-9) << describe(option);
    }
}

TEST(ImpliedVolatility, ConvergesByHalvingWhenTheNewtonBudgetRunsOut)
{
    auto option = make_option(OptionRight::Call, 100, 100, 1, 0.2, 0.05);
    double const target = *option_price(option);
    // One Newton step from 1.0 is far from 0.2; the bracket is halved from there on, to the
    // solution, rather than the one-step volatility coming back.
    option.volatility = 1.0;
    // Vega is per percentage point, so it is multiplied by 100 to match a volatility given as a
    // fraction. The price at 1.0 is about 39.840 against a target of 10.451, and the slope is
    // about 34.294, which puts the step at roughly 0.143.
    double const one_step = 1.0 - (*option_price(option) - target) / (*option_vega(option) * 100);
    // Makes sure that the single step really misses; otherwise the next check could pass without
    // any halving.
    ASSERT_GT(std::abs(one_step - 0.2), 0.01);
    EXPECT_NEAR(implied_volatility(option, target, 1).value_or(not_a_number), 0.2, 1e-9);
    // At the money the search from 1.0 settles well within five steps.
    EXPECT_NEAR(implied_volatility(option, target, 5).value_or(not_a_number), 0.2, 1e-6);
}

// The volatility that gives `price` found by plain halving to the last place, or none when
// no volatility up to a million does.
std::optional<double> halved_volatility(EuropeanOption option, double price)
{
    // The price rises with the volatility, so this test turns from false to true once, which is
    // what makes halving valid. It writes to the function's own copy of the option.
    auto const above = [&](double volatility) {
        option.volatility = volatility;
        return *option_price(option) >= price;
    };
    // From here on the price at low is below the target, or low is still 0 and was never priced.
    // The loop below brings high to a volatility that reaches the target.
    double low = 0;
    double high = 1;
    // Doubles the upper end until it is high enough and moves the lower end up behind it. A
    // solution of 125.73 ends with the bracket 64 to 128.
    while (!above(high)) {
        low = high;
        high *= 2;
        // The twentieth doubling gives 1048576, the first value past a million, and the search
        // gives up there.
        if (high > 1e6)
            return std::nullopt;
    }
    // Ordinary prices stop much earlier; the large count is for prices already met at almost no
    // volatility, where high keeps halving towards zero.
    for (int i = 0; i < 2000 && high - low > 0; ++i) {
        double const middle = 0.5 * (low + high);
        // Once no double lies between the two ends, the midpoint rounds to one of them and the
        // bracket can shrink no further.
        if (middle <= low || middle >= high)
            break;
        (above(middle) ? high : low) = middle;
    }
    // If high has fallen this far, the price is met with practically no volatility, so it is the
    // intrinsic value or less and fixes no volatility.
    if (!(high > 1e-100))
        return std::nullopt;
    return high;
}

// Whether the option's price at its volatility says anything about the volatility.
bool informative(EuropeanOption const& option)
{
    // Both amounts are discounted to today, so that the larger one gives the scale on which the
    // sensitivity is judged.
    double const spot = option.spot * std::exp(-option.dividend_yield * option.years);
    double const strike = option.strike * std::exp(-option.rate * option.years);
    // Vega is turned back into the change per whole unit of volatility before it is compared. An
    // option without a vega counts as saying nothing.
    return option_vega(option).value_or(0) * 100 >= implied_volatility_min_vega * std::max(spot, strike);
}

TEST(ImpliedVolatility, SolvesShortDatedPricesOrGivesNone)
{
    // A day to expiry at the chain's rate. The first three prices are those that once came back
    // as 2.67e25, 9.5e22 and 0.486; the others are the pricer's at the volatility named.
    double const day = 0.0027397;
    auto const put105 = make_option(OptionRight::Put, 100, 105, day, 2.505, 0.04079);
    auto const call50 = make_option(OptionRight::Call, 100, 50, day, 2.5, 0.04079);
    auto const put110 = make_option(OptionRight::Put, 100, 110, day, 0.05, 0.04079);
    // The pricer refuses a volatility of 0, yet a solution is expected for this option below: the
    // search does not need a usable volatility in its input.
    auto const call100 = make_option(OptionRight::Call, 100, 100, day, 0, 0.04079);
    struct Case {
        EuropeanOption option;
        double price;
        // No value means that the search must decline. It need not equal the option's own
        // volatility, because the price decides: the 50-strike call carries 2.5 but at 50.0071 the
        // answer is 3.95.
        std::optional<double> expected;
        char const* why;
    };
    for (auto const& c : std::array<Case, 8> { {
             { put105, 1.49835e-06, std::nullopt, "below the discounted intrinsic value of 4.99" },
             { call50, 50.0071, 3.9502082, "above the intrinsic value of 50.0056" },
             { put110, 9.98438, std::nullopt, "below the discounted intrinsic value of 9.98771" },
             { put105, *option_price(put105), 2.505, "in the money, a vega of 2" },
             { call50, *option_price(call50), std::nullopt, "a vega of 1.2e-6: the price says nothing" },
             { put110, *option_price(put110), std::nullopt, "the intrinsic value itself" },
             { call100, 99.9, 125.7308464, "the upper bound doubles seven times" },
             { call100, 99.99999, std::nullopt, "a vega of 1.4e-6 near the spot" },
         } }) {
        auto const solved = implied_volatility(c.option, c.price, 5);
        // An independent answer, so that the solver is checked against the pricer itself and not
        // only against the figures in the table.
        auto const reference = halved_volatility(c.option, c.price);
        // The reference is left out when none is expected, because plain halving may still find a
        // volatility where the vega is too small for the solver to accept one.
        if (c.expected) {
            ASSERT_TRUE(solved && reference) << describe(c.option) << ": " << c.why;
            EXPECT_NEAR(*solved, *reference, 1e-6) << describe(c.option) << ": " << c.why;
            EXPECT_NEAR(*solved, *c.expected, 1e-6) << describe(c.option) << ": " << c.why;
        } else {
            EXPECT_EQ(solved, std::nullopt) << describe(c.option) << ": " << c.why;
        }
    }
}

TEST(ImpliedVolatility, RecoversEveryInformativePriceOfAGridWithTheChainBudget)
{
    // The loops below try 2 * 8 * 6 * 6 * 3 * 2 = 3456 options.
    int solved_count = 0;
    int none_count = 0;
    for (auto right : { OptionRight::Call, OptionRight::Put })
        for (double strike : { 50.0, 80.0, 95.0, 100.0, 105.0, 125.0, 160.0, 200.0 })
            for (double years : { 1.0 / 365, 7.0 / 365, 30.0 / 365, 0.25, 1.0, 3.0 })
                for (double volatility : { 0.05, 0.12, 0.3, 0.7, 1.5, 2.5 })
                    for (double rate : { -0.01, 0.04079, 0.1 })
                        for (double dividend_yield : { 0.0, 0.03 }) {
                            auto const option
                                = make_option(right, 100, strike, years, volatility, rate, dividend_yield);
                            double const price = *option_price(option);
                            // The price comes from the pricer at a known volatility, so the right
                            // answer is known for each option of the grid.
                            auto const solved = implied_volatility(option, price, 5);
                            // A returned volatility must be right in any case, even for an
                            // uninformative price. Giving none is allowed only where the price is
                            // uninformative; the reverse is not required.
                            if (solved) {
                                ++solved_count;
                                EXPECT_NEAR(*solved, volatility, 1e-6) << describe(option);
                            } else {
                                ++none_count;
                                EXPECT_FALSE(informative(option)) << describe(option) << " price=" << price;
                            }
                        }
    // Most of the grid is informative; the rest is far from the money at short dates.
    EXPECT_GT(solved_count, 2 * none_count);
}

TEST(ImpliedVolatility, UnreachablePricesAndUnusableInputsGiveNone)
{
    // With a volatility of 0 in the option, only the price can lead to a result. Prices between
    // 14.39 and 100 are the reachable ones for this call.
    auto const call = make_option(OptionRight::Call, 100, 90, 1, 0, 0.05);
    // At a rate of zero nothing is discounted: the put is worth at least 10 and less than its
    // strike of 110, which rules out 111.
    auto const put = make_option(OptionRight::Put, 100, 110, 1, 0, 0.0);
    auto expired = call;
    expired.years = 0;
    auto no_spot = call;
    no_spot.spot = not_a_number;
    struct Case {
        EuropeanOption option;
        double price;
        // The budget of Newton steps. A budget of 0 gives none, even for the reachable price of
        // 20, instead of going straight to halving.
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
    // The same call and price with an unusable fourth argument: zero and NaN are both refused.
    EXPECT_EQ(implied_volatility(call, 20, 5, 0.0), std::nullopt);
    EXPECT_EQ(implied_volatility(call, 20, 5, not_a_number), std::nullopt);
}

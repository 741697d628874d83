// The built-in order defaults and the working values read from stored ones.
#include <kovex/core/orders/order_defaults.h>

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <string_view>

using namespace kovex::core;

namespace {

// NaN makes ordered comparisons false, so a plain range check such as "below zero" does not catch
// it. The tables below use it to pin the explicit handling.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

} // namespace

TEST(OrderDefaults, BuiltInDefaultsOpenADayLimitOrderOfOne)
{
    auto const defaults = default_order_defaults();
    EXPECT_EQ(defaults.order_type, "Limit");
    EXPECT_EQ(defaults.time_in_force, "DAY");
    EXPECT_EQ(defaults.quantity, 1.0);
    EXPECT_FALSE(defaults.skip_preview);
    EXPECT_TRUE(defaults.follow_live_price);
    // The stored amount starts out empty, while the working value read further down is 25000. The
    // fallback lives in the reader, so an unset amount can be told from one stored as 25000.
    EXPECT_EQ(defaults.review_above, std::nullopt);

    EXPECT_FALSE(order_defaults_is_market(defaults));
    EXPECT_EQ(order_defaults_tif(defaults), TimeInForce::Day);
    EXPECT_EQ(order_defaults_review_above(defaults), 25000.0);
    EXPECT_EQ(order_defaults_quantity(defaults), 1.0);
}

// A stored order type is matched exactly, without trimming or folding case. This is stricter than
// the order gate, which reads " market" as MARKET.
TEST(OrderDefaults, OnlyExactlyMarketOpensAMarketOrder)
{
    struct Case {
        std::string_view order_type;
        bool expected;
    };
    for (auto [order_type, expected] : std::array<Case, 6> { {
             { "Market", true },
             { "market", false },
             { "MARKET", false },
             { "Market ", false },
             { "Limit", false },
             { "", false },
         } }) {
        OrderDefaults defaults;
        defaults.order_type = order_type;
        EXPECT_EQ(order_defaults_is_market(defaults), expected) << '"' << order_type << '"';
    }
}

TEST(OrderDefaults, TimeInForceReadsExactTextsAndFallsBackToDay)
{
    struct Case {
        std::string_view text;
        TimeInForce expected;
    };
    // EXT is a duration the order gate knows, but as a stored default it falls back to Day just
    // like a misspelt text.
    for (auto [text, expected] : std::array<Case, 8> { {
             { "GTC", TimeInForce::Gtc },
             { "IOC", TimeInForce::Ioc },
             { "FOK", TimeInForce::Fok },
             { "DAY", TimeInForce::Day },
             { "EXT", TimeInForce::Day },
             { "gtc", TimeInForce::Day },
             { " GTC", TimeInForce::Day },
             { "", TimeInForce::Day },
         } }) {
        OrderDefaults defaults;
        defaults.time_in_force = text;
        EXPECT_EQ(order_defaults_tif(defaults), expected) << '"' << text << '"';
    }
}

TEST(OrderDefaults, ReviewAboveKeepsZeroOrPositiveFiniteAmounts)
{
    struct Case {
        std::optional<double> stored;
        double expected;
    };
    // Zero is a real setting and must not be taken for "unset". Negative, missing and non-finite
    // amounts give 25000.
    for (auto [stored, expected] : std::array<Case, 8> { {
             { 0.0, 0.0 },
             { 1e6, 1e6 },
             { 0.5, 0.5 },
             { -5.0, 25000.0 },
             { std::nullopt, 25000.0 },
             { infinity, 25000.0 },
             { -infinity, 25000.0 },
             { not_a_number, 25000.0 },
         } }) {
        OrderDefaults defaults;
        defaults.review_above = stored;
        // std::optional has no stream operator, so the stored value goes through the printer of
        // the test library.
        EXPECT_EQ(order_defaults_review_above(defaults), expected) << testing::PrintToString(stored);
    }
}

TEST(OrderDefaults, QuantityIsAWholeNumberFromOneTo999999)
{
    struct Case {
        double stored;
        double expected;
    };
    // Halves round up, as 2.5 gives 3 where rounding to even would give 2. The result is then held
    // between 1 and 999999. Infinity gives 1 and not the upper bound, so the check for finite
    // values has to come before the clamp. 1e300 is finite and does clamp to 999999; converting it
    // to an integer type before clamping would be undefined.
    for (auto [stored, expected] : std::array<Case, 12> { {
             { 0.0, 1.0 },
             { 2.5, 3.0 },
             { 2.4, 2.0 },
             { 1.5, 2.0 },
             { -4.0, 1.0 },
             { 1234567.0, 999999.0 },
             { 999999.4, 999999.0 },
             { 1e300, 999999.0 },
             { -1e300, 1.0 },
             { not_a_number, 1.0 },
             { infinity, 1.0 },
             { -infinity, 1.0 },
         } }) {
        OrderDefaults defaults;
        defaults.quantity = stored;
        EXPECT_EQ(order_defaults_quantity(defaults), expected) << stored;
    }
}

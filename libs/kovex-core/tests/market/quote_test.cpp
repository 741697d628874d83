// Quote merge, the 52-week price figures, the option metrics and the venue text before a bar.
#include <kovex/core/market/quote.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

using namespace kovex::core;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Fills the fields with values derived from base, each figure at its own offset, so that a merge
// which copies one figure into another or skips one shows up in same_fields. With base 10, last is
// 11 and low52 is 32, and the extra figures start at 40.
Quote full_quote(std::string symbol, double base)
{
    Quote q;
    q.symbol = std::move(symbol);
    q.last = base + 1;
    q.last_trade = base + 2;
    q.regular_last = base + 3;
    q.net_change = base + 4;
    q.bid = base + 5;
    q.ask = base + 6;
    q.bid_size = base + 7;
    q.ask_size = base + 8;
    q.open = base + 9;
    q.close = base + 10;
    q.high = base + 11;
    q.low = base + 12;
    q.volume = base + 13;
    q.mid_price = base + 14;
    q.spread = base + 15;
    q.dividend = base + 16;
    q.avg_volume = base + 17;
    q.market_cap = base + 18;
    q.pe = base + 19;
    q.shares_out = base + 20;
    q.high52 = base + 21;
    q.low52 = base + 22;
    for (std::size_t i = 0; i < q.extra_figures.size(); ++i)
        q.extra_figures[i] = base + 30 + static_cast<double>(i);
    q.trade_time = static_cast<std::int64_t>(base) * 1000 + 1;
    q.quote_time = static_cast<std::int64_t>(base) * 1000 + 2;
    q.bid_exchange = "BX" + std::to_string(static_cast<int>(base));
    q.ask_exchange = "AX" + std::to_string(static_cast<int>(base));
    // The tick and the ssr flag have too few values to follow base, so they flip at 50: base 10
    // gives 1 and false, base 70 gives -1 and true. Two test quotes must lie on different sides of
    // 50 for a merge of these fields to be noticed.
    q.tick = static_cast<std::int8_t>(base > 50 ? -1 : 1);
    q.ssr = base > 50;
    q.extra_time = static_cast<std::int64_t>(base) * 1000 + 3;
    return q;
}

// Compares field by field with exact equality, which suits copied values; a NaN in either quote
// would make it false. A field added to Quote has to be added here and in full_quote, or the merge
// tests will pass without looking at it.
bool same_fields(Quote const& a, Quote const& b)
{
    return a.symbol == b.symbol && a.last == b.last && a.last_trade == b.last_trade && a.regular_last == b.regular_last
        && a.net_change == b.net_change && a.bid == b.bid && a.ask == b.ask && a.bid_size == b.bid_size
        && a.ask_size == b.ask_size && a.open == b.open && a.close == b.close && a.high == b.high && a.low == b.low
        && a.volume == b.volume && a.mid_price == b.mid_price && a.spread == b.spread && a.dividend == b.dividend
        && a.avg_volume == b.avg_volume && a.market_cap == b.market_cap && a.pe == b.pe && a.shares_out == b.shares_out
        && a.high52 == b.high52 && a.low52 == b.low52 && a.extra_figures == b.extra_figures
        && a.trade_time == b.trade_time && a.quote_time == b.quote_time && a.bid_exchange == b.bid_exchange
        && a.ask_exchange == b.ask_exchange && a.tick == b.tick && a.ssr == b.ssr && a.extra_time == b.extra_time;
}

// Builds a quote with just the inputs of the 52-week figures. Whatever is passed as nullopt stays
// absent, and last_trade is absent unless a test wants it to compete with last.
Quote priced(std::optional<double> high52, std::optional<double> low52, std::optional<double> last,
    std::optional<double> last_trade = std::nullopt)
{
    Quote q;
    q.symbol = "AAPL";
    q.high52 = high52;
    q.low52 = low52;
    q.last = last;
    q.last_trade = last_trade;
    return q;
}

// Used in failure messages, where an absent figure has to be told apart from a zero.
std::string show(std::optional<double> value)
{
    return value ? std::to_string(*value) : std::string("none");
}

// 2024-03-01 15:00 UTC, two weeks before the 2024-03-15 expiry used below.
constexpr std::int64_t march_first_ms = 1'709'305'200'000;
// 2024-03-15 16:00 New York (daylight time since 10 March) is 20:00 UTC.
constexpr std::int64_t march_fifteenth_close_ms = 1'710'532'800'000;

// Builds the contract that option_metrics is expected to arrive at, so that its figures can be
// compared with those of the pricing functions. The rate is taken from option_metrics_rate, so a
// change of that constant does not break the tests.
EuropeanOption contract_at(OptionRight right, double spot, double strike, std::int64_t now_ms, std::int64_t expiry_ms,
    double volatility, double dividend_yield)
{
    EuropeanOption option;
    option.right = right;
    option.spot = spot;
    option.strike = strike;
    // The division by 1000 is done on integers and drops a started second before the conversion to
    // years of 365 days. From 1 March 15:00 UTC to the close on 15 March there are 1,227,600
    // seconds, which is 14.2083 days or about 0.0389 years.
    option.years = static_cast<double>((expiry_ms - now_ms) / 1000) / 86400.0 / 365.0;
    option.volatility = volatility;
    option.rate = option_metrics_rate;
    option.dividend_yield = dividend_yield;
    return option;
}

} // namespace

TEST(MergeQuoteFields, ReplacesOnlyTheFieldsTheUpdateCarries)
{
    auto const stored = full_quote("AAPL", 10);

    // The update names another symbol on purpose: the merge has to take the bid and leave "AAPL"
    // in place.
    auto merged = stored;
    Quote bid_only;
    bid_only.symbol = "MSFT";
    bid_only.bid = 99.5;
    merge_quote_fields(merged, bid_only);
    auto expected = stored;
    expected.bid = 99.5;
    EXPECT_TRUE(same_fields(merged, expected));

    // An update without any field must change nothing, so absent fields may not wipe stored ones.
    merged = stored;
    merge_quote_fields(merged, Quote {});
    EXPECT_TRUE(same_fields(merged, stored));

    // A full update replaces all the compared fields except the symbol, hence an expected quote
    // with base 70 that is still named "AAPL".
    merged = stored;
    merge_quote_fields(merged, full_quote("MSFT", 70));
    expected = full_quote("AAPL", 70);
    EXPECT_TRUE(same_fields(merged, expected));
}

// Starts from a quote that has nothing but a symbol. The extra figures are merged by position, so
// setting number 4 leaves number 3 absent, and an ssr of false has to arrive as false.
TEST(MergeQuoteFields, FillsAnEmptyQuoteAndCarriesTheExtraFieldsOneByOne)
{
    Quote stored;
    stored.symbol = "SPY";
    Quote update;
    update.extra_figures[4] = 1.25;
    update.extra_time = 42;
    update.ssr = false;
    update.bid_exchange = "NYSE";
    merge_quote_fields(stored, update);
    EXPECT_EQ(stored.symbol, "SPY");
    EXPECT_EQ(stored.extra_figures[4], 1.25);
    EXPECT_EQ(stored.extra_figures[3], std::nullopt);
    EXPECT_EQ(stored.extra_time, 42);
    EXPECT_EQ(stored.ssr, false);
    EXPECT_EQ(stored.bid_exchange, "NYSE");
    EXPECT_EQ(stored.bid, std::nullopt);
}

// last_trade wins over last, here 11 over 10; last is the fallback, and with neither there is no
// price.
TEST(QuotePrice, PrefersTheLastTrade)
{
    EXPECT_EQ(quote_price(priced(std::nullopt, std::nullopt, 10, 11)), 11);
    EXPECT_EQ(quote_price(priced(std::nullopt, std::nullopt, 10)), 10);
    EXPECT_EQ(quote_price(priced(std::nullopt, std::nullopt, std::nullopt)), std::nullopt);
}

// The stored high can lag behind the market, so a price above it becomes the high: 150 with a
// price of 155 gives 155. The price is the one quote_price picks, which is why a last_trade of 160
// counts although last is 140. A missing or NaN price leaves the high alone, but a high that is
// zero, NaN or absent gives none, and the price does not stand in for it.
TEST(QuoteHigh52, WidensTheHighByThePrice)
{
    struct Case {
        Quote quote;
        std::optional<double> expected;
    };
    for (auto const& [quote, expected] : std::array<Case, 8> { {
             { priced(150, std::nullopt, 155), 155 },
             { priced(150, std::nullopt, 140), 150 },
             { priced(150, std::nullopt, 140, 160), 160 },
             { priced(150, std::nullopt, std::nullopt), 150 },
             { priced(150, std::nullopt, not_a_number), 150 },
             { priced(0, std::nullopt, 155), std::nullopt },
             { priced(not_a_number, std::nullopt, 155), std::nullopt },
             { priced(std::nullopt, std::nullopt, 155), std::nullopt },
         } })
        EXPECT_EQ(quote_high52(quote), expected) << "high52 " << show(quote.high52) << " last " << show(quote.last);
}

// The mirror image of the high, with one more condition: a price of zero is ignored, since it
// would otherwise pull each low down to 0. In the row with last 200 and last_trade 90 the trade
// price sets the low to 90. A low of zero or an absent one gives none, whatever the price.
TEST(QuoteLow52, NarrowsTheLowByAPositivePrice)
{
    struct Case {
        Quote quote;
        std::optional<double> expected;
    };
    for (auto const& [quote, expected] : std::array<Case, 7> { {
             { priced(std::nullopt, 100, 95), 95 },
             { priced(std::nullopt, 100, 105), 100 },
             { priced(std::nullopt, 100, 0), 100 },
             { priced(std::nullopt, 100, not_a_number), 100 },
             { priced(std::nullopt, 100, 200, 90), 90 },
             { priced(std::nullopt, 0, 95), std::nullopt },
             { priced(std::nullopt, std::nullopt, 95), std::nullopt },
         } })
        EXPECT_EQ(quote_low52(quote), expected) << "low52 " << show(quote.low52) << " last " << show(quote.last);
}

// The distance is measured from the widened high, which is what keeps it from rising above zero: a
// price of 210 over a stored high of 200 makes the high 210 and the result 0, not 5. Below the
// high, 150 against 200 gives (150 - 200) / 200 * 100 = -25. Without a finite price or a usable
// high there is no result.
TEST(QuotePctOffHigh, IsZeroOrBelow)
{
    struct Case {
        Quote quote;
        std::optional<double> expected;
    };
    for (auto const& [quote, expected] : std::array<Case, 7> { {
             { priced(200, std::nullopt, 150), -25 },
             { priced(200, std::nullopt, 210), 0 },
             { priced(200, std::nullopt, 300, 100), -50 },
             { priced(200, std::nullopt, std::nullopt), std::nullopt },
             { priced(200, std::nullopt, not_a_number), std::nullopt },
             { priced(0, std::nullopt, 150), std::nullopt },
             { priced(infinity, std::nullopt, 150), std::nullopt },
         } })
        EXPECT_EQ(quote_pct_off_high(quote), expected)
            << "high52 " << show(quote.high52) << " last " << show(quote.last);
}

// Without a bar the whole trimmed text is returned, and with several the first one ends it.
// Trimming covers Unicode spaces too, here a no-break space and an em space, and must not cut into
// the bytes of a letter such as "ü".
TEST(TextBeforeBar, TakesTheTrimmedTextBeforeTheFirstBar)
{
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    for (auto [text, expected] : std::array<Case, 7> { {
             { "AB | CD EF", "AB" },
             { "  AB  ", "AB" },
             { "|X", "" },
             { "", "" },
             { "\u00a0NSDQ\u2003|ARCA|BATS", "NSDQ" },
             { "   |", "" },
             { "Zürich", "Zürich" },
         } })
        EXPECT_EQ(text_before_bar(text), expected) << text;
}

// The volatility may come as a fraction or as a percentage, and the size decides: up to and
// including 5 it is a fraction, above 5 it is divided by 100. So 5 stays 5, which is 500%, while
// 5.5 becomes 0.055. A price of 3.0 is supplied as well, and the usable volatility takes
// precedence over it.
TEST(OptionMetrics, ReadsTheSuppliedVolatility)
{
    // A clock set by hand fixes the time to expiry; with the real time the contract would have
    // expired and the function would give none.
    ManualClock clock(march_first_ms);
    struct Case {
        double iv;
        double used;
    };
    for (auto [iv, used] : std::array<Case, 5> { {
             { 30, 0.30 },
             { 0.3, 0.3 },
             { 5, 5 },
             { 5.5, 0.055 },
             { 4.8, 4.8 },
         } }) {
        auto const metrics = option_metrics(100, 105, OptionRight::Call, iv, 3.0, "2024-03-15", 0.01, clock);
        ASSERT_TRUE(metrics) << iv;
        EXPECT_DOUBLE_EQ(metrics->iv, used) << iv;
    }
}

// The expected contract ends at 20:00 UTC. Taking the winter offset of New York, which holds on 1
// March but no longer on the expiry day, would add an hour and shift the figures beyond what
// EXPECT_DOUBLE_EQ allows.
TEST(OptionMetrics, ComputesTheFiguresOfTheContractToTheNewYorkClose)
{
    ManualClock clock(march_first_ms);
    for (auto right : { OptionRight::Call, OptionRight::Put }) {
        auto const metrics = option_metrics(100, 105, right, 0.25, std::nullopt, "2024-03-15", 0.01, clock);
        ASSERT_TRUE(metrics);
        auto const option = contract_at(right, 100, 105, march_first_ms, march_fifteenth_close_ms, 0.25, 0.01);
        EXPECT_DOUBLE_EQ(metrics->iv, 0.25);
        EXPECT_DOUBLE_EQ(metrics->delta, *option_delta(option));
        EXPECT_DOUBLE_EQ(metrics->gamma, *option_gamma(option));
        EXPECT_DOUBLE_EQ(metrics->theta, *option_theta(option));
        EXPECT_DOUBLE_EQ(metrics->vega, *option_vega(option));
        EXPECT_DOUBLE_EQ(metrics->rho, *option_rho(option));
    }
}

TEST(OptionMetrics, SolvesTheVolatilityFromThePriceWithoutOne)
{
    ManualClock clock(march_first_ms);
    auto const option = contract_at(OptionRight::Put, 100, 100, march_first_ms, march_fifteenth_close_ms, 0.4, 0.0);
    double const price = *option_price(option);
    // An absent, a zero and a negative volatility all count as not supplied and lead to the
    // solver.
    for (auto iv : { std::optional<double> {}, std::optional<double> { 0.0 }, std::optional<double> { -3.0 } }) {
        auto const metrics = option_metrics(100, 100, OptionRight::Put, iv, price, "2024-03-15", 0.0, clock);
        ASSERT_TRUE(metrics) << show(iv);
        EXPECT_NEAR(metrics->iv, 0.4, 1e-6) << show(iv);
        EXPECT_NEAR(metrics->delta, *option_delta(option), 1e-6) << show(iv);
    }
}

// Close to expiry an option far from the strike is worth almost exactly its intrinsic value, and
// then many volatilities fit the same price. The solver has to give none there, as a number would
// look like a real result.
TEST(OptionMetrics, SolvesADayBeforeExpiryOrGivesNoneRatherThanAWrongVolatility)
{
    constexpr std::int64_t day_ms = 86'400'000;
    ManualClock clock(march_fifteenth_close_ms - day_ms);
    // Prices a contract on a spot of 100 with one day left, so that a row can name the volatility
    // that went into its price.
    auto const priced = [&](OptionRight right, double strike, double volatility) {
        return *option_price(contract_at(
            right, 100, strike, march_fifteenth_close_ms - day_ms, march_fifteenth_close_ms, volatility, 0));
    };
    struct Case {
        OptionRight right;
        double strike;
        double price;
        std::optional<double> iv;
        std::string_view label;
    };
    // The two calls at strike 50 mark the border: 50.0071 still holds enough time value to yield
    // 3.95, while the price made from 2.5 does not. In the last row one standard deviation over
    // the day is 0.05 * sqrt(1/365), about 0.26% of the spot, against a put 10 points in the
    // money. The put at 105 has an intrinsic value of 5, so a price near zero fits no volatility.
    for (auto const& c : std::array<Case, 6> { {
             { OptionRight::Put, 105, priced(OptionRight::Put, 105, 2.505), 2.505, "in the money" },
             { OptionRight::Call, 100, priced(OptionRight::Call, 100, 0.3), 0.3, "at the money" },
             { OptionRight::Call, 50, 50.0071, 3.9501795, "deep in the money, far above the first guess" },
             { OptionRight::Call, 50, priced(OptionRight::Call, 50, 2.5), std::nullopt, "a price with no information" },
             { OptionRight::Put, 105, 1.49835e-06, std::nullopt, "below the intrinsic value" },
             { OptionRight::Put, 110, priced(OptionRight::Put, 110, 0.05), std::nullopt, "the intrinsic value" },
         } }) {
        auto const metrics = option_metrics(100, c.strike, c.right, std::nullopt, c.price, "2024-03-15", 0, clock);
        // Presence is compared first and ends the test on a mismatch, so below both optionals are
        // known to hold a value.
        ASSERT_EQ(metrics.has_value(), c.iv.has_value()) << c.label;
        if (metrics) {
            EXPECT_NEAR(metrics->iv, *c.iv, 1e-6) << c.label;
        }
    }
}

// A yield of -0.5 must give the very same delta and theta as 0, so exact equality is used instead
// of a tolerance.
TEST(OptionMetrics, CountsANegativeDividendYieldAsZero)
{
    ManualClock clock(march_first_ms);
    auto const negative = option_metrics(100, 95, OptionRight::Call, 0.3, std::nullopt, "2024-03-15", -0.5, clock);
    auto const zero = option_metrics(100, 95, OptionRight::Call, 0.3, std::nullopt, "2024-03-15", 0.0, clock);
    ASSERT_TRUE(negative && zero);
    EXPECT_EQ(negative->delta, zero->delta);
    EXPECT_EQ(negative->theta, zero->theta);
}

// Text after the tenth byte is ignored, which lets a full timestamp pass as its date. The ten
// bytes must still form a real day: "2024-02-30" has the right shape but is refused.
TEST(OptionMetrics, ReadsTheFirstTenBytesOfTheExpiry)
{
    ManualClock clock(march_first_ms);
    struct Case {
        std::string_view expiry;
        bool readable;
    };
    for (auto [expiry, readable] : std::array<Case, 9> { {
             { "2024-03-15", true },
             { "2024-03-15T00:00:00Z", true },
             { "2024-03-15é", true },
             { "2024-03-1é", false }, // the tenth byte ends inside "é": read whole, not a date
             { "2024-02-30", false },
             { "15/03/2024", false },
             { "2024-03", false },
             { "", false },
             { "tomorrow", false },
         } })
        EXPECT_EQ(
            option_metrics(100, 100, OptionRight::Call, 0.3, std::nullopt, expiry, 0, clock).has_value(), readable)
            << expiry;
}

// The time left is counted in whole seconds and must be at least one: 1000 ms before the close is
// one second, 999 ms rounds down to zero and gives none. With zero time the formulas would divide
// by zero.
TEST(OptionMetrics, EndsAtFourInTheAfternoonNewYorkTime)
{
    struct Case {
        std::int64_t now_ms;
        bool live;
    };
    for (auto [now_ms, live] : std::array<Case, 4> { {
             { march_fifteenth_close_ms - 1000, true },
             { march_fifteenth_close_ms - 999, false }, // less than one whole second left
             { march_fifteenth_close_ms, false },
             { march_fifteenth_close_ms + 3'600'000, false },
         } }) {
        ManualClock clock(now_ms);
        EXPECT_EQ(
            option_metrics(100, 100, OptionRight::Call, 0.3, std::nullopt, "2024-03-15", 0, clock).has_value(), live)
            << now_ms;
    }
}

// The clock stands two weeks before expiry, so the inputs of each row and not the time are the
// reason for the missing result.
TEST(OptionMetrics, GivesNoneWithoutUsableInputs)
{
    ManualClock clock(march_first_ms);
    struct Case {
        double underlying, strike;
        std::optional<double> iv, price;
        std::string_view label;
    };
    // The last two rows break the bounds of a call price. With spot 100 and strike 80 the
    // intrinsic value is 20, so 1.0 is too low, and a call is not worth more than its spot, so 150
    // is too high. No volatility can produce either price.
    for (auto const& c : std::array<Case, 10> { {
             { 100, 100, std::nullopt, std::nullopt, "no volatility and no price" },
             { 100, 100, 0.0, 0.0, "zero volatility and zero price" },
             { 100, 100, not_a_number, not_a_number, "NaN volatility and price" },
             { 0, 100, 0.3, std::nullopt, "zero underlying" },
             { 100, -5, 0.3, std::nullopt, "negative strike" },
             { not_a_number, 100, 0.3, std::nullopt, "NaN underlying" },
             { 100, infinity, 0.3, std::nullopt, "infinite strike" },
             { 100, 100, infinity, std::nullopt, "infinite volatility" },
             { 100, 80, std::nullopt, 1.0, "price below intrinsic value" },
             { 100, 100, std::nullopt, 150.0, "price above the spot" },
         } })
        EXPECT_EQ(option_metrics(c.underlying, c.strike, OptionRight::Call, c.iv, c.price, "2024-03-15", 0, clock),
            std::nullopt)
            << c.label;
}

// Price inputs of the order entry: parsing, resolving against a quote, rounding and labels.
#include <kovex/core/order_entry/price_input.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

using namespace kovex::core;

namespace {

// Follows a typed price from text to number: parse_price_input yields either an absolute price or
// an offset, resolve_price_input applies it to a quote or a parent price, and apply_price_offset
// with offset_from_price covers the same move for exits and back again. Most tests walk a table of
// cases, check that a value is present before comparing it, and stream the case into the failure
// message. Tests share only constants and small builders, so they can run in any order. Where the
// exact decimal result matters the comparison is EXPECT_EQ; EXPECT_DOUBLE_EQ allows a difference
// of up to 4 units in the last place.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Leaves the source empty, which makes the parser read the text as the price itself: "12.50" means
// 12.5, and empty text is an error rather than a zero offset.
PriceInput absolute(std::string text)
{
    return PriceInput { std::move(text), std::nullopt };
}
// With a source set, the same text is read as an offset from that source's value, so "-1", "0" and
// "" all parse here although they fail as absolute prices.
PriceInput from(PriceSource source, std::string text)
{
    return PriceInput { std::move(text), source };
}

// Serves failure messages only. The name is turned into a std::string so that both arms of the
// conditional have a common type that can be appended with +.
std::string describe(PriceInput const& input)
{
    return "'" + input.text + "' from " + (input.source ? std::string(price_source_name(*input.source)) : "none");
}

} // namespace

TEST(PriceSourceName, NamesEachSource)
{
    EXPECT_EQ(price_source_name(PriceSource::Trg), "TRG");
}

// A case without a price marks text that has to be refused. Zero is refused too, so code behind
// the parser can rely on an absolute price being above 0.
TEST(ParsePriceInput, AbsolutePriceMustBePositiveAndFinite)
{
    struct Case {
        std::string_view text;
        std::optional<double> price;
    };
    // The outer braces belong to std::array and the inner ones to the C array inside it.
    // Surrounding spaces, a leading plus and an exponent are accepted. "inf" and "1e400" cover two
    // ways to reach infinity, by name and by exceeding the largest double (about 1.8e308).
    for (auto [text, price] : std::array<Case, 9> { {
             { "12.50", 12.5 },
             { " 1e2 ", 100 },
             { "+3", 3 },
             { "0", std::nullopt },
             { "-1", std::nullopt },
             { "abc", std::nullopt },
             { "inf", std::nullopt },
             { "1e400", std::nullopt },
             { "", std::nullopt },
         } }) {
        auto parsed = parse_price_input(absolute(std::string(text)));
        if (!price) {
            EXPECT_FALSE(parsed) << text;
            continue;
        }
        // Has to be fatal: reading an empty optional is undefined and std::get throws if the
        // variant holds the other alternative. ASSERT_TRUE leaves the whole test, so cases after a
        // failing one are not run.
        ASSERT_TRUE(parsed && std::holds_alternative<AbsolutePrice>(*parsed)) << text;
        EXPECT_EQ(std::get<AbsolutePrice>(*parsed).price, *price) << text;
    }
}

// Unlike absolute prices, offsets may be zero, negative or blank, since the base comes from the
// source; blank text means "exactly at the source".
TEST(ParsePriceInput, OffsetTakesSignPercentAndEmptyText)
{
    struct Case {
        std::string_view text;
        std::optional<PriceOffset> offset;
    };
    // A percentage stays in percent with a flag, so "-2%" becomes -2 and true, not -0.02. The
    // percent sign must directly follow the number: "2 %" fails, and so does "%" with no number at
    // all.
    for (auto const& [text, offset] : std::array<Case, 8> { {
             { "", PriceOffset { 0, false, PriceSource::Bid } },
             { "  ", PriceOffset { 0, false, PriceSource::Bid } },
             { "-2%", PriceOffset { -2, true, PriceSource::Bid } },
             { "+0.05", PriceOffset { 0.05, false, PriceSource::Bid } },
             { "0", PriceOffset { 0, false, PriceSource::Bid } },
             { "2 %", std::nullopt },
             { "%", std::nullopt },
             { "not_a_number", std::nullopt },
         } }) {
        auto parsed = parse_price_input(from(PriceSource::Bid, std::string(text)));
        if (!offset) {
            EXPECT_FALSE(parsed) << text;
            continue;
        }
        ASSERT_TRUE(parsed && std::holds_alternative<PriceOffset>(*parsed)) << text;
        EXPECT_EQ(std::get<PriceOffset>(*parsed), *offset) << text;
    }
}

// Same notation as the offsets above but without a source: blank gives 0, outer spaces are
// ignored, and the result is an amount plus the percent flag.
TEST(ParseOffsetInput, ReadsAmountAndPercent)
{
    // The parentheses around the braced value are needed because the preprocessor would otherwise
    // split the macro's arguments at the comma inside the braces.
    EXPECT_EQ(parse_offset_input(" "), (OffsetAmount { 0, false }));
    EXPECT_EQ(parse_offset_input(" 1.5% "), (OffsetAmount { 1.5, true }));
    EXPECT_EQ(parse_offset_input("-0.25"), (OffsetAmount { -0.25, false }));
    EXPECT_EQ(parse_offset_input("x%"), std::nullopt);
}

// Each quote is built so that a wrong choice of field shows up as a different number or as a value
// where none is expected.
TEST(SourceQuoteValue, PicksTheQuoteFieldOfEachSource)
{
    // last and last_trade differ on purpose: 1.4 shows that last_trade was read and 1.5 that last
    // was. The middle of bid and ask is (1.0 + 1.2) / 2 = 1.1, distinct from both.
    PricingQuote const full { .bid = 1.0, .ask = 1.2, .last = 1.5, .last_trade = 1.4 };
    PricingQuote const bid_only { .bid = 1.0, .ask = std::nullopt, .last = std::nullopt, .last_trade = std::nullopt };
    PricingQuote const no_last { .bid = 1.0, .ask = 2.0, .last = std::nullopt, .last_trade = std::nullopt };
    // last holds a usable 1.7, yet PriceSource::Last must give nothing: a last_trade that is
    // present but 0 is not replaced by last.
    PricingQuote const bad_trade { .bid = 1.0, .ask = 2.0, .last = 1.7, .last_trade = 0.0 };
    // NaN and infinity sit in optionals that do have a value, so checking for presence alone would
    // let them through as prices.
    PricingQuote const bad_values { .bid = not_a_number, .ask = infinity, .last = -1.0, .last_trade = std::nullopt };
    struct Case {
        std::string_view name;
        PriceSource source;
        PricingQuote quote;
        SecurityKind security;
        std::optional<double> value;
    };
    // The stock mark takes 1.4 from last_trade and falls back to (1.0 + 2.0) / 2 = 1.5 when the
    // quote has neither last field, while the option mark is the middle, 1.1, even though a trade
    // price exists. Trg and Nat give nothing even with a full quote, because their bases are
    // passed in elsewhere: a parent price and a net price reference.
    for (auto const& [name, source, quote, security, value] : std::array<Case, 13> { {
             { "bid", PriceSource::Bid, full, SecurityKind::Stock, 1.0 },
             { "ask", PriceSource::Ask, full, SecurityKind::Stock, 1.2 },
             { "last prefers last_trade", PriceSource::Last, full, SecurityKind::Stock, 1.4 },
             { "last_trade present but not positive", PriceSource::Last, bad_trade, SecurityKind::Stock, std::nullopt },
             { "mid", PriceSource::Mid, full, SecurityKind::Stock, 1.1 },
             { "mid needs both sides", PriceSource::Mid, bid_only, SecurityKind::Stock, std::nullopt },
             { "stock mark is last", PriceSource::Mark, full, SecurityKind::Stock, 1.4 },
             { "stock mark falls back to mid", PriceSource::Mark, no_last, SecurityKind::Stock, 1.5 },
             { "option mark is the mid", PriceSource::Mark, full, SecurityKind::Option, 1.1 },
             { "trg is never a quote value", PriceSource::Trg, full, SecurityKind::Stock, std::nullopt },
             { "nat is never a quote value", PriceSource::Nat, full, SecurityKind::Option, std::nullopt },
             { "not_a_number bid does not count", PriceSource::Bid, bad_values, SecurityKind::Stock, std::nullopt },
             { "infinite ask does not count", PriceSource::Ask, bad_values, SecurityKind::Stock, std::nullopt },
         } }) {
        auto result = source_quote_value(source, quote, security);
        // Comparing presence first makes the dereference below valid, because the result then has
        // a value exactly when the case has one.
        ASSERT_EQ(result.has_value(), value.has_value()) << name;
        if (value) {
            EXPECT_DOUBLE_EQ(*result, *value) << name;
        }
    }
}

// The number of decimals depends on both the price and the security: a stock below 1 keeps four, a
// stock at 12.345 keeps two, and an option keeps two even below 1. So 0.123456 becomes 0.1235 for
// a stock and 0.12 for an option.
TEST(RoundEntryPrice, StocksBelowOneKeepFourDecimals)
{
    EXPECT_DOUBLE_EQ(round_entry_price(0.123456, SecurityKind::Stock), 0.1235);
    EXPECT_DOUBLE_EQ(round_entry_price(0.123456, SecurityKind::Option), 0.12);
    EXPECT_DOUBLE_EQ(round_entry_price(12.345, SecurityKind::Stock), 12.35);
    // A negative value near zero also gets four decimals, and its half step moves away from zero:
    // -0.00005 becomes -0.0001, not 0.
    EXPECT_DOUBLE_EQ(round_entry_price(-0.00005, SecurityKind::Stock), -0.0001);
}

// Runs parsing and resolving in sequence, as resolve_price_input takes the parsed value and not
// the text. The last argument is the parent's price, which the Trg cases depend on.
TEST(ResolvePriceInput, AppliesOffsetsToTheirBase)
{
    PricingQuote const quote { .bid = 1.0, .ask = 1.1, .last = 1.05, .last_trade = std::nullopt };
    struct Case {
        PriceInput input;
        std::optional<double> parent;
        std::optional<double> price;
    };
    // Ask 1.1 less 10% is 0.99. Bid 1.0 less 150% is -0.5 and less 1 is 0; neither is a price, so
    // both give nothing. Trg adds 1 to the parent's 20 and has no result without a parent, while
    // Nat gives nothing even when a parent price is there. 1e308 is finite and parses, but still
    // must not resolve.
    for (auto const& [input, parent, price] : std::array<Case, 9> { {
             { absolute("12.345"), std::nullopt, 12.35 },
             { from(PriceSource::Bid, "+0.05"), std::nullopt, 1.05 },
             { from(PriceSource::Ask, "-10%"), std::nullopt, 0.99 },
             { from(PriceSource::Bid, "-150%"), std::nullopt, std::nullopt },
             { from(PriceSource::Bid, "-1"), std::nullopt, std::nullopt },
             { from(PriceSource::Trg, "+1"), 20.0, 21.0 },
             { from(PriceSource::Trg, "+1"), std::nullopt, std::nullopt },
             { from(PriceSource::Nat, ""), 20.0, std::nullopt },
             { absolute("1e308"), std::nullopt, std::nullopt },
         } }) {
        auto parsed = parse_price_input(input);
        // All inputs in this table have to parse, including those without a final price, so an
        // empty result below comes from resolving and not from the text.
        ASSERT_TRUE(parsed) << describe(input);
        auto result = resolve_price_input(*parsed, quote, SecurityKind::Stock, parent);
        ASSERT_EQ(result.has_value(), price.has_value()) << describe(input);
        if (price) {
            EXPECT_DOUBLE_EQ(*result, *price) << describe(input);
        }
    }
}

// Net prices may be negative, so this path differs from the absolute price parser, which refuses
// "-1". What stays forbidden is a value that is zero after rounding to cents.
TEST(NetPriceValue, AcceptsSignedValuesFromAbsoluteMarkOrNat)
{
    // The mark has a third decimal to make rounding visible: 0.853 becomes 0.85, whereas a stock
    // price below 1 would keep four decimals.
    NetPriceReference const reference { .mark = 0.853, .natural = 1.2 };
    struct Case {
        PriceInput input;
        std::optional<NetPriceReference> reference;
        std::optional<double> value;
    };
    // 0.004 and -0.004 both round to zero and are refused, as is 1.2 - 1.2. Nat plus 0.05 is 1.2 +
    // 0.05 = 1.25. A percentage is refused even with a reference, Bid is no valid source for a net
    // price, and an offset without a reference has nothing to start from.
    for (auto const& [input, pair, value] : std::array<Case, 10> { {
             { absolute("-1.25"), std::nullopt, -1.25 },
             { absolute("0.004"), std::nullopt, std::nullopt },
             { absolute("-0.004"), std::nullopt, std::nullopt },
             { absolute("x"), std::nullopt, std::nullopt },
             { from(PriceSource::Mark, ""), reference, 0.85 },
             { from(PriceSource::Mark, "2%"), reference, std::nullopt },
             { from(PriceSource::Nat, "+0.05"), reference, 1.25 },
             { from(PriceSource::Nat, "+0.05"), std::nullopt, std::nullopt },
             { from(PriceSource::Nat, "-1.2"), reference, std::nullopt },
             { from(PriceSource::Bid, ""), reference, std::nullopt },
         } }) {
        auto result = net_price_value(input, pair);
        ASSERT_EQ(result.has_value(), value.has_value()) << describe(input);
        if (value) {
            EXPECT_DOUBLE_EQ(*result, *value) << describe(input);
        }
    }
}

// Checks the form of the text, not its value: a lone sign passes although it is no number, while "
// 1" and "1e5" are refused although the parser takes spaces and exponents.
TEST(PriceTextAllowed, LimitsDigitsBeforeAndAfterThePoint)
{
    // The filter's edge cases: 12345678 (8 digits before the point) and
    // 1.23456 (5 decimals) refused; -2%, .5 and the empty text accepted.
    struct Case {
        std::string_view text;
        bool allowed;
    };
    // "1234567.1234" sits on both limits, seven digits before the point and four after, and
    // "-1234567%" shows that sign and percent do not count as digits. The sign must come first and
    // the percent sign last, each at most once. The two escaped strings hold only bytes outside
    // ASCII and are refused.
    for (auto [text, allowed] : std::array<Case, 21> { {
             { "", true },
             { "-2%", true },
             { ".5", true },
             { "+", true },
             { "-", true },
             { "+0.05", true },
             { "1234567.1234", true },
             { "-1234567%", true },
             { "12345678", false },
             { "1.23456", false },
             { "1.2.3", false },
             { "2%%", false },
             { "+-1", false },
             { "--1", false },
             { "1e5", false },
             { " 1", false },
             { "1,000", false },
             { "%1", false },
             { "1-", false },
             { "\xef\xbc\x91", false },
             { "\xd9\xa1", false },
         } })
        EXPECT_EQ(price_text_allowed(text), allowed) << text;
}

// The two units differ in their decimals: percentages drop all trailing zeros, while nonzero
// amounts keep at least two decimals and show up to four.
TEST(FormatOffsetInput, WritesSignAndTrimmedDecimals)
{
    struct Case {
        OffsetUnit unit;
        double amount;
        std::string_view text;
    };
    // 1.005 is stored slightly below its decimal value, so it rounds to 1.00 and is trimmed to
    // "+1%". Amount -2 keeps "-2.00", 0.125 loses only its fourth decimal, and 1.23456 rounds to
    // 1.2346. Zero is a special case: "+0%" as a percentage, but a bare "0" without sign as an
    // amount.
    for (auto [unit, amount, text] : std::array<Case, 9> { {
             { OffsetUnit::Percent, 2, "+2%" },
             { OffsetUnit::Percent, -1.5, "-1.5%" },
             { OffsetUnit::Percent, 0, "+0%" },
             { OffsetUnit::Percent, 1.005, "+1%" },
             { OffsetUnit::Amount, 0, "0" },
             { OffsetUnit::Amount, 0.05, "+0.05" },
             { OffsetUnit::Amount, -2, "-2.00" },
             { OffsetUnit::Amount, 0.125, "+0.125" },
             { OffsetUnit::Amount, 1.23456, "+1.2346" },
         } })
        EXPECT_EQ(format_offset_input(unit, amount), text)
            << (unit == OffsetUnit::Percent ? "percent " : "amount ") << amount;
}

// The choice between two and three decimals is made on the rounded price: 1.2504 is 1.250 to three
// decimals, so it is shown as "1.25", while 1.0005 becomes 1.001 and keeps its third digit.
TEST(FormatCentsOrMils, ShowsThousandthsOnlyWhenPresent)
{
    struct Case {
        double price;
        std::string_view text;
    };
    for (auto [price, text] : std::array<Case, 5> { {
             { 1.25, "1.25" },
             { 1.255, "1.255" },
             { 150, "150.00" },
             { 1.2504, "1.25" },
             { 1.0005, "1.001" },
         } })
        EXPECT_EQ(format_cents_or_mils(price), text) << price;
    // For NaN and for very large values just some non-empty text is required, not a particular
    // one. In fixed notation 1e300 has 301 digits before the point, far more than an ordinary
    // price.
    EXPECT_FALSE(format_cents_or_mils(not_a_number).empty());
    EXPECT_FALSE(format_cents_or_mils(1e300).empty());
}

// The caller says whether a positive amount is a debit or a credit. The text shows the magnitude,
// and the sign appears only through the suffix.
TEST(FormatDebitCredit, SignOfTheUnroundedAmountPicksTheSuffix)
{
    struct Case {
        double amount;
        PositiveAmount positive;
        std::string_view text;
    };
    // With positive meaning debit, -0.4 is "0.40 cr"; with positive meaning credit, -1.25 is "1.25
    // db". -0.004 is shown as 0.00 but still carries "cr", since the sign is taken before
    // rounding. Only an exact zero among these cases has no suffix.
    for (auto [amount, positive, text] : std::array<Case, 6> { {
             { 1.25, PositiveAmount::Debit, "1.25 db" },
             { -0.4, PositiveAmount::Debit, "0.40 cr" },
             { 0.4, PositiveAmount::Credit, "0.40 cr" },
             { -1.25, PositiveAmount::Credit, "1.25 db" },
             { -0.004, PositiveAmount::Debit, "0.00 cr" },
             { 0, PositiveAmount::Credit, "0.00" },
         } })
        EXPECT_EQ(format_debit_credit(amount, positive), text)
            << amount << (positive == PositiveAmount::Credit ? " credit" : " debit") << " when positive";
}

// Direction comes from the exit's side and kind, not from the sign of the amount: a selling take
// profit and a buying stop loss lie above the base, the other two combinations below it.
TEST(ApplyPriceOffset, MovesFromTheBaseByDirection)
{
    struct Case {
        std::string_view name;
        std::optional<double> base;
        OffsetMode mode;
        double amount;
        OrderSide exit_side;
        ExitKind exit;
        std::optional<double> price;
    };
    // From 100, an amount of 5 gives 105 or 95 and 10 percent gives 110 or 90. The -10 in the
    // buying stop loss case still gives 110, as only the magnitude counts. Price mode takes the
    // amount as the price itself, so it works without a base. A base of 0, a NaN amount and a
    // result of 1 - 2 = -1 all give nothing.
    for (auto const& [name, base, mode, amount, exit_side, exit, price] : std::array<Case, 9> { {
             { "price mode ignores the base", std::nullopt, OffsetMode::Price, 12.345, OrderSide::Sell,
                 ExitKind::TakeProfit, 12.35 },
             { "selling take profit lies above", 100.0, OffsetMode::Amount, 5, OrderSide::Sell, ExitKind::TakeProfit,
                 105 },
             { "selling stop loss lies below", 100.0, OffsetMode::Amount, 5, OrderSide::Sell, ExitKind::StopLoss, 95 },
             { "buying take profit lies below", 100.0, OffsetMode::Percent, 10, OrderSide::Buy, ExitKind::TakeProfit,
                 90 },
             { "buying stop loss lies above, sign ignored", 100.0, OffsetMode::Percent, -10, OrderSide::Buy,
                 ExitKind::StopLoss, 110 },
             { "percent needs a base", std::nullopt, OffsetMode::Percent, 5, OrderSide::Sell, ExitKind::StopLoss,
                 std::nullopt },
             { "non-positive base", 0.0, OffsetMode::Amount, 5, OrderSide::Sell, ExitKind::TakeProfit, std::nullopt },
             { "result at or below zero", 1.0, OffsetMode::Amount, 2, OrderSide::Sell, ExitKind::StopLoss,
                 std::nullopt },
             { "non-finite amount", 100.0, OffsetMode::Amount, not_a_number, OrderSide::Sell, ExitKind::TakeProfit,
                 std::nullopt },
         } }) {
        auto result = apply_price_offset(base, mode, amount, exit_side, exit, SecurityKind::Stock);
        ASSERT_EQ(result.has_value(), price.has_value()) << name;
        if (price) {
            EXPECT_DOUBLE_EQ(*result, *price) << name;
        }
    }
    // Same inputs, two securities: 0.5 + 0.1234 is 0.6234, which a stock below 1 keeps in full and
    // an option rounds to 0.62.
    EXPECT_DOUBLE_EQ(*apply_price_offset(
                         0.5, OffsetMode::Amount, 0.1234, OrderSide::Sell, ExitKind::TakeProfit, SecurityKind::Stock),
        0.6234);
    EXPECT_DOUBLE_EQ(*apply_price_offset(
                         0.5, OffsetMode::Amount, 0.1234, OrderSide::Sell, ExitKind::TakeProfit, SecurityKind::Option),
        0.62);
}

// Guards against two errors: binary arithmetic that lands just below a half step, and rounding the
// offset before it is applied. Rounding 1.005 to 1.01 first would turn 20.08 - 1.005 into 19.07,
// whereas the exact 19.075 rounds to 19.08.
TEST(ApplyPriceOffset, RoundsTheExactDecimalPriceOnceHalfAwayFromZero)
{
    struct Case {
        std::string_view name;
        double base;
        OffsetMode mode;
        double amount;
        OrderSide exit_side;
        ExitKind exit;
        SecurityKind security;
        double price;
    };
    // These two have no finite decimal form, so they check that amounts with a long run of digits
    // still give a sensible price: 20.08 + 0.00333... stays 20.08, and 0.5 + 0.00333... becomes
    // 0.5033.
    double const third_cent = 0.01 / 3;
    double const third_percent = 1.0 / 3;
    // 2.5% of 12.2 is 0.305, so 12.505 rounds to 12.51, and 10.2 - 0.255 = 9.945 rounds to 9.95.
    // Half a percent off 20.1 is 19.9995, giving 20.00. Below 1 a stock keeps four decimals:
    // 0.1007 + 0.00005 = 0.10075 becomes 0.1008. The option case 0.5 - 0.0051 = 0.4949 shows why
    // rounding happens once: going through 0.495 would end at 0.50 instead of 0.49.
    for (auto const& [name, base, mode, amount, exit_side, exit, security, price] : std::array<Case, 16> { {
             { "buy entry's take profit up a half cent", 20.08, OffsetMode::Amount, 1.005, OrderSide::Sell,
                 ExitKind::TakeProfit, SecurityKind::Stock, 21.09 },
             { "buy entry's stop loss down a half cent", 20.08, OffsetMode::Amount, 1.005, OrderSide::Sell,
                 ExitKind::StopLoss, SecurityKind::Stock, 19.08 },
             { "sell entry's take profit down a half cent", 20.08, OffsetMode::Amount, 1.005, OrderSide::Buy,
                 ExitKind::TakeProfit, SecurityKind::Stock, 19.08 },
             { "sell entry's stop loss up a half cent", 2.01, OffsetMode::Amount, 0.005, OrderSide::Buy,
                 ExitKind::StopLoss, SecurityKind::Stock, 2.02 },
             { "percent whose product ends on a half cent, up", 12.2, OffsetMode::Percent, 2.5, OrderSide::Sell,
                 ExitKind::TakeProfit, SecurityKind::Stock, 12.51 },
             { "percent whose product ends on a half cent, down", 10.2, OffsetMode::Percent, 2.5, OrderSide::Sell,
                 ExitKind::StopLoss, SecurityKind::Stock, 9.95 },
             { "half percent of 20.10 up", 20.1, OffsetMode::Percent, 0.5, OrderSide::Sell, ExitKind::TakeProfit,
                 SecurityKind::Stock, 20.2 },
             { "half percent of 20.10 down", 20.1, OffsetMode::Percent, 0.5, OrderSide::Sell, ExitKind::StopLoss,
                 SecurityKind::Stock, 20.0 },
             { "third of a cent", 20.08, OffsetMode::Amount, third_cent, OrderSide::Sell, ExitKind::TakeProfit,
                 SecurityKind::Stock, 20.08 },
             { "third of a cent below a dollar", 0.5, OffsetMode::Amount, third_cent, OrderSide::Sell,
                 ExitKind::TakeProfit, SecurityKind::Stock, 0.5033 },
             { "third of a percent", 30.0, OffsetMode::Percent, third_percent, OrderSide::Sell, ExitKind::TakeProfit,
                 SecurityKind::Stock, 30.1 },
             { "third of a percent below a dollar", 0.9, OffsetMode::Percent, third_percent, OrderSide::Sell,
                 ExitKind::StopLoss, SecurityKind::Stock, 0.897 },
             { "sub-dollar stock to 4 decimals", 0.1007, OffsetMode::Amount, 0.00005, OrderSide::Sell,
                 ExitKind::TakeProfit, SecurityKind::Stock, 0.1008 },
             { "sub-dollar stock percent to 4 decimals", 0.118, OffsetMode::Percent, 2.5, OrderSide::Sell,
                 ExitKind::TakeProfit, SecurityKind::Stock, 0.121 },
             { "option to 2 decimals up", 2.01, OffsetMode::Amount, 0.005, OrderSide::Sell, ExitKind::TakeProfit,
                 SecurityKind::Option, 2.02 },
             { "option below a dollar keeps 2 decimals", 0.5, OffsetMode::Amount, 0.0051, OrderSide::Sell,
                 ExitKind::StopLoss, SecurityKind::Option, 0.49 },
         } }) {
        auto const result = apply_price_offset(base, mode, amount, exit_side, exit, security);
        ASSERT_TRUE(result) << name;
        // Exact equality, so the result has to be the very double that the decimal literal stands
        // for, not merely a close one.
        EXPECT_EQ(*result, price) << name;
        // Back to an offset and forward again gives the same price.
        auto const offset = offset_from_price(base, exit_side, exit, mode, *result);
        ASSERT_TRUE(offset.usable) << name;
        // The offset is taken from the rounded price, so it need not equal the original amount:
        // 21.09 lies 1.01 above 20.08, not 1.005. It must be precise enough, also in percent, to
        // lead back to exactly the same price.
        EXPECT_EQ(apply_price_offset(base, mode, offset.value, exit_side, exit, security), *result) << name;
    }
}

// Holds typed offsets to the same exact decimal rounding as apply_price_offset above, but by way
// of parsing and a quote.
TEST(ResolvePriceInput, WorksOffsetsOnTheirDecimalDigits)
{
    // Each source gets a base with an awkward half step for the offset applied to it. last_trade
    // is left empty so that PriceSource::Last reads the 0.1007 in last.
    PricingQuote const quote { .bid = 20.08, .ask = 12.2, .last = 0.1007, .last_trade = std::nullopt };
    struct Case {
        PriceInput input;
        SecurityKind security;
        double price;
    };
    for (auto const& [input, security, price] : std::array<Case, 5> { {
             { from(PriceSource::Bid, "+1.005"), SecurityKind::Stock, 21.09 },
             { from(PriceSource::Bid, "-1.005"), SecurityKind::Stock, 19.08 },
             { from(PriceSource::Ask, "+2.5%"), SecurityKind::Stock, 12.51 },
             { from(PriceSource::Last, "+0.00005"), SecurityKind::Stock, 0.1008 },
             { from(PriceSource::Trg, "-2.5%"), SecurityKind::Option, 9.95 },
         } }) {
        auto const parsed = parse_price_input(input);
        ASSERT_TRUE(parsed) << describe(input);
        // Comparing the optional directly with a double also fails when it is empty, so no
        // separate presence check is needed. The parent price 10.2 is passed in every case but
        // matters just for Trg: 10.2 less 2.5% is 9.945, rounded to 9.95.
        EXPECT_EQ(resolve_price_input(*parsed, quote, security, 10.2), price) << describe(input);
    }
}

// Net prices follow the same rule on both sides of zero: 2.01 + 0.005 = 2.015 becomes 2.02, and
// -1.25 - 0.005 = -1.255 becomes -1.26, away from zero rather than up to -1.25.
TEST(NetPriceValue, AddsTheOffsetToItsReferenceInDecimal)
{
    NetPriceReference const reference { .mark = 2.01, .natural = -1.25 };
    EXPECT_EQ(net_price_value(from(PriceSource::Mark, "+0.005"), reference), 2.02);
    EXPECT_EQ(net_price_value(from(PriceSource::Nat, "-0.005"), reference), -1.26);
}

// The value is positive when the price lies on the exit's usual side of the base and negative when
// it lies on the other; usable tells whether it can serve as an offset in the given mode.
TEST(OffsetFromPrice, InvertsApplyPriceOffset)
{
    struct Case {
        std::optional<double> base;
        OrderSide exit_side;
        ExitKind exit;
        OffsetMode mode;
        OffsetFromPrice expected;
    };
    // The price is 95 throughout. Against 100 it is 5 in the right direction for a selling stop
    // loss, but -5 for a selling take profit, which belongs above the base. Without a base the
    // price itself comes back, usable only in Price mode. A mode value outside the named ones used
    // here is expected to be treated like Amount.
    for (auto const& [base, exit_side, exit, mode, expected] : std::array<Case, 7> { {
             { 100.0, OrderSide::Sell, ExitKind::StopLoss, OffsetMode::Amount, { 5, true } },
             { 100.0, OrderSide::Buy, ExitKind::TakeProfit, OffsetMode::Percent, { 5, true } },
             { 100.0, OrderSide::Sell, ExitKind::TakeProfit, OffsetMode::Amount, { -5, true } },
             { std::nullopt, OrderSide::Sell, ExitKind::StopLoss, OffsetMode::Amount, { 95, false } },
             { std::nullopt, OrderSide::Sell, ExitKind::StopLoss, OffsetMode::Percent, { 95, false } },
             { std::nullopt, OrderSide::Sell, ExitKind::StopLoss, OffsetMode::Price, { 95, true } },
             { 100.0, OrderSide::Sell, ExitKind::StopLoss, static_cast<OffsetMode>(7), { 5, true } },
         } }) {
        auto result = offset_from_price(base, exit_side, exit, mode, 95);
        // A missing base is printed as -1 in the failure message.
        EXPECT_EQ(result, expected) << static_cast<int>(mode) << " base " << base.value_or(-1);
        // A negative value cannot make the round trip, because apply_price_offset ignores the
        // sign: -5 for a selling take profit would give 105, not 95. Unusable results are left out
        // as well, since without a base there would be no price to dereference.
        if (result.usable && result.value > 0 && mode != OffsetMode::Price) {
            EXPECT_DOUBLE_EQ(*apply_price_offset(base, mode, result.value, exit_side, exit, SecurityKind::Stock), 95);
        }
    }
}

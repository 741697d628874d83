// Numbers, times, date labels and key names read from chart payloads.
#include <kovex/core/assistant/chat_chart_values.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

using namespace kovex::core;

namespace {

// The text must be valid JSON, so a string value needs its own quotes inside the raw literal. A
// mistake in a table row is reported with its text, and the default value returned lets the loop
// go on to the other rows.
kovex::Json json(std::string_view text)
{
    auto value = json_parse(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : kovex::Json();
}

constexpr std::int64_t day_ms = 86'400'000;
// From 1970 to 2024 there are 54 years of 365 days and 13 leap days, 19,723 in all; January and
// February 2024 add 31 and 29, which gives 19,783.
constexpr std::int64_t march_1_2024_ms = 19783 * day_ms;

} // namespace

TEST(ChatChartNumber, ReadsNumbersAndCurrencyAndPercentTexts)
{
    struct Case {
        std::string_view json;
        std::optional<double> expected;
    };
    // Currency signs are taken from the front and percent signs from the back, even when repeated,
    // and commas are removed. A minus may follow the "$" but not precede it. Spaces are trimmed
    // outside the text but refused after the "$". Texts that would give a value that is not
    // finite, such as "1e400", give nothing, and so do booleans, null and arrays.
    for (auto [text, expected] : std::array<Case, 17> { {
             { R"("$1,234.50")", 1234.5 },
             { R"("12.5%")", 12.5 },
             { R"("$-5")", -5 },
             { R"("-$5")", std::nullopt },
             { R"("$ 12")", std::nullopt },
             { R"(" 7 ")", 7 },
             { R"("1e3")", 1000 },
             { R"("$$5%%")", 5 },
             { R"("NaN")", std::nullopt },
             { R"("inf")", std::nullopt },
             { R"("1e400")", std::nullopt },
             { R"("")", std::nullopt },
             { "42", 42 },
             { "-0.25", -0.25 },
             { "true", std::nullopt },
             { "null", std::nullopt },
             { "[1]", std::nullopt },
         } })
        EXPECT_EQ(chart_number(json(text)), expected) << text;
}

TEST(ChatChartNumber, RefusesNonFiniteJsonNumbers)
{
    // JSON text has no way to write infinity or NaN, so these values are built directly instead of
    // going through the parsing helper.
    EXPECT_EQ(chart_number(kovex::Json(std::numeric_limits<double>::infinity())), std::nullopt);
    EXPECT_EQ(chart_number(kovex::Json(std::numeric_limits<double>::quiet_NaN())), std::nullopt);
}

TEST(ChatChartTime, ReadsSecondsMillisecondsTextsAndDateObjects)
{
    struct Case {
        std::string_view json;
        std::optional<std::int64_t> expected;
    };
    auto const max = std::numeric_limits<std::int64_t>::max();
    auto const min = std::numeric_limits<std::int64_t>::min();
    // Numbers are seconds up to some size and milliseconds beyond it: 9e10 is multiplied by 1,000
    // while 2e11 is kept. Values out of range stop at the 64-bit limits. Texts without an offset
    // are taken as UTC. An offset is subtracted, so 14:30 at +02:00 is 12:30, or 45,000,000 ms
    // into the day, and 14:30 at -00:30 is 15:00. Digits past the milliseconds are cut, not
    // rounded: .1239 gives 123.
    for (auto [text, expected] : std::array<Case, 22> { {
             { "86400", day_ms },
             { "2e11", 200'000'000'000 },
             { "9e10", 90'000'000'000'000 },
             { "1.5", 1500 },
             { "-86400", -day_ms },
             { "1e300", max },
             { "-1e300", min },
             { R"("2024-03-01")", march_1_2024_ms },
             { R"(" 2024-03-01 ")", march_1_2024_ms },
             { R"("2024-03-01T14:30:00")", march_1_2024_ms + 52'200'000 },
             { R"("2024-03-01 14:30:00")", march_1_2024_ms + 52'200'000 },
             { R"("2024-03-01T14:30:00+02:00")", march_1_2024_ms + 45'000'000 },
             { R"("2024-03-01t14:30:00.1239Z")", march_1_2024_ms + 52'200'123 },
             { R"("2024-03-01 14:30:00-00:30")", march_1_2024_ms + 54'000'000 },
             { R"("1969-12-31")", -day_ms },
             { R"("03/01/2024")", std::nullopt },
             { R"("2024-02-30")", std::nullopt },
             { R"("2024-03-01T25:00:00")", std::nullopt },
             { R"("2024-03-01T14:30:00Zjunk")", std::nullopt },
             { R"({"year": 2024, "month": 3, "day": 1})", march_1_2024_ms },
             { R"({"year": 2024, "month": 2, "day": 30})", std::nullopt },
             { R"({"year": 2024, "month": 3})", std::nullopt },
         } })
        EXPECT_EQ(chart_time_ms(json(text)), expected) << text;
    // Date objects need whole-number fields: 2024.0 is a floating-point value in JSON and is
    // refused although it equals 2024. A negative year is refused as well.
    for (auto text :
        { R"({"year": 2024.0, "month": 3, "day": 1})", R"({"year": -1, "month": 3, "day": 1})", "null", "true", "[1]" })
        EXPECT_EQ(chart_time_ms(json(text)), std::nullopt) << text;
}

TEST(ChatChartTime, DatesMapToMidnightOnlyWhenTheyExist)
{
    EXPECT_EQ(ymd_to_epoch_ms(1970, 1, 1), 0);
    EXPECT_EQ(ymd_to_epoch_ms(2024, 2, 29), 19782 * day_ms);
    // Year 0 is a valid year, and the date lies 719,468 days before 1970, so negative results have
    // to be exact too.
    EXPECT_EQ(ymd_to_epoch_ms(0, 3, 1), -62162035200000);
    EXPECT_EQ(ymd_to_epoch_ms(2023, 2, 29), std::nullopt);
    EXPECT_EQ(ymd_to_epoch_ms(2024, 13, 1), std::nullopt);
    EXPECT_EQ(ymd_to_epoch_ms(2024, 0, 1), std::nullopt);
    EXPECT_EQ(ymd_to_epoch_ms(2024, 4, 31), std::nullopt);
    // Far beyond what 64-bit milliseconds hold: nothing rather than a wrapped value.
    EXPECT_EQ(ymd_to_epoch_ms(900'000'000, 1, 1), std::nullopt);
    // With the largest year even the count of days would not fit in 64 bits, and the result is
    // still empty.
    EXPECT_EQ(ymd_to_epoch_ms(std::numeric_limits<std::int64_t>::max(), 1, 1), std::nullopt);
}

TEST(ChatChartDateLabel, WritesDatesOfNumbersTextsAndObjects)
{
    struct Case {
        std::string_view json;
        std::string_view expected;
    };
    // Seconds and milliseconds of the same moment give the same date, and -1 falls on the day
    // before the epoch instead of being rounded to it. A number too large for a date is written as
    // a number. Texts keep what stands before a capital T, so the timestamp keeps its date and
    // "Tuesday" keeps nothing. Object fields that are absent or unreadable are written as zeros,
    // although chart_time_ms gives nothing for such objects.
    for (auto [text, expected] : std::array<Case, 13> { {
             { "1.7e9", "2023-11-14" },
             { "1.7e12", "2023-11-14" },
             { "-1", "1969-12-31" },
             { "5", "1970-01-01" },
             { "1e300", "1e+300" },
             { R"("2024-03-01T14:30:00Z")", "2024-03-01" },
             { R"("Q3 2024")", "Q3 2024" },
             { R"("Tuesday")", "" },
             { R"({"year": 2024, "month": 3})", "2024-03-00" },
             { R"({"year": 7, "month": "x", "day": 4})", "0007-00-04" },
             { "true", "true" },
             { "null", "null" },
             { "[1,2]", "[1,2]" },
         } })
        EXPECT_EQ(chart_date_label(json(text)), expected) << text;
}

TEST(ChatChartHumanizeKey, SpacesUnderscoresAndUpperCasesTheFirstCharacter)
{
    struct Case {
        std::string_view key;
        std::string_view expected;
    };
    // Only the first character changes case, so "TTM" stays as it is. In "_x" that character is
    // the space made from the underscore, which leaves the x small. Upper-casing can lengthen the
    // text, as the sharp s becomes "SS", and a byte that is not valid UTF-8 passes through. The
    // literals are split because a hex escape would otherwise take in the following letters that
    // are also hex digits.
    for (auto [key, expected] : std::array<Case, 6> { {
             { "revenue_growth", "Revenue growth" },
             { "eps_TTM", "Eps TTM" },
             { "_x", " x" },
             { "", "" },
             { "\xC3\x9F"
               "eta",
                 "SSeta" },
             { "\xFF"
               "abc",
                 "\xFF"
                 "abc" },
         } })
        EXPECT_EQ(humanize_key(key), expected) << key;
}

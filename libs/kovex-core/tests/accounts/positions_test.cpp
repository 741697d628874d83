// Position records from their alternative keys, loose symbol equality, the column catalogue and
// the day profit and loss of a position.
#include <kovex/core/accounts/positions_answer.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex::core;
using namespace std::string_view_literals;

namespace {

// Covers the way from a positions answer to position records and on to the day's profit and loss.
// Records are read through a parsed tree or straight from the text by read_positions_answer, and
// the tests hold both routes to the same records and errors. The later tests fix symbol
// comparison, the column catalogue and the choice of price and basis in position_day_pnl. That
// function gets its date from the test, so results do not depend on the clock.
kovex::Json parsed(std::string_view text)
{
    auto value = json_parse(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : kovex::Json();
}

std::optional<PositionRecord> read(std::string_view text)
{
    return read_position(parsed(text));
}

// A fixed date, in New York terms; the creation times in the profit and loss table are judged
// against it.
constexpr std::chrono::year_month_day today { std::chrono::year { 2025 }, std::chrono::March, std::chrono::day { 5 } };

} // namespace

TEST(PositionsFromJson, ReadsArraysAndPositionsObjectsAndSkipsElementsWithoutSymbol)
{
    struct Case {
        std::string_view json;
        std::vector<std::string> symbols;
    };
    // An object counts only when its "positions" key holds an array, and other shapes give an
    // empty list. Symbols are neither trimmed nor merged, so " msft " and "MSFT" stay two records.
    // Elements that are not objects, or whose symbol is not text, are skipped.
    for (auto const& [json, symbols] : std::array<Case, 8> { {
             { R"([{"qty":1},{"symbol":5},{"symbol":"AAPL"}])", { "AAPL" } },
             { R"({"positions":[{"symbol":" msft "},{"symbol":"MSFT"}]})", { " msft ", "MSFT" } },
             { R"({"data":[{"symbol":"AAPL"}]})", {} },
             { R"({"positions":{"symbol":"AAPL"}})", {} },
             { R"(12)", {} },
             { R"("AAPL")", {} },
             { R"(null)", {} },
             { R"([1,"x",[],{"symbol":"B"}])", { "B" } },
         } }) {
        std::vector<std::string> read_symbols;
        for (auto const& record : positions_from_json(parsed(json)))
            read_symbols.push_back(record.symbol);
        EXPECT_EQ(read_symbols, symbols) << json;
    }
}

TEST(PositionsAnswer, ReadsAsTheTreeReaderDoesAndFailsWithItsError)
{
    std::string const many = [] {
        std::string positions;
        // The comma goes before each element but the first, since a trailing comma would make the
        // whole answer invalid.
        for (int i = 0; i < 40; ++i)
            positions += std::string(i ? "," : "") + R"({"symbol":"S)" + std::to_string(i) + R"(","qty":)"
                + std::to_string(i) + R"(,"createdAt":)" + std::to_string(1'700'000'000 + i) + "}";
        return R"({"positions":[)" + positions + "]}";
    }();
    // The expected records come from the tree reader, not from written values, so a change to
    // field reading must be made in both routes. Valid JSON of the wrong shape is still a success
    // with no positions.
    for (std::string_view text : {
             std::string_view(many),
             R"([{"symbol":"AAPL","securityType":"OPTION","quantity":"3","averagePrice":1.5,"unrealizedPl":2,
                 "dailyPl":"-4","todayRealizedPnL":5,"mtmRealizedPnL":6,"createdAt":"2025-03-05T10:00:00Z"}])"sv,
             R"({"positions":[{"symbol":"B","instrument":"CS","qty":-2,"avgPrice":"x","createdAt":1741168800.5}]})"sv,
             R"([{"symbol":"C","createdAt":true},{"symbol":5},{"qty":1},7,null,{"symbol":"D","qty":[1]}])"sv,
             R"({"positions":{"symbol":"AAPL"}})"sv,
             R"({"data":[{"symbol":"AAPL"}]})"sv,
             R"("AAPL")"sv,
             "[]"sv,
             // Repeated keys go the tree's way: the last value is the one read.
             R"([{"symbol":"E","qty":1,"qty":2}])"sv,
             R"({"positions":[{"symbol":"F"}],"positions":[{"symbol":"G"}]})"sv,
             R"([{"symbol":"H","qty":-0}])"sv,
         }) {
        auto const answer = read_positions_answer(text);
        ASSERT_TRUE(answer) << text;
        EXPECT_EQ(*answer, positions_from_json(parsed(text))) << text;
    }
    // The sv suffix keeps the zero byte as part of "[]\0", so it counts as text after the array; a
    // plain C string would end before it and be valid.
    for (std::string_view text : { R"([{"symbol":"A"},])"sv, ""sv, "[]\0"sv, "[] x"sv }) {
        auto const answer = read_positions_answer(text);
        auto const tree = json_read(text);
        // PrintToString makes the empty text and the zero byte visible in a failure message.
        ASSERT_FALSE(answer) << testing::PrintToString(std::string(text));
        ASSERT_FALSE(tree);
        // The error must match the tree reader's text word for word, so both routes report the
        // same failure.
        EXPECT_EQ(answer.error().to_string(), tree.error().to_string());
    }
}

TEST(ReadPosition, TriesAlternativeKeysInOrder)
{
    // Each field takes the first key with a readable value: the null unrealizedPl passes to
    // pnlUnrealized with 12, and the 99 after it is never used. The "x" of pnlMtmRealized has no
    // readable alternative here, so that field stays absent.
    auto const record = read(R"({"symbol":"AAPL","qty":"-50","avgPrice":"12.5","unrealizedPl":null,
        "pnlUnrealized":12,"unRealizedPL":99,"todayPL":"3","pnlRealized":-1.5,"pnlMtmRealized":"x"})");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->symbol, "AAPL");
    EXPECT_FALSE(record->is_option);
    EXPECT_EQ(record->quantity, -50.0);
    EXPECT_EQ(record->average_price, 12.5);
    EXPECT_EQ(record->unrealized_pl, 12.0);
    EXPECT_EQ(record->daily_pl, 3.0);
    EXPECT_EQ(record->today_realized_pnl, -1.5);
    EXPECT_EQ(record->mtm_realized_pnl, std::nullopt);
    EXPECT_EQ(record->created_at, std::nullopt);

    auto const bare = read(R"({"symbol":"X"})");
    ASSERT_TRUE(bare);
    // A missing quantity reads as 0, while missing amounts stay absent and so can be told from a
    // real zero.
    EXPECT_EQ(bare->quantity, 0.0);
    EXPECT_EQ(bare->unrealized_pl, std::nullopt);
}

TEST(ReadPosition, TakesTheOptionFlagFromTheFirstStringKey)
{
    struct Case {
        std::string_view json;
        bool is_option;
    };
    // The first key that holds text decides, even against the next one: "STOCK" hides a later
    // "OPTION", while the number 7 is passed over. Case is ignored but blanks are not, so "
    // OPTION" is no option.
    for (auto [json, is_option] : std::array<Case, 5> { {
             { R"({"symbol":"X","securityType":"option"})", true },
             { R"({"symbol":"X","securityType":7,"instrument":"OPTION"})", true },
             { R"({"symbol":"X","securityType":"STOCK","instrument":"OPTION"})", false },
             { R"({"symbol":"X","securityType":" OPTION"})", false },
             { R"({"symbol":"X"})", false },
         } }) {
        auto const record = read(json);
        ASSERT_TRUE(record) << json;
        EXPECT_EQ(record->is_option, is_option) << json;
    }
}

TEST(ReadPosition, KeepsCreatedAtAsTextAndWritesNumbersAsWholeNumbers)
{
    struct Case {
        std::string_view json;
        std::optional<std::string> created_at;
    };
    // Numbers are cut toward zero, so -2.5 becomes "-2", and 1e300 stops at the largest signed
    // 64-bit value. Text keeps its blanks and is not checked as a date here; it is interpreted
    // only when the day's profit and loss is worked out.
    for (auto const& [json, created_at] : std::array<Case, 6> { {
             { R"({"symbol":"X","createdAt":1741186800.9})", "1741186800" },
             { R"({"symbol":"X","createdAt":-2.5})", "-2" },
             { R"({"symbol":"X","createdAt":1e300})", "9223372036854775807" },
             { R"({"symbol":"X","createdAt":" 2025-03-05 "})", " 2025-03-05 " },
             { R"({"symbol":"X","createdAt":true})", std::nullopt },
             { R"({"symbol":"X","createdAt":null})", std::nullopt },
         } }) {
        auto const record = read(json);
        ASSERT_TRUE(record) << json;
        EXPECT_EQ(record->created_at, created_at) << json;
    }
}

TEST(SameSymbolLoose, IgnoresWhiteSpaceAndAsciiCase)
{
    struct Case {
        std::string_view a;
        std::string_view b;
        bool same;
    };
    // Blanks are ignored inside a symbol as well as around it, so "BRK B" equals "brkb". Only
    // ASCII letters fold, which keeps é and É apart, and a blank symbol equals an empty one.
    for (auto [a, b, same] : std::array<Case, 6> { {
             { "aapl", "AAPL", true },
             { " AAPL", "AAPL\u00a0", true },
             { "BRK B", "brkb", true },
             { "AAPL", "AAP", false },
             { "\u00e9", "\u00c9", false },
             { "", " ", true },
         } })
        EXPECT_EQ(same_symbol_loose(a, b), same) << '"' << a << "\" vs \"" << b << '"';
}

TEST(PositionColumns, HaveTheirTitlesAndShowTheFirstNineByDefault)
{
    EXPECT_EQ(positions_column_title(PositionColumn::Tp), "TP");
    EXPECT_EQ(positions_column_title(PositionColumn::AvgVolume), "Avg Vol (4W)");
    EXPECT_EQ(positions_column_title(PositionColumn::Pe), "P/E");
    EXPECT_TRUE(positions_column_default_visible(0));
    // Indexes start at zero, so 8 is the ninth column and 9 the first hidden one.
    EXPECT_TRUE(positions_column_default_visible(8));
    EXPECT_FALSE(positions_column_default_visible(9));
    EXPECT_FALSE(positions_column_default_visible(29));
}

TEST(PositionDayPnl, MeasuresFromTheAverageWhenOpenedTodayElseFromTheClose)
{
    struct Case {
        std::string_view name;
        bool is_option;
        double quantity;
        std::optional<double> average_price;
        std::optional<std::string> created_at;
        std::optional<double> last_trade;
        std::optional<double> last;
        std::optional<double> bid;
        std::optional<double> ask;
        std::optional<double> close;
        std::optional<double> expected;
    };
    std::optional<double> const none;
    std::optional<std::string> const no_date;
    // No computed result in the table equals 7, so a 7 shows that the server's value was used.
    std::optional<double> const server_daily = 7.0;
    // The result is price minus basis, times the signed quantity, times 100 for an option. Opened
    // today, the basis is the average price: (10.5 - 10) * 5 = 2.5, or 250 for the option.
    // Otherwise it is the close: (101 - 100) * -2 = -2. A missing price falls back to the server's
    // value, but a missing basis gives no result.
    for (auto const& c :
        std::array<Case, 17> { {
            { "opened today", false, 5, 10.0, "2025-03-05T15:00:00Z", 10.5, none, none, none, 9.0, 2.5 },
            { "option opened today", true, 5, 10.0, "2025-03-05T15:00:00Z", 10.5, none, none, none, none, 250.0 },
            { "earlier day", false, -2, 50.0, "2025-03-04T15:00:00Z", none, 101.0, none, none, 100.0, -2.0 },
            { "no date", false, -2, 50.0, no_date, none, 101.0, none, none, 100.0, -2.0 },
            { "option mid", true, 1, none, no_date, 5.0, none, 1.0, 1.2, 1.0, 10.0 },
            { "option zero bid", true, 1, none, no_date, 1.5, none, 0.0, 1.2, 1.0, 50.0 },
            { "no price", false, 1, 10.0, no_date, none, none, 1.0, 1.2, 9.0, server_daily },
            { "zero last trade", false, 1, 10.0, no_date, 0.0, 12.0, none, none, 9.0, server_daily },
            { "seconds", false, 5, 10.0, "1741186800", 10.5, none, none, none, 9.0, 2.5 },
            { "milliseconds", false, 5, 10.0, "+1741186800000", 10.5, none, none, none, 9.0, 2.5 },
            { "space form is UTC", false, 5, 10.0, " 2025-03-05 14:30:00 ", 10.5, none, none, none, 9.0, 2.5 },
            { "offset moves the date", false, 5, 10.0, "2025-03-04T22:00:00-08:00", 10.5, none, none, none, 9.0, 2.5 },
            { "New York evening", false, 5, 10.0, "2025-03-06T03:00:00.250z", 10.5, none, none, none, 9.0, 2.5 },
            { "sign alone", false, 5, 10.0, "+", 10.5, none, none, none, 9.0, 7.5 },
            { "words", false, 5, 10.0, "yesterday", 10.5, none, none, none, 9.0, 7.5 },
            { "today without average", false, 5, none, "2025-03-05T15:00:00Z", 10.5, none, none, none, 9.0, none },
            { "earlier day without close", false, 5, 10.0, "2025-03-04T15:00:00Z", 10.5, none, none, none, none, none },
        } }) {
        PositionRecord position;
        position.symbol = "X";
        position.is_option = c.is_option;
        position.quantity = c.quantity;
        position.average_price = c.average_price;
        position.daily_pl = server_daily;
        // The creation time is turned into a New York date: 22:00 at -08:00 on the 4th is 01:00 on
        // the 5th there, and 03:00 UTC on the 6th is 22:00 on the 5th. Digits may be seconds or
        // milliseconds, with an optional plus. Text that is no time counts as not opened today, so
        // the close is used: (10.5 - 9) * 5 = 7.5.
        position.created_at = c.created_at;
        Quote quote;
        quote.symbol = "X";
        // An option is priced at the middle of bid and ask, ahead of its last trade: (1.0 + 1.2) /
        // 2 = 1.1 gives 10 over a close of 1. With a zero bid it takes the last trade of 1.5 and
        // gives 50. A stock ignores bid and ask, and a last trade of 0 leaves it without a price
        // even though last is 12.
        quote.last = c.last;
        quote.last_trade = c.last_trade;
        quote.bid = c.bid;
        quote.ask = c.ask;
        quote.close = c.close;
        auto const pnl = position_day_pnl(position, &quote, today);
        // Stops the test when only one side has a value, so both dereferences below are valid.
        ASSERT_EQ(pnl.has_value(), c.expected.has_value()) << c.name;
        if (pnl) {
            // A tolerance is needed because 1.1 has no exact binary form, so 100 times its
            // distance from 1 is not exactly 10.
            EXPECT_NEAR(*pnl, *c.expected, 1e-9) << c.name;
        }
    }
}

TEST(PositionDayPnl, WithoutAQuoteIsTheServerValue)
{
    PositionRecord position;
    position.symbol = "X";
    position.daily_pl = 4.0;
    // A null quote is allowed and means that nothing can be computed, so the server's value is
    // passed on, absent or not.
    EXPECT_EQ(position_day_pnl(position, nullptr, today), 4.0);
    position.daily_pl.reset();
    EXPECT_EQ(position_day_pnl(position, nullptr, today), std::nullopt);
}

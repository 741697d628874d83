// The chart proxy's history query, the history and symbol replies, session windows and the bar
// a time falls in.
#include <kovex/features/native_chart/chart_feed.h>

#include <kovex/core/percent_encode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::native_chart {
namespace {

// 2026-03-02 15:00 UTC, a Monday.
constexpr std::int64_t now = 1'772'463'600'000;

// A 2-minute interval is asked for as 1-minute rows, so 500 bars need 500 * 2 = 1000 rows, which
// is the countback. With no end given the range stops at now and the request is marked as the
// first one.
TEST(ChartFeed, HistoryQueryOfADerivedMinuteInterval)
{
    std::string const path = build_chart_history_query("AAPL", { 2, IntervalUnit::Minutes }, 500, std::nullopt, now);
    // 1000 rows of 60 seconds in milliseconds, widened four times: 240,000,000 ms, so "from" lies
    // 240,000 seconds before "to".
    std::int64_t const span = 1000LL * 60 * 1000 * 4;
    EXPECT_EQ(path,
        "/v1/chart/history?symbol=AAPL&resolution=1&from=" + std::to_string((now - span) / 1000)
            + "&to=" + std::to_string(now / 1000) + "&countback=1000&includeExtended=true&firstDataRequest=1");
}

TEST(ChartFeed, HistoryQueryOfDaysWithAnEndAndAnEncodedSymbol)
{
    std::int64_t const end = now + 500; // not a whole second: "to" rounds up
    std::string const path = build_chart_history_query("BRK B/X", { 1, IntervalUnit::Days }, 300, end, now);
    // 300 days widened by 1.8 is 46,656,000,000 ms. The product is a double, hence the cast before
    // it is taken from the integer end. The half second in end is cut off in "from" but adds one
    // to "to", so the range still covers the end.
    auto const span = static_cast<std::int64_t>(86'400.0 * 300 * 1000 * 1.8);
    EXPECT_EQ(path,
        "/v1/chart/history?symbol=BRK%20B%2FX&resolution=1D&from=" + std::to_string((end - span) / 1000)
            + "&to=" + std::to_string(now / 1000 + 1) + "&countback=300&includeExtended=true&firstDataRequest=0");
    EXPECT_EQ(chart_symbols_path("AAPL"), "/v1/chart/symbols?symbol=AAPL");
    // Letters and the marks - . _ ~ pass through unchanged, while a percent sign is itself
    // encoded, so text that already looks encoded cannot be read back as an escape.
    EXPECT_EQ(core::percent_encode("a-b._~%"), "a-b._~%25");
}

TEST(ChartFeed, ASymbolHoldingQuerySeparatorsAddsNoParameter)
{
    struct Case {
        std::string_view symbol;
        std::string_view encoded;
    };
    Case const cases[] = {
        { "A&resolution=1", "A%26resolution%3D1" },
        { "A#countback=1", "A%23countback%3D1" },
        { "A B", "A%20B" },
        { "A?to=0", "A%3Fto%3D0" },
    };
    for (auto const& c : cases) {
        std::string const path = build_chart_history_query(c.symbol, { 1, IntervalUnit::Days }, 300, std::nullopt, now);
        std::string const head = "/v1/chart/history?symbol=" + std::string(c.encoded) + "&resolution=1D&from=";
        EXPECT_EQ(path.substr(0, head.size()), head) << c.symbol;
        // Seven parameters make six separators. A seventh ampersand would mean that the symbol's
        // own one got through and split the query.
        EXPECT_EQ(std::count(path.begin(), path.end(), '&'), 6) << c.symbol;
        // A raw # would start a fragment and cut off the parameters after it.
        EXPECT_EQ(path.find_first_of("# "), std::string::npos) << c.symbol;
        EXPECT_EQ(chart_symbols_path(c.symbol), "/v1/chart/symbols?symbol=" + std::string(c.encoded)) << c.symbol;
    }
}

TEST(ChartFeed, HistoryReplies)
{
    // Rows arrive unsorted and with faults: the time "2" is a string but counts as 2, the null
    // time drops its row, and of the two rows at 1 only one is kept. Five rows therefore become
    // three bars at 1000, 2000 and 3000 ms. The open column holds one value, which belongs to the
    // first row sent, the one at 3.
    auto const bars = parse_chart_history_reply(
        R"({"s":"ok","t":[3,1,1,"2",null],"c":[30,10,11,20,5],"o":[29],"v":[1,2,"x",4,5]})");
    auto const* got = std::get_if<HistoryBars>(&bars);
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->bars.size(), 3u);
    EXPECT_EQ(got->bars[0].time, 1000);
    EXPECT_EQ(got->bars[0].close, 10); // the first of the two rows at 1
    EXPECT_EQ(got->bars[1].time, 2000);
    EXPECT_EQ(got->bars[2].open, 29);
    EXPECT_EQ(got->bars[1].open, 20); // no open: the close
    EXPECT_EQ(got->bars[1].volume, 4);

    // nextTime comes in seconds and is held in milliseconds. An "ok" reply without rows also
    // counts as no data, but then there is no next time to continue from.
    auto const none = parse_chart_history_reply(R"({"s":"no_data","nextTime":1700000000})");
    ASSERT_TRUE(std::holds_alternative<HistoryNoData>(none));
    EXPECT_EQ(std::get<HistoryNoData>(none).next_time, 1'700'000'000'000);
    EXPECT_EQ(std::get<HistoryNoData>(parse_chart_history_reply(R"({"s":"ok","t":[]})")).next_time, std::nullopt);

    // The server's text gets the prefix "history: ", and a fixed text stands in when errmsg is
    // absent. Text that is not JSON ends in the same error alternative.
    auto const error = parse_chart_history_reply(R"({"s":"error","errmsg":"bad symbol"})");
    EXPECT_EQ(std::get<HistoryError>(error).message, "history: bad symbol");
    EXPECT_EQ(std::get<HistoryError>(parse_chart_history_reply(R"({"s":"error"})")).message, "history: bad response");
    EXPECT_TRUE(std::holds_alternative<HistoryError>(parse_chart_history_reply("not json")));
}

TEST(ChartFeed, SessionWindowTexts)
{
    struct Case {
        char const* text;
        std::optional<SessionWindow> want;
    };
    // Bounds are minutes from midnight: 0930 is 9 * 60 + 30 = 570. Several windows give one span
    // from the first start to the last end, here 240 to 1200. Spaces and the part after a colon
    // are ignored, but one bad window rejects the whole text, as do a reversed window and the hour
    // 24.
    for (auto const& c : std::vector<Case> {
             { "0930-1600", SessionWindow { 570, 960 } },
             { "0400-0930,0930-1600,1600-2000", SessionWindow { 240, 1200 } },
             { " 0930 - 1600:23456 ", SessionWindow { 570, 960 } },
             { "0930-1600,9999-0000", std::nullopt },
             { "1600-0930", std::nullopt },
             { "", std::nullopt },
             { "2400-2401", std::nullopt },
         })
        EXPECT_EQ(session_span_minutes(c.text), c.want) << c.text;
}

TEST(ChartFeed, SymbolFacts)
{
    // A session of 0400-2000 is taken as the extended window, and the regular one is filled in as
    // 570 to 960. The tick is minmov / pricescale = 1 / 100, the missing time zone becomes New
    // York and the missing description becomes the name.
    auto const wide = parse_chart_symbol_info(R"({"name":"AAPL","session":"0400-2000","pricescale":100,"minmov":1})");
    ASSERT_TRUE(wide && wide->sessions);
    EXPECT_EQ(wide->sessions->regular, (SessionWindow { 570, 960 }));
    EXPECT_EQ(wide->sessions->extended, (SessionWindow { 240, 1200 }));
    EXPECT_EQ(wide->time_zone, "America/New_York");
    EXPECT_DOUBLE_EQ(wide->min_tick, 0.01);
    EXPECT_EQ(wide->description, "AAPL");

    // The opposite case: only regular hours are sent and the extended window is filled in. A
    // ticker is enough when there is no name.
    auto const regular = parse_chart_symbol_info(R"({"ticker":"X","session":"0930-1600","type":"option"})");
    ASSERT_TRUE(regular && regular->sessions);
    EXPECT_EQ(regular->sessions->regular, (SessionWindow { 570, 960 }));
    EXPECT_EQ(regular->sessions->extended, (SessionWindow { 240, 1200 }));
    EXPECT_TRUE(regular->is_option);

    // A session text without a window leaves the sessions unset but keeps the symbol; an error
    // status or a name that is not a string rejects the whole reply.
    auto const crypto = parse_chart_symbol_info(R"({"name":"BTC","session":"24x7","timezone":"Etc/UTC"})");
    ASSERT_TRUE(crypto);
    EXPECT_FALSE(crypto->sessions);
    EXPECT_FALSE(parse_chart_symbol_info(R"({"s":"error","name":"X"})"));
    EXPECT_FALSE(parse_chart_symbol_info(R"({"name":5})"));
}

TEST(ChartFeed, WallClockAndPeriodStarts)
{
    // 2026-03-08 02:30 New York does not exist: it resolves to 03:30 daylight time (07:30 UTC).
    std::int64_t const skipped_local = 1'772'937'000'000; // 2026-03-08 02:30 held as UTC
    EXPECT_EQ(chart_bars::local_ms_to_utc_ms(skipped_local), 1'772'955'000'000);
    // A 3-month bar anchored on 31 January 2026 00:00 New York: a time in May starts on 30 April.
    std::int64_t const anchor = chart_bars::local_ms_to_utc_ms(1'769'817'600'000); // 2026-01-31
    // Stepping three months from 31 January lands on 30 April, since April has no 31st, and the
    // following start is in late July, so 15 May falls in the bar of 30 April. January is on
    // winter time and April on summer time, so the starts are found by local date and not by a
    // fixed number of milliseconds.
    std::int64_t const may = chart_bars::local_ms_to_utc_ms(1'778'803'200'000); // 2026-05-15
    std::int64_t const april_30 = chart_bars::local_ms_to_utc_ms(1'777'507'200'000); // 2026-04-30
    ChartInterval const quarter { 3, IntervalUnit::Months };
    EXPECT_EQ(chart_bars::calendar_period_start(quarter, anchor, may, false), april_30);
    std::vector<std::int64_t> const anchors { anchor };
    EXPECT_EQ(bar_bucket_start(quarter, may, anchors), april_30);
    // Without an anchor at or before the time: the epoch grid for minutes.
    EXPECT_EQ(bar_bucket_start({ 5, IntervalUnit::Minutes }, 1'000'000, {}), 900'000);
}

TEST(ChartFeed, TradePrintsAreBucketedByTheNewestEightBars)
{
    struct Case {
        std::vector<std::int64_t> bar_times;
        std::vector<std::int64_t> anchors;
    };
    // Bar times go in oldest first and come out newest first. Eight bars are all kept; of ten, the
    // oldest two are dropped, leaving 10 down to 3.
    Case const cases[] = {
        { {}, {} },
        { { 1, 2, 3 }, { 3, 2, 1 } },
        { { 1, 2, 3, 4, 5, 6, 7, 8 }, { 8, 7, 6, 5, 4, 3, 2, 1 } },
        { { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }, { 10, 9, 8, 7, 6, 5, 4, 3 } },
    };
    for (auto const& c : cases)
        EXPECT_EQ(recent_bar_times(c.bar_times), c.anchors) << c.bar_times.size() << " bars";
}

} // namespace
} // namespace kovex::features::native_chart

// One stream of trades on a test clock, seen by the time and sales tape, the native chart's data
// path and the web chart page's ticks: the same instants read as the same New York times, and
// the charts' last bar closes at the last price with the volume its interval traded.
#include <kovex/features/native_chart/native_chart.h>
#include <kovex/features/time_and_sales/tape_rows.h>
#include <kovex/features/web_chart/market_pushes.h>

#include <kovex/chart/date_format.h>
#include <kovex/net/market_parser.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

constexpr char const* symbol = "KVXA";
// 2026-03-02 17:55:00 UTC is 12:55 New York (standard time).
constexpr std::int64_t minute_start = 1'772'474'100'000;

struct Trade {
    std::int64_t time;
    double price;
    std::uint32_t size;
    double day_volume;
};

// The stream: two prints in the 12:55 minute, then one in the 12:56 minute.
constexpr std::array<Trade, 3> stream { {
    { minute_start + 10'000, 187.30, 200, 50'200 },
    { minute_start + 20'000, 187.37, 300, 50'500 },
    { minute_start + 70'000, 187.10, 100, 50'600 },
} };

core::Quote quote_of(Trade const& trade)
{
    core::Quote quote;
    quote.symbol = symbol;
    quote.last = trade.price;
    quote.last_trade = trade.price;
    quote.volume = trade.day_volume;
    return quote;
}

// The native chart on the test clock, its facts and its newest page answered as the sandbox
// answers them: a 12:54 bar and the 12:55 bar holding the first print.
struct NativeChartOnClock {
    std::vector<net::command::ChartHttpRequest> sent;
    std::int64_t now { stream[0].time };
    native_chart::NativeChart chart { symbol,
        native_chart::NativeChartHost {
            .send = [this](net::command::ChartHttpRequest r) { sent.push_back(std::move(r)); },
            .now_ms = [this] { return now; },
            .after = {},
            .flow_store = nullptr,
            .chart_state = nullptr,
        } };

    NativeChartOnClock()
    {
        chart::set_chart_viewport(chart.engine(), 800, 400, 1);
        chart.set_interval({ 1, native_chart::IntervalUnit::Minutes });
        chart.activate();
        for (auto const& request : sent) {
            std::string body = request.path.starts_with("/v1/chart/symbols?")
                ? R"({"name":"KVXA","timezone":"America/New_York","minmov":1,"pricescale":100,"session":"0400-2000"})"
                : R"({"s":"ok","t":[)" + std::to_string(minute_start / 1000 - 60) + ","
                    + std::to_string(minute_start / 1000) + R"(],"o":[187,187.2],"h":[187.3,187.3],)"
                    + R"("l":[186.9,187.2],"c":[187.2,187.3],"v":[18000,200]})";
            chart.handle_response({ request.view_id, request.request_id, true, std::move(body) });
        }
    }
};

TEST(MarketClock, TheTapeAndBothChartsReadOneStreamOnTheNewYorkClock)
{
    std::deque<net::TradePrint> tape;
    NativeChartOnClock native;
    ASSERT_EQ(native.chart.engine().bars.size(), 2u);
    web_chart::TickState ticks;
    std::vector<nlohmann::json> pushed;
    for (auto const& trade : stream) {
        tape.push_front(
            net::format_trade_print(trade.price, trade.size, 0, 1, static_cast<std::uint64_t>(trade.time), ""));
        native.now = trade.time;
        native.chart.apply_quote(quote_of(trade));
        auto const push = web_chart::build_tick_push(
            ticks, { symbol }, [&](std::string const&) { return std::optional(quote_of(trade)); }, trade.time,
            std::nullopt);
        ASSERT_TRUE(push) << trade.time;
        pushed.push_back((*push)["ticks"][0]);
    }

    // The tape: New York times, newest first.
    std::vector<time_and_sales::TapeRow> rows;
    time_and_sales::fill_tape_rows(rows, tape);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].time, "12:56:10");
    EXPECT_EQ(rows[2].time, "12:55:10");

    // The native chart: its last bar opened at 12:56 New York, as the tape's newest print reads,
    // closes at the last price and holds the one print of its minute; the 12:55 bar took the
    // second print's 300 on the 200 it came with.
    auto const& bars = native.chart.engine().bars;
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars.back().time, minute_start + 60'000);
    EXPECT_EQ(bars.back().close, 187.10);
    EXPECT_EQ(bars.back().volume, 100);
    EXPECT_EQ(bars[1].close, 187.37);
    EXPECT_EQ(bars[1].high, 187.37);
    EXPECT_EQ(bars[1].volume, 500);
    auto const zone = native.chart.engine().time_zone;
    EXPECT_EQ(zone, chart::resolve_time_zone("America/New_York"));
    EXPECT_NE(chart::format_crosshair_date(static_cast<double>(bars.back().time), zone, true).find("12:56"),
        std::string::npos)
        << chart::format_crosshair_date(static_cast<double>(bars.back().time), zone, true);
    EXPECT_EQ(rows[0].time.substr(0, 5), "12:56");

    // The web chart page: each tick at the print's instant (the page labels it on the same
    // clock), the last price, and the volume traded since the tick before, never the day's.
    ASSERT_EQ(pushed.size(), 3u);
    for (std::size_t i = 0; i < stream.size(); ++i) {
        EXPECT_EQ(pushed[i]["tms"].get<std::int64_t>(), stream[i].time) << i;
        EXPECT_EQ(pushed[i]["px"].get<double>(), stream[i].price) << i;
    }
    EXPECT_EQ(pushed[0]["vd"].get<double>(), 0) << "the first tick counts no volume";
    EXPECT_EQ(pushed[1]["vd"].get<double>(), 300);
    EXPECT_EQ(pushed[2]["vd"].get<double>(), 100);
    EXPECT_EQ(pushed[2]["vd"].get<double>(), bars.back().volume) << "both charts' newest bar";
}

} // namespace
} // namespace kovex::features

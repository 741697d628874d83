// The native chart's data flow: the requests of an activation and their answers, failures,
// paging back with its cap, stale answers, live quotes with the last bar's countdown and the
// order-flow feed.
#include <kovex/features/native_chart/native_chart.h>

#include <kovex/chart/draw.h>
#include <kovex/core/clock.h>
#include <kovex/testing/captured_log.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kovex::features::native_chart {
namespace {

constexpr std::int64_t day_ms = 86'400'000;
// 2026-03-02 15:00 UTC.
constexpr std::int64_t now_ms = 1'772'463'600'000;

// A chart whose host only records. Requests pile up in sent and delayed tasks in delayed, and
// neither runs by itself: a test answers a request or calls a task by hand, and moves now to set
// the time the chart reads.
struct ChartFixture {
    std::vector<net::command::ChartHttpRequest> sent;
    std::int64_t now { now_ms };
    std::shared_ptr<flow::FlowStore> flows = std::make_shared<flow::FlowStore>();
    // The delayed tasks the chart started, with their delays.
    std::vector<std::pair<std::int64_t, std::function<void()>>> delayed;
    // Declared last, so that the members its host callbacks use are built before the chart and
    // outlive it.
    NativeChart chart;

    explicit ChartFixture(std::string symbol = "AAPL")
        : chart(std::move(symbol),
            NativeChartHost {
                .send = [this](net::command::ChartHttpRequest r) { sent.push_back(std::move(r)); },
                .now_ms = [this] { return now; },
                .after = [this](std::int64_t delay,
                             std::function<void()> task) { delayed.emplace_back(delay, std::move(task)); },
                .flow_store = flows,
                .chart_state = nullptr,
            })
    {
        // No window lays the chart out here, so the engine is given its size by hand.
        chart::set_chart_viewport(chart.engine(), 800, 400, 1);
    }

    net::command::ChartHttpRequest const& last_history() const
    {
        // Searches from the newest request back, because symbol requests share the list. The
        // result refers into sent, so it is valid only until the next request is added.
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->path.starts_with("/v1/chart/history?"))
                return *it;
        // There is no request to refer to; the exception makes the running test fail.
        throw std::logic_error("no history request");
    }

    void answer(net::command::ChartHttpRequest const& request, bool ok, std::string body)
    {
        // The ids are copied into the response before the call, so request may refer into sent
        // even when handling the answer adds a request and moves the list. True is expected for a
        // late answer too, whose bars are then dropped.
        EXPECT_TRUE(chart.handle_response({ request.view_id, request.request_id, ok, std::move(body) }));
    }
};

// Daily bars ending at `last`, oldest first, closes counting up from `first_close`.
std::string daily_bars(std::size_t count, std::int64_t last, double first_close = 100)
{
    std::string t = "[";
    std::string c = "[";
    for (std::size_t i = 0; i < count; ++i) {
        // The time is in milliseconds here and written in seconds. With a count of 3 the bars lie
        // two days before last, one day before it and at last, closing at 100, 101 and 102. As i
        // stays below count, the unsigned subtraction cannot wrap.
        std::int64_t const time = last - static_cast<std::int64_t>(count - 1 - i) * day_ms;
        t += (i ? "," : "") + std::to_string(time / 1000);
        c += (i ? "," : "") + std::to_string(first_close + static_cast<double>(i));
    }
    return R"({"s":"ok","t":)" + t + R"(],"c":)" + c + "]}";
}

std::string query_value(std::string const& path, std::string const& key)
{
    // Takes the first place where the key is followed by an equals sign; a key that is not there
    // gives an empty string.
    auto const at = path.find(key + "=");
    if (at == std::string::npos)
        return {};
    auto const from = at + key.size() + 1;
    // For the last value in the path find returns npos, and the length is then still longer than
    // what remains, so substr stops at the end of the path.
    return path.substr(from, path.find('&', from) - from);
}

// Shows the oldest bars at the left edge.
void scroll_to_oldest(chart::ChartEngineState& engine)
{
    // The view depends on how many bars are loaded: with 500 the last argument is -498. It
    // therefore has to be set again after each page that adds bars.
    chart::set_chart_view(engine, 8, 2 - static_cast<double>(engine.bars.size()));
}

TEST(NativeChart, ActivationAsksForSymbolFactsAndOnePageOnce)
{
    ChartFixture f;
    EXPECT_TRUE(f.sent.empty()) << "nothing before the activation";
    EXPECT_EQ(f.chart.interval(), (ChartInterval { 1, IntervalUnit::Days }));
    // The second call must send nothing: the two requests counted below are one for the symbol's
    // facts and one for the newest page.
    f.chart.activate();
    f.chart.activate();
    ASSERT_EQ(f.sent.size(), 2u);
    EXPECT_EQ(f.sent[0].path, "/v1/chart/symbols?symbol=AAPL");
    EXPECT_EQ(f.sent[0].method, "GET");
    EXPECT_EQ(f.sent[0].view_id, f.chart.view_id());
    EXPECT_TRUE(f.sent[1].path.starts_with("/v1/chart/history?symbol=AAPL&resolution=1D&"));
    EXPECT_EQ(query_value(f.sent[1].path, "countback"), "500");
    EXPECT_NE(f.sent[0].request_id, f.sent[1].request_id);
    EXPECT_EQ(f.chart.status_text(), "Loading\u2026");
    // Two charts on the same symbol need different view ids, since an answer names its chart by
    // that id.
    ChartFixture other;
    EXPECT_NE(other.chart.view_id(), f.chart.view_id());
}

TEST(NativeChart, AFailedNewestPageIsShownAndLogged)
{
    kovex::testing::CapturedLog log(native_chart_log_target);
    ChartFixture f;
    f.chart.set_interval({ 5, IntervalUnit::Minutes });
    f.chart.activate();
    // With ok false the body carries the error text instead of bars. That text goes to the log and
    // the failure detail, while the status shows a fixed message.
    f.answer(f.last_history(), false, "connection refused");
    EXPECT_EQ(f.chart.status_text(), "Chart data unavailable");
    EXPECT_EQ(f.chart.failure_detail(), "connection refused") << "the server's text is kept for the view";
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_EQ(log.warnings()[0], "native chart history AAPL 5: connection refused");

    // A reload clears the failure at once, before its own answer arrives.
    f.chart.reload();
    EXPECT_EQ(f.chart.failure_detail(), std::nullopt);
    EXPECT_EQ(f.chart.status_text(), "Loading\u2026");
}

TEST(NativeChart, AFailedOlderPageEndsPagingButLeavesTheChartShown)
{
    ChartFixture f;
    f.chart.activate();
    // The integer division cuts the time of day off: 15:00 UTC on 2 March becomes 00:00 UTC, the
    // stamp of that day's bar.
    f.answer(f.last_history(), true, daily_bars(500, now_ms / day_ms * day_ms));
    scroll_to_oldest(f.chart.engine());
    f.chart.request_older_history();
    f.answer(f.last_history(), false, "connection refused");
    // Unlike a failed newest page, this failure sets neither a status nor a detail, because the
    // bars already loaded are still worth showing. It only stops further paging.
    EXPECT_TRUE(f.chart.history_exhausted());
    EXPECT_EQ(f.chart.status_text(), std::nullopt);
    EXPECT_EQ(f.chart.failure_detail(), std::nullopt);
}

TEST(NativeChart, NoDataIsAskedAgainOnceJustAfterTheServersNextTime)
{
    ChartFixture f;
    f.chart.activate();
    // The answer names a time that does have data, so the chart sends a third request by itself,
    // ending one second past it: 1700000000 becomes 1700000001.
    f.answer(f.last_history(), true, R"({"s":"no_data","nextTime":1700000000})");
    ASSERT_EQ(f.sent.size(), 3u);
    EXPECT_EQ(query_value(f.sent[2].path, "to"), "1700000001");
    // The second empty answer names a time as well, but only one retry is made, so the chart
    // cannot keep stepping back.
    f.answer(f.sent[2], true, R"({"s":"no_data","nextTime":1600000000})");
    EXPECT_EQ(f.sent.size(), 3u);
    EXPECT_EQ(f.chart.status_text(), "No data");
}

TEST(NativeChart, OlderPagesGrowWithTheLoadedBarsAndLateAnswersAreDropped)
{
    ChartFixture f;
    f.chart.activate();
    // 9000 loaded bars would ask for a page of 9000; the page size stops at 5000.
    f.answer(f.last_history(), true, daily_bars(9000, now_ms / day_ms * day_ms));
    ASSERT_EQ(f.chart.engine().bars.size(), 9000u);
    EXPECT_EQ(f.chart.status_text(), std::nullopt);
    scroll_to_oldest(f.chart.engine());
    f.chart.request_older_history();
    f.chart.request_older_history(); // in flight: no second request
    ASSERT_EQ(f.sent.size(), 3u);
    // A copy, because the reload below adds to sent and could leave a reference dangling.
    auto const older = f.sent[2];
    EXPECT_EQ(query_value(older.path, "countback"), "5000");
    EXPECT_EQ(query_value(older.path, "firstDataRequest"), "0");
    EXPECT_TRUE(f.chart.older_page_in_flight());

    // The reload makes the page in flight stale. Its answer is still accepted as this chart's own
    // but adds no bars, and the status goes on waiting for the new load.
    f.chart.reload();
    auto const oldest_before = f.chart.engine().bars.size();
    f.answer(older, true, daily_bars(5000, now_ms / day_ms * day_ms - 9000 * day_ms));
    EXPECT_EQ(f.chart.engine().bars.size(), oldest_before) << "the late page changes nothing";
    EXPECT_EQ(f.chart.status_text(), "Loading\u2026");
}

TEST(NativeChart, PageSizesFollowTheLoadedBars)
{
    // A page asks for as many bars as are loaded, but for no fewer than 500: 300 loaded bars ask
    // for 500 and 2000 ask for 2000.
    for (auto const& [loaded, want] :
        std::vector<std::pair<std::size_t, char const*>> { { 300, "500" }, { 2000, "2000" } }) {
        ChartFixture f;
        f.chart.activate();
        f.answer(f.last_history(), true, daily_bars(loaded, now_ms / day_ms * day_ms));
        scroll_to_oldest(f.chart.engine());
        f.chart.request_older_history();
        EXPECT_EQ(query_value(f.last_history().path, "countback"), want) << loaded;
    }
}

TEST(NativeChart, PagingStopsAtFiftyThousandBars)
{
    ChartFixture f;
    f.chart.activate();
    std::int64_t oldest = now_ms / day_ms * day_ms;
    f.answer(f.last_history(), true, daily_bars(500, oldest));
    // Holds the stamp of the oldest loaded bar: 500 daily bars ending at a day begin 499 days
    // before it.
    oldest -= 499 * day_ms;
    int pages = 0;
    // The limit of 100 rounds only keeps a chart that never reports the end from looping forever.
    while (!f.chart.history_exhausted() && pages < 100) {
        scroll_to_oldest(f.chart.engine());
        // If the call sends nothing, the loop has to stop, or the previous request would be
        // answered a second time.
        auto const before = f.sent.size();
        f.chart.request_older_history();
        if (f.sent.size() == before)
            break;
        auto const countback = std::stoul(query_value(f.last_history().path, "countback"));
        // The request itself must leave room under the cap: with 48,000 bars loaded it may ask for
        // 2,000 at most.
        EXPECT_LE(countback + f.chart.engine().bars.size(), max_cell_bars);
        // The server gives a little more than asked; the cell keeps no more than its cap.
        f.answer(f.last_history(), true, daily_bars(countback + 10, oldest - day_ms));
        // The page ended one day before the old value, so its oldest bar lies as many days back as
        // it has bars: 510 bars move it by 510 days.
        oldest -= static_cast<std::int64_t>(countback + 10) * day_ms;
        ++pages;
    }
    EXPECT_EQ(f.chart.engine().bars.size(), max_cell_bars);
    EXPECT_TRUE(f.chart.history_exhausted());
    // At the cap, scrolling to the left edge again must send nothing.
    auto const sent = f.sent.size();
    scroll_to_oldest(f.chart.engine());
    f.chart.request_older_history();
    EXPECT_EQ(f.sent.size(), sent);
    // Pages that stayed at 500 bars would need about a hundred rounds, so this also checks that
    // they grow.
    EXPECT_LT(pages, 20);
}

TEST(NativeChart, TheLastBarFollowsLiveQuotes)
{
    ChartFixture f;
    f.chart.set_interval({ 5, IntervalUnit::Minutes });
    f.chart.activate();
    // 2026-03-02 10:00 New York is 15:00 UTC: the live bar opens then.
    std::int64_t const bar_time = now_ms;
    std::string const body
        = R"({"s":"ok","t":[)" + std::to_string(bar_time / 1000) + R"(],"o":[10],"h":[11],"l":[9],"c":[10],"v":[100]})";
    core::Quote quote;
    quote.symbol = "AAPL";
    quote.last = 10.5;
    quote.volume = 5000;
    // One second into the live bar, so the tick belongs to that bar and opens no new one.
    f.now = bar_time + 1000;
    EXPECT_FALSE(f.chart.apply_quote(quote)) << "before the history the tick waits";
    f.answer(f.last_history(), true, body);
    ASSERT_EQ(f.chart.engine().bars.size(), 1u);
    EXPECT_EQ(f.chart.engine().bars.back().close, 10.5) << "the waiting tick is replayed";
    EXPECT_EQ(f.chart.engine().bars.back().volume, 100) << "the first quote adds no volume";

    // The quote's volume is a running total and the bar takes the rise since the last quote: 5200
    // - 5000 = 200, which on top of 100 gives 300.
    quote.last = 12;
    quote.volume = 5200;
    f.now = bar_time + 2000;
    EXPECT_TRUE(f.chart.apply_quote(quote));
    EXPECT_EQ(f.chart.engine().bars.back().high, 12);
    EXPECT_EQ(f.chart.engine().bars.back().volume, 300);
    EXPECT_FALSE(f.chart.apply_quote(quote)) << "the same price and volume: nothing new";

    // Exactly five minutes after the bar opened is already the next bar, so this tick opens a
    // second one at its own price.
    f.now = bar_time + 5 * 60'000;
    quote.last = 11;
    quote.volume = 5100; // went down: adds nothing
    EXPECT_TRUE(f.chart.apply_quote(quote));
    ASSERT_EQ(f.chart.engine().bars.size(), 2u);
    auto const& bar = f.chart.engine().bars.back();
    EXPECT_EQ(bar.time, bar_time + 5 * 60'000);
    EXPECT_EQ(bar.open, 11);
    EXPECT_EQ(bar.volume, 0);
}

// Bars of `length` seconds ending with the one that starts at `last` (seconds), as the sandbox
// stamps them: a daily or longer bar at 00:00 UTC of its New York date.
std::string bars_ending_at(std::int64_t last, std::int64_t length)
{
    std::string t = "[";
    std::string c = "[";
    for (int i = 0; i < 5; ++i) {
        // Here last and length are both in seconds, unlike the milliseconds of daily_bars. Of the
        // five bars, the first starts four lengths before last.
        t += (i ? "," : "") + std::to_string(last - (4 - i) * length);
        c += (i ? "," : "") + std::to_string(100 + i);
    }
    return R"({"s":"ok","t":)" + t + R"(],"c":)" + c + "]}";
}

std::string countdown_at(NativeChart& chart, std::int64_t now)
{
    return chart::chart_base_key(chart.engine(), now).countdown;
}

TEST(NativeChart, TheCountdownRunsToTheLastBarsEndWhileTicksArrive)
{
    // Friday 2027-01-01 00:00 UTC; the ticks come at 08:23:55 and 08:25:01 UTC (03:23 and 03:25 in
    // New York), so every bar below holds both.
    std::int64_t const new_year = 1'798'761'600;
    std::int64_t const first_tick = (new_year + 8 * 3600 + 23 * 60 + 55) * 1000;
    std::int64_t const second_tick = (new_year + 8 * 3600 + 25 * 60 + 1) * 1000;
    struct Case {
        ChartInterval interval;
        std::int64_t last_start; // seconds
        std::int64_t length; // seconds
        std::string first; // the countdown after the first tick
        std::string second; // and after the second
    };
    // The countdown is the bar's end less the tick's time. The hour from 08:00 ends at 09:00,
    // which is 36:05 after 08:23:55. Five days and 12:36:05 are written as 132:36:05, as hours do
    // not roll over into days.
    Case const cases[] = {
        { { 1, IntervalUnit::Minutes }, new_year + 8 * 3600 + 23 * 60, 60, "00:05", "00:59" },
        { { 60, IntervalUnit::Minutes }, new_year + 8 * 3600, 3600, "36:05", "34:59" },
        { { 240, IntervalUnit::Minutes }, new_year + 8 * 3600, 14'400, "3:36:05", "3:34:59" },
        // The day's regular close, 16:00 New York, is 21:00 UTC.
        { { 1, IntervalUnit::Days }, new_year, 86'400, "12:36:05", "12:34:59" },
        // The week from Thursday 31 December closes on Wednesday 6 January.
        { { 1, IntervalUnit::Weeks }, new_year - 86'400, 604'800, "132:36:05", "132:34:59" },
    };
    for (auto const& c : cases) {
        ChartFixture f("SPY");
        f.chart.set_interval(c.interval);
        f.chart.activate();
        // The clock is set before the answer and the quote, so both are handled at the tick's
        // time.
        f.now = first_tick;
        core::Quote quote;
        quote.symbol = "SPY";
        quote.last = 101;
        quote.volume = 5000;
        f.answer(f.last_history(), true, bars_ending_at(c.last_start, c.length));
        f.chart.apply_quote(quote);
        EXPECT_EQ(countdown_at(f.chart, first_tick), c.first) << format_chart_interval(c.interval);
        quote.last = 102;
        f.now = second_tick;
        f.chart.apply_quote(quote);
        EXPECT_EQ(countdown_at(f.chart, second_tick), c.second) << format_chart_interval(c.interval);
        // Shorter intervals are left out because a tick can open a new bar: the one at 08:25:01
        // lies past the minute that began at 08:23.
        if (c.length >= 86'400) {
            EXPECT_EQ(f.chart.engine().bars.back().time, c.last_start * 1000)
                << format_chart_interval(c.interval) << ": a tick on the bar's New York date keeps its stamp";
        }
    }
}

TEST(NativeChart, ADailyBarTakesTheTicksOfItsNewYorkDateAndANewDateOpensTheNext)
{
    // Friday 2027-01-01 00:00 UTC.
    std::int64_t const new_year = 1'798'761'600'000;
    std::int64_t const hour = 3'600'000;
    struct Case {
        std::int64_t tick; // UTC ms
        std::int64_t bar; // the last bar's stamp after it
    };
    // New York is five hours behind UTC in January, so the bar stamped 00:00 UTC on 1 January
    // takes ticks from 05:00 UTC that day until just before 05:00 UTC on the next. The last case
    // is that limit, 29 hours in, and opens a bar stamped one day later.
    Case const cases[] = {
        { new_year + 5 * hour + 30 * 60'000, new_year }, // 00:30 New York
        { new_year + 8 * hour, new_year }, // 03:00
        { new_year + 22 * hour, new_year }, // 17:00, after the close
        { new_year + 28 * hour + 59 * 60'000, new_year }, // 23:59
        { new_year + 29 * hour, new_year + day_ms }, // 00:00 on Saturday 2 January
    };
    for (auto const& c : cases) {
        ChartFixture f("SPY");
        f.chart.activate();
        f.now = c.tick;
        f.answer(f.last_history(), true, daily_bars(5, new_year));
        core::Quote quote;
        quote.symbol = "SPY";
        quote.last = 99;
        EXPECT_TRUE(f.chart.apply_quote(quote)) << c.tick;
        EXPECT_EQ(f.chart.engine().bars.back().time, c.bar) << c.tick;
        EXPECT_EQ(f.chart.engine().bars.back().close, 99) << c.tick;
    }
}

TEST(NativeChart, AGapIsAskedForOnlyWhileTheLoadItWasSeenInLasts)
{
    // Five-minute bars up to 9:30 New York, then a tick at 10:00 on the same day.
    constexpr std::int64_t half_hour = 1'800'000;
    // Two bars, at 9:25 and 9:30. The tick just after 10:00 opens a bar there, which leaves the
    // five from 9:35 to 9:55 missing.
    std::string const body = R"({"s":"ok","t":[)" + std::to_string((now_ms - half_hour - 300'000) / 1000) + ","
        + std::to_string((now_ms - half_hour) / 1000) + R"(],"c":[10,11]})";
    core::Quote quote;
    quote.symbol = "AAPL";
    quote.last = 12;
    for (bool const reload_first : { false, true }) {
        ChartFixture f;
        f.chart.set_interval({ 5, IntervalUnit::Minutes });
        f.chart.activate();
        f.answer(f.last_history(), true, body);
        f.now = now_ms + 1000;
        EXPECT_TRUE(f.chart.apply_quote(quote));
        ASSERT_EQ(f.delayed.size(), 1u);
        EXPECT_EQ(f.delayed[0].first, gap_fill_delay_ms);
        if (reload_first)
            f.chart.reload();
        // Counted after the reload, which sends requests of its own, so that only those of the
        // delayed task are compared.
        auto const sent = f.sent.size();
        f.delayed[0].second();
        if (reload_first) {
            EXPECT_EQ(f.sent.size(), sent) << "the load it was seen in is gone";
            continue;
        }
        ASSERT_EQ(f.sent.size(), sent + 1);
        EXPECT_EQ(query_value(f.sent.back().path, "countback"), "500");
        // Bars on both sides of the gap come back; only those strictly inside it are taken.
        std::string filled = R"({"s":"ok","t":[)";
        std::string closes = "[";
        // Seven bars from 9:30 to 10:00 closing at 20 to 26. The outer two stand on bars the chart
        // already has, so five are taken, closing at 21 to 25: 2 + 5 + 1 = 8 bars.
        for (int i = 0; i <= 6; ++i) {
            filled += (i ? "," : "") + std::to_string((now_ms - half_hour + i * 300'000) / 1000);
            closes += (i ? "," : "") + std::to_string(20 + i);
        }
        f.answer(f.sent.back(), true, filled + "],\"c\":" + closes + "]}");
        auto const& bars = f.chart.engine().bars;
        ASSERT_EQ(bars.size(), 8u);
        EXPECT_EQ(bars[1].close, 11) << "the loaded bar stays";
        EXPECT_EQ(bars[2].close, 21);
        EXPECT_EQ(bars.back().time, now_ms);
        EXPECT_EQ(bars.back().close, 12) << "the live bar keeps its price";
    }
}

TEST(NativeChart, TheFlowFeedGivesOnlyNewPrintsAcrossAnEviction)
{
    ChartFixture f;
    f.chart.activate();
    f.answer(f.last_history(), true, daily_bars(10, now_ms / day_ms * day_ms));
    // The volume profile is what makes the chart follow the symbol's trades; without it
    // flow_symbol is empty, as the end of the test shows.
    f.chart.add_indicator("svp");
    EXPECT_EQ(f.chart.flow_symbol(), "AAPL");
    std::vector<net::TradePrint> batch;
    batch.reserve(flow::flow_capacity);
    // Numbers the prints from 1 and fills the store to its capacity, so that the next print has to
    // push out the oldest.
    for (std::uint32_t i = 1; i <= flow::flow_capacity; ++i) {
        net::TradePrint print;
        print.seq = i;
        print.trade_time = now_ms - 1000;
        print.price = 100;
        print.size = 1;
        print.side = i % 2 ? 1 : -1;
        batch.push_back(print);
    }
    f.flows->apply_flow_prints("AAPL", batch);
    EXPECT_EQ(f.chart.feed_flow(), flow::flow_capacity);
    // The store holds as many prints as before, so a position counted by its size would find
    // nothing new. The one print with a higher seq must still be fed, and the earlier ones must
    // not be fed again.
    net::TradePrint next = batch.back();
    next.seq = flow::flow_capacity + 1;
    f.flows->apply_flow_prints("AAPL", { next });
    EXPECT_EQ(f.flows->flow("AAPL")->dropped(), 1u);
    EXPECT_EQ(f.chart.feed_flow(), 1u);
    EXPECT_EQ(f.chart.prints_fed(), flow::flow_capacity + 1);

    f.chart.remove_indicator(0);
    EXPECT_EQ(f.chart.flow_symbol(), std::nullopt);
    EXPECT_EQ(f.flows->flow("AAPL"), nullptr) << "the last reference went";
}

} // namespace
} // namespace kovex::features::native_chart

namespace kovex::features::native_chart {
namespace {

TEST(NativeChart, ARestoredCellAndSymbolChangesSaveAndReloadOnce)
{
    core::ManualClock clock { 1'700'000'000'000 };
    int saves = 0;
    storage::ChartStateStore store { storage::ChartStateStoreOptions {
        .file_path = [] { return std::optional<std::filesystem::path> {}; },
        .request_save = [&] { ++saves; },
        .local_edit = {},
        .clock = &clock,
    } };
    std::vector<net::command::ChartHttpRequest> sent;
    // Declared after the store, sent and saves, which its host refers to, so the chart is
    // destroyed before them.
    NativeChart chart("AAPL",
        NativeChartHost { .send = [&](net::command::ChartHttpRequest r) { sent.push_back(std::move(r)); },
            .now_ms = [] { return now_ms; },
            .after = {},
            .flow_store = {},
            .chart_state = &store });
    // Names the cell that later changes are written to; the saved state is read back from this
    // same slot at the end.
    chart.set_save_target(ChartCellRef { storage::canvas_chart_slot(3), 0 });
    storage::ChartPrefs prefs;
    prefs.symbol = "";
    prefs.interval = "15";
    // Restoring takes the interval from the saved state and leaves the symbol at AAPL. It must not
    // count as a change: saves is still 0 after the activation.
    chart.apply_cell_state(prefs);
    EXPECT_EQ(chart.symbol(), "AAPL");
    EXPECT_EQ(chart.interval(), (ChartInterval { 15, IntervalUnit::Minutes }));
    chart.activate();
    EXPECT_EQ(sent.size(), 2u);
    chart.set_symbol("AAPL");
    EXPECT_EQ(sent.size(), 2u) << "the same symbol reloads nothing";
    EXPECT_EQ(saves, 0);
    // A real change asks for the symbol's facts and the newest page again, 2 + 2 = 4 requests, and
    // asks for one save.
    chart.set_symbol("MSFT");
    EXPECT_EQ(sent.size(), 4u);
    EXPECT_EQ(saves, 1);
    // The save holds the whole cell, so the restored interval is kept next to the new symbol.
    auto const saved = store.chart_prefs(storage::canvas_chart_slot(3));
    EXPECT_EQ(saved.symbol, "MSFT");
    EXPECT_EQ(saved.interval, "15");
}

} // namespace
} // namespace kovex::features::native_chart

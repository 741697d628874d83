// The chart history keeps the feed's clock and rate: daily bars on New York dates, bar volumes
// at the rate the feed trades, and a stock on quotes alone sees its last sale move.
#include "new_york_clock.h"
#include "running.h"
#include "socket_clients.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

namespace kovex::sandbox {
namespace {

Json history(Running& sandbox, std::string const& resolution, std::int64_t to, int countback)
{
    return sandbox
        .get("/v1/chart/history?symbol=KVXA&resolution=" + resolution + "&to=" + std::to_string(to)
                + "&countback=" + std::to_string(countback),
            "at-test")
        .json();
}

TEST(SandboxChartHistory, DailyBarsAreStampedAtTheUtcMidnightOfTheirNewYorkDate)
{
    Running sandbox;
    sandbox.add_token("at-test");
    struct Case {
        std::int64_t to;
        std::int64_t date;
    };
    for (auto const& [to, date] : std::array<Case, 4> { {
             { 1'717'552'800, 1'717'459'200 }, // 2024-06-05 02:00 UTC: 4 June 22:00 New York
             { 1'717'480'800, 1'717'459'200 }, // 2024-06-04 06:00 UTC: 4 June 02:00 New York
             { 1'704'166'200, 1'704'067'200 }, // 2024-01-02 03:30 UTC: 1 January 22:30 New York
             { 1'704'189'600, 1'704'153'600 }, // 2024-01-02 10:00 UTC: 2 January 05:00 New York
         } }) {
        auto const bars = history(sandbox, "1D", to, 3);
        ASSERT_EQ(bars["t"].size(), 3u) << to;
        EXPECT_EQ(bars["t"][2].get<std::int64_t>(), date) << to;
        EXPECT_EQ(bars["t"][1].get<std::int64_t>(), date - 86'400) << to;
    }
    EXPECT_EQ(new_york_offset_seconds(1'710'053'999), -18'000) << "2024-03-10 06:59:59 UTC";
    EXPECT_EQ(new_york_offset_seconds(1'710'054'000), -14'400) << "2024-03-10 07:00:00 UTC";
    EXPECT_EQ(new_york_offset_seconds(1'730'613'599), -14'400) << "2024-11-03 05:59:59 UTC";
    EXPECT_EQ(new_york_offset_seconds(1'730'613'600), -18'000) << "2024-11-03 06:00:00 UTC";
}

TEST(SandboxChartHistory, BarVolumesFollowTheFeedsRateAndTheNewestHoldsOnlyWhatTradedSoFar)
{
    Running sandbox;
    sandbox.add_token("at-test");
    // 2024-06-04 14:00:30 UTC: half a minute into a minute bar, and 30 s into an hour bar.
    std::int64_t const to = 1'717'509'630;
    struct Case {
        std::string resolution;
        double per_bar; // a step a second, 300 shares a step
    };
    for (auto const& [resolution, per_bar] : std::array<Case, 3> { {
             { "1", 60 * 300.0 },
             { "60", 3600 * 300.0 },
             { "1D", 57'600 * 300.0 },
         } }) {
        auto const bars = history(sandbox, resolution, to, 20);
        ASSERT_EQ(bars["v"].size(), 20u) << resolution;
        for (std::size_t i = 0; i + 1 < 20; ++i) {
            auto const volume = bars["v"][i].get<double>();
            EXPECT_GE(volume, per_bar * 0.8) << resolution << " bar " << i;
            EXPECT_LE(volume, per_bar * 1.2) << resolution << " bar " << i;
        }
        auto const newest = bars["v"][19].get<double>();
        if (resolution != "1D")
            EXPECT_EQ(newest, 30 * 300.0) << resolution << ": half a minute traded";
        else
            EXPECT_EQ(newest, sandbox.get("/__sandbox/quote/KVXA").json()["volume"].get<double>())
                << "the day's bar holds the session's volume";
    }
}

TEST(SandboxChartHistory, AStockOnQuotesAloneGetsEachStepsPrintWithItsSizeInTheVolume)
{
    Running sandbox;
    sandbox.add_token("at-test");
    MarketClient client(sandbox.port());
    client.send(market_auth(1, "at-test"));
    client.until(0xA1, 0x81);
    // Quotes as the terminal asks for them: both quote channels, no trade channel.
    client.send(market_subscribe(2, 1 | 2, { "KVXA" }));
    client.until(0xA1, 0x10);
    std::uint64_t volume = 0;
    for (int step = 0; step < 4; ++step) {
        ASSERT_EQ(sandbox.post("/__sandbox/feed/step", Json { { "steps", 1 } }).status, 200);
        auto const print = client.until(0x01, 0x02);
        ASSERT_GE(print.size(), 100u) << step;
        EXPECT_EQ(print.substr(96, 4), "KVXA");
        auto const size = read_le(print, 20, 4);
        auto const total = read_le(print, 32, 8);
        EXPECT_GE(size, 100u);
        EXPECT_LE(size, 500u);
        if (step > 0) {
            EXPECT_EQ(total - volume, size) << "the volume grows by the print's size";
        }
        volume = total;
        auto const quote = sandbox.get("/__sandbox/quote/KVXA").json();
        EXPECT_EQ(static_cast<std::int64_t>(read_le(print, 40, 8)), std::llround(quote["last"].get<double>() * 1e6))
            << "the print carries the last price";
    }
}

TEST(SandboxChartHistory, MinuteBarsBeforeTheStartEndAtTheFirstQuoteAndMoveAsTheTapeDoes)
{
    auto const unix_now = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    std::int64_t const before = unix_now();
    Running sandbox;
    std::int64_t const after = unix_now();
    sandbox.add_token("at-test");
    double const first = sandbox.get("/__sandbox/quote/KVXA").json()["last"].get<double>();
    sandbox.post("/__sandbox/feed/step", Json { { "steps", 20 } });
    auto const quote = sandbox.get("/__sandbox/quote/KVXA").json();
    auto const bars = history(sandbox, "1", unix_now(), 30);
    ASSERT_EQ(bars["c"].size(), 30u) << bars.dump();
    auto const at = [&](char const* member, std::size_t bar) { return bars[member][bar].get<double>(); };
    // The bar holding the start opens at the first quote, and the one before it closes there.
    std::size_t opening = 0;
    for (std::size_t bar = 1; bar < 30; ++bar) {
        auto const start = bars["t"][bar].get<std::int64_t>();
        if (start <= after && before < start + 60)
            opening = bar;
    }
    ASSERT_GT(opening, 20u);
    EXPECT_NEAR(at("c", opening - 1), first, 0.005);
    EXPECT_NEAR(at("o", opening), first, 0.005);
    EXPECT_EQ(at("c", 29), quote["last"].get<double>()) << "the newest bar closes at the last sale";
    EXPECT_LE(at("l", 29), quote["low"].get<double>());
    EXPECT_GE(at("h", 29), quote["high"].get<double>());
    // A minute of the feed's steps (a step a second, -2 to +2 cents each) moves cents, not dollars.
    for (std::size_t bar = 0; bar + 1 < opening; ++bar) {
        EXPECT_LE(std::abs(at("c", bar) - at("o", bar)), 0.20) << "bar " << bar;
        EXPECT_EQ(at("o", bar + 1), at("c", bar)) << "bar " << bar;
        EXPECT_LE(at("h", bar) - at("l", bar), 0.40) << "bar " << bar;
    }
}

} // namespace
} // namespace kovex::sandbox

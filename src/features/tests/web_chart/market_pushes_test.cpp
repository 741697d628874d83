// The ticks, book, tape and flow pushes: what goes out, and what is skipped as unchanged.
#include <kovex/features/web_chart/market_pushes.h>

#include "quote_table.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

namespace kovex::features::web_chart {
namespace {

// Drives the push builders with hand-written quotes, ladders, tapes and flow prints, and checks
// the JSON they return. Each test holds one state object (tick state, depth states or flow
// progress) across its calls, because the builders record there what has gone out and leave out
// what has not changed since. A second call on the same input is therefore the usual check that
// nothing is repeated. For ticks, the traded range is gathered by a separate call between two
// pushes, so the order of tracking and building matters.
struct Quotes {
    testing::QuoteTable quotes;
    QuoteLookup lookup() { return testing::quote_lookup(quotes); }
};

// The default volume stays at 1000, so two quotes made with different prices differ in price and
// spread but give no volume change.
core::Quote quote_at(double price, double volume = 1000)
{
    core::Quote quote;
    quote.last = price;
    quote.last_trade = price;
    quote.volume = volume;
    quote.bid = price - 0.01;
    quote.ask = price + 0.01;
    return quote;
}

TEST(TickPushes, RangeBetweenPushesReportsHighAndLow)
{
    Quotes quotes;
    TickState state;
    std::set<std::string> const symbols { "AAPL" };
    quotes.quotes["AAPL"] = quote_at(9.0);
    ASSERT_TRUE(build_tick_push(state, symbols, quotes.lookup(), 1).has_value());

    quotes.quotes["AAPL"] = quote_at(10.0);
    track_traded_ranges(state, symbols, quotes.lookup());
    quotes.quotes["AAPL"] = quote_at(10.5);
    track_traded_ranges(state, symbols, quotes.lookup());
    auto const push = build_tick_push(state, symbols, quotes.lookup(), 2);
    ASSERT_TRUE(push.has_value());
    auto const& tick = (*push)["ticks"][0];
    EXPECT_EQ(core::json_dump(tick["px"]), "10.5");
    EXPECT_EQ(core::json_dump(tick["hi"]), "10.5");
    EXPECT_EQ(core::json_dump(tick["lo"]), "10.0");
    EXPECT_EQ(tick["tms"], 2);
}

TEST(TickPushes, FirstTickGoesOutUnchangedDoesNot)
{
    Quotes quotes;
    TickState state;
    // NONE has no quote in the table and gets no tick, so three symbols give two ticks. The set is
    // ordered, which puts AAPL at index 0 and MSFT at index 1.
    std::set<std::string> const symbols { "AAPL", "MSFT", "NONE" };
    quotes.quotes["AAPL"] = quote_at(10, 1000);
    quotes.quotes["MSFT"] = quote_at(20, 50);
    auto const first = build_tick_push(state, symbols, quotes.lookup(), 7);
    ASSERT_TRUE(first.has_value());
    ASSERT_EQ((*first)["ticks"].size(), 2u);
    // The first tick has no earlier volume to subtract, so the difference is 0.0 and not the whole
    // 1000.
    EXPECT_EQ(core::json_dump((*first)["ticks"][0]["vd"]), "0.0");
    EXPECT_EQ((*first)["ticks"][1]["tms"], 7);
    // The first 30 characters fix the member order and that a whole price is written as 10.0, not
    // 10.
    EXPECT_EQ(core::json_dump((*first)["ticks"][0]).substr(0, 30), R"({"s":"AAPL","lp":10.0,"px":10.)");

    // Tracking an unmoved price is no change in itself, and neither is the later time 8 passed to
    // the builder.
    track_traded_ranges(state, symbols, quotes.lookup());
    EXPECT_FALSE(build_tick_push(state, symbols, quotes.lookup(), 8).has_value());

    // AAPL gives 1200 - 1000 = 200 as its difference; MSFT did not change and drops out of the
    // push.
    quotes.quotes["AAPL"].volume = 1200;
    auto const second = build_tick_push(state, symbols, quotes.lookup(), 9);
    ASSERT_TRUE(second.has_value());
    ASSERT_EQ((*second)["ticks"].size(), 1u);
    EXPECT_EQ(core::json_dump((*second)["ticks"][0]["vd"]), "200.0");
    // Only the volume moved, so there is no range to report and hi is null instead of a repeated
    // 10.0.
    EXPECT_TRUE((*second)["ticks"][0]["hi"].is_null());

    // Volume falls from 1200 to 10; the difference is held at 0.0 and does not go out as -1190.
    quotes.quotes["AAPL"].volume = 10; // a new day
    EXPECT_EQ(core::json_dump((*build_tick_push(state, symbols, quotes.lookup(), 10))["ticks"][0]["vd"]), "0.0");
}

// JSON has no NaN, so the bid goes out as null. NaN is also unequal to itself, so the same quote
// counts as changed on the second call.
TEST(TickPushes, NanIsNullAndAlwaysResent)
{
    Quotes quotes;
    TickState state;
    std::set<std::string> const symbols { "X" };
    quotes.quotes["X"] = quote_at(5);
    quotes.quotes["X"].bid = std::nan("");
    // Without a regular-session price, rl falls back to the quote's last price, 5.0.
    quotes.quotes["X"].regular_last.reset();
    auto const first = build_tick_push(state, symbols, quotes.lookup(), 1);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE((*first)["ticks"][0]["bid"].is_null());
    EXPECT_EQ(core::json_dump((*first)["ticks"][0]["rl"]), "5.0");
    EXPECT_TRUE(build_tick_push(state, symbols, quotes.lookup(), 2).has_value());
}

// The trade time follows the sequence number, so an expected row can be worked out from seq alone:
// seq 45,001 trades at 46,001.
net::TradePrint print(std::uint32_t seq, double price)
{
    net::TradePrint value;
    value.seq = seq;
    value.price = price;
    value.size = 100;
    value.trade_time = 1000 + seq;
    value.side = 1;
    return value;
}

TEST(DepthPushes, BookFollowsTheStoreRevision)
{
    auto store = app::new_dom_store();
    // Levels are keyed by price in cents, with the bid size before the ask size. 12345 with { 10,
    // 0 } becomes the bid [123.45,10.0], and 12346, empty on both sides, appears in neither list.
    store.ladders["AAPL"].levels = { { 12345, { 10, 0 } }, { 12346, { 0, 0 } }, { 12347, { 0, 5 } } };
    store.book_seq["AAPL"] = 4;
    std::map<std::string, DepthPushState> states;
    std::set<std::string> const symbols { "AAPL" };
    auto pushes = build_depth_pushes(states, symbols, store);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(core::json_dump(pushes[0]["bids"]), "[[123.45,10.0]]");
    EXPECT_EQ(core::json_dump(pushes[0]["asks"]), "[[123.47,5.0]]");
    EXPECT_TRUE(build_depth_pushes(states, symbols, store).empty());

    // Sizes swapped between levels leave an XOR of the levels alike; the revision still moves.
    store.ladders["AAPL"].levels = { { 12345, { 0, 5 } }, { 12347, { 10, 0 } }, { 12346, { 0, 0 } } };
    store.book_seq["AAPL"] = 9;
    EXPECT_EQ(build_depth_pushes(states, symbols, store).size(), 1u);
}

TEST(DepthPushes, TapeSendsHistoryOnceThenOnlyNewerPrints)
{
    auto store = app::new_dom_store();
    // The store keeps the newest print first, while the push lists them oldest first, so seq 1 is
    // expected at index 0.
    store.tapes["AAPL"] = { print(3, 10.3), print(2, 10.2), print(1, 10.1) };
    std::map<std::string, DepthPushState> states;
    std::set<std::string> const symbols { "AAPL" };
    auto first = build_depth_pushes(states, symbols, store);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]["t"], "tape");
    EXPECT_EQ(first[0]["history"], true);
    EXPECT_EQ(first[0]["prints"][0]["seq"], 1);
    EXPECT_EQ(first[0]["prints"][2]["seq"], 3);
    EXPECT_TRUE(build_depth_pushes(states, symbols, store).empty());

    // A new print enters at the front, as the store's order requires. Only seq 4 goes out, since 3
    // was the newest already sent.
    store.tapes["AAPL"].push_front(print(4, 10.4));
    auto second = build_depth_pushes(states, symbols, store);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["history"], false);
    ASSERT_EQ(second[0]["prints"].size(), 1u);
    EXPECT_EQ(second[0]["prints"][0]["seq"], 4);
}

TEST(FlowPushes, LongCatchUpComesInChunksAndEndsDone)
{
    flow::FlowData data;
    for (std::uint32_t seq = 1; seq <= 45'000; ++seq)
        data.append(print(seq, 10));
    std::map<std::string, FlowProgress> symbols { { "AAPL", {} } };
    // The lookup refers to data itself, so the print appended later is seen without a new lookup.
    auto const lookup = [&](std::string const&) -> flow::FlowData const* { return &data; };
    auto const pushes = build_flow_pushes(symbols, lookup);
    // 45,000 prints split into 20,000 + 20,000 + 5,000, and all three chunks come from one call.
    // Only the last is marked done.
    ASSERT_EQ(pushes.size(), 3u);
    EXPECT_EQ(pushes[0]["p"].size(), 20'000u);
    EXPECT_EQ(pushes[1]["p"].size(), 20'000u);
    EXPECT_EQ(pushes[2]["p"].size(), 5'000u);
    EXPECT_EQ(pushes[0]["done"], false);
    EXPECT_EQ(pushes[1]["done"], false);
    EXPECT_EQ(pushes[2]["done"], true);
    EXPECT_TRUE(build_flow_pushes(symbols, lookup).empty());

    data.append(print(45'001, 11));
    auto const later = build_flow_pushes(symbols, lookup);
    ASSERT_EQ(later.size(), 1u);
    // Done marks the end of the catch-up once; prints that arrive after it go out with done false.
    EXPECT_EQ(later[0]["done"], false);
    // A row is time, price, size and side: 1000 + 45,001 = 46,001, then 11, 100 and 1.
    EXPECT_EQ(core::json_dump(later[0]["p"]), "[[46001,11.0,100.0,1]]");
}

// A null from the lookup still ends the catch-up with one empty push. The progress remembers it,
// so the second call returns nothing.
TEST(FlowPushes, UnknownSymbolGetsOneEmptyDonePush)
{
    std::map<std::string, FlowProgress> symbols { { "ZZZ", {} } };
    auto const lookup = [](std::string const&) -> flow::FlowData const* { return nullptr; };
    auto const pushes = build_flow_pushes(symbols, lookup);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(core::json_dump(pushes[0]), R"({"t":"flow","s":"ZZZ","p":[],"done":true})");
    EXPECT_TRUE(build_flow_pushes(symbols, lookup).empty());
}

} // namespace
} // namespace kovex::features::web_chart

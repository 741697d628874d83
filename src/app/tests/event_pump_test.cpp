// The event pump: batches of at most 1,024 events, the released market data removed after each
// batch, and its two ends (the queue closed, the state gone).
#include "app_state_harness.h"

#include <kovex/app/events/event_pump.h>
#include <kovex/app/stores/dom_store.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/net/event_queue.h>

#include <gtest/gtest.h>

namespace kovex::app {
namespace {

using testing::AppHarness;
using testing::BatchNote;
namespace event = net::event;

net::NetEvent quote_of(std::string symbol, double bid)
{
    core::Quote quote;
    quote.symbol = std::move(symbol);
    quote.bid = bid;
    return event::QuoteUpdate { std::move(quote) };
}

// One level on one side and none on the other is enough for the store to keep a ladder for the
// symbol, which is all the test below looks for.
net::NetEvent book_of(std::string symbol)
{
    return event::BookUpdate { std::move(symbol), { net::BookLevel { 18750, 100, 200 } }, {} };
}

net::NetEvent prints_of(std::string symbol)
{
    net::TradePrint print;
    print.price = 187.5;
    print.size = 100;
    return event::TradePrints { std::move(symbol), { print }, false };
}

TEST(EventPump, WorksOffABacklogInBatchesOfAtMost1024)
{
    AppHarness harness;
    // The events are only queued here; the pump gets no turn until the test runs the app. That
    // makes all 1,500 wait at once, which a deliver per event wouldn't.
    for (std::uint64_t age = 0; age < 1500; ++age)
        harness.send(event::MarketDataAge { age });
    std::size_t redraws = 0;
    auto const watch = harness.app().observe(harness.state, [&](auto const&, gui::App&) { ++redraws; });
    harness.test.run_until_parked();

    // A note holds the events handled and those still waiting after them. The first batch takes
    // 1,024 of 1,500 and leaves 476, the second takes those and leaves none.
    EXPECT_EQ(harness.batches, (std::vector<BatchNote> { { 1024, 476 }, { 476, 0 } }));
    // The ages run from 0 to 1,499, so ending on 1,499 shows that the last event sent was also the
    // last applied.
    EXPECT_EQ(harness.read().market_data_age, 1499u);
    EXPECT_EQ(redraws, 2u) << "one redraw per batch";
}

TEST(EventPump, RemovesReleasedDataAfterEachBatchOnlyForTheReleasedKinds)
{
    AppHarness harness;
    auto const handle = net::subscription_handle_new(harness.read().subscriptions);
    // The last three counts stand for quotes, book and prints, as the releases and checks below
    // show. All three are wanted here, so the data sent next is kept.
    net::subscription_add(handle, { { "AAPL", 0, 1, 1, 1 } });
    harness.send(quote_of("AAPL", 187.4));
    harness.send(book_of("AAPL"));
    harness.deliver(prints_of("AAPL"));
    auto const& market = harness.read(harness.read().market_store);
    auto const& dom = harness.read(harness.read().dom_store);
    ASSERT_TRUE(market_store_quote(market, "AAPL"));
    ASSERT_TRUE(dom.ladders.contains("AAPL"));
    ASSERT_TRUE(dom.tapes.contains("AAPL"));

    // With nothing released, a batch touches neither market store.
    std::size_t store_changes = 0;
    auto const market_watch
        = harness.app().observe(harness.read().market_store, [&](auto const&, gui::App&) { ++store_changes; });
    auto const dom_watch
        = harness.app().observe(harness.read().dom_store, [&](auto const&, gui::App&) { ++store_changes; });
    // Forgets the batch that filled the stores, leaving only the two age events to be compared
    // further down.
    harness.batches.clear();
    // An age event carries no market data, so a store change seen here could come only from the
    // cleanup after the batch.
    harness.deliver(event::MarketDataAge { 5 });
    EXPECT_EQ(store_changes, 0u);

    // Gives up book and prints but keeps the quotes. The stored data isn't checked until another
    // batch has run, since the cleanup belongs to the end of a batch; the unrelated age event
    // serves to start one.
    net::subscription_remove(handle, { { "AAPL", 0, 0, 1, 1 } });
    harness.deliver(event::MarketDataAge { 6 });

    EXPECT_EQ(harness.batches, (std::vector<BatchNote> { { 1, 0 }, { 1, 0 } }));
    EXPECT_TRUE(market_store_quote(market, "AAPL")) << "the quotes are still wanted";
    EXPECT_FALSE(dom.ladders.contains("AAPL"));
    EXPECT_FALSE(dom.tapes.contains("AAPL"));
    EXPECT_TRUE(net::take_dirty_symbols(*harness.read().subscriptions).empty())
        << "the batch of one event took the released list";
}

TEST(EventPump, DispatchesWhatWaitsWhenTheNetworkGoesThenEnds)
{
    AppHarness harness;
    harness.send(event::MarketDataAge { 1 });
    harness.send(event::NetNotice { "last words" });
    harness.send(event::MarketDataAge { 3 });
    // Closed before the pump has had a turn, so all three events are already waiting when it finds
    // the queue at its end. It must hand them out as one batch before it finishes.
    harness.close_events();
    harness.test.run_until_parked();

    EXPECT_EQ(harness.read().market_data_age, 3u);
    EXPECT_EQ(harness.batches, (std::vector<BatchNote> { { 3, 0 } }));
    EXPECT_TRUE(harness.read().event_pump.done());
}

TEST(EventPump, DropsTheEventInHandAndEndsOnceTheStateIsGone)
{
    // The test holds the pump itself, so that it outlives the state.
    AppHarness harness({ .adjust = [](AppStateOptions& options) {
        options.start_event_pump
            = [](gui::WeakEntity<AppState>, net::NetHandle, gui::App&) { return gui::Task<void> {}; };
    } });
    // The pump gets a weak handle; a strong one would keep the state alive and the end tested here
    // could never come.
    auto pump = harness.app().foreground().spawn(run_event_pump(harness.state.downgrade(), harness.net, harness.app()));
    harness.deliver(event::MarketDataAge { 1 });
    ASSERT_EQ(harness.batches.size(), 1u);

    // Letting go of the state doesn't wake the pump, which is waiting for an event. It finds out
    // with the next one: event 2 is taken off the queue, no batch is noted, and the task ends.
    harness.state = {};
    harness.test.run_until_parked();
    harness.deliver(event::MarketDataAge { 2 });
    EXPECT_TRUE(pump.done());
    EXPECT_EQ(harness.net.events().waiting(), 0u) << "the event in hand is dropped";
    EXPECT_EQ(harness.batches.size(), 1u);

    // Event 3 stays in the queue, in contrast to event 2, which shows that the pump has really
    // stopped taking and isn't just dropping what comes.
    harness.deliver(event::MarketDataAge { 3 });
    EXPECT_EQ(harness.net.events().waiting(), 1u) << "nothing takes events any more";
}

} // namespace
} // namespace kovex::app

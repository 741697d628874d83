// The order-flow store: references, repeats by sequence number, the capacity and its notices.
#include <kovex/features/widget_helpers/flow_store.h>

#include <gtest/gtest.h>

namespace kovex::features::flow {
namespace {

// A print that passes the store's checks as long as time is above 0. A seq of 0 means the print
// has no number, so it can't be recognised as a repeat.
net::TradePrint print(std::uint32_t seq, std::int64_t time)
{
    net::TradePrint p;
    p.seq = seq;
    p.trade_time = time;
    p.price = 10;
    p.size = 1;
    return p;
}

TEST(FlowStore, TakesPrintsOnlyForReferencedSymbolsAndOncePerSequence)
{
    FlowStore store;
    int notices = 0;
    store.observe([&] { ++notices; });
    EXPECT_FALSE(store.apply_flow_prints("SPY", { print(1, 1) }));
    EXPECT_EQ(store.flow("SPY"), nullptr);
    store.acquire_flow_symbol("SPY");
    // Out of order on purpose. All five are taken the first time; the second time 1, 2 and 3 are
    // known and only the two without a number are added, giving 5 + 2 = 7.
    std::vector<net::TradePrint> const batch { print(3, 3), print(1, 1), print(2, 2), print(0, 4), print(0, 4) };
    EXPECT_TRUE(store.apply_flow_prints("SPY", batch));
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(store.apply_flow_prints("SPY", batch)); // the two without a number again
    EXPECT_EQ(store.flow("SPY")->size(), 7U);
    EXPECT_EQ(store.flow("SPY")->at(0).id, 1);
    // A batch of nothing but repeats returns false and sends no notice, so the count stays at 2,
    // one for each batch that added something.
    EXPECT_FALSE(store.apply_flow_prints("SPY", { print(2, 2) }));
    EXPECT_EQ(notices, 2);
    // This was the only reference, so the symbol's prints go with it.
    store.release_flow_symbol("SPY");
    EXPECT_EQ(store.flow("SPY"), nullptr);
}

TEST(FlowStore, PrintsWithoutASizeOrATimeNeverReachTheRing)
{
    FlowStore store;
    int notices = 0;
    store.observe([&] { ++notices; });
    store.acquire_flow_symbol("SPY");
    auto sized = [](std::uint32_t seq, std::int64_t time, std::uint32_t size) {
        auto p = print(seq, time);
        p.size = size;
        return p;
    };
    // One reason for refusal each: no size, a time of 0 and a negative time.
    EXPECT_FALSE(store.apply_flow_prints("SPY", { sized(1, 5, 0), sized(2, 0, 10), sized(3, -7, 10) }));
    EXPECT_EQ(notices, 0) << "a batch of nothing that counts tells no one";
    EXPECT_TRUE(store.apply_flow_prints("SPY", { sized(4, 6, 0), sized(5, 6, 3), sized(0, 0, 3), sized(6, 1, 2) }));
    auto const* data = store.flow("SPY");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->size(), 2U);
    // Prints are ordered by time and not by number: 6 came at time 1, ahead of 5 at time 6.
    EXPECT_EQ(data->at(0).id, 6);
    EXPECT_EQ(data->at(1).id, 5);
    // A number whose print was refused is still free.
    EXPECT_TRUE(store.apply_flow_prints("SPY", { sized(1, 7, 4) }));
    EXPECT_EQ(data->size(), 3U);
}

TEST(FlowStore, ThePrintPastTheCapacityPushesOutTheOldest)
{
    FlowStore store;
    store.acquire_flow_symbol("SPY");
    std::vector<net::TradePrint> batch;
    // One print more than fits, so number 1, the oldest, is pushed out and number 2 becomes the
    // first.
    for (std::uint32_t i = 1; i <= flow_capacity + 1; ++i)
        batch.push_back(print(i, i));
    store.apply_flow_prints("SPY", batch);
    auto const* data = store.flow("SPY");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->size(), flow_capacity);
    EXPECT_EQ(data->dropped(), 1U);
    EXPECT_EQ(data->at(0).id, 2);
    // The dropped print's number is free again.
    EXPECT_TRUE(store.apply_flow_prints("SPY", { print(1, flow_capacity + 2) }));
    // The ring was still full, so taking number 1 again cost another print.
    EXPECT_EQ(data->dropped(), 2U);
}

TEST(SeqSet, RemovalKeepsTheOthersFindable)
{
    SeqSet set;
    for (std::uint32_t i = 1; i <= 5000; ++i)
        set.insert(i * 7);
    // Odd entries go and even ones stay, leaving 5000 / 2 = 2500. Every key is then looked up, so
    // a removal that cut off another entry would show as a missing even one.
    for (std::uint32_t i = 1; i <= 5000; i += 2)
        set.erase(i * 7);
    for (std::uint32_t i = 1; i <= 5000; ++i)
        EXPECT_EQ(set.contains(i * 7), i % 2 == 0) << i;
    EXPECT_EQ(set.size(), 2500U);
}

} // namespace
} // namespace kovex::features::flow

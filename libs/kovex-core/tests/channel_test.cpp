// The thread channel: order, closing when the senders are gone, dropping when the receiver is.
#include <kovex/core/channel.h>

#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace kovex::core {
namespace {

TEST(Channel, DeliversInOrderAndClosesAfterTheQueueWhenEverySenderIsGone)
{
    auto channel = make_channel<std::string>();
    {
        auto second = channel.sender;
        EXPECT_TRUE(channel.sender.send("a"));
        EXPECT_TRUE(second.send("b"));
    }
    EXPECT_EQ(channel.receiver.receive_for(std::chrono::nanoseconds(0)).value, "a");
    {
        auto const gone = std::move(channel.sender);
    }
    auto const last = channel.receiver.receive();
    EXPECT_EQ(last.status, ReceiveStatus::Received);
    EXPECT_EQ(last.value, "b");
    EXPECT_EQ(channel.receiver.receive().status, ReceiveStatus::Closed);
    EXPECT_EQ(channel.receiver.receive_for(std::chrono::hours(1)).status, ReceiveStatus::Closed);
}

TEST(Channel, TimesOutWhileOpenAndEmpty)
{
    auto channel = make_channel<int>();
    auto const received = channel.receiver.receive_for(std::chrono::milliseconds(1));
    EXPECT_EQ(received.status, ReceiveStatus::TimedOut);
    EXPECT_FALSE(received.value);
}

TEST(Channel, AReceiverWaitingOnAnotherThreadWakesForASend)
{
    auto channel = make_channel<int>();
    auto waiting = std::async(std::launch::async, [&] { return channel.receiver.receive().value; });
    EXPECT_TRUE(channel.sender.send(7));
    EXPECT_EQ(waiting.get(), 7);
}

TEST(Channel, SendsFailAndQueuedValuesAreDestroyedOnceTheReceiverIsGone)
{
    auto channel = make_channel<std::promise<void>>();
    std::promise<void> queued;
    auto queued_done = queued.get_future();
    EXPECT_TRUE(channel.sender.send(std::move(queued)));
    {
        auto const gone = std::move(channel.receiver);
    }
    // The dropped promise breaks, so whoever waits on it stops waiting.
    EXPECT_THROW(queued_done.get(), std::future_error);
    EXPECT_FALSE(channel.sender.send(std::promise<void>()));
}

} // namespace
} // namespace kovex::core

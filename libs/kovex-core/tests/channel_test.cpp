// The thread channel: order, closing when the senders are gone, dropping when the receiver is,
// and waits whose deadline is read from a real or a driven clock.
#include <kovex/core/channel.h>

#include <kovex/core/clock.h>

#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace kovex::core {
namespace {

// Checks a channel whose sending and receiving ends are separate movable objects: queued values
// come out in order, a closed state follows the last of them, and a send reports failure once the
// receiver is gone. Waits that another thread must end run through std::async. Those on a
// ManualClock first wait until the alarm is set, so the move or the send that follows meets a wait
// already under way.
TEST(Channel, DeliversInOrderAndClosesAfterTheQueueWhenEverySenderIsGone)
{
    auto channel = make_channel<std::string>();
    {
        // The copy feeds the same queue and ends with this block, leaving channel.sender as the
        // one sender that keeps the channel open.
        auto second = channel.sender;
        EXPECT_TRUE(channel.sender.send("a"));
        EXPECT_TRUE(second.send("b"));
    }
    // A wait of zero still hands over a value that is already queued.
    EXPECT_EQ(channel.receiver.receive_for(std::chrono::nanoseconds(0)).value, "a");
    {
        // Moving the sender into a local that ends here drops the last sender while "b" is still
        // queued, so "b" must arrive before Closed.
        auto const gone = std::move(channel.sender);
    }
    auto const last = channel.receiver.receive();
    EXPECT_EQ(last.status, ReceiveStatus::Received);
    EXPECT_EQ(last.value, "b");
    EXPECT_EQ(channel.receiver.receive().status, ReceiveStatus::Closed);
    // Closed has to be noticed before any waiting, or this line would block for an hour.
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
    // The send may come before or after this thread starts to wait; both orders must give 7.
    auto waiting = std::async(std::launch::async, [&] { return channel.receiver.receive().value; });
    EXPECT_TRUE(channel.sender.send(7));
    EXPECT_EQ(waiting.get(), 7);
}

TEST(Channel, SendsFailAndQueuedValuesAreDestroyedOnceTheReceiverIsGone)
{
    auto channel = make_channel<std::promise<void>>();
    // A promise destroyed without a value breaks its future, which makes the destruction of a
    // queued value visible from outside.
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

TEST(Channel, AWaitOnTheSystemClockTimesOutInRealTime)
{
    auto channel = make_channel<int>();
    auto const& clock = system_clock();
    EXPECT_EQ(channel.receiver.receive_until(clock, clock.monotonic() + std::chrono::milliseconds(1)).status,
        ReceiveStatus::TimedOut);
}

// Generous: only a broken wake-up makes a test wait this long.
constexpr auto wait_limit = std::chrono::seconds(30);

TEST(Channel, AWaitOnADrivenClockTimesOutWhenTheClockIsMovedToItsDeadline)
{
    using namespace std::chrono_literals;
    auto channel = make_channel<int>();
    ManualClock clock;
    auto waiting = std::async(
        std::launch::async, [&] { return channel.receiver.receive_until(clock, clock.monotonic() + 400ms).status; });
    // The deadline is read inside the other thread. Were the clock moved 399ms before that, the
    // deadline would become 799ms and the later 1ms would not reach it.
    ASSERT_TRUE(clock.wait_for_alarms(1, wait_limit));
    clock.advance(399ms);
    EXPECT_NE(waiting.wait_for(0s), std::future_status::ready);
    clock.advance(1ms);
    ASSERT_EQ(waiting.wait_for(wait_limit), std::future_status::ready);
    EXPECT_EQ(waiting.get(), ReceiveStatus::TimedOut);
}

TEST(Channel, AWaitOnADrivenClockWakesForASendWithoutTheClockMoving)
{
    using namespace std::chrono_literals;
    auto channel = make_channel<int>();
    ManualClock clock;
    auto waiting
        = std::async(std::launch::async, [&] { return channel.receiver.receive_until(clock, clock.monotonic() + 1s); });
    ASSERT_TRUE(clock.wait_for_alarms(1, wait_limit));
    EXPECT_TRUE(channel.sender.send(7));
    ASSERT_EQ(waiting.wait_for(wait_limit), std::future_status::ready);
    auto const received = waiting.get();
    EXPECT_EQ(received.status, ReceiveStatus::Received);
    EXPECT_EQ(received.value, 7);
    // Time still stands at zero, so the send ended the wait and not the deadline.
    EXPECT_EQ(clock.monotonic().time_since_epoch(), 0ns);
}

TEST(Channel, AMoveRightAfterTheWaitSetItsAlarmIsNeverLost)
{
    using namespace std::chrono_literals;
    auto channel = make_channel<int>();
    ManualClock clock;
    // The move may fall between setting the alarm and going to sleep. That gap is narrow, so many
    // rounds are run to hit it.
    for (int round = 0; round < 200; ++round) {
        // Each round moves the clock by 1ms, so the deadlines run from 1ms to 200ms.
        auto const deadline = clock.monotonic() + 1ms;
        auto waiting
            = std::async(std::launch::async, [&] { return channel.receiver.receive_until(clock, deadline).status; });
        ASSERT_TRUE(clock.wait_for_alarms(1, wait_limit)) << "round " << round;
        clock.advance(1ms);
        ASSERT_EQ(waiting.wait_for(wait_limit), std::future_status::ready) << "round " << round;
        EXPECT_EQ(waiting.get(), ReceiveStatus::TimedOut) << "round " << round;
    }
}

} // namespace
} // namespace kovex::core

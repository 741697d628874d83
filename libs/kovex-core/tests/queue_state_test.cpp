// The queue state every queue between threads shares: its waker is called for each value and
// for the last sender's going, under the lock or after it as the waker asks, and the receiver's
// going forgets the waker, hands later values back and drops what was queued.
#include <kovex/core/queue_state.h>

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace kovex::core {
namespace {

template<bool UnderLock>
struct RecordingWaker {
    static constexpr bool wakes_under_lock = UnderLock;
    std::mutex* lock_of_queue { nullptr };
    std::vector<WakeReason> reasons;
    // Whether the queue's lock was free at each call.
    std::vector<bool> lock_was_free;
    int forgotten { 0 };

    void wake(WakeReason reason)
    {
        reasons.push_back(reason);
        // Tried from another thread: a try_lock by the thread that holds the lock is undefined.
        lock_was_free.push_back(std::async(std::launch::async, [lock = lock_of_queue] {
            bool const free = lock->try_lock();
            if (free)
                lock->unlock();
            return free;
        }).get());
    }
    void forget() { ++forgotten; }
};

template<bool UnderLock>
struct Recorded : QueueState<std::string, RecordingWaker<UnderLock>> {
    Recorded()
    {
        auto hold = this->lock();
        this->waker().lock_of_queue = hold.mutex();
    }
};

template<bool UnderLock>
void expect_wakes_for_each_value_and_the_last_sender()
{
    SCOPED_TRACE(UnderLock ? "waking under the lock" : "waking after the lock");
    auto state = std::make_shared<Recorded<UnderLock>>();
    {
        QueueSenderShare<Recorded<UnderLock>> first(state);
        auto second = first;
        EXPECT_FALSE(first->push("a"));
        EXPECT_FALSE(second->push("b"));
    }
    auto& waker = state->waker();
    EXPECT_EQ(waker.reasons, (std::vector { WakeReason::Sent, WakeReason::Sent, WakeReason::Closed }));
    EXPECT_EQ(waker.lock_was_free, std::vector<bool>(3, !UnderLock));

    auto const hold = state->lock();
    EXPECT_EQ(state->size(hold), 2u);
    EXPECT_TRUE(state->has_news(hold));
    EXPECT_FALSE(state->closed(hold));
    EXPECT_EQ(state->pop(hold), "a");
    EXPECT_EQ(state->pop(hold), "b");
    EXPECT_FALSE(state->pop(hold));
    EXPECT_TRUE(state->closed(hold));
}

TEST(QueueState, WakesForEachValueAndTheLastSenderUnderTheLockOrAfterAsTheWakerAsks)
{
    expect_wakes_for_each_value_and_the_last_sender<true>();
    expect_wakes_for_each_value_and_the_last_sender<false>();
}

TEST(QueueState, TheReceiversGoingForgetsTheWakerDropsTheQueueAndHandsLaterValuesBack)
{
    auto state = std::make_shared<Recorded<true>>();
    QueueSenderShare<Recorded<true>> sender(state);
    EXPECT_FALSE(sender->push("queued"));
    EXPECT_FALSE(sender->receiver_gone());
    state->close_receiver();
    EXPECT_TRUE(sender->receiver_gone());
    EXPECT_EQ(state->waker().forgotten, 1);
    EXPECT_EQ(sender->push("late"), "late");
    EXPECT_EQ(state->waker().reasons.size(), 1u);
    auto const hold = state->lock();
    EXPECT_EQ(state->size(hold), 0u);
    EXPECT_FALSE(state->has_news(hold));
}

TEST(QueueSenderShare, CountsEachHolderOnceAndAMovedFromShareForNothing)
{
    auto state = std::make_shared<Recorded<true>>();
    {
        QueueSenderShare<Recorded<true>> first(state);
        auto moved = std::move(first);
        QueueSenderShare<Recorded<true>> other(state);
        other = moved;
        auto const hold = state->lock();
        EXPECT_FALSE(state->has_news(hold));
    }
    EXPECT_EQ(state->waker().reasons, std::vector { WakeReason::Closed });
}

} // namespace
} // namespace kovex::core

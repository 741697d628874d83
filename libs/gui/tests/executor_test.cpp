// Tests of the UI thread's executor: runnables, timers, tasks and their cancellation, background work.
#include "gui/app.h"
#include "gui/executor.h"
#include "gui/test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using gui::BackgroundExecutor;
using gui::Duration;
using gui::ForegroundExecutor;
using gui::Task;
using gui::TestClock;

namespace {

// Counts the destruction of the frame it lives in.
class DropGuard {
public:
    // Only the address of the counter is kept, so the counter must outlive the coroutine frame
    // that holds the guard.
    explicit DropGuard(int& drops)
        : m_drops(&drops)
    {
    }
    // A copy would add a second destruction for the same frame, and a count of 1 would no longer
    // mean that one frame's body ended.
    DropGuard(DropGuard const&) = delete;
    DropGuard& operator=(DropGuard const&) = delete;
    ~DropGuard() { ++*m_drops; }

private:
    int* m_drops;
};

// The loop has no exit, so the frame ends only by being destroyed while it waits, and that is when
// `drops` goes up. Each tick follows a wait, so the first comes one period after the start. The
// parameters are pointers because a coroutine copies its parameters into its frame; what they
// point to must outlive the task.
Task<void> tick_every(Duration period, int* ticks, int* drops)
{
    DropGuard guard { *drops };
    for (;;) {
        co_await gui::timer(period);
        ++*ticks;
    }
}

// The guard goes either when the body ends or when the frame is destroyed during the wait; in the
// second case `ticks` stays as it was, so the two counters together tell the endings apart.
Task<void> tick_once(Duration delay, int* ticks, int* drops)
{
    DropGuard guard { *drops };
    co_await gui::timer(delay);
    ++*ticks;
}

Task<int> answer_after(Duration delay, int value)
{
    co_await gui::timer(delay);
    co_return value;
}

Task<int> guarded_answer(Duration delay, int* drops)
{
    DropGuard guard { *drops };
    co_await gui::timer(delay);
    co_return 1;
}

// With no await inside, the whole body runs in one resumption. The `co_return` is what makes this
// a coroutine: without it the increment would happen at the call, before anything was spawned.
Task<void> step(int* steps)
{
    ++*steps;
    co_return;
}

} // namespace

TEST(Clock, TestClockMovesOnlyWhenAdvanced)
{
    TestClock clock;
    auto const start = clock.now();
    EXPECT_EQ(clock.now(), start);
    clock.advance(5ms);
    EXPECT_EQ(clock.now(), start + 5ms);
    // A negative step leaves the clock where it stands, so time here never runs backwards.
    clock.advance(-1s);
    EXPECT_EQ(clock.now(), start + 5ms);
}

TEST(Clock, TestClockTellsItsObserversOfEachStepAsTheExecutorAdvancesIt)
{
    TestClock clock;
    ForegroundExecutor executor { clock };
    std::vector<Duration> first;
    std::vector<Duration> second;
    auto const first_id = clock.add_advance_observer([&](Duration step) { first.push_back(step); });
    clock.add_advance_observer([&](Duration step) { second.push_back(step); });
    // With a timer due at 30ms, a move of 100ms is split there: the clock goes 30ms, the timer
    // runs, then the remaining 70ms follow. The two direct calls after it do not move the clock
    // and must report nothing.
    executor.schedule_at(clock.now() + 30ms, [] {});
    executor.advance_clock(clock, 100ms);
    clock.advance(-1s);
    clock.advance(0ms);
    EXPECT_EQ(first, (std::vector<Duration> { 30ms, 70ms })) << "one step per due timer, none when it stays";
    EXPECT_EQ(second, first);

    clock.remove_advance_observer(first_id);
    clock.advance(5ms);
    EXPECT_EQ(first.size(), 2u) << "a removed observer hears nothing more";
    EXPECT_EQ(second.back(), 5ms);
}

TEST(Executor, RunsPostedRunnablesInOrderIncludingThosePostedWhileRunning)
{
    TestClock clock;
    ForegroundExecutor executor { clock };
    std::vector<int> order;
    // The runnable posted from inside the first one joins the back of the queue, behind 2 and 3,
    // yet still runs within the same `run_ready` call. Posts from either function share one order,
    // and the return value tells whether anything ran.
    executor.post([&] {
        order.push_back(1);
        executor.post([&] { order.push_back(4); });
    });
    executor.post([&] { order.push_back(2); });
    executor.post_from_any_thread([&] { order.push_back(3); });

    EXPECT_TRUE(executor.has_ready_work());
    EXPECT_TRUE(executor.run_ready());
    EXPECT_EQ(order, (std::vector { 1, 2, 3, 4 }));
    EXPECT_FALSE(executor.has_ready_work());
    EXPECT_FALSE(executor.run_ready());
}

TEST(Executor, DeliversPostsFromOtherThreadsExactlyOnceAndWakesForEach)
{
    constexpr int thread_count = 4;
    constexpr int posts_per_thread = 1000;
    constexpr int total = thread_count * posts_per_thread;
    TestClock clock;
    ForegroundExecutor executor { clock };
    // Atomic because the callback may run on any of the posting threads at once. `deliveries` and
    // `delivered` can be plain, since the runnables that write them run inside `run_ready` on this
    // thread.
    std::atomic<int> wakes { 0 };
    executor.set_wake_callback([&] { ++wakes; });
    std::vector<int> deliveries(total);
    int delivered = 0;

    std::vector<std::thread> posters;
    for (int t = 0; t < thread_count; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < posts_per_thread; ++i)
                executor.post_from_any_thread([&, n = t * posts_per_thread + i] {
                    ++deliveries[n];
                    ++delivered;
                });
        });
    }
    // Draining starts before the join, so posts keep arriving while the executor takes them; a
    // pass that finds nothing simply goes round again.
    while (delivered < total)
        executor.run_ready();
    for (auto& poster : posters)
        poster.join();
    // By now every post has returned, so this last pass would bring out a runnable delivered a
    // second time. The join also has to come before `wakes` is read, as a runnable may be counted
    // before its poster is done. Wakes are not merged: 4000 posts give 4000 calls.
    executor.run_ready();

    EXPECT_EQ(std::count(deliveries.begin(), deliveries.end(), 1), total);
    EXPECT_EQ(wakes.load(), total);
}

TEST(Timer, FiresInDueOrderAndOnlyWhenDue)
{
    TestClock clock;
    ForegroundExecutor executor { clock };
    auto const start = clock.now();
    std::vector<char> fired;
    // Scheduled out of order on purpose. 'a' and 'b' share the 100ms instant and must fire in the
    // order they were scheduled.
    executor.schedule_at(start + 300ms, [&] { fired.push_back('d'); });
    executor.schedule_at(start + 100ms, [&] { fired.push_back('a'); });
    executor.schedule_at(start + 200ms, [&] { fired.push_back('c'); });
    executor.schedule_at(start + 100ms, [&] { fired.push_back('b'); });

    EXPECT_FALSE(executor.run_ready());
    EXPECT_EQ(executor.next_timer_due(), start + 100ms);
    // One millisecond short nothing is ready; at exactly 100ms the timer counts as due. The later
    // jump of 1s makes 'c' and 'd' overdue together, and one run fires both, still in due order.
    clock.advance(99ms);
    EXPECT_FALSE(executor.has_ready_work());
    EXPECT_FALSE(executor.run_ready());
    clock.advance(1ms);
    EXPECT_TRUE(executor.run_ready());
    EXPECT_EQ(fired, (std::vector { 'a', 'b' }));
    clock.advance(1s);
    EXPECT_TRUE(executor.run_ready());
    EXPECT_EQ(fired, (std::vector { 'a', 'b', 'c', 'd' }));
    EXPECT_EQ(executor.next_timer_due(), std::nullopt);
}

TEST(Timer, CancelledTimerNeverFires)
{
    TestClock clock;
    ForegroundExecutor executor { clock };
    int fired = 0;
    auto const id = executor.schedule_at(clock.now() + 10ms, [&] { ++fired; });
    executor.cancel_timer(id);
    // Cancelling an id that is already cancelled has no effect.
    executor.cancel_timer(id);

    executor.advance_clock(clock, 1s);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(executor.next_timer_due(), std::nullopt);
}

TEST(Timer, AdvanceClockFiresTimersScheduledWithinTheWindowAtTheirDueInstants)
{
    TestClock clock;
    ForegroundExecutor executor { clock };
    auto const start = clock.now();
    std::vector<Duration> fired_at;
    // Reads the clock at the moment of firing, so the list shows where the clock stood. Had the
    // clock jumped straight to the end of the window, the first entry would be 250ms instead of
    // 100ms.
    auto record = [&] { fired_at.push_back(clock.now() - start); };
    executor.schedule_at(start + 100ms, [&] {
        record();
        executor.schedule_at(clock.now() + 100ms, record);
        executor.schedule_at(clock.now() + 200ms, record);
    });

    // The timer at 100ms adds two more, due at 200ms and 300ms. The first lies within the 250ms
    // window and fires in the same call; the second stays pending, and the clock still ends at
    // 250ms.
    executor.advance_clock(clock, 250ms);
    EXPECT_EQ(fired_at, (std::vector<Duration> { 100ms, 200ms }));
    EXPECT_EQ(clock.now(), start + 250ms);
    EXPECT_EQ(executor.next_timer_due(), start + 300ms);
}

TEST(Task, DoesNotRunUntilTheExecutorStartsIt)
{
    TestClock clock;
    ForegroundExecutor executor { clock };
    int steps = 0;
    // Calling the coroutine only creates it. This one is never given to the executor, so it must
    // stay unfinished while its spawned twin runs.
    auto never_spawned = step(&steps);
    auto spawned = executor.spawn(step(&steps));
    EXPECT_EQ(steps, 0);
    EXPECT_FALSE(spawned.done());

    executor.run_ready();
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(spawned.done());
    EXPECT_FALSE(never_spawned.done());
}

TEST(Task, TimerLoopRunsOnEachPeriodAndNothingRunsAfterItsHandleIsDropped)
{
    TestClock clock;
    ForegroundExecutor executor { clock };
    int ticks = 0;
    int drops = 0;
    auto task = executor.spawn(tick_every(500ms, &ticks, &drops));

    // The ticks fall at 500, 1000, 1500 and 2000ms. Each timer is set only after the previous
    // tick, and the last one, right at the end of the window, still counts.
    executor.advance_clock(clock, 2s);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(drops, 0);

    // Assigning an empty task destroys the suspended frame at once: its guard runs and its pending
    // timer is withdrawn before the clock moves again.
    task = {};
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(executor.next_timer_due(), std::nullopt);
    executor.advance_clock(clock, 2s);
    EXPECT_EQ(ticks, 4);
}

namespace {

// The spawned answer runs by itself on the executor, while the other starts when it is awaited.
// Both waits therefore begin together: 12 arrives at 100ms, 30 at 300ms, and the sum is 42 at
// 300ms, not at 400ms as two waits in a row would give.
Task<void> sum_two_answers(ForegroundExecutor* executor, int* sum)
{
    auto spawned = executor->spawn(answer_after(300ms, 30));
    int const first = co_await answer_after(100ms, 12);
    int const second = co_await spawned;
    *sum = first + second;
}

} // namespace

TEST(Task, AwaitingATaskResumesWithItsResult)
{
    TestClock clock;
    ForegroundExecutor executor { clock };
    int sum = 0;
    auto task = executor.spawn(sum_two_answers(&executor, &sum));

    executor.advance_clock(clock, 299ms);
    EXPECT_EQ(sum, 0);
    executor.advance_clock(clock, 1ms);
    EXPECT_EQ(sum, 42);
    EXPECT_TRUE(task.done());
}

namespace {

Task<void> await_guarded_answer(int* drops, int* resumed)
{
    DropGuard guard { *drops };
    // The awaited task is a temporary kept in this frame for as long as the await lasts, so
    // destroying this frame destroys the inner one with it.
    co_await guarded_answer(1s, drops);
    ++*resumed;
}

// Takes a pointer, so it awaits the task without owning it; dropping this coroutine leaves the
// other one running.
Task<void> await_other(Task<int>* other, int* resumed)
{
    co_await *other;
    ++*resumed;
}

} // namespace

TEST(Task, DroppingTheAwaitingTaskCancelsTheTaskItAwaits)
{
    TestClock clock;
    ForegroundExecutor executor { clock };
    int drops = 0;
    int resumed = 0;
    auto task = executor.spawn(await_guarded_answer(&drops, &resumed));
    executor.run_ready();
    // Shows that the inner task has reached its timer. Without this, the later check for no
    // pending timer would pass even if none had ever been set.
    ASSERT_TRUE(executor.next_timer_due());

    task = {};
    // One drop for the awaiting frame and one for the frame it awaited, both through the same
    // counter.
    EXPECT_EQ(drops, 2);
    EXPECT_EQ(executor.next_timer_due(), std::nullopt);
    executor.advance_clock(clock, 2s);
    EXPECT_EQ(resumed, 0);
}

TEST(Task, DroppedAwaiterIsNotResumedWhenTheTaskItAwaitedFinishes)
{
    TestClock clock;
    ForegroundExecutor executor { clock };
    int resumed = 0;
    auto awaited = executor.spawn(answer_after(100ms, 1));
    auto awaiting = executor.spawn(await_other(&awaited, &resumed));
    // Lets both tasks start, so that the second is already suspended on the first when it is
    // dropped. The first then finishes at 100ms and must not resume a frame that is gone.
    executor.run_ready();

    awaiting = {};
    executor.advance_clock(clock, 200ms);
    EXPECT_TRUE(awaited.done());
    EXPECT_EQ(resumed, 0);
}

TEST(Task, DetachedTaskRunsToCompletionAndFreesItself)
{
    TestClock clock;
    ForegroundExecutor executor { clock };
    int ticks = 0;
    int drops = 0;
    executor.spawn(tick_once(100ms, &ticks, &drops)).detach();

    executor.advance_clock(clock, 100ms);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(drops, 1);
}

TEST(Task, DetachedTaskStillWaitingIsFreedWithItsExecutor)
{
    int ticks = 0;
    int drops = 0;
    {
        // The clock is declared first so that it outlives the executor that refers to it, and the
        // counters stand outside the block because the guard still writes to `drops` while the
        // executor is torn down.
        TestClock clock;
        ForegroundExecutor executor { clock };
        executor.spawn(tick_every(100ms, &ticks, &drops)).detach();
        executor.advance_clock(clock, 100ms);
        EXPECT_EQ(drops, 0);
    }
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(drops, 1);
}

namespace {

// An entity's state that keeps a task of its own, as views keep their timers' tasks.
struct KeptTask {
    Task<void> task;
};

} // namespace

TEST(Task, ATaskAnEntityKeepsIsFreedWithTheAppWhileItWaitsOnATimer)
{
    int ticks = 0;
    int drops = 0;
    {
        gui::TestApp t;
        auto holder = t.app().new_entity(KeptTask {});
        holder.update(t.app(), [&](KeptTask& state, gui::Context<KeptTask>& cx) {
            state.task = cx.app().foreground().spawn(tick_every(100ms, &ticks, &drops));
        });
        // The tick at 100ms has happened and the timer for 200ms is pending when the app goes, so
        // the frame is destroyed in the middle of a wait.
        t.advance_clock(150ms);
        EXPECT_EQ(ticks, 1);
    }
    // The frame went with the entity's state, its timer cancelled while the executor still stood.
    EXPECT_EQ(drops, 1);
}

namespace {

Task<void> await_empty(int* steps)
{
    Task<> empty;
    // An empty task has no coroutine that could resume its awaiter, so the await has to carry
    // straight on; if it suspended, `steps` would stay 0.
    co_await empty;
    ++*steps;
}

} // namespace

TEST(Task, DefaultTaskIsFinished)
{
    EXPECT_TRUE(Task<int> {}.done());
    EXPECT_TRUE(Task<int> {}.is_ready());
    EXPECT_TRUE(Task<> {}.done());

    TestClock clock;
    ForegroundExecutor executor { clock };
    int steps = 0;
    auto task = executor.spawn(await_empty(&steps));
    executor.run_ready();
    EXPECT_EQ(steps, 1);
}

namespace {

Task<void> yield_between(std::vector<int>* order)
{
    order->push_back(1);
    co_await gui::yield_now();
    order->push_back(3);
}

} // namespace

TEST(Task, YieldLetsQueuedRunnablesGoFirst)
{
    TestClock clock;
    ForegroundExecutor executor { clock };
    std::vector<int> order;
    // The task is spawned before the runnable is posted, so it starts first and pushes 1. Yielding
    // puts its continuation behind the runnable, which pushes 2; without the yield the order would
    // be 1, 3, 2.
    auto task = executor.spawn(yield_between(&order));
    executor.post([&] { order.push_back(2); });

    executor.run_ready();
    EXPECT_EQ(order, (std::vector { 1, 2, 3 }));
}

namespace {

// Stands in for an entity whose field holds the task, replaced by a handler that runs inside the task.
struct TaskHolder {
    explicit TaskHolder(ForegroundExecutor& on)
        : executor(&on)
    {
    }

    ForegroundExecutor* executor;
    Task<> task;
    int steps {};
    int drops {};
};

// The frame is still running when its only handle goes, so it must stay alive until the next
// suspension: `steps` reaches 2, the await then ends the frame, and the third increment is never
// reached. No timer may be left behind either.
Task<void> drop_own_handle_then_wait(TaskHolder* holder)
{
    DropGuard guard { holder->drops };
    ++holder->steps;
    holder->task = {};
    ++holder->steps;
    co_await gui::timer(100ms);
    ++holder->steps;
}

Task<void> replace_own_handle_then_finish(TaskHolder* holder)
{
    DropGuard guard { holder->drops };
    // Spawning only queues the new task, so this body goes on first and adds its own step; the new
    // task then adds the second. Just this frame has a guard, hence two steps but one drop.
    holder->task = holder->executor->spawn(step(&holder->steps));
    ++holder->steps;
    co_return;
}

Task<void> drop_holder_task(TaskHolder* holder)
{
    holder->task = {};
    ++holder->steps;
    co_return;
}

// `holder->task` owns this frame, and this frame owns the awaited one, which then drops
// `holder->task`. Freeing the chain on the spot would pull the running inner frame from under
// itself. Instead the inner one finishes its step, and this one is freed without being resumed, so
// `steps` stays at 1.
Task<void> await_a_task_that_drops_me(TaskHolder* holder)
{
    DropGuard guard { holder->drops };
    co_await drop_holder_task(holder);
    ++holder->steps;
}

} // namespace

TEST(Task, DroppingItsOwnHandleWhileRunningEndsItAtItsNextSuspension)
{
    TestClock clock;
    ForegroundExecutor executor { clock };
    TaskHolder holder { executor };
    holder.task = executor.spawn(drop_own_handle_then_wait(&holder));

    executor.run_ready();
    EXPECT_EQ(holder.steps, 2);
    EXPECT_EQ(holder.drops, 1);
    EXPECT_EQ(executor.next_timer_due(), std::nullopt);
    executor.advance_clock(clock, 1s);
    EXPECT_EQ(holder.steps, 2);
}

TEST(Task, ReplacingItsOwnHandleWhileRunningLetsItFinishThatStep)
{
    TestClock clock;
    ForegroundExecutor executor { clock };
    TaskHolder holder { executor };
    holder.task = executor.spawn(replace_own_handle_then_finish(&holder));

    executor.run_ready();
    EXPECT_EQ(holder.steps, 2);
    EXPECT_EQ(holder.drops, 1);
    EXPECT_TRUE(holder.task.done());
}

TEST(Task, AwaitedTaskDroppingTheAwaitingOneWhileRunningIsSafe)
{
    TestClock clock;
    ForegroundExecutor executor { clock };
    TaskHolder holder { executor };
    holder.task = executor.spawn(await_a_task_that_drops_me(&holder));

    executor.run_ready();
    EXPECT_EQ(holder.steps, 1);
    EXPECT_EQ(holder.drops, 1);
    // No resumption of the dropped task may remain queued.
    EXPECT_FALSE(executor.has_ready_work());
}

namespace {

struct Fetched {
    int value {};
    std::thread::id resumed_on;
    std::thread::id worked_on;
    bool finished {};
};

// Makes two round trips to the pool, one that brings a value back and one that returns nothing.
// `out` is written from both threads, but in turn: the worker writes before the task resumes. It
// must outlive the work.
Task<void> fetch_on_pool(BackgroundExecutor* pool, ForegroundExecutor* executor, Fetched* out)
{
    out->value = co_await pool->spawn(*executor, [] { return 42; });
    out->resumed_on = std::this_thread::get_id();
    co_await pool->spawn(*executor, [out] { out->worked_on = std::this_thread::get_id(); });
    out->finished = true;
}

// The payload comes as a pointer to the `shared_ptr`, so its use count stays 1 until the worker
// makes a copy. The gate keeps the worker from finishing before the test has dropped the task.
Task<void> await_gated_payload(BackgroundExecutor* pool, ForegroundExecutor* executor, std::shared_future<void> gate,
    std::shared_ptr<int> const* payload, int* resumed)
{
    // Not inside the co_await expression: g++ 12 destroys a capturing lambda written there twice.
    auto work = pool->spawn(*executor, [gate, payload] {
        gate.wait();
        return *payload;
    });
    auto result = co_await work;
    ++*resumed;
}

} // namespace

TEST(Background, ResultResumesTheTaskOnTheUiThreadOnceRunUntilParkedReturns)
{
    TestClock clock;
    ForegroundExecutor executor { clock };
    // Declared after the executor, so it is destroyed first, while the executor its work reports
    // to still exists.
    BackgroundExecutor pool;
    Fetched fetched;
    auto task = executor.spawn(fetch_on_pool(&pool, &executor, &fetched));

    // One call has to cover both round trips, waiting for work that is still on the pool and not
    // just for what is ready now.
    executor.run_until_parked();
    EXPECT_TRUE(fetched.finished);
    EXPECT_EQ(fetched.value, 42);
    EXPECT_EQ(fetched.resumed_on, std::this_thread::get_id());
    EXPECT_NE(fetched.worked_on, std::this_thread::get_id());
}

TEST(Background, CancelledTaskDropsTheResult)
{
    TestClock clock;
    ForegroundExecutor executor { clock };
    BackgroundExecutor pool;
    auto payload = std::make_shared<int>(7);
    std::promise<void> gate;
    int resumed = 0;
    auto task = executor.spawn(await_gated_payload(&pool, &executor, gate.get_future().share(), &payload, &resumed));
    // Starts the task so that the work is handed to the pool before the handle is dropped.
    executor.run_ready();

    task = {};
    gate.set_value();
    executor.run_until_parked();
    EXPECT_EQ(resumed, 0);
    // The worker's copy raised the count to 2; back at 1, the unwanted result has been released
    // and is not held by the pool or the executor.
    EXPECT_EQ(payload.use_count(), 1);
}

// The UI thread's executor: clocks, the runnable queue and timers, task bookkeeping and the thread pool.
#include "gui/executor.h"

#include <algorithm>

namespace gui {

// Drives coroutine tasks on one thread from a ready queue, an inbox that other threads post to,
// and timers ordered by due time. run_ready moves inbox posts to the ready queue, runs them in
// order and fires a timer only when that queue is empty. Worker threads take jobs from a separate
// locked queue, while the inbox counts running jobs so that run_until_parked can wait for their
// continuations. Each task's promise tracks whether its frame is running, dropped or detached,
// which decides who destroys it and when.
Instant SystemClock::now() const
{
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

Instant TestClock::now() const
{
    return m_now;
}

void TestClock::advance(Duration duration)
{
    if (duration <= Duration::zero())
        return;
    // Time moves before the observers are called, so one that reads the clock sees the new
    // instant.
    m_now += duration;
    for (auto const& [id, observer] : m_observers)
        observer(duration);
}

std::uint64_t TestClock::add_advance_observer(std::function<void(Duration)> observer)
{
    m_observers.emplace_back(++m_last_observer, std::move(observer));
    return m_last_observer;
}

void TestClock::remove_advance_observer(std::uint64_t id)
{
    std::erase_if(m_observers, [id](auto const& entry) { return entry.first == id; });
}

namespace detail {

void Inbox::post(std::function<void()> runnable)
{
    {
        std::lock_guard lock { m_mutex };
        m_posts.push_back(std::move(runnable));
    }
    m_changed.notify_all();
    wake();
}

void Inbox::begin_job()
{
    // The count has to go up before the job can finish, or a waiter could take the inbox for idle.
    std::lock_guard lock { m_mutex };
    ++m_jobs_running;
}

void Inbox::finish_job(std::function<void()> continuation)
{
    {
        // The continuation is queued and the count lowered under one lock. Otherwise a waiter
        // could see no jobs and no posts while a result was still on its way.
        std::lock_guard lock { m_mutex };
        m_posts.push_back(std::move(continuation));
        --m_jobs_running;
    }
    m_changed.notify_all();
    wake();
}

void Inbox::set_wake_callback(std::function<void()> callback)
{
    std::lock_guard lock { m_wake_mutex };
    m_wake = std::move(callback);
}

void Inbox::wake()
{
    // Held during the call, so once set_wake_callback returns, the former callback is not still
    // running on another thread.
    std::lock_guard lock { m_wake_mutex };
    if (m_wake)
        m_wake();
}

std::vector<std::function<void()>> Inbox::take()
{
    std::lock_guard lock { m_mutex };
    return std::exchange(m_posts, {});
}

bool Inbox::has_posts() const
{
    std::lock_guard lock { m_mutex };
    return !m_posts.empty();
}

bool Inbox::wait_for_posts_or_idle()
{
    std::unique_lock lock { m_mutex };
    // Returns false only when nothing is posted and no job is running; a post ends the wait even
    // while jobs go on.
    m_changed.wait(lock, [this] { return !m_posts.empty() || m_jobs_running == 0; });
    return !m_posts.empty();
}

void Inbox::clear()
{
    // The callback goes first, so posts made by the destructors below wake nobody.
    set_wake_callback({});
    // Destroy the runnables outside the lock: their captures may post.
    auto posts = take();
    posts.clear();
}

} // namespace detail

ForegroundExecutor::ForegroundExecutor(Clock const& clock)
    : m_clock(clock)
    , m_inbox(std::make_shared<detail::Inbox>())
{
}

ForegroundExecutor::~ForegroundExecutor()
{
    // Frames destroyed here may cancel timers or post, so tear them down while every member still exists.
    while (!m_detached.empty() || !m_ready.empty()) {
        // Each container is swapped out before its contents are destroyed, because destruction can
        // add to the member. The loop repeats until both stay empty.
        auto detached = std::exchange(m_detached, {});
        for (auto& entry : detached)
            entry.second.destroy();
        auto ready = std::exchange(m_ready, {});
        ready.clear();
    }
    m_timers.clear();
    m_timer_due.clear();
    m_inbox->clear();
}

void ForegroundExecutor::post(std::function<void()> runnable)
{
    // Calling an empty std::function would throw, so empty ones are not queued. This queue has no
    // lock, which is why other threads go through post_from_any_thread.
    if (runnable)
        m_ready.push_back(std::move(runnable));
}

void ForegroundExecutor::post_from_any_thread(std::function<void()> runnable)
{
    if (runnable)
        m_inbox->post(std::move(runnable));
}

void ForegroundExecutor::set_wake_callback(std::function<void()> callback)
{
    m_inbox->set_wake_callback(std::move(callback));
}

TimerId ForegroundExecutor::schedule_at(Instant due, std::function<void()> callback)
{
    auto const id = TimerId { ++m_last_timer_id };
    // The id is part of the key, so timers with the same due time are all kept and fire in the
    // order they were scheduled.
    m_timers.emplace(std::pair { due, id }, std::move(callback));
    m_timer_due.emplace(id, due);
    return id;
}

void ForegroundExecutor::cancel_timer(TimerId id)
{
    auto found = m_timer_due.find(id);
    // A timer that has fired or been cancelled is no longer listed, so cancelling it again does
    // nothing.
    if (found == m_timer_due.end())
        return;
    // Move the callback out before destroying it: its captures' destructors may schedule or cancel timers.
    auto node = m_timers.extract(std::pair { found->second, id });
    m_timer_due.erase(found);
}

bool ForegroundExecutor::fire_next_due_timer()
{
    if (m_timers.empty() || m_timers.begin()->first.first > m_clock.now())
        return false;
    // Taken out of both maps before the call, so the callback can schedule or cancel timers
    // freely.
    auto node = m_timers.extract(m_timers.begin());
    m_timer_due.erase(node.key().second);
    if (node.mapped())
        node.mapped()();
    return true;
}

bool ForegroundExecutor::run_ready()
{
    bool ran = false;
    for (;;) {
        // The inbox is emptied on every pass, so posts from other threads get in before the next
        // timer. One timer fires per pass, and work it queues runs before another does. A runnable
        // that keeps posting itself keeps this loop going.
        for (auto& runnable : m_inbox->take())
            m_ready.push_back(std::move(runnable));
        if (!m_ready.empty()) {
            // Moved out and popped before it runs, since it may add to the queue.
            auto runnable = std::move(m_ready.front());
            m_ready.pop_front();
            runnable();
            ran = true;
            continue;
        }
        if (fire_next_due_timer()) {
            ran = true;
            continue;
        }
        return ran;
    }
}

std::optional<Instant> ForegroundExecutor::next_timer_due() const
{
    if (m_timers.empty())
        return std::nullopt;
    return m_timers.begin()->first.first;
}

bool ForegroundExecutor::has_ready_work() const
{
    if (!m_ready.empty() || m_inbox->has_posts())
        return true;
    return !m_timers.empty() && m_timers.begin()->first.first <= m_clock.now();
}

void ForegroundExecutor::advance_clock(TestClock& clock, Duration duration)
{
    // Timers are compared against the executor's own clock, so advancing a different one would
    // never make them due.
    if (static_cast<Clock const*>(&clock) != &m_clock)
        std::terminate();
    auto const end = clock.now() + std::max(duration, Duration::zero());
    // Work already waiting runs first, as it may schedule timers inside the window. With one due
    // at 10 that schedules another for 15, a window of 20 stops at 10, 15 and 20.
    run_ready();
    // Step timer by timer, so that a timer scheduled by another within the window fires in it too.
    for (auto due = next_timer_due(); due && *due <= end; due = next_timer_due()) {
        clock.advance(*due - clock.now());
        run_ready();
    }
    clock.advance(end - clock.now());
    run_ready();
}

void ForegroundExecutor::run_until_parked()
{
    // Blocks while background jobs are running, but does not wait for timers that are not yet due.
    do
        run_ready();
    while (m_inbox->wait_for_posts_or_idle());
}

void ForegroundExecutor::start_now(detail::PromiseBase& promise, std::coroutine_handle<> handle)
{
    promise.executor = this;
    promise.phase = detail::Phase::Started;
    handle.resume();
}

std::shared_ptr<detail::Inbox> ForegroundExecutor::begin_background_job()
{
    // Shared ownership lets a job deliver its result even if the executor is gone by then.
    m_inbox->begin_job();
    return m_inbox;
}

namespace detail {

namespace {

// Destroys the frame when the runnable runs, or when the queue holding it is dropped.
std::function<void()> destroyer(std::coroutine_handle<> handle)
{
    // std::function needs a copyable capture, and a shared pointer lets copies exist while the
    // frame is destroyed once.
    auto frame = std::shared_ptr<void>(
        handle.address(), [](void* address) { std::coroutine_handle<>::from_address(address).destroy(); });
    return [frame = std::move(frame)]() mutable { frame.reset(); };
}

} // namespace

std::function<void()> PromiseBase::resumer(std::coroutine_handle<> self) const
{
    // The liveness flag is held separately from the frame, so a resumer still queued after the
    // frame is destroyed can check it and do nothing.
    return [liveness = liveness, self] {
        if (liveness->alive)
            self.resume();
    };
}

bool PromiseBase::enter_suspension(std::coroutine_handle<> self)
{
    running = false;
    if (!dropped)
        return true;
    // Its handle was dropped while it ran; now that it is suspended nothing resumes it, so it can go.
    executor->post(destroyer(self));
    // Tells the caller not to arrange a resume.
    return false;
}

std::coroutine_handle<> PromiseBase::finish(std::coroutine_handle<> self) noexcept
{
    phase = Phase::Finished;
    running = false;
    if (dropped) {
        executor->post(destroyer(self));
        return std::noop_coroutine();
    }
    if (detached) {
        // Removed from the registry first, so the executor's destructor does not destroy the frame
        // again. The promise lives in that frame, so no member may be touched after destroy.
        executor->m_detached.erase(this);
        self.destroy();
        return std::noop_coroutine();
    }
    // An awaiting task that was dropped in the meantime must not be resumed.
    if (continuation && continuation_liveness && continuation_liveness->alive)
        return std::exchange(continuation, {});
    return std::noop_coroutine();
}

std::coroutine_handle<> PromiseBase::await_from(
    std::coroutine_handle<> self, PromiseBase& awaiting, std::coroutine_handle<> awaiting_handle) noexcept
{
    continuation = awaiting_handle;
    continuation_liveness = awaiting.liveness;
    if (!executor)
        executor = awaiting.executor;
    // A task already queued or started proceeds on its own and resumes the awaiter from finish;
    // one not started is entered directly.
    if (phase != Phase::NotStarted)
        return std::noop_coroutine();
    phase = Phase::Started;
    return self;
}

void PromiseBase::schedule_on(ForegroundExecutor& on, std::coroutine_handle<> self)
{
    if (phase != Phase::NotStarted)
        return;
    executor = &on;
    phase = Phase::Scheduled;
    on.post(resumer(self));
}

void PromiseBase::release(std::coroutine_handle<> self) noexcept
{
    // Cleared first, so resumers already queued or held by timers turn into no-ops. A running
    // frame cannot be destroyed from within; dropped leaves that to its next suspension or its
    // finish.
    liveness->alive = false;
    if (!running) {
        self.destroy();
        return;
    }
    dropped = true;
    continuation = {};
    continuation_liveness.reset();
}

void PromiseBase::detach(std::coroutine_handle<> self) noexcept
{
    // Without an executor nothing would ever resume the task, so it is destroyed like a finished
    // one.
    if (phase == Phase::Finished || !executor) {
        self.destroy();
        return;
    }
    detached = true;
    continuation = {};
    continuation_liveness.reset();
    // Registered so that the executor's destructor can destroy tasks that never finish.
    executor->m_detached.emplace(this, self);
}

TimerAwaiter::~TimerAwaiter()
{
    if (m_timer != TimerId::None)
        m_executor->cancel_timer(m_timer);
}

void TimerAwaiter::arm(PromiseBase& awaiting, std::coroutine_handle<> self)
{
    if (!begin_suspension(awaiting, self))
        return;
    m_executor = awaiting.executor;
    m_timer = m_executor->schedule_at(m_executor->clock().now() + m_duration, awaiting.resumer(self));
}

void YieldAwaiter::requeue(PromiseBase& awaiting, std::coroutine_handle<> self)
{
    // Goes to the back of the queue, so runnables already waiting get their turn first.
    if (begin_suspension(awaiting, self))
        awaiting.executor->post(awaiting.resumer(self));
}

} // namespace detail

BackgroundExecutor::BackgroundExecutor()
{
    // hardware_concurrency may return 0 when the number is unknown; one worker is then started.
    auto const count = std::max(1u, std::thread::hardware_concurrency());
    m_workers.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        m_workers.emplace_back([this] { work(); });
}

BackgroundExecutor::~BackgroundExecutor()
{
    {
        // Set under the lock, so a worker between its check and its wait cannot miss the
        // notification.
        std::lock_guard lock { m_mutex };
        m_stopping = true;
    }
    m_queued.notify_all();
    for (auto& worker : m_workers)
        worker.join();
}

void BackgroundExecutor::submit(std::unique_ptr<detail::BackgroundJob> job)
{
    {
        std::lock_guard lock { m_mutex };
        m_jobs.push_back(std::move(job));
    }
    m_queued.notify_one();
}

void BackgroundExecutor::work()
{
    for (;;) {
        std::unique_ptr<detail::BackgroundJob> job;
        {
            std::unique_lock lock { m_mutex };
            m_queued.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Empty here means stopping. Jobs still queued at shutdown are run before the workers
            // leave, and the destructor waits for them.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs without the lock, so other workers can take jobs meanwhile.
        job->run();
    }
}

} // namespace gui

// The UI thread's executor: clocks, a queue of runnables, timers, coroutine tasks and the background pool.
#pragma once

#include <chrono>
#include <concepts>
#include <condition_variable>
#include <coroutine>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace gui {

using Duration = std::chrono::nanoseconds;
using Instant = std::chrono::time_point<std::chrono::steady_clock, Duration>;

class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant now() const = 0;
};

class SystemClock final : public Clock {
public:
    Instant now() const override;
};

// Starts at Instant {} and moves only when a test advances it.
class TestClock final : public Clock {
public:
    Instant now() const override;
    // A negative duration is ignored: the clock never goes back.
    void advance(Duration);
    // Calls `observer` with each step after the clock moved, on the thread that moved it, so
    // that clocks of other layers can follow this one; observers are called in the order they
    // were added, until removed with the id returned here.
    std::uint64_t add_advance_observer(std::function<void(Duration)> observer);
    void remove_advance_observer(std::uint64_t id);

private:
    Instant m_now {};
    std::vector<std::pair<std::uint64_t, std::function<void(Duration)>>> m_observers;
    std::uint64_t m_last_observer { 0 };
};

enum class TimerId : std::uint64_t { None = 0 };

template<typename T>
class Task;
class ForegroundExecutor;
class BackgroundExecutor;

namespace detail {

class PromiseBase;
class Awaiter;
template<typename T>
class TaskAwaiter;
template<typename R, typename F>
class BackgroundAwaiter;

// The part of the executor other threads touch: posted runnables, the count of background jobs still
// running, and the wake callback. Shared with running jobs so that it outlives the executor if need be.
class Inbox {
public:
    void post(std::function<void()>);
    void begin_job();
    // Posts the job's continuation and counts the job as finished in one step, so that a waiter sees
    // either the job running or its continuation queued.
    void finish_job(std::function<void()>);
    void set_wake_callback(std::function<void()>);
    std::vector<std::function<void()>> take();
    bool has_posts() const;
    // Blocks until something is posted or no job is running; returns whether posts are waiting.
    bool wait_for_posts_or_idle();
    void clear();

private:
    void wake();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::function<void()>> m_posts;
    std::size_t m_jobs_running {};
    // Its own lock, held while calling, so that once the callback is replaced it is never called again.
    std::mutex m_wake_mutex;
    std::function<void()> m_wake;
};

} // namespace detail

// One per App, used on the UI thread only, except post_from_any_thread and set_wake_callback.
// The clock must outlive it; its tasks must not.
class ForegroundExecutor {
public:
    explicit ForegroundExecutor(Clock const&);
    ~ForegroundExecutor();
    ForegroundExecutor(ForegroundExecutor const&) = delete;
    ForegroundExecutor& operator=(ForegroundExecutor const&) = delete;

    void post(std::function<void()>);
    void post_from_any_thread(std::function<void()>);
    // Called on the posting thread after each cross-thread post; it must not post or replace itself.
    void set_wake_callback(std::function<void()>);

    // Timers with the same due instant fire in the order they were scheduled.
    TimerId schedule_at(Instant due, std::function<void()>);
    void cancel_timer(TimerId);

    // Schedules the task's first step on the queue; a task already started or finished is returned as is.
    template<typename T>
    Task<T> spawn(Task<T>);

    // Runs queued runnables (cross-thread posts included, and those posted while running) and the timers
    // due now, until none is left; returns whether anything ran.
    bool run_ready();
    std::optional<Instant> next_timer_due() const;
    bool has_ready_work() const;
    Clock const& clock() const { return m_clock; }

    // For tests, with the clock this executor reads (another clock terminates): moves it to each due
    // timer in turn, running ready work at each step, and stops at now + d.
    void advance_clock(TestClock&, Duration);
    // For tests: runs ready work until nothing is ready, waiting for background jobs this executor
    // started, since they post back.
    void run_until_parked();

private:
    friend class detail::PromiseBase;
    friend class BackgroundExecutor;
    template<typename R, typename F>
    friend class detail::BackgroundAwaiter;

    bool fire_next_due_timer();
    void start_now(detail::PromiseBase&, std::coroutine_handle<>);
    std::shared_ptr<detail::Inbox> begin_background_job();

    Clock const& m_clock;
    std::deque<std::function<void()>> m_ready;
    std::map<std::pair<Instant, TimerId>, std::function<void()>> m_timers;
    std::unordered_map<TimerId, Instant> m_timer_due;
    std::uint64_t m_last_timer_id {};
    // Detached tasks that have not finished; destroyed with the executor.
    std::unordered_map<detail::PromiseBase*, std::coroutine_handle<>> m_detached;
    std::shared_ptr<detail::Inbox> m_inbox;
};

namespace detail {

// Shared by a task's frame and everything that may resume it later: alive turns false when the task is
// cancelled or its frame is destroyed, and then nothing resumes it.
struct Liveness {
    bool alive { true };
};

enum class Phase : std::uint8_t { NotStarted, Scheduled, Started, Finished };

template<typename A>
concept GuiAwaiter = std::derived_from<A, Awaiter> && !std::is_reference_v<A>;

// The base of every task promise, so that awaiters reach the executor whatever the task's result type.
// A body that throws terminates the program.
class PromiseBase {
public:
    PromiseBase() = default;
    PromiseBase(PromiseBase const&) = delete;
    PromiseBase& operator=(PromiseBase const&) = delete;
    ~PromiseBase() { liveness->alive = false; }

    void unhandled_exception() noexcept { std::terminate(); }

    template<typename U>
    TaskAwaiter<U> await_transform(Task<U>& task) noexcept;
    template<typename U>
    TaskAwaiter<U> await_transform(Task<U>&& task) noexcept;
    // Only gui awaiters, each of which keeps `running` true exactly while the body runs. They are taken
    // as temporaries and passed on by value: the compiler would copy one handed back by reference.
    template<GuiAwaiter A>
    A await_transform(A&& awaiter) noexcept
    {
        return std::move(awaiter);
    }

    // A runnable that resumes self unless the task has been cancelled by then.
    std::function<void()> resumer(std::coroutine_handle<> self) const;
    // Called on entering every suspension; false means the task was dropped and must not be resumed.
    bool enter_suspension(std::coroutine_handle<> self);
    std::coroutine_handle<> finish(std::coroutine_handle<> self) noexcept;
    // Makes self the awaited task of `awaiting`; returns what to run next.
    std::coroutine_handle<> await_from(
        std::coroutine_handle<> self, PromiseBase& awaiting, std::coroutine_handle<> awaiting_handle) noexcept;
    void schedule_on(ForegroundExecutor&, std::coroutine_handle<> self);
    // What dropping the owning Task does.
    void release(std::coroutine_handle<> self) noexcept;
    void detach(std::coroutine_handle<> self) noexcept;

    // Set when the task is spawned, or taken from the first task that awaits it.
    ForegroundExecutor* executor {};
    // The task awaiting this one, resumed when this one finishes if it is still alive.
    std::coroutine_handle<> continuation {};
    std::shared_ptr<Liveness> continuation_liveness;
    std::shared_ptr<Liveness> liveness { std::make_shared<Liveness>() };
    Phase phase { Phase::NotStarted };
    // True from a resumption to the next suspension: the frame must not be destroyed then.
    bool running {};
    // Its handle went while it was running; it is destroyed from the queue once it suspends.
    bool dropped {};
    bool detached {};
};

class InitialAwaiter {
public:
    explicit InitialAwaiter(PromiseBase& promise) noexcept
        : m_promise(&promise)
    {
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept { }
    void await_resume() const noexcept
    {
        m_promise->phase = Phase::Started;
        m_promise->running = true;
    }

private:
    PromiseBase* m_promise;
};

class FinalAwaiter {
public:
    bool await_ready() const noexcept { return false; }
    template<typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> self) const noexcept
    {
        return self.promise().finish(self);
    }
    void await_resume() const noexcept { }
};

// The common base of gui awaitables: records the awaiting task and keeps its running flag.
class Awaiter {
protected:
    bool begin_suspension(PromiseBase& awaiting, std::coroutine_handle<> self)
    {
        m_awaiting = &awaiting;
        return awaiting.enter_suspension(self);
    }
    void end_suspension() noexcept
    {
        if (m_awaiting)
            m_awaiting->running = true;
    }

    PromiseBase* m_awaiting {};
};

template<typename T>
class Promise final : public PromiseBase {
public:
    Task<T> get_return_object() noexcept;
    InitialAwaiter initial_suspend() noexcept { return InitialAwaiter { *this }; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    template<typename U = T>
    void return_value(U&& value)
    {
        result.emplace(std::forward<U>(value));
    }

    std::optional<T> result;
};

template<>
class Promise<void> final : public PromiseBase {
public:
    Task<void> get_return_object() noexcept;
    InitialAwaiter initial_suspend() noexcept { return InitialAwaiter { *this }; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept { }
};

} // namespace detail

// A lazily started coroutine on the UI thread. Dropping a Task that has not finished cancels it: its frame
// is destroyed at its suspension point and nothing of it runs again. A task that drops its own handle
// while running goes on to its next suspension point and is destroyed from the queue after that.
// A default Task is empty and counts as finished.
template<typename T = void>
class [[nodiscard]] Task {
    static_assert(!std::is_reference_v<T>, "a Task returns values");

public:
    using promise_type = detail::Promise<T>;

    Task() noexcept = default;
    Task(Task&& other) noexcept
        : m_handle(std::exchange(other.m_handle, {}))
    {
    }
    Task& operator=(Task&& other) noexcept
    {
        // Take the new handle before dropping the old one: the old frame's destructors may look here.
        auto old = std::exchange(m_handle, std::exchange(other.m_handle, {}));
        if (old)
            old.promise().release(old);
        return *this;
    }
    ~Task()
    {
        if (auto handle = std::exchange(m_handle, {}))
            handle.promise().release(handle);
    }

    bool done() const noexcept { return !m_handle || m_handle.promise().phase == detail::Phase::Finished; }
    bool is_ready() const noexcept { return done(); }

    // Lets a spawned task run to completion and free itself. A task never spawned nor awaited cannot
    // run, so it is destroyed; a task awaited by another no longer resumes that one.
    void detach() &&
    {
        if (auto handle = std::exchange(m_handle, {}))
            handle.promise().detach(handle);
    }

private:
    friend promise_type;
    friend class ForegroundExecutor;
    friend class BackgroundExecutor;
    friend class detail::TaskAwaiter<T>;

    explicit Task(std::coroutine_handle<promise_type> handle) noexcept
        : m_handle(handle)
    {
    }

    std::coroutine_handle<promise_type> m_handle;
};

namespace detail {

// Awaiting a task starts it in place if nobody has, and resumes the awaiting task when it finishes.
// A task is awaited by one task at a time; awaiting an empty Task<T> with a result terminates.
template<typename T>
class TaskAwaiter final : public Awaiter {
public:
    explicit TaskAwaiter(Task<T>& task) noexcept
        : m_child(task.m_handle)
    {
    }
    TaskAwaiter(TaskAwaiter&&) noexcept = default;
    TaskAwaiter& operator=(TaskAwaiter&&) = delete;

    bool await_ready() const noexcept { return !m_child || m_child.promise().phase == Phase::Finished; }
    template<typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> self) noexcept
    {
        if (!begin_suspension(self.promise(), self))
            return std::noop_coroutine();
        return m_child.promise().await_from(m_child, self.promise(), self);
    }
    T await_resume() noexcept
    {
        end_suspension();
        if constexpr (!std::is_void_v<T>) {
            if (!m_child)
                std::terminate();
            return std::move(*m_child.promise().result);
        }
    }

private:
    std::coroutine_handle<Promise<T>> m_child;
};

template<typename T>
Task<T> Promise<T>::get_return_object() noexcept
{
    return Task<T> { std::coroutine_handle<Promise<T>>::from_promise(*this) };
}

inline Task<void> Promise<void>::get_return_object() noexcept
{
    return Task<void> { std::coroutine_handle<Promise<void>>::from_promise(*this) };
}

template<typename U>
TaskAwaiter<U> PromiseBase::await_transform(Task<U>& task) noexcept
{
    return TaskAwaiter<U> { task };
}

template<typename U>
TaskAwaiter<U> PromiseBase::await_transform(Task<U>&& task) noexcept
{
    return TaskAwaiter<U> { task };
}

class TimerAwaiter final : public Awaiter {
public:
    explicit TimerAwaiter(Duration duration) noexcept
        : m_duration(duration)
    {
    }
    TimerAwaiter(TimerAwaiter&& other) noexcept
        : Awaiter(other)
        , m_duration(other.m_duration)
        , m_executor(other.m_executor)
        , m_timer(std::exchange(other.m_timer, TimerId::None))
    {
    }
    TimerAwaiter& operator=(TimerAwaiter&&) = delete;
    // A task cancelled while waiting takes its timer with it.
    ~TimerAwaiter();

    bool await_ready() const noexcept { return false; }
    template<typename P>
    void await_suspend(std::coroutine_handle<P> self)
    {
        arm(self.promise(), self);
    }
    void await_resume() noexcept
    {
        m_timer = TimerId::None;
        end_suspension();
    }

private:
    void arm(PromiseBase&, std::coroutine_handle<>);

    Duration m_duration;
    ForegroundExecutor* m_executor {};
    TimerId m_timer { TimerId::None };
};

class YieldAwaiter final : public Awaiter {
public:
    bool await_ready() const noexcept { return false; }
    template<typename P>
    void await_suspend(std::coroutine_handle<P> self)
    {
        requeue(self.promise(), self);
    }
    void await_resume() noexcept { end_suspension(); }

private:
    void requeue(PromiseBase&, std::coroutine_handle<>);
};

} // namespace detail

// Resumes the current task after the duration, on its executor's clock.
inline detail::TimerAwaiter timer(Duration duration) noexcept
{
    return detail::TimerAwaiter { duration };
}

// Resumes the current task after the runnables queued before it.
inline detail::YieldAwaiter yield_now() noexcept
{
    return {};
}

template<typename T>
Task<T> ForegroundExecutor::spawn(Task<T> task)
{
    if (task.m_handle)
        task.m_handle.promise().schedule_on(*this, task.m_handle);
    return task;
}

namespace detail {

class BackgroundJob {
public:
    virtual ~BackgroundJob() = default;
    virtual void run() = 0;
};

template<typename R>
using Stored = std::conditional_t<std::is_void_v<R>, std::monostate, R>;

template<typename R>
using ResultSlot = std::shared_ptr<std::optional<Stored<R>>>;

template<typename R, typename F>
class PoolJob final : public BackgroundJob {
public:
    PoolJob(F work, ResultSlot<R> slot, std::shared_ptr<Inbox> inbox, std::function<void()> resume)
        : m_work(std::move(work))
        , m_slot(std::move(slot))
        , m_inbox(std::move(inbox))
        , m_resume(std::move(resume))
    {
    }

    void run() override
    {
        {
            // The work and its captures are gone before the result is posted.
            auto work = std::move(m_work);
            if constexpr (std::is_void_v<R>) {
                std::invoke(std::move(work));
                m_slot->emplace();
            } else {
                m_slot->emplace(std::invoke(std::move(work)));
            }
        }
        // The continuation carries the slot, so that a result nobody takes is destroyed on the UI thread.
        auto inbox = std::move(m_inbox);
        inbox->finish_job([slot = std::move(m_slot), resume = std::move(m_resume)] { resume(); });
    }

private:
    F m_work;
    ResultSlot<R> m_slot;
    std::shared_ptr<Inbox> m_inbox;
    std::function<void()> m_resume;
};

template<typename R, typename F>
class BackgroundAwaiter final : public Awaiter {
public:
    BackgroundAwaiter(BackgroundExecutor& pool, F work)
        : m_pool(&pool)
        , m_work(std::move(work))
    {
    }
    BackgroundAwaiter(BackgroundAwaiter&&) = default;
    BackgroundAwaiter& operator=(BackgroundAwaiter&&) = delete;

    bool await_ready() const noexcept { return false; }
    template<typename P>
    void await_suspend(std::coroutine_handle<P> self);
    R await_resume() noexcept
    {
        end_suspension();
        if constexpr (!std::is_void_v<R>)
            return std::move(**m_slot);
    }

private:
    BackgroundExecutor* m_pool;
    F m_work;
    ResultSlot<R> m_slot { std::make_shared<std::optional<Stored<R>>>() };
};

} // namespace detail

// A small thread pool. Destroying it runs the jobs already queued and joins the workers.
// Work that throws terminates the program.
class BackgroundExecutor {
public:
    BackgroundExecutor();
    ~BackgroundExecutor();
    BackgroundExecutor(BackgroundExecutor const&) = delete;
    BackgroundExecutor& operator=(BackgroundExecutor const&) = delete;

    // Called on the UI thread. Starts `work` on a worker now; the returned task finishes on the UI
    // thread with its result.
    // Dropping the task before then drops the result.
    // Inside a task, g++ 12 destroys a lambda with captures twice when it is written in the same
    // expression as a co_await, so spawn first and await the task in the next statement.
    template<std::invocable F>
    Task<std::invoke_result_t<F>> spawn(ForegroundExecutor&, F work);

private:
    template<typename R, typename F>
    friend class detail::BackgroundAwaiter;

    template<typename R, typename F>
    static Task<R> run_on_pool(BackgroundExecutor& pool, F work)
    {
        if constexpr (std::is_void_v<R>)
            co_await detail::BackgroundAwaiter<R, F> { pool, std::move(work) };
        else
            co_return co_await detail::BackgroundAwaiter<R, F> { pool, std::move(work) };
    }

    void submit(std::unique_ptr<detail::BackgroundJob>);
    void work();

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<std::unique_ptr<detail::BackgroundJob>> m_jobs;
    bool m_stopping {};
    std::vector<std::thread> m_workers;
};

template<std::invocable F>
Task<std::invoke_result_t<F>> BackgroundExecutor::spawn(ForegroundExecutor& foreground, F work)
{
    using R = std::invoke_result_t<F>;
    static_assert(!std::is_reference_v<R>, "background work returns values");
    auto task = run_on_pool<R>(*this, std::move(work));
    foreground.start_now(task.m_handle.promise(), task.m_handle);
    return task;
}

namespace detail {

template<typename R, typename F>
template<typename P>
void BackgroundAwaiter<R, F>::await_suspend(std::coroutine_handle<P> self)
{
    if (!begin_suspension(self.promise(), self))
        return;
    auto& promise = self.promise();
    m_pool->submit(std::make_unique<PoolJob<R, F>>(
        std::move(m_work), m_slot, promise.executor->begin_background_job(), promise.resumer(self)));
}

} // namespace detail

} // namespace gui

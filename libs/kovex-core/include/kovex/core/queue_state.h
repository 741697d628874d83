// The state every unbounded multi-producer queue between threads shares: the values in order
// behind one lock, the count of sending ends, whether the receiving end lives, and a waker, the
// one part that differs between queues (a condition variable for a blocking receiver, a
// doorbell for a coroutine, a post to the UI thread).
#pragma once

#include <concepts>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kovex::core {

// Why the receiver is woken: a value was queued, or the last sending end went.
enum class WakeReason : std::uint8_t { Sent, Closed };

// A waker has `wake(reason)` and says whether the queue calls it under its lock or after letting
// go of it. Under the lock, a waker the receiver replaces or forgets under that lock is never
// called afterwards; after it, a waker that may run the receiver at once never finds the lock
// held. A waker may also have `forget()`, called under the lock when the receiver goes.
template<typename W>
concept QueueWaker = requires(W& waker, WakeReason reason)
{
    waker.wake(reason);
    {
        W::wakes_under_lock
        } -> std::convertible_to<bool>;
};

template<typename T, QueueWaker Waker>
class QueueState {
public:
    using Lock = std::unique_lock<std::mutex>;

    template<typename... WakerArgs>
    explicit QueueState(WakerArgs&&... waker_args)
        : m_waker(std::forward<WakerArgs>(waker_args)...)
    {
    }
    QueueState(QueueState const&) = delete;
    QueueState& operator=(QueueState const&) = delete;

    void add_sender()
    {
        std::lock_guard const hold(m_mutex);
        ++m_senders;
    }

    // The last sender's going closes the queue (once it is empty) and wakes the receiver.
    void remove_sender()
    {
        Lock hold(m_mutex);
        if (--m_senders == 0)
            wake(WakeReason::Closed, hold);
    }

    // Queues the value and wakes the receiver; hands the value back when the receiver is gone.
    std::optional<T> push(T value)
    {
        Lock hold(m_mutex);
        if (!m_receiver_alive)
            return std::optional<T>(std::move(value));
        m_queue.push_back(std::move(value));
        wake(WakeReason::Sent, hold);
        return std::nullopt;
    }

    bool receiver_gone() const
    {
        std::lock_guard const hold(m_mutex);
        return !m_receiver_alive;
    }

    // Later pushes hand their value back; what was queued is dropped, after the lock is let go
    // (a value's destructor may take locks of its own).
    void close_receiver()
    {
        std::deque<T> dropped;
        std::lock_guard const hold(m_mutex);
        m_receiver_alive = false;
        dropped.swap(m_queue);
        if constexpr (requires { m_waker.forget(); })
            m_waker.forget();
    }

    // The receiving end's view, under a lock it holds from `lock()`.
    Lock lock() const { return Lock(m_mutex); }
    std::optional<T> pop(Lock const&)
    {
        if (m_queue.empty())
            return std::nullopt;
        std::optional<T> value(std::move(m_queue.front()));
        m_queue.pop_front();
        return value;
    }
    // Something to look at: a value, or no sender left.
    bool has_news(Lock const&) const { return !m_queue.empty() || m_senders == 0; }
    // Empty with no sender left: nothing will come.
    bool closed(Lock const&) const { return m_queue.empty() && m_senders == 0; }
    std::size_t size(Lock const&) const { return m_queue.size(); }
    // The waker, for the receiving end to wait on or to set; under the lock unless the waker is
    // safe to reach without it.
    Waker& waker() { return m_waker; }

private:
    void wake(WakeReason reason, Lock& hold)
    {
        if constexpr (!Waker::wakes_under_lock)
            hold.unlock();
        m_waker.wake(reason);
    }

    mutable std::mutex m_mutex;
    std::deque<T> m_queue;
    std::size_t m_senders { 0 };
    bool m_receiver_alive { true };
    Waker m_waker;
};

// Wakes a receiver that waits on `ready` with the queue's lock.
struct ConditionWaker {
    static constexpr bool wakes_under_lock = true;
    std::condition_variable ready;

    void wake(WakeReason reason)
    {
        if (reason == WakeReason::Sent)
            ready.notify_one();
        else
            ready.notify_all();
    }
};

// A sending end's share of a queue's state: counted among its senders while it holds it. A
// moved-from share holds nothing and counts for nothing.
template<typename State>
class QueueSenderShare {
public:
    explicit QueueSenderShare(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
        m_state->add_sender();
    }
    QueueSenderShare(QueueSenderShare const& other)
        : QueueSenderShare(other.m_state)
    {
    }
    QueueSenderShare(QueueSenderShare&& other) noexcept = default;
    QueueSenderShare& operator=(QueueSenderShare other) noexcept
    {
        std::swap(m_state, other.m_state);
        return *this;
    }
    ~QueueSenderShare()
    {
        if (m_state)
            m_state->remove_sender();
    }

    State& operator*() const { return *m_state; }
    State* operator->() const { return m_state.get(); }

private:
    std::shared_ptr<State> m_state;
};

} // namespace kovex::core

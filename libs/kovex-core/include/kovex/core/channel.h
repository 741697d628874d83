// An unbounded multi-producer queue between threads with a blocking and a time-limited receive,
// whose deadline may be read from a driven clock. The channel closes when every sending end is
// gone; the receiver still gets what was queued.
#pragma once

#include <kovex/core/clock.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kovex::core {

enum class ReceiveStatus : std::uint8_t { Received, TimedOut, Closed };

template<typename T>
struct Received {
    ReceiveStatus status { ReceiveStatus::Closed };
    std::optional<T> value {};
};

namespace detail {

template<typename T>
struct ChannelState {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<T> queue;
    std::size_t senders { 0 };
    bool receiver_alive { true };
};

} // namespace detail

template<typename T>
class ChannelSender {
public:
    explicit ChannelSender(std::shared_ptr<detail::ChannelState<T>> state)
        : m_state(std::move(state))
    {
        std::lock_guard const hold(m_state->mutex);
        ++m_state->senders;
    }
    ChannelSender(ChannelSender const& other)
        : ChannelSender(other.m_state)
    {
    }
    ChannelSender(ChannelSender&& other) noexcept = default;
    ChannelSender& operator=(ChannelSender const&) = delete;
    ChannelSender& operator=(ChannelSender&&) = delete;
    ~ChannelSender()
    {
        if (!m_state)
            return;
        std::lock_guard const hold(m_state->mutex);
        if (--m_state->senders == 0)
            m_state->ready.notify_all();
    }

    // Queues the value; false (and the value dropped) when the receiving end is gone.
    bool send(T value)
    {
        {
            std::lock_guard const hold(m_state->mutex);
            if (!m_state->receiver_alive)
                return false;
            m_state->queue.push_back(std::move(value));
        }
        m_state->ready.notify_one();
        return true;
    }

private:
    std::shared_ptr<detail::ChannelState<T>> m_state;
};

template<typename T>
class ChannelReceiver {
public:
    explicit ChannelReceiver(std::shared_ptr<detail::ChannelState<T>> state)
        : m_state(std::move(state))
    {
    }
    ChannelReceiver(ChannelReceiver&& other) noexcept = default;
    ChannelReceiver(ChannelReceiver const&) = delete;
    ChannelReceiver& operator=(ChannelReceiver const&) = delete;
    ChannelReceiver& operator=(ChannelReceiver&&) = delete;
    ~ChannelReceiver()
    {
        if (!m_state)
            return;
        std::deque<T> dropped;
        std::lock_guard const hold(m_state->mutex);
        m_state->receiver_alive = false;
        dropped.swap(m_state->queue);
    }

    // The oldest value, waiting as long as it takes; Closed once every sender is gone and the
    // queue is empty.
    Received<T> receive()
    {
        std::unique_lock hold(m_state->mutex);
        m_state->ready.wait(hold, [&] { return !m_state->queue.empty() || m_state->senders == 0; });
        return take_locked();
    }

    // Like receive, but TimedOut when nothing arrived within `limit` of real time.
    Received<T> receive_for(std::chrono::nanoseconds limit)
    {
        auto const& clock = system_clock();
        return receive_until(clock, clock.monotonic() + limit);
    }

    // Like receive, but TimedOut once `clock` reaches `deadline` with nothing arrived: in real
    // time on a clock that runs by itself, when it is moved there on a driven one.
    Received<T> receive_until(Clock const& clock, std::chrono::steady_clock::time_point deadline)
    {
        // The alarm is set before the time is first read, and the time is read under the queue's
        // lock, which the alarm's call takes before it notifies: a move of the clock between the
        // check and the wait finds this thread waiting and wakes it.
        auto const alarm = clock.set_alarm(deadline, [state = m_state] {
            std::lock_guard const hold(state->mutex);
            state->ready.notify_all();
        });
        std::unique_lock hold(m_state->mutex);
        while (m_state->queue.empty() && m_state->senders != 0) {
            if (clock.monotonic() >= deadline)
                return { ReceiveStatus::TimedOut };
            if (alarm)
                m_state->ready.wait(hold);
            else
                m_state->ready.wait_until(hold, deadline);
        }
        return take_locked();
    }

private:
    Received<T> take_locked()
    {
        if (m_state->queue.empty())
            return { ReceiveStatus::Closed };
        Received<T> received { ReceiveStatus::Received, std::move(m_state->queue.front()) };
        m_state->queue.pop_front();
        return received;
    }

    std::shared_ptr<detail::ChannelState<T>> m_state;
};

template<typename T>
struct Channel {
    ChannelSender<T> sender;
    ChannelReceiver<T> receiver;
};

template<typename T>
Channel<T> make_channel()
{
    auto state = std::make_shared<detail::ChannelState<T>>();
    return Channel<T> { ChannelSender<T>(state), ChannelReceiver<T>(state) };
}

} // namespace kovex::core

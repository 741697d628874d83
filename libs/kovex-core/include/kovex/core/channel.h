// An unbounded multi-producer queue between threads with a blocking and a time-limited receive,
// whose deadline may be read from a driven clock. The channel closes when every sending end is
// gone; the receiver still gets what was queued.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/core/queue_state.h>

#include <chrono>
#include <cstdint>
#include <memory>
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
using ChannelState = QueueState<T, ConditionWaker>;

} // namespace detail

template<typename T>
class ChannelSender {
public:
    explicit ChannelSender(std::shared_ptr<detail::ChannelState<T>> state)
        : m_state(std::move(state))
    {
    }
    ChannelSender(ChannelSender const& other) = default;
    ChannelSender(ChannelSender&& other) noexcept = default;
    ChannelSender& operator=(ChannelSender const&) = delete;
    ChannelSender& operator=(ChannelSender&&) = delete;

    // Queues the value; false (and the value dropped) when the receiving end is gone.
    bool send(T value) { return !m_state->push(std::move(value)); }

private:
    QueueSenderShare<detail::ChannelState<T>> m_state;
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
        if (m_state)
            m_state->close_receiver();
    }

    // The oldest value, waiting as long as it takes; Closed once every sender is gone and the
    // queue is empty.
    Received<T> receive()
    {
        auto hold = m_state->lock();
        m_state->waker().ready.wait(hold, [&] { return m_state->has_news(hold); });
        return take_locked(hold);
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
            auto const hold = state->lock();
            state->waker().ready.notify_all();
        });
        auto hold = m_state->lock();
        while (!m_state->has_news(hold)) {
            if (clock.monotonic() >= deadline)
                return { ReceiveStatus::TimedOut };
            if (alarm)
                m_state->waker().ready.wait(hold);
            else
                m_state->waker().ready.wait_until(hold, deadline);
        }
        return take_locked(hold);
    }

private:
    Received<T> take_locked(typename detail::ChannelState<T>::Lock const& hold)
    {
        auto value = m_state->pop(hold);
        if (!value)
            return { ReceiveStatus::Closed };
        return { ReceiveStatus::Received, std::move(value) };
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

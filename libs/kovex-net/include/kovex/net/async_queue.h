// An unbounded multi-producer queue into a coroutine of the network runtime: a send never
// waits (from any thread) and fails only when the receiver is gone, handing the value back; the
// receiver awaits the next value and learns when every sender is gone and nothing is left.
#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kovex::net {

namespace detail {

template<typename T>
struct AsyncQueueState {
    explicit AsyncQueueState(boost::asio::any_io_executor executor)
        : doorbell(std::move(executor), 1)
    {
    }

    std::mutex mutex;
    std::deque<T> queue;
    std::size_t senders { 0 };
    bool receiver_alive { true };
    // Holds at most one ring: a value or a closing queued since the receiver last looked.
    boost::asio::experimental::concurrent_channel<void(boost::system::error_code)> doorbell;

    void ring() { doorbell.try_send(boost::system::error_code {}); }
};

} // namespace detail

template<typename T>
class AsyncSender {
public:
    explicit AsyncSender(std::shared_ptr<detail::AsyncQueueState<T>> state)
        : m_state(std::move(state))
    {
        std::lock_guard const hold(m_state->mutex);
        ++m_state->senders;
    }
    AsyncSender(AsyncSender const& other)
        : AsyncSender(other.m_state)
    {
    }
    AsyncSender(AsyncSender&& other) noexcept = default;
    AsyncSender& operator=(AsyncSender other) noexcept
    {
        std::swap(m_state, other.m_state);
        return *this;
    }
    ~AsyncSender()
    {
        if (!m_state)
            return;
        bool last = false;
        {
            std::lock_guard const hold(m_state->mutex);
            last = --m_state->senders == 0;
        }
        if (last)
            m_state->ring();
    }

    // Lets go of the queue now (the receiver learns it when this was the last sender).
    void release() { AsyncSender gone(std::move(*this)); }

    // Queues the value; hands it back when the receiver is gone.
    std::optional<T> send(T value) const
    {
        {
            std::lock_guard const hold(m_state->mutex);
            if (!m_state->receiver_alive)
                return std::optional<T>(std::move(value));
            m_state->queue.push_back(std::move(value));
        }
        m_state->ring();
        return std::nullopt;
    }

    bool is_closed() const
    {
        std::lock_guard const hold(m_state->mutex);
        return !m_state->receiver_alive;
    }

private:
    std::shared_ptr<detail::AsyncQueueState<T>> m_state;
};

template<typename T>
class AsyncReceiver {
public:
    explicit AsyncReceiver(std::shared_ptr<detail::AsyncQueueState<T>> state)
        : m_state(std::move(state))
    {
    }
    AsyncReceiver(AsyncReceiver&&) noexcept = default;
    AsyncReceiver& operator=(AsyncReceiver&&) noexcept = default;
    AsyncReceiver(AsyncReceiver const&) = delete;
    AsyncReceiver& operator=(AsyncReceiver const&) = delete;
    ~AsyncReceiver() { close(); }

    // The oldest value; none once every sender is gone and the queue is empty. A cancelled
    // wait also gives none.
    boost::asio::awaitable<std::optional<T>> receive()
    {
        // The lock is taken only inside take(), a plain function: GCC 12 does not always release
        // a lock held in a block that a co_return leaves.
        for (;;) {
            auto [value, closed] = take();
            if (value || closed)
                co_return std::move(value);
            auto [error] = co_await m_state->doorbell.async_receive(boost::asio::as_tuple(boost::asio::use_awaitable));
            if (error)
                co_return std::nullopt;
        }
    }

    std::optional<T> try_receive() { return take().first; }

    // Later sends fail; what was queued is dropped.
    void close()
    {
        if (!m_state)
            return;
        std::deque<T> dropped;
        std::lock_guard const hold(m_state->mutex);
        m_state->receiver_alive = false;
        dropped.swap(m_state->queue);
    }

private:
    // The oldest value, and whether the queue is closed (empty with no sender left).
    std::pair<std::optional<T>, bool> take()
    {
        std::lock_guard const hold(m_state->mutex);
        if (!m_state->queue.empty()) {
            std::optional<T> value(std::move(m_state->queue.front()));
            m_state->queue.pop_front();
            return { std::move(value), false };
        }
        return { std::nullopt, m_state->senders == 0 };
    }

    std::shared_ptr<detail::AsyncQueueState<T>> m_state;
};

template<typename T>
struct AsyncQueue {
    AsyncSender<T> sender;
    AsyncReceiver<T> receiver;
};

// The receiver's waits run on `executor`.
template<typename T>
AsyncQueue<T> make_async_queue(boost::asio::any_io_executor executor)
{
    auto state = std::make_shared<detail::AsyncQueueState<T>>(std::move(executor));
    return AsyncQueue<T> { AsyncSender<T>(state), AsyncReceiver<T>(state) };
}

} // namespace kovex::net

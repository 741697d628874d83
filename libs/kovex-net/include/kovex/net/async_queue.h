// An unbounded multi-producer queue into a coroutine of the network runtime: a send never
// waits (from any thread) and fails only when the receiver is gone, handing the value back; the
// receiver awaits the next value and learns when every sender is gone and nothing is left.
#pragma once

#include <kovex/core/queue_state.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <memory>
#include <optional>
#include <utility>

namespace kovex::net {

// Wakes a receiving coroutine through a doorbell that holds at most one ring: a value or a
// closing queued since the receiver last looked. It rings after the queue's lock is let go,
// since a ring may resume the receiver, which takes that lock.
struct DoorbellWaker {
    static constexpr bool wakes_under_lock = false;

    explicit DoorbellWaker(boost::asio::any_io_executor executor)
        : doorbell(std::move(executor), 1)
    {
    }

    boost::asio::experimental::concurrent_channel<void(boost::system::error_code)> doorbell;

    void wake(core::WakeReason) { doorbell.try_send(boost::system::error_code {}); }
};

namespace detail {

template<typename T>
using AsyncQueueState = core::QueueState<T, DoorbellWaker>;

} // namespace detail

template<typename T>
class AsyncSender {
public:
    explicit AsyncSender(std::shared_ptr<detail::AsyncQueueState<T>> state)
        : m_state(std::move(state))
    {
    }

    // Lets go of the queue now (the receiver learns it when this was the last sender).
    void release() { AsyncSender gone(std::move(*this)); }

    // Queues the value; hands it back when the receiver is gone.
    std::optional<T> send(T value) const { return m_state->push(std::move(value)); }

    bool is_closed() const { return m_state->receiver_gone(); }

private:
    core::QueueSenderShare<detail::AsyncQueueState<T>> m_state;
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
            auto [error]
                = co_await m_state->waker().doorbell.async_receive(boost::asio::as_tuple(boost::asio::use_awaitable));
            if (error)
                co_return std::nullopt;
        }
    }

    std::optional<T> try_receive() { return take().first; }

    // Later sends fail; what was queued is dropped.
    void close()
    {
        if (m_state)
            m_state->close_receiver();
    }

private:
    // The oldest value, and whether the queue is closed (empty with no sender left).
    std::pair<std::optional<T>, bool> take()
    {
        auto const hold = m_state->lock();
        auto value = m_state->pop(hold);
        bool const closed = !value && m_state->closed(hold);
        return { std::move(value), closed };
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

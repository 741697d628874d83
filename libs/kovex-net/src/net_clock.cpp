// Waiting on the service's clock.
#include <kovex/net/net_clock.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <memory>

namespace kovex::net {

namespace asio = boost::asio;

asio::awaitable<void> sleep_for(core::Clock const& clock, std::chrono::nanoseconds duration)
{
    // The deadline is read from the same clock that is waited on. The clock is held by reference
    // and must outlive the sleep.
    co_await sleep_until(clock, clock.monotonic() + duration);
}

asio::awaitable<void> sleep_until(core::Clock const& clock, std::chrono::steady_clock::time_point deadline)
{
    auto executor = co_await asio::this_coro::executor;
    using Bell = asio::experimental::concurrent_channel<void(boost::system::error_code)>;
    // Shared with the alarm's callback, which may outlast this frame. The one slot keeps a ring
    // that comes before the wait begins.
    auto bell = std::make_shared<Bell>(executor, 1);
    auto alarm = clock.set_alarm(deadline, [bell] { bell->try_send(boost::system::error_code {}); });
    if (!alarm) {
        // A clock that runs by itself keeps the steady clock's time.
        asio::steady_timer timer(executor, deadline);
        co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
        co_return;
    }
    // The clock may have reached the deadline by the time the alarm is set, so it is read again
    // before waiting.
    if (clock.monotonic() >= deadline)
        co_return;
    co_await bell->async_receive(asio::as_tuple(asio::use_awaitable));
}

} // namespace kovex::net

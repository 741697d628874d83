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
    auto executor = co_await asio::this_coro::executor;
    auto const deadline = clock.monotonic() + duration;
    using Bell = asio::experimental::concurrent_channel<void(boost::system::error_code)>;
    auto bell = std::make_shared<Bell>(executor, 1);
    auto alarm = clock.set_alarm(deadline, [bell] { bell->try_send(boost::system::error_code {}); });
    if (!alarm) {
        asio::steady_timer timer(executor, duration);
        co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
        co_return;
    }
    if (clock.monotonic() >= deadline)
        co_return;
    co_await bell->async_receive(asio::as_tuple(asio::use_awaitable));
}

} // namespace kovex::net

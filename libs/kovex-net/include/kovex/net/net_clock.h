// The one way the network side waits for time to pass: on the service's clock, so that tests
// drive back-offs, heartbeats and silence limits instead of waiting for them.
#pragma once

#include <kovex/core/clock.h>

#include <boost/asio/awaitable.hpp>

#include <chrono>

namespace kovex::net {

// Waits until `clock` has moved on by `duration`: an Asio timer on a clock that runs by itself,
// the clock's alarm on a driven one. A cancelled wait ends early (awaitable operators rely on it).
boost::asio::awaitable<void> sleep_for(core::Clock const& clock, std::chrono::nanoseconds duration);
// Waits until `clock`'s monotonic time reaches `deadline` (at once when it has). A deadline
// taken before a wait is announced makes the wait exact however late the waiting task starts.
boost::asio::awaitable<void> sleep_until(core::Clock const& clock, std::chrono::steady_clock::time_point deadline);

} // namespace kovex::net

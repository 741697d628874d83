// The link watcher: every 5 s it reads the routing table and compares the wall clock with the
// monotonic one. A changed default route publishes NetworkChanged, a wall clock that ran ahead
// by more than 5 s publishes Slept, and no default route marks the link down, unless the server
// is on loopback, which needs none.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/net/reconnect_watch.h>
#include <kovex/net/socket_health.h>

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::net {

// The default routes of a routing table in the kernel's text form (/proc/net/route), as one
// text of interface and gateway pairs; none when the table has no default route.
std::optional<std::string> default_route_of(std::string_view route_table);

// How long the machine seems to have slept between two readings: the wall clock's move beyond
// the monotonic clock's, when that is more than 5 s.
std::optional<std::chrono::seconds> sleep_between(
    std::chrono::nanoseconds wall_moved, std::chrono::nanoseconds monotonic_moved);

// Runs until the runtime stops. `server_on_loopback`: the sockets' server is this machine.
boost::asio::awaitable<void> watch_network_link(core::Clock const& clock, std::shared_ptr<ReconnectWatch> watch,
    std::shared_ptr<SocketHealthRecord> health, std::filesystem::path route_table, bool server_on_loopback);

} // namespace kovex::net

// The link watcher: routing table and clock drift, every 5 s.
#include <kovex/net/link_watcher.h>
#include <kovex/net/net_clock.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace kovex::net {

using namespace std::chrono_literals;

namespace {

std::optional<std::string> read_route_table(std::filesystem::path const& path)
{
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::optional<std::string> default_route_of(std::string_view route_table)
{
    // Columns: Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line
    // names them. A default route has destination and mask 0.
    std::istringstream lines { std::string(route_table) };
    std::string line;
    std::getline(lines, line);
    std::string routes;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> columns;
        for (std::string field; fields >> field && columns.size() < 8;)
            columns.push_back(field);
        if (columns.size() < 8 || columns[1] != "00000000" || columns[7] != "00000000")
            continue;
        if (!routes.empty())
            routes += ' ';
        routes += columns[0] + "/" + columns[2];
    }
    if (routes.empty())
        return std::nullopt;
    return routes;
}

std::optional<std::chrono::seconds> sleep_between(
    std::chrono::nanoseconds wall_moved, std::chrono::nanoseconds monotonic_moved)
{
    auto const drift = wall_moved - monotonic_moved;
    if (drift <= 5s)
        return std::nullopt;
    return std::chrono::duration_cast<std::chrono::seconds>(drift);
}

boost::asio::awaitable<void> watch_network_link(core::Clock const& clock, std::shared_ptr<ReconnectWatch> watch,
    std::shared_ptr<SocketHealthRecord> health, std::filesystem::path route_table, bool server_on_loopback)
{
    // An unreadable table says nothing about the link: it is left as it is.
    auto read = [&route_table]() -> std::optional<std::optional<std::string>> {
        auto table = read_route_table(route_table);
        if (!table)
            return std::nullopt;
        return default_route_of(*table);
    };
    // A server on loopback is reached without any route out of the machine.
    auto mark = [&](std::optional<std::string> const& default_route) {
        health->set_link_down(!default_route && !server_on_loopback);
    };
    auto route = read();
    if (route)
        mark(*route);
    auto wall = clock.now();
    auto monotonic = clock.monotonic();
    for (;;) {
        co_await sleep_for(clock, 5s);
        auto const wall_now = clock.now();
        auto const monotonic_now = clock.monotonic();
        if (auto asleep = sleep_between(wall_now - wall, monotonic_now - monotonic))
            watch->publish(reconnect_reason::Slept { *asleep });
        wall = wall_now;
        monotonic = monotonic_now;

        auto const now = read();
        if (!now)
            continue;
        mark(*now);
        // A route that came or changed is worth a reconnect; one that went is not.
        if (*now && route && *route != *now)
            watch->publish(reconnect_reason::NetworkChanged {});
        route = now;
    }
}

} // namespace kovex::net

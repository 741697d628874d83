// The socket health record and the status the connection indicator shows.
#include <kovex/net/socket_health.h>

#include <limits>

namespace kovex::net {

using namespace std::chrono_literals;

SocketHealth SocketHealthRecord::snapshot(HealthSlot which) const
{
    auto const& s = slot(which);
    std::lock_guard const hold(s.mutex);
    return s.health;
}

void SocketHealthRecord::reset_slot(HealthSlot which)
{
    update(which, [](SocketHealth& health) { health = {}; });
}

void SocketHealthRecord::record_text(HealthSlot which, std::string reason, Instant now)
{
    update(which, [&](SocketHealth& health) {
        if (health.drops != std::numeric_limits<std::uint32_t>::max())
            ++health.drops;
        health.last_drop_reason = std::move(reason);
        health.last_drop_at = now;
        if (!health.down_since)
            health.down_since = now;
    });
}

void SocketHealthRecord::set_retry_at(HealthSlot which, std::chrono::nanoseconds delay, Instant now)
{
    update(which, [&](SocketHealth& health) {
        health.state = socket_state::WaitingToRetry { now + std::chrono::duration_cast<Instant::duration>(delay) };
        if (!health.down_since)
            health.down_since = now;
    });
}

void SocketHealthRecord::mark_connecting(HealthSlot which, Instant now)
{
    update(which, [&](SocketHealth& health) {
        health.state = socket_state::Connecting {};
        if (!health.down_since)
            health.down_since = now;
    });
}

void SocketHealthRecord::mark_connected(HealthSlot which, Instant now)
{
    update(which, [&](SocketHealth& health) {
        health.state = socket_state::Connected {};
        health.connected_since = now;
        health.last_message = now;
        health.down_since.reset();
    });
}

void SocketHealthRecord::mark_activity(HealthSlot which, Instant now)
{
    update(which, [&](SocketHealth& health) { health.last_message = now; });
}

std::uint8_t socket_status(SocketHealth const& snapshot, bool link_down, Instant now)
{
    if (std::holds_alternative<socket_state::SignedOut>(snapshot.state))
        return 0;
    bool const connected = std::holds_alternative<socket_state::Connected>(snapshot.state);
    auto younger_than = [&](std::optional<Instant> const& instant, std::chrono::seconds limit) {
        return instant && now - *instant < limit;
    };
    // A socket that hears its server is healthy whatever the routing table says: each socket asks
    // its server for an answer every 20 s, so a healthy one hears it well within 35 s. The link's
    // being down only turns a socket that does not hear its server red at once.
    if (connected && (!snapshot.last_message || younger_than(snapshot.last_message, 35s)))
        return 1;
    if (link_down)
        return 3;
    if (!connected)
        return !snapshot.down_since || younger_than(snapshot.down_since, 20s) ? 2 : 3;
    return 2;
}

} // namespace kovex::net

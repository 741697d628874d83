// What the title bar's connection light reads of the network service: a copy of one socket's
// health slot, the link-down flag, and the status the service gives a slot.
#pragma once

#include <kovex/net/socket_health.h>

#include <cstdint>
#include <memory>

namespace kovex::net {
class NetHandle;
}

namespace kovex::app {

using SocketHealth = net::SocketHealth;
using SocketState = net::SocketState;
using HealthSlot = net::HealthSlot;
using HealthInstant = net::Instant;
namespace socket_state = net::socket_state;

class ConnectionHealthPort {
public:
    explicit ConnectionHealthPort(net::NetHandle const& handle);

    // Copied under the slot's lock; the two slots may come from slightly different moments.
    SocketHealth snapshot(HealthSlot slot) const;
    bool link_down() const;

private:
    std::shared_ptr<net::NetHandle const> m_handle;
};

// 0 signed out, 1 connected, 2 reconnecting, 3 disconnected.
std::uint8_t socket_health_status(SocketHealth const& snapshot, bool link_down, HealthInstant now);

} // namespace kovex::app

// The connection light's port over the network handle's health record.
#include <kovex/app/ports/connection_health_port.h>

#include <kovex/net/net_service.h>

namespace kovex::app {

ConnectionHealthPort::ConnectionHealthPort(net::NetHandle const& handle)
    : m_handle(std::make_shared<net::NetHandle const>(handle))
{
}

SocketHealth ConnectionHealthPort::snapshot(HealthSlot slot) const
{
    return m_handle->health().snapshot(slot);
}

bool ConnectionHealthPort::link_down() const
{
    return m_handle->link_down();
}

std::uint8_t socket_health_status(SocketHealth const& snapshot, bool link_down, HealthInstant now)
{
    return net::socket_status(snapshot, link_down, now);
}

} // namespace kovex::app

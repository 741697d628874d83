// The UI side's handle on the network service. The queues' types stay incomplete here, so that
// the many headers holding a handle compile without the network runtime's headers.
#pragma once

#include <kovex/net/commands.h>

#include <cstdint>
#include <memory>

namespace kovex::net {

template<typename T>
class AsyncSender;
class EventReceiver;
class SocketHealthRecord;

namespace detail {
struct NetService;
}

// Copies share the command queue's sender, the event queue, the health record and the service,
// which ends once the last handle is gone.
class NetHandle {
public:
    NetHandle(AsyncSender<NetCommand> commands, std::shared_ptr<EventReceiver> events,
        std::shared_ptr<SocketHealthRecord> health, std::shared_ptr<detail::NetService> service);

    AsyncSender<NetCommand> const& commands() const { return *m_commands; }
    // The event pump's end of the event queue.
    EventReceiver& events() const { return *m_events; }
    SocketHealthRecord const& health() const { return *m_health; }
    bool link_down() const;

private:
    // The service is declared first so that it goes last: the command queue closes before
    // the service's thread is joined.
    std::shared_ptr<detail::NetService> m_service;
    std::shared_ptr<AsyncSender<NetCommand>> m_commands;
    std::shared_ptr<EventReceiver> m_events;
    std::shared_ptr<SocketHealthRecord> m_health;
};

// Never blocks; on a closed queue logs "net command dropped: " and the command's rendering
// (target kovex_net) and drops it.
void send_net_command(NetHandle const& handle, NetCommand command);

// The process-wide request counter: each take adds 1 and returns the value before it. It starts
// at 1, so that 0 names no request.
std::uint64_t next_request_id();

} // namespace kovex::net

// The network service: its thread, the command queue from the UI, the event queue to it, the
// socket health record, and the one request counter. The UI side's handle is in net_handle.h.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/net/async_queue.h>
#include <kovex/net/commands.h>
#include <kovex/net/event_queue.h>
#include <kovex/net/net_handle.h>
#include <kovex/net/reconnect_watch.h>
#include <kovex/net/session_file.h>
#include <kovex/net/socket_health.h>
#include <kovex/net/socket_queues.h>
#include <kovex/storage/config/build_config.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kovex::storage {
class SyncChannel;
}

namespace kovex::net {

class RestContext;
struct NetContext;

// Where the long-lived sockets take their queues from; by default the real market and
// account sockets.
struct SocketStarters {
    std::function<void(std::shared_ptr<NetContext> const&, AsyncReceiver<MarketSocketCommand>)> market;
    std::function<void(
        std::shared_ptr<NetContext> const&, AsyncReceiver<AccountSessionUpdate>, AsyncReceiver<NewsCommand>)>
        account;
};

struct NetOptions {
    storage::Config config {};
    // Required: the service's one time source. It must outlive the service.
    core::Clock const* clock { nullptr };
    // The stored session; none keeps the session in memory only.
    std::optional<SessionFile> session_file {};
    // The cloud-sync engine's signal channel; none when there is no engine.
    storage::SyncChannel* sync {};
    // The per-user configuration folder the engine syncs; none takes the standard one.
    std::optional<std::filesystem::path> config_folder {};
    // The account id saved with the chart state, consulted when the accounts load.
    std::function<std::optional<std::string>()> saved_account {};
    // The variable LANG for the terms' acceptance; none reads the environment's.
    std::optional<std::string> lang {};
    // The runtime's workers; 0 means one per processor.
    std::size_t workers { 0 };
    SocketStarters sockets {};
    // The routing table the link watcher reads every 5 s; none runs no link watcher.
    std::optional<std::filesystem::path> route_table { "/proc/net/route" };
    // The reconnect-reason watch the sockets follow; none makes one.
    std::shared_ptr<ReconnectWatch> reconnect {};
};

// Starts the thread kovex-net, which runs the network runtime until the command queue closes.
NetHandle spawn_net_thread(NetOptions options);

} // namespace kovex::net

// The loggers of the network service's own lines, of the REST client, of the two sockets and
// of the cloud-sync engine.
#pragma once

#include <kovex/core/log.h>

namespace kovex::net::detail {

inline auto const& net_log()
{
    static auto const log = core::logger("kovex_net");
    return log;
}

inline auto const& rest_log()
{
    static auto const log = core::logger("kovex_net::rest");
    return log;
}

// The market socket's: looked up once, as the parser asks it for its level on every record.
inline auto const& ws_log()
{
    static auto const log = core::logger("kovex_net::ws");
    return log;
}

// The account socket's, its frames' and its messages'.
inline auto const& account_log()
{
    static auto const log = core::logger("kovex_net::account_ws");
    return log;
}

// The cloud-sync engine's.
inline auto const& sync_log()
{
    static auto const log = core::logger("kovex_net::cloud_sync");
    return log;
}

} // namespace kovex::net::detail

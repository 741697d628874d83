// The loggers of the network service's own lines and of the REST client.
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

} // namespace kovex::net::detail

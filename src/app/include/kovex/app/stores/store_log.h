// The log target of every store.
#pragma once

#include <kovex/core/log.h>

#include <memory>
#include <spdlog/logger.h>

namespace kovex::app {

inline std::shared_ptr<spdlog::logger> store_log()
{
    return core::logger("kovex::app::store");
}

} // namespace kovex::app

// The stall probes, switched on by the presence of KOVEX_STALL_PROBE (any value, the empty one
// too): a warning for a UI event batch of 16 ms or more, and a task that sleeps 10 ms again and
// again on the network runtime and warns when it wakes 30 ms or more late.
#pragma once

#include <kovex/core/clock.h>

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace kovex::net {

// Decided once, on first use, for the life of the process.
bool stall_probe_enabled();
// The switch for a value of the variable (none when it is not set).
bool stall_probe_switch(char const* value);

// The warning line for a UI event batch, when one is due.
std::optional<std::string> ui_batch_stall_line(
    std::chrono::nanoseconds took, std::size_t dispatched, std::size_t still_waiting);
// Logs ui_batch_stall_line's line (target kovex_net::stall_probe) when the probe is on.
void note_ui_event_batch(std::chrono::nanoseconds took, std::size_t dispatched, std::size_t still_waiting);

// The warning line for a probe wake `late` behind its time, when one is due.
std::optional<std::string> net_stall_line(std::chrono::nanoseconds late);
// Runs until the runtime stops.
boost::asio::awaitable<void> run_net_stall_probe(core::Clock const& clock);

} // namespace kovex::net

// The UI and network stall probes.
#include <kovex/core/log.h>
#include <kovex/net/net_clock.h>
#include <kovex/net/stall_probe.h>

#include <cstdlib>
#include <fmt/format.h>

namespace kovex::net {

using namespace std::chrono_literals;

// Any value counts as on, even an empty string or "0"; only an unset variable, for which getenv
// returns null, gives false.
bool stall_probe_switch(char const* value)
{
    return value != nullptr;
}

bool stall_probe_enabled()
{
    // The environment is read once, at the first call, so a later change to the variable has no
    // effect on a running process.
    static bool const enabled = stall_probe_switch(std::getenv("KOVEX_STALL_PROBE"));
    return enabled;
}

std::optional<std::string> ui_batch_stall_line(
    std::chrono::nanoseconds took, std::size_t dispatched, std::size_t still_waiting)
{
    // A batch of exactly 16ms is reported. The cast cuts off fractions, so 16.9ms is printed as
    // 16ms.
    if (took < 16ms)
        return std::nullopt;
    return fmt::format("stall-probe ui: event batch of {} took {}ms ({} still queued)", dispatched,
        std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), still_waiting);
}

void note_ui_event_batch(std::chrono::nanoseconds took, std::size_t dispatched, std::size_t still_waiting)
{
    if (!stall_probe_enabled())
        return;
    if (auto line = ui_batch_stall_line(took, dispatched, still_waiting))
        core::logger("kovex_net::stall_probe")->warn("{}", *line);
}

std::optional<std::string> net_stall_line(std::chrono::nanoseconds late)
{
    if (late < 30ms)
        return std::nullopt;
    return fmt::format("stall-probe net: runtime woke late by ~{}ms",
        std::chrono::duration_cast<std::chrono::milliseconds>(late).count());
}

// The loop has no exit of its own, and it holds the clock by reference, so the clock must outlive
// the coroutine.
boost::asio::awaitable<void> run_net_stall_probe(core::Clock const& clock)
{
    auto const log = core::logger("kovex_net::stall_probe");
    for (;;) {
        auto const start = clock.monotonic();
        co_await sleep_for(clock, 10ms);
        // Only the time beyond the requested sleep counts: waking after 45ms gives 35ms, which is
        // logged, while 39ms gives 29ms, which is not.
        auto const late = clock.monotonic() - start - 10ms;
        if (auto line = net_stall_line(late))
            log->warn("{}", *line);
    }
}

} // namespace kovex::net

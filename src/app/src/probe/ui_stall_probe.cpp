// The UI stall probe.
#include <kovex/app/probe/ui_stall_probe.h>

#include <gui/app.h>
#include <kovex/core/log.h>
#include <kovex/net/stall_probe.h>

#include <fmt/format.h>

namespace kovex::app {

namespace {

constexpr gui::Duration reported_lateness = std::chrono::milliseconds(50);

} // namespace

std::optional<std::string> ui_stall_line(gui::Duration elapsed)
{
    auto const lateness = elapsed - ui_stall_probe_period;
    if (lateness < reported_lateness)
        return std::nullopt;
    auto const whole_ms = std::chrono::duration_cast<std::chrono::milliseconds>(lateness).count();
    return fmt::format("stall-probe ui: main thread blocked ~{}ms", whole_ms);
}

void start_ui_stall_probe(gui::App& app)
{
    if (!net::stall_probe_enabled())
        return;
    app.foreground().spawn(run_ui_stall_probe(app.clock())).detach();
}

gui::Task<void> run_ui_stall_probe(gui::Clock const& clock)
{
    auto const log = core::logger("kovex::app::stall_probe");
    for (;;) {
        auto const started = clock.now();
        co_await gui::timer(ui_stall_probe_period);
        if (auto line = ui_stall_line(clock.now() - started))
            log->warn("{}", *line);
    }
}

} // namespace kovex::app

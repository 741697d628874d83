// The UI stall probe: while the stall probe is switched on, a task on the UI thread waits 10 ms
// again and again and warns when it wakes 50 ms or more late, which means the thread was busy.
#pragma once

#include <gui/executor.h>

#include <chrono>
#include <optional>
#include <string>

namespace gui {
class App;
}

namespace kovex::app {

inline constexpr gui::Duration ui_stall_probe_period = std::chrono::milliseconds(10);

// The warning for one wait of the probe that took `elapsed`, when it is due.
std::optional<std::string> ui_stall_line(gui::Duration elapsed);

// Starts the probe for the application's life when the stall probe is switched on.
void start_ui_stall_probe(gui::App& app);

// Never ends.
gui::Task<void> run_ui_stall_probe(gui::Clock const& clock);

} // namespace kovex::app

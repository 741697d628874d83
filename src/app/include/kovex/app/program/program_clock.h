// The program's one clock: the program's entry chooses it, the set-up makes it an App global,
// and whatever the application core builds from the App alone (the updater, the views of the
// factories, the theme's save) reads it there. The framework's clock of the App reads it too,
// so that the App's timers, the stores and the views keep one time.
#pragma once

#include <kovex/core/clock.h>

#include <gui/app.h>
#include <gui/executor.h>

#include <memory>

namespace kovex::app {

// Makes `clock` the App's program clock; it must outlive the App.
void set_program_clock(gui::App& app, core::Clock const& clock);

// The App's program clock; an App that was never given one stops the program with a message.
core::Clock const& program_clock(gui::App& app);

// A framework clock whose now is the monotonic time of `clock`, which must outlive it.
std::shared_ptr<gui::Clock const> framework_clock_of(core::Clock const& clock);

} // namespace kovex::app

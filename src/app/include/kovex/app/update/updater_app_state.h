// The application state's side of the updater: the title bar's port, a redraw on each change
// and the updater's notices in the window.
#pragma once

#include <kovex/app/state/app_state.h>
#include <kovex/app/state/app_views.h>

#include <gui/app.h>

#include <memory>

namespace kovex::app {

// Reads and drives the global Updater; does nothing while there is none.
std::shared_ptr<UpdaterPort> make_updater_port();

// When the program has an updater: gives the state its port, redraws the state when the
// updater changes and queues the updater's notices.
void attach_updater(AppState& state, gui::Context<AppState>& cx);

} // namespace kovex::app

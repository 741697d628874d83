// What the dock root brings in line with the dock layout before it draws: the extra dock
// instances get, keep or lose their views (new ones only once a user signed in), a new linked
// instance starts on its group's symbol, and every market-data subscriber of the main view is set
// active or not for dock mode.
#pragma once

#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/window.h>

namespace kovex::features {

void reconcile_dock_widgets(MainView& view, gui::Window& window, gui::Context<MainView>& cx);

// In dock mode: a primary widget streams unless its kind is hidden (also in a tab not shown),
// every dock instance streams, a canvas window streams only while popped out.
void set_dock_market_data_activity(MainView const& view);

} // namespace kovex::features

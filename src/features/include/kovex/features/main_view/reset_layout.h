// Putting the shown workspace back to its default: the whole dock tree in dock mode (keeping the
// instance counter, so numbers handed out are never reused), the active canvas tab in canvas mode.
#pragma once

#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>

namespace kovex::features {

void reset_workspace_layout(MainView& view, gui::Context<MainView>& cx);

// The chart state drops the saved slots of canvas charts whose windows no canvas tab holds.
void prune_chart_slots(MainView const& view);

} // namespace kovex::features

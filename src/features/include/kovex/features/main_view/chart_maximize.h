// A chart widget's request to be shown maximized over the workspace, or restored: at most one
// chart is maximized, a second request of the same chart restores it, a request of another
// replaces it, and a popped-out chart's request changes nothing.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>

#include <gui/app.h>

namespace kovex::features {

void toggle_chart_maximized(MainView& view, WidgetRef const& chart, gui::Context<MainView>& cx);

// The maximized chart while it is still a live widget; one that is gone is restored.
std::optional<WidgetRef> live_maximized_chart(MainView& view);

} // namespace kovex::features

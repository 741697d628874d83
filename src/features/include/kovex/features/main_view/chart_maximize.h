// A chart widget's request to be shown maximized over the workspace, or restored: at most one
// chart is maximized, a second request of the same chart restores it, a request of another
// replaces it, and a popped-out chart's request changes nothing. While a web chart is maximized
// the shell draws it in place of the workspace: no other chart page and no TV page shows in the
// main window.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>
#include <kovex/features/web_chart/web_chart_view.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <optional>

namespace kovex::features {

void toggle_chart_maximized(MainView& view, WidgetRef const& chart, gui::Context<MainView>& cx);

// The maximized chart while it is still a live widget; one that is gone is restored.
std::optional<WidgetRef> live_maximized_chart(MainView& view);

// The maximized chart's view while the main window can draw it: a live web chart that is not in
// a pop-out window. Any other is restored (the chart was closed, rebuilt for the other renderer
// or popped out).
std::optional<gui::Entity<web_chart::WebChartView>> drawable_maximized_chart(MainView& view);

// The shell's workspace content while a chart is maximized: every TV page parked and the chart
// filling the workspace on the surface colour; none while no chart can be drawn maximized.
std::optional<gui::AnyElement> render_maximized_chart(MainView& view, gui::App& app);

} // namespace kovex::features

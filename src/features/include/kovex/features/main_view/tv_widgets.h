// The workspace's live-TV widgets: the main view's own TV, which exists only while the dock
// shows its tab (or it is popped out), and the parking of the TV pages a frame does not draw in
// the main window.
#pragma once

#include <kovex/features/main_view/canvas_widget.h>
#include <kovex/features/main_view/main_view.h>
#include <kovex/features/tv/tv_view.h>

#include <gui/app.h>

#include <optional>
#include <vector>

namespace kovex::features {

using TvViews = std::vector<std::optional<gui::Entity<tv::TvView>>>;

// A TV widget whose body is a new TV view over the program's stream and the view's preferences.
PendingWidget new_tv_widget(MainView const& view, gui::App& app);
// A press inside the TV's page is a press on the workspace; its gestures move the canvas.
gui::Subscription follow_tv(gui::Entity<tv::TvView> const& tv, WidgetRef const& ref, gui::Context<MainView>& cx);
// The TV view a widget holds, none for every other kind.
std::optional<gui::Entity<tv::TvView>> canvas_widget_tv(CanvasWidget const& widget);

// Once per frame, from the dock render (in_dock) and the canvas render: the main view's own TV
// is made while it is popped out or the dock shows its tab, and released otherwise (its page
// hidden unless popped out). Every TV view is then told whether it lives in a pop-out window.
void sync_tv_webview_visibility(MainView& view, bool in_dock, gui::Context<MainView>& cx);
// Tells every TV view whether it lives in a pop-out window.
void follow_tv_popouts(MainView const& view, gui::App& app);

// Parks the views in order, up to the first empty entry.
void park_tv_views(TvViews const& views, gui::App& app);
// The main view's own TV view (when there is one), then the dock instances'; the canvas windows'.
TvViews primary_and_dock_tv_views(MainView const& view);
TvViews canvas_tv_views(MainView const& view);
// Every TV view: the main view's own, the dock instances', the canvas windows'.
TvViews all_tv_views(MainView const& view);

} // namespace kovex::features

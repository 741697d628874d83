// The dock island's pop-out button: "Open in a window" pops the shown tab's widget out into a
// window of its own, "Bring back" returns it. The click decides what to open (the view, its
// title, its sizes at the font scale, the web page it carries); the pop-out windows themselves
// open and close it.
#pragma once

#include <kovex/core/workspace/canvas_layout.h>
#include <kovex/core/workspace/workspace_vocabulary.h>
#include <kovex/features/main_view/canvas_widget.h>
#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/popout_state.h>
#include <kovex/features/main_view/widget_ref.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kovex::features {

// A widget to show in a window of its own.
struct PopoutRequest {
    WidgetRef widget;
    CanvasWidget view;
    // The kind's title: "Option Chain".
    std::string title;
    // The kind's default canvas size and its least size, times the font scale.
    core::CanvasSize size;
    core::CanvasSize min_size;
    PopoutWebView web_view { PopoutWebView::None };
};

// The pop-out windows' operations; left empty, they do nothing.
struct DockPopoutActions {
    std::function<void(MainView&, PopoutRequest const&, gui::Window&, gui::Context<MainView>&)> open_popout;
    std::function<void(MainView&, WidgetRef const&, gui::Window&, gui::Context<MainView>&)> bring_back_popout;
};

// The page a widget of the kind takes along: the TV's, and the chart's while the web chart is the
// renderer.
PopoutWebView popout_web_view_of(MainView const& view, core::PanelKind kind);

// What popping out the tab opens; none when the tab has no view (a dock instance the map lacks,
// the live TV before its view exists).
std::optional<PopoutRequest> dock_popout_request(MainView const& view, core::TabId tab);

// A popped-out tab comes back; otherwise it leaves the focus and the lock and is opened in a
// window of its own when it has a view. Redraws.
void toggle_dock_tab_popout(MainView& view, core::TabId tab, bool popped_out, DockPopoutActions const& actions,
    gui::Window& window, gui::Context<MainView>& cx);

// "island-{id}-popout" for the island's shown tab: 18 px, the framed-square glyph filled while
// the tab is popped out.
gui::AnyElement render_dock_popout_button(MainView& view, std::uint64_t island, core::TabId shown,
    DockPopoutActions const& actions, gui::Window& window, gui::Context<MainView>& cx);

} // namespace kovex::features

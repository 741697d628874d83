// One island of the dock: a framed area with a header (its tab strip and add button, and the
// padlock while its widget holds the keyboard lock) above the body that shows the widget of its
// active tab, or a dashed "Drag a tab here" box when it has no tabs. Dragged tabs hover over and
// drop onto it.
#pragma once

#include <kovex/core/workspace/dock_tree.h>
#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <string_view>

namespace kovex::features {

gui::AnyElement render_dock_island(
    MainView& view, core::Island const& island, gui::Window& window, gui::Context<MainView>& cx);

// The body of a dock tab: the view behind the tab (the primary widget for instance 0) in its
// widget frame; an empty element when the tab has no view. Bodies are drawn through the view
// cache whether or not a menu is open; charts and live TV never are.
gui::AnyElement render_dock_widget_body(
    MainView& view, core::TabId tab, gui::Window& window, gui::Context<MainView>& cx);

// The padlock drawn in the header of an island whose widget holds the keyboard lock.
gui::AnyElement lock_glyph(gui::App& app);

} // namespace kovex::features

// The dock workspace of one frame: first the live state is brought in line with the dock layout
// (the extra instances' views, the market data of every widget, the drag state when no drag runs,
// the open menus' registration, the bounds maps emptied), then the tree is drawn with the dock's
// edge drop indicator above it.
#pragma once

#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

namespace kovex::features {

gui::AnyElement render_dock_root(MainView& view, gui::Window& window, gui::Context<MainView>& cx);

} // namespace kovex::features

// Which web pages floating interface covers in a frame of the main window. A native web view
// lies above everything the window draws, so a menu, popover, notification or dialog over a
// chart or TV page would vanish behind it; the page's picture stands in for it meanwhile.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/web_chart/cover_host.h>

#include <gui/app.h>
#include <gui/window.h>

#include <vector>

namespace kovex::features {

// The floating interface over the workspace this frame: the open menus, popovers and tooltips,
// and the notifications unless `notifications` is false.
std::vector<web_chart::Rect> workspace_overlays(MainView const& view, bool notifications = true);

// Each chart and TV page's cover decision for this frame, before the workspace draws: a page the
// workspace lays out (the maximized chart alone while one is; in the dock the shown tabs; on the
// canvas its windows) is covered by the overlays that reach it, or always while a dialog or a
// popup holds the focus (in the dock while something is dragged; on the canvas while a widget
// waits to be placed, a window moves or another window is resized); any other page is not shown. A page in a pop-out
// window of its own is never covered. A notification never covers a page that holds the keyboard
// focus: the page stays live, with the card cut out of it, so that no key typed into it is lost.
void sync_web_page_covers(MainView const& view, gui::Window& window, gui::App& app);

} // namespace kovex::features

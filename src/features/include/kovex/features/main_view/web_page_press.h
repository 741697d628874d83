// A press inside a chart or TV page, which the program's own elements never see: what a press
// outside them would do happens here.
#pragma once

#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>

namespace kovex::features {

// The widgets' symbol searches and the window's open menus close, the widget that held the
// keyboard lock loses it, and the window's keyboard focus is cleared, so that keys typed into
// the page do not reach the workspace as well.
void on_web_page_press(MainView& view, gui::Context<MainView>& cx);

} // namespace kovex::features

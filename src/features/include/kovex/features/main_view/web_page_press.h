// A press inside a chart or TV page, which the program's own elements never see: what a press
// on the workspace would have done is done here.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>

#include <gui/app.h>

namespace kovex::features {

// Every widget's own symbol search card and the window's open menus close, the widget that held
// the keyboard lock loses it (its view is told), and the keyboard focus of the window that holds
// the pressed page is cleared, so that keys typed into the page do not reach the workspace as well.
void on_web_page_press(MainView& view, WidgetRef const& pressed, gui::Context<MainView>& cx);

} // namespace kovex::features

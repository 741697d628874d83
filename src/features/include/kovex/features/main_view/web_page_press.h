// A press inside a chart or TV page, which the window around the page never sees: what a press
// on the workspace would have done is done here. Every widget's own symbol search card closes,
// the locked widget loses its lock (its view is told), and the window that holds the page loses
// its keyboard focus, so that keys typed into the page do not also reach the workspace.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>

#include <gui/app.h>

namespace kovex::features {

void on_web_page_press(MainView& view, WidgetRef const& pressed, gui::Context<MainView>& cx);

} // namespace kovex::features

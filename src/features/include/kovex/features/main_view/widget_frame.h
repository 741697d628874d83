// The frame every workspace widget is drawn in: it carries the widget's focus handle and key
// context ("Widget" with its kind), records that the widget was drawn, and catches the keys and
// presses of the focus and lock model. Inside sits the widget's view element, drawn through the
// view cache when asked and the program's view-cache switch (KOVEX_VIEW_CACHE) is on.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/view.h>
#include <gui/window.h>

namespace kovex::features {

gui::AnyElement render_widget_frame(MainView& view, WidgetRef const& ref, core::PanelKind kind, gui::AnyElement body,
    gui::Window& window, gui::Context<MainView>& cx);

// The view as an element, cached (re-rendered only when it notifies) when `cache` is asked for
// and the switch is on.
gui::AnyElement widget_view_element(gui::AnyView const& view, bool cache);

} // namespace kovex::features

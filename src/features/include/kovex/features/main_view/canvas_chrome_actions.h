// What the canvas hands the pieces drawn over it: the widget picker's actions record, through
// which a chosen kind becomes a window at a free spot (focused, with the ring shown, revealed) or
// waits for a click on the canvas; and the chrome's state and actions, through which the title
// bars, handles and floating tools start the canvas's gestures, zoom, fit, the hand tool, the
// picker, a tab's leaving, the delayed save and closing a window.
#pragma once

#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_picker.h>

namespace kovex::features {

WidgetPickerActions canvas_widget_picker_actions();

CanvasChromeState canvas_chrome_state(MainView const& view);
// The pop-out button pops the window's widget out or brings it back; the search button opens or
// closes the window's own symbol search.
CanvasChromeActions canvas_chrome_actions();

} // namespace kovex::features

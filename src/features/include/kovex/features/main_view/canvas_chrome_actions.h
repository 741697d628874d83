// What the canvas hands the pieces drawn over it: the widget picker's actions record, through
// which a chosen kind becomes a window at a free spot (focused, with the ring shown, revealed) or
// waits for a click on the canvas.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_picker.h>

namespace kovex::features {

WidgetPickerActions canvas_widget_picker_actions();

} // namespace kovex::features

// The row of every drop-down menu of the views: the label at the left and, on the row of the
// current option, a check mark at the right. The panel around the rows and the rows' click
// handlers are the caller's.
#pragma once

#include <gui/element.h>
#include <gui/elements/div.h>

#include <optional>
#include <string>

namespace kovex::kit {

gui::Div check_menu_item(gui::ElementId id, std::string label, bool checked, gui::App& app);
// The same row with `leading` (a colour dot, an icon) before the label.
gui::Div check_menu_item(gui::ElementId id, gui::AnyElement leading, std::string label, bool checked, gui::App& app);

} // namespace kovex::kit

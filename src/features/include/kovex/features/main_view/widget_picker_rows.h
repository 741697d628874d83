// The rows of the widget picker's list: one per offered kind with its icon and title, the
// highlighted row marked with its background, a bright icon and the Enter hint, and a click that
// picks the row's kind.
#pragma once

#include <kovex/core/workspace/workspace_vocabulary.h>
#include <kovex/features/main_view/widget_picker.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace kovex::features {

// A row's click: its kind, placed with the mouse when the click was a mouse click with Shift.
using WidgetPickerPick = std::function<void(core::PanelKind, PlaceWithMouse, gui::Window&, gui::App&)>;

// "widget-picker-row" with the row index, in the order of `kinds`; row `selected` is the
// highlighted one.
std::vector<gui::AnyElement> render_widget_picker_rows(
    std::span<core::PanelKind const> kinds, std::size_t selected, WidgetPickerPick const& pick, gui::App& app);

} // namespace kovex::features

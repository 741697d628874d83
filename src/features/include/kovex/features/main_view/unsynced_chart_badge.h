// The mark of a chart that cloud sync does not cover, and the warning the main view posts into
// the window that shows a widget.
#pragma once

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <string>

namespace kovex::features {

inline constexpr char const* UNSYNCED_CHART_ICON = "icons/cloud-off.svg";

// The cloud-off icon, `icon_size` pixels square in the muted text colour, neither growing nor
// shrinking, with the not-synced explanation as its tooltip. Built during a frame, which gives
// the tooltip its window; built outside one it has no tooltip.
gui::AnyElement unsynced_chart_badge(std::string element_id, float icon_size, gui::App& app);

// A warning notification with the message, shown in the window.
void push_warning_in_window(gui::Window& window, std::string message, gui::App& app);

} // namespace kovex::features

// The main view as the dock presets popover's host: the toggle of the title bar's "Dock presets"
// button and of the application's actions, what the popover reads of the dock, and the popover
// drawn over the dock area while it is open. A loaded preset reaches the application state as
// the main view's event.
#pragma once

#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <optional>

namespace kovex::features {

// Opens the popover, switching a canvas workspace to the dock first, or closes the open one
// (keyboard focus then returns to the main view); redraws.
void toggle_presets_popover(MainView& view, gui::Window& window, gui::Context<MainView>& cx);

// The open popover lined up under the title bar's button inside the dock area as the last frame
// laid them out; none while it is closed.
std::optional<gui::AnyElement> render_presets_slot(
    MainView const& view, std::optional<gui::Bounds> dock_area, gui::Window& window, gui::App& app);

} // namespace kovex::features

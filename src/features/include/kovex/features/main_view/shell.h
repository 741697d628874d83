// The shell: the main view's render. Each frame it first keeps its state in order (the pending
// chart-sync warning shown once as a notification, the focus upkeep, the observation of the
// window's notifications, canvas windows grown after a font-scale change, the rectangles of the
// notification stack and of open menus, a link menu whose widget went out of view), then draws
// the workspace (the maximized chart, else the dock or the canvas) inside one row of the AI chat slot, the workspace
// and the order-ticket slot, with the window-level listeners and the widget navigation sink beneath.
#pragma once

#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <cstddef>
#include <optional>

namespace kovex::features {

gui::AnyElement render_shell(MainView& view, gui::Window& window, gui::Context<MainView>& cx);

// Opens the AI chat slot when it is closed, closes it when it is open; stores the open flag in
// the preferences and redraws.
void toggle_ai_chat_panel(MainView& view, gui::Window& window, gui::Context<MainView>& cx);

// Where the stack of `count` notifications lies in a viewport of that size; none without any.
std::optional<gui::Bounds> notification_rect_for(std::size_t count, gui::Size<float> viewport);

// The width a chat edge drag gives at the pointer's x, kept within 320 to 760.
float chat_width_at(ChatResize const& resize, float pointer_x);

// Sets the slot moving to `open`; when it starts closing, the slot leaves the tree once the exit
// has played (340 ms, at once without animations) unless it changed again meanwhile.
void set_slot_open(SlotPresence& slot, bool open, SlotPresence MainView::*which, gui::Context<MainView>& cx);

} // namespace kovex::features

// What the canvas's toolbar, minimap, keys and the title bar's mode switch do to the view: zoom
// steps about the viewport's centre, fitting the windows into view, putting the default windows
// back, jumping to a point of the minimap, the hand tool, switching between dock and canvas, and
// leaving a canvas tab.
// Each writes canvas.json through the delayed save and redraws.
#pragma once

#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <optional>

namespace kovex::features {

// The viewport's size as the last frame laid it out.
std::optional<gui::Size<float>> canvas_viewport_size(MainView const& view);

void zoom_canvas_in(MainView& view, gui::Context<MainView>& cx);
void zoom_canvas_out(MainView& view, gui::Context<MainView>& cx);
// The windows' bounding box centred with 24 px to spare at a zoom of at most 1; nothing before
// the viewport was laid out.
void fit_canvas_to_view(MainView& view, gui::Context<MainView>& cx);
// The active tab takes the default windows, fitted to the viewport when its size is known.
void reset_canvas_view(MainView& view, gui::Context<MainView>& cx);
// The canvas point under a point of the minimap becomes the viewport's centre; nothing without
// windows or before the minimap and the viewport were laid out.
void jump_minimap(MainView& view, gui::Point<float> pointer, gui::Context<MainView>& cx);
// Closes the live window `id`: its drop highlight, focus and lock go, a popped-out widget of it
// comes back, the others keep their order, the chart slots of charts that went are dropped, and
// canvas.json is written soon. Redraws; nothing for an unknown id.
void close_canvas_window(MainView& view, std::uint64_t id, gui::Context<MainView>& cx);
// The hand tool on or off; only in canvas mode.
void toggle_pan_tool(MainView& view, gui::Context<MainView>& cx);
// Dock to canvas or back: the focus, a lock, a waiting placement and a gesture are dropped, the
// widget picker and the presets popover close, and leaving the canvas turns the hand tool off.
void toggle_workspace_mode(MainView& view, gui::Window& window, gui::Context<MainView>& cx);
// Before another canvas tab is shown: each window's widget symbol is kept in the layout's map,
// and the focus, a lock, the window under the pointer, a waiting placement, the widget picker,
// a gesture with its landing place and a reveal are dropped.
void leave_canvas_tab(MainView& view, gui::Context<MainView>& cx);

} // namespace kovex::features

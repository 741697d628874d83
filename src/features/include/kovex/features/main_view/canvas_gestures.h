// The pointer gestures of the canvas: moving a window by its title, resizing it by a handle,
// panning from the empty surface and dragging in the minimap. A press records the gesture; the
// window-wide listeners carry its moves (the last move before a frame is applied when the frame
// starts, so that a burst of pointer events makes one change) and its release, which lands a
// moved or resized window on its snapped rectangle and writes canvas.json once.
#pragma once

#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/canvas_state.h>
#include <kovex/features/main_view/main_view.h>
#include <kovex/features/web_chart/page_session.h>

#include <gui/app.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <cstddef>
#include <optional>

namespace kovex::features {

// A minimap press released closer than this (px) to where it began is a click.
inline constexpr float minimap_click_distance = 3;

// A press on a window's title bar or one of its resize handles, the window already raised (and
// focused, for a move): the gesture is recorded and the window follows the pointer. Redraws.
void begin_window_move(MainView& view, CanvasMoveStart const& start, gui::Context<MainView>& cx);
void begin_window_resize(MainView& view, CanvasResizeStart const& start, gui::Context<MainView>& cx);
// A press on the empty surface or the hand tool's overlay.
void begin_canvas_pan(MainView& view, gui::Point<float> pointer);
// A press in the minimap; the press alone does not move the view.
void begin_minimap_drag(MainView& view, gui::Point<float> pointer);

// A pointer move during a gesture: kept, and applied when the next frame starts.
void queue_canvas_drag_move(MainView& view, gui::Point<float> pointer, gui::Window& window, gui::Context<MainView>& cx);
// Applies the kept move now, when there is one.
void apply_queued_canvas_drag_move(MainView& view, gui::Context<MainView>& cx);
// The gesture follows the pointer: a moved window and its snapped landing place, a resized one
// (never below its kind's minimum), the pan or the minimap's view. Redraws.
void canvas_drag_move(MainView& view, gui::Point<float> pointer, gui::Context<MainView>& cx);
// The release. A minimap press released where it began centres the view on the point pressed;
// otherwise a moved or resized window takes its snapped rectangle and canvas.json is written.
void end_canvas_gesture(MainView& view, gui::Point<float> pointer, gui::Context<MainView>& cx);

// A gesture a chart or TV page handed back, applied to the canvas (only in canvas mode): a
// zoom about the pointer (not saved), a pan by the delta, and the hand tool's drag of the whole
// canvas, saved when it ends. Redraws.
void apply_page_canvas_gesture(MainView& view, web_chart::PageCanvasGesture const& gesture, gui::Context<MainView>& cx);

// The pointer moved over the canvas with no button held: the window under it is kept for the
// border highlight, and a kind waiting to be placed follows it.
void canvas_pointer_moved(MainView& view, gui::Point<float> pointer, gui::Context<MainView>& cx);
// The window under the last pointer position, none while the wheel pans; redraws on a change.
void update_hovered_canvas_window(MainView& view, gui::Context<MainView>& cx);

} // namespace kovex::features

// The eight invisible resize handles along a canvas window's edges and in its corners, the
// press that raises the window and starts a resize, and the shape a live-TV window keeps while
// it is resized. The handles are fixed logical pixels: they do not scale with the zoom, and they
// are measured from the window's outer edge, so that its border line, where the pointer looks
// for the edge, belongs to them.
#pragma once

#include <kovex/core/workspace/canvas_layout.h>
#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/geometry.h>
#include <gui/input.h>
#include <gui/window.h>

#include <cstddef>
#include <cstdint>

namespace kovex::features {

inline constexpr std::uint8_t canvas_resize_handle_count = 8;
// The border of a canvas window, px; it does not scale with the zoom.
inline constexpr float canvas_window_border = 1;

// 0 top, 1 bottom, 2 left, 3 right, 4 top-left, 5 top-right, 6 bottom-left, 7 bottom-right.
CanvasResizeEdges canvas_resize_edges(std::uint8_t handle);
gui::CursorStyle canvas_resize_cursor(std::uint8_t handle);

// Handle `handle` of the window at `index` ("canvas-resize-3-7"), placed absolutely inside the
// window; `rect` is the window as drawn this frame. The window adds all eight after its content,
// 0 to 7, so that later ones lie above earlier ones and all above the title bar.
gui::AnyElement render_canvas_resize_handle(std::size_t index, core::CanvasRect rect, std::uint8_t handle,
    CanvasChromeActions const& actions, gui::Context<MainView>& cx);

// The press on a handle: the window comes to the top and the resize starts from `rect`. Neither
// the focus nor the lock changes; nothing is saved.
void press_canvas_resize_handle(MainView& view, std::size_t index, core::CanvasRect rect, std::uint8_t handle,
    gui::Point<float> pointer, CanvasOperation<CanvasResizeStart const&> const& begin_resize, gui::Window& window,
    gui::Context<MainView>& cx);

} // namespace kovex::features

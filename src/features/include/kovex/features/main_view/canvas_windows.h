// One canvas window as a frame: "canvas-win-{index}" (its place in the stack, not its id) at its
// transformed place and size, its content at a rem size that follows the zoom, its border showing
// the lock, the focus or the pointer over it, the title bar that moves it, the widget's view in
// the body, and the eight resize handles over its edges. The window hides the surface behind it from the mouse, so a
// press inside never pans, and with Ctrl its wheel zooms the canvas.
#pragma once

#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/main_view.h>
#include <kovex/kit/theme/theme_palette.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <cstddef>
#include <cstdint>

namespace kovex::features {

gui::AnyElement render_canvas_window(MainView& view, std::size_t index, CanvasChromeActions const& actions,
    gui::Window& window, gui::Context<MainView>& cx);

// The border's colour: the lock or the focus while the focus ring shows, else the pointer over
// the window, else the plain border.
std::uint32_t kit::ThemePalette::*canvas_window_border_role(MainView const& view, std::uint64_t window_id);

} // namespace kovex::features

// The window's own title bar, for windows without the desktop's frame: pressing its free area
// moves the window and a double click maximises or restores it; the window controls (minimise,
// maximise or restore, close) sit at its right end. Controls placed in it are kept from
// starting a move with `no_drag`. Its height and its controls are designed at a rem of 14 px and
// grow with the font size.
#pragma once

#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <cstdint>
#include <vector>

namespace kovex::kit {

// 1 while a left press on the bar's free area is held (the window may be moving), else 0; kept
// from frame to frame under the bar's fixed key.
struct TitleBarDragState {
    std::uint8_t value { 0 };
};

gui::AnyElement title_bar(gui::Pixels height, std::vector<gui::AnyElement> children, gui::Window& window);

// Wraps a control so that a left press on it never reaches the title bar's move.
gui::Div no_drag(gui::AnyElement control);

} // namespace kovex::kit

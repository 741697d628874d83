// The mouse-down that brought an inactive window of the program to the front, remembered so
// that the click it ends in does not also send an order. One slot per UI thread: the window
// hooks write it, the order buttons read it.
#pragma once

#include <gui/geometry.h>
#include <gui/window_options.h>

#include <optional>

namespace kovex::features {

struct ActivatingClick {
    gui::WindowId window;
    gui::Point<gui::Pixels> press; // in the window's logical pixels

    bool operator==(ActivatingClick const&) const = default;
};

std::optional<ActivatingClick> activating_click_slot();

// Every mouse-down over a registering root: the press when it activated its window, else none.
void record_activating_click(std::optional<ActivatingClick> click);

// Whether the click pressed at `press` in `window` is the one that activated that window.
bool is_activating_click(gui::WindowId window, gui::Point<gui::Pixels> press);

} // namespace kovex::features

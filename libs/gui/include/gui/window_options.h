// What a top-level window opens with, and the plain values by which code names windows and
// displays.
#pragma once

#include <gui/geometry.h>

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace gui {

// A window of the App, as a plain value: it outlives the window, and `App::window(id)` finds
// the window while it is open. Ids are never reused within a run.
struct WindowId {
    std::uint64_t value { 0 };
    auto operator<=>(WindowId const&) const = default;
};

// A display (monitor) the platform reports.
struct DisplayId {
    std::uint64_t value { 0 };
    auto operator<=>(DisplayId const&) const = default;
};

struct DisplayInfo {
    DisplayId id;
    // In screen coordinates, logical pixels: the whole display, and the part windows may use
    // (without panels and docks).
    Bounds bounds;
    Bounds work_area;
    float scale_factor { 1 };
    bool primary { false };
};

struct WindowOptions {
    std::string title;
    // The size of the content, logical pixels.
    Size<Pixels> size { 1280, 800 };
    // The window's top-left corner in screen coordinates; none centres it on the display.
    std::optional<Point<Pixels>> origin;
    // The display to open on; none is the primary display.
    std::optional<DisplayId> display;
    // The user cannot make the window smaller.
    std::optional<Size<Pixels>> min_size;
    // Without the desktop's frame and title bar: the content reaches the top edge and draws its
    // own title bar (elements marked with `window_control_area`); the window's edges resize it.
    bool frameless { false };
    // A window that belongs to another: kept above its owner, without a taskbar entry or
    // minimise and maximise buttons of its own (a tool window of the owner's). An owner that is
    // not open gives a window of its own.
    std::optional<WindowId> owner;
    // The name the desktop groups the program's windows under (its desktop-file name).
    std::string app_id;
    bool show { true };
    bool focus { true };
};

// What a part of a frameless window's own title bar does, when an element is marked with it:
// a press on the drag area moves the window and a double click maximises or restores it; a
// click on a button area minimises, maximises or restores, or asks the window to close.
enum class WindowControlArea : std::uint8_t { Drag, Minimize, Maximize, Close };

// The edge or corner of a window that a press near it resizes.
enum class ResizeEdge : std::uint8_t { Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };

} // namespace gui

template<>
struct std::hash<gui::WindowId> {
    std::size_t operator()(gui::WindowId id) const noexcept { return std::hash<std::uint64_t> {}(id.value); }
};

// What the main view does to its canvas record on the UI thread: window ids, tabs, the symbol
// map, the minimum-size pass, the free-spot search and fitting the view. None touches the file;
// the caller saves when the result says something changed (always, for those without one).
#pragma once

#include <kovex/core/workspace/canvas_layout.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

// The canvas area's size in pixels.
struct CanvasArea {
    float width { 0 };
    float height { 0 };
};

// The strips along the area's edges that tools drawn over the canvas keep for themselves, and
// the block in its bottom-right corner that one more tool keeps (its width and height measured
// from the area's right and bottom edges).
struct CanvasInsets {
    float left { 0 };
    float top { 0 };
    float right { 0 };
    float bottom { 0 };
    CanvasArea bottom_right {};
};

// The next window id (1 when the counter stands at 0); the counter moves past it.
std::uint64_t take_canvas_window_id(CanvasLayout& layout);

// Adds a tab named `name` when it cleans to text, else by the default name rule, and makes it
// live; none when the canvas already has its five tabs.
std::optional<std::size_t> add_canvas_tab(CanvasLayout& layout, std::optional<std::string_view> name);

// Adds a live tab holding `windows` (each given a new id and no snap group) and stores
// `symbols[i]`, when present, under the id of window i; false, changing nothing, at five tabs or
// with more windows than a tab may hold.
bool add_canvas_tab_with_windows(CanvasLayout& layout, std::optional<std::string_view> name,
    std::vector<CanvasWindow> windows, std::vector<std::optional<std::string>> const& symbols);

// Makes tab `index` live; false when it is live already or does not exist.
bool switch_canvas_tab(CanvasLayout& layout, std::size_t index);

// False when the tab does not exist, the text cleans to nothing or to the current name.
bool rename_canvas_tab(CanvasLayout& layout, std::size_t index, std::string_view text);

// The ids of the closed tab's windows, in order, for the caller to drop their widgets; none when
// the tab does not exist or is the only one.
std::optional<std::vector<std::uint64_t>> close_canvas_tab(CanvasLayout& layout, std::size_t index);

// Gives the live tab the default windows with new ids and drops its kept entries; the view is
// fitted to them when the canvas area's size is known, else reset to no pan at zoom 1.
void reset_canvas_tab(CanvasLayout& layout, float font_scale, std::optional<CanvasArea> area, CanvasInsets insets = {});

// Zooms (at most 1.0) and pans so that the live windows fill the area less its insets with a
// 24-unit margin at zoom 1, centred there; windows too wide or tall for it at the least zoom
// start at its left or top margin. When a window would then lie in the bottom-right block, the
// windows keep above it or left of it, whichever leaves them larger. Nothing changes without
// live windows.
void fit_canvas_view(CanvasLayout& layout, CanvasArea area, CanvasInsets insets = {});

// Stores the trimmed text as the window's symbol; false when it is empty or already stored.
bool canvas_set_symbol(CanvasLayout& layout, std::uint64_t id, std::string_view text);

// Grows every window (kept entries aside) that is smaller than its kind's minimum by more than
// half a unit; true when one grew. Windows never shrink or move.
bool enforce_min_window_sizes(CanvasLayout& layout, float font_scale);

// The canvas region under the canvas area (1200 x 800 pixels while its size is unknown).
CanvasRect canvas_visible_rect(CanvasLayout const& layout, std::optional<CanvasArea> area);

// Where a new window of `size` goes in `visible`: the spot nearest its centre that keeps 16 units
// from every live window, scanned in rows from the top; else right of all live windows.
CanvasPoint find_free_canvas_spot(CanvasLayout const& layout, CanvasRect visible, CanvasSize size);

} // namespace kovex::core

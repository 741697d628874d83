// Placing a web view over its widget's body: the visible slice of the body, the holes where
// canvas windows lie over it, and the page's layout (its full size, where the slice starts, and
// the canvas zoom split into the page zoom at or above 1 and a CSS scale below it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::web_chart {

struct Rect {
    double x { 0 };
    double y { 0 };
    double width { 0 };
    double height { 0 };
    bool operator==(Rect const&) const = default;
};

// What the page is told with `window.setLayout`.
struct PageLayout {
    float full_width { 0 };
    float full_height { 0 };
    float clip_left { 0 };
    float clip_top { 0 };
    float scale { 1 };
    float page_zoom { 1 };
    bool operator==(PageLayout const&) const = default;
};

// The slice of the body that shows: clipped by the canvas viewport and the window's content
// mask, shrunk away from canvas windows that cover a whole edge.
Rect visible_slice(
    Rect body, std::optional<Rect> canvas_clip, std::optional<Rect> content_mask, std::vector<Rect> const& occluders);

// The occluders' overlaps with the slice, relative to the slice's top-left, in occluder order.
std::vector<Rect> slice_holes(Rect slice, std::vector<Rect> const& occluders);

PageLayout page_layout(Rect body, Rect slice, double canvas_zoom);
// "window.setLayout({fullW:…,fullH:…,clipLeft:…,clipTop:…,scale:…,pageZoom:…})", each number
// the shortest text of its 32-bit float.
std::string set_layout_script(PageLayout const& layout);

// The native changes one paint found.
struct NativeUpdate {
    std::optional<Rect> bounds;
    std::optional<std::vector<Rect>> holes;
    std::optional<std::string> script;
    bool empty() const { return !bounds && !holes && !script; }
};

// What was last applied: only changes go out.
struct AppliedPlacement {
    std::optional<Rect> bounds;
    std::vector<Rect> holes;
    std::optional<PageLayout> layout;
};

NativeUpdate placement_update(
    AppliedPlacement& applied, Rect body, Rect slice, std::vector<Rect> const& occluders, double canvas_zoom);

// After how many frames a paint's native update is applied: a decimal number of at most 32 bits
// (optionally with "+"), blanks around it allowed; anything else, and nothing, gives 1.
std::uint32_t parse_move_delay(std::optional<std::string_view> text);
// KOVEX_CHART_MOVE_DELAY, read once.
std::uint32_t move_delay();

} // namespace kovex::features::web_chart

// Snapping and resizing canvas windows.
#include <kovex/features/main_view/canvas_snap.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kovex::features {

namespace {

constexpr float tv_aspect = 16.0F / 9.0F;
// The part of a TV window's height that does not follow its width; unlike the least width, it is
// not multiplied by the font scale.
constexpr float tv_frame = 77;
constexpr float tv_least_width = 320;

// The change as a share of the starting length: 400 to 440 gives 0.1. The divisor is at least 1,
// so a start of zero does not divide by zero.
float relative_change(float now, float start)
{
    return std::abs(now - start) / std::max(std::abs(start), 1.0F);
}

// The nearest candidate so far; a later one replaces it only when strictly nearer.
struct Nearest {
    // Infinity stands for no candidate yet, which is what found() tests.
    float distance { std::numeric_limits<float>::infinity() };
    float value { 0 };
    // The snapped edge is the start (left, top) edge rather than the end one.
    bool start_edge { false };

    void offer(float from, float to, bool start, float limit)
    {
        float const d = std::abs(from - to);
        // Both comparisons are strict: a candidate exactly at the limit does not snap, and of two
        // equally near ones the first offered stays.
        if (d < limit && d < distance) {
            distance = d;
            value = to;
            start_edge = start;
        }
    }
    bool found() const { return distance != std::numeric_limits<float>::infinity(); }
};

// Lands one axis of the rectangle (its start and size) on the nearest candidate: a move shifts
// it whole, a resize moves only the snapped edge.
void snap_axis(float& start, float& size, Nearest const& nearest, bool resize)
{
    if (!nearest.found())
        return;
    if (!resize) {
        // An end edge is turned back into a start by taking off the size: a window of size 200
        // whose end snaps to 300 starts at 100.
        start = nearest.start_edge ? nearest.value : nearest.value - size;
    } else if (nearest.start_edge) {
        // The size must be worked out before the start is overwritten, so that the far edge stays
        // put: start 103 and size 200 snapped to 100 give size 203, and the end remains at 303.
        size = start + size - nearest.value;
        start = nearest.value;
    } else {
        size = nearest.value - start;
    }
}

} // namespace

// Decides which side sets a TV window's size. A single edge leads with its own axis. At a corner
// the larger relative change leads, with ties going to the width: 400 by 300 dragged to 440 by 360
// changes by 0.1 and 0.2, so the height leads.
TvResizeLead tv_resize_lead(CanvasEdges edges, core::CanvasRect rect, core::CanvasRect start)
{
    bool const across = edges.left || edges.right;
    bool const along = edges.top || edges.bottom;
    if (across && along)
        return relative_change(rect.w, start.w) >= relative_change(rect.h, start.h) ? TvResizeLead::Width
                                                                                    : TvResizeLead::Height;
    return along ? TvResizeLead::Height : TvResizeLead::Width;
}

// Fits the rectangle to 16:9 plus the fixed frame height. A width of 640 gives 640 / (16 / 9) + 77
// = 437, and a leading height of 437 gives 640 back. The least width is applied before the height
// is derived, so the shape also holds at the smallest size.
core::CanvasRect keep_tv_window_shape(core::CanvasRect rect, CanvasEdges edges, TvResizeLead lead, float font_scale)
{
    float const led = lead == TvResizeLead::Width ? rect.w : (rect.h - tv_frame) * tv_aspect;
    float const w = std::max(led, tv_least_width * font_scale);
    float const h = w / tv_aspect + tv_frame;
    core::CanvasRect shaped { rect.x, rect.y, w, h };
    // When the left or top edge is dragged, the origin moves so that the right or bottom edge
    // stays where the incoming rectangle had it.
    if (edges.left)
        shaped.x = rect.x + rect.w - w;
    if (edges.top)
        shaped.y = rect.y + rect.h - h;
    return shaped;
}

// The delta is the whole distance from the start of the drag, not from the last frame, so the
// result depends only on the start and the pointer and no error builds up along the way.
core::CanvasRect resize_canvas_rect(
    core::CanvasRect start, CanvasEdges edges, core::CanvasPoint delta, core::PanelKind kind, float font_scale)
{
    auto const least = core::min_window_size(kind, font_scale);
    auto rect = start;
    if (edges.right)
        rect.w = std::max(start.w + delta.x, least.w);
    if (edges.bottom)
        rect.h = std::max(start.h + delta.y, least.h);
    // The origin follows the clamped width, so a window at its least size stops instead of
    // sliding. From x 100 and width 300, a delta of 250 with a least width of 200 gives width 200
    // and x 200; the right edge stays at 400.
    if (edges.left) {
        rect.w = std::max(start.w - delta.x, least.w);
        rect.x = start.x + (start.w - rect.w);
    }
    if (edges.top) {
        rect.h = std::max(start.h - delta.y, least.h);
        rect.y = start.y + (start.h - rect.h);
    }
    if (kind != core::PanelKind::Tv)
        return rect;
    // The shape comes last, because the clamps above treat each side alone and can break the
    // ratio.
    return keep_tv_window_shape(rect, edges, tv_resize_lead(edges, rect, start), font_scale);
}

// The index must be within the list. An empty resize means a move, where the size never changes.
// Otherwise only the dragged edges look for a target, and sizes may match too. Each axis picks its
// nearest candidate among all the other windows, however far away they are on the other axis.
core::CanvasRect snap_canvas_window(
    std::span<core::CanvasWindow const> windows, std::size_t index, std::optional<CanvasEdges> resize, float font_scale)
{
    auto const& moved = windows[index];
    core::CanvasRect rect { moved.x, moved.y, moved.w, moved.h };
    auto const edges = resize.value_or(CanvasEdges { true, true, true, true });
    float const right = rect.x + rect.w;
    float const bottom = rect.y + rect.h;
    Nearest across;
    Nearest down;
    Nearest width;
    Nearest height;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (i == index)
            continue;
        auto const& other = windows[i];
        float const other_right = other.x + other.w;
        float const other_bottom = other.y + other.h;
        if (edges.left) {
            // Each edge has two targets: in line with the same edge of the other window, or one
            // gap away from its opposite edge. If the other window ends at 500 and the gap were 8,
            // the left edge could land on 508.
            across.offer(rect.x, other.x, true, canvas_snap_distance);
            across.offer(rect.x, other_right + canvas_snap_gap, true, canvas_snap_distance);
        }
        if (edges.right) {
            across.offer(right, other_right, false, canvas_snap_distance);
            across.offer(right, other.x - canvas_snap_gap, false, canvas_snap_distance);
        }
        if (edges.top) {
            down.offer(rect.y, other.y, true, canvas_snap_distance);
            down.offer(rect.y, other_bottom + canvas_snap_gap, true, canvas_snap_distance);
        }
        if (edges.bottom) {
            down.offer(bottom, other_bottom, false, canvas_snap_distance);
            down.offer(bottom, other.y - canvas_snap_gap, false, canvas_snap_distance);
        }
        // Compares the size before any snapping, against a limit of its own. Both sides are
        // offered even when only one edge is dragged.
        if (resize) {
            width.offer(rect.w, other.w, false, canvas_size_match_distance);
            height.offer(rect.h, other.h, false, canvas_size_match_distance);
        }
    }
    // The targets were all gathered from the unsnapped rectangle, so the two axes do not affect
    // each other.
    snap_axis(rect.x, rect.w, across, resize.has_value());
    snap_axis(rect.y, rect.h, down, resize.has_value());
    if (!resize)
        return rect;
    // Applied after the edge snap, so a matching width wins over the width that snap gave. When
    // only the left edge is dragged the right edge is held; otherwise the left one stays.
    if (width.found()) {
        float const kept_right = rect.x + rect.w;
        rect.w = width.value;
        if (edges.left && !edges.right)
            rect.x = kept_right - rect.w;
    }
    if (height.found()) {
        float const kept_bottom = rect.y + rect.h;
        rect.h = height.value;
        if (edges.top && !edges.bottom)
            rect.y = kept_bottom - rect.h;
    }
    // Edge snaps and size matches change one side at a time, so the TV shape is restored at the
    // end. The width leads whenever a left or right edge is dragged, and the height then follows
    // it, even away from its snapped value.
    if (moved.kind == core::PanelKind::Tv)
        rect = keep_tv_window_shape(
            rect, edges, edges.left || edges.right ? TvResizeLead::Width : TvResizeLead::Height, font_scale);
    return rect;
}

} // namespace kovex::features

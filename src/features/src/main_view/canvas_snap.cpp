// Snapping and resizing canvas windows.
#include <kovex/features/main_view/canvas_snap.h>

#include <cmath>
#include <limits>

namespace kovex::features {

namespace {

constexpr float tv_aspect = 16.0F / 9.0F;
constexpr float tv_frame = 77;
constexpr float tv_least_width = 320;

// The TV shape from the leading dimension; a moving left or top edge keeps the opposite edge.
core::CanvasRect keep_tv_shape(core::CanvasRect rect, bool width_leads, CanvasEdges edges, float font_scale)
{
    float const right = rect.x + rect.w;
    float const bottom = rect.y + rect.h;
    float w = width_leads ? rect.w : (rect.h - tv_frame) * tv_aspect;
    w = std::max(w, tv_least_width * font_scale);
    rect.w = w;
    rect.h = w / tv_aspect + tv_frame;
    if (edges.left)
        rect.x = right - rect.w;
    if (edges.top)
        rect.y = bottom - rect.h;
    return rect;
}

// The nearest candidate so far; a later one replaces it only when strictly nearer.
struct Nearest {
    float distance { std::numeric_limits<float>::infinity() };
    float value { 0 };
    // The snapped edge is the start (left, top) edge rather than the end one.
    bool start_edge { false };

    void offer(float from, float to, bool start, float limit)
    {
        float const d = std::abs(from - to);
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
        start = nearest.start_edge ? nearest.value : nearest.value - size;
    } else if (nearest.start_edge) {
        size = start + size - nearest.value;
        start = nearest.value;
    } else {
        size = nearest.value - start;
    }
}

} // namespace

core::CanvasRect resize_canvas_rect(
    core::CanvasRect start, CanvasEdges edges, core::CanvasPoint delta, core::PanelKind kind, float font_scale)
{
    auto const least = core::min_window_size(kind, font_scale);
    auto rect = start;
    if (edges.right)
        rect.w = std::max(start.w + delta.x, least.w);
    if (edges.bottom)
        rect.h = std::max(start.h + delta.y, least.h);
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
    bool const horizontal = edges.left || edges.right;
    bool const vertical = edges.top || edges.bottom;
    bool width_leads = horizontal;
    if (horizontal && vertical)
        width_leads = std::abs(rect.w - start.w) / start.w >= std::abs(rect.h - start.h) / start.h;
    return keep_tv_shape(rect, width_leads, edges, font_scale);
}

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
        if (resize) {
            width.offer(rect.w, other.w, false, canvas_size_match_distance);
            height.offer(rect.h, other.h, false, canvas_size_match_distance);
        }
    }
    snap_axis(rect.x, rect.w, across, resize.has_value());
    snap_axis(rect.y, rect.h, down, resize.has_value());
    if (!resize)
        return rect;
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
    if (moved.kind == core::PanelKind::Tv)
        rect = keep_tv_shape(rect, edges.left || edges.right, edges, font_scale);
    return rect;
}

} // namespace kovex::features

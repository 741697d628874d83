// Where a moved or resized canvas window lands: its edges snap to a neighbour's edges, or 5 units
// beyond them, within 10 units; a resized window also takes a neighbour's width or height within
// 5 units; a live TV window keeps its 16:9 picture under 77 units of frame. The resize that
// follows the pointer, with the kinds' minimum sizes, is here too.
#pragma once

#include <kovex/core/workspace/canvas_layout.h>
#include <kovex/features/main_view/canvas_state.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kovex::features {

// Which dimension a live-TV window's resize follows: the width when only the left or right edge
// moves, the height when only the top or bottom one does, and at a corner the one that changed
// more against `start`, relatively (the width on a tie).
enum class TvResizeLead : std::uint8_t { Width, Height };
TvResizeLead tv_resize_lead(CanvasEdges edges, core::CanvasRect rect, core::CanvasRect start);

// `rect` brought back to a live-TV window's shape, a 16:9 picture under 77 units of frame:
// w from the leading dimension (at least 320 × the font scale), h = w / (16/9) + 77. A moving
// left edge keeps the right edge in place, a moving top edge the bottom one.
core::CanvasRect keep_tv_window_shape(core::CanvasRect rect, CanvasEdges edges, TvResizeLead lead, float font_scale);

// Closer than this (canvas units) an edge snaps.
inline constexpr float canvas_snap_distance = 11;
// The gap an edge keeps from a neighbour's opposite edge when it snaps there.
inline constexpr float canvas_snap_gap = 5;
// Closer than this a resized window takes a neighbour's width or height.
inline constexpr float canvas_size_match_distance = 6;

// The rectangle of window `index` moved from `start` by `delta` (canvas units) at its edges that
// follow the pointer, no smaller than its kind's minimum at the font scale, a live TV window kept
// in shape.
core::CanvasRect resize_canvas_rect(
    core::CanvasRect start, CanvasEdges edges, core::CanvasPoint delta, core::PanelKind kind, float font_scale);

// Where window `index` lands: for a move (no edges given) every edge may snap, for a resize only
// the moving ones. The window's own rectangle is the one in `windows`.
core::CanvasRect snap_canvas_window(std::span<core::CanvasWindow const> windows, std::size_t index,
    std::optional<CanvasEdges> resize, float font_scale);

} // namespace kovex::features

// The records the main view keeps for its canvas workspace between frames: the pointer gesture
// under way, the reveal's pan animation, the bounds the canvas elements recorded in the last
// frame, and the pending write of canvas.json.
#pragma once

#include <kovex/core/workspace/canvas_layout.h>

#include <gui/executor.h>
#include <gui/geometry.h>
#include <gui/input.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kovex::features {

// The window edges that follow the pointer in a resize.
struct CanvasEdges {
    bool right { false };
    bool bottom { false };
    bool left { false };
    bool top { false };
    bool operator==(CanvasEdges const&) const = default;
};

enum class CanvasGestureKind : std::uint8_t { WindowMove = 0, WindowResize = 1, Pan = 2, Minimap = 3 };

// The pointer gesture under way on the canvas, with what it recorded at the press.
struct CanvasGesture {
    CanvasGestureKind kind { CanvasGestureKind::Pan };
    // The resized window's moving edges.
    CanvasEdges edges {};
    // The moved or resized window's index in the live windows, after it was raised.
    std::size_t index { 0 };
    // Window pixels.
    gui::Point<float> press {};
    // The window's rectangle for a move (x, y only) or a resize; the pan for a pan or minimap drag.
    core::CanvasRect start {};
};

// A reveal's pan toward a window: `current` is the pan the animation set last, so that a pan by
// the user meanwhile is seen and ends it.
struct CanvasPanAnimation {
    core::CanvasPoint from {};
    core::CanvasPoint to {};
    core::CanvasPoint current {};
    gui::Instant start {};
};

// Written while the canvas paints, read by the handlers of the next events and by the next frame.
// Window pixels.
struct CanvasBounds {
    // The viewport container; absent before the first paint.
    std::optional<gui::Bounds> viewport;
    // The hit area of "canvas-surface".
    std::optional<gui::HitboxId> surface_hitbox;
};

// canvas.json waits to be written: changes that come within 500 ms of the first one go into one
// write.
struct CanvasSaveState {
    bool pending { false };
    gui::TimerId timer { gui::TimerId::None };
    // A pending write is done when the program quits.
    bool quit_hooked { false };
};

} // namespace kovex::features

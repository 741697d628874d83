// Damage between two frames: the rectangles of a window whose pixels may differ when one scene
// is drawn in place of another, the painted extent of each primitive behind them, and the
// tracker a backend keeps to repaint only what a new frame changed.
#pragma once

#include <gui/geometry.h>
#include <gui/scene.h>
#include <gui/text.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace gui {

class Window;

// Vertical metrics of the fonts a scene draws with, asked of the text system once per font
// (they scale with the size).
class FontExtents {
public:
    explicit FontExtents(TextSystem& text_system)
        : m_text_system(text_system)
    {
    }

    FontMetrics metrics(FontId font, Pixels font_size);

private:
    TextSystem& m_text_system;
    std::vector<std::optional<FontMetrics>> m_per_em; // by font index, at a size of 1
};

// The box (logical pixels) around every pixel the primitive may touch, cut to its clip and to
// `surface`: shadows with their blur, strokes with their width and joins, glyph runs with their
// font's ascent and descent and room for ink beyond the advances, every edge with room for
// antialiasing and for snapping to device pixels at `scale_factor`. Empty when the primitive
// draws nothing inside `surface`.
Bounds painted_extent(Primitive const& primitive, Bounds surface, float scale_factor, FontExtents& fonts);

// Whether the extent meets one of the rectangles.
bool meets_any(Bounds extent, std::span<Bounds const> rectangles);

struct DamageOptions {
    // At most this many rectangles; more are merged into the ones they enlarge least.
    std::size_t max_rectangles { 16 };
    // Rectangles this close (logical pixels) merge into one.
    Pixels merge_gap { 8 };
    // When the rectangles cover at least this share of the window, the whole window is damaged.
    float whole_window_share { 0.6f };
};

// Where the pixels of a window may differ: rectangles in logical pixels, whole pixels, inside the
// window and apart from each other. None when the frames draw the same pixels.
struct Damage {
    std::vector<Bounds> rectangles;
    bool whole_window { false }; // `rectangles` is the window's bounds alone

    bool empty() const { return rectangles.empty(); }
    // Logical pixels covered.
    double area() const;
};

// The damage of drawing `next` where `previous` was drawn, in a window of `window_size`: the
// painted extents of the primitives that were added, removed or changed. Primitives are compared
// in paint order; after a mismatch, a few primitives ahead are looked at for the pair again, so
// that an insertion or a removal damages what it added or removed, and anything else damages
// the primitives on both sides from there on.
Damage scene_damage(Scene const& previous, Scene const& next, Size<Pixels> window_size, float scale_factor,
    TextSystem& text_system, DamageOptions const& options = {});

// The painted extent inside the window of each primitive of the scene, in its order.
std::vector<Bounds> painted_extents(
    Scene const& scene, Size<Pixels> window_size, float scale_factor, TextSystem& text_system);

// The same damage from the scenes' extents as `painted_extents` gave them.
Damage scene_damage(Scene const& previous, std::span<Bounds const> previous_extents, Scene const& next,
    std::span<Bounds const> next_extents, Size<Pixels> window_size, float scale_factor,
    DamageOptions const& options = {});

// What a window asked to repaint so far.
struct RepaintStats {
    std::uint64_t frames { 0 }; // frames looked at
    std::uint64_t unchanged_frames { 0 }; // frames that repainted nothing
    std::uint64_t whole_repaints { 0 }; // frames that repainted the whole window
    std::uint64_t rectangles { 0 }; // rectangles asked for, whole repaints included
    double area { 0 }; // logical pixels asked for
};

// What a window shows and what its next frame must repaint: the frame last shown and the size
// and scale it was drawn at. The window keeps that frame's scene until its next frame starts,
// so nothing is copied. The first frame, a frame after a frame not looked at, a new size or
// scale, or an `invalidate` repaints the whole window. The extents of the frame shown are kept
// with it, so that each frame measures only its own primitives.
class RepaintTracker {
public:
    // The damage of showing the window's last finished frame now.
    Damage next_frame(Window const& window, TextSystem& text_system, DamageOptions const& options = {});
    // The window's pixels are lost: the next frame repaints everything.
    void invalidate() { m_shown.reset(); }
    // The painted extents inside the window of the primitives of the frame last looked at, one
    // for each in order (painted_extents), for a painter to reuse; none before the first frame.
    std::span<Bounds const> shown_extents() const
    {
        return m_shown ? std::span<Bounds const>(m_shown->extents) : std::span<Bounds const> {};
    }
    RepaintStats const& stats() const { return m_stats; }

private:
    struct Shown {
        std::uint64_t frame { 0 };
        Size<Pixels> window_size;
        float scale_factor { 1 };
        std::vector<Bounds> extents;
    };
    std::optional<Shown> m_shown;
    RepaintStats m_stats;
};

} // namespace gui

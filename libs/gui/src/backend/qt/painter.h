// The Qt painter: draws a gui::Scene with QPainter onto any surface (a window's backing store,
// a QImage), with the caches that keep its rasters between frames.
//
// Use from a QRasterWindow:
//
//     // members, living as long as the window (and no longer than the App's text system)
//     gui::PainterCaches m_caches;
//
//     void paintEvent(QPaintEvent*) override
//     {
//         QPainter painter(this);
//         painter.setCompositionMode(QPainter::CompositionMode_Source);
//         painter.fillRect(QRect(QPoint(), size()), Qt::transparent); // or the window colour
//         painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
//         gui::paint_scene(painter, window.scene(), app.text_system(), m_caches, window.scale_factor());
//     }
//
// The painter's coordinates are taken as logical pixels of the scene: `scale_factor` is the
// number of device pixels per logical pixel, and the device's own pixel ratio (which QPainter
// applies already on a QRasterWindow) is allowed for, so the same call is right for a window
// and for a QImage of device pixels. Shadows and sprites are rasterised at `scale_factor`.
#pragma once

#include "shadow_cache.h"
#include "sprite_cache.h"

#include <gui/color.h>
#include <gui/scene.h>
#include <gui/text.h>

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>

namespace gui {

// QRawFonts made from the text system's font files, per font and pixel size, with the glyphs
// they rasterised. Each face's bytes are copied, so the cache may outlive the text system it
// was used with, and serve another: the copy is checked against the bytes a frame gives once
// in the frame, and fonts made from other bytes at the same place are made again.
class FontCache {
public:
    // The font at `pixel_size`, or null when its bytes cannot be loaded.
    QRawFont const* font(TextSystem const& text_system, FontId font, Pixels pixel_size);
    void clear()
    {
        m_fonts.clear();
        m_bytes.clear();
    }

    // Ends a frame: fonts not used in this frame or the one before are dropped.
    void finish_frame();

private:
    struct Entry {
        std::uint8_t const* data { nullptr };
        std::size_t size { 0 };
        QRawFont font;
        std::uint64_t last_used { 0 };
    };
    struct Face {
        QByteArray bytes;
        std::uint64_t checked { 0 }; // the frame the copy last matched the text system's bytes
    };
    // The copy of the face's bytes, made again (with its fonts) when they changed.
    QByteArray const& face_bytes(std::span<std::uint8_t const> data);

    // The font index and the pixel size in 1/64 pixels.
    std::map<std::pair<std::uint32_t, std::int64_t>, Entry> m_fonts;
    // A copy of each face's bytes, which its fonts at every size share.
    std::map<std::pair<std::uint8_t const*, std::size_t>, Face> m_bytes;
    std::uint64_t m_frame { 1 };
};

// Everything the painter keeps between frames; one per surface (or per window) is usual.
struct PainterCaches {
    ShadowCache shadows;
    SpriteCache sprites;
    FontCache fonts;

    // Ends a frame of every cache (paint_scene calls it after drawing).
    void finish_frame();
};

// Draws the scene's primitives in order, each cut to its clip rectangle (and to any clip the
// painter already has), antialiased. The painter's state is the same afterwards. Each call is
// one frame of the caches: rasters unused in this frame and the one before are dropped. Given
// `shown`, the part of the scene the device holds (logical pixels), what an opaque rectangle
// drawn later hides in all of it is not drawn; wholly transparent primitives never are.
void paint_scene(QPainter& painter, Scene const& scene, TextSystem const& text_system, PainterCaches& caches,
    float scale_factor, std::optional<Bounds> shown = std::nullopt);

// Draws the scene again inside each rectangle (logical pixels) in turn, as paint_scene would
// draw those pixels: the rectangle is filled with `background` (replacing what was there), then
// the primitives whose painted extent meets it are drawn, cut to it, from the last opaque
// rectangle that hides all of it on. One simple clip at a time
// keeps QPainter on its fast path, which a clip of many rectangles leaves. Rectangles may
// overlap: a pixel drawn twice gets the same value. One frame of the caches. `extents`, when it
// holds one box for each primitive, are their painted extents (painted_extent) inside a surface
// that holds every rectangle, as a repaint tracker keeps them; else they are measured here.
void paint_scene_inside(QPainter& painter, Scene const& scene, std::span<Bounds const> rectangles,
    QColor const& background, TextSystem& text_system, PainterCaches& caches, float scale_factor,
    std::span<Bounds const> extents = {});

// The colour as Qt's, channels clamped to 0..1.
QColor to_qcolor(Hsla color);
// Radii no larger than their sides allow: when two adjacent radii overrun a side, all of them
// shrink by the same factor, as CSS does. Negative and non-finite radii count as 0.
Corners<Pixels> fitted_radii(Corners<Pixels> radii, QSizeF size);
// The rectangle with its corners rounded, the radii shrunk as CSS does when adjacent ones
// overrun a side.
QPainterPath rounded_rect_path(QRectF const& rect, Corners<Pixels> radii);
// A brush for a fill over `bounds`; a gradient's line spans the bounds as CSS draws it.
QBrush fill_brush(Fill const& fill, QRectF const& bounds);

} // namespace gui

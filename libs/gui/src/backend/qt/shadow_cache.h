// Blurred box-shadow masks for the Qt painter, kept between frames so that a shadow seen again
// is not blurred again.
#pragma once

#include <gui/scene.h>

#include <QImage>
#include <QRectF>

#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace gui {

class ShadowCache {
public:
    // A shadow ready to draw: an image in device pixels, tinted with the shadow's colour, and
    // the rectangle in logical pixels it covers (the bounds grown by the blur's reach). A box
    // longer than its corners and blur need is kept short: the image holds its corners and one
    // column (row) of its middle, `stretch_column` (`stretch_row`), which is stretched over the
    // rest of the target. Columns before it are drawn at their own size from the target's left
    // edge, those after it at its right edge; rows likewise.
    struct Raster {
        QImage image;
        QRectF target;
        std::optional<int> stretch_column;
        std::optional<int> stretch_row;
    };

    // The shadow drawn at `scale_factor` device pixels per logical pixel; a null image when it
    // covers nothing.
    Raster raster(Shadow const& shadow, float scale_factor);

    // Ends a frame: entries not used in this frame or the one before are dropped.
    void finish_frame();

    // How many masks were blurred, and how many requests were served from the cache.
    std::uint64_t blur_count() const { return m_blurs; }
    std::uint64_t hit_count() const { return m_hits; }

private:
    // Shape size (its stretched middle left out), corner radii and blur in 1/64 device pixels.
    using MaskKey = std::array<std::int64_t, 7>;
    // The mask key followed by the colour (8-bit RGBA).
    using TintKey = std::array<std::int64_t, 8>;

    // The shape a mask is made of, in device pixels.
    struct MaskShape {
        QSizeF size;
        Corners<Pixels> radii; // fitted to the whole box
        float sigma { 0 };
        int padding { 0 }; // the blur's reach
    };
    struct Mask {
        QImage alpha; // Format_Alpha8, the shape blurred
        std::uint64_t last_used { 0 };
    };
    struct Tinted {
        QImage image; // Format_ARGB32_Premultiplied
        std::uint64_t last_used { 0 };
    };

    Mask const& mask(MaskKey const& key, MaskShape const& shape);

    std::map<MaskKey, Mask> m_masks;
    std::map<TintKey, Tinted> m_tinted;
    std::uint64_t m_frame { 0 };
    std::uint64_t m_blurs { 0 };
    std::uint64_t m_hits { 0 };
};

// Three box blurs in each direction approximating a Gaussian of `sigma` pixels, in place, on an
// 8-bit alpha image.
void blur_alpha(QImage& alpha, float sigma);

} // namespace gui

// The render pipelines: a shader program per primitive kind, each drawing four-vertex strips
// instanced over a buffer of records that grows in powers of two.
#pragma once

#include "gl_result.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QOpenGLExtraFunctions;

namespace gui::gl {

class GlDevice;

// Colours are premultiplied, positions device pixels with y down.
struct QuadRecord {
    std::array<float, 4> bounds {}; // x, y, width, height
    std::array<float, 4> clip {}; // left, top, right, bottom
    std::array<float, 4> radii {}; // top left, top right, bottom right, bottom left
    std::array<float, 4> borders {}; // top, right, bottom, left
    std::array<float, 4> color_from {};
    std::array<float, 4> color_to {};
    std::array<float, 4> gradient {}; // start x, y; direction over length x, y
    std::array<float, 4> stops {}; // from, to, 1 for a gradient, unused
    std::array<float, 4> border_color {};
};

struct SpriteRecord {
    std::array<float, 4> target {}; // x, y, width, height
    std::array<float, 4> texels {}; // x, y, width, height in the page
    std::array<float, 4> color {}; // the tint (monochrome) or the opacity in alpha (colour)
    std::array<float, 4> clip {};
    std::array<float, 4> radii {}; // a glyph's: its colour in the text gamma's space
    std::array<float, 4> rotation {}; // radians clockwise about the centre, then unused
    // A glyph's over a known colour: the row of its shades in x.
    std::array<float, 4> backdrop {};
};

// A buffer of records that keeps its size between frames. Each record is drawn as two triangles
// of four vertices that each carry it: a software rasterizer runs vertices in long runs, where
// one instance at a time costs it a pass through its whole pipeline per record.
struct InstanceBuffer {
    std::string label;
    unsigned buffer { 0 };
    unsigned indices { 0 };
    unsigned vertex_array { 0 };
    std::size_t record_size { 0 };
    std::size_t capacity { 0 }; // records
    std::size_t index_capacity { 0 }; // records whose indices are in the index buffer
    std::vector<std::byte> staging;
};

struct Pipeline {
    unsigned program { 0 };
    int viewport_uniform { -1 };
    int texture_size_uniform { -1 };
    int monochrome_uniform { -1 };
    int backdrop_uniform { -1 };
    int gamma_uniform { -1 };
    int shades_uniform { -1 };
    InstanceBuffer instances;
};

// Above this a buffer does not grow; the frame fails instead.
inline constexpr std::size_t kMaxInstanceBufferBytes = std::size_t { 256 } << 20;

// The capacity a buffer of `capacity` records of `record_size` bytes grows to for `needed`
// records: the next power of two, cut to the byte limit; an error above it.
GlResult<std::size_t> grown_capacity(std::size_t capacity, std::size_t needed, std::size_t record_size);

class GlPipelines {
public:
    static GlResult<GlPipelines> create(GlDevice& device);
    // Frees the GL objects; skipped when their context is gone.
    void destroy(QOpenGLExtraFunctions& gl);

    GlResult<void> draw_quads(QOpenGLExtraFunctions& gl, std::span<QuadRecord const> quads, float width, float height);
    // Square quads of one colour without borders, by their coverage alone.
    GlResult<void> draw_plain_quads(
        QOpenGLExtraFunctions& gl, std::span<QuadRecord const> quads, float width, float height);
    // Opaque rectangles on whole pixels, cut to the frame: bounds and colour_from alone are read.
    GlResult<void> draw_fills(QOpenGLExtraFunctions& gl, std::span<QuadRecord const> fills, float width, float height);
    GlResult<void> draw_sprites(QOpenGLExtraFunctions& gl, std::span<SpriteRecord const> sprites, unsigned texture,
        float texture_width, float texture_height, bool monochrome, float width, float height);

    // Glyphs over `backdrop`, a copy of the frame buffer below them (texture unit 1).
    GlResult<void> draw_glyphs(QOpenGLExtraFunctions& gl, std::span<SpriteRecord const> glyphs, unsigned texture,
        unsigned backdrop, float gamma, float width, float height);
    // Glyphs over a known colour, each looking its shade up in its row of `shades` (texture unit
    // 1; the row in the record's backdrop slot).
    GlResult<void> draw_shaded_glyphs(QOpenGLExtraFunctions& gl, std::span<SpriteRecord const> glyphs, unsigned texture,
        unsigned shades, float width, float height);
    std::size_t quad_capacity() const { return m_quads.instances.capacity; }
    std::size_t sprite_capacity() const { return m_sprites.instances.capacity; }

private:
    Pipeline m_quads;
    Pipeline m_plain_quads;
    Pipeline m_fills;
    Pipeline m_sprites;
    Pipeline m_glyphs;
    Pipeline m_glyph_shades;
};

} // namespace gui::gl

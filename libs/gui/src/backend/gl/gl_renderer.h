// The per-window GPU renderer: a frame buffer of the window's size on the GL device, the
// pipelines and the atlas; draws a scene into it and reads its pixels back. A lost context is
// made again, with everything the renderer had in it, before the next frame.
#pragma once

#include "gl_atlas.h"
#include "gl_backdrop_grid.h"
#include "gl_glyph_shades.h"
#include "gl_pipelines.h"
#include "gl_result.h"
#include "gl_text_run_page.h"

#include <gui/scene.h>
#include <gui/text.h>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QImage;

namespace gui {
struct PainterCaches;
}

namespace gui::gl {

class GlDevice;

enum class Transparency { Opaque, Transparent };

class GlRenderer {
public:
    static GlResult<std::unique_ptr<GlRenderer>> create(std::shared_ptr<GlDevice> device);
    ~GlRenderer();
    GlRenderer(GlRenderer const&) = delete;
    GlRenderer& operator=(GlRenderer const&) = delete;

    std::shared_ptr<GlAtlas> const& atlas() const { return m_atlas; }
    GlDevice& device() { return *m_device; }

    // The frame buffer's size in device pixels: at least 1 × 1; the same size again does
    // nothing. A frame buffer that cannot be made is made again at the next frame.
    void resize(int width, int height);
    Size<int> size() const { return m_size; }
    // How many times the frame buffer was made (tests see that a repeated size made none).
    std::uint64_t target_count() const { return m_targets_made; }

    // Clears to transparent black or to white and draws the scene at `scale_factor` device
    // pixels per logical pixel. With `within` (logical pixels) only the device pixels it touches
    // are drawn and the others keep the last frame's, unless the frame buffer is new (made, or
    // made again after a resize or a lost context), which is drawn whole.
    GlResult<void> draw(Scene const& scene, TextSystem const& text_system, float scale_factor,
        Transparency transparency, std::optional<Bounds> within = std::nullopt);
    // Copies the last frame into `framebuffer` of the current context (a window's default frame
    // buffer, whose first row is at the bottom), at the frame's size from the bottom-left corner.
    GlResult<void> copy_to(unsigned framebuffer);
    // Waits until the GPU finished the frames asked for (benchmarks time whole frames with it).
    void finish();
    // The last frame's pixels, not premultiplied, the top row first.
    GlResult<Image> read_pixels();

    // What the last frame drew: batches by kind, and sprite batches skipped for a missing page.
    struct FrameStats {
        std::size_t quad_batches { 0 };
        std::size_t plain_quad_batches { 0 };
        std::size_t sprite_batches { 0 };
        std::size_t copied_glyph_batches { 0 }; // glyphs that read a copy of the frame buffer
        std::size_t skipped_batches { 0 };
        std::size_t painted_pieces { 0 };
        std::size_t composed_runs { 0 }; // text runs drawn as one sprite each
        std::size_t fill_draws { 0 }; // draws of the fills smaller than the frame
    };
    FrameStats const& last_frame() const { return m_stats; }
    std::uint64_t recoveries() const { return m_recoveries; }

    // A batch of sprites whose page is missing is skipped; tests name a page nobody has.
    struct SpriteBatch {
        AtlasTextureId texture;
        std::vector<SpriteRecord> sprites;
        bool glyphs { false };
        // Glyphs that carry the colour below them: no copy of the frame buffer is read.
        bool known_backdrop { false };
    };
    GlResult<void> draw_sprite_batch(SpriteBatch const& batch);

private:
    explicit GlRenderer(std::shared_ptr<GlDevice> device);
    GlResult<void> make_objects();
    void drop_objects();
    // Deletes the frame buffer and its textures, leaving their names at 0.
    void drop_target();
    GlResult<void> make_target();
    GlResult<void> recover();
    // The GL texture of the page, uploaded when its texels changed; 0 when the page is missing.
    unsigned page_texture(AtlasTextureId id, Size<int>& size);
    // The texture of the frame's text runs, uploaded at its first use in the frame.
    unsigned text_run_texture(Size<int>& size);
    // The texture of the glyph shades, made if it is not, with the rows changed uploaded.
    unsigned shades_texture();

    struct PageTexture {
        unsigned texture { 0 };
        std::uint64_t serial { 0 };
        std::uint64_t version { 0 };
        Size<int> size;
    };
    struct IdHash {
        std::size_t operator()(AtlasTextureId id) const { return id.index * 2 + static_cast<std::size_t>(id.kind); }
    };
    struct FrameBuilder;
    friend struct FrameBuilder;

    std::shared_ptr<GlDevice> m_device;
    std::shared_ptr<GlAtlas> m_atlas;
    std::unique_ptr<PainterCaches> m_caches;
    // Where the painted pieces of a frame are drawn before they go into the atlas.
    std::unique_ptr<QImage> m_scratch;
    std::optional<GlPipelines> m_pipelines;
    std::unordered_map<AtlasTextureId, PageTexture, IdHash> m_textures;
    // Each glyph drawn: its atlas tile and where the tile's top-left lies from the glyph's origin,
    // in device pixels; cleared whenever the atlas drops glyphs (nothing drops one while a frame
    // is built).
    struct GlyphTile {
        AtlasTile tile;
        Point<int> offset;
    };
    std::unordered_map<GlyphKey, GlyphTile, GlyphKeyHash> m_glyph_tiles;
    std::uint64_t m_generation { 0 };
    unsigned m_framebuffer { 0 };
    unsigned m_color { 0 };
    // A copy of the frame buffer under a batch of glyphs, which blend with it.
    unsigned m_backdrop { 0 };
    // What the frame being built leaves under each tile, kept from frame to frame for its storage.
    BackdropGrid m_backdrop_grid;
    // The frame's text runs, composed from their glyphs, and their texture, uploaded once a frame.
    static constexpr AtlasTextureId kTextRunTexture { 0xffffffffu, AtlasTextureKind::Monochrome };
    TextRunPage m_text_runs;
    // A frame's fills smaller than it, as records of the fill program, kept for their storage.
    std::vector<QuadRecord> m_fill_quads;
    unsigned m_text_run_texture { 0 };
    bool m_text_runs_uploaded { false };
    // The shades of the glyphs over known colours, kept from frame to frame, and their texture.
    GlyphShades m_glyph_shades;
    unsigned m_shades_texture { 0 };
    float m_text_gamma { 1 };
    // The colour the last frame was cleared to, which the next is cleared to before it is built.
    std::optional<std::array<float, 4>> m_last_clear;
    bool m_target_valid { false };
    // The frame buffer holds no frame yet.
    bool m_target_fresh { true };
    Size<int> m_size { 1, 1 };
    std::uint64_t m_targets_made { 0 };
    std::uint64_t m_recoveries { 0 };
    std::uint64_t m_next_painted { 1 };
    FrameStats m_stats;
};

} // namespace gui::gl

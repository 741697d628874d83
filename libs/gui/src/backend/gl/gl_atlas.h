// The sprite atlas: glyph coverage, SVG masks, pictures and painted pieces kept in a few large
// pages, so that a frame draws them as sprites with one texture per batch. The atlas keeps each
// page's texels on the CPU and counts their versions; the renderer uploads a page to its GL
// texture when its version moved.
#pragma once

#include "gl_result.h"

#include <gui/geometry.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

namespace gui::gl {

// Monochrome pages hold one coverage byte a texel (glyphs, SVG masks); polychrome pages hold
// premultiplied RGBA (colour emoji, pictures, painted pieces). Glyphs that would want per-channel
// coverage are kept as greyscale coverage.
enum class AtlasTextureKind : std::uint32_t { Monochrome = 0, Polychrome = 1 };

struct AtlasTextureId {
    std::uint32_t index { 0 };
    AtlasTextureKind kind { AtlasTextureKind::Monochrome };
    bool operator==(AtlasTextureId const&) const = default;
};

struct AtlasBounds {
    Point<int> origin;
    Size<int> size;
    bool operator==(AtlasBounds const&) const = default;
};

struct AtlasTile {
    AtlasTextureId texture_id;
    std::uint32_t tile_id { 0 };
    std::uint32_t padding { 0 };
    AtlasBounds bounds;
    bool operator==(AtlasTile const&) const = default;
};

// A glyph rasterised at one size and horizontal phase (quarters of a device pixel).
struct GlyphKey {
    std::uint32_t font { 0 };
    std::int64_t size_64 { 0 }; // device pixels, 1/64
    std::uint32_t glyph { 0 };
    std::uint8_t phase { 0 };
    bool is_emoji { false };
    bool is_subpixel { false };
    bool operator==(GlyphKey const&) const = default;
};

// An SVG's mask at a size in device pixels.
struct SvgKey {
    std::string asset;
    Size<int> size;
    bool operator==(SvgKey const&) const = default;
};

// A colour picture at its own size: an asset by key, or a decoded image by its address.
struct ImageKey {
    std::string asset;
    void const* image { nullptr };
    bool operator==(ImageKey const&) const = default;
};

// A piece the Qt painter drew for one frame (a shadow, a path, a dashed border).
struct PaintedKey {
    std::uint64_t id { 0 };
    bool operator==(PaintedKey const&) const = default;
};

using AtlasKey = std::variant<GlyphKey, SvgKey, ImageKey, PaintedKey>;

struct AtlasKeyHash {
    std::size_t operator()(AtlasKey const& key) const;
};

struct GlyphKeyHash {
    std::size_t operator()(GlyphKey const& key) const;
};

AtlasTextureKind kind_of(AtlasKey const& key);

// What a build gives: the tile's size and its rows of texels without padding.
struct AtlasPixels {
    Size<int> size;
    std::vector<std::uint8_t> bytes;
};

// One page: its texels, the rectangles placed in it and the version of its texels.
struct AtlasPage {
    AtlasTextureId id;
    Size<int> size;
    int bytes_per_pixel { 1 };
    bool dedicated { false };
    bool holds_images { false };
    std::uint32_t live_tiles { 0 };
    // Unique among every page the atlas ever made, so that a texture made for a page whose slot
    // was reused is never taken for the new one's.
    std::uint64_t serial { 0 };
    std::uint64_t version { 0 };
    std::vector<std::uint8_t> texels;

    std::size_t byte_size() const
    {
        return static_cast<std::size_t>(bytes_per_pixel) * static_cast<std::size_t>(size.width)
            * static_cast<std::size_t>(size.height);
    }
};

class ShelfPacker;

class GlAtlas {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kOversized = 512;
    static constexpr int kMaxSide = 16384;
    static constexpr std::uint32_t kMaxLiveTiles = 16383;

    GlAtlas();
    ~GlAtlas();
    GlAtlas(GlAtlas const&) = delete;
    GlAtlas& operator=(GlAtlas const&) = delete;

    // Nothing when `build` gives nothing; an error when it fails, when the tile cannot be
    // placed ("failed to allocate") or when its bytes are fewer than the tile needs.
    using Build = std::function<GlResult<std::optional<AtlasPixels>>()>;
    GlResult<std::optional<AtlasTile>> get_or_insert_with(AtlasKey const& key, Build const& build);

    // Drops the key's tile; dropping a glyph sets the glyphs-invalidated flag.
    void remove(AtlasKey const& key);
    void remove_matching(std::function<bool(AtlasKey const&)> const& predicate);

    // The page's byte size, 0 when its slot is empty or does not exist.
    std::size_t texture_byte_size(AtlasTextureId id) const;
    // True once after glyph tiles were dropped.
    bool take_glyphs_invalidated();

    // Runs `use` with the page, or with null when its slot is empty (the batch is skipped).
    void with_page(AtlasTextureId id, std::function<void(AtlasPage const*)> const& use) const;

    // After a lost context: every tile and page goes; whatever is asked for next is made again.
    void handle_context_lost();

    std::size_t tile_count() const;

private:
    struct Slot {
        std::unique_ptr<AtlasPage> page;
        std::unique_ptr<ShelfPacker> packer;
    };
    struct KindPages {
        std::vector<Slot> slots;
        std::vector<std::uint32_t> free_slots;
    };

    GlResult<AtlasTile> allocate(AtlasTextureKind kind, Size<int> size, bool holds_images);
    void free_tile(AtlasTile const& tile);
    KindPages& pages(AtlasTextureKind kind) { return m_pages[static_cast<std::size_t>(kind)]; }
    KindPages const& pages(AtlasTextureKind kind) const { return m_pages[static_cast<std::size_t>(kind)]; }

    mutable std::mutex m_mutex;
    KindPages m_pages[2];
    std::unordered_map<AtlasKey, AtlasTile, AtlasKeyHash> m_tiles;
    std::uint64_t m_next_serial { 1 };
    std::atomic<bool> m_glyphs_invalidated { false };
};

} // namespace gui::gl

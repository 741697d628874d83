// The sprite atlas: pages by kind, tiles by key, placing and freeing.
#include "gl_atlas.h"

#include "gl_shelf_packer.h"
#include "overloaded.h"

#include <gui/log.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace gui::gl {

namespace {

// Hands out a tile for each key, building its pixels on first use and copying them into a page's
// texels. The key's hash finds a stored tile; on a miss its kind chooses the list of pages, a
// shelf packer places the rectangle, and the page's version moves once the rows are in. A page
// goes with its last tile, and its slot index waits for reuse. The map and pages share one mutex,
// which allocate and free_tile expect their caller to hold.
constexpr std::string_view kLogTarget = "gui::gl::atlas";

bool is_glyph(AtlasKey const& key)
{
    return std::holds_alternative<GlyphKey>(key);
}

bool is_image(AtlasKey const& key)
{
    return std::holds_alternative<ImageKey>(key);
}

int bytes_per_pixel(AtlasTextureKind kind)
{
    return kind == AtlasTextureKind::Monochrome ? 1 : 4;
}

template<typename T>
void mix(std::size_t& seed, T const& value)
{
    seed ^= std::hash<T> {}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

// The kind settles both the page list and the texel size: an emoji keeps its own colours and takes
// 4 bytes a texel, any other glyph 1.
AtlasTextureKind kind_of(AtlasKey const& key)
{
    return std::visit(overloaded {
                          [](GlyphKey const& glyph) {
                              return glyph.is_emoji ? AtlasTextureKind::Polychrome : AtlasTextureKind::Monochrome;
                          },
                          [](SvgKey const&) { return AtlasTextureKind::Monochrome; },
                          [](ImageKey const&) { return AtlasTextureKind::Polychrome; },
                          [](PaintedKey const&) { return AtlasTextureKind::Polychrome; },
                      },
        key);
}

namespace {

// is_subpixel counts in equality but is not mixed in: two keys differing only there share a hash
// and are still told apart by comparison.
void mix_glyph(std::size_t& seed, GlyphKey const& glyph)
{
    mix(seed, glyph.font);
    mix(seed, glyph.size_64);
    mix(seed, glyph.glyph);
    mix(seed, glyph.phase);
    mix(seed, glyph.is_emoji);
}

} // namespace

std::size_t GlyphKeyHash::operator()(GlyphKey const& key) const
{
    std::size_t seed = 0;
    mix_glyph(seed, key);
    return seed;
}

std::size_t AtlasKeyHash::operator()(AtlasKey const& key) const
{
    // Starting from the alternative's index sets the key types apart before any field is mixed. A
    // glyph is alternative 0, so it hashes as in GlyphKeyHash.
    std::size_t seed = key.index();
    std::visit(overloaded {
                   [&](GlyphKey const& glyph) { mix_glyph(seed, glyph); },
                   [&](SvgKey const& svg) {
                       mix(seed, svg.asset);
                       mix(seed, svg.size.width);
                       mix(seed, svg.size.height);
                   },
                   [&](ImageKey const& image) {
                       mix(seed, image.asset);
                       mix(seed, image.image);
                   },
                   [&](PaintedKey const& painted) { mix(seed, painted.id); },
               },
        key);
    return seed;
}

// Defaulted here because the header only declares ShelfPacker, and destroying the slots'
// unique_ptr needs the complete type.
GlAtlas::GlAtlas() = default;
GlAtlas::~GlAtlas() = default;

// Tries the shared pages and makes a new one only when none takes the tile. The result is placed
// but neither filled nor in the map, so a caller that gives up must free it.
GlResult<AtlasTile> GlAtlas::allocate(AtlasTextureKind kind, Size<int> size, bool holds_images)
{
    if (size.width < 1 || size.height < 1 || size.width > kMaxSide || size.height > kMaxSide)
        return gl_fail("failed to allocate");
    // One long side is enough: 513x20 gets a page of exactly that size to itself, while 512x512
    // still goes to a shared page.
    bool const oversized = size.width > kOversized || size.height > kOversized;
    auto& kind_pages = pages(kind);
    auto place = [&](std::uint32_t index) -> std::optional<AtlasTile> {
        auto& slot = kind_pages.slots[index];
        auto const packed = slot.packer->allocate(size);
        if (!packed)
            return std::nullopt;
        ++slot.page->live_tiles;
        return AtlasTile { { index, kind }, packed->id, 0, { packed->origin, size } };
    };
    if (!oversized) {
        // The newest page first: older ones are fuller.
        for (auto index = kind_pages.slots.size(); index-- > 0;) {
            auto const& slot = kind_pages.slots[index];
            // A slot emptied by free_tile has no page. Pictures keep to their own pages, apart
            // from emoji and painted pieces, though all three are polychrome.
            if (!slot.page || slot.page->dedicated || slot.page->holds_images != holds_images
                || slot.page->live_tiles > kMaxLiveTiles)
                continue;
            if (auto tile = place(static_cast<std::uint32_t>(index)))
                return *tile;
        }
    }
    std::uint32_t index = 0;
    if (!kind_pages.free_slots.empty()) {
        index = kind_pages.free_slots.back();
        kind_pages.free_slots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(kind_pages.slots.size());
        kind_pages.slots.emplace_back();
    }
    Size<int> const page_size = oversized ? size : Size<int> { kPageSize, kPageSize };
    auto page = std::make_unique<AtlasPage>();
    page->id = { index, kind };
    page->size = page_size;
    page->bytes_per_pixel = bytes_per_pixel(kind);
    page->dedicated = oversized;
    page->holds_images = holds_images;
    page->serial = m_next_serial++;
    page->texels.assign(page->byte_size(), 0);
    kind_pages.slots[index] = { std::move(page), std::make_unique<ShelfPacker>(page_size) };
    if (auto tile = place(index))
        return *tile;
    // Even an empty page may refuse the tile; its slot then goes back to the free list, so a
    // failed call leaves no page behind.
    kind_pages.slots[index] = {};
    kind_pages.free_slots.push_back(index);
    return gl_fail("failed to allocate");
}

void GlAtlas::free_tile(AtlasTile const& tile)
{
    auto& kind_pages = pages(tile.texture_id.kind);
    if (tile.texture_id.index >= kind_pages.slots.size())
        return;
    auto& slot = kind_pages.slots[tile.texture_id.index];
    if (!slot.page)
        return;
    slot.packer->free(tile.tile_id);
    if (--slot.page->live_tiles > 0)
        return;
    // Emptied but not erased from the vector: tiles on later pages name their slot by index.
    slot = {};
    kind_pages.free_slots.push_back(tile.texture_id.index);
}

// The mutex stays held while build runs, so two threads can't build the same key at once. build
// must not call back into the atlas: the mutex isn't recursive.
GlResult<std::optional<AtlasTile>> GlAtlas::get_or_insert_with(AtlasKey const& key, Build const& build)
{
    std::lock_guard lock(m_mutex);
    if (auto found = m_tiles.find(key); found != m_tiles.end())
        return found->second;
    auto built = build();
    if (!built)
        return tl::unexpected(built.error());
    // An empty result is not remembered, so the next request for this key runs build again.
    if (!*built)
        return std::optional<AtlasTile> {};
    auto const& pixels = **built;
    auto const kind = kind_of(key);
    auto tile = allocate(kind, pixels.size, is_image(key));
    if (!tile)
        return tl::unexpected(tile.error());
    int const bpp = bytes_per_pixel(kind);
    auto const row = static_cast<std::size_t>(pixels.size.width) * static_cast<std::size_t>(bpp);
    auto const needed = row * static_cast<std::size_t>(pixels.size.height);
    if (pixels.bytes.size() < needed) {
        // Storing the tile anyway would show whatever the freed tile before it left there.
        auto const message = "atlas upload: source slice is " + std::to_string(pixels.bytes.size()) + " bytes but the "
            + std::to_string(pixels.size.width) + "x" + std::to_string(pixels.size.height) + " region requires "
            + std::to_string(needed) + " bytes; the tile is not stored";
        log(LogLevel::Error, kLogTarget, message);
        free_tile(*tile);
        return gl_fail(message);
    }
    auto& page = *pages(kind).slots[tile->texture_id.index].page;
    auto const pitch = static_cast<std::size_t>(page.size.width) * static_cast<std::size_t>(bpp);
    for (int y = 0; y < pixels.size.height; ++y) {
        // For a tile at (3, 2) on a shared polychrome page the pitch is 4096, so its first row
        // starts at 2 * 4096 + 3 * 4 = 8204.
        auto const target = static_cast<std::size_t>(tile->bounds.origin.y + y) * pitch
            + static_cast<std::size_t>(tile->bounds.origin.x) * static_cast<std::size_t>(bpp);
        std::memcpy(page.texels.data() + target, pixels.bytes.data() + static_cast<std::size_t>(y) * row, row);
    }
    // Moved under the same lock as the copy, so with_page never shows a half-written page.
    ++page.version;
    m_tiles.emplace(key, *tile);
    return std::optional<AtlasTile>(*tile);
}

void GlAtlas::remove(AtlasKey const& key)
{
    std::lock_guard lock(m_mutex);
    auto found = m_tiles.find(key);
    if (found == m_tiles.end())
        return;
    free_tile(found->second);
    m_tiles.erase(found);
    if (is_glyph(key))
        m_glyphs_invalidated.store(true);
}

// The predicate runs under the mutex and must not call the atlas.
void GlAtlas::remove_matching(std::function<bool(AtlasKey const&)> const& predicate)
{
    std::lock_guard lock(m_mutex);
    bool glyph_dropped = false;
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        if (!predicate(it->first)) {
            ++it;
            continue;
        }
        glyph_dropped = glyph_dropped || is_glyph(it->first);
        free_tile(it->second);
        it = m_tiles.erase(it);
    }
    if (glyph_dropped)
        m_glyphs_invalidated.store(true);
}

std::size_t GlAtlas::texture_byte_size(AtlasTextureId id) const
{
    std::lock_guard lock(m_mutex);
    auto const& kind_pages = pages(id.kind);
    if (id.index >= kind_pages.slots.size() || !kind_pages.slots[id.index].page)
        return 0;
    return kind_pages.slots[id.index].page->byte_size();
}

bool GlAtlas::take_glyphs_invalidated()
{
    // Read and cleared in one step, so a drop on another thread isn't lost in between.
    return m_glyphs_invalidated.exchange(false);
}

// The page pointer is good only during the call, which holds the mutex: use must neither keep it
// nor call the atlas.
void GlAtlas::with_page(AtlasTextureId id, std::function<void(AtlasPage const*)> const& use) const
{
    std::lock_guard lock(m_mutex);
    auto const& kind_pages = pages(id.kind);
    if (id.index >= kind_pages.slots.size())
        return use(nullptr);
    use(kind_pages.slots[id.index].page.get());
}

// The serial counter runs on: a new page in slot 0 gets a serial that no page before the loss had.
void GlAtlas::handle_context_lost()
{
    std::lock_guard lock(m_mutex);
    m_tiles.clear();
    for (auto& kind_pages : m_pages)
        kind_pages = {};
    m_glyphs_invalidated.store(true);
}

std::size_t GlAtlas::tile_count() const
{
    std::lock_guard lock(m_mutex);
    return m_tiles.size();
}

} // namespace gui::gl

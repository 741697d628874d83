// The GPU renderer's atlas: placing, freeing and reusing pages, its limits, and short buffers.
#include "backend/gl/gl_atlas.h"
#include "backend/gl/gl_pipelines.h"

#include <gui/log.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace gui;
using namespace gui::gl;

namespace {

// The builder holds its arguments by value, so it can be handed to get_or_insert_with after the
// call that made it has returned. The buffer is exactly width times height times bytes_per_pixel:
// { 10, 10 } at 4 gives 400 bytes, and a side of 0 gives an empty one. The product is worked out
// in int before the cast, so sizes must keep it within that range.
GlAtlas::Build pixels_of(Size<int> size, int bytes_per_pixel, std::uint8_t value = 0x80)
{
    return [=]() -> GlResult<std::optional<AtlasPixels>> {
        return std::optional<AtlasPixels>(AtlasPixels { size,
            std::vector<std::uint8_t>(static_cast<std::size_t>(size.width * size.height * bytes_per_pixel), value) });
    };
}

AtlasKey image(std::string name)
{
    return ImageKey { std::move(name), nullptr };
}

// The size goes into the key beside the name, so an icon has to be removed with the same size it
// was inserted with.
AtlasKey icon(std::string name, Size<int> size)
{
    return SvgKey { std::move(name), size };
}

// Apart from the id every field is fixed, so two of these keys differ exactly when their ids do.
AtlasKey glyph(std::uint32_t id)
{
    return GlyphKey { 0, 16 * 64, id, 0 };
}

// Collects log messages for as long as it lives. The sink holds this object's address, so the
// object must stay where it is until its destructor takes the sink away. Each message is copied
// into a string because the view handed to the sink need not outlast the call.
struct CapturedLog {
    std::vector<std::string> lines;
    CapturedLog()
    {
        set_log_sink([this](LogLevel, std::string_view, std::string_view message) { lines.emplace_back(message); });
    }
    ~CapturedLog() { set_log_sink(nullptr); }
};

} // namespace

TEST(GlAtlas, AnOversizedImageGetsAPageOfItsOwnWhoseSlotIsReusedOnceFreed)
{
    GlAtlas atlas;
    auto small = atlas.get_or_insert_with(image("small"), pixels_of({ 10, 10 }, 4));
    // The result has two layers: the outer one is false on an error, the inner one is empty where
    // the build gave nothing. Both are checked before ** goes through them.
    ASSERT_TRUE(small && *small);
    auto big = atlas.get_or_insert_with(image("big"), pixels_of({ 513, 10 }, 4));
    ASSERT_TRUE(big && *big);
    auto const big_id = (**big).texture_id;
    EXPECT_NE(big_id, (**small).texture_id);
    EXPECT_EQ(atlas.texture_byte_size(big_id), 513u * 10u * 4u);
    // The page is as large as the image and no larger: the tile starts at its origin and the
    // texture holds 513 × 10 × 4 = 20520 bytes.
    EXPECT_EQ((**big).bounds, (AtlasBounds { { 0, 0 }, { 513, 10 } }));

    atlas.remove(image("big"));
    // The image was the page's one tile, so removing it drops the texture and its id counts no
    // bytes until it is given out again.
    EXPECT_EQ(atlas.texture_byte_size(big_id), 0u);
    auto next = atlas.get_or_insert_with(image("next big"), pixels_of({ 600, 20 }, 4));
    ASSERT_TRUE(next && *next);
    // The slot is reused, not the texture: the same id now stands for 600 × 20 × 4 = 48000 bytes.
    // An id kept after its tile is removed can therefore name another picture.
    EXPECT_EQ((**next).texture_id, big_id);
    EXPECT_EQ(atlas.texture_byte_size(big_id), 600u * 20u * 4u);
}

TEST(GlAtlas, SizesOutsideOneTo16384FailToAllocate)
{
    struct Case {
        Size<int> size;
        bool fits;
    };
    // Both ends of the range are tried on each side: 0 and 16385 fail, 1 and 16384 fit. The atlas
    // is new for each case, so a failure cannot touch the next one.
    for (auto [size, fits] : std::array<Case, 5> { {
             { { 0, 10 }, false },
             { { 16385, 1 }, false },
             { { 1, 16385 }, false },
             { { 1, 1 }, true },
             { { 16384, 1 }, true },
         } }) {
        GlAtlas atlas;
        auto tile = atlas.get_or_insert_with(image("x"), pixels_of(size, 4));
        EXPECT_EQ(tile.has_value(), fits) << size.width << "x" << size.height;
        if (!fits) {
            EXPECT_EQ(tile.error(), "failed to allocate");
        }
    }
}

TEST(GlAtlas, AShortBufferFailsTheInsertWithTheLogLineAndStoresNoTile)
{
    CapturedLog log;
    GlAtlas atlas;
    // A glyph freed before leaves its texels where the next tile goes.
    ASSERT_TRUE(atlas.get_or_insert_with(glyph(1), pixels_of({ 10, 10 }, 1, 0xff)));
    atlas.remove(glyph(1));
    // One byte per texel makes a 10 × 10 tile 100 bytes, so 99 is the nearest length that is too
    // short.
    auto short_build = []() -> GlResult<std::optional<AtlasPixels>> {
        return std::optional<AtlasPixels>(AtlasPixels { { 10, 10 }, std::vector<std::uint8_t>(99, 0) });
    };
    auto tile = atlas.get_or_insert_with(glyph(2), short_build);
    ASSERT_FALSE(tile.has_value());
    EXPECT_EQ(atlas.tile_count(), 0u);
    // The sink was set before the first insert, so this count also shows that the sound insert and
    // the removal logged nothing.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0],
        "atlas upload: source slice is 99 bytes but the 10x10 region requires 100 bytes; the tile is not stored");
    // The key was not stored: asked again with sound bytes, it is built and placed.
    auto again = atlas.get_or_insert_with(glyph(2), pixels_of({ 10, 10 }, 1));
    EXPECT_TRUE(again && *again);
}

TEST(GlAtlas, PicturesAndIconsNeverShareAPage)
{
    GlAtlas atlas;
    auto picture = atlas.get_or_insert_with(image("p"), pixels_of({ 8, 8 }, 4));
    auto painted = atlas.get_or_insert_with(PaintedKey { 1 }, pixels_of({ 8, 8 }, 4));
    auto mask = atlas.get_or_insert_with(icon("i", { 8, 8 }), pixels_of({ 8, 8 }, 1));
    ASSERT_TRUE(picture && *picture && painted && *painted && mask && *mask);
    EXPECT_EQ((**picture).texture_id.kind, AtlasTextureKind::Polychrome);
    EXPECT_EQ((**painted).texture_id.kind, AtlasTextureKind::Polychrome);
    // Both pages are of the Polychrome kind, so comparing kinds would not tell them apart; the
    // whole texture id has to differ.
    EXPECT_NE((**picture).texture_id, (**painted).texture_id);
    EXPECT_EQ((**mask).texture_id.kind, AtlasTextureKind::Monochrome);
}

TEST(GlAtlas, AKnownKeyIsNotBuiltAgainAndABuildOfNothingStoresNothing)
{
    GlAtlas atlas;
    int builds = 0;
    auto counted = [&]() -> GlResult<std::optional<AtlasPixels>> {
        ++builds;
        // pixels_of only makes a builder; the second pair of parentheses runs it, so that the
        // count and the pixels come from one call.
        return pixels_of({ 4, 4 }, 1)();
    };
    auto first = atlas.get_or_insert_with(glyph(7), counted);
    auto second = atlas.get_or_insert_with(glyph(7), counted);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(**first, **second);
    auto nothing = atlas.get_or_insert_with(
        glyph(8), []() -> GlResult<std::optional<AtlasPixels>> { return std::optional<AtlasPixels> {}; });
    ASSERT_TRUE(nothing);
    // A build of nothing is a success with an empty inside, not an error, and the count below
    // stays at the one tile of glyph 7.
    EXPECT_FALSE(*nothing);
    EXPECT_EQ(atlas.tile_count(), 1u);
}

TEST(GlAtlas, RemovingAGlyphInvalidatesGlyphsOnceAndAnIconDoesNot)
{
    GlAtlas atlas;
    ASSERT_TRUE(atlas.get_or_insert_with(icon("i", { 4, 4 }), pixels_of({ 4, 4 }, 1)));
    ASSERT_TRUE(atlas.get_or_insert_with(glyph(1), pixels_of({ 4, 4 }, 1)));
    atlas.remove(icon("i", { 4, 4 }));
    EXPECT_FALSE(atlas.take_glyphs_invalidated());
    atlas.remove_matching([](AtlasKey const& key) { return std::holds_alternative<GlyphKey>(key); });
    EXPECT_TRUE(atlas.take_glyphs_invalidated());
    // Taking the flag also clears it, so a second question without a removal in between answers
    // false.
    EXPECT_FALSE(atlas.take_glyphs_invalidated());
}

TEST(GlAtlas, SmallTilesShareAPageUntilItIsFullAndFreedRoomIsUsedAgain)
{
    GlAtlas atlas;
    // 64 rows of 64 tiles of 16 × 16 fill one 1024 × 1024 page.
    for (std::uint32_t i = 0; i < 64 * 64; ++i) {
        auto tile = atlas.get_or_insert_with(glyph(i), pixels_of({ 16, 16 }, 1));
        ASSERT_TRUE(tile && *tile);
        ASSERT_EQ((**tile).texture_id.index, 0u) << i;
    }
    // The 4096 tiles of the loop leave no room on page 0, so the next one opens page 1.
    auto overflow = atlas.get_or_insert_with(glyph(100000), pixels_of({ 16, 16 }, 1));
    EXPECT_EQ((**overflow).texture_id.index, 1u);
    atlas.remove(glyph(5));
    atlas.remove(glyph(100000));
    // Page 1 lost its one tile, and page 0 has a gap of exactly 16 × 16 where glyph 5 was. The new
    // tile goes into that gap.
    auto reused = atlas.get_or_insert_with(glyph(100001), pixels_of({ 16, 16 }, 1));
    EXPECT_EQ((**reused).texture_id.index, 0u);
}

TEST(GlInstanceBuffers, GrowInPowersOfTwoUpTo256MiB)
{
    EXPECT_EQ(grown_capacity(4, 5, 112), 8u);
    EXPECT_EQ(grown_capacity(64, 65, 160), 128u);
    // A need that already fits keeps the capacity: it does not shrink from 64 to 10.
    EXPECT_EQ(grown_capacity(64, 10, 160), 64u);
    // 256 MiB is 268435456 bytes. The next power of two, 4194304 elements of 112 bytes, would pass
    // it, so the capacity is cut to what is needed: 2396745 × 112 = 268435440 still fits. One
    // element more makes 268435552 and is an error.
    EXPECT_EQ(grown_capacity(16, 2396745, 112), 2396745u);
    auto const over = grown_capacity(16, 2396746, 112);
    ASSERT_FALSE(over);
    EXPECT_NE(over.error().find("2396746 elements of 112 bytes"), std::string::npos);
}

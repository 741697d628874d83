// Decoded pictures kept by source, and drawn fitted to their boxes: least recently used first
// out, never one drawn in the last frame; contain, cover and the other fits.
#include <gui/elements/div.h>
#include <gui/elements/img.h>
#include <gui/image_cache.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace gui {
namespace {

// All four channel bytes are 0x80 and the buffer holds width * height * 4 of them, so a 10 by 10
// picture costs the cache 400 bytes. The product is worked out in int before the cast, which suits
// only small test sizes.
std::shared_ptr<Image const> picture(int width, int height)
{
    return std::make_shared<Image const>(
        Image { { width, height }, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 0x80) });
}

TEST(ImageCache, EvictsTheLeastRecentlyUsedButNeverOneDrawnInTheLastFrame)
{
    // Room for two 10 by 10 pictures (400 bytes each).
    ImageCache cache(800);
    cache.insert("a", picture(10, 10));
    cache.insert("b", picture(10, 10));
    // Two frame ends put both inserts outside the last frame; after one alone neither picture
    // could be evicted.
    cache.end_frame();
    cache.end_frame();
    ASSERT_TRUE(cache.get("a")) << "a is used: b is now the least recently used";
    cache.end_frame();
    cache.end_frame();
    // A third picture would make 1200 bytes against room for 800, so exactly one has to go.
    cache.insert("c", picture(10, 10));
    EXPECT_FALSE(cache.contains("b"));
    EXPECT_TRUE(cache.contains("a"));
    EXPECT_TRUE(cache.contains("c"));

    // Drawn in the frame before: kept though older, so the cache goes above its room.
    ASSERT_TRUE(cache.get("a"));
    ASSERT_TRUE(cache.get("c"));
    cache.end_frame();
    // One frame end has passed since a and c were fetched, so both are still protected and nothing
    // can make way for d.
    cache.insert("d", picture(10, 10));
    EXPECT_TRUE(cache.contains("a") && cache.contains("c") && cache.contains("d"));
    EXPECT_EQ(cache.bytes(), 1200u);
    // This second frame end lifts the protection of a and c, while d, inserted one frame ago,
    // keeps its own. Inserting e then drops the two old ones and leaves d and e, 800 bytes.
    cache.end_frame();
    cache.insert("e", picture(10, 10));
    EXPECT_EQ(cache.size(), 2u) << "two frames on, the old ones go";
    EXPECT_TRUE(cache.contains("e"));
    cache.remove("e");
    EXPECT_FALSE(cache.get("e"));
}

TEST(ImageFit, PlacesAPictureInItsBoxByTheFit)
{
    // The box is 200 by 100 at (10, 20), and leftover or overhang is split evenly. Contain scales
    // 400 by 400 by 0.25 to 100 by 100, at x 10 + 50 = 60; Cover scales it by 0.5 to 200 by 200,
    // at y 20 - 50 = -30. ScaleDown leaves 50 by 20 alone but halves 400 by 100.
    Bounds const box { { 10, 20 }, { 200, 100 } };
    struct Case {
        ObjectFit fit;
        Size<float> natural;
        Bounds placed;
    };
    for (auto const& [fit, natural, placed] : std::array<Case, 6> { {
             { ObjectFit::Fill, { 50, 50 }, box },
             { ObjectFit::Contain, { 400, 400 }, { { 60, 20 }, { 100, 100 } } },
             { ObjectFit::Cover, { 400, 400 }, { { 10, -30 }, { 200, 200 } } },
             { ObjectFit::ScaleDown, { 50, 20 }, { { 85, 60 }, { 50, 20 } } },
             { ObjectFit::ScaleDown, { 400, 100 }, { { 10, 45 }, { 200, 50 } } },
             { ObjectFit::None, { 300, 50 }, { { -40, 45 }, { 300, 50 } } },
         } })
        EXPECT_EQ(fit_image(fit, natural, box), placed) << static_cast<int>(fit);
}

TEST(ImageCache, ACachedImageIsDrawnFittedOnceTheCacheHoldsIt)
{
    TestApp t;
    auto& window = t.draw({ 300, 200 }, [] {
        return div().size_full().child(
            cached_img("https://news.kovex.example/1.png").w(px(200)).h(px(100)).object_fit(ObjectFit::Contain));
    });
    // Reads the window's scene afresh on each call, so the same lambda serves before and after the
    // redraw.
    auto const sprites = [&] {
        std::vector<Bounds> found;
        for (auto const& primitive : window.scene().primitives) {
            if (auto const* sprite = std::get_if<PolychromeSprite>(&primitive.kind))
                found.push_back(sprite->bounds);
        }
        return found;
    };
    EXPECT_TRUE(sprites().empty()) << "nothing while the cache holds nothing";
    t.app().image_cache().insert("https://news.kovex.example/1.png", picture(40, 40));
    window.refresh();
    t.run_until_parked();
    // Contain also enlarges: 40 by 40 grows by 2.5 to the box's height of 100, and the 100 px left
    // over in width put it at x 50.
    EXPECT_EQ(sprites(), (std::vector<Bounds> { { { 50, 0 }, { 100, 100 } } }));
}

} // namespace
} // namespace gui

// The svg and image elements, a label that ellipsises beside an icon, and the bounds probe.
#include <gui/elements/bounds_probe.h>
#include <gui/elements/div.h>
#include <gui/elements/img.h>
#include <gui/elements/svg.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace gui {
namespace {

// An in-memory asset source that counts requests, so a test can tell cached assets from reloaded
// ones.
class MapAssets : public AssetSource {
public:
    // std::less<> allows find() to take the string_view directly, without building a std::string
    // for each lookup.
    std::map<std::string, std::string, std::less<>> files;
    int loads { 0 };

    std::optional<std::vector<std::uint8_t>> load(std::string_view path) override
    {
        // Counted before the lookup so that requests for missing paths show up too.
        ++loads;
        auto found = files.find(path);
        if (found == files.end())
            return std::nullopt;
        return std::vector<std::uint8_t>(found->second.begin(), found->second.end());
    }
};

constexpr char kSquare[]
    = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10"/></svg>)";

// Collects the scene's primitives of one kind in scene order. T must be one of the alternatives of
// the kind variant. The results are copies, so they do not depend on the scene staying unchanged
// after a later frame.
template<typename T>
std::vector<T> primitives_of(Window const& window)
{
    std::vector<T> found;
    for (auto const& primitive : window.scene().primitives) {
        if (auto const* value = std::get_if<T>(&primitive.kind))
            found.push_back(*value);
    }
    return found;
}

TEST(ElementsSvg, TakesTheInheritedTextColourUnlessItSetsOne)
{
    TestApp t;
    auto assets = std::make_shared<MapAssets>();
    assets->files["icons/check.svg"] = kSquare;
    // The source has to be set before the draw below, because that first frame already needs the
    // icons.
    t.app().set_asset_source(assets);
    auto& window = t.draw({ 100, 100 }, [] {
        return div()
            .text_color(rgb(0x112233))
            .child(svg().path("icons/check.svg").size(px(12)))
            .child(svg().path("icons/check.svg").size(px(12)).text_color(rgb(0xff0000)).with_rotation(1.5f))
            .child(svg().path("icons/missing.svg").size(px(12)));
    });
    auto const sprites = primitives_of<MonochromeSprite>(window);
    // Three svg elements are drawn but only two have an asset. This has to be an ASSERT, since the
    // lines below index both sprites.
    ASSERT_EQ(sprites.size(), 2u) << "a missing asset paints nothing";
    EXPECT_EQ(sprites[0].color, rgb(0x112233));
    EXPECT_EQ(sprites[0].bounds, (Bounds { { 0, 0 }, { 12, 12 } }));
    EXPECT_EQ(sprites[1].color, rgb(0xff0000));
    EXPECT_FLOAT_EQ(sprites[1].rotation, 1.5f);
    EXPECT_EQ(sprites[0].svg->key, "icons/check.svg");

    window.refresh();
    t.run_until_parked();
    // Two frames with three svg elements make six possible requests, but there are only two
    // distinct paths. The second check icon shares the first one's load, and the failed lookup is
    // remembered across the refresh.
    EXPECT_EQ(assets->loads, 2) << "assets are loaded once, missing ones too";
}

TEST(ElementsImg, DecodedImageKeepsItsProportions)
{
    TestApp t;
    // The buffer holds four bytes for each pixel, 40 * 20 * 4 = 3200, all set to 255.
    auto image = std::make_shared<Image const>(Image { { 40, 20 }, std::vector<std::uint8_t>(40 * 20 * 4, 255) });
    // items_start matters: the default cross-axis stretch of a flex column could widen "natural"
    // to the container instead of leaving it at its own 40 px.
    auto& window = t.draw({ 200, 200 }, [&] {
        return div()
            .flex()
            .flex_col()
            .items_start()
            .child(img(image).id("natural"))
            .child(img(image).id("wide").w(px(80)));
    });
    EXPECT_EQ(t.bounds(window, "natural")->size, (Size<Pixels> { 40, 20 }));
    // Only the width is given; it doubles from 40 to 80, so the height must follow from 20 to 40.
    EXPECT_EQ(t.bounds(window, "wide")->size, (Size<Pixels> { 80, 40 }));
    EXPECT_EQ(primitives_of<PolychromeSprite>(window).size(), 2u);
}

TEST(ElementsLabel, EllipsisedLabelKeepsTheTrailingChevronVisible)
{
    TestApp t;
    // A truthy result means the font failed to load, and the test stops there because the label
    // needs real glyphs to measure.
    ASSERT_FALSE(t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-Regular.otf"));
    auto assets = std::make_shared<MapAssets>();
    assets->files["icons/chevron-down.svg"] = kSquare;
    t.app().set_asset_source(assets);
    // The label asks for the full 120 px, and with the 4 px gap and the 10.5 px icon the row is
    // 14.5 px too wide. min_w(px(0)) lets the label shrink below the width of its text, so it can
    // give up the difference while the chevron keeps its size.
    auto& window = t.draw({ 400, 100 }, [] {
        return div()
            .w(px(120))
            .flex()
            .items_center()
            .justify_between()
            .gap_x(px(4))
            .child(div().id("label").w_full().min_w(px(0)).overflow_hidden().whitespace_nowrap().text_ellipsis().child(
                "A very long account name that cannot fit"))
            .child(svg().id("chevron").path("icons/chevron-down.svg").size(px(10.5f)));
    });
    auto const label = t.bounds(window, "label");
    auto const chevron = t.bounds(window, "chevron");
    // Both results are optional, so this check has to come before they are dereferenced.
    ASSERT_TRUE(label && chevron);
    EXPECT_EQ(chevron->size, (Size<Pixels> { 10.5f, 10.5f }));
    EXPECT_LE(chevron->right(), 120) << "inside the row";
    EXPECT_LE(label->right(), chevron->left());
    // Bounds only show that the chevron was laid out; the sprite shows that it was painted as
    // well.
    ASSERT_EQ(primitives_of<MonochromeSprite>(window).size(), 1u);
    auto const runs = primitives_of<GlyphRun>(window);
    // Without this check the loop below would pass even if no text had been painted.
    ASSERT_FALSE(runs.empty());
    for (auto const& run : runs) {
        for (auto const& position : run.positions)
            EXPECT_LT(position.x, label->right()) << "glyphs end inside the label";
    }
}

TEST(ElementsBoundsProbe, RecordsItsChildsBoundsAndLeavesTheLayoutAsWithoutIt)
{
    TestApp t;
    // The probe's callback captures this vector by reference and appends on each call, so it has
    // to outlive every frame that is drawn.
    std::vector<Bounds> recorded;
    // The child grows in the row: a probe with a node of its own would hold it at its content's
    // width, and would sit between the row and the child's id in the element tree.
    auto& window = t.draw({ 200, 100 }, [&] {
        return div()
            .flex()
            .w(px(100))
            .gap_x(px(4))
            .child(div().w(px(10)).h(px(5)))
            .child(bounds_probe(div().id("probed").flex_grow(1).h(px(7)),
                [&](Bounds bounds, Window&, App&) { recorded.push_back(bounds); }));
    });
    // The child starts after the 10 px sibling and the 4 px gap, at 14, and grows into the
    // remaining 100 - 14 = 86 px.
    Bounds const expected { { 14, 0 }, { 86, 7 } };
    ASSERT_FALSE(recorded.empty()) << "recorded when prepainted";
    // The callback may run more than once, so the latest entry is the one compared with the
    // current layout.
    EXPECT_EQ(recorded.back(), expected);
    EXPECT_EQ(t.bounds(window, "probed"), expected);
}

} // namespace
} // namespace gui

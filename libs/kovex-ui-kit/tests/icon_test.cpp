// The kit's icons: the name table, every named asset as the painter draws it, the icon's sizes,
// colours and rotation in a rooted window, and a sheet of all of them.
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/kit/prim/icon.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/snapshot.h>

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <string>

namespace kovex::kit {
namespace {

using testing::open_rooted_window;

// Checks the icons at three levels: the name table, the pixels of each asset painted alone, and
// the sprites of icons placed in a window. Loops over all names cast the indices 0 to
// icon_name_count - 1 to IconName here, so the enumerators must run from zero without gaps. A
// table of SizeCase rows drives the sizing, colour and rotation checks, with a new app for each
// row. The sheet at the end is drawn in a light and a dark preset and compared with kept images.
IconName nth_icon(std::size_t index)
{
    return static_cast<IconName>(index);
}

TEST(IconNames, EachNameHasItsOwnAssetUnderIcons)
{
    struct Case {
        IconName name;
        std::string_view path;
    };
    for (auto [name, path] : std::array<Case, 5> { {
             { IconName::Activity, "icons/activity.svg" },
             { IconName::Check, "icons/check.svg" },
             { IconName::Settings2, "icons/settings-2.svg" },
             { IconName::TriangleAlert, "icons/triangle-alert.svg" },
             { IconName::WindowRestore, "icons/window-restore.svg" },
         } }) {
        EXPECT_EQ(icon_asset_path(name), path);
        EXPECT_EQ(new_icon(name).path, path) << "new_icon takes the table's path";
    }
    // The set drops duplicates, so two names with one path would leave it smaller than
    // icon_name_count.
    std::set<std::string_view> paths;
    for (std::size_t i = 0; i < icon_name_count; ++i) {
        auto const path = icon_asset_path(nth_icon(i));
        EXPECT_TRUE(path.starts_with("icons/") && path.ends_with(".svg")) << path;
        paths.insert(path);
    }
    EXPECT_EQ(paths.size(), icon_name_count) << "no two names share an asset";

    auto const blank = new_blank_icon();
    EXPECT_TRUE(blank.path.empty());
    // The three optionals are tested for being set at all, so a stored zero rotation would fail
    // here too.
    EXPECT_FALSE(blank.color || blank.icon_size || blank.rotation);
    EXPECT_TRUE(blank.style().is_empty());
}

// Each named asset loads through the App's asset source and, drawn by the painter into a
// 16 px square at twice the resolution, covers a fair part of it in the tint alone and keeps
// off the square's outer half pixel.
TEST(IconAssets, EveryNamedIconLoadsAndPaintsInsideItsSquare)
{
    gui::TestApp t;
    testing::load_fonts_and_icons(t);
    auto const tint = gui::rgb(0x2563EB);
    auto const expected = tint.to_rgba();
    constexpr int scale = 2;
    constexpr int side = 16 * scale;
    for (std::size_t i = 0; i < icon_name_count; ++i) {
        std::string const path(icon_asset_path(nth_icon(i)));
        SCOPED_TRACE(path);
        auto const asset = t.app().asset(path);
        // The asset's bytes are read next, so a missing one ends the whole test and later icons go
        // unchecked.
        ASSERT_TRUE(asset) << "no such asset";
        std::string const text(asset->bytes.begin(), asset->bytes.end());
        // With a 16-unit grid drawn into 16 px, one unit of the drawing is one logical pixel, or
        // two image pixels at this scale.
        EXPECT_THAT(text, ::testing::HasSubstr(R"(viewBox="0 0 16 16")"));

        gui::Scene scene;
        scene.primitives.push_back({ gui::MonochromeSprite { { { 0, 0 }, { 16, 16 } }, asset, tint, 0 }, {} });
        auto const image = gui::render_scene(scene, { 16, 16 }, scale, t.app().text_system());
        int covered = 0;
        int off_tint = 0;
        int at_edge = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                auto const pixel = gui::pixel_at(image, x, y);
                // Pixels under half alpha are left out of all three counts, so the soft fringe of
                // a stroke counts neither as cover nor as touching the edge.
                if (pixel.a < 0.5f)
                    continue;
                ++covered;
                // The comparison binds tighter than +=, so this adds 1 when the three channel
                // differences sum to more than 0.05 and 0 otherwise. The margin leaves room for
                // rounding.
                off_tint
                    += std::abs(pixel.r - expected.r) + std::abs(pixel.g - expected.g) + std::abs(pixel.b - expected.b)
                    > 0.05f;
                // One image pixel at twice the resolution is half a logical pixel, so this ring is
                // the outer half pixel of the square.
                at_edge += x == 0 || y == 0 || x == side - 1 || y == side - 1;
            }
        }
        // The image has 32 x 32 = 1024 pixels, so 40 of them is about 4 percent.
        EXPECT_GE(covered, 40) << "the drawing did not parse or is too slight to see";
        EXPECT_EQ(off_tint, 0) << "every painted pixel takes the tint";
        EXPECT_EQ(at_edge, 0) << "the strokes keep inside the grid";
    }
}

// One row of the table below: how to build the icon, the text size around it, and what should come
// out. The trailing members have defaults, so a row without rotation, opacity or margin can stop
// at the colour.
struct SizeCase {
    char const* what;
    // A function rather than a finished element, because the icon is built while the window draws
    // and some rows need the App to look up a theme colour.
    std::function<gui::AnyElement(gui::App&)> icon;
    gui::AbsoluteLength text_size;
    // Nothing where the icon's style leaves the side unset.
    std::optional<float> width;
    std::optional<float> height;
    // A pointer to a palette member, resolved with theme_color once the row's app exists; the
    // expected value then follows the theme in force.
    std::uint32_t ThemePalette::*color;
    float rotation { 0 };
    float alpha { 1 };
    float left { 0 };
};

TEST(Icon, TakesItsSizeColourAndRotationAsTheRecordSays)
{
    constexpr float quarter_turn = std::numbers::pi_v<float> / 2;
    // Returns a new icon on every call, so the builder calls of one row cannot leak into the next.
    auto const check = [] { return new_icon(IconName::Check); };
    // The expected sides follow from a rem of 14 px: 0.75 rem is 10.5, 0.875 rem is 12.25 and 1.5
    // rem is 21. Without a size of its own the icon takes the side of the text around it.
    std::vector<SizeCase> const cases {
        { "no size: the 1 rem text's size", [&](gui::App&) { return gui::AnyElement(check()); }, gui::rems(1), 14, 14,
            &ThemePalette::text_muted },
        { "no size: 0.875 rem text", [&](gui::App&) { return gui::AnyElement(check()); }, gui::rems(0.875f), 12.25f,
            12.25f, &ThemePalette::text_muted },
        { "size wins over a styled width",
            [&](gui::App&) { return gui::AnyElement(check().w(gui::rems(2)).with_size(IconSize::Xs)); }, gui::rems(1),
            10.5f, 10.5f, &ThemePalette::text_muted },
        { "size Sm in large text", [&](gui::App&) { return gui::AnyElement(check().with_size(IconSize::Sm)); },
            gui::rems(2), 12.25f, 12.25f, &ThemePalette::text_muted },
        { "size Md", [&](gui::App&) { return gui::AnyElement(check().with_size(IconSize::Md)); }, gui::px(9), 14, 14,
            &ThemePalette::text_muted },
        { "size Lg", [&](gui::App&) { return gui::AnyElement(check().with_size(IconSize::Lg)); }, gui::rems(1), 21, 21,
            &ThemePalette::text_muted },
        { "a width alone leaves the height unset",
            [&](gui::App&) { return gui::AnyElement(check().id("icon").w(gui::px(20))); }, gui::rems(1), 20,
            std::nullopt, &ThemePalette::text_muted },
        { "a height alone leaves the width unset",
            [&](gui::App&) { return gui::AnyElement(check().id("icon").h(gui::px(18))); }, gui::rems(1), std::nullopt,
            18, &ThemePalette::text_muted },
        { "a colour of its own",
            [&](gui::App& app) { return gui::AnyElement(check().with_color(theme_color(&ThemePalette::accent, app))); },
            gui::rems(1), 14, 14, &ThemePalette::accent },
        { "a text colour of the style gives way to the inherited one",
            [&](gui::App& app) { return gui::AnyElement(check().text_color(theme_color(&ThemePalette::up, app))); },
            gui::rems(1), 14, 14, &ThemePalette::text_muted },
        { "rotated a quarter turn", [&](gui::App&) { return gui::AnyElement(check().with_rotation(quarter_turn)); },
            gui::rems(1), 14, 14, &ThemePalette::text_muted, quarter_turn },
        { "the caller's style is the element's",
            [&](gui::App&) {
                // The 5 px left margin is there for the position check, and the opacity should
                // show up in the sprite's colour.
                return gui::AnyElement(check().opacity(0.5f).ml(gui::px(5)).w(gui::px(16)).h(gui::px(16)));
            },
            gui::rems(1), 16, 16, &ThemePalette::text_muted, 0, 0.5f, 5 },
        { "a button's icon follows its box's text", [](gui::App&) { return new_button_icon(IconName::Check); },
            gui::rems(1.5f), 21, 21, &ThemePalette::text_muted },
    };
    testing::ThemeGuard theme;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        gui::TestApp t;
        testing::load_fonts_and_icons(t);
        auto& window = open_rooted_window(t, { 200, 100 }, [&](gui::Window&, gui::App& app) {
            // The box supplies the text size and colour the icon inherits. Starting the items at
            // the top keeps the row from stretching an icon whose height is unset.
            return gui::AnyElement(gui::div()
                                       .id("box")
                                       .flex()
                                       .items_start()
                                       .text_size(c.text_size)
                                       .text_color(theme_color(&ThemePalette::text_muted, app))
                                       .child(c.icon(app)));
        });
        auto const color = theme_color(c.color, t.app());
        // A row with one side unset has no full expected size for a sprite, so it checks the
        // laid-out element's style and the one side that was set, then skips the sprite checks.
        if (!c.width || !c.height) {
            auto const* icon = t.element(window, "icon");
            ASSERT_TRUE(icon);
            EXPECT_EQ(icon->style.size.width.is_auto(), !c.width);
            EXPECT_EQ(icon->style.size.height.is_auto(), !c.height);
            auto const& set = c.width ? icon->bounds.size.width : icon->bounds.size.height;
            EXPECT_FLOAT_EQ(set, c.width ? *c.width : *c.height);
            // The icon's colour is read here from the text style it resolved to, as no sprite is
            // looked at.
            EXPECT_EQ(icon->text_style.color, color);
            continue;
        }
        auto const sprites = testing::sprites_of(window, "icons/check.svg");
        // The first sprite is indexed below, so an empty list must end the test here; two sprites
        // would mean the icon was painted twice.
        ASSERT_EQ(sprites.size(), 1u);
        auto const& sprite = sprites[0];
        auto const box = *t.bounds(window, "box");
        EXPECT_FLOAT_EQ(sprite.bounds.size.width, *c.width);
        EXPECT_FLOAT_EQ(sprite.bounds.size.height, *c.height);
        // Measured from the box, so the result doesn't depend on where the window's root places
        // it: 0 without a margin, 5 with one.
        EXPECT_FLOAT_EQ(sprite.bounds.left() - box.left(), c.left);
        EXPECT_EQ(sprite.color, color.opacity(c.alpha));
        EXPECT_FLOAT_EQ(sprite.rotation, c.rotation);
    }
}

TEST(Icon, ABlankIconDrawsNothing)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    testing::load_fonts_and_icons(t);
    auto& window = open_rooted_window(t, { 60, 40 }, [](gui::Window&, gui::App&) {
        return gui::AnyElement(gui::div().id("box").p(gui::px(10)).child(new_blank_icon().id("icon")));
    });
    auto const icon = *t.bounds(window, "icon");
    EXPECT_EQ(icon.size, (gui::Size<gui::Pixels> { 14, 14 })) << "it still takes its room";
    auto const image = gui::snapshot(window);
    // The corner lies in the 10 px padding outside the icon, so its colour stands for an untouched
    // window.
    auto const background = gui::pixel_at(image, 0, 0);
    for (int y = 0; y < image.size.height; ++y) {
        for (int x = 0; x < image.size.width; ++x)
            ASSERT_EQ(gui::pixel_at(image, x, y), background) << x << ", " << y;
    }
}

// All the icons at 16 px in the text colour, eleven to a row.
gui::AnyElement icon_sheet(gui::Window&, gui::App& app)
{
    // Inside the 12 px padding 280 - 24 = 256 px remain. Eleven icons with ten gaps take 11 x 16 +
    // 10 x 8 = 256, so they just fit and the twelfth wraps. Changing the width, padding or gap
    // changes the rows and with them the kept images.
    auto sheet = gui::div();
    sheet.flex()
        .flex_wrap()
        .w(gui::px(280))
        .p(gui::px(12))
        .gap(gui::px(8))
        .text_color(theme_color(&ThemePalette::text, app));
    for (std::size_t i = 0; i < icon_name_count; ++i)
        sheet.child(new_icon(nth_icon(i)).w(gui::px(16)).h(gui::px(16)));
    return gui::AnyElement(std::move(sheet));
}

TEST(IconSheet, EveryIconLooksAsKeptInALightAndADarkPreset)
{
    // The height of 112 px holds four rows: 4 x 16 + 3 x 8 + 24 = 112. A fifth row, needed from
    // the 45th icon on, would call for 136.
    testing::expect_light_and_dark_snapshots(
        "icon-sheet", { 280, 112 },
        [](gui::TestApp&, gui::Window& window) {
            for (std::size_t i = 0; i < icon_name_count; ++i) {
                auto const path = icon_asset_path(nth_icon(i));
                // One sprite per path works as a check because no two names share an asset; a
                // count of 0 means the icon did not paint.
                EXPECT_EQ(testing::sprites_of(window, path).size(), 1u) << path;
            }
        },
        icon_sheet);
}

} // namespace
} // namespace kovex::kit

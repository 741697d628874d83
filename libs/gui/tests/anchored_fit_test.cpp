// Anchored overlays that fit their window: a drop-down hangs below its trigger or stands above
// it, and content taller than its room is laid out at the room's height and scrolls.
#include <gui/elements/anchored.h>
#include <gui/elements/deferred.h>
#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>

namespace gui {
namespace {

// A menu of `items` rows 20 px tall that scrolls when it is given less than their height.
Div menu_of(int items)
{
    auto menu = div();
    menu.id("menu").flex().flex_col().w(px(100)).overflow_y_scroll();
    for (int i = 0; i < items; ++i)
        menu.child(div().id(ElementId("item", static_cast<std::uint64_t>(i))).flex_shrink_0().h(px(20)));
    return menu;
}

TEST(AnchoredFit, ADropDownHangsBelowItsTriggerOrStandsAboveItAndNeverLeavesTheWindow)
{
    // A 400 × 300 window, an 8 px margin, a trigger 20 px tall whose bottom edge is the anchor.
    struct Case {
        Point<Pixels> anchor;
        int items;
        Point<Pixels> origin;
        Pixels height;
    };
    for (auto const& [anchor, items, origin, height] : std::array<Case, 5> { {
             { { 20, 100 }, 5, { 20, 100 }, 100 }, // fits below
             { { 20, 250 }, 5, { 20, 130 }, 100 }, // 42 px below, 222 above: above the trigger
             { { 20, 150 }, 13, { 20, 150 }, 142 }, // fits on neither side: the larger, below
             { { 20, 250 }, 20, { 20, 8 }, 222 }, // the larger side above, to the top margin
             { { 350, 100 }, 5, { 292, 100 }, 100 }, // past the right edge: moved back inside
         } }) {
        TestApp t;
        auto& window = t.draw({ 400, 300 }, [&] {
            return div().size_full().child(
                deferred(anchored().position(anchor).drop_down(px(20), 8).child(menu_of(items))));
        });
        auto const bounds = t.bounds(window, "menu");
        ASSERT_TRUE(bounds);
        EXPECT_EQ(bounds->origin, origin) << anchor.x << "," << anchor.y << ", " << items << " items";
        EXPECT_EQ(bounds->size.height, height) << anchor.x << "," << anchor.y << ", " << items << " items";
    }
}

TEST(AnchoredFit, AMenuTallerThanTheWindowScrollsToItsLastItem)
{
    TestApp t;
    auto& window = t.draw({ 400, 300 }, [&] {
        return div().size_full().child(
            deferred(anchored().position({ 20, 20 }).snap_to_window_with_margin(8).child(menu_of(30))));
    });
    auto const menu = t.bounds(window, "menu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(*menu, (Bounds { { 20, 8 }, { 100, 284 } })) << "the window's height less its margins";

    auto const last = [&] { return t.bounds(window, ElementId("item", 29)); };
    EXPECT_FALSE(last() && last()->bottom() <= menu->bottom()) << "the last item starts out of view";
    for (int notch = 0; notch < 20; ++notch)
        t.scroll_wheel(window, menu->center(), ScrollDelta::lines({ 0, -1 }));
    ASSERT_TRUE(last());
    EXPECT_EQ(last()->bottom(), menu->bottom()) << "the wheel brings the last item to the menu's end";
}

} // namespace
} // namespace gui

// The flex shorthands, laid out through the headless harness.
#include <kovex/kit/flex.h>

#include <gui/test.h>

#include <gtest/gtest.h>

using namespace gui;
using kovex::kit::column_box;
using kovex::kit::row_box;

namespace {

// Lays out small trees of fixed-size boxes in a 400 by 300 headless window and reads their bounds
// back by id. The tests compare those bounds with the alignment that row_box and column_box set,
// with an alignment the caller chooses, and with a changed direction. The last test needs no
// window, since it reads the style records directly.
AnyElement box(char const* id, float width, float height)
{
    return div().id(id).w(px(width)).h(px(height));
}

float center_y(TestApp& t, Window& window, char const* id)
{
    return t.bounds(window, id).value().center().y;
}

} // namespace

TEST(RowBox, CentresChildrenOfDifferentHeights)
{
    TestApp t;
    auto& window = t.draw({ 400, 300 },
        [] { return div().size_full().child(row_box().id("row").child(box("a", 20, 10)).child(box("b", 20, 30))); });
    auto row = t.bounds(window, "row").value();
    // The row is as high as its tallest child, so its centre is at 15: "a" spans 10 to 20 and "b"
    // 0 to 30.
    EXPECT_EQ(row.size.height, 30);
    EXPECT_FLOAT_EQ(center_y(t, window, "a"), row.center().y);
    EXPECT_FLOAT_EQ(center_y(t, window, "b"), row.center().y);
}

TEST(RowBox, CallerAlignmentReplacesTheCentring)
{
    TestApp t;
    auto& window = t.draw({ 400, 300 }, [] {
        // With the centring still in force "a" would start at (30 - 10) / 2 = 10, not at 0.
        return div().size_full().child(
            row_box().items_start().id("row").child(box("a", 20, 10)).child(box("b", 20, 30)));
    });
    EXPECT_EQ(t.bounds(window, "a")->top(), 0);
    EXPECT_EQ(t.bounds(window, "b")->top(), 0);
}

TEST(RowBox, TurnedIntoAColumnStaysCentred)
{
    TestApp t;
    auto& window = t.draw({ 400, 300 }, [] {
        // Centred across 100 px, "a" spans 40 to 60 and "b" 30 to 70.
        return div().size_full().child(row_box().flex_col().w(px(100)).child(box("a", 20, 10)).child(box("b", 40, 10)));
    });
    EXPECT_FLOAT_EQ(t.bounds(window, "a")->center().x, 50);
    EXPECT_FLOAT_EQ(t.bounds(window, "b")->center().x, 50);
    EXPECT_EQ(t.bounds(window, "b")->top(), 10);
}

TEST(ColumnBox, StretchesNarrowerChildrenToItsWidth)
{
    TestApp t;
    auto& window = t.draw({ 400, 300 }, [] {
        return div().size_full().child(
            column_box().w(px(200)).child(div().id("auto").h(px(10))).child(box("fixed", 50, 10)));
    });
    EXPECT_EQ(t.bounds(window, "auto")->size.width, 200);
    EXPECT_EQ(t.bounds(window, "fixed")->size.width, 50);
}

TEST(FlexShorthands, SetOnlyTheirOwnFieldsAndAreIndependent)
{
    auto first = row_box();
    auto second = row_box();
    // A change to one box must not reach the other, so each call has to hand out its own style.
    first.gap(px(4));
    EXPECT_FALSE(second.style().gap_x);
    EXPECT_EQ(second.style().display, Display::Flex);
    EXPECT_EQ(second.style().flex_direction, FlexDirection::Row);
    EXPECT_EQ(second.style().align_items, AlignItems::Center);
    auto column = column_box();
    EXPECT_FALSE(column.style().align_items);
    StyleRefinement only_flex;
    only_flex.display = Display::Flex;
    only_flex.flex_direction = FlexDirection::Column;
    // Comparing whole records also catches a field set by mistake that no line above names.
    EXPECT_EQ(column.style(), only_flex);
}

// Style refinements, lengths, rem sizes and the inherited text style.
#include <gui/elements/div.h>
#include <gui/style.h>
#include <gui/test.h>

#include <gtest/gtest.h>

using namespace gui;

// Checks how styles are merged, turned into layout values and passed down the tree. The first
// tests work on style values directly, without a window; the last two draw a tree and read back
// laid-out widths and the text style in force on each element. Setting a field marks it as present
// in a refinement, and unset fields leave the value beneath them alone.
TEST(StyleRefinement, LaterRefinementsWinFieldByField)
{
    StyleRefinement component;
    component.width = px(10);
    component.height = px(20);
    component.text.font_weight = 500;
    StyleRefinement caller;
    caller.width = rems(2);
    caller.text.color = rgb(0xFF0000);
    // Merges into `component` in place. The caller's width replaces 10 px with 2 rems, while the
    // height and font weight, which the caller never set, stay.
    component.refine(caller);
    EXPECT_EQ(component.width, Length(rems(2)));
    EXPECT_EQ(component.height, Length(px(20)));
    EXPECT_EQ(component.text.font_weight, 500);
    EXPECT_EQ(component.text.color, rgb(0xFF0000));

    // A field can be read and removed again after merging.
    component.background = Fill(rgb(0x00FF00));
    component.background.reset();
    // A field that was reset counts as unset, so the default style shows through: no background, a
    // shrink factor of 1 and margins of 0.
    auto style = refined(Style {}, component);
    EXPECT_FALSE(style.background);
    EXPECT_EQ(style.flex_shrink, 1);
    EXPECT_EQ(style.margin.left, Length(px(0)));
}

TEST(StyleRefinement, CallerStyleSlotAppliesAfterComponentDefaults)
{
    StyleRefinement caller;
    caller.align_items = AlignItems::Start;
    // Order matters: the caller's refinement comes after `items_center` and overrides it, and the
    // padding it does not mention is kept.
    auto element = div().flex().items_center().p(px(4)).refine_style(caller);
    EXPECT_EQ(element.style().align_items, AlignItems::Start);
    EXPECT_EQ(element.style().padding_left, DefiniteLength(px(4)));
}

TEST(Lengths, ResolveAgainstTheRemSizeAndTheParent)
{
    Style style;
    style.size.width = rems(1.5f);
    style.size.height = relative(0.5f);
    style.margin.left = px(-8);
    style.padding.top = rems(0.25f);
    // Rems are multiplied by the 14 given here: 1.5 × 14 = 21 and 0.25 × 14 = 3.5. A relative
    // length stays a fraction, as the parent's size is not known yet.
    auto layout = style.to_layout_style(14);
    EXPECT_EQ(layout.size.width, LayoutLength::pixels(21));
    EXPECT_EQ(layout.size.height, LayoutLength::fraction(0.5f));
    EXPECT_EQ(layout.margin.left, LayoutLength::pixels(-8));
    EXPECT_EQ(layout.padding.top, LayoutLength::pixels(3.5f));
    EXPECT_TRUE(layout.inset.top.is_auto());
}

TEST(RemSize, SetPerWindowAndOverriddenPerSubtree)
{
    TestApp t;
    auto& window = t.draw({ 400, 300 }, [] {
        return div()
            .size_full()
            .child(div().id("window-rem").w(rems(2)).h(px(1)))
            .child(div().with_rem_size(10).child(div().id("subtree-rem").w(rems(2)).h(px(1))));
    });
    EXPECT_EQ(t.bounds(window, "window-rem")->size.width, 32);
    EXPECT_EQ(t.bounds(window, "subtree-rem")->size.width, 20);
    // The window started with 16 px to the rem, as 2 rems gave 32. Changing it is enough to get a
    // new frame from the loop, without a call to `refresh`.
    window.set_rem_size(14);
    t.run_until_parked();
    EXPECT_EQ(t.bounds(window, "window-rem")->size.width, 28);
}

TEST(TextStyle, InheritedDownTheTree)
{
    TestApp t;
    auto& window = t.draw({ 400, 300 }, [] {
        return div()
            .text_size(px(12))
            .font_weight(500)
            .text_color(rgb(0x112233))
            .child(div().id("inner").font_weight(600).child(div().id("leaf").whitespace_nowrap()));
    });
    // The leaf takes the weight 600 from its nearest ancestor that sets one, not 500 from the
    // root. Its own nowrap does not travel back up to "inner".
    auto const* leaf = t.element(window, "leaf");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->text_style.font_size, px(12));
    EXPECT_EQ(leaf->text_style.font_weight, 600);
    EXPECT_EQ(leaf->text_style.color, rgb(0x112233));
    EXPECT_EQ(leaf->text_style.white_space, WhiteSpace::Nowrap);
    EXPECT_EQ(t.element(window, "inner")->text_style.white_space, WhiteSpace::Normal);
}

// Element ids, per-element state and layouts built with the div API through the harness.
#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <unordered_set>

using namespace gui;

// An id compares as a name plus an optional typed value, and the value's type counts as well as
// its bits.
TEST(ElementIdForms, CompareByKindNameAndValue)
{
    auto entity = EntityId::from_halves(3, 1);
    EXPECT_EQ(ElementId("slider"), ElementId(std::string("slider")));
    EXPECT_EQ(ElementId("move", 1), ElementId("move", 1));
    EXPECT_NE(ElementId("move", 1), ElementId("move", 0));
    EXPECT_EQ(ElementId("slider", entity), ElementId("slider", entity));
    // Here as_u64() gives an integer with the same bits as the entity, yet the ids must differ, so
    // an entity's state cannot collide with that of a numbered element.
    EXPECT_NE(ElementId("slider", entity), ElementId("slider", std::uint64_t { entity.as_u64() }));
    // A bare name is not shorthand for index 0, so ElementId("slider") and ElementId("slider", 0)
    // can be siblings without clashing.
    EXPECT_NE(ElementId("slider"), ElementId("slider", 0));
    auto tooltip = ElementId("button").with_suffix("prim-tooltip");
    EXPECT_EQ(tooltip, ElementId("button").with_suffix("prim-tooltip"));
    EXPECT_NE(tooltip, ElementId("other").with_suffix("prim-tooltip"));
    EXPECT_EQ(tooltip.to_string(), "button/prim-tooltip");

    // Hashing has to agree with equality here. The set holds "a" and ("a", 1), so a lookup of
    // ("a", 2) must miss even though the name matches twice.
    std::unordered_set<ElementId> ids { "a", ElementId("a", 1), tooltip };
    EXPECT_TRUE(ids.contains(ElementId("a", 1)));
    EXPECT_FALSE(ids.contains(ElementId("a", 2)));
}

namespace {

// A view whose render copies the state pointer it was given into remembered, which lets the test
// compare pointers between frames.
struct Switch {
    bool show { true };
    bool checked { false };
    std::shared_ptr<bool> remembered;

    AnyElement render(Window& window, Context<Switch>&)
    {
        // This branch returns before element_state is called, so a hidden frame neither renders
        // the ids nor asks for the state, and remembered keeps its old pointer.
        if (!show)
            return div();
        auto root = div().id("panel").child(div().id("switch"));
        // State under the switch's global id, created with the current value on first render.
        GlobalElementId id { { "panel", "switch" } };
        // The lambda runs only when no state is stored under the id. The path has to match the
        // nesting built above, panel then switch.
        remembered = window.element_state<bool>(id, [&] { return checked; });
        return root;
    }
};

} // namespace

TEST(ElementState, LivesWhileTheIdIsRenderedInConsecutiveFrames)
{
    TestApp t;
    // checked starts as true, so the initialiser yields true. Writing false through the pointer
    // afterwards makes kept state distinguishable from newly created state.
    auto view = t.app().new_entity(Switch { true, true, nullptr });
    auto& window = t.open_window({ 100, 100 }, AnyView(view));
    auto first = view.read(t.app()).remembered;
    ASSERT_TRUE(first);
    EXPECT_TRUE(*first);
    *first = false;

    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(view.read(t.app()).remembered, first);

    // The hidden state needs a frame of its own. Without the run_until_parked between the two
    // updates, show could be true again before anything was drawn, and the state would never miss
    // a frame.
    view.update(t.app(), [](Switch& state, Context<Switch>& cx) {
        state.show = false;
        cx.notify();
    });
    t.run_until_parked();
    view.update(t.app(), [](Switch& state, Context<Switch>& cx) {
        state.show = true;
        cx.notify();
    });
    t.run_until_parked();
    auto again = view.read(t.app()).remembered;
    // first still owns the old bool, so its memory cannot be reused and a different pointer proves
    // a new allocation.
    EXPECT_NE(again, first);
    // The initialiser ran again with checked still true; the false written to the old state was
    // not carried over.
    EXPECT_TRUE(*again);
}

TEST(GlobalIds, SameIdUnderDifferentParentsStaysApart)
{
    TestApp t;
    auto& window = t.draw({ 200, 100 }, [] {
        return div()
            .flex()
            .child(div().id("left").w(px(50)).child(div().id("bar").w(px(10)).h(px(1))))
            .child(div().id("right").w(px(50)).child(div().id("bar").w(px(20)).h(px(1))));
    });
    // Both elements match on their last id, "bar", and are told apart by the full path in id.
    auto bars = window.rendered_all("bar");
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0]->id.to_string(), "left > bar");
    EXPECT_EQ(bars[1]->id.to_string(), "right > bar");
    // The left parent is 50 px wide, so the second bar starts at 50; the first bar's own width of
    // 10 has no influence.
    EXPECT_EQ(bars[1]->bounds.left(), 50);
}

TEST(DivLayout, GrowSharesSplitARowAndMinWidthHolds)
{
    TestApp t;
    // With a basis of 0 the whole 596 px is free space, and equal grow factors give each child 596
    // * 50 / 100 = 298.
    auto& window = t.draw({ 596, 100 }, [] {
        return div()
            .flex()
            .w_full()
            .child(div().id("a").flex_basis(px(0)).flex_grow(50).h(px(10)))
            .child(div().id("b").flex_basis(px(0)).flex_grow(50).h(px(10)));
    });
    EXPECT_EQ(t.bounds(window, "a")->size.width, 298);
    EXPECT_EQ(t.bounds(window, "b")->left(), 298);

    // The two bases ask for 600 px in a 300 px row. Equal shrinking would leave 150 each, but
    // "kept" stops at its minimum of 200, so "other" has to absorb the rest and ends at 100.
    auto& narrow = t.draw({ 300, 100 }, [] {
        return div()
            .flex()
            .w(px(300))
            .child(div().id("kept").flex_basis(px(300)).min_w(px(200)).h(px(10)))
            .child(div().id("other").flex_basis(px(300)).h(px(10)));
    });
    EXPECT_EQ(t.bounds(narrow, "kept")->size.width, 200);
    EXPECT_EQ(t.bounds(narrow, "other")->size.width, 100);
}

TEST(DivLayout, WrapPlacesLinesWithSeparateGaps)
{
    // Four 100 px items with three 8 px gaps need exactly 424 px.
    TestApp t;
    auto& window = t.draw({ 800, 600 }, [] {
        // child() changes row in place, which is why the loop can ignore its return value.
        auto row = div().id("row").flex().flex_wrap().w(px(424)).gap_x(px(8)).gap_y(px(4));
        for (int i = 0; i < 8; ++i)
            row.child(div().id(ElementId("item", static_cast<std::uint64_t>(i))).w(px(100)).h(px(20)));
        return row;
    });
    // Each step is one item plus one column gap: 100 + 8 = 108.
    float const xs[] = { 0, 108, 216, 324 };
    for (int i = 0; i < 8; ++i) {
        auto bounds = t.bounds(window, ElementId("item", static_cast<std::uint64_t>(i))).value();
        EXPECT_EQ(bounds.left(), xs[i % 4]) << i;
        // The second line starts below a 20 px item and the 4 px row gap, at 24. The row's height
        // then follows as 20 + 4 + 20 = 44.
        EXPECT_EQ(bounds.top(), i < 4 ? 0 : 24) << i;
    }
    EXPECT_EQ(t.bounds(window, "row")->size.height, 44);

    // One pixel less and the fourth item no longer fits on a line.
    auto& narrower = t.draw({ 800, 600 }, [] {
        auto row = div().flex().flex_wrap().w(px(423)).gap_x(px(8)).gap_y(px(4));
        for (int i = 0; i < 8; ++i)
            row.child(div().id(ElementId("item", static_cast<std::uint64_t>(i))).w(px(100)).h(px(20)));
        return row;
    });
    // Three items need 3 * 100 + 2 * 8 = 316 px and four need 424, so at 423 item 3 opens the
    // second line.
    EXPECT_EQ(t.bounds(narrower, ElementId("item", 3))->origin, (Point<Pixels> { 0, 24 }));
}

TEST(DivLayout, AbsoluteChildrenUsePercentAndNegativeInsets)
{
    TestApp t;
    // "cover" has no size of its own: four zero insets stretch it over the 200 by 100 parent. For
    // "at-30" the fraction is taken of the parent's width, 0.3 * 200 = 60, and the negative top
    // places it above the parent without being clamped.
    auto& window = t.draw({ 800, 600 }, [] {
        return div()
            .relative()
            .w(px(200))
            .h(px(100))
            .child(div().id("cover").absolute().inset(px(0)))
            .child(div().id("at-30").absolute().left(relative(0.3f)).top(px(-5)).size(px(16)));
    });
    EXPECT_EQ(t.bounds(window, "cover"), (Bounds { { 0, 0 }, { 200, 100 } }));
    EXPECT_FLOAT_EQ(t.bounds(window, "at-30")->left(), 60);
    EXPECT_EQ(t.bounds(window, "at-30")->top(), -5);
}

TEST(DivLayout, ScrollOffsetsMoveChildrenWithinLimits)
{
    TestApp t;
    ScrollHandle scroll;
    // The lambda captures a copy of scroll, so the test relies on copies of a handle sharing their
    // state. flex_shrink_0 is needed on both children; otherwise they could shrink to fit the 100
    // px box and leave nothing to scroll.
    auto& window = t.draw({ 800, 600 }, [scroll] {
        return div()
            .id("list")
            .flex()
            .flex_col()
            .h(px(100))
            .overflow_y_scroll()
            .track_scroll(scroll)
            .child(div().id("first").h(px(80)).flex_shrink_0())
            .child(div().id("second").h(px(80)).flex_shrink_0());
    });
    // The content is 80 + 80 = 160 px in a 100 px box, which leaves 60 to scroll.
    EXPECT_EQ(scroll.max_offset().height, 60);
    scroll.set_offset({ 0, -500 });
    // Offsets run from 0 down to minus the maximum, and the limit already applies here, before
    // another frame is drawn.
    EXPECT_EQ(scroll.offset().y, -60);
    // The children move only when laid out again, so a frame must run before their bounds are
    // read. "second" then sits at 80 - 60 = 20.
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(t.bounds(window, "second")->top(), 20);
}

TEST(DivLayout, ABorderedScrollBoxScrollsItsContentToTheInsideOfItsBorder)
{
    TestApp t;
    ScrollHandle scroll;
    auto& window = t.draw({ 800, 600 }, [scroll] {
        return div()
            .id("list")
            .flex()
            .flex_col()
            .h(px(100))
            .border(px(2))
            .overflow_y_scroll()
            .track_scroll(scroll)
            .child(div().id("first").h(px(80)).flex_shrink_0())
            .child(div().id("second").h(px(80)).flex_shrink_0());
    });
    // A 2 px border at top and bottom leaves 100 - 4 = 96 px of viewport, so the scroll range
    // grows to 160 - 96 = 64.
    EXPECT_EQ(scroll.viewport_size().height, 96);
    EXPECT_EQ(scroll.max_offset().height, 64);
    // The request ends at -64. Content starts at 2, inside the top border, so the last child's
    // bottom is 2 + 160 - 64 = 98.
    scroll.set_offset({ 0, -500 });
    window.refresh();
    t.run_until_parked();
    // The last child ends where the bottom border begins.
    EXPECT_EQ(t.bounds(window, "second")->bottom(), 98);
}

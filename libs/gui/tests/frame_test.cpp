// The frame pipeline: keyed element state, deferred and anchored overlays, the view cache,
// hitboxes, painting of divs and of clipped text, scrolling and the uniform list, and idle
// windows.
#include <gui/elements/anchored.h>
#include <gui/elements/canvas.h>
#include <gui/elements/deferred.h>
#include <gui/elements/div.h>
#include <gui/elements/uniform_list.h>
#include <gui/test.h>
#include <kovex/testing/allocation_count.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <variant>

namespace gui {
namespace {

// Copies the quads of the window's current scene in paint order and skips shadows, glyph runs and
// paths. A higher index is painted later and so lies on top, which is what the order tests rely
// on. Being copies, the quads stay valid after the next frame replaces the scene.
std::vector<Quad> quads_of(Window const& window)
{
    std::vector<Quad> quads;
    for (auto const& primitive : window.scene().primitives) {
        if (auto const* quad = std::get_if<Quad>(&primitive.kind))
            quads.push_back(*quad);
    }
    return quads;
}

// For quads filled with a plain colour: std::get throws std::bad_variant_access when the
// background holds another kind of fill, which fails the test.
Hsla background_of(Quad const& quad)
{
    return std::get<Hsla>(quad.background);
}

// State that the probes keep through element_state. The tests increment value before reading it,
// so 1 means the state was fresh in that frame, and n means it has been reached n times since it
// was made.
struct Counter {
    int made { 0 };
    int value { 0 };
};

TEST(FrameElementState, LivesWhileRenderedInConsecutiveFrames)
{
    TestApp t;
    bool shown = true;
    int made = 0;
    int last_value = 0;
    // The closure is kept and called again for each later frame. It captures the locals by
    // reference, so a test changes the tree by assigning to them and then asking for a refresh.
    auto& window = t.draw({ 200, 100 }, [&] {
        auto probe = canvas(
            [&](Bounds, Window& w, App&) {
                // The factory runs only when no state is held under this id, so made counts
                // creations while last_value counts the frames that the present state has lived
                // through.
                auto state = w.element_state<Counter>(w.global_id(), [&] {
                    ++made;
                    return Counter {};
                });
                last_value = ++state->value;
            },
            [](Bounds, Window&, App&) {});
        auto root = div().id("root");
        if (shown)
            return AnyElement(std::move(root).child(std::move(probe).id("probe")));
        return AnyElement(std::move(root));
    });
    EXPECT_EQ(made, 1);
    // refresh only asks for a frame; run_until_parked lets it be drawn. The checks need both, in
    // this order.
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(made, 1) << "kept over consecutive frames";
    EXPECT_EQ(last_value, 2);

    // A frame must really be drawn without the probe. If shown went back to true before the first
    // run_until_parked, no frame would lack the id, and the state would live on with last_value at
    // 3.
    shown = false;
    window.refresh();
    t.run_until_parked();
    shown = true;
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(made, 2) << "one frame without the id drops the state";
    // The new Counter started again at 0 and was incremented once.
    EXPECT_EQ(last_value, 1);
}

TEST(FrameElementState, SameIdUnderDifferentParentsIsApart)
{
    TestApp t;
    std::vector<int> values;
    // Both probes carry the same id, so only the ids of their parents, "a" and "b", can tell their
    // global ids apart.
    auto probe = [&] {
        return canvas(
            [&](Bounds, Window& w, App&) {
                values.push_back(++w.element_state<Counter>(w.global_id(), [] { return Counter {}; })->value);
            },
            [](Bounds, Window&, App&) {})
            .id("probe");
    };
    t.draw({ 200, 100 }, [&] { return div().child(div().id("a").child(probe())).child(div().id("b").child(probe())); });
    // Each probe finds a fresh Counter and records 1. Had they shared one state, the second would
    // have recorded 2.
    EXPECT_EQ(values, (std::vector<int> { 1, 1 }));
}

TEST(FrameAnchored, SnapsInsideTheWindowWithItsMargin)
{
    // anchor is the window position at which the given corner of the popover is pinned, and
    // expected is the popover's top-left corner once snapping is done.
    struct Case {
        Point<Pixels> anchor;
        Corner corner;
        Point<Pixels> expected;
    };
    // With a 100 × 50 popover in a 400 × 300 window and a margin of 8, the largest left is 400 - 8
    // - 100 = 292 and the largest top is 300 - 8 - 50 = 242. A bottom-left corner pinned at y 100
    // gives a top of 100 - 50 = 50.
    for (auto const& [anchor, corner, expected] : std::array<Case, 5> { {
             { { 350, 10 }, Corner::TopLeft, { 292, 10 } }, // runs past the right edge
             { { 20, 280 }, Corner::TopLeft, { 20, 242 } }, // past the bottom
             { { 2, 2 }, Corner::TopLeft, { 8, 8 } }, // past the top-left corner
             { { 50, 100 }, Corner::TopRight, { 8, 100 } }, // right corner at 50: left would be -50
             { { 200, 100 }, Corner::BottomLeft, { 200, 50 } }, // fits: left as anchored
         } }) {
        // A new app for each case, so that no window or element state carries over from the case
        // before.
        TestApp t;
        auto& window = t.draw({ 400, 300 }, [&] {
            return div().size_full().child(
                deferred(anchored().position(anchor).anchor(corner).snap_to_window_with_margin(8).child(
                    div().id("popover").w(px(100)).h(px(50)))));
        });
        auto const bounds = t.bounds(window, "popover");
        // The bounds are empty when no element with that id was drawn. ASSERT leaves the test
        // here, before the optional is dereferenced.
        ASSERT_TRUE(bounds);
        EXPECT_EQ(bounds->origin, expected) << anchor.x << "," << anchor.y;
        EXPECT_EQ(bounds->size, (Size<Pixels> { 100, 50 }));
    }
}

TEST(FrameAnchored, SnappedContentKeepsEachSidesOwnMargin)
{
    // 46 px at the top, 8 at the right, 12 at the bottom and 4 at the left of a 400 × 300 window.
    Edges<Pixels> const margins { 46, 8, 12, 4 };
    // The corner is not given here, so the popover hangs from its default, the top left: the case
    // that fits keeps its anchor as its origin.
    struct Case {
        Point<Pixels> anchor;
        Size<Pixels> size;
        Point<Pixels> expected;
    };
    // The four margins all differ, so a mix-up of sides would show. Right: 400 - 8 - 100 = 292.
    // Bottom: 300 - 12 - 50 = 238. The room between top and bottom is 300 - 46 - 12 = 242, less
    // than a height of 260, so both margins cannot hold, and the popover starts at 46 and ends at
    // 306, past the window.
    for (auto const& [anchor, size, expected] : std::array<Case, 6> { {
             { { 350, 100 }, { 100, 50 }, { 292, 100 } }, // past the right edge: 8 px from it
             { { 0, 100 }, { 100, 50 }, { 4, 100 } }, // past the left edge: 4 px from it
             { { 100, 280 }, { 100, 50 }, { 100, 238 } }, // past the bottom: 12 px above it
             { { 100, 10 }, { 100, 50 }, { 100, 46 } }, // above the top margin
             { { 100, 60 }, { 100, 260 }, { 100, 46 } }, // taller than the room: the top margin wins
             { { 100, 100 }, { 100, 50 }, { 100, 100 } }, // fits: where it was anchored
         } }) {
        TestApp t;
        auto& window = t.draw({ 400, 300 }, [&] {
            return div().size_full().child(
                deferred(anchored().position(anchor).snap_to_window_with_margins(margins).child(
                    div().id("popover").w(px(size.width)).h(px(size.height)))));
        });
        auto const bounds = t.bounds(window, "popover");
        ASSERT_TRUE(bounds);
        EXPECT_EQ(bounds->origin, expected) << anchor.x << "," << anchor.y;
    }
}

TEST(FrameAnchored, SwitchesCornerOnlyWhenThatFitsBetter)
{
    struct Case {
        Point<Pixels> anchor;
        Size<Pixels> size;
        Point<Pixels> expected;
    };
    // In a 200 × 300 window, 180 + 50 passes the right edge by 30, and pinning the right corner
    // instead gives a left of 180 - 50 = 130. For the last case, 50 + 280 = 330 loses 30 below,
    // while opening upwards would start at 50 - 280 = -230 and lose 230, so the corner stays.
    for (auto const& [anchor, size, expected] : std::array<Case, 3> { {
             { { 180, 50 }, { 50, 40 }, { 130, 50 } }, // past the right edge: opens leftwards
             { { 10, 250 }, { 50, 100 }, { 10, 150 } }, // past the bottom: opens upwards
             { { 10, 50 }, { 50, 280 }, { 10, 50 } }, // flipping would lose more above than below
         } }) {
        // Calls the placement function directly, as it needs no window: the empty braces are zero
        // margins, and the last argument is the size to fit into. In this mode a box that still
        // overhangs is left so, not pushed inside.
        auto const placed
            = place_anchored(anchor, size, Corner::TopLeft, AnchoredFitMode::SwitchAnchor, {}, { 200, 300 });
        EXPECT_EQ(placed.origin, expected) << anchor.x << "," << anchor.y;
    }
}

TEST(FrameAnchored, WithoutPositionAnchorsAtItsPlaceInTheLayout)
{
    TestApp t;
    // The padding of 10 and the block of 30 put the list at x 10 and y 10 + 30 = 40. Both are
    // beyond the margin of 8 and the far edges are distant, so snapping has nothing to move.
    auto& window = t.draw({ 400, 300 }, [] {
        return div()
            .p(px(10))
            .child(div().h(px(30)))
            .child(anchored().snap_to_window_with_margin(8).child(div().id("list").w(px(120)).h(px(40))));
    });
    auto const bounds = t.bounds(window, "list");
    ASSERT_TRUE(bounds);
    EXPECT_EQ(bounds->origin, (Point<Pixels> { 10, 40 })) << "right under the block before it";
}

TEST(FrameDeferred, HigherPriorityPaintsAbove)
{
    TestApp t;
    auto const red = rgb(0xff0000);
    auto const green = rgb(0x00ff00);
    auto const blue = rgb(0x0000ff);
    auto& window = t.draw({ 200, 200 }, [&] {
        // The priority-2 overlay comes first in the tree and still paints last.
        return div()
            .size_full()
            .child(deferred(div().size(px(50)).bg(green)).with_priority(2))
            .child(deferred(div().size(px(50)).bg(blue)).with_priority(1))
            .child(div().size(px(50)).bg(red));
    });
    auto const quads = quads_of(window);
    // Stop here if a quad is absent, because the indices below would read past the end.
    ASSERT_EQ(quads.size(), 3u);
    // Content in the normal flow paints before the deferred overlays, although it comes last in
    // the tree. The overlays then follow by rising priority.
    EXPECT_EQ(background_of(quads[0]), red);
    EXPECT_EQ(background_of(quads[1]), blue);
    EXPECT_EQ(background_of(quads[2]), green);
    EXPECT_EQ(quads[2].bounds.origin, (Point<Pixels> { 0, 0 })) << "laid out in place";
    // Deferring delays the painting but not the layout: the two overlays still take 50 pixels each
    // in the column, so the red block starts at 100.
    EXPECT_EQ(quads[0].bounds.origin, (Point<Pixels> { 0, 100 }));
}

TEST(FrameDeferred, EscapesTheClipOfItsContainers)
{
    TestApp t;
    // The container is 50 pixels square and clips, while the content is 200 pixels square. Only
    // the inner div has a background, so the scene holds just its quad, and clip is an empty
    // optional when nothing cuts it.
    auto& window = t.draw({ 300, 300 }, [] {
        return div().size(px(50)).overflow_hidden().child(
            deferred(anchored().child(div().size(px(200)).bg(rgb(0xff0000)))));
    });
    auto const& primitives = window.scene().primitives;
    ASSERT_EQ(primitives.size(), 1u);
    EXPECT_FALSE(primitives[0].clip) << "a menu opened from a clipped cell shows whole";
}

TEST(FrameDeferred, OverlayHitboxesAreInFront)
{
    TestApp t;
    std::optional<HitboxId> under;
    std::optional<HitboxId> over;
    // The id is known only when prepaint runs, after this helper has returned, so the canvas
    // writes it through a reference to the test's own optional. Capturing out by value would leave
    // under and over empty.
    auto hitbox = [](std::optional<HitboxId>& out, HitboxBehavior behavior) {
        return canvas([&out, behavior](Bounds b, Window& w, App&) { out = w.insert_hitbox(b, behavior).id; },
            [](Bounds, Window&, App&) {})
            .size(px(50));
    };
    // The normal hitbox comes later in the tree and lies on the very same 50 × 50 square, so in
    // tree order it would be in front. Only the deferral puts the overlay before it.
    auto& window = t.draw({ 200, 200 }, [&] {
        return div()
            .child(deferred(AnyElement(hitbox(over, HitboxBehavior::BlockMouse))))
            .child(div().absolute().top(px(0)).left(px(0)).child(hitbox(under, HitboxBehavior::Normal)));
    });
    ASSERT_TRUE(under && over);
    // A blocking hitbox ends the list: the one beneath it, though it contains the point, is not
    // reported.
    EXPECT_EQ(window.hitboxes_at({ 10, 10 }), (std::vector<HitboxId> { *over })) << "the overlay blocks the mouse";
    EXPECT_TRUE(window.hitboxes_at({ 100, 100 }).empty());
}

TEST(FrameHitboxes, FrontToBackAndCutByTheClip)
{
    TestApp t;
    std::vector<HitboxId> ids;
    // Absolute placement lets both boxes start at the same corner and overlap instead of stacking.
    // The ids are pushed in prepaint order, so ids[0] is the 100 pixel box and ids[1] the 20 pixel
    // one.
    auto hitbox = [&](Pixels size) {
        return canvas(
            [&ids](Bounds b, Window& w, App&) { ids.push_back(w.insert_hitbox(b).id); }, [](Bounds, Window&, App&) {})
            .absolute()
            .size(px(size));
    };
    auto& window = t.draw(
        { 200, 200 }, [&] { return div().size(px(40)).overflow_hidden().child(hitbox(100)).child(hitbox(20)); });
    ASSERT_EQ(ids.size(), 2u);
    // The box inserted last is in front and comes first in the result.
    EXPECT_EQ(window.hitboxes_at({ 10, 10 }), (std::vector<HitboxId> { ids[1], ids[0] }));
    // This point is outside the 20 pixel box but within both the 100 pixel box and the 40 pixel
    // clip.
    EXPECT_EQ(window.hitboxes_at({ 30, 30 }), (std::vector<HitboxId> { ids[0] }));
    EXPECT_TRUE(window.hitboxes_at({ 60, 60 }).empty()) << "outside the clip";
    // is_hovered goes by the window's mouse position, so that has to be set first.
    window.set_mouse_position({ 10, 10 });
    EXPECT_TRUE(window.is_hovered(ids[1]));
}

struct Model {
    int value { 0 };
};

// A view that reports its work through pointers to counters of the test, which must outlive the
// frames. renders counts calls of render, and probe_value shows how many frames the element state
// below it has lived through, so the two tell a reused tree from a rendered one.
struct CountingView {
    Entity<Model> model;
    int* renders;
    int* probe_value;

    AnyElement render(Window&, Context<CountingView>& cx)
    {
        ++*renders;
        // Reading the model through the app while rendering is what ties a cached copy of this
        // view to it: a later notify of the model makes the view render again.
        auto const value = cx.app().read(model).value;
        // The canvas closure runs in prepaint, after render has returned, and for a reused tree in
        // later frames too. It therefore holds its own copy of the pointer and not the view's
        // this.
        auto probe_value = this->probe_value;
        // The width follows the value, so the bounds show which tree is on screen: 10 for a value
        // of 0 and 15 for a value of 5.
        return div()
            .id("body")
            .w(px(static_cast<float>(10 + value)))
            .child(canvas(
                [probe_value](Bounds, Window& w, App&) {
                    *probe_value = ++w.element_state<Counter>(w.global_id(), [] { return Counter {}; })->value;
                },
                [](Bounds, Window&, App&) {
                }).id("probe"));
    }
};

// A parent that can render again without anything its child reads having changed, which separates
// the two causes of a render in the cache tests.
struct Shell {
    AnyView child;
    int* renders;
    AnyElement render(Window&, Context<Shell>&)
    {
        ++*renders;
        return div().size_full().child(child);
    }
};

TEST(FrameViewCache, ACachedViewRendersAgainOnlyWhenWhatItReadNotifies)
{
    // The uncached round is the control: it shows that a render of the shell does reach the child,
    // so the lower count of the cached round comes from the cache.
    for (bool cached : { true, false }) {
        TestApp t;
        int child_renders = 0;
        int shell_renders = 0;
        int probe = 0;
        auto model = t.app().new_entity(Model {});
        auto child = t.app().new_entity(CountingView { model, &child_renders, &probe });
        // Caching is a property of the AnyView placed in the tree, not of the entity, so the same
        // kind of entity serves both rounds.
        auto shell = t.app().new_entity(Shell { cached ? AnyView(child).cached() : AnyView(child), &shell_renders });
        auto& window = t.open_window({ 200, 100 }, AnyView(shell));
        EXPECT_EQ(child_renders, 1);

        // The shell renders again; the cached child reuses its tree.
        t.app().update(shell, [](Shell&, Context<Shell>& cx) { cx.notify(); });
        t.run_until_parked();
        EXPECT_EQ(shell_renders, 2);
        EXPECT_EQ(child_renders, cached ? 1 : 2) << "cached " << cached;
        // The reused tree is still part of the new frame and can be found by its id.
        EXPECT_EQ(t.bounds(window, "body")->size.width, 10);

        t.app().update(model, [](Model& m, Context<Model>& cx) {
            m.value = 5;
            cx.notify();
        });
        t.run_until_parked();
        // Both rounds gain one render for the model's change. The uncached child starts from 2
        // because it also rendered along with the shell.
        EXPECT_EQ(child_renders, cached ? 2 : 3) << "cached " << cached;
        EXPECT_EQ(t.bounds(window, "body")->size.width, 15);
    }
}

TEST(FrameViewCache, StateOfAReusedTreeSurvives)
{
    TestApp t;
    int renders = 0;
    int probe = 0;
    auto model = t.app().new_entity(Model {});
    auto child = t.app().new_entity(CountingView { model, &renders, &probe });
    int shell_renders = 0;
    auto shell = t.app().new_entity(Shell { AnyView(child).cached(), &shell_renders });
    auto& window = t.open_window({ 200, 100 }, AnyView(shell));
    // refresh draws a frame but does not by itself discard cached trees. With the first frame this
    // makes four: render ran in one of them, while the prepaint that increments the probe ran in
    // all four.
    for (int i = 0; i < 3; ++i) {
        window.refresh();
        t.run_until_parked();
    }
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(probe, 4) << "the reused tree's element state was kept in every frame";
}

struct Theme {
    float width { 10 };
};

// Takes its width from the Theme global when one is set, and otherwise from the window, so one
// view serves the tests for both kinds of dependency. It counts its renders in itself, to be read
// through the entity.
struct Leaf {
    int renders { 0 };
    AnyElement render(Window& window, Context<Leaf>& cx)
    {
        ++renders;
        float const width = cx.app().template has_global<Theme>() ? cx.app().template global<Theme>().width
                                                                  : window.viewport_size().width / 2;
        return div().id("leaf").w(px(width)).h(px(10)).bg(rgb(0x00ff00));
    }
};

TEST(FrameViewCache, RendersAgainWhenAGlobalItReadChanges)
{
    TestApp t;
    // Must be set before the first frame, or the leaf would take its width from the viewport and
    // never read the global's value.
    t.app().set_global(Theme {});
    auto leaf = t.app().new_entity(Leaf {});
    auto& window = t.draw({ 200, 100 }, [&] { return div().child(AnyView(leaf).cached()); });
    // Nothing calls refresh here: the update alone has to discard the cached tree and ask for a
    // frame.
    t.app().update_global<Theme>([](Theme& theme, App&) { theme.width = 70; });
    t.run_until_parked();
    EXPECT_EQ(t.bounds(window, "leaf")->size.width, 70);
    EXPECT_EQ(leaf.read(t.app()).renders, 2);
}

TEST(FrameViewCache, RendersAgainWhenTheWindowResizes)
{
    TestApp t;
    auto leaf = t.app().new_entity(Leaf {});
    auto& window = t.draw({ 200, 100 }, [&] { return div().child(AnyView(leaf).cached()); });
    // No Theme is set in this app, so the leaf is half as wide as the window: 100 at first, then
    // 400 / 2 = 200. A tree reused across the resize would still be 100 wide.
    window.resize({ 400, 100 });
    t.run_until_parked();
    EXPECT_EQ(t.bounds(window, "leaf")->size.width, 200) << "views may read the window's size";
}

TEST(FrameViewCache, AViewShownTwiceDrawsBothCopies)
{
    TestApp t;
    auto leaf = t.app().new_entity(Leaf {});
    auto& window = t.draw({ 200, 100 }, [&] {
        return div().flex().flex_col().gap_y(px(5)).child(AnyView(leaf).cached()).child(AnyView(leaf).cached());
    });
    auto const quads = quads_of(window);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].bounds.origin.y, 0);
    // The second copy starts below the first one's height of 10 and the gap of 5. One entity
    // appearing twice must give two placements, not one tree moved to the later place.
    EXPECT_EQ(quads[1].bounds.origin.y, 15);
}

// Marks itself by the drag under way, as a drop target styled by what it would take does.
struct DragAwareLeaf {
    int renders { 0 };
    AnyElement render(Window& window, Context<DragAwareLeaf>&)
    {
        ++renders;
        auto leaf = div().id("target").w(px(50)).h(px(20));
        // This reads window state, which belongs to no entity and no global, so no notify
        // announces a change of it. The cache has to be dropped when a drag starts and when it
        // ends.
        if (window.has_active_drag())
            leaf.bg(rgb(0x0000ff));
        return leaf;
    }
};

struct DraggedValue {
    int value { 0 };
};

TEST(FrameViewCache, RendersAgainWhenADragStartsAndWhenItEnds)
{
    TestApp t;
    auto leaf = t.app().new_entity(DragAwareLeaf {});
    // The source covers x 0 to 50 and the target x 50 to 100. The drag carries an empty view, so
    // nothing is drawn at the pointer that could change the tree under test.
    auto& window = t.draw({ 200, 100 }, [&] {
        return div()
            .flex()
            .child(div().id("source").w(px(50)).h(px(20)).on_drag(
                DraggedValue { 1 }, [](DraggedValue const&, Point<Pixels>, Window&, App&) { return AnyView {}; }))
            .child(AnyView(leaf).cached());
    });
    EXPECT_FALSE(t.element(window, "target")->style.background);
    // A press alone is no drag yet; the move of 20 pixels with the button down starts it. The
    // pointer stays over the source throughout, so the target changes through the drag and not
    // through being hovered.
    t.mouse_down(window, { 10, 10 });
    t.mouse_move(window, { 30, 10 });
    ASSERT_TRUE(window.has_active_drag());
    t.run_until_parked();
    EXPECT_TRUE(t.element(window, "target")->style.background) << "the drag started";
    // The release is over the source, where nothing takes the value, and it ends the drag all the
    // same.
    t.mouse_up(window, { 30, 10 });
    t.run_until_parked();
    EXPECT_FALSE(window.has_active_drag());
    EXPECT_FALSE(t.element(window, "target")->style.background) << "the drop ended it";
    // One render each for the first frame, the start of the drag and its end. The mouse events in
    // between must not add more.
    EXPECT_EQ(leaf.read(t.app()).renders, 3);
}

// Holds the scroll handle as a field so that its position outlives each frame's list element.
// Copies of the handle share that position: the test scrolls through a copy taken from this view.
struct RowList {
    UniformListScrollHandle handle;
    int* row_zero_states;
    AnyElement render(Window&, Context<RowList>&)
    {
        // The row callback and the canvases run after render has returned, so they carry the
        // pointer by value.
        auto made = row_zero_states;
        return div().size_full().flex().flex_col().child(uniform_list("rows", 100'000,
            [made](std::size_t first, std::size_t last, Window&, App&) {
                std::vector<AnyElement> rows;
                for (auto i = first; i < last; ++i) {
                    rows.emplace_back(canvas(
                        [made, i](Bounds, Window& w, App&) {
                            // Each row keeps state under its own id, but only the creation of row
                            // 0's is counted. This happens in prepaint, so a row that is built and
                            // then not placed leaves no state behind.
                            w.element_state<Counter>(w.global_id(), [&] {
                                if (i == 0)
                                    ++*made;
                                return Counter {};
                            });
                        },
                        [](Bounds, Window&, App&) {})
                                          .id(ElementId("row", i))
                                          .h(px(20))
                                          .w_full());
                }
                return rows;
            })
                                                             .flex_1()
                                                             .track_scroll(handle));
    }
};

TEST(FrameViewCache, StateOfRowsScrolledAwayIsDropped)
{
    TestApp t;
    int row_zero_states = 0;
    auto list = t.app().new_entity(RowList { {}, &row_zero_states });
    auto& window = t.draw({ 200, 100 }, [&] { return div().size_full().child(AnyView(list).cached()); });
    auto handle = list.read(t.app()).handle;
    // Rows are 20 pixels high, so this puts row 10,000 / 20 = 500 at the top and row 0 far
    // outside.
    handle.scroll().set_offset({ 0, -10'000 });
    window.refresh();
    t.run_until_parked();
    // This must follow a drawn frame: two offset changes before a single frame would leave row 0
    // in view in both frames drawn, with its count at 1.
    handle.scroll().set_offset({ 0, 0 });
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(row_zero_states, 2) << "row 0 left the view for a frame: its state went with it";
}

TEST(FrameDiv, PaintsShadowsBackgroundBorderAndAppliesOpacity)
{
    TestApp t;
    auto& window = t.draw({ 200, 200 }, [] {
        return div().p(px(10)).child(div()
                                         .size(px(50))
                                         .bg(rgb(0x336699))
                                         .border(px(1))
                                         .border_color(rgb(0x000000))
                                         .rounded(px(6))
                                         .opacity(0.5f)
                                         .shadow({ BoxShadow { hsla(0, 0, 0, 0.1f), { 0, 4 }, 6, -1 },
                                             BoxShadow { hsla(0, 0, 0, 0.1f), { 0, 2 }, 4, -2 } }));
    });
    auto const& primitives = window.scene().primitives;
    // Two shadows and one quad. The border is part of the quad and adds no primitive.
    ASSERT_EQ(primitives.size(), 3u);
    // Shadows are painted in reverse order of the list, so index 0 holds the second of them.
    auto const& lower = std::get<Shadow>(primitives[0].kind);
    auto const& upper = std::get<Shadow>(primitives[1].kind);
    // The first shadow of the list is on top; spread and offset move the bounds.
    EXPECT_EQ(upper.bounds, (Bounds { { 11, 15 }, { 48, 48 } }));
    EXPECT_EQ(upper.blur_radius, 6);
    // The spread changes the corners as well as the bounds: a radius of 6 with a spread of -1
    // gives 5.
    EXPECT_EQ(upper.corner_radii.top_left, 5);
    // From a box at 10, 10 of 50 × 50, a spread of -2 moves each edge in by 2, giving 46 × 46 at
    // 12, 12, and the offset then moves it down by 2 to y 14.
    EXPECT_EQ(lower.bounds, (Bounds { { 12, 14 }, { 46, 46 } }));
    // Opacity is multiplied into the alpha of each colour: 0.1 becomes 0.05 here, and the opaque
    // background and border below become 0.5.
    EXPECT_FLOAT_EQ(upper.color.a, 0.1f * 0.5f);
    auto const& quad = std::get<Quad>(primitives[2].kind);
    EXPECT_EQ(quad.bounds, (Bounds { { 10, 10 }, { 50, 50 } }));
    EXPECT_EQ(quad.border_widths, Edges<Pixels>::all(1));
    EXPECT_EQ(quad.corner_radii, Corners<Pixels>::all(6));
    EXPECT_FLOAT_EQ(std::get<Hsla>(quad.background).a, 0.5f);
    EXPECT_FLOAT_EQ(quad.border_color.a, 0.5f);
}

TEST(FrameDiv, OverflowHiddenClipsChildrenAndClipsNest)
{
    TestApp t;
    // The outer clip covers x 0 to 100 and the inner box x 50 to 150. They share x 50 to 100 over
    // the full height of 100, and that is the clip the 200 pixel block gets.
    auto& window = t.draw({ 200, 200 }, [] {
        return div().size(px(100)).overflow_hidden().child(
            div().ml(px(50)).size(px(100)).overflow_hidden().child(div().size(px(200)).bg(rgb(0xff0000))));
    });
    auto const& primitives = window.scene().primitives;
    ASSERT_EQ(primitives.size(), 1u);
    ASSERT_TRUE(primitives[0].clip);
    EXPECT_EQ(*primitives[0].clip, (Bounds { { 50, 0 }, { 50, 100 } }));
}

TEST(FrameScroll, HandleReportsOffsetsAndSizes)
{
    TestApp t;
    ScrollHandle handle;
    // Without flex_shrink_0 the column would shrink the content to the viewport's 100 pixels, and
    // there would be nothing to scroll.
    auto& window = t.draw({ 200, 200 }, [&] {
        return div()
            .id("viewport")
            .flex()
            .flex_col()
            .h(px(100))
            .w(px(80))
            .overflow_y_scroll()
            .track_scroll(handle)
            .child(div().id("content").flex_shrink_0().h(px(300)).w_full());
    });
    EXPECT_EQ(handle.offset(), (Point<Pixels> { 0, 0 }));
    // The overflow is 300 - 100 = 200. It is given as a positive size, while offsets run from 0
    // down to its negative.
    EXPECT_EQ(handle.max_offset(), (Size<Pixels> { 0, 200 }));
    EXPECT_EQ(handle.viewport_size(), (Size<Pixels> { 80, 100 }));
    EXPECT_EQ(handle.content_size(), (Size<Pixels> { 80, 300 }));

    // The limit comes from the sizes measured in the last frame, so it is applied at once, before
    // another frame is drawn.
    handle.set_offset({ 0, -500 });
    EXPECT_EQ(handle.offset(), (Point<Pixels> { 0, -200 })) << "clamped to the overflow";
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(t.bounds(window, "content")->origin.y, -200);
}

TEST(FrameUniformList, RendersOnlyTheVisibleRows)
{
    TestApp t;
    UniformListScrollHandle handle;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    auto& window = t.draw({ 300, 200 }, [&] {
        return div().size_full().flex().flex_col().child(uniform_list("rows", 100'000,
            [&](std::size_t first, std::size_t last, Window&, App&) {
                ranges.emplace_back(first, last);
                std::vector<AnyElement> rows;
                for (auto i = first; i < last; ++i)
                    rows.emplace_back(div().id(ElementId("row", i)).h(px(20)).w_full().bg(rgb(0x202020)));
                return rows;
            })
                                                             .flex_1()
                                                             .track_scroll(handle));
    });
    // Ranges are half-open, so 10 is one past the last row: 200 pixels of view hold 200 / 20 = 10
    // rows.
    EXPECT_EQ(handle.visible_range(), (std::pair<std::size_t, std::size_t> { 0, 10 }));
    EXPECT_EQ(handle.scroll().content_size().height, 2'000'000);
    EXPECT_EQ(quads_of(window).size(), 10u);
    // ranges holds every call made while drawing, those for measuring included. None may ask for
    // more rows than the view holds, however long the list is.
    for (auto [first, last] : ranges)
        EXPECT_LE(last - first, 10u);

    // Takes effect when the next frame is drawn. Row 50,000 comes to the top at an offset of
    // -50,000 × 20 = -1,000,000.
    handle.scroll_to_item(50'000, ScrollStrategy::Top);
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(handle.visible_range(), (std::pair<std::size_t, std::size_t> { 50'000, 50'010 }));
    EXPECT_EQ(handle.scroll().offset().y, -1'000'000);
    auto const row = t.bounds(window, ElementId("row", 50'000));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->origin.y, 0);

    // Ten pixels further the view runs from 1,000,010 to 1,000,210, which is from the middle of
    // row 50,000 to the middle of row 50,010. That makes 11 rows, with the end of the range at
    // 50,011.
    handle.scroll().set_offset({ 0, -1'000'010 });
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(handle.visible_range(), (std::pair<std::size_t, std::size_t> { 50'000, 50'011 }))
        << "a partial row at each end";
}

TEST(FrameUniformList, BuildsEachRowOnceAFrameAndShowsTheMeasuredFirstRowAtTheListsWidth)
{
    TestApp t;
    UniformListScrollHandle handle;
    // The rows built in the last frame drawn.
    std::vector<std::size_t> built;
    std::uint64_t built_in = 0;
    auto& window = t.draw({ 300, 200 }, [&] {
        return div().size_full().flex().flex_col().child(uniform_list("rows", 1'000,
            [&](std::size_t first, std::size_t last, Window& w, App&) {
                // The list may call back more than once in a frame, to measure and then to fill
                // the view. Clearing only when the frame number changes gathers all rows of one
                // frame; clearing in every call would hide a row built twice.
                if (w.frame_count() != built_in)
                    built.clear();
                built_in = w.frame_count();
                std::vector<AnyElement> rows;
                for (auto i = first; i < last; ++i) {
                    built.push_back(i);
                    rows.emplace_back(div().id(ElementId("row", i)).h(px(20)).w_full().bg(rgb(0x202020)));
                }
                return rows;
            })
                                                             .flex_1()
                                                             .track_scroll(handle));
    });
    std::vector<std::size_t> const top { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    EXPECT_EQ(built, top) << "the first row, built to be measured, is the one shown";
    // The row measured first must not keep a width from its measurement: like its neighbour it
    // spans the list's 300 pixels.
    EXPECT_EQ(t.bounds(window, ElementId("row", 0)), (Bounds { { 0, 0 }, { 300, 20 } }));
    EXPECT_EQ(t.bounds(window, ElementId("row", 1)), (Bounds { { 0, 20 }, { 300, 20 } }));
    EXPECT_EQ(quads_of(window).size(), 10u);

    handle.scroll_to_item(500, ScrollStrategy::Top);
    window.refresh();
    t.run_until_parked();
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(built.front(), 0u) << "still measured";
    // Skips the measured row at the front. The check above for an empty list keeps begin() + 1
    // within range.
    EXPECT_EQ(std::vector<std::size_t>(built.begin() + 1, built.end()),
        (std::vector<std::size_t> { 500, 501, 502, 503, 504, 505, 506, 507, 508, 509 }));
    EXPECT_FALSE(t.bounds(window, ElementId("row", 0))) << "measured but out of view: not shown";
    EXPECT_EQ(t.bounds(window, ElementId("row", 500))->origin.y, 0);
    EXPECT_EQ(quads_of(window).size(), 10u);
}

TEST(FrameUniformList, RowsSitInsideItsPaddingOverItsBackground)
{
    TestApp t;
    // There is room for (200 - 20) / 20 = 9 rows but the list has 3, so the range has to stop at
    // the item count.
    auto& window = t.draw({ 300, 200 }, [&] {
        return div().size_full().flex().flex_col().child(uniform_list("rows", 3,
            [&](std::size_t first, std::size_t last, Window&, App&) {
                std::vector<AnyElement> rows;
                for (auto i = first; i < last; ++i)
                    rows.emplace_back(div().id(ElementId("row", i)).h(px(20)).w_full().bg(rgb(0x202020)));
                return rows;
            })
                                                             .flex_1()
                                                             .p(px(10))
                                                             .bg(rgb(0x0000ff)));
    });
    auto const quads = quads_of(window);
    // The list's own background and its three rows. The background comes first, as it lies under
    // them.
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(background_of(quads[0]), rgb(0x0000ff));
    EXPECT_EQ(quads[1].bounds, (Bounds { { 10, 10 }, { 280, 20 } }));
    // Two rows of 20 lie above it, below the padding of 10. Row widths lose the padding on both
    // sides: 300 - 20 = 280.
    EXPECT_EQ(t.bounds(window, ElementId("row", 2))->origin.y, 50);
}

TEST(FrameCanvas, PrepaintGetsBoundsAndHandsItsValueToPaint)
{
    TestApp t;
    std::optional<Bounds> painted;
    // What the first callback returns is kept by the canvas and handed to the second by reference.
    // Here it is 30 × 2 = 60, so the line runs from x 5 to x 65, beyond the canvas itself.
    t.draw({ 200, 200 }, [&] {
        return div().p(px(5)).child(canvas([](Bounds bounds, Window&, App&) { return bounds.size.width * 2; },
            [&](Bounds bounds, float& doubled, Window& w, App&) {
                painted = bounds;
                Path path;
                path.move_to(bounds.origin).line_to({ bounds.origin.x + doubled, bounds.origin.y });
                w.paint_path({ path, rgb(0x00ff00), StrokeStyle { 1, { 4, 4 } } });
            })
                                        .w(px(30))
                                        .h(px(10)));
    });
    // Set in the paint callback alone, so an empty value would mean that paint never ran.
    ASSERT_TRUE(painted);
    EXPECT_EQ(*painted, (Bounds { { 5, 5 }, { 30, 10 } }));
}

TEST(FrameCanvas, BoundsProbeAsksForTheNextFrameOnlyWhenItMoves)
{
    TestApp t;
    // Shared between the test and the closures: the tree is built anew each frame, and the record
    // has to outlast each of those canvases.
    auto recorded = std::make_shared<std::optional<Bounds>>();
    int width = 40;
    auto& window = t.draw({ 200, 200 }, [&] {
        return div().child(canvas(
            [recorded](Bounds bounds, Window& w, App&) {
                // The empty optional differs from any bounds, so the first frame always records.
                // Without this comparison each frame would ask for another, and the app would
                // never come to rest.
                if (*recorded != bounds) {
                    *recorded = bounds;
                    // The callback has nothing to do; asking for it is what brings about the next
                    // frame.
                    w.on_next_frame([](Window&, App&) {});
                }
            },
            [](Bounds, Window&, App&) {})
                               .w(px(static_cast<float>(width)))
                               .h(px(10)));
    });
    auto const frames = window.frame_count();
    EXPECT_EQ(frames, 2u) << "one frame to record, one that the record asked for";
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(window.frame_count(), frames + 1) << "unchanged bounds ask for nothing";
    width = 60;
    window.refresh();
    t.run_until_parked();
    // Counted from the first reading: one frame for the refresh with unchanged bounds, one that
    // meets the new width, and one which that asks for.
    EXPECT_EQ(window.frame_count(), frames + 3);
    EXPECT_EQ((*recorded)->size.width, 60);
}

// Counts runs and not glyphs. The cast turns the signed result of count_if into the unsigned type
// that the tests compare with.
std::size_t glyph_runs_in(Window const& window)
{
    return static_cast<std::size_t>(std::count_if(window.scene().primitives.begin(), window.scene().primitives.end(),
        [](Primitive const& primitive) { return std::holds_alternative<GlyphRun>(primitive.kind); }));
}

// Text whose box the clip cuts away paints no glyphs, unless its line overflows the box into
// what shows.
TEST(FrameText, TextClippedAwayPaintsNothingButOverflowIntoTheClipShows)
{
    TestApp t;
    // The call yields something true on failure. The test stops then, as glyph counts mean nothing
    // without the font.
    ASSERT_FALSE(t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-Regular.otf"));
    bool overflowing = false;
    // The margin puts the text's box at x -150 to -50, wholly left of the clip at 0 to 100.
    // whitespace_nowrap keeps the long text on one line, so it can run more than 150 pixels from
    // its start and reach the clip.
    auto& window = t.draw({ 300, 100 }, [&] {
        return div().w(px(100)).h(px(40)).overflow_hidden().child(
            div().ml(px(-150)).w(px(100)).whitespace_nowrap().child(
                overflowing ? "A line much longer than its box that runs on into the clip" : "Away"));
    });
    EXPECT_EQ(glyph_runs_in(window), 0u);
    overflowing = true;
    window.refresh();
    t.run_until_parked();
    EXPECT_GT(glyph_runs_in(window), 0u);
}

// A window that nothing changed since its last frame builds no frame and draws nothing:
// timers running out, the clock moving on and frames asked of the app cost no allocation. A
// frame built again the same draws nothing either, and a changed price only its own place.
TEST(FrameIdle, AWindowNothingChangedAllocatesNothingAndDrawsNothing)
{
    TestApp t;
    ASSERT_FALSE(t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-Regular.otf"));
    UniformListScrollHandle handle;
    std::string last = "Last 123.45";
    auto& window = t.draw({ 400, 300 }, [&] {
        return div()
            .size_full()
            .flex()
            .flex_col()
            .child(div().h(px(20)).child(last))
            .child(uniform_list("rows", 1'000,
                [](std::size_t first, std::size_t end, Window&, App&) {
                    std::vector<AnyElement> rows;
                    for (auto i = first; i < end; ++i)
                        rows.emplace_back(div().h(px(20)).child(std::to_string(i)));
                    return rows;
                })
                       .flex_1()
                       .track_scroll(handle));
    });
    // A copy, since later frames raise the counters. The checks below compare such snapshots with
    // one another.
    RepaintStats const first = t.repaints(window);
    EXPECT_EQ(first.frames, 1u);
    EXPECT_EQ(first.whole_repaints, 1u);

    window.refresh();
    t.run_until_parked();
    RepaintStats const rebuilt = t.repaints(window);
    EXPECT_EQ(rebuilt.frames, 2u);
    // The frame was built and counted, but its scene equalled the last one, so the number of
    // rectangles did not move.
    EXPECT_EQ(rebuilt.unchanged_frames, 1u);
    EXPECT_EQ(rebuilt.rectangles, first.rectangles) << "the same frame again draws no rectangle";

    last = "Last 123.50";
    window.refresh();
    t.run_until_parked();
    RepaintStats const changed = t.repaints(window);
    EXPECT_EQ(changed.whole_repaints, 1u);
    EXPECT_GT(changed.rectangles, rebuilt.rectangles);
    // The limit is 5% of 120,000, or 6,000 square pixels. The text's row alone covers 400 × 20 =
    // 8,000, so even drawing that whole row again would fail.
    EXPECT_LT(changed.area - rebuilt.area, 0.05 * 400 * 300) << "only the price is drawn again";

    auto const frames = window.frame_count();
    // Read last before the idle stretch. Anything added between here and the comparison below that
    // allocates, even a string in the test, would break it.
    auto const allocations = kovex::testing::allocation_count();
    t.run_until_parked();
    t.advance_clock(std::chrono::seconds(1));
    // False means that no window had a frame to draw, even when the app is asked outright.
    EXPECT_FALSE(t.app().draw_windows());
    EXPECT_EQ(kovex::testing::allocation_count(), allocations);
    EXPECT_EQ(window.frame_count(), frames);
    EXPECT_EQ(t.repaints(window).rectangles, changed.rectangles);
}

// Glyph runs are filled into the storage of runs of frames gone: after frames of longer,
// shorter and clipped texts, a frame paints the glyphs a window drawing it first paints.
TEST(FrameGlyphRuns, RunsFilledIntoStorageOfFramesGonePaintAsAFreshWindow)
{
    TestApp t;
    ASSERT_FALSE(t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-Regular.otf"));
    std::vector<std::string> texts;
    // Used for both windows. It reads texts by reference, so the fresh window shows the same last
    // set as the one that drew the earlier frames.
    auto const view = [&] {
        auto body = div().size_full().flex().flex_col().overflow_hidden();
        for (auto const& text : texts)
            body.child(div().h(px(20)).flex_shrink_0().child(text));
        return body;
    };
    texts = { "Bid 187.26 x 1,200", "Ask", "Last 187.27", "a long line of text to fill the storage" };
    // Rows are 20 pixels high and do not shrink, so three fit into a height of 60 and the fourth
    // starts right at the clip's edge.
    auto& window = t.draw({ 300, 60 }, view);
    // The sets mix longer, shorter and empty texts in the same places, so a run that kept glyphs
    // from a longer text before it would differ from the fresh one.
    for (auto const& frame : std::vector<std::vector<std::string>> {
             { "1", "22", "333", "4444" },
             { "Net change -0.40 (-0.21%)", "x", "Volume 12,345,678", "y" },
             { "z", "Bid 187.25", "", "Ask 187.29 x 300" },
         }) {
        texts = frame;
        window.refresh();
        t.run_until_parked();
    }
    auto& fresh = t.draw({ 300, 60 }, view);
    auto const runs = [](Window const& w) {
        std::vector<GlyphRun> runs;
        for (auto const& primitive : w.scene().primitives) {
            if (auto const* run = std::get_if<GlyphRun>(&primitive.kind))
                runs.push_back(*run);
        }
        return runs;
    };
    // Checked first, because two windows without any runs would also compare equal.
    ASSERT_EQ(runs(fresh).size(), 3u) << "the fourth row lies outside the window";
    EXPECT_EQ(runs(window), runs(fresh));
}

// Rows that clip their content and lie outside the scrolled view are neither measured nor
// prepainted; their element state lives on while hidden, and the frames paint what they would
// with every row drawn.
TEST(FrameHiddenContent, ClippedRowsOutOfViewAreSkippedAndKeepTheirState)
{
    TestApp t;
    ScrollHandle handle;
    std::vector<int> prepainted;
    std::vector<int> made(10, 0);
    std::vector<int> value(10, 0);
    auto& window = t.draw({ 200, 100 }, [&] {
        auto body = div().size_full().flex().flex_col().overflow_y_scroll().track_scroll(handle);
        for (int row = 0; row < 10; ++row) {
            // row is captured by value: the canvas is prepainted after the loop has ended and its
            // variable is gone.
            auto probe = canvas(
                [&, row](Bounds, Window& w, App&) {
                    prepainted.push_back(row);
                    auto state = w.element_state<Counter>(w.global_id(), [&] {
                        ++made[row];
                        return Counter {};
                    });
                    value[row] = ++state->value;
                },
                [](Bounds, Window&, App&) {});
            body.child(div()
                           .id(ElementId("row", static_cast<std::uint64_t>(row)))
                           .flex()
                           .flex_row()
                           .h(px(20))
                           .flex_shrink_0()
                           .overflow_hidden()
                           .child(std::move(probe).id("probe").w(px(50)))
                           .child(div().bg(rgb(0x00ff00)).w(px(50)).h(px(10))));
        }
        return body;
    });
    // The view is 100 pixels high and a row 20, so rows 0 to 4 fill it and the other five must not
    // run their probes.
    EXPECT_EQ(prepainted, (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(quads_of(window).size(), 5u);

    // The record is cleared before the frame, so that prepainted holds that frame's rows alone.
    // Scrolling down by y is an offset of -y.
    auto scroll_to = [&](float y) {
        prepainted.clear();
        handle.set_offset({ 0, -y });
        window.refresh();
        t.run_until_parked();
    };
    scroll_to(110);
    EXPECT_EQ(prepainted, (std::vector<int> { 5, 6, 7, 8, 9 })) << "row 5 shows half";
    EXPECT_EQ(quads_of(window).size(), 5u);
    scroll_to(0);
    EXPECT_EQ(prepainted, (std::vector<int> { 0, 1, 2, 3, 4 }));
    // Rows 0 to 4 were hidden for one frame and still found their old state. This differs from the
    // uniform list, where a row out of view is not in the tree at all and loses its state.
    EXPECT_EQ(made, (std::vector<int>(10, 1))) << "no state was made again";
    // Row 0 was prepainted in the first and third frames and row 5 only in the second, which gives
    // 2 and 1.
    EXPECT_EQ(value[0], 2) << "the hidden rows' state lived on, unused";
    EXPECT_EQ(value[5], 1);
    // Each green block stands to the right of its row's 50 pixel probe, and the rows are back at
    // their unscrolled heights.
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(quads_of(window)[static_cast<std::size_t>(row)].bounds.origin,
            (Point<Pixels> { 50, static_cast<float>(row) * 20 }));
}

// Rows that do not clip their content and lie below the view are neither laid out nor
// prepainted when nothing of their content can reach up into it. Content that can (pulled up by
// a margin, an offset or an inset, a shadow, glyphs over their line, an alignment that only the
// layout decides) is drawn, and every frame paints what it would with every row drawn.
TEST(FrameHiddenContent, UnclippedRowsBelowTheViewAreSkippedUnlessTheirContentReachesUp)
{
    // name labels a failure through SCOPED_TRACE, cell changes the plain cell of row 5, and
    // skipped says whether that row may be left out of the frame.
    struct Case {
        char const* name;
        // The cell of the first row below the view, which starts 5 pixels below its bottom edge.
        std::function<Div(Div)> cell;
        bool skipped;
    };
    // Row 5 starts at y 100 and the view ends at 95, so content must reach up by more than 5 to
    // show. This shadow is moved up by 15 to y 85, as are the cells with offsets of 15. The 40
    // pixel cell aligned to the end of its line starts at 120 - 40 = 80.
    BoxShadow const shadow_above { rgb(0x000000), { 0, -15 }, 0, 0 };
    std::vector<Case> const cases {
        { "a plain cell", [](Div cell) { return cell; }, true },
        { "a cell pulled down", [](Div cell) { return std::move(cell).mt(px(5)).relative().top(px(5)); }, true },
        { "a negative margin", [](Div cell) { return std::move(cell).mt(px(-15)); }, false },
        { "a relative offset", [](Div cell) { return std::move(cell).relative().top(px(-15)); }, false },
        { "an offset from the bottom", [](Div cell) { return std::move(cell).relative().bottom(px(15)); }, false },
        { "an absolute inset", [](Div cell) { return std::move(cell).absolute().top(px(-15)); }, false },
        { "a shadow above", [&](Div cell) { return std::move(cell).shadow({ shadow_above }); }, false },
        { "aligned to the end", [](Div cell) { return std::move(cell).h(px(40)).self_end(); }, false },
        { "text", [](Div cell) { return std::move(cell).child("Ask"); }, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp t;
        ASSERT_FALSE(t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-Regular.otf"));
        ScrollHandle handle;
        // Rows holding an element that describes nothing of its painting, which are never skipped.
        bool described = true;
        auto const view = [&] {
            auto body = div().size_full().flex().flex_col().overflow_y_scroll().track_scroll(handle);
            for (int row = 0; row < 8; ++row) {
                auto cell = div()
                                .id(ElementId("cell", static_cast<std::uint64_t>(row)))
                                .w(px(50))
                                .h(px(10))
                                .bg(rgb(0x00ff00));
                auto line = div().flex().flex_row().h(px(20)).flex_shrink_0().child(
                    row == 5 ? c.cell(std::move(cell)) : std::move(cell));
                // The canvas paints nothing, so it leaves the scene as it was, but it keeps its
                // row from being skipped. That yields the reference frame with all eight rows
                // drawn.
                if (!described)
                    line.child(canvas([](Bounds, Window&, App&) {}, [](Bounds, Window&, App&) {}));
                body.child(std::move(line));
            }
            return body;
        };
        auto& window = t.draw({ 200, 95 }, view);
        // An element of a skipped row is not found in the frame, so a null result is taken as the
        // sign of skipping.
        auto const drawn = [&](std::uint64_t row) { return t.element(window, ElementId("cell", row)) != nullptr; };
        EXPECT_TRUE(drawn(4));
        EXPECT_EQ(!drawn(5), c.skipped);
        EXPECT_FALSE(drawn(6));
        // Copied before described changes, since both windows build their trees from the same view
        // closure.
        auto const scene = window.scene().primitives;
        described = false;
        auto& every_row_drawn = t.draw({ 200, 95 }, view);
        // Makes sure the second window really drew the rows below. Otherwise the comparison of
        // scenes could hold between two frames that both skipped them.
        EXPECT_TRUE(t.element(every_row_drawn, ElementId("cell", 6)));
        EXPECT_EQ(scene, every_row_drawn.scene().primitives);

        // Has to be restored before the refresh, or no row could be skipped and the check of row 7
        // would fail.
        described = true;
        // The view now covers 40 to 135 of the content: row 5 at 100 and row 6 at 120 come in,
        // while row 7 starts at 140, again 5 pixels below the edge.
        handle.set_offset({ 0, -40 });
        window.refresh();
        t.run_until_parked();
        EXPECT_TRUE(drawn(5) && drawn(6)) << "scrolled into view";
        EXPECT_FALSE(drawn(7));
    }
}

// Content that paints outside every clip (a menu opened from a row) shows although its row
// lies outside the view.
TEST(FrameHiddenContent, ContentPaintedOutsideEveryClipIsNotSkipped)
{
    TestApp t;
    // The first child is 200 pixels high in a window of 100, so the row that opens the menu lies
    // wholly below the view and clips its content besides. The menu itself is placed by window
    // position, at 10, 10.
    auto& window = t.draw({ 200, 100 }, [] {
        return div()
            .size_full()
            .flex()
            .flex_col()
            .overflow_hidden()
            .child(div().h(px(200)).flex_shrink_0())
            .child(div().h(px(20)).flex_shrink_0().overflow_hidden().child(
                deferred(anchored().position({ 10, 10 }).child(div().id("menu").size(px(40)).bg(rgb(0xff0000))))));
    });
    ASSERT_EQ(quads_of(window).size(), 1u);
    EXPECT_EQ(quads_of(window)[0].bounds, (Bounds { { 10, 10 }, { 40, 40 } }));
}

// A row scrolled out of view that holds the focused field is not skipped: the field keeps
// taking keys.
TEST(FrameHiddenContent, ContentHoldingTheFocusIsNotSkipped)
{
    TestApp t;
    ScrollHandle handle;
    FocusHandle field;
    std::vector<std::string> typed;
    int prepainted = 0;
    // Row 0 alone holds the focusable field, and the canvas inside it counts how often that
    // content is prepainted.
    auto& window = t.draw({ 200, 100 }, [&] {
        auto body = div().size_full().flex().flex_col().overflow_y_scroll().track_scroll(handle);
        for (int row = 0; row < 10; ++row) {
            auto line = div()
                            .id(ElementId("row", static_cast<std::uint64_t>(row)))
                            .h(px(20))
                            .flex_shrink_0()
                            .overflow_hidden();
            if (row == 0) {
                line.child(
                    div()
                        .size_full()
                        .track_focus(field)
                        .on_key_down([&](KeyDownEvent const& event, Window&, App&) { typed.push_back(event.text); })
                        .child(canvas([&](Bounds, Window&, App&) { ++prepainted; }, [](Bounds, Window&, App&) {})));
            }
            body.child(std::move(line));
        }
        return body;
    });
    field.focus(window);
    t.run_until_parked();
    // The baseline is read after the focus has settled, so the number of frames needed until then
    // does not matter.
    int const focused = prepainted;
    // Row 0 is 20 pixels high, so it is now well above the view.
    handle.set_offset({ 0, -150 });
    window.refresh();
    t.run_until_parked();
    // A second frame with the row already hidden: the focus must keep it in the frame again, not
    // just in the one that scrolled it away.
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(prepainted, focused + 2) << "prepainted though out of view";
    // The key reaches the handler through the focus, which works as long as the field is part of
    // the drawn frame.
    t.press(window, "q");
    EXPECT_EQ(typed, std::vector<std::string> { "q" });
    window.blur();
    t.run_until_parked();
    window.refresh();
    t.run_until_parked();
    // The count stands still over both the blur and the refresh after it, so no frame drawn since
    // the focus left prepainted the row.
    EXPECT_EQ(prepainted, focused + 2) << "skipped again once the focus left";
}

} // namespace
} // namespace gui

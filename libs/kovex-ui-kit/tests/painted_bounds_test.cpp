// Where the open popovers of each window were painted: recorded by their probes at each frame,
// gone after the window's next frame once a popover stops being drawn, apart per window, and
// removed at once on request.
#include "kit_harness.h"

#include <kovex/kit/prim/painted_bounds.h>

#include <gmock/gmock.h>

namespace kovex::kit {
namespace {

// A window's top view as the main view is: it collects the live bounds at each render and
// draws a popover with a probe while it is open.
struct WithPopover {
    std::uint64_t key { next_registry_key() };
    bool open { true };
    float left { 20 };
    std::vector<gui::Bounds> collected;
    int renders { 0 };

    gui::AnyElement render(gui::Window& window, gui::Context<WithPopover>&)
    {
        ++renders;
        collected = collect_menu_bounds(window);
        auto page = gui::div();
        page.size_full();
        if (open)
            page.child(gui::div()
                           .absolute()
                           .left(gui::px(left))
                           .top(gui::px(10))
                           .w(gui::px(80))
                           .h(gui::px(40))
                           .child(menu_bounds_probe(key)));
        return gui::AnyElement(std::move(page));
    }
};

void set_open(gui::TestApp& t, gui::Entity<WithPopover> const& view, bool open)
{
    view.update(t.app(), [open](WithPopover& state, gui::Context<WithPopover>& cx) {
        state.open = open;
        cx.notify();
    });
    t.run_until_parked();
}

TEST(PaintedBounds, KeysCarryTheTopBitAndFollowEachOther)
{
    auto const first = next_registry_key();
    auto const second = next_registry_key();
    EXPECT_NE(first & (std::uint64_t(1) << 63), 0u);
    EXPECT_EQ(second, first + 1);
}

TEST(PaintedBounds, AnOpenPopoverIsFoundWhereItWasPaintedAndLeavesAfterTheFrameItIsNoLongerDrawnIn)
{
    gui::TestApp t;
    auto view = t.app().new_entity(WithPopover {});
    auto& window = t.open_window({ 300, 200 }, gui::AnyView(view));
    auto const key = view.read(t.app()).key;
    gui::Bounds const painted { { 20, 10 }, { 80, 40 } };
    EXPECT_EQ(menu_bounds_of(key, window.id()), painted);
    EXPECT_THAT(view.read(t.app()).collected, ::testing::ElementsAre(painted)) << "the new entry drew once more";

    auto& other = t.draw({ 100, 100 }, [] { return gui::AnyElement(gui::div()); });
    EXPECT_EQ(menu_bounds_of(key, other.id()), std::nullopt) << "another window's key";
    prune_stale_bounds(other);
    EXPECT_TRUE(menu_bounds_of(key, window.id())) << "another window's pruning leaves it";

    // Still drawn frame after frame: no frames are asked for while nothing changes.
    auto const frames = window.frame_count();
    t.run_until_parked();
    EXPECT_EQ(window.frame_count(), frames);

    auto const renders = view.read(t.app()).renders;
    set_open(t, view, false);
    EXPECT_EQ(menu_bounds_of(key, window.id()), std::nullopt);
    EXPECT_EQ(view.read(t.app()).renders, renders + 2) << "the pruning redrew the window once more";
    EXPECT_TRUE(view.read(t.app()).collected.empty());
}

TEST(PaintedBounds, AMovedPopoverIsRecordedAgainAndARemovalTakesEffectAtOnce)
{
    gui::TestApp t;
    auto view = t.app().new_entity(WithPopover {});
    auto& window = t.open_window({ 300, 200 }, gui::AnyView(view));
    auto const key = view.read(t.app()).key;
    view.update(t.app(), [](WithPopover& state, gui::Context<WithPopover>& cx) {
        state.left = 60;
        cx.notify();
    });
    t.run_until_parked();
    EXPECT_EQ(menu_bounds_of(key, window.id()), (gui::Bounds { { 60, 10 }, { 80, 40 } }));

    remove_bounds(key);
    EXPECT_EQ(menu_bounds_of(key, window.id()), std::nullopt);
    remove_bounds(key);
    remove_bounds(next_registry_key());
}

} // namespace
} // namespace kovex::kit

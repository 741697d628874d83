// The states kit controls keep between frames: made on the first render under a key, the same
// entity on later renders, apart per key, and a change redraws the view that made it.
#include "kit_harness.h"

#include <kovex/kit/prim/keyed_state.h>
#include <kovex/kit/prim/motion.h>

#include <gtest/gtest.h>

namespace kovex::kit {
namespace {

// Exercises per-key control state through a view that asks for two states on each render, records
// the entities it got and counts its renders. The first test changes a state or the view, runs the
// app until parked so that it redraws, and compares entity ids to tell a kept state from a new
// one. The second uses the view only as a dialog's content.
struct TwoControls {
    std::vector<gui::Entity<Hover>> seen;
    int renders { 0 };
    bool show { true };

    gui::AnyElement render(gui::Window& window, gui::Context<TwoControls>& cx)
    {
        ++renders;
        // Emptied first, so the indexes always belong to this render and a hidden one leaves none.
        seen.clear();
        if (show) {
            seen.push_back(keyed_control_state(window, "buy", Hover { true }, cx.app()));
            // The value passed counts only when the state is made: once "sell" is set to true, the
            // next render passes Hover {} again and true stays.
            seen.push_back(keyed_control_state(window, "sell", Hover {}, cx.app()));
        }
        return gui::AnyElement(gui::div().size_full());
    }
};

TEST(KeyedControlState, MadeOnceUnderEachKeyAndAChangeRedrawsTheViewThatMadeIt)
{
    gui::TestApp t;
    auto view = t.app().new_entity(TwoControls {});
    t.open_window({ 100, 100 }, gui::AnyView(view));
    // A copy, as the next render clears the view's own list.
    auto const first = view.read(t.app()).seen;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_TRUE(first[0].read(t.app()).hovered) << "made with its initial value";
    EXPECT_FALSE(first[1].read(t.app()).hovered);
    EXPECT_NE(first[0].id(), first[1].id()) << "apart per key";

    auto const renders = view.read(t.app()).renders;
    set_hover_state(first[1], true, t.app());
    t.run_until_parked();
    EXPECT_EQ(view.read(t.app()).renders, renders + 1) << "the change redraws the view";
    EXPECT_EQ(view.read(t.app()).seen[1].id(), first[1].id()) << "the same entity, kept";
    EXPECT_TRUE(view.read(t.app()).seen[1].read(t.app()).hovered);

    // A control not rendered for a frame loses its state; the next render starts afresh.
    view.update(t.app(), [](TwoControls& state, gui::Context<TwoControls>& cx) {
        state.show = false;
        cx.notify();
    });
    // Draws the frame without the controls. Without this run, both updates could end in a single
    // render with `show` true, and the states would be kept.
    t.run_until_parked();
    view.update(t.app(), [](TwoControls& state, gui::Context<TwoControls>& cx) {
        state.show = true;
        cx.notify();
    });
    t.run_until_parked();
    EXPECT_NE(view.read(t.app()).seen[1].id(), first[1].id());
    EXPECT_FALSE(view.read(t.app()).seen[1].read(t.app()).hovered);
}

TEST(KeyedControlState, ARootWithAnOpenDialogIsTold)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    // A window without the kit's root, for which the question must simply answer false.
    auto& plain = t.draw({ 100, 100 }, [] { return gui::AnyElement(gui::div()); });
    auto& rooted = testing::open_rooted_window(t, { 300, 200 });
    EXPECT_FALSE(root_has_open_dialog(plain, t.app()));
    EXPECT_FALSE(root_has_open_dialog(rooted, t.app()));
    auto dialog = t.app().new_entity(TwoControls {});
    expect_root(rooted, t.app()).update(t.app(), [&](Root& root, gui::Context<Root>& cx) {
        // Put straight into the root's list. The answer follows that list, so no frame has to be
        // drawn before asking again.
        root.open_dialogs.push_back(OpenDialog { gui::AnyView(dialog) });
        cx.notify();
    });
    EXPECT_TRUE(root_has_open_dialog(rooted, t.app()));
}

} // namespace
} // namespace kovex::kit

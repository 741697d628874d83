// The window's own title bar: a press and move on its free area moves the window, a double click
// maximises it, its controls never move it, its window controls act on the window, and it grows
// with the font size.
#include "kit_harness.h"

#include <kovex/kit/prim/root.h>
#include <kovex/kit/prim/title_bar.h>

#include <gtest/gtest.h>

#include <array>

namespace kovex::kit {
namespace {

// Drives a real title bar in a test window through simulated pointer input and checks what reaches
// the native window. The view puts one control, wrapped in no_drag, into a bar 42 pixels high and
// counts that control's clicks. One test sends presses, moves and clicks in a fixed order, because
// the native counters and flags carry over from step to step. The other redraws the same bar at
// two font scales and measures it.
struct Bar {
    int clicks { 0 };
    gui::AnyElement render(gui::Window& window, gui::Context<Bar>& cx)
    {
        std::vector<gui::AnyElement> children;
        auto self = cx.weak_entity();
        children.emplace_back(
            no_drag(gui::AnyElement(gui::div()
                                        .id("control")
                                        .w(gui::px(40))
                                        .h(gui::px(20))
                                        .on_click([self](gui::ClickEvent const&, gui::Window&, gui::App& app) {
                                            self.update(app, [](Bar& bar, gui::Context<Bar>&) { ++bar.clicks; });
                                        }))));
        return gui::AnyElement(gui::div().size_full().child(title_bar(gui::Pixels(42), std::move(children), window)));
    }
};

TEST(TitleBar, ItsFreeAreaMovesTheWindowAndItsControlsDoNot)
{
    testing::ThemeGuard theme;
    struct {
        gui::TestApp t;
    } h;
    auto bar = h.t.app().new_entity(Bar {});
    auto& window = h.t.open_window({ 800, 300 }, gui::AnyView(bar));
    auto* native = h.t.platform().native(window);
    ASSERT_NE(native, nullptr);

    gui::Point<gui::Pixels> const free_area { 400, 20 };
    h.t.mouse_down(window, free_area);
    h.t.mouse_move(window, { 410, 25 }, gui::MouseButton::Left);
    h.t.mouse_up(window, { 410, 25 });
    EXPECT_EQ(native->moves_started, 1);

    auto const control = h.t.bounds(window, "control").value().center();
    h.t.mouse_move(window, control);
    h.t.mouse_down(window, control);
    // The control is 40 wide, so 40 to the right of its centre is 20 past its edge. The press
    // began on the control, and that must count even once the pointer has left it.
    h.t.mouse_move(window, { control.x + 40, control.y }, gui::MouseButton::Left);
    h.t.mouse_up(window, { control.x + 40, control.y });
    EXPECT_EQ(native->moves_started, 1) << "a press on a control never moves the window";
    h.t.click(window, "control");
    // Exactly 1 also shows that the earlier drag, released outside the control, was not taken as a
    // click.
    EXPECT_EQ(bar.read(h.t.app()).clicks, 1);

    h.t.click(window, free_area);
    h.t.click(window, free_area);
    EXPECT_TRUE(native->maximized) << "a double click maximises";
    // The double click has left the window maximised, so this same button must now restore it.
    h.t.click(window, "title-bar-maximize");
    EXPECT_FALSE(native->maximized);
    h.t.click(window, "title-bar-minimize");
    EXPECT_TRUE(native->minimized);
}

// The bar and its window controls grow with the font size, as the text does.
TEST(TitleBar, GrowsWithTheFontSize)
{
    testing::ThemeGuard theme;
    struct Case {
        float font_scale;
        float height;
        float control_width;
    };
    for (auto const& [font_scale, height, control_width] : std::array<Case, 2> { {
             { 1.0f, 42, 46 },
             { 1.25f, 52.5f, 57.5f },
         } }) {
        gui::TestApp t;
        auto bar = t.app().new_entity(Bar {});
        auto& window = t.open_window({ 800, 300 }, gui::AnyView(bar));
        // The size changes after the window is open, so a refresh and a settled run must follow
        // before the bounds are read.
        window.set_rem_size(root_rem_size(font_scale));
        window.refresh();
        t.run_until_parked();
        auto const drawn = t.bounds(window, "title-bar");
        auto const close = t.bounds(window, "title-bar-close");
        ASSERT_TRUE(drawn && close) << font_scale;
        EXPECT_FLOAT_EQ(drawn->size.height, height) << font_scale;
        EXPECT_FLOAT_EQ(close->size.width, control_width) << font_scale;
    }
}

} // namespace
} // namespace kovex::kit

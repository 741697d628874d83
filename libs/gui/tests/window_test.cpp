// Top-level windows through the headless platform: options, closing and its event, the
// controls of a frameless window's own title bar, activation.
#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gui {
namespace {

// Each test drives a headless TestApp: it opens windows through a shared helper, acts on them as
// code or a user would, then compares the window's own state with what the platform's native
// double recorded. The helper wraps either an empty full-size view or a caller-supplied element
// builder, and drains pending work before handing the window back. Closing goes through queued
// work in places, so those tests park the app again before looking a window up by its id.
struct Blank {
    AnyElement render(Window&, Context<Blank>&) { return div().size_full(); }
};

struct Built {
    std::function<AnyElement()> build;
    AnyElement render(Window&, Context<Built>&) { return build(); }
};

// Returns a reference to a window the app owns, so it is good only until that window closes. An
// empty build gives a blank view. A builder is called at each render, so whatever it captures by
// reference must live as long as the window does.
Window& open(TestApp& t, WindowOptions const& options, std::function<AnyElement()> build = {})
{
    auto* window = t.app().open_window(options, [&](Window&, App& app) -> AnyView {
        if (!build)
            return AnyView(app.new_entity(Blank {}));
        // The view takes a copy of the callable, since the parameter is gone once this function
        // returns and rendering goes on after that.
        return AnyView(app.new_entity(Built { build }));
    });
    EXPECT_NE(window, nullptr);
    t.run_until_parked();
    return *window;
}

TEST(Windows, OpenCentredWithTheirOptionsAndNeverBelowTheirMinimumSize)
{
    TestApp t;
    WindowOptions options;
    options.title = "Chart";
    options.size = { 500, 328 };
    options.min_size = Size<Pixels> { 500, 328 };
    auto& window = open(t, options);
    auto* native = t.platform().native(window);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->title, "Chart");
    // Centring halves the spare room: (1920 - 500) / 2 = 710 and (1080 - 328) / 2 = 376.
    EXPECT_EQ(window.screen_bounds(), (Bounds { { 710, 376 }, { 500, 328 } })) << "centred on the 1920 by 1080 display";
    EXPECT_EQ(window.display(), DisplayId { 1 });
    // Only the width is under its minimum, so 100 becomes 500 while 600 stands, which shows the
    // sides are clamped separately.
    window.request_resize({ 100, 600 });
    EXPECT_EQ(window.viewport_size(), (Size<Pixels> { 500, 600 })) << "each side kept at its minimum";

    // An explicit origin replaces the centring, even with the size and minimum unchanged.
    options.origin = Point<Pixels> { 40, 30 };
    EXPECT_EQ(open(t, options).screen_bounds().origin, (Point<Pixels> { 40, 30 }));
}

TEST(Windows, ACentredWindowLargerThanItsDisplayOpensInsideItsWorkArea)
{
    struct Case {
        Size<Pixels> work_area;
        Bounds opened;
    };
    // The main window asks for 1600 by 900 and allows 1280 by 720.
    for (auto const& [work_area, opened] : {
             Case { { 1920, 1080 }, { { 160, 90 }, { 1600, 900 } } },
             Case { { 1280, 720 }, { { 0, 0 }, { 1280, 720 } } },
             Case { { 1366, 700 }, { { 0, -10 }, { 1366, 720 } } }, // never below the minimum
         }) {
        TestApp t;
        // The display must be in place before the window opens, as the opening bounds are worked
        // out from it. Both rectangles are equal, so these cases do not tell full bounds from work
        // area.
        t.platform().set_displays({ DisplayInfo { DisplayId { 1 }, { {}, work_area }, { {}, work_area }, 1, true } });
        WindowOptions options;
        options.size = { 1600, 900 };
        options.min_size = Size<Pixels> { 1280, 720 };
        auto& window = open(t, options);
        EXPECT_EQ(window.screen_bounds(), opened) << work_area.width << " by " << work_area.height;
        EXPECT_EQ(window.viewport_size(), opened.size);
    }
}

TEST(Windows, AClosedWindowIsHeardOnceAndAHandlerThatRefusesKeepsItOpen)
{
    TestApp t;
    std::vector<WindowId> closed;
    auto const subscription = t.app().on_window_closed([&](WindowId id, App&) { closed.push_back(id); });
    auto& window = open(t, {});
    // The id is kept by value because the reference may not be used after the close, and lookup by
    // id is how the test sees that the window is gone.
    auto const id = window.id();
    bool allow = false;
    // The handler reads allow by reference, so flipping the flag later changes its answer without
    // registering it again.
    window.on_should_close([&](Window&, App&) { return allow; });
    EXPECT_FALSE(t.platform().user_close(window));
    window.request_close();
    t.run_until_parked();
    EXPECT_EQ(t.app().window(id), &window) << "the handler refused both";
    EXPECT_TRUE(closed.empty());
    allow = true;
    window.request_close();
    t.run_until_parked();
    EXPECT_EQ(t.app().window(id), nullptr);
    // Comparing the whole list proves one notification with the right id, and none left over from
    // the refused attempts.
    EXPECT_EQ(closed, std::vector<WindowId> { id });

    auto& other = open(t, {});
    t.app().close_window(other);
    t.run_until_parked();
    EXPECT_EQ(closed.size(), 2u) << "closed by the App, heard too";
    t.app().quit();
    EXPECT_TRUE(t.platform().quit_requested());
    EXPECT_EQ(t.app().open_window({}, [](Window&, App& app) { return AnyView(app.new_entity(Blank {})); }), nullptr)
        << "no window opens while the App quits";
}

TEST(Windows, AFramelessWindowsTitleBarMovesMaximisesMinimisesAndCloses)
{
    TestApp t;
    WindowOptions options;
    options.size = { 400, 300 };
    options.frameless = true;
    int stopped_presses = 0;
    auto& window = open(t, options, [&] {
        // The 34-pixel bar spans 400: presets takes x 0 to 40, the three buttons take 298 to 400,
        // and the flexible filler between them is plain drag area.
        return div().size_full().child(
            div()
                .id("title-bar")
                .flex()
                .w_full()
                .h(px(34))
                .window_control_area(WindowControlArea::Drag)
                .child(div().id("presets").w(px(40)).h_full().on_mouse_down(MouseButton::Left,
                    [&](MouseDownEvent const&, Window& w, App&) {
                        ++stopped_presses;
                        // Stopping propagation keeps the press from reaching the bar's drag area,
                        // so the following move cannot start a window move.
                        w.stop_propagation();
                    }))
                .child(div().flex_1())
                .child(div().id("minimize").w(px(34)).h_full().window_control_area(WindowControlArea::Minimize))
                .child(div().id("maximize").w(px(34)).h_full().window_control_area(WindowControlArea::Maximize))
                .child(div().id("close").w(px(34)).h_full().window_control_area(WindowControlArea::Close)));
    });
    auto& native = *t.platform().native(window);
    EXPECT_TRUE(native.frameless);
    t.mouse_down(window, { 200, 10 });
    EXPECT_EQ(native.moves_started, 0) << "a press alone moves nothing";
    t.mouse_move(window, { 210, 12 }, MouseButton::Left);
    // A second move with the button still held checks that one drag does not start another window
    // move.
    t.mouse_move(window, { 220, 14 }, MouseButton::Left);
    t.mouse_up(window, { 220, 14 });
    EXPECT_EQ(native.moves_started, 1) << "the move starts once";
    // Time passes so that the earlier press at this same point is not counted towards the double
    // click.
    t.advance_clock(std::chrono::seconds(1));
    t.click(window, { 200, 10 });
    t.click(window, { 200, 10 });
    EXPECT_TRUE(window.is_maximized()) << "a double click maximises";
    t.click(window, "maximize");
    EXPECT_FALSE(window.is_maximized()) << "the button restores";
    // x = 20 lies inside the 40-pixel presets control, unlike the drag at x = 200.
    t.mouse_down(window, { 20, 10 });
    t.mouse_move(window, { 30, 10 }, MouseButton::Left);
    t.mouse_up(window, { 30, 10 });
    EXPECT_EQ(stopped_presses, 1);
    EXPECT_EQ(native.moves_started, 1) << "a control that stops the press keeps the window where it is";
    t.click(window, "minimize");
    EXPECT_TRUE(window.is_minimized());
    auto const id = window.id();
    t.click(window, "close");
    EXPECT_EQ(t.app().window(id), nullptr);
}

TEST(Windows, TheNewestWindowIsActiveAndActivatingAnotherMovesIt)
{
    TestApp t;
    auto& first = open(t, {});
    EXPECT_TRUE(first.is_window_active());
    auto& second = open(t, {});
    EXPECT_TRUE(second.is_window_active());
    EXPECT_FALSE(first.is_window_active());
    // Minimised first, so that the later check shows activate restoring the window as well as
    // moving the active state.
    first.minimize();
    first.activate();
    EXPECT_TRUE(first.is_window_active());
    EXPECT_FALSE(first.is_minimized()) << "activating restores it";
    EXPECT_FALSE(second.is_window_active());
    second.set_visible(false);
    EXPECT_FALSE(second.is_visible());
}

} // namespace
} // namespace gui

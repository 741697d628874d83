// The dialog layer of a rooted window: the scrim and its strength by preset, the dialogs' enter
// and exit animations, their order, and what reaches the pointer.
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/kit/prim/dialog.h>
#include <kovex/kit/prim/notification.h>
#include <kovex/kit/tokens/tokens.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

using namespace std::chrono_literals;
using testing::open_rooted_window;

// Drives dialogs through the root's two lists, open and closing, and checks the frame each change
// produces. A test builds a window, makes dialogs backed by panel views, and moves them from one
// list to the other as an owner would. It then advances the test clock by hand and reads back
// positions, painted alpha, paint order and click counts. Each edit of the lists draws a frame
// without moving the clock, so a check straight after it sees an animation at its very start. The
// expected numbers come from two curves, a cubic ease out and a cubic ease in.
constexpr gui::Size<gui::Pixels> window_size { 800, 600 };

// A box of a fixed size and fill under an id, counting the clicks it takes: a dialog.
struct Panel {
    std::string id;
    gui::Size<gui::Pixels> size;
    gui::Hsla fill { gui::white() };
    // Shared, because the panel is moved into an entity and its click handler is rebuilt on each
    // render. The test keeps its own pointer to the same counter and can read it from outside.
    std::shared_ptr<int> clicks { std::make_shared<int>(0) };

    gui::AnyElement render(gui::Window&, gui::Context<Panel>&)
    {
        return gui::AnyElement(
            gui::div()
                .id(id)
                .w(gui::px(size.width))
                .h(gui::px(size.height))
                .bg(fill)
                .on_click([clicks = clicks](gui::ClickEvent const&, gui::Window&, gui::App&) { ++*clicks; }));
    }
};

// A rooted window over a page that counts the clicks reaching it.
struct DialogWindow {
    // The order of these three members matters: the window's initialiser uses both the app and the
    // counter, so they must be constructed first.
    gui::TestApp t;
    std::shared_ptr<int> page_clicks { std::make_shared<int>(0) };
    gui::Window& window;

    DialogWindow()
        : window(open(t, page_clicks))
    {
    }

    // Static, since it runs while the window reference is still being initialised. It takes what
    // it needs as arguments, and the render callback keeps the counter alive by holding its own
    // copy of the pointer.
    static gui::Window& open(gui::TestApp& t, std::shared_ptr<int> clicks)
    {
        testing::load_fonts_and_icons(t);
        return open_rooted_window(t, window_size, [clicks](gui::Window&, gui::App&) {
            return gui::AnyElement(gui::div().id("page").size_full().on_click(
                [clicks](gui::ClickEvent const&, gui::Window&, gui::App&) { ++*clicks; }));
        });
    }

    // A dialog: a panel and the count of the clicks it took.
    struct Dialog {
        // Also the dialog's identity: closing it finds the open entry by this view's entity id, so
        // the same object has to be passed to both calls.
        gui::AnyView view;
        std::shared_ptr<int> clicks;
    };
    Dialog dialog(std::string id, gui::Size<gui::Pixels> size, gui::Hsla fill = gui::white())
    {
        Panel panel { std::move(id), size, fill };
        // Copied out before the panel is moved into its entity on the next line.
        auto clicks = panel.clicks;
        return { gui::AnyView(t.app().new_entity(std::move(panel))), std::move(clicks) };
    }

    // Changes the root's dialog lists as a dialog's owner would, then draws the frame.
    void change(std::function<void(Root&)> const& edit)
    {
        auto root = root_of(window, t.app());
        // A failed assertion leaves just this helper; the calling test goes on.
        ASSERT_TRUE(root);
        root->update(t.app(), [&](Root& state, gui::Context<Root>& cx) {
            edit(state);
            cx.notify();
        });
        // Lets the notified root redraw, so the queries below see the edited lists. No animation
        // time passes here.
        t.run_until_parked();
    }
    void open_dialog(Dialog const& dialog)
    {
        change([&](Root& root) { root.open_dialogs.push_back(OpenDialog { dialog.view }); });
    }
    // The dialog leaves the open list for the closing one.
    void start_closing(Dialog const& dialog)
    {
        // Both edits happen in one update, so no frame is drawn in which the dialog is in neither
        // list. The dialog joins the closing list even if no open entry matched.
        change([&](Root& root) {
            std::erase_if(root.open_dialogs,
                [&](OpenDialog const& open) { return open.view.entity_id() == dialog.view.entity_id(); });
            root.closing_dialogs.push_back(dialog.view);
        });
    }
    void remove_closing()
    {
        // Empties the whole list, whatever number of dialogs is closing.
        change([](Root& root) { root.closing_dialogs.clear(); });
    }

    // Looks the element up afresh on each call; null when the frame has no dialog layer.
    gui::RenderedElement const* layer() { return t.element(window, "dialog-layer"); }
    float scrim_alpha()
    {
        // A layer without a fill also reads as 0, so tests that expect 0 check separately that the
        // layer is there.
        auto const fill = testing::background_of(layer());
        return fill ? fill->a : 0;
    }
    int clicks_at(gui::Point<gui::Pixels> point, std::shared_ptr<int> const& counter)
    {
        // Reports the difference, so one counter can serve several checks in a test.
        int const before = *counter;
        t.click(window, point);
        return *counter - before;
    }
};

// The place a dialog of this size takes when centred in the window.
gui::Point<gui::Pixels> centred(gui::Size<gui::Pixels> size)
{
    // For a 200 by 100 dialog in the 800 by 600 window this gives (300, 250).
    return { (window_size.width - size.width) / 2, (window_size.height - size.height) / 2 };
}

// A dialog's place and painted alpha, from the last frame.
struct DialogPose {
    gui::Point<gui::Pixels> origin;
    float alpha;
};

DialogPose pose_of(DialogWindow& w, char const* id)
{
    auto const* element = w.t.element(w.window, id);
    if (!element) {
        // Records a failure without stopping, as a function that returns a value cannot use the
        // fatal assertions. The caller gets a zeroed pose.
        ADD_FAILURE() << "no " << id;
        return {};
    }
    return { element->bounds.origin, testing::painted_alpha(w.window, element->bounds) };
}

struct PoseAt {
    // Total time since the check began, not the step from the previous entry.
    gui::Duration after;
    float below; // px under the centred place
    float alpha;
};

// Moves the clock to each time in turn (counted from now) and checks the dialog there.
void expect_poses(DialogWindow& w, char const* id, gui::Size<gui::Pixels> size, std::vector<PoseAt> const& poses)
{
    // The entries must be in ascending order, because the clock is moved by the difference to the
    // one before: 0, 100, 200 and 500 ms become steps of 0, 100, 100 and 300 ms.
    gui::Duration elapsed {};
    for (auto const& expected : poses) {
        w.t.advance_clock(expected.after - elapsed);
        elapsed = expected.after;
        SCOPED_TRACE(std::chrono::duration_cast<std::chrono::milliseconds>(expected.after).count());
        auto const pose = pose_of(w, id);
        EXPECT_NEAR(pose.origin.x, centred(size).x, 1e-3);
        EXPECT_NEAR(pose.origin.y - centred(size).y, expected.below, 1e-3);
        EXPECT_NEAR(pose.alpha, expected.alpha, 1e-3);
    }
}

TEST(DialogLayer, WithoutADialogThereIsNoLayerAndClicksReachTheContent)
{
    testing::ThemeGuard theme;
    DialogWindow w;
    EXPECT_FALSE(w.layer());
    EXPECT_FALSE(root_dialog_layer(w.window, w.t.app()));
    EXPECT_EQ(w.clicks_at({ 400, 300 }, w.page_clicks), 1);

    // Once the last closing dialog left its list the layer goes too.
    auto const dialog = w.dialog("dialog", { 200, 100 });
    w.open_dialog(dialog);
    EXPECT_TRUE(w.layer());
    // The point (10, 10) lies outside the centred dialog, which covers 300 to 500 by 250 to 350,
    // so this click meets the scrim and not the panel.
    EXPECT_EQ(w.clicks_at({ 10, 10 }, w.page_clicks), 0) << "the scrim blocks the pointer";
    w.start_closing(dialog);
    // Far longer than the exit animation. The layer stays even so: emptying the closing list
    // removes it, not the end of the animation.
    w.t.advance_clock(1s);
    EXPECT_TRUE(w.layer());
    w.remove_closing();
    EXPECT_FALSE(w.layer());
    EXPECT_EQ(w.clicks_at({ 400, 300 }, w.page_clicks), 1);
}

TEST(DialogLayer, TheScrimFadesInToThePresetsStrengthOverTheWholeWindow)
{
    testing::ThemeGuard theme;
    set_classic_themes(true);
    struct Case {
        ThemePreset preset;
        float strength;
    };
    for (auto const& [preset, strength] : {
             Case { ThemePreset::Light, 0.3f },
             Case { ThemePreset::AyuLight, 0.3f },
             Case { ThemePreset::CatppuccinLatte, 0.3f },
             Case { ThemePreset::SolarizedLight, 0.3f },
             Case { ThemePreset::Dark, 0.5f },
             Case { ThemePreset::Black, 0.5f },
             Case { ThemePreset::Nord, 0.5f },
             Case { ThemePreset::SolarizedDark, 0.5f },
         }) {
        SCOPED_TRACE(std::string(theme_preset_name(preset)));
        // A new window for each preset, so that every pass starts without a dialog and sees the
        // fade from its beginning.
        DialogWindow w;
        set_theme_preset(preset, w.t.app());
        w.open_dialog(w.dialog("dialog", { 200, 100 }));
        ASSERT_TRUE(w.layer());
        EXPECT_EQ(w.layer()->bounds, (gui::Bounds { { 0, 0 }, window_size }));
        EXPECT_NEAR(w.scrim_alpha(), 0, 1e-6);
        w.t.advance_clock(75ms);
        // Half of the 150 ms fade: 1 − 0.5³ = 0.875, so the alpha is 0.2625 for a strength of 0.3
        // and 0.4375 for 0.5.
        EXPECT_NEAR(w.scrim_alpha(), 0.875f * strength, 1e-4) << "eased out";
        w.t.advance_clock(75ms);
        EXPECT_NEAR(w.scrim_alpha(), strength, 1e-6);
        auto const fill = *testing::background_of(w.layer());
        // A lightness of 0 is black whatever the hue and saturation.
        EXPECT_EQ(fill.l, 0) << "black";
        w.t.advance_clock(1s);
        EXPECT_NEAR(w.scrim_alpha(), strength, 1e-6) << "and stays";
    }
}

TEST(DialogLayer, APresetSwitchWhileADialogIsOpenChangesTheStrengthInTheNextFrame)
{
    testing::ThemeGuard theme;
    DialogWindow w;
    w.open_dialog(w.dialog("dialog", { 200, 100 }));
    // Past the 150 ms fade, so the change below is due to the preset alone.
    w.t.advance_clock(200ms);
    ASSERT_NEAR(w.scrim_alpha(), 0.5f, 1e-6);
    set_theme_preset(ThemePreset::Light, w.t.app());
    w.window.refresh();
    // The clock stands still here, so the new strength has to apply at once and not through
    // another fade.
    w.t.run_until_parked();
    EXPECT_NEAR(w.scrim_alpha(), 0.3f, 1e-6);
}

TEST(DialogLayer, TheOnlyOpenDialogClosingFadesTheScrimOutFromFullStrength)
{
    testing::ThemeGuard theme;
    DialogWindow w;
    auto const dialog = w.dialog("dialog", { 200, 100 });
    w.open_dialog(dialog);
    w.t.advance_clock(50ms);
    // A third of the way in, the alpha is 0.5 × (1 − (2/3)³), about 0.35.
    ASSERT_LT(w.scrim_alpha(), 0.4f) << "still fading in";

    w.start_closing(dialog);
    // The fade out does not continue from the 0.35 reached so far; it jumps to 0.5 and runs down
    // from there.
    EXPECT_NEAR(w.scrim_alpha(), 0.5f, 1e-6) << "from full strength";
    auto const pose = pose_of(w, "dialog");
    // After 50 ms of its entrance the dialog was still about 2.4 px low and partly transparent.
    // Closing puts it at its centred place with full alpha in the same frame.
    EXPECT_EQ(pose.origin, centred({ 200, 100 })) << "the dialog's exit starts from its own beginning";
    EXPECT_NEAR(pose.alpha, 1, 1e-6);
    w.t.advance_clock(75ms);
    // The scrim eases out in this direction too: 0.875 of the way is done at half time, leaving
    // 0.125. The dialog's own exit eases in, so it is still mostly visible at that moment.
    EXPECT_NEAR(w.scrim_alpha(), 0.125f * 0.5f, 1e-4);
    w.t.advance_clock(75ms);
    EXPECT_NEAR(w.scrim_alpha(), 0, 1e-6);
    ASSERT_TRUE(w.layer()) << "as long as the dialog is in the closing list";
    // A scrim faded to nothing still blocks the page while the layer exists.
    EXPECT_EQ(w.clicks_at({ 10, 10 }, w.page_clicks), 0);
}

TEST(DialogAnimations, ADialogRisesIntoItsCentredPlaceFadingInAndSinksFadingOutShielded)
{
    testing::ThemeGuard theme;
    DialogWindow w;
    gui::Size<gui::Pixels> const size { 200, 100 };
    auto const dialog = w.dialog("dialog", size);
    w.open_dialog(dialog);
    // Eased out over 200 ms: 1 − (1 − t)³, from 8 px low.
    expect_poses(w, "dialog", size,
        {
            { 0ms, 8, 0 },
            { 100ms, 1, 0.875f },
            { 200ms, 0, 1 },
            { 500ms, 0, 1 },
        });
    gui::Point<gui::Pixels> const middle { 400, 300 };
    // The middle of the window is inside the centred panel, so the panel's own counter is the one
    // to watch.
    EXPECT_EQ(w.clicks_at(middle, dialog.clicks), 1) << "an open dialog takes clicks";

    // The exit's times count from this frame, and the second list of poses starts again at 0 ms.
    // Its last entry, at 2 s, checks that the dialog holds its sunken, invisible end pose until it
    // leaves the closing list.
    w.start_closing(dialog);
    // Eased in over 150 ms: t³, to 4 px low.
    expect_poses(w, "dialog", size,
        {
            { 0ms, 0, 1 },
            { 75ms, 0.5f, 0.875f },
            { 150ms, 4, 0 },
            { 2s, 4, 0 },
        });
    // The dialog still lies under this point, invisible, but no longer takes the click.
    EXPECT_EQ(w.clicks_at(middle, dialog.clicks), 0) << "shielded";
    EXPECT_EQ(w.clicks_at({ 10, 10 }, w.page_clicks), 0) << "the window stays blocked";
}

TEST(DialogLayer, TwoOpenDialogsAreBothCentredTheLaterAboveEachWithItsOwnAnimation)
{
    testing::ThemeGuard theme;
    DialogWindow w;
    gui::Size<gui::Pixels> const small { 200, 100 };
    gui::Size<gui::Pixels> const large { 300, 150 };
    auto const first = w.dialog("first", small);
    auto const second = w.dialog("second", large, gui::rgb(0xdddddd));
    w.open_dialog(first);
    w.t.advance_clock(100ms);
    w.open_dialog(second);
    // The first dialog is halfway through its 200 ms, so 8 × 0.5³ = 1 px is left. Opening the
    // second does not restart it.
    EXPECT_NEAR(pose_of(w, "first").origin.y - centred(small).y, 1, 1e-3);
    EXPECT_NEAR(pose_of(w, "second").origin.y - centred(large).y, 8, 1e-3) << "the newer one starts its own";

    w.t.advance_clock(300ms);
    EXPECT_EQ(pose_of(w, "first").origin, centred(small));
    EXPECT_EQ(pose_of(w, "second").origin, centred(large));
    // A higher index is painted later and so lies on top. A panel's quad is found by its bounds,
    // which is why the two dialogs differ in size. A quad that is not found counts as 0, and the
    // strict comparisons fail if both are missing.
    auto const paint_order
        = [&](char const* id) { return testing::quad_index(w.window, *w.t.bounds(w.window, id)).value_or(0); };
    EXPECT_LT(paint_order("first"), paint_order("second"));

    // Closing dialogs lie below the open ones, whatever their order was.
    w.start_closing(second);
    // No time has passed since closing began, so the second dialog is still in its centred place
    // and the change in order comes from the lists alone.
    EXPECT_GT(paint_order("first"), paint_order("second"));
}

TEST(DialogLayer, ANotificationPushedWhileADialogIsOpenIsDrawnAboveTheScrim)
{
    testing::ThemeGuard theme;
    DialogWindow w;
    auto& app = w.t.app();
    w.open_dialog(w.dialog("dialog", { 200, 100 }));
    w.t.advance_clock(200ms);
    bool clicked = false;
    auto notification = info_notification("Order filled");
    // The handler writes to a local variable through a reference, so the click has to happen
    // before the test body ends.
    notification.action = std::make_shared<Notification::Action const>(
        [&](gui::ClickEvent const&, gui::Window&, gui::App&) { clicked = true; });
    push_notification(w.window, std::move(notification), app);
    w.t.run_until_parked();
    // Gives the card time to reach the full alpha checked below.
    w.t.advance_clock(300ms);

    auto const card = *w.t.bounds(w.window, "notification");
    // The scrim's quad is identified by the layer's bounds, which span the window.
    auto const scrim = testing::quad_index(w.window, w.layer()->bounds);
    auto const card_quad = testing::quad_index(w.window, card);
    ASSERT_TRUE(scrim && card_quad);
    EXPECT_LT(*scrim, *card_quad) << "painted after the scrim";
    EXPECT_NEAR(testing::painted_alpha(w.window, card), 1, 1e-6) << "not dimmed";
    // The same scrim keeps clicks from the page, so the card has to lie above it for the pointer
    // as well as in paint order.
    w.t.click(w.window, card.center());
    EXPECT_TRUE(clicked) << "the pointer reaches it through the scrim";
}

// A dialog as the program draws one: a title and a line of text on a popover card.
struct ConfirmDialog {
    // Only the width is fixed; the height follows from the wrapped text and the padding. Colours
    // are looked up in the theme on each render, so one view suits both presets.
    gui::AnyElement render(gui::Window&, gui::Context<ConfirmDialog>& cx)
    {
        return gui::AnyElement(gui::div()
                                   .id("confirm")
                                   .w(gui::px(300))
                                   .flex()
                                   .flex_col()
                                   .gap_y(gui::px(8))
                                   .p_x(gui::px(20))
                                   .p_y(gui::px(16))
                                   .bg(theme_color(&ThemePalette::popover, cx.app()))
                                   .border(gui::px(1))
                                   .border_color(theme_color(&ThemePalette::border, cx.app()))
                                   .rounded(gui::px(8))
                                   .child(gui::div().font_weight(600).child("Cancel order?"))
                                   .child(gui::div()
                                              .text_size(gui::rems(0.875f))
                                              .text_color(theme_color(&ThemePalette::text_muted, cx.app()))
                                              .child("The limit order to buy 100 shares at 42.10 will be withdrawn.")));
    }
};

TEST(DialogLayer, LooksAsKeptOverItsScrimInALightAndADarkPreset)
{
    // Gives the scrim a title and a filled band to darken, so its strength shows in the picture.
    auto const page = [](gui::Window&, gui::App& app) {
        return gui::AnyElement(gui::div()
                                   .id("page")
                                   .size_full()
                                   .p_x(gui::px(24))
                                   .p_y(gui::px(20))
                                   .child(gui::div().font_weight(600).child("Open orders"))
                                   .child(gui::div()
                                              .mt(gui::px(12))
                                              .h(gui::px(60))
                                              .rounded(gui::px(6))
                                              .bg(theme_color(&ThemePalette::surface_muted, app))));
    };
    testing::expect_light_and_dark_snapshots(
        "dialog-over-scrim", { 480, 320 },
        [](gui::TestApp& t, gui::Window& window) {
            auto const dialog = t.app().new_entity(ConfirmDialog {});
            // The window comes from the snapshot helper here, so the root's list is edited
            // directly, with the same steps of update, notify and run.
            root_of(window, t.app())->update(t.app(), [&](Root& root, gui::Context<Root>& cx) {
                root.open_dialogs.push_back(OpenDialog { gui::AnyView(dialog) });
                cx.notify();
            });
            t.run_until_parked();
            // Longer than both the 150 ms scrim fade and the 200 ms entrance, so the picture shows
            // the dialog at rest.
            t.advance_clock(250ms);
        },
        page);
}

} // namespace
} // namespace kovex::kit

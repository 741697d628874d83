// The main window's render: the intro, the title bar's variants, the settings page's layer, the
// housekeeping of each frame, the menus' panel, and the root's own actions.
#include "app_state_harness.h"

#include <kovex/app/actions/app_actions.h>
#include <kovex/app/actions/app_menus.h>
#include <kovex/app/inter_fonts.h>
#include <kovex/app/shell/dock_presets_anchor.h>
#include <kovex/app/shell/intro_layer.h>
#include <kovex/app/shell/main_window_actions.h>
#include <kovex/app/shell/title_bar_texts.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/root.h>
#include <kovex/kit/prim/select/select_state.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/web_view.h>
#include <gui/snapshot.h>
#include <gui/test_platform.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::app {
namespace {

using namespace std::chrono_literals;
using testing::AppHarness;

// The times go straight into intro_frame, so no window or clock is needed. The first argument is
// how long the intro has run, the second how long its fade has run, with nullopt while no fade is
// under way.
TEST(StartUpIntro, MarkAndLettersFollowTheirTimesAndTheLayerFadesAsAWhole)
{
    auto const start = intro_frame(0ms, std::nullopt);
    EXPECT_EQ(start.mark_opacity, 0.0f);
    EXPECT_FLOAT_EQ(start.mark_offset, 43.2f);
    for (float opacity : start.letter_opacity)
        EXPECT_EQ(opacity, 0.0f);
    EXPECT_EQ(start.layer_opacity, 1.0f);

    // The mark is in place at 782 ms; the first letter starts then and the last is done by 1700.
    auto const placed = intro_frame(782ms, std::nullopt);
    EXPECT_NEAR(placed.mark_offset, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(placed.mark_opacity, 1.0f);
    EXPECT_NEAR(placed.letter_opacity[0], 0.0f, 1e-3f);
    // Checked at the end time itself and long after it: the last frame must hold, without the
    // letters running past full opacity or the mark moving off its place.
    for (auto at : { 1700ms, 5000ms }) {
        auto const end = intro_frame(at, std::nullopt);
        for (float opacity : end.letter_opacity)
            EXPECT_FLOAT_EQ(opacity, 1.0f);
        EXPECT_EQ(end.mark_offset, 0.0f);
    }

    // The fade eases in and out over 350 ms while the letters go on underneath.
    EXPECT_NEAR(intro_frame(900ms, 175ms).layer_opacity, 0.5f, 1e-4f);
    // At 87.5 ms a quarter of the fade is over. Easing in by the square takes off 2 × 0.25² =
    // 0.125 and leaves 0.875, where a straight fade would leave 0.75; the half-way value above
    // can't tell the two apart.
    EXPECT_NEAR(intro_frame(900ms, 87500us).layer_opacity, 0.875f, 1e-4f);
    EXPECT_EQ(intro_frame(900ms, 350ms).layer_opacity, 0.0f);
    EXPECT_GT(intro_frame(900ms, 175ms).letter_opacity[0], 0.0f);
}

TEST(CanvasZoom, StepsStayWithinTheirRangeAndKeepTheViewportCentre)
{
    struct Case {
        float zoom;
        bool in;
        float expected;
    };
    // A step multiplies or divides by 1.2 and is then held between 0.2 and 1.2. So 1.1 in gives
    // 1.32, cut to 1.2, and 0.22 out gives 0.183, raised to 0.2; a canvas already at the limit
    // stays there.
    for (auto const& c : std::initializer_list<Case> {
             { 1.1f, true, 1.2f }, { 1.2f, true, 1.2f }, { 0.22f, false, 0.2f }, { 1.0f, false, 1.0f / 1.2f } }) {
        CanvasFacts canvas;
        canvas.zoom = c.zoom;
        EXPECT_FLOAT_EQ(canvas_zoom_step(canvas, c.in).zoom, c.expected) << c.zoom << (c.in ? " in" : " out");
    }
    CanvasFacts canvas;
    canvas.zoom = 1.0f;
    canvas.pan = { 10, 20 };
    canvas.viewport = gui::Size<float> { 800, 600 };
    auto const step = canvas_zoom_step(canvas, true);
    // The pan is the canvas point at the viewport's top left corner. The centre lies at 10 + 400 =
    // 410 before the step; afterwards half the width covers 400 / 1.2 = 333.33, so the pan must be
    // 76.67 to keep 410 in the middle. The height works the same way: 20 + 300 - 250 = 70.
    EXPECT_NEAR(step.pan.x, 10 + 400 - 400 / 1.2f, 1e-3f);
    EXPECT_NEAR(step.pan.y, 20 + 300 - 300 / 1.2f, 1e-3f);
    // With no viewport size there is no centre to hold, so the zoom may change but the pan has to
    // come back as it was.
    canvas.viewport.reset();
    EXPECT_EQ(canvas_zoom_step(canvas, true).pan, canvas.pan) << "no viewport, no pan";
}

TEST(TitleBarTexts, NameTheModeInForceFirstAndTheVersionInFull)
{
    EXPECT_EQ(mode_tooltip_text(WorkspaceMode::Dock), "Dock layout — switch to Canvas");
    EXPECT_EQ(mode_tooltip_text(WorkspaceMode::Canvas), "Canvas layout — switch to Dock");
    // The two empty strings must leave no trace: neither the "-" nor the "+" may appear without a
    // text to follow it.
    EXPECT_EQ(update_button_label({ 1, 2, 3, "", "" }), "Restart to Update (1.2.3)");
    EXPECT_EQ(update_button_label({ 1, 2, 3, "beta.1", "7" }), "Restart to Update (1.2.3-beta.1+7)");
}

// A main view whose shell facts a test sets, recording the commands it is given.
class ShellMainView final : public MainViewPort {
public:
    // These are plain fields: setting one notifies nobody, so a test that needs the title bar
    // redrawn must bring on a render itself.
    WorkspaceMode mode { WorkspaceMode::Dock };
    CanvasFacts canvas;
    std::vector<std::string> calls;
    // Unset until apply_shell_state is first called, so a call that never came can be told from
    // one that reported false.
    std::optional<bool> settings_visible;
    std::optional<gui::AnyView> workspace;

    std::optional<gui::AnyView> view(gui::App&) override { return workspace; }
    WorkspaceMode workspace_mode(gui::App&) override { return mode; }
    CanvasFacts canvas_facts(gui::App&) override { return canvas; }
    // Keeps the first flag and drops the second, which FocusingMainView records. Nothing goes into
    // calls, so tests can expect that list to be empty even after the settings have opened and
    // closed.
    void apply_shell_state(gui::App&, bool visible, bool) override { settings_visible = visible; }
    void show_dock_widget(gui::App&, int kind) override { calls.push_back("show_dock_widget " + std::to_string(kind)); }
    void leave_canvas_tab(gui::App&) override { calls.emplace_back("leave_canvas_tab"); }
    void set_active_canvas_tab(gui::App&, std::size_t tab) override
    {
        calls.push_back("set_active_canvas_tab " + std::to_string(tab));
    }
    void set_canvas_zoom_and_pan(gui::App&, float zoom, gui::Point<float>) override
    {
        // std::to_string writes six decimals, so 1.2 becomes "1.200000" and its first four
        // characters "1.20". The pan isn't recorded; the CanvasZoom test covers it.
        calls.push_back("zoom " + std::to_string(zoom).substr(0, 4));
    }
    void save_canvas_layout(gui::App&) override { calls.emplace_back("save_canvas_layout"); }
    void toggle_ai_chat_panel(gui::App&) override { calls.emplace_back("toggle_ai_chat_panel"); }
    void open_widget_picker(gui::App&) override { calls.emplace_back("open_widget_picker"); }
};

// Has a version waiting from the start, which is what brings the restart button into the title
// bar.
class ReadyUpdater final : public UpdaterPort {
public:
    std::optional<ReadyVersion> ready_version(gui::App&) override { return ReadyVersion { 1, 2, 3, "", "" }; }
};

// The state drawn as the main window's root, with the main view above.
struct ShellHarness {
    // Declared before the harness because members are built in that order and the factory below
    // hands out this pointer. A test keeps the same object the shell uses, so it can set facts and
    // read calls at any time.
    std::shared_ptr<ShellMainView> main_view = std::make_shared<ShellMainView>();
    // Both lambdas hold this, so a ShellHarness must stay where it was built and can't be copied
    // or moved.
    AppHarness harness { testing::HarnessOptions { [this](AppStateOptions& options) {
        options.views.main_view = [this](AppState const&, gui::App&) { return main_view; };
    } } };

    ShellHarness()
    {
        // The intro finished its motion: it holds its last frame and asks for none.
        harness.update([](AppState& s, gui::Context<AppState>& cx) {
            // Two seconds is past the 1700 ms at which the last letter is done. The time is set
            // back before the state becomes the window's root, so the window draws no moving
            // intro.
            s.intro_created_at = cx.app().clock().now() - std::chrono::seconds(2);
        });
        auto& window = harness.window;
        window.set_root_view(gui::AnyView(kit::window_root(gui::AnyView(harness.state), window, app())));
        window.refresh();
        harness.test.run_until_parked();
    }
    gui::App& app() { return harness.app(); }
    // Draws a frame before it looks, so the answer fits the state as it is now and not the last
    // frame. An id that the frame doesn't hold gives null and so false. Tests also call it just to
    // have a fresh frame to measure.
    bool shows(char const* id)
    {
        harness.window.draw();
        return harness.test.element(harness.window, gui::ElementId(id)) != nullptr;
    }
    // Runs fn on the state and then notifies, since writing to the fields alone would not make the
    // window render again. The queued work is finished before it returns, so a test can check the
    // result on its next line.
    template<typename F>
    void change(F&& fn)
    {
        harness.update([&](AppState& s, gui::Context<AppState>& cx) {
            fn(s);
            cx.notify();
        });
        harness.test.run_until_parked();
    }
    // Sends the action through the window and finishes the work it queued, so its effects can be
    // checked straight away.
    void dispatch(gui::AnyAction action)
    {
        harness.window.dispatch_action(action);
        harness.test.run_until_parked();
    }
};

// Walks one window through its variants in turn: signed out, signed out with an update ready,
// signed in with the dock, and signed in with the canvas. Each stage starts from the state the one
// before left behind.
TEST(MainWindowTitleBar, ShowsWhatItsVariantHolds)
{
    ShellHarness shell;
    EXPECT_TRUE(shell.shows("title-bar"));
    EXPECT_TRUE(shell.shows("intro")) << "the intro runs over a new window";
    EXPECT_FALSE(shell.shows("toggle-mode")) << "signed out: the logo only";
    EXPECT_FALSE(shell.shows("update-restart"));

    // The restart button must appear even while signed out, without bringing the signed-in buttons
    // along.
    shell.change([](AppState& s) { s.views.updater = std::make_shared<ReadyUpdater>(); });
    EXPECT_TRUE(shell.shows("update-restart"));
    EXPECT_FALSE(shell.shows("settings-toggle"));

    shell.change([](AppState& s) {
        // Taken away again so that the check below can show the restart button going once no
        // version is ready.
        s.views.updater.reset();
        s.signed_in = true;
        s.intro_phase = IntroPhase::Gone;
    });
    EXPECT_FALSE(shell.shows("intro"));
    for (char const* id : { "toggle-mode", "oet-toggle", "ai-chat-toggle", "settings-toggle", "dock-presets-toggle",
             "symbol-search-slot" })
        EXPECT_TRUE(shell.shows(id)) << id;
    EXPECT_FALSE(shell.shows("canvas-tabs"));
    EXPECT_FALSE(shell.shows("update-restart"));
    auto const presets = shell.harness.test.bounds(shell.harness.window, gui::ElementId("dock-presets-toggle"));
    // Both are optional and are dereferenced next, so the test has to stop here if the button was
    // not drawn or left no bounds for the menu.
    ASSERT_TRUE(presets && dock_presets_button_bounds());
    EXPECT_EQ(dock_presets_button_bounds()->origin.x, presets->origin.x) << "the menu's anchor follows the button";

    shell.main_view->mode = WorkspaceMode::Canvas;
    // The mode was changed on the main view, which notifies nobody. An empty change supplies the
    // notification, so that the title bar is rendered again and asks for the mode.
    shell.change([](AppState&) {});
    EXPECT_TRUE(shell.shows("canvas-tabs"));
    EXPECT_FALSE(shell.shows("dock-presets-toggle"));
    EXPECT_FALSE(shell.shows("symbol-search-slot"));
}

// Where the bar is short of room the symbol search gives way down to its least width, so that
// the buttons beside it never run over the window's controls.
TEST(MainWindowTitleBar, TheSearchGivesWayBeforeTheButtonsReachTheWindowControls)
{
    ShellHarness shell;
    shell.change([](AppState& s) {
        s.signed_in = true;
        s.intro_phase = IntroPhase::Gone;
    });
    // Reads the layout of the last frame drawn, so the loop calls shows() after each resize to
    // draw one at the new width first.
    auto const bounds
        = [&](char const* id) { return shell.harness.test.bounds(shell.harness.window, gui::ElementId(id)); };
    // At 1600 there is room for the search at its full 340; at 760 there isn't, and it has to
    // shrink, though not below 160.
    for (float const width : { 1600.0f, 760.0f }) {
        shell.harness.window.resize({ width, 800 });
        ASSERT_TRUE(shell.shows("symbol-search-slot"));
        auto const search = bounds("symbol-search-slot");
        auto const buttons = bounds("title-bar-right");
        auto const minimize = bounds("title-bar-minimize");
        ASSERT_TRUE(search && buttons && minimize) << width;
        EXPECT_LE(buttons->right(), minimize->left() + 0.5f) << "the buttons run over the window controls at " << width;
        EXPECT_LE(search->right(), buttons->left()) << width;
        EXPECT_GE(search->size.width, 160.0f) << width;
        // Compares two truths: the search must be exactly 340 wide in the wide window and must not
        // be in the narrow one. Without the second half, 760 might be too wide to squeeze anything
        // and the checks above would prove little.
        EXPECT_EQ(search->size.width == 340.0f, width == 1600.0f) << "the search keeps its width while it fits";
    }
}

// ShowSettings works as a toggle: sent while the page is open, it closes it. The state's flag
// drops at once, while the layer stays drawn until its delay is over.
TEST(MainWindowSettingsPage, ItsLayerGoes340MillisecondsAfterItClosesUnlessItReopens)
{
    ShellHarness shell;
    shell.dispatch(gui::AnyAction(actions::ShowSettings {}));
    EXPECT_TRUE(shell.harness.read().settings_open);
    EXPECT_TRUE(shell.shows("settings-page"));
    // The main view is told as well as the state. Comparing the optional with true also fails if
    // the call never came.
    EXPECT_EQ(shell.main_view->settings_visible, true);

    shell.dispatch(gui::AnyAction(actions::ShowSettings {}));
    EXPECT_FALSE(shell.harness.read().settings_open);
    EXPECT_TRUE(shell.shows("settings-page")) << "its exit plays";
    // 339 ms and then 1 ms more meet the delay at its edge: the layer is still there at 339 and
    // gone at 340.
    shell.harness.test.advance_clock(339ms);
    EXPECT_TRUE(shell.shows("settings-page"));
    shell.harness.test.advance_clock(1ms);
    EXPECT_FALSE(shell.shows("settings-page"));

    // Reopened within the delay, the pending removal is dropped.
    shell.dispatch(gui::AnyAction(actions::ShowSettings {}));
    // The dispatch above opened the page and this one closes it, which starts a new delay of 340
    // ms.
    shell.dispatch(gui::AnyAction(actions::ShowSettings {}));
    shell.harness.test.advance_clock(200ms);
    shell.dispatch(gui::AnyAction(actions::ShowSettings {}));
    // The page was reopened 200 ms into the delay, so a removal still pending would fall due 140
    // ms into this wait. Waiting 500 ms runs well past that point.
    shell.harness.test.advance_clock(500ms);
    EXPECT_TRUE(shell.shows("settings-page"));

    // The widget picker stays shut while the page is open.
    shell.dispatch(gui::AnyAction(actions::AddWidget {}));
    EXPECT_TRUE(shell.main_view->calls.empty());
}

// A workspace that is one web page from edge to edge.
struct WebPageWorkspace {
    std::shared_ptr<gui::PlatformWebView> page;

    gui::AnyElement render(gui::Window&, gui::Context<WebPageWorkspace>&)
    {
        return gui::AnyElement(gui::web_view(page).size_full());
    }
};

TEST(MainWindowSettingsPage, HidesTheWorkspacesWebPagesWhileItShows)
{
    ShellHarness shell;
    auto page = shell.app().create_web_view(shell.harness.window, {});
    ASSERT_TRUE(page);
    // Set before the change below, whose notification brings on the render that picks the
    // workspace up.
    shell.main_view->workspace = gui::AnyView(shell.app().new_entity(WebPageWorkspace { page }));
    shell.change([](AppState& s) { s.signed_in = true; });
    // The test platform's own record of the page just made, the last in its list. Its visible flag
    // is what the native side was told, which the element tree doesn't show.
    auto& native = *shell.harness.test.platform().web_views.back();
    ASSERT_TRUE(native.visible);

    shell.dispatch(gui::AnyAction(actions::ShowSettings {}));
    // The page slides down into place, frame by frame.
    for (int frame = 0; frame < 30; ++frame) {
        shell.harness.test.advance_clock(16ms);
        shell.harness.window.draw();
    }
    EXPECT_FALSE(native.visible) << "a native page would stand above the settings";
    shell.dispatch(gui::AnyAction(actions::ShowSettings {}));
    // Longer than the 340 ms for which the closed page's layer stays. The shows() call below then
    // draws a frame without it before the native flag is read.
    shell.harness.test.advance_clock(500ms);
    ASSERT_FALSE(shell.shows("settings-page"));
    EXPECT_TRUE(native.visible) << "back once the page went";
    EXPECT_TRUE(native.holes.empty());
}

TEST(MainWindowActions, WidgetsOrCanvasTabsZoomAndSignedInOnlyCommands)
{
    ShellHarness shell;
    // A reference to the main view's own list: clear() empties it in place, so each check below
    // sees just the calls made since the last clear.
    auto& calls = shell.main_view->calls;
    // In dock mode the command goes to the dock widget of kind 1. The same action is sent again
    // below in canvas mode, where it picks tab 1 instead.
    shell.dispatch(gui::AnyAction(actions::ShowOptionChain {}));
    EXPECT_EQ(calls, (std::vector<std::string> { "show_dock_widget 1" }));
    calls.clear();
    shell.dispatch(gui::AnyAction(actions::ZoomIn {}));
    EXPECT_TRUE(calls.empty()) << "no zoom in dock mode";
    shell.dispatch(gui::AnyAction(actions::ToggleAiChat {}));
    EXPECT_TRUE(calls.empty()) << "signed out";

    shell.main_view->mode = WorkspaceMode::Canvas;
    shell.main_view->canvas.tab_count = 3;
    shell.main_view->canvas.active_tab = 1;
    shell.dispatch(gui::AnyAction(actions::ShowOptionChain {}));
    EXPECT_TRUE(calls.empty()) << "tab 1 is the active one";
    shell.main_view->canvas.active_tab = 0;
    shell.dispatch(gui::AnyAction(actions::ShowOptionChain {}));
    // The comparison fixes the order too: the old tab is left before the new one becomes active,
    // and the layout is saved last, so that the saved file has the new tab.
    EXPECT_EQ(
        calls, (std::vector<std::string> { "leave_canvas_tab", "set_active_canvas_tab 1", "save_canvas_layout" }));
    calls.clear();
    // This command asks for the fifth tab, index 4, but the canvas has three, 0 to 2. It must do
    // nothing: neither pick a tab that doesn't exist nor fall back to the dock.
    shell.dispatch(gui::AnyAction(actions::ShowOrderHistory {}));
    EXPECT_TRUE(calls.empty()) << "no fifth tab";
    // This command has no canvas tab to go to, so it reaches its dock widget whatever the mode is.
    shell.dispatch(gui::AnyAction(actions::ShowTimeSales {}));
    EXPECT_EQ(calls, (std::vector<std::string> { "show_dock_widget 6" })) << "the hidden dock in canvas mode";
    calls.clear();
    // One step from 1.1 would be 1.32 and is cut to 1.2, recorded as "1.20". The new zoom is set
    // first and saved after.
    shell.main_view->canvas.zoom = 1.1f;
    shell.dispatch(gui::AnyAction(actions::ZoomIn {}));
    EXPECT_EQ(calls, (std::vector<std::string> { "zoom 1.20", "save_canvas_layout" }));
    calls.clear();
    // The same chat command that was ignored above now gets through, with sign-in the one thing
    // changed for it since the mode was switched.
    shell.change([](AppState& s) { s.signed_in = true; });
    shell.dispatch(gui::AnyAction(actions::ToggleAiChat {}));
    shell.dispatch(gui::AnyAction(actions::AddWidget {}));
    EXPECT_EQ(calls, (std::vector<std::string> { "toggle_ai_chat_panel", "open_widget_picker" }));
}

TEST(MainWindowRender, PostsQueuedNotificationsWithTheirSoundsAndRefillsTheAccountPicker)
{
    ShellHarness shell;
    // Queues everything in a single change, so that the render it brings on has to empty the queue
    // and refill the picker together.
    shell.change([](AppState& s) {
        s.pending_notifications.push_back(
            pending_notification(kit::NotificationKind::Error, "one", NotificationSound::Alert));
        s.pending_notifications.push_back(
            pending_notification(kit::NotificationKind::Info, "two", NotificationSound::Silent));
        s.pending_notifications.push_back(
            pending_notification(kit::NotificationKind::Info, "three", NotificationSound::Beep));
        s.accounts = { { "A1", "Margin ••01", false }, { "S2", "Cash ••02", true } };
        s.selected_account = "S2";
        s.account_picker_dirty = true;
    });
    EXPECT_TRUE(shell.harness.read().pending_notifications.empty());
    // Alert and Beep each sound once and Silent doesn't, so three notifications make two beeps.
    EXPECT_EQ(shell.harness.test.platform().beeps, 2);
    // The state holds a handle to the picker, not the picker itself: the inner read fetches the
    // handle, the outer one what it points to.
    auto const& picker = shell.harness.read(shell.harness.read().account_picker);
    EXPECT_EQ(picker.items, (std::vector<std::string> { "Margin ••01", "Cash ••02" }));
    // The picker selects by position while the state selects by id, so "S2" has to be found in the
    // accounts and turned into index 1.
    EXPECT_EQ(picker.selected, std::optional<std::size_t>(1));
    EXPECT_FALSE(shell.harness.read().account_picker_dirty);
}

} // namespace
} // namespace kovex::app

namespace kovex::app {
namespace {

TEST(MainWindowMenus, TheMenuButtonListsTheMenusAndAnItemDispatchesItsAction)
{
    ShellHarness shell;
    // The panel lists what this registers, so it has to run before the menu is opened.
    set_app_menus(shell.app());
    int presses = 0;
    shell.app().set_global(
        ActivationPressGlobal { [&](gui::MouseDownEvent const&, gui::Window&, gui::App&) { ++presses; } });
    int abouts = 0;
    auto const about = shell.app().on_action<actions::About>([&](actions::About const&, gui::App&) { ++abouts; });
    EXPECT_FALSE(shell.shows("app-menu"));
    shell.harness.test.click(shell.harness.window, gui::ElementId("app-menu-toggle"));
    ASSERT_TRUE(shell.shows("app-menu"));
    EXPECT_TRUE(shell.harness.read().app_menu_open);
    // Read after the first click and before the next, so exactly one press is due. The press must
    // be heard although the button handles it too.
    EXPECT_EQ(presses, 1) << "every press in the window is heard first";
    // "About Kovex" is the first item of the first menu.
    shell.harness.test.click(shell.harness.window, gui::ElementId("app-menu-item", 0));
    EXPECT_EQ(abouts, 1);
    EXPECT_FALSE(shell.shows("app-menu")) << "a chosen item closes the menus";

    shell.harness.test.click(shell.harness.window, gui::ElementId("app-menu-toggle"));
    ASSERT_TRUE(shell.shows("app-menu"));
    shell.harness.test.click(shell.harness.window, gui::Point<gui::Pixels> { 900, 600 });
    EXPECT_FALSE(shell.shows("app-menu")) << "a press outside closes them";
}

// Whether `inner` lies wholly inside `outer`.
bool lies_inside(gui::Bounds inner, gui::Bounds outer)
{
    // Edges that touch count as inside, so an entry flush with the edge of its container passes.
    // There is no tolerance for rounding.
    return inner.left() >= outer.left() && inner.right() <= outer.right() && inner.top() >= outer.top()
        && inner.bottom() <= outer.bottom();
}

TEST(MainWindowMenus, OpenedByAClickTheKeysMoveTheHighlightAndEnterChoosesWhereverThePointerIs)
{
    ShellHarness shell;
    kit::install_menus(shell.app());
    register_inter_fonts(shell.app());
    set_app_menus(shell.app());
    int abouts = 0;
    auto const about = shell.app().on_action<actions::About>([&](actions::About const&, gui::App&) { ++abouts; });
    auto& t = shell.harness.test;
    auto& window = shell.harness.window;
    window.resize({ 1600, 900 });
    t.run_until_parked();
    // The ids of the entries that can be chosen, in the order shown. Other kinds of item are
    // skipped but still counted in i, so the numbers may have gaps: the third item of the second
    // menu is 102. Ids stay distinct as long as a menu has no more than 100 items.
    std::vector<gui::ElementId> entries;
    auto const& menus = app_menus(shell.app());
    for (std::size_t m = 0; m < menus.size(); ++m)
        for (std::size_t i = 0; i < menus[m].items.size(); ++i)
            if (std::holds_alternative<MenuActionItem>(menus[m].items[i]))
                entries.emplace_back("app-menu-item", m * 100 + i);
    // With only two entries "end" would find the highlight already on the last one and show
    // nothing. From three on, each of the steps below has to move it.
    ASSERT_GT(entries.size(), 2u);
    // The entry the keys highlight, by the background only it has while the pointer is away.
    auto const highlighted = [&]() -> std::optional<std::size_t> {
        // Keeps the last match, so a highlight left behind on a later entry gives a wrong index
        // instead of being hidden by the right one.
        std::optional<std::size_t> found;
        for (std::size_t e = 0; e < entries.size(); ++e)
            if (auto const* entry = t.element(window, entries[e]); entry && entry->style.background)
                found = e;
        return found;
    };

    t.click(window, gui::ElementId("app-menu-toggle"));
    ASSERT_TRUE(shell.shows("app-menu"));
    // Taken once: scrolling moves the entries within the panel, and each one is measured against
    // this same frame.
    auto const panel = *t.bounds(window, "app-menu");
    // An entry under the pointer has a background as well, which would pass for the keys'
    // highlight. The check below makes sure that this point is really off the panel.
    t.mouse_move(window, { 900, 600 });
    ASSERT_FALSE(panel.contains({ 900, 600 }));
    // Opening by a click highlights nothing yet, which is why the first "down" below lands on
    // entry 0 and not on 1.
    EXPECT_FALSE(highlighted());

    struct Step {
        char const* key;
        std::size_t highlighted;
    };
    for (auto const& [key, expected] : std::vector<Step> {
             { "down", 0 },
             { "down", 1 },
             { "end", entries.size() - 1 },
             { "up", entries.size() - 2 },
             { "home", 0 },
         }) {
        EXPECT_TRUE(t.press(window, key)) << key;
        EXPECT_EQ(highlighted(), expected) << key;
        auto const entry = t.bounds(window, entries[expected]);
        ASSERT_TRUE(entry) << key;
        EXPECT_TRUE(lies_inside(*entry, panel)) << key << " brings the entry into view";
    }
    // "home" left the highlight on entry 0 and the pointer is still off the panel, so Enter can
    // only have gone by the highlight.
    t.press(window, "enter");
    EXPECT_EQ(abouts, 1) << "Enter chose the highlighted \"About Kovex\"";
    EXPECT_FALSE(shell.shows("app-menu"));
}

// The thumbs painted in the scrollbar's colour that stand upright.
std::vector<gui::Bounds> upright_thumbs(gui::Window& window)
{
    // Thumbs have no id to look up, so they are found in the painted scene by the theme's colour.
    // Hue, saturation and lightness must match exactly; alpha is left out, so how strongly the
    // thumb is painted doesn't matter.
    auto const rest = kit::theme_color(&kit::ThemePalette::scrollbar_thumb, window.app());
    std::vector<gui::Bounds> found;
    for (auto const& primitive : window.scene().primitives) {
        // Other primitives give a null quad, and a quad whose background isn't a plain colour
        // gives a null fill. Both are passed over.
        auto const* quad = std::get_if<gui::Quad>(&primitive.kind);
        auto const* fill = quad ? std::get_if<gui::Hsla>(&quad->background) : nullptr;
        if (fill && fill->h == rest.h && fill->s == rest.s && fill->l == rest.l
            && quad->bounds.size.height > quad->bounds.size.width)
            found.push_back(quad->bounds);
    }
    return found;
}

TEST(MainWindowMenus, AMenuCutToItsWindowKeepsItsScrollbarDrawnAndItsThumbFollowsTheEntries)
{
    ShellHarness shell;
    kit::install_menus(shell.app());
    register_inter_fonts(shell.app());
    set_app_menus(shell.app());
    auto& t = shell.harness.test;
    auto& window = shell.harness.window;
    // Only 400 high, so that the menus can't fit and the panel has to scroll.
    window.resize({ 1280, 400 });
    t.run_until_parked();
    t.click(window, gui::ElementId("app-menu-toggle"));
    ASSERT_TRUE(shell.shows("app-menu"));
    t.mouse_move(window, { 1200, 380 });
    // The pointer leaves first and the clock moves after it, so a bar that hides when left alone
    // would be gone by the time it is looked for.
    t.advance_clock(std::chrono::seconds(5));
    t.run_until_parked();
    auto const panel = *t.bounds(window, "app-menu");
    auto const thumbs_in_panel = [&] {
        auto thumbs = upright_thumbs(window);
        // Other scrollbars in the window share the colour, so just those inside the panel are
        // kept. The scene is read afresh on each call, which lets the same helper serve before and
        // after the scroll.
        std::erase_if(thumbs, [&](gui::Bounds thumb) { return !lies_inside(thumb, panel); });
        return thumbs;
    };
    auto const thumbs = thumbs_in_panel();
    ASSERT_EQ(thumbs.size(), 1U) << "the cut menu's bar is drawn with the pointer away, long after it opened";
    EXPECT_GE(thumbs[0].right(), panel.right() - 12) << "along its right edge";
    // A thumb shorter than half the panel means that less than half of the entries' height shows,
    // so there is plenty left to scroll.
    EXPECT_LT(thumbs[0].size.height, panel.size.height / 2) << "its length is the share shown";
    // Negative lines move on towards the end of the list, so the thumb has to go down.
    t.scroll_wheel(window, panel.center(), gui::ScrollDelta::lines({ 0, -3 }));
    t.run_until_parked();
    auto const moved = thumbs_in_panel();
    ASSERT_EQ(moved.size(), 1U);
    EXPECT_GT(moved[0].top(), thumbs[0].top()) << "the thumb follows the entries";
}

TEST(MainWindowMenus, AtSixteenHundredByNineHundredEveryEntryShowsWholeOrScrollsIntoViewAndTheCaptionsStandApart)
{
    ShellHarness shell;
    register_inter_fonts(shell.app());
    set_app_menus(shell.app());
    auto& t = shell.harness.test;
    auto& window = shell.harness.window;
    window.resize({ 1600, 900 });
    t.run_until_parked();
    t.click(window, gui::ElementId("app-menu-toggle"));
    ASSERT_TRUE(shell.shows("app-menu"));
    // A picture for a person to look at: nothing below reads it, but the test fails if it can't be
    // written.
    EXPECT_TRUE(gui::write_png(gui::snapshot(window),
        (std::filesystem::current_path() / "test-artefacts" / "app-menus-1600x900.png").string()));

    gui::Bounds const screen { { 0, 0 }, { 1600, 900 } };
    auto const panel = *t.bounds(window, "app-menu");
    EXPECT_TRUE(lies_inside(panel, screen)) << "the panel ends at " << panel.bottom();
    // What the panel shows of its content: inside its 1 px border.
    gui::Bounds const shown { { panel.left() + 1, panel.top() + 1 }, { panel.size.width - 2, panel.size.height - 2 } };
    auto const& menus = app_menus(shell.app());
    std::optional<float> entry_height;
    // The last entry passed, carried over from one menu to the next. It is kept as an id and not
    // as bounds because the wheel moves it, so its place has to be measured again when the caption
    // is compared with it.
    std::optional<gui::ElementId> entry_above;
    for (std::size_t m = 0; m < menus.size(); ++m) {
        SCOPED_TRACE(menus[m].label);
        bool first_of_menu = true;
        for (std::size_t i = 0; i < menus[m].items.size(); ++i) {
            // Items that aren't actions are skipped, yet i still counts them, which keeps the ids
            // in step with those the panel gives its entries.
            auto const* action = std::get_if<MenuActionItem>(&menus[m].items[i]);
            if (!action)
                continue;
            SCOPED_TRACE(action->label);
            auto const id = gui::ElementId("app-menu-item", m * 100 + i);
            auto entry = t.bounds(window, id);
            ASSERT_TRUE(entry) << "not drawn";
            // Below what the panel shows: the wheel over the panel brings it up, a line at a time.
            for (int turns = 0; entry->bottom() > shown.bottom() && turns < 100; ++turns) {
                t.scroll_wheel(window, panel.center(), gui::ScrollDelta::lines({ 0, -1 }));
                entry = t.bounds(window, id);
            }
            EXPECT_TRUE(lies_inside(*entry, shown) && lies_inside(*entry, screen))
                << "from " << entry->top() << " to " << entry->bottom() << ", shown from " << shown.top() << " to "
                << shown.bottom();
            // Not squeezed to fit: the least a row of the kit's menus is tall.
            EXPECT_GE(entry->size.height, 24);
            // The first entry sets the height and the others must equal it, so a row squeezed in a
            // later menu is noticed even if it is still 24 high.
            if (!entry_height)
                entry_height = entry->size.height;
            EXPECT_EQ(entry->size.height, *entry_height) << "as tall as the first entry";
            // The menu's caption stands apart from the last entry of the menu before, as the kit's
            // menus leave a rule with room on both sides between their sections.
            if (first_of_menu && entry_above) {
                auto const caption = t.bounds(window, gui::ElementId("app-menu-caption", m));
                auto const above = t.bounds(window, *entry_above);
                EXPECT_TRUE(caption && above) << "the caption and the entry above it drawn";
                if (caption && above) {
                    EXPECT_GE(caption->top() - above->bottom(), 8) << "room above the caption";
                    // Within float noise of the scrolled positions.
                    EXPECT_LE(caption->bottom(), entry->top() + 0.01f) << "the caption before its first entry";
                }
            }
            // Cleared only once an action has been checked, so the caption is compared at the
            // menu's first action even if other items come before it.
            first_of_menu = false;
            entry_above = id;
        }
    }
}

} // namespace
} // namespace kovex::app

namespace kovex::app {
namespace {

// A workspace whose focusable element sits in the key contexts the test chooses.
struct FocusedWorkspace {
    gui::FocusHandle focus;
    std::vector<std::string> contexts;
    gui::AnyElement render(gui::Window&, gui::Context<FocusedWorkspace>&)
    {
        // Tracks the handle, so that giving it the focus puts this element, and the parent around
        // it, on the focus path.
        auto inner = gui::div().id("focused").size_full().track_focus(focus);
        // The first name goes on the parent and the second on the focused element itself: {
        // "Combobox", "List" } puts the focus in a List within a Combobox. Names past the second
        // are ignored.
        if (contexts.size() > 1)
            inner.key_context(contexts[1]);
        auto outer = gui::div().size_full().child(std::move(inner));
        if (!contexts.empty())
            outer.key_context(contexts[0]);
        return gui::AnyElement(std::move(outer));
    }
};

// Records what ShellMainView leaves out: the overlay flag, and the calls for sign-in, account and
// symbol.
class FocusingMainView final : public MainViewPort {
public:
    std::optional<gui::Entity<FocusedWorkspace>> workspace;
    // Unset until the shell first reports, so a report that never came equals neither of the
    // expected values.
    std::optional<bool> overlay;
    std::vector<std::string> calls;
    std::optional<gui::AnyView> view(gui::App&) override
    {
        return workspace ? std::optional<gui::AnyView>(gui::AnyView(*workspace)) : std::nullopt;
    }
    void apply_shell_state(gui::App&, bool, bool open) override { overlay = open; }
    void on_signed_in(gui::App&) override { calls.emplace_back("on_signed_in"); }
    void on_signed_out(gui::App&) override { calls.emplace_back("on_signed_out"); }
    void set_active_account(gui::App&, std::optional<core::AccountSelection> const& account) override
    {
        calls.push_back("set_active_account " + (account ? account->id : std::string("none")));
    }
    void feed_primary_symbol(gui::App&, std::string const& symbol) override { calls.push_back("feed " + symbol); }
};

TEST(MainWindowRender, AnOpenListReportsAnOverlayAndARebuiltMainViewComesBackSignedIn)
{
    // Each main view the factory makes, in order: front() is the first one and back() the newest.
    // Holding them here keeps a replaced view alive, so its calls can still be read.
    std::vector<std::shared_ptr<FocusingMainView>> made;
    testing::AppHarness h { testing::HarnessOptions { [&](AppStateOptions& options) {
        options.views.main_view = [&](AppState const&, gui::App&) {
            made.push_back(std::make_shared<FocusingMainView>());
            return made.back();
        };
    } } };
    h.update([](AppState& s, gui::Context<AppState>& cx) {
        s.intro_created_at = cx.app().clock().now() - std::chrono::seconds(2);
        s.signed_in = true;
    });
    auto& window = h.window;
    window.set_root_view(gui::AnyView(kit::window_root(gui::AnyView(h.state), window, h.app())));
    struct Case {
        std::vector<std::string> contexts;
        bool overlay;
    };
    // A Combobox alone is a closed one and covers nothing; it counts as an overlay once the focus
    // is in its List. Popover and PopupMenu count by themselves.
    for (auto const& c : std::initializer_list<Case> { { { "Combobox", "List" }, true }, { { "Combobox" }, false },
             { { "Popover" }, true }, { { "PopupMenu" }, true }, { {}, false } }) {
        auto& view = *made.front();
        view.workspace = h.app().new_entity(FocusedWorkspace { {}, c.contexts });
        // Two passes are needed: this one draws the new workspace, so that its element is in the
        // window, and the one after focus() lets a render see where the focus went.
        window.refresh();
        h.test.run_until_parked();
        view.workspace->read(h.app()).focus.focus(window);
        window.refresh();
        h.test.run_until_parked();
        EXPECT_EQ(view.overlay, c.overlay) << (c.contexts.empty() ? "none" : c.contexts.front());
    }

    // A restore asks for a new main view: it comes signed in, with the account and the symbol.
    h.update([](AppState& s, gui::Context<AppState>& cx) {
        s.accounts = { { "A1", "A1", false } };
        s.selected_account = "A1";
        s.pending_primary_symbol = "NVDA";
        s.rebuild_main_view = true;
        // The flag only asks for a rebuild; the render that follows the notification carries it
        // out.
        cx.notify();
    });
    h.test.run_until_parked();
    // Exactly one view more: the request must be used up by a single render and not repeated by
    // later ones. It also guards the reads of front() and back() below, which would otherwise be
    // the same view.
    ASSERT_EQ(made.size(), 2u);
    // The test set signed_in by hand, so the first view was never told of a sign-in. It hears just
    // the sign-out as it is replaced.
    EXPECT_EQ(made.front()->calls, (std::vector<std::string> { "on_signed_out" }));
    // The order matters: the account is set before the view hears of the sign-in, and the symbol
    // is fed last, to a view that is already signed in.
    EXPECT_EQ(made.back()->calls, (std::vector<std::string> { "set_active_account A1", "on_signed_in", "feed NVDA" }));
    EXPECT_FALSE(h.read().rebuild_main_view);
    EXPECT_FALSE(h.read().pending_primary_symbol);
}

} // namespace
} // namespace kovex::app

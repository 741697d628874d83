// The main window's background running through the headless platform: closing to the
// notification area, the notice, the icon's menu and clicks, the fallback without an icon, and
// the show message of a later copy through a real single-instance guard.
#include <kovex/app/platform/single_instance.h>
#include <kovex/app/platform/tray.h>
#include <kovex/app/platform/tray_show_relay.h>
#include <kovex/app/platform/tray_state.h>
#include <kovex/app/program/app_quitting.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/prefs/prefs_store.h>
#include <kovex/testing/captured_log.h>
#include <kovex/testing/config_home.h>
#include <kovex/testing/temp_folder.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kovex::app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kept_running_line = "main window closed: Kovex keeps running in the background";

// Preferences kept in memory only, so that their clock is never read.
core::ManualClock const prefs_clock;

storage::PrefsStore& in_memory_prefs(std::unique_ptr<storage::PrefsStore>& slot)
{
    storage::PrefsStoreOptions options;
    options.file_path = [] { return std::optional<fs::path> {}; };
    options.clock = &prefs_clock;
    slot = std::make_unique<storage::PrefsStore>(options);
    return *slot;
}

// A program with its main window and a pop-out window, the icon installed unless the desktop has
// no notification area.
struct Program {
    testing::ConfigHome home { "ktray" };
    gui::TestApp test;
    gui::App& app { test.app() };
    gui::TestTray& tray { test.platform().test_tray };
    std::unique_ptr<storage::PrefsStore> prefs_slot;
    storage::PrefsStore& prefs { in_memory_prefs(prefs_slot) };
    gui::Window& main { open() };
    gui::Window& popout { open() };

    explicit Program(bool tray_available = true)
    {
        tray.available = tray_available;
        install_tray_icon(main, app, &prefs);
    }

    gui::Window& open()
    {
        return test.draw({ 400, 300 }, [] { return gui::div().size_full(); });
    }
    gui::TestPlatformWindow& native(gui::Window& window) { return *test.platform().native(window); }
    // The user closing the main window; whether it closed.
    bool close_main() { return test.platform().user_close(main); }
    bool marker_written() const { return fs::exists(home.file(tray_notice_marker_name)); }
};

TEST(Background, ClosingTheMainWindowHidesEveryVisibleWindowAndShowsTheNoticeOnlyOnce)
{
    Program program;
    testing::CapturedLog log("kovex::platform::background");
    auto& stays_hidden = program.open();
    stays_hidden.set_visible(false);
    ASSERT_TRUE(program.tray.shown);
    EXPECT_EQ(program.tray.tooltip, "Kovex");

    EXPECT_FALSE(program.close_main());
    EXPECT_EQ(program.app.window(program.main.id()), &program.main);
    EXPECT_FALSE(program.main.is_visible());
    EXPECT_FALSE(program.popout.is_visible());
    EXPECT_EQ(log.at(spdlog::level::info), std::vector<std::string> { std::string(kept_running_line) });
    ASSERT_EQ(program.tray.messages.size(), 1u);
    EXPECT_EQ(program.tray.messages[0].title, "Kovex is still running");
    EXPECT_EQ(program.tray.messages[0].text,
        "Kovex keeps running in the background. Click its icon here to open it, or right-click it to quit.");
    EXPECT_EQ(program.tray.messages[0].icon, gui::TrayMessageIcon::Information);
    ASSERT_TRUE(program.marker_written());
    EXPECT_EQ(fs::file_size(program.home.file(tray_notice_marker_name)), 0u);

    show_from_tray(program.app);
    EXPECT_TRUE(program.main.is_visible());
    EXPECT_TRUE(program.popout.is_visible());
    EXPECT_FALSE(stays_hidden.is_visible()) << "only the windows it hid come back";

    EXPECT_FALSE(program.close_main());
    EXPECT_FALSE(program.main.is_visible());
    EXPECT_EQ(program.tray.messages.size(), 1u) << "the marker keeps the notice from coming again";
}

TEST(Background, TheNoticeNeedsAnIconAndNoMarker)
{
    // A marker left by an earlier run: no notice at all.
    {
        Program program;
        fs::create_directories(program.home.folder());
        std::ofstream(program.home.file(tray_notice_marker_name)).flush();
        hide_to_tray(program.app);
        EXPECT_FALSE(program.main.is_visible());
        EXPECT_TRUE(program.tray.messages.empty());
    }
    // The icon went (the quit cleanup, say) before a hide: no notice and no marker, so the notice
    // still comes at a later hide with an icon.
    {
        Program program;
        remove_tray_icon(program.app);
        hide_to_tray(program.app);
        EXPECT_TRUE(program.tray.messages.empty());
        EXPECT_FALSE(program.marker_written());
        show_from_tray(program.app);
        add_tray_icon(program.app);
        hide_to_tray(program.app);
        EXPECT_EQ(program.tray.messages.size(), 1u);
        EXPECT_TRUE(program.marker_written());
    }
}

TEST(Background, AWindowHiddenTwiceIsListedOnceInTheOrderOfHiding)
{
    Program program;
    hide_to_tray(program.app);
    program.popout.set_visible(true);
    hide_to_tray(program.app);
    EXPECT_EQ(tray_state(program.app).hidden_windows,
        (std::vector<gui::WindowId> { program.main.id(), program.popout.id() }));
    show_from_tray(program.app);
    EXPECT_TRUE(tray_state(program.app).hidden_windows.empty());
}

TEST(Background, TheIconAndItsMenuBringTheWindowsBackAndTheMainWindowToTheFront)
{
    Program program;
    ASSERT_EQ(program.tray.menu.size(), 3u);
    EXPECT_EQ(program.tray.menu[0].id, 1);
    EXPECT_EQ(program.tray.menu[0].label, "Open Kovex");
    EXPECT_TRUE(program.tray.menu[1].label.empty()) << "a separator";
    EXPECT_EQ(program.tray.menu[2].id, 2);
    EXPECT_EQ(program.tray.menu[2].label, "Quit Kovex");

    struct Case {
        char const* name;
        std::function<void(gui::TestTray&)> open;
    };
    for (auto const& [name, open] : std::array<Case, 2> { {
             { "a click on the icon", [](gui::TestTray& tray) { tray.activate(gui::TrayActivation::Select); } },
             { "Open Kovex", [](gui::TestTray& tray) { tray.choose(tray_menu_open_id); } },
         } }) {
        program.popout.activate();
        program.main.minimize();
        EXPECT_FALSE(program.close_main()) << name;
        ASSERT_FALSE(program.main.is_visible()) << name;

        // A request for the menu only opens the menu, which the desktop shows itself.
        program.tray.activate(gui::TrayActivation::Context);
        EXPECT_FALSE(program.main.is_visible()) << name;

        open(program.tray);
        EXPECT_TRUE(program.popout.is_visible()) << name;
        EXPECT_TRUE(program.main.is_visible()) << name;
        EXPECT_FALSE(program.main.is_minimized()) << name;
        EXPECT_TRUE(program.native(program.main).active) << name;
        EXPECT_FALSE(program.native(program.popout).active) << name;
    }
}

TEST(Background, WithoutANotificationIconClosingMinimisesTheMainWindowInstead)
{
    struct Case {
        char const* name;
        bool tray_available;
        // The desktop took the icon away after it was added.
        bool icon_lost;
    };
    for (auto const& [name, tray_available, icon_lost] : std::array<Case, 2> { {
             { "no notification area", false, false },
             { "the icon was taken away", true, true },
         } }) {
        testing::CapturedLog tray_log("kovex::platform::tray_win");
        Program program(tray_available);
        testing::CapturedLog log("kovex::platform::background");
        if (icon_lost)
            program.tray.hide();
        EXPECT_EQ(tray_log.warnings().size(), tray_available ? 0u : 1u) << name;
        if (!tray_available) {
            EXPECT_EQ(tray_log.warnings()[0], "tray: could not add the notification icon") << name;
        }

        EXPECT_FALSE(program.close_main()) << name;
        EXPECT_EQ(program.app.window(program.main.id()), &program.main) << name;
        EXPECT_TRUE(program.main.is_minimized()) << name;
        EXPECT_TRUE(program.main.is_visible()) << name;
        EXPECT_TRUE(program.popout.is_visible()) << name;
        EXPECT_TRUE(tray_state(program.app).hidden_windows.empty()) << name;
        EXPECT_TRUE(program.tray.messages.empty()) << name;
        EXPECT_FALSE(program.marker_written()) << name;
        auto const lines = log.at(spdlog::level::info);
        ASSERT_EQ(lines.size(), 1u) << name;
        EXPECT_NE(lines[0], kept_running_line) << name;
        EXPECT_NE(lines[0].find("minimised"), std::string::npos) << name;
    }
}

TEST(Background, WithQuitOnCloseTheMainWindowCloses)
{
    Program program;
    storage::set_keep_running_in_background(false, program.prefs);
    auto const id = program.main.id();
    EXPECT_TRUE(program.close_main());
    EXPECT_EQ(program.app.window(id), nullptr);
    EXPECT_TRUE(program.popout.is_visible());
    EXPECT_TRUE(program.tray.messages.empty());
}

TEST(Background, WithoutPreferencesTheProgramKeepsRunning)
{
    Program program;
    install_tray_icon(program.main, program.app, nullptr);
    EXPECT_FALSE(program.close_main());
    EXPECT_FALSE(program.main.is_visible());
}

TEST(Background, RemovingTheIconOnlyTakesAwayOneThatWasAdded)
{
    Program program;
    remove_tray_icon(program.app);
    EXPECT_FALSE(program.tray.shown);
    EXPECT_FALSE(tray_state(program.app).icon_added);

    // Shown by someone else, not added here: left alone.
    program.tray.shown = true;
    remove_tray_icon(program.app);
    EXPECT_TRUE(program.tray.shown);
}

// Fulfils a promise on the posting thread when something is posted to the UI thread.
class PostWatch {
public:
    explicit PostWatch(gui::App& app)
        : m_app(app)
    {
        m_app.foreground().set_wake_callback([this] {
            if (!m_woken.exchange(true))
                m_posted.set_value();
        });
    }
    ~PostWatch() { m_app.foreground().set_wake_callback({}); }
    PostWatch(PostWatch const&) = delete;
    PostWatch& operator=(PostWatch const&) = delete;

    // A generous bound so that a lost message fails the test instead of hanging it.
    bool posted() { return m_future.wait_for(std::chrono::seconds(30)) == std::future_status::ready; }

private:
    gui::App& m_app;
    std::atomic<bool> m_woken { false };
    std::promise<void> m_posted;
    std::future<void> m_future { m_posted.get_future() };
};

TEST(Background, ALaterCopysShowMessageBringsTheWindowsBackOnTheUIThread)
{
    testing::TempFolder runtime("ktr");
    auto guard = SingleInstance::acquire(runtime.path());
    ASSERT_TRUE(guard.should_start());
    Program program;
    mark_main_window(program.main, program.app, &guard);
    ASSERT_FALSE(program.close_main());
    ASSERT_FALSE(program.main.is_visible());

    PostWatch watch(program.app);
    auto const later = SingleInstance::acquire(runtime.path());
    EXPECT_FALSE(later.should_start());
    ASSERT_TRUE(watch.posted());
    EXPECT_FALSE(program.main.is_visible()) << "the listener thread only posts";

    program.test.run_until_parked();
    EXPECT_TRUE(program.main.is_visible());
    EXPECT_TRUE(program.popout.is_visible());
    EXPECT_TRUE(program.native(program.main).active);
}

TEST(Background, AShowMessageAfterTheAppIsGoneTouchesNothing)
{
    auto post_from_another_thread = [](TrayShowRelay& relay) { std::thread([&] { relay.post_show(); }).join(); };
    // The App quits: a show already on its way and any later one bring nothing back.
    {
        testing::TempFolder runtime("ktr");
        auto guard = SingleInstance::acquire(runtime.path());
        Program program;
        mark_main_window(program.main, program.app, &guard);
        auto const relay = tray_state(program.app).show_relay;
        ASSERT_TRUE(relay);
        hide_to_tray(program.app);
        post_from_another_thread(*relay);
        program.app.quit();
        EXPECT_TRUE(relay->is_cut());
        post_from_another_thread(*relay);
        program.test.run_until_parked();
        EXPECT_FALSE(program.main.is_visible());
    }
    // The App goes without quitting: its state cuts the relay, which the guard's thread still
    // holds and may call, and a later copy's message is taken without effect.
    {
        testing::TempFolder runtime("ktr");
        auto guard = SingleInstance::acquire(runtime.path());
        std::shared_ptr<TrayShowRelay> relay;
        {
            Program program;
            mark_main_window(program.main, program.app, &guard);
            relay = tray_state(program.app).show_relay;
        }
        EXPECT_TRUE(relay->is_cut());
        post_from_another_thread(*relay);
        EXPECT_FALSE(SingleInstance::acquire(runtime.path()).should_start());
    }
}

TEST(Background, WithoutAGuardNothingListens)
{
    Program program;
    mark_main_window(program.main, program.app, nullptr);
    EXPECT_FALSE(tray_state(program.app).show_relay);
}

// The quitting flag never goes back: the tests that set it come last.
TEST(Background, QuitKovexWhileHiddenClosesTheMainWindowAndTakesTheIconAway)
{
    Program program;
    std::vector<gui::WindowId> closed;
    auto const subscription = program.app.on_window_closed([&](gui::WindowId id, gui::App&) { closed.push_back(id); });
    auto const main = program.main.id();
    ASSERT_FALSE(program.close_main());
    ASSERT_FALSE(program.main.is_visible());

    program.tray.choose(tray_menu_quit_id);
    EXPECT_TRUE(app_quitting());
    EXPECT_FALSE(program.tray.shown);
    EXPECT_FALSE(tray_state(program.app).icon_added);
    program.test.run_until_parked();
    EXPECT_EQ(program.app.window(main), nullptr);
    EXPECT_EQ(closed, std::vector<gui::WindowId> { main });

    // While quitting, any main window closes at once.
    Program other;
    EXPECT_TRUE(other.close_main());
    EXPECT_TRUE(other.tray.messages.empty());
}

} // namespace
} // namespace kovex::app

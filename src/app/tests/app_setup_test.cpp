// The program's start: the set-up's order, the main window it opens, the rules that end the
// program when windows close, the quit, and the application-level handlers.
#include <kovex/app/actions/app_actions.h>
#include <kovex/app/platform/single_instance.h>
#include <kovex/app/program/app_handlers.h>
#include <kovex/app/program/app_quitting.h>
#include <kovex/app/program/app_setup.h>
#include <kovex/app/program/process_values.h>
#include <kovex/app/program/program_clock.h>
#include <kovex/app/program/start_program.h>
#include <kovex/app/state/app_views.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/net/async_queue.h>
#include <kovex/net/event_queue.h>
#include <kovex/net/net_service.h>
#include <kovex/net/socket_health.h>
#include <kovex/testing/captured_log.h>
#include <kovex/testing/config_home.h>
#include <kovex/testing/framework_clock.h>
#include <kovex/testing/temp_folder.h>

#include <gui/elements/div.h>
#include <gui/log.h>
#include <gui/test.h>

#include <boost/asio/io_context.hpp>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::app {
namespace {

using Trace = std::vector<std::string>;

// The least a window needs to open, used for pop-outs whose content does not matter. It handles no
// actions itself.
struct EmptyView {
    gui::AnyElement render(gui::Window&, gui::Context<EmptyView>&) { return gui::AnyElement(gui::div()); }
};

// The network's queues with nobody on the other side.
struct QuietNetwork {
    // Declared before the command queue, whose initialiser takes its executor. Nothing here runs
    // this context.
    boost::asio::io_context io;
    net::AsyncQueue<net::NetCommand> commands { net::make_async_queue<net::NetCommand>(io.get_executor()) };
    net::EventQueue events { net::make_event_queue() };
    // Takes a copy of the command sender but moves the event receiver out, so events keeps its
    // sending side and the receiver is reached through the handle.
    net::NetHandle handle { commands.sender, std::make_shared<net::EventReceiver>(std::move(events.receiver)),
        std::make_shared<net::SocketHealthRecord>(), nullptr };
    // The body runs after the member initialisers, so the handle already has its own copy of the
    // sender when this one is released.
    QuietNetwork() { commands.sender.release(); }
};

// An action of a widget's own, registered through the set-up's hook.
struct WidgetAction {
    // The name under which the registry is asked for this action after the set-up.
    static constexpr std::string_view name = "widget::Act";
    bool operator==(WidgetAction const&) const = default;
};

// Builds set-up options that write every step and hook into one trace. The lambdas hold the trace
// and the network by reference and the clock by address, so all three have to outlive the options
// and whatever still calls them.
SetupOptions recorded_setup(Trace& trace, QuietNetwork& network, core::Clock const& clock)
{
    SetupOptions options;
    options.clock = &clock;
    // Copies the step's name into a string, so the trace does not depend on how long the caller's
    // view stays valid.
    options.trace = [&trace](std::string_view step) { trace.emplace_back(step); };
    options.load_config = [] {
        storage::Config config;
        config.tv_stream_url = "  https://tv.example/live.m3u8\n";
        config.chat_api_url = "https://chat.example";
        return config;
    };
    options.app_state.start_network = [&network] { return network.handle; };
    options.hooks.build_app_menus = [&trace](gui::App&) { trace.emplace_back("hook: menus"); };
    // Besides recording itself, this hook adds a real action, so a test can see that the registry
    // it was given is the App's own.
    options.hooks.register_widget_actions = [&trace](gui::ActionRegistry& registry) {
        trace.emplace_back("hook: widget actions");
        registry.add<WidgetAction>();
    };
    options.hooks.default_bindings = [&trace] {
        trace.emplace_back("hook: default bindings");
        return std::vector<gui::KeyBinding> {};
    };
    options.hooks.new_updater = [&trace](storage::Config const&, gui::App&) { trace.emplace_back("hook: updater"); };
    return options;
}

// A headless App after the set-up, with its main window open unless asked otherwise.
struct SetUpProgram {
    // The main window opens from a task of its own, so leaving out run_until_parked gives a
    // program that is set up but has no window yet. The body runs once all the members below
    // exist, which lets it use the network, the clock and the trace.
    explicit SetUpProgram(std::string_view name, bool open_main_window = true)
        : home(name)
    {
        setup_application(test.app(), recorded_setup(trace, network, clock.clock()));
        if (open_main_window)
            test.run_until_parked();
    }
    gui::App& app() { return test.app(); }

    // Declared before the App, so it is still there while the App is taken down.
    testing::ConfigHome home;
    // Before the App: the handles its entities keep ring the network's queue as they go.
    QuietNetwork network;
    gui::TestApp test;
    // Built from the App's clock, so it has to be declared after the App and goes before it.
    kovex::testing::FrameworkClock clock { test.clock() };
    Trace trace;
};

TEST(ApplicationSetUp, RunsItsStepsInOrderThenOpensTheMainWindowCentredAtItsSize)
{
    // The folder has to exist already, because the next line writes a file into it.
    testing::ConfigHome home("app-setup", testing::CreateFolder::Yes);
    // The stream is a temporary and closes at the end of this statement, so the text is written
    // out before the set-up looks for the theme.
    std::ofstream(home.file("theme.txt")) << "light";
    QuietNetwork network;
    gui::TestApp test;
    kovex::testing::FrameworkClock clock { test.clock() };
    Trace trace;
    // Stays empty if the "main window" step is never reached, and the comparison with Light then
    // fails.
    std::optional<kit::ThemePreset> theme_before_window;
    auto options = recorded_setup(trace, network, clock.clock());
    // Keeps a copy of the recorder before options.trace is replaced, so the new function can still
    // pass each step on. The copy also stays usable after the options are moved into the set-up.
    auto const record = options.trace;
    options.trace = [&](std::string_view step) {
        // Reads the theme at the moment the step is announced, which shows that the saved theme
        // was in force before a window could be drawn in another one.
        if (step == "main window")
            theme_before_window = kit::active_theme_preset(test.app());
        record(step);
    };

    setup_application(test.app(), std::move(options));
    EXPECT_TRUE(test.app().windows().empty()) << "the window opens from its own task";
    test.run_until_parked();

    Trace const expected { "actions", "hook: widget actions", "kit keys", "motion", "menu dismissal", "fonts", "config",
        "classic themes", "theme", "menus", "hook: menus", "default bindings", "hook: default bindings",
        "order ticket bindings", "order entry bindings", "handlers", "updater", "hook: updater", "process values",
        "documentation", "window observer", "main window" };
    // The whole sequence is compared, so a new, missing or moved step fails. Each of the four
    // hooks follows directly on the step it belongs to, as "menus" and then "hook: menus".
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(theme_before_window, kit::ThemePreset::Light);

    auto const windows = test.app().windows();
    ASSERT_EQ(windows.size(), 1u);
    auto const* native = test.platform().native(*windows.front());
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->bounds.size, (gui::Size<gui::Pixels> { 1600, 900 }));
    // Centring 1600 by 900 on a 1920 by 1080 area gives (1920 - 1600) / 2 = 160 and (1080 - 900) /
    // 2 = 90.
    EXPECT_EQ(native->bounds.origin, (gui::Point<gui::Pixels> { 160, 90 }));
    EXPECT_EQ(native->min_size, (gui::Size<gui::Pixels> { 1280, 720 }));
    EXPECT_TRUE(native->frameless);
    EXPECT_EQ(native->title, "");

    EXPECT_TRUE(test.app().actions().contains("kovex::ToggleAiChat"));
    EXPECT_TRUE(test.app().actions().contains(WidgetAction::name)) << "a widget's own action";
    // Action names are matched with their capitals, so a key binding or menu has to spell them
    // exactly.
    EXPECT_FALSE(test.app().actions().contains("kovex::toggleaichat"));

    // The live TV address the build configuration gives is used without its blanks, and only once.
    EXPECT_EQ(tv_stream_url(), std::optional<std::string>("https://tv.example/live.m3u8"));
    // The address is asked for without an App. The first value set is kept, a later call reports
    // false and changes nothing, so other set-ups in the same process cannot replace it.
    EXPECT_FALSE(set_tv_stream_url("https://other.example/"));
    EXPECT_EQ(tv_stream_url(), std::optional<std::string>("https://tv.example/live.m3u8"));
}

// Which windows close, and whether the program ends.
TEST(ApplicationSetUp, OnlyTheMainWindowOrTheLastWindowEndsTheProgram)
{
    // Each row says whether the main window was opened, which of the two windows closes and
    // whether that ends the program. hide_main has a default, so the rows that do not need it
    // leave it out.
    struct Case {
        char const* what;
        bool main_window_open;
        bool close_main;
        bool ends;
        bool hide_main { false };
    };
    // The last two rows both close the last window on screen. It ends the program when no main
    // window was opened, but not when the main window is only hidden, because that one is still
    // open.
    for (auto const& c : std::initializer_list<Case> {
             { "a pop-out closes while the main window is open", true, false, false },
             { "the main window closes with a pop-out still open", true, true, true },
             { "the last window closes before the main window opened", false, false, true },
             { "the last pop-out closes while the main window is hidden", true, false, false, true },
         }) {
        SCOPED_TRACE(c.what);
        // A new program for each row, so a quit asked for in one does not carry over into the
        // next.
        SetUpProgram program("app-setup-close", c.main_window_open);
        auto& test = program.test;
        // Opened after the main window, so the main window, where there is one, stays at the front
        // of the window list that the lines below read.
        auto* pop_out = test.app().open_window(
            gui::WindowOptions {}, [](gui::Window&, gui::App& a) { return gui::AnyView(a.new_entity(EmptyView {})); });
        ASSERT_NE(pop_out, nullptr);
        if (c.hide_main)
            test.platform().native(*test.app().windows().front())->set_visible(false);
        if (c.close_main) {
            auto* main = test.app().windows().front();
            test.app().close_window(*main);
        } else {
            test.app().close_window(*pop_out);
        }
        // The outcome is read after the flush, so that work the closing left queued in the App is
        // done first.
        test.app().flush();
        // The platform's request and the App's own state are checked apart, since both have to
        // agree on whether the program ends.
        EXPECT_EQ(test.platform().quit_requested(), c.ends);
        EXPECT_EQ(test.app().is_quitting(), c.ends);
    }
}

TEST(ApplicationSetUp, AboutLogsTheVersionAndNothingElse)
{
    SetUpProgram program("app-setup-about");
    auto& test = program.test;
    // Starts capturing after the set-up has run, so the lines the set-up logged are not counted.
    kovex::testing::CapturedLog log("kovex");
    EXPECT_TRUE(test.app().dispatch_app_action(gui::AnyAction(actions::About {})));
    // The full list is compared, so a second line at info level fails too. The text holds the
    // version and has to change with it.
    EXPECT_EQ(log.at(spdlog::level::info), (std::vector<std::string> { "Kovex v0.8.1" }));
    // Checked before the Documentation action below, which does open an address.
    EXPECT_TRUE(test.platform().opened_urls.empty());
    // Those of a desktop service this one lacks are taken and change nothing.
    EXPECT_TRUE(test.app().dispatch_app_action(gui::AnyAction(actions::HideOthers {})));
    // True means that the action found a handler, not that it had an effect. The line after it
    // checks that the program goes on.
    EXPECT_TRUE(test.app().dispatch_app_action(gui::AnyAction(actions::ShowAll {})));
    EXPECT_FALSE(test.app().is_quitting());
    EXPECT_TRUE(test.app().dispatch_app_action(gui::AnyAction(actions::Documentation {})));
    // One entry in the list shows that the address was opened once and that none of the earlier
    // actions opened another.
    EXPECT_EQ(test.platform().opened_urls, (std::vector<std::string> { std::string(documentation_url()) }));
}

TEST(ApplicationSetUp, QuitMarksTheProgramQuittingRunsTheCleanupAndEndsTheLoop)
{
    SetUpProgram program("app-setup-quit");
    auto& test = program.test;
    // Hidden in the notification area, the program still quits.
    for (auto* window : test.app().windows())
        window->set_visible(false);
    // The icon has to be there before the quit, or its absence at the end would prove nothing
    // about the cleanup.
    ASSERT_TRUE(test.platform().test_tray.shown);

    EXPECT_TRUE(test.app().dispatch_app_action(gui::AnyAction(actions::Quit {})));
    // This mark is read without an App, unlike the loop's end on the next line, so it is checked
    // by itself.
    EXPECT_TRUE(app_quitting());
    EXPECT_TRUE(test.platform().quit_requested());
    // The cleanup has to take the icon out of the notification area and not leave it behind.
    EXPECT_FALSE(test.platform().test_tray.shown);
}

// A view whose root element takes the focus handle it is given and hears the forwarded actions.
struct ForwardTarget {
    // The handle comes from the test and is the same one given to the handlers, which is how they
    // find this element in the main window.
    gui::FocusHandle focus;
    // Shared with the test, so what was heard can still be read after the window and this view are
    // gone.
    std::shared_ptr<Trace> heard;
    gui::AnyElement render(gui::Window&, gui::Context<ForwardTarget>&)
    {
        // The lambda copies the shared pointer, not the view's address, so the action handlers can
        // outlast this call and still write to the same trace.
        auto record = [heard = heard](std::string name) { heard->push_back(std::move(name)); };
        return gui::AnyElement(
            gui::div()
                .id("target")
                .track_focus(focus)
                .size_full()
                .on_action<actions::ShowWatchlist>(
                    [record](actions::ShowWatchlist const&, gui::Window&, gui::App&) { record("ShowWatchlist"); })
                .on_action<actions::ShowSettings>(
                    [record](actions::ShowSettings const&, gui::Window&, gui::App&) { record("ShowSettings"); }));
    }
};

TEST(MainWindowHandlers, ForwardIntoTheMainWindowAndBringItForwardOnlyWhenAsked)
{
    gui::TestApp test;
    auto heard = std::make_shared<Trace>();
    gui::FocusHandle focus;
    auto* main = test.app().open_window(gui::WindowOptions {}, [&](gui::Window&, gui::App& a) {
        return gui::AnyView(a.new_entity(ForwardTarget { focus, heard }));
    });
    auto* pop_out = test.app().open_window(
        gui::WindowOptions {}, [](gui::Window&, gui::App& a) { return gui::AnyView(a.new_entity(EmptyView {})); });
    // The handlers are given the window's id and not its address, so they can be called after the
    // window has closed, as the end of this test does.
    auto const handlers = register_main_window_handlers(test.app(), main->id(), focus);
    test.run_until_parked();
    // Makes the main window inactive first, or the checks below could not tell whether an action
    // brought it forward.
    pop_out->activate();
    ASSERT_FALSE(main->is_window_active());

    // The pop-out's view has no handler for this, so the action goes on to the application's
    // handlers, which send it into the main window.
    EXPECT_TRUE(pop_out->dispatch_action(gui::AnyAction(actions::ShowWatchlist {})));
    EXPECT_EQ(*heard, (Trace { "ShowWatchlist" }));
    // Showing the watchlist leaves the pop-out in front, whereas ShowSettings below has to bring
    // the main window forward.
    EXPECT_FALSE(main->is_window_active());

    EXPECT_TRUE(pop_out->dispatch_action(gui::AnyAction(actions::ShowSettings {})));
    EXPECT_EQ(*heard, (Trace { "ShowWatchlist", "ShowSettings" }));
    EXPECT_TRUE(main->is_window_active());

    // CloseWindow closes the active pop-out, never the main window.
    pop_out->activate();
    // The action is sent to the App and not to a window, so the handler has to pick the active
    // window itself.
    EXPECT_TRUE(test.app().dispatch_app_action(gui::AnyAction(actions::CloseWindow {})));
    test.app().flush();
    ASSERT_EQ(test.app().windows().size(), 1u);
    main->activate();
    // True here too, though nothing closes: with the main window active, the action is taken and
    // the window count stays at 1.
    EXPECT_TRUE(test.app().dispatch_app_action(gui::AnyAction(actions::CloseWindow {})));
    test.app().flush();
    EXPECT_EQ(test.app().windows().size(), 1u);

    // With the main window gone, a forwarded action does nothing.
    test.app().close_window(*main);
    test.app().flush();
    // The handlers are still registered, so the action counts as taken, but it reaches no view and
    // the trace keeps its two entries.
    EXPECT_TRUE(test.app().dispatch_app_action(gui::AnyAction(actions::ShowWatchlist {})));
    EXPECT_EQ(heard->size(), 2u);
}

// Answers the handlers from plain flags that a test can set and read. It applies no sign-in rule
// of its own, so if the ticket stays hidden while signed out, that is the handler's doing.
class TicketView final : public MainViewPort {
public:
    bool signed_in { false };
    bool shown { false };
    // A count and not a flag, so a handler that called twice for one action would be noticed.
    int floats { 0 };
    bool is_signed_in(gui::App&) override { return signed_in; }
    bool order_ticket_shown(gui::App&) override { return shown; }
    void show_order_ticket(gui::App&) override { shown = true; }
    void hide_order_ticket(gui::App&) override { shown = false; }
    void toggle_ticket_floating(gui::App&) override { ++floats; }
};

TEST(MainWindowHandlers, TheOrderTicketTogglesOnlyWhileSignedIn)
{
    gui::TestApp test;
    auto view = std::make_shared<TicketView>();
    test.app().set_global(MainViewGlobal { view });
    // No window is opened in this test, so the ticket's actions have to work through the main view
    // in the globals and not through a window.
    auto const handlers = register_main_window_handlers(test.app(), gui::WindowId { 99 }, gui::FocusHandle {});

    // Signed out, the toggle must leave the ticket hidden. The same action shows it after
    // signed_in is set and hides it the next time.
    test.app().dispatch_app_action(gui::AnyAction(actions::ToggleOrderTicket {}));
    EXPECT_FALSE(view->shown);
    view->signed_in = true;
    test.app().dispatch_app_action(gui::AnyAction(actions::ToggleOrderTicket {}));
    EXPECT_TRUE(view->shown);
    test.app().dispatch_app_action(gui::AnyAction(actions::ToggleOrderTicket {}));
    EXPECT_FALSE(view->shown);
    test.app().dispatch_app_action(gui::AnyAction(actions::ToggleTicketFloating {}));
    EXPECT_EQ(view->floats, 1);

    // Once the main view is gone nothing happens.
    view.reset();
    EXPECT_TRUE(test.app().dispatch_app_action(gui::AnyAction(actions::ToggleOrderTicket {})));
}

// The main routine's own first steps, and a later copy that ends before anything else.
TEST(ProgramStart, LogsFirstThenChecksForAnotherCopyWhichEndsItAtOnce)
{
    kovex::testing::TempFolder folder("program-start");
    // Replaces the folder's whole set of permissions, which leaves the owner full access and
    // everyone else none (0700).
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    // Holds the folder until the end of the test, so the program started below finds a copy
    // already running.
    auto running = SingleInstance::acquire(folder.path());
    ASSERT_TRUE(running.should_start());

    Trace trace;
    ProgramOptions options;
    options.trace = [&trace](std::string_view step) { trace.emplace_back(step); };
    options.acquire_single_instance = [&] { return SingleInstance::acquire(folder.path()); };
    // Set by the factory below, so the test can tell that the later copy ended before it made a
    // platform.
    bool platform_made = false;
    options.make_platform = [&](gui::App& app) -> std::unique_ptr<gui::Platform> {
        platform_made = true;
        return std::make_unique<gui::TestPlatform>(app);
    };
    // Finding another copy is an ordinary end and not an error, so the exit code is 0.
    EXPECT_EQ(run_program(std::move(options)), 0);
    // Logging comes first, so it is already in place when the check for another copy runs. No step
    // may follow that check.
    EXPECT_EQ(trace, (Trace { "logging", "single instance" }));
    EXPECT_FALSE(platform_made);

    // From the logging step on, the framework's lines (Qt's among them) are written by the
    // program's loggers, at their level and through its filter.
    kovex::testing::CapturedLog log("gui::qt::qpa::xcb");
    struct Case {
        gui::LogLevel level;
        spdlog::level::level_enum written;
    };
    for (auto const [level, written] : std::array<Case, 3> { {
             { gui::LogLevel::Info, spdlog::level::info },
             { gui::LogLevel::Warn, spdlog::level::warn },
             { gui::LogLevel::Error, spdlog::level::err },
         } }) {
        // The message has a line break in it and still has to arrive as one entry.
        gui::log(level, "gui::qt::qpa::xcb", "no display\nat :99");
        // The same log is used for all three turns, but each asks just for its own level, so the
        // list holds one message each time.
        EXPECT_EQ(log.at(written), std::vector<std::string> { "no display\nat :99" });
    }
    gui::log(gui::LogLevel::Debug, "gui::qt::qpa::xcb", "traced");
    EXPECT_TRUE(log.at(spdlog::level::debug).empty()) << "below the default filter";
}

TEST(ProgramStart, TheOnlyCopyRunsTheSetUpOnceInsideTheLoop)
{
    testing::ConfigHome home("program-start-only");
    Trace trace;
    QuietNetwork network;
    ProgramOptions options;
    options.trace = [&trace](std::string_view step) { trace.emplace_back(step); };
    // Asks for no folder, so the result does not depend on another copy that happens to be
    // running.
    options.acquire_single_instance = [] { return SingleInstance::alone(); };
    options.make_platform
        = [](gui::App& app) -> std::unique_ptr<gui::Platform> { return std::make_unique<gui::TestPlatform>(app); };
    // The set-up runs on the program's clock, the real one here, whatever clock it was given.
    core::ManualClock const unused;
    options.setup = recorded_setup(trace, network, unused);
    options.setup.trace = options.trace;
    EXPECT_EQ(run_program(std::move(options)), 0);
    // Has to stop the test on failure, since the first three entries are read by index.
    ASSERT_GE(trace.size(), 4u);
    EXPECT_EQ(trace[0], "logging");
    EXPECT_EQ(trace[1], "single instance");
    // The set-up's first step follows directly on the program's own two, so both parts share one
    // trace and their order can be compared.
    EXPECT_EQ(trace[2], "actions");
    // This is the set-up's last step, so a count of 1 shows that it ran to its end and did not run
    // twice.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "main window"), 1);
}

TEST(ProgramStart, TheSetUpAndTheAppsClockReadTheOneClockTheProgramIsGiven)
{
    using namespace std::chrono_literals;
    testing::ConfigHome home("program-start-clock");
    Trace trace;
    QuietNetwork network;
    core::ManualClock clock { 1'700'000'000'000 };
    // Moves the clock before the program starts, so the App's first reading has to be 5 s and not
    // zero. The starting value given above does not show up in the App's time.
    clock.advance(5s);
    ProgramOptions options;
    options.clock = &clock;
    options.acquire_single_instance = [] { return SingleInstance::alone(); };
    options.make_platform
        = [](gui::App& app) -> std::unique_ptr<gui::Platform> { return std::make_unique<gui::TestPlatform>(app); };
    // A second clock goes into the set-up's options, so the check on the address below shows that
    // the program's clock replaced it.
    core::ManualClock const other;
    options.setup = recorded_setup(trace, network, other);
    core::Clock const* program = nullptr;
    std::vector<gui::Duration> app_times;
    // Replaces the recording hook with one that looks at the App from inside the set-up, because
    // run_program makes the App itself and has returned by the time of the checks.
    options.setup.hooks.build_app_menus = [&](gui::App& app) {
        program = &program_clock(app);
        app_times.push_back(app.clock().now().time_since_epoch());
        // Moving the clock between two readings shows that the App reads it each time and did not
        // copy its value at the start: 5 s, then 5 s + 250 ms = 5250 ms.
        clock.advance(250ms);
        app_times.push_back(app.clock().now().time_since_epoch());
    };
    EXPECT_EQ(run_program(std::move(options)), 0);
    // Compares addresses: the App has to use the very clock it was given. That clock belongs to
    // the test, so the pointer is still valid after the run.
    EXPECT_EQ(program, &clock);
    EXPECT_EQ(app_times, (std::vector<gui::Duration> { 5s, 5250ms }));
}

} // namespace
} // namespace kovex::app

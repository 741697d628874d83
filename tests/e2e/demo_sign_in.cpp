// Signing the sandbox's demo user in with typed keys.
#include "demo_sign_in.h"

#include <kovex/storage/prefs/prefs_record.h>
#include <kovex/testing/virtual_display.h>

#include <control_access.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace kovex::e2e {

using namespace std::chrono_literals;

::testing::AssertionResult launch_with_sandbox(TerminalDesktop& desktop, LaunchedTerminal& terminal)
{
    // The launcher is told to use this port, so a process already holding it is reported here by
    // number, before anything starts, and not as a late failure of the sandbox.
    if (!loopback_port_free(local_dev_port))
        return ::testing::AssertionFailure() << "port " << local_dev_port << " is in use";
    auto const window_manager = kovex::testing::find_on_path("openbox");
    if (!window_manager)
        return ::testing::AssertionFailure() << "openbox is not installed (scripts/setup installs it)";
    // Each process goes into `terminal` as soon as it is made: on a failure return further down it
    // stays owned by the caller's struct, whose destruction ends it.
    terminal.manager = std::make_unique<ChildProcess>(std::vector<std::string> { *window_manager },
        desktop.environment(), desktop.artefact("openbox.out.log"), desktop.artefact("openbox.err.log"));
    if (!terminal.manager->started())
        return ::testing::AssertionFailure() << "the window manager did not start";
    // The launcher starts only once a window manager has the screen, because the sign-in later
    // activates the window through xdotool, which needs a window manager to answer it.
    if (!desktop.wait_for_window_manager(30s))
        return ::testing::AssertionFailure() << "the window manager did not take the screen";
    terminal.launcher = std::make_unique<ChildProcess>(
        std::vector<std::string> { KOVEX_E2E_LAUNCH_SCRIPT, "--terminal", KOVEX_E2E_TERMINAL, "--sandbox",
            KOVEX_E2E_SANDBOX, "--port", std::to_string(local_dev_port), "--control-key",
            sandbox::development_control_key },
        desktop.environment(), desktop.artefact("launch.out.log"), desktop.artefact("launch.err.log"));
    if (!terminal.launcher->started())
        return ::testing::AssertionFailure() << "the launcher did not start";
    std::vector<std::string> windows;
    // A window can be on screen before it has drawn anything, so both conditions must hold in the
    // same poll. `windows` is refilled each time and ends up as the list that poll saw, never an
    // empty one.
    if (!wait_until(60s, [&] {
            windows = desktop.visible_windows();
            return !windows.empty() && terminal.launcher->err().find("first frame presented") != std::string::npos;
        }))
        return ::testing::AssertionFailure() << "no main window: " << terminal.launcher->err();
    terminal.window = windows.front();
    return ::testing::AssertionSuccess();
}

std::optional<DemoUser> demo_user(std::string const& launcher_out)
{
    // `\s+` also matches line breaks, so the three labelled values may stand on one line or on
    // several. Groups 1 to 3 are the email, the password and the code; group 0 would be the whole
    // match.
    static std::regex const line(R"(email\s+(\S+)\s+password\s+(\S+)\s+verification code\s+(\S+))");
    std::smatch found;
    if (!std::regex_search(launcher_out, found, line))
        return std::nullopt;
    return DemoUser { found[1], found[2], found[3] };
}

std::optional<DemoUser> sandbox_demo_user(std::string const& sandbox_out)
{
    static std::regex const line(R"(demo user: (\S+) password: (\S+) verification code: (\S+))");
    std::smatch found;
    if (!std::regex_search(sandbox_out, found, line))
        return std::nullopt;
    return DemoUser { found[1], found[2], found[3] };
}

::testing::AssertionResult sign_in_demo_user(
    TerminalDesktop& desktop, ChildProcess& launcher, std::string const& window, bool screenshots)
{
    auto const user = demo_user(launcher.out());
    if (!user)
        return ::testing::AssertionFailure() << "no demo user in " << launcher.out();
    return sign_in_user(desktop, *user, launcher, window, screenshots);
}

::testing::AssertionResult sign_in_user(TerminalDesktop& desktop, DemoUser const& shown, ChildProcess& launcher,
    std::string const& window, bool screenshots)
{
    auto const* user = &shown;
    // The sign-in screen shows once the stored session is known to be missing.
    if (!wait_until(30s, [&] { return launcher.err().find("sign-in screen shown") != std::string::npos; }))
        return ::testing::AssertionFailure() << "no sign-in screen: " << launcher.err();
    // The `type` and `key` commands below name no window: they reach whatever has the focus.
    // `--sync` returns only once the window is active, so the keys do not go elsewhere.
    desktop.xdotool("windowactivate --sync " + window);
    std::this_thread::sleep_for(1s);
    if (screenshots && !desktop.screenshot(desktop.artefact("sign-in.png")))
        return ::testing::AssertionFailure() << "no picture of the sign-in screen";

    desktop.xdotool("type --delay 30 '" + user->email + "'");
    desktop.xdotool("key Tab");
    desktop.xdotool("type --delay 30 '" + user->password + "'");
    desktop.xdotool("key Return");
    // The code is typed only after the terminal reports this step; sooner, its characters would
    // land in the screen that is still showing.
    if (!wait_until(30s, [&] { return launcher.err().find("verification code step shown") != std::string::npos; }))
        return ::testing::AssertionFailure() << "no code step: " << launcher.err();
    std::this_thread::sleep_for(500ms);
    if (screenshots && !desktop.screenshot(desktop.artefact("verification-code.png")))
        return ::testing::AssertionFailure() << "no picture of the code step";
    // No Return follows the code: the wait below expects the login from the typed characters
    // alone.
    desktop.xdotool("type --delay 60 '" + user->code + "'");

    // The search covers the whole log since the start, so a "logged in" from an earlier sign-in of
    // the same process would satisfy it at once.
    if (!wait_until(30s, [&] { return launcher.err().find("logged in") != std::string::npos; }))
        return ::testing::AssertionFailure() << "not logged in: " << launcher.err();
    return ::testing::AssertionSuccess();
}

void drag_on_screen(TerminalDesktop& desktop, int from_x, int from_y, int to_x, int to_y)
{
    auto const at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
    desktop.xdotool("mousemove " + at(from_x, from_y) + " mousedown 1");
    for (int step = 1; step <= 8; ++step) {
        // Multiplying before dividing makes the eighth step land exactly on the target. For a
        // distance of 10 the offsets are 1, 2, 3, 5, 6, 7, 8 and 10; dividing first would give
        // steps of 1 and stop at 8.
        desktop.xdotool("mousemove " + at(from_x + (to_x - from_x) * step / 8, from_y + (to_y - from_y) * step / 8));
        std::this_thread::sleep_for(60ms);
    }
    desktop.xdotool("mouseup 1");
}

::testing::AssertionResult quit_launched(LaunchedTerminal& terminal)
{
    // Only the launcher gets the signal, not its group, so stopping the sandbox and the terminal
    // is left to it. Both pointers must be set, as they are after a successful
    // launch_with_sandbox().
    terminal.launcher->signal(SIGTERM);
    auto const code = terminal.launcher->wait_for_exit(30s);
    terminal.manager->signal(SIGTERM);
    terminal.manager->wait_for_exit(10s);
    // The code is judged only after the window manager has been stopped too, so a failed launcher
    // does not leave it running. An empty optional also differs from 0: a launcher still running
    // after 30 s fails here and is shown as -1.
    if (code != 0)
        return ::testing::AssertionFailure()
            << "the launcher exited with " << code.value_or(-1) << ": " << terminal.launcher->err();
    return ::testing::AssertionSuccess();
}

std::size_t occurrences(std::string const& text, std::string const& part)
{
    std::size_t count = 0;
    // The search resumes after the whole match, so overlapping matches count once: "aa" occurs
    // twice in "aaaa", at 0 and 2. `part` must not be empty, or the position would never advance.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::optional<std::pair<int, int>> last_logged_position(std::string const& log, std::string const& label)
{
    // The label enters the pattern unescaped, so it must hold no characters special to a regex.
    // The " at " right behind it keeps "oe-qty 1" from matching a line of "oe-qty 12". "dock tab
    // Entry at 412,-8" gives 412 and -8.
    std::regex const line(label + R"( at (-?\d+),(-?\d+))");
    std::optional<std::pair<int, int>> found;
    // Every match overwrites the one before, so a widget that moved yields its newest place.
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        found = std::pair { std::stoi((*it)[1]), std::stoi((*it)[2]) };
    return found;
}

::testing::AssertionResult type_symbol_into_logged_field(
    TerminalDesktop& desktop, LaunchedTerminal& terminal, std::string const& label, std::string const& symbol)
{
    using namespace std::chrono_literals;
    auto& launcher = *terminal.launcher;
    if (!wait_until(30s, [&] { return last_logged_position(launcher.err(), label).has_value(); }))
        return ::testing::AssertionFailure() << "no " << label << " logged\n" << launcher.err();
    std::this_thread::sleep_for(2s); // the intro is gone
    auto const frame = desktop.geometry(terminal.window);
    if (!frame)
        return ::testing::AssertionFailure() << "no window geometry";
    // Read again after the pause, since the field may have moved meanwhile. It cannot be empty:
    // the log only grows, and the wait above found a line in it.
    auto const field = last_logged_position(launcher.err(), label);
    desktop.xdotool("mousemove " + std::to_string(frame->x + field->first) + " "
        + std::to_string(frame->y + field->second) + " click 1");
    std::this_thread::sleep_for(500ms);
    desktop.xdotool("type --delay 60 '" + symbol + "'");
    desktop.xdotool("key Return");
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult launch_to_watchlist(TerminalDesktop& desktop, LaunchedTerminal& terminal)
{
    if (auto const launched = launch_with_sandbox(desktop, terminal); !launched)
        return launched;
    auto& log = *terminal.launcher;
    if (auto const signed_in = sign_in_demo_user(desktop, log, terminal.window, false); !signed_in)
        return signed_in;
    if (!wait_until(30s, [&] { return log.err().find("watchlist shows 4 symbol(s)") != std::string::npos; }))
        return ::testing::AssertionFailure() << "the watchlist did not show its symbols: " << log.err();
    return ::testing::AssertionSuccess();
}

void choose_sidebar_ticket(TerminalDesktop const& desktop)
{
    // `at` throws when the desktop's environment has no XDG_CONFIG_HOME, so the file cannot end up
    // under some other path.
    auto const folder = std::filesystem::path(desktop.environment().at("XDG_CONFIG_HOME")) / "kovex-terminal";
    std::filesystem::create_directories(folder);
    storage::Prefs prefs;
    prefs.ticket.host = "sidebar";
    // This replaces any existing file, with every preference except the ticket's host at its
    // default. The temporary stream closes at the end of the statement, so the text is written out
    // before the function returns.
    std::ofstream(folder / "prefs.json") << storage::write_prefs_json(prefs);
}

} // namespace kovex::e2e

// The watchlist in the signed-in window: the sandbox back end runs on its own, so that the
// terminal can be stopped and started again against the same lists. After the sign-in, the
// default layout's watchlist shows the sandbox's list with prices that move; a symbol typed into
// its empty last row is saved and, after a restart of the terminal, comes back from the sandbox.
#include "child_process.h"
#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <kovex/storage/prefs/prefs_record.h>
#include <kovex/testing/virtual_display.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

// Filled in by start_terminal in two steps, process first and window last, so after a failed start
// it can hold a child while window is still empty.
struct StartedTerminal {
    std::unique_ptr<ChildProcess> process;
    std::string window;
};

::testing::AssertionResult start_terminal(TerminalDesktop& desktop, std::string const& name, StartedTerminal& started)
{
    // The child is handed to the caller's struct before any check, so its log stays readable after
    // a failure. The name keeps the logs of several runs in one test apart.
    started.process = std::make_unique<ChildProcess>(std::vector<std::string> { KOVEX_E2E_TERMINAL },
        desktop.environment(), desktop.artefact(name + ".out.log"), desktop.artefact(name + ".err.log"));
    if (!started.process->started())
        return ::testing::AssertionFailure() << "the terminal did not start";
    std::vector<std::string> windows;
    // A visible window alone is not enough: the log must also report the first frame. The list is
    // read afresh on each poll, so front() below comes from the poll that succeeded and is never
    // taken from an empty list.
    if (!wait_until(60s, [&] {
            windows = desktop.visible_windows();
            return !windows.empty() && started.process->err().find("first frame presented") != std::string::npos;
        }))
        return ::testing::AssertionFailure() << "no main window: " << started.process->err();
    started.window = windows.front();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult stop(ChildProcess& child)
{
    child.signal(SIGTERM);
    auto const code = child.wait_for_exit(30s);
    // An empty code, when the child did not exit within 30 s, also compares unequal to 0, so a
    // timeout fails here too and is printed as -1.
    if (code != 0)
        return ::testing::AssertionFailure() << "exited with " << code.value_or(-1) << ": " << child.err();
    return ::testing::AssertionSuccess();
}

TEST_F(TerminalOnScreen, TheWatchlistShowsLivePricesAndATypedSymbolComesBackAfterARestart)
{
    // The sandbox is given this one fixed port, so a port already in use ends the test before any
    // child is started.
    ASSERT_TRUE(loopback_port_free(local_dev_port)) << "port " << local_dev_port << " is in use";
    auto const window_manager = kovex::testing::find_on_path("openbox");
    ASSERT_TRUE(window_manager) << "openbox is not installed (scripts/setup installs it)";
    ChildProcess manager(std::vector<std::string> { *window_manager }, desktop.environment(),
        desktop.artefact("openbox.out.log"), desktop.artefact("openbox.err.log"));
    ASSERT_TRUE(desktop.wait_for_window_manager(30s));
    // A child of the test itself, not of the terminal: it lives through both terminal runs, which
    // is what lets the second run find the symbol that the first one added.
    ChildProcess sandbox(std::vector<std::string> { KOVEX_E2E_SANDBOX, "--port", std::to_string(local_dev_port),
                             "--seed", "1", "--feed-ms", "1000" },
        desktop.environment(), desktop.artefact("sandbox.out.log"), desktop.artefact("sandbox.err.log"));
    std::optional<DemoUser> user;
    ASSERT_TRUE(wait_until(60s, [&] { return (user = sandbox_demo_user(sandbox.out())).has_value(); }))
        << sandbox.err();

    StartedTerminal first;
    ASSERT_TRUE(start_terminal(desktop, "terminal", first));
    auto& log = *first.process;
    ASSERT_TRUE(sign_in_user(desktop, *user, log, first.window, false));
    ASSERT_TRUE(wait_until(30s, [&] {
        return log.err().find("watchlist shows 4 symbol(s): KVXA, BRKT, SPX5, QQQN") != std::string::npos;
    })) << log.err();

    // A price drawn, then another one within 3 s.
    ASSERT_TRUE(wait_until(30s, [&] { return occurrences(log.err(), "watchlist drew KVXA at") >= 1; })) << log.err();
    // Earlier lines stay in the log, so searching for the text again would succeed at once.
    // Counting avoids that: with 2 lines so far, only a third one ends the wait below.
    auto const drawn = occurrences(log.err(), "watchlist drew KVXA at");
    EXPECT_TRUE(wait_until(3s, [&] { return occurrences(log.err(), "watchlist drew KVXA at") > drawn; }))
        << "the price did not move within 3 s";
    // The intro is gone a moment after the sign-in.
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("watchlist.png")));

    auto const frame = desktop.geometry(first.window);
    ASSERT_TRUE(frame);
    auto const add_row = last_logged_position(log.err(), "watchlist add row");
    ASSERT_TRUE(add_row) << "the add row was never drawn";
    // The log gives the row's position relative to the window while the mouse moves in screen
    // coordinates: a window at 100,50 and a row at 40,300 make a click at 140,350.
    desktop.xdotool("mousemove " + std::to_string(frame->x + add_row->first) + " "
        + std::to_string(frame->y + add_row->second) + " click 1");
    std::this_thread::sleep_for(500ms);
    desktop.xdotool("type --delay 60 'NEWX'");
    desktop.xdotool("key Return");
    // The full line is matched, so the count, the order and the new symbol's place at the end must
    // all be right. The same text is expected again after the restart.
    std::string const with_new = "watchlist shows 5 symbol(s): KVXA, BRKT, SPX5, QQQN, NEWX";
    ASSERT_TRUE(wait_until(15s, [&] { return log.err().find(with_new) != std::string::npos; })) << log.err();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("watchlist-added.png")));
    // The first terminal must have exited with 0 before the second starts, as both use the same
    // desktop environment and its folders.
    ASSERT_TRUE(stop(log));

    // Started again, the terminal restores its session and the list comes from the sandbox.
    StartedTerminal second;
    ASSERT_TRUE(start_terminal(desktop, "terminal-again", second));
    auto& again = *second.process;
    // Either outcome ends the wait: a restored session, or the sign-in screen, in which case the
    // test signs in again. The list is checked the same way after both.
    ASSERT_TRUE(wait_until(30s, [&] {
        return again.err().find("logged in") != std::string::npos
            || again.err().find("sign-in screen shown") != std::string::npos;
    })) << again.err();
    if (again.err().find("logged in") == std::string::npos) {
        ASSERT_TRUE(sign_in_user(desktop, *user, again, second.window, false));
    }
    // The second run has its own process and log files, so this line cannot be the one that the
    // first run logged.
    EXPECT_TRUE(wait_until(30s, [&] { return again.err().find(with_new) != std::string::npos; })) << again.err();
    std::this_thread::sleep_for(3s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("watchlist-after-restart.png")));
    EXPECT_TRUE(stop(again));
    EXPECT_TRUE(stop(sandbox));
    manager.signal(SIGTERM);
    manager.wait_for_exit(10s);
}

// Where the terminal keeps its preferences, as it last wrote them.
std::optional<storage::Prefs> saved_prefs(TerminalDesktop const& desktop)
{
    auto const file
        = std::filesystem::path(desktop.environment().at("XDG_CONFIG_HOME")) / "kovex-terminal" / "prefs.json";
    std::ifstream in(file);
    // No file yet, or text that does not parse, gives no preferences instead of failing the test,
    // so a caller that polls simply tries again.
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    auto read = storage::parse_prefs_text(text.str());
    if (!read)
        return std::nullopt;
    return std::move(*read);
}

// The names in their stored order. Unreadable preferences look the same as no saved sets: an empty
// list.
std::vector<std::string> saved_set_names(TerminalDesktop const& desktop)
{
    std::vector<std::string> names;
    if (auto const prefs = saved_prefs(desktop))
        for (auto const& set : prefs->watchlist_column_sets)
            names.push_back(set.name);
    return names;
}

// In the column menu, "Save current as…" and a name typed, edited at both ends and saved with
// Enter; the menu stays open, and a second name typed after a click into the field is saved too.
void save_two_column_sets(TerminalDesktop& desktop)
{
    // A failed ASSERT returns from this helper only, not from the test that called it, so a caller
    // that adds steps after it must check for a fatal failure first.
    LaunchedTerminal terminal;
    ASSERT_TRUE(launch_to_watchlist(desktop, terminal));
    auto& log = *terminal.launcher;
    ASSERT_TRUE(wait_until(30s, [&] {
        return last_logged_position(log.err(), "watchlist columns button").has_value();
    })) << log.err();
    std::this_thread::sleep_for(2s); // the intro is gone
    // Read once and used for every click below, so the window must not move while the sets are
    // being saved.
    auto const frame = desktop.geometry(terminal.window);
    ASSERT_TRUE(frame);
    // Clicks where the label was last logged, or returns false without clicking if it never was. A
    // logged position does not prove that the control is still shown.
    auto const click_logged = [&](std::string const& label) {
        auto const at = last_logged_position(log.err(), label);
        if (!at)
            return false;
        desktop.xdotool("mousemove " + std::to_string(frame->x + at->first) + " "
            + std::to_string(frame->y + at->second) + " click 1");
        std::this_thread::sleep_for(500ms);
        return true;
    };
    // Old lines count too, so this returns at once for a label logged earlier. It can only tell
    // the first appearance of a control.
    auto const await_logged = [&](std::string const& label) {
        return wait_until(10s, [&] { return last_logged_position(log.err(), label).has_value(); });
    };

    // Compares the whole list, so a missing, extra or reordered set fails. It polls because the
    // file is written by another process, some time after the key press.
    auto const sets_saved = [&](std::vector<std::string> const& names) -> ::testing::AssertionResult {
        if (wait_until(10s, [&] { return saved_set_names(desktop) == names; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << "saved sets: " << ::testing::PrintToString(saved_set_names(desktop)) << "\n"
            << log.err();
    };

    ASSERT_TRUE(click_logged("watchlist columns button"));
    ASSERT_TRUE(await_logged("watchlist save column set")) << "the column menu did not open\n" << log.err();
    ASSERT_TRUE(click_logged("watchlist save column set"));
    ASSERT_TRUE(await_logged("watchlist column set name")) << "no name field\n" << log.err();
    // The field goes from "wide" to "My wide" after Home, to "My wid" after End and BackSpace, and
    // to "My widE" with the last letter. A caret key that did nothing would give another name.
    desktop.xdotool("type --delay 60 'wide'");
    desktop.xdotool("key Home");
    desktop.xdotool("type --delay 60 'My '");
    desktop.xdotool("key End BackSpace");
    desktop.xdotool("type --delay 60 'E'");
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("set-name-typed.png")));
    desktop.xdotool("key Return");
    EXPECT_TRUE(sets_saved({ "My widE" }));
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("set-saved.png")));

    // The columns button is not clicked again, so this relies on the menu having stayed open after
    // Enter.
    ASSERT_TRUE(click_logged("watchlist save column set"));
    ASSERT_TRUE(click_logged("watchlist column set name"));
    // Empties the field whatever it holds, so that the saved name is exactly "Second".
    desktop.xdotool("key ctrl+a BackSpace");
    desktop.xdotool("type --delay 60 'Second'");
    desktop.xdotool("key Return");
    // The first set must still be there, ahead of the new one: the second save adds to the list
    // and does not replace it.
    EXPECT_TRUE(sets_saved({ "My widE", "Second" }));
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("second-set-saved.png")));
    EXPECT_TRUE(quit_launched(terminal));
}

// Runs the same steps on a smaller screen. The helper takes its click positions from the log, so
// it holds no coordinates tied to a screen size.
class SmallScreen : public TerminalOnScreen {
protected:
    DesktopScreen screen() const override { return { { 1280, 720 }, 1 }; }
};

TEST_F(SmallScreen, AColumnSetNameTypedInTheColumnMenuIsSavedWithEnterAndASecondOneAfterIt)
{
    save_two_column_sets(desktop);
}

TEST_F(TerminalOnScreen, AColumnSetNameTypedInTheColumnMenuIsSavedWithEnterAndASecondOneAfterIt)
{
    save_two_column_sets(desktop);
}

} // namespace
} // namespace kovex::e2e

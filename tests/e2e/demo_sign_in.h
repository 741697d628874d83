// The demo user's sign-in through the real window, as the end-to-end tests that need a
// signed-in terminal do it: the launcher started with the sandbox back end prints the user, whose
// email and password are typed into the sign-in screen and whose verification code follows.
#pragma once

#include "child_process.h"
#include "terminal_desktop.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace kovex::e2e {

struct DemoUser {
    std::string email;
    std::string password;
    std::string code;
};

// The launcher's port, the sandbox's local-development one.
inline constexpr int local_dev_port = 18080;

// A window manager and the launcher (the sandbox back end and the terminal) on the desktop.
struct LaunchedTerminal {
    std::unique_ptr<ChildProcess> manager;
    std::unique_ptr<ChildProcess> launcher;
    // The terminal's main window, once it presented its first frame.
    std::string window;
};

// Starts both and waits for the main window's first frame.
::testing::AssertionResult launch_with_sandbox(TerminalDesktop& desktop, LaunchedTerminal& terminal);

// The user the launcher printed; none before it did.
std::optional<DemoUser> demo_user(std::string const& launcher_out);
// The user the sandbox back end printed, started on its own; none before it did.
std::optional<DemoUser> sandbox_demo_user(std::string const& sandbox_out);

// Waits for the sign-in screen, types the user in and waits until the terminal logged in. With
// `screenshots`, keeps pictures of the sign-in screen and the code step among the artefacts.
::testing::AssertionResult sign_in_demo_user(
    TerminalDesktop& desktop, ChildProcess& launcher, std::string const& window, bool screenshots);

// Launches the terminal with the sandbox, signs the demo user in and waits until the
// watchlist shows the sandbox's four symbols.
::testing::AssertionResult launch_to_watchlist(TerminalDesktop& desktop, LaunchedTerminal& terminal);

// The same for a terminal started apart from its back end: the user comes from the sandbox's
// output, the sign-in steps from the terminal's log.
::testing::AssertionResult sign_in_user(TerminalDesktop& desktop, DemoUser const& user, ChildProcess& terminal,
    std::string const& window, bool screenshots);

// A press of the left button, eight moves 60 ms apart and the release, as a hand drags.
void drag_on_screen(TerminalDesktop& desktop, int from_x, int from_y, int to_x, int to_y);

// How many times `part` occurs in `text`.
std::size_t occurrences(std::string const& text, std::string const& part);

// The last window point the terminal logged as "{label} at x,y" (a position probe's line).
std::optional<std::pair<int, int>> last_logged_position(std::string const& log, std::string const& label);

// Waits for the symbol search field the terminal logs as `label` (a position probe's line),
// clicks it once the intro is gone, and types `symbol` and Return into it.
::testing::AssertionResult type_symbol_into_logged_field(
    TerminalDesktop& desktop, LaunchedTerminal& terminal, std::string const& label, std::string const& symbol);

// Writes the preferences of a new user who keeps the order ticket in the sidebar.
void choose_sidebar_ticket(TerminalDesktop const& desktop);

// Ends the launcher (and the terminal with it) and the window manager; fails when the launcher
// did not exit cleanly.
::testing::AssertionResult quit_launched(LaunchedTerminal& terminal);

} // namespace kovex::e2e

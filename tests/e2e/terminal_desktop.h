// A private X screen and per-user folders for the terminal's end-to-end tests: the
// environment the terminal runs in, its windows as xdotool finds them, and screenshots.
#pragma once

#include "child_process.h"

#include <kovex/testing/temp_folder.h>
#include <kovex/testing/virtual_display.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::e2e {

struct WindowGeometry {
    int x { 0 };
    int y { 0 };
    int width { 0 };
    int height { 0 };
};

// The screen a test's terminal runs on: its size in device pixels and the scale Qt draws at.
struct DesktopScreen {
    kovex::testing::ScreenSize size {};
    int scale { 1 };
};

class TerminalDesktop {
public:
    // Starts the X server; an empty text, or why it could not. Without Xvfb installed the
    // tests are skipped: xvfb_missing().
    std::string start(std::string_view test_name, DesktopScreen screen = {});
    bool xvfb_missing() const { return m_xvfb_missing; }

    // The terminal's environment: this screen, fresh per-user folders (XDG_RUNTIME_DIR 0700,
    // so that no two tests share the single-instance lock), debug logging.
    Environment const& environment() const { return m_environment; }

    // The terminal's windows that are on screen, as xdotool ids.
    std::vector<std::string> visible_windows() const;
    std::optional<WindowGeometry> geometry(std::string const& window) const;
    // The first window on screen whose title is exactly `title`.
    std::optional<std::string> visible_window_titled(std::string const& title) const;

    // Saves a PNG of the whole screen; whether that worked.
    bool screenshot(std::filesystem::path const& png) const;

    // A file of this test in the build's test-artefacts folder.
    std::filesystem::path artefact(std::string_view file) const;

    // Runs xdotool on this screen with the arguments; what it printed.
    std::string xdotool(std::string const& arguments) const;

    // Waits until a window manager has taken the screen (it keeps the current desktop): a
    // window mapped while one is still starting may be left unmapped. Whether one did in time.
    bool wait_for_window_manager(std::chrono::milliseconds limit) const;

private:
    kovex::testing::TempFolder m_home { "kovex-e2e" };
    kovex::testing::VirtualDisplay m_display;
    std::string m_xdotool;
    bool m_xvfb_missing { false };
    std::string m_name;
    std::filesystem::path m_artefacts;
    Environment m_environment;
};

// The fixture of the terminal's end-to-end tests: a desktop per test.
class TerminalOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto const* test = ::testing::UnitTest::GetInstance()->current_test_info();
        auto const error = desktop.start(std::string(test->test_suite_name()) + "." + test->name(), screen());
        if (desktop.xvfb_missing())
            GTEST_SKIP() << error;
        ASSERT_EQ(error, "");
    }

    // The screen of the fixture's tests.
    virtual DesktopScreen screen() const { return {}; }

    TerminalDesktop desktop;
};

// A socket listening on a free loopback port while it lives.
class LoopbackListener {
public:
    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(LoopbackListener const&) = delete;
    LoopbackListener& operator=(LoopbackListener const&) = delete;

    // The port, 0 when no socket could be made.
    int port() const { return m_port; }

private:
    int m_fd { -1 };
    int m_port { 0 };
};

// The port's loopback address can be bound, so nothing listens there.
bool loopback_port_free(int port);
// Something accepts connections on the loopback port.
bool loopback_port_listening(int port);

} // namespace kovex::e2e

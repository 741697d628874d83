// The launcher with the test build's programs on a private screen: it starts the sandbox back
// end and then the terminal, whose window comes up; SIGINT (as Ctrl+C sends it) or SIGTERM to
// the launcher stops both and frees the port; a sandbox that cannot start, or that dies, is
// reported and ends the launcher with a failure, the terminal with it; a sound start prints no
// error line, however the sandbox's start and the launcher's wait for it fall out.
#include "child_process.h"
#include "terminal_desktop.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <set>
#include <string>
#include <vector>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

// The port of the embedded local-development configuration.
constexpr int local_dev_port = 18080;

// How many colours the rectangle of the image shows.
std::size_t colours_inside(QImage const& image, WindowGeometry const& rect)
{
    std::set<QRgb> colours;
    for (int y = std::max(0, rect.y); y < std::min(image.height(), rect.y + rect.height); ++y)
        for (int x = std::max(0, rect.x); x < std::min(image.width(), rect.x + rect.width); ++x)
            colours.insert(image.pixel(x, y) | 0xff000000u);
    return colours.size();
}

class Launcher : public TerminalOnScreen {
protected:
    std::unique_ptr<ChildProcess> launch(
        std::string const& name, int port, std::string const& terminal = KOVEX_E2E_TERMINAL)
    {
        return std::make_unique<ChildProcess>(
            std::vector<std::string> { KOVEX_E2E_LAUNCH_SCRIPT, "--terminal", terminal, "--sandbox", KOVEX_E2E_SANDBOX,
                "--port", std::to_string(port) },
            desktop.environment(), desktop.artefact(name + ".launch.out.log"),
            desktop.artefact(name + ".launch.err.log"));
    }

    // Waits for the terminal's window and its first frame; the windows on screen.
    std::vector<std::string> wait_for_terminal(ChildProcess& launcher)
    {
        std::vector<std::string> windows;
        bool const up = wait_until(60s, [&] {
            windows = desktop.visible_windows();
            return !windows.empty() && launcher.err().find("first frame presented") != std::string::npos;
        });
        EXPECT_TRUE(up) << "no terminal window with its first frame within a minute\nlauncher stdout:\n"
                        << launcher.out() << "\nlauncher stderr:\n"
                        << launcher.err();
        return windows;
    }

    // The sandbox and the terminal the launcher runs, by name. The terminal's own children (its
    // GPU probe runs the same program for a moment after start) are not the launcher's.
    static std::vector<std::pair<std::string, pid_t>> programs(ChildProcess const& launcher)
    {
        std::vector<std::pair<std::string, pid_t>> found;
        for (auto const pid : descendants(launcher.pid()))
            if (auto name = process_name(pid); name == "kovex-sandbox" || name == "kovex-terminal")
                found.emplace_back(std::move(name), pid);
        std::vector<pid_t> terminal_children;
        for (auto const& [name, pid] : found)
            if (name == "kovex-terminal")
                for (auto const child : descendants(pid))
                    terminal_children.push_back(child);
        std::erase_if(found, [&](auto const& program) {
            return std::find(terminal_children.begin(), terminal_children.end(), program.second)
                != terminal_children.end();
        });
        std::sort(found.begin(), found.end());
        return found;
    }
};

struct StopCase {
    char const* name;
    int signal;
    // The whole process group, as the shell's Ctrl+C; otherwise the launcher alone.
    bool to_group;
};

TEST_F(Launcher, StartsTheSandboxThenTheTerminalAndASignalStopsBoth)
{
    for (auto const& stop : { StopCase { "sigint-group", SIGINT, true }, StopCase { "sigterm", SIGTERM, false } }) {
        SCOPED_TRACE(stop.name);
        ASSERT_TRUE(loopback_port_free(local_dev_port)) << "port " << local_dev_port << " is in use";
        auto launcher = launch(stop.name, local_dev_port);
        ASSERT_TRUE(launcher->started());
        auto const windows = wait_for_terminal(*launcher);
        ASSERT_FALSE(windows.empty());
        EXPECT_NE(launcher->out().find("Sign in as the demo user"), std::string::npos) << launcher->out();
        EXPECT_NE(launcher->out().find("verification code"), std::string::npos) << launcher->out();
        EXPECT_TRUE(loopback_port_listening(local_dev_port)) << "the sandbox does not listen";

        ASSERT_EQ(windows.size(), 1u) << "one main window";
        auto const geometry = desktop.geometry(windows.front());
        ASSERT_TRUE(geometry.has_value());
        EXPECT_EQ(geometry->width, 1600);
        EXPECT_EQ(geometry->height, 900);

        // The window may open on a plain background and draw its content in over a moment.
        auto const png = desktop.artefact(std::string(stop.name) + ".screen.png");
        QImage screen;
        bool const drawn = wait_until(20s, [&] {
            if (!desktop.screenshot(png))
                return false;
            screen = QImage(QString::fromStdString(png.string()));
            return !screen.isNull() && colours_inside(screen, *geometry) > 1;
        });
        ASSERT_FALSE(screen.isNull()) << "no screenshot: see " << desktop.artefact("screenshot.err.log");
        EXPECT_EQ(screen.size(), QSize(1920, 1080));
        EXPECT_TRUE(drawn) << "the window still shows one colour only after 20 seconds: " << png;

        auto const running = programs(*launcher);
        ASSERT_EQ(running.size(), 2u) << "the launcher runs the sandbox and the terminal";

        if (stop.to_group)
            launcher->signal_group(stop.signal);
        else
            launcher->signal(stop.signal);
        EXPECT_EQ(launcher->wait_for_exit(30s), 0) << launcher->err();
        for (auto const& [name, pid] : running)
            EXPECT_FALSE(alive(pid)) << name << " still runs";
        EXPECT_TRUE(loopback_port_free(local_dev_port)) << "the port is still taken";
        EXPECT_TRUE(desktop.visible_windows().empty()) << "a window stayed on screen";
    }
}

// A free loopback port, as a moment ago.
int free_port()
{
    LoopbackListener const probe;
    return probe.port();
}

TEST_F(Launcher, ASoundStartPrintsNoErrorLineTimeAfterTime)
{
    // The sandbox's start and the launcher's first look at its output race: several starts, each
    // with a program that ends at once in the terminal's place, so that the launcher then stops
    // the sandbox and ends.
    for (int start = 0; start < 8; ++start) {
        auto const port = free_port();
        ASSERT_NE(port, 0);
        auto launcher = launch("start-" + std::to_string(start), port, "/bin/true");
        ASSERT_TRUE(launcher->started());
        EXPECT_EQ(launcher->wait_for_exit(60s), 0) << "start " << start << ": " << launcher->err();
        EXPECT_NE(launcher->out().find("Sign in as the demo user"), std::string::npos)
            << "start " << start << ": " << launcher->out();
        EXPECT_EQ(launcher->err().find("No such file"), std::string::npos)
            << "start " << start << ": " << launcher->err();
        EXPECT_EQ(launcher->err().find("launch:"), std::string::npos) << "start " << start << ": " << launcher->err();
    }
}

TEST_F(Launcher, ASandboxThatCannotTakeItsPortIsReportedAndNoTerminalStarts)
{
    LoopbackListener const taken;
    ASSERT_NE(taken.port(), 0);
    auto launcher = launch("port-taken", taken.port());
    ASSERT_TRUE(launcher->started());
    EXPECT_EQ(launcher->wait_for_exit(60s), 1) << launcher->err();
    EXPECT_NE(launcher->err().find("the sandbox back end did not start"), std::string::npos) << launcher->err();
    EXPECT_EQ(launcher->out().find("Sign in"), std::string::npos) << "a banner without a sandbox";
    EXPECT_EQ(launcher->err().find("first frame presented"), std::string::npos) << "a terminal started";
    EXPECT_TRUE(desktop.visible_windows().empty());
}

TEST_F(Launcher, ASandboxThatDiesIsReportedAndStopsTheTerminal)
{
    auto const port = free_port();
    ASSERT_NE(port, 0);
    auto launcher = launch("sandbox-dies", port);
    ASSERT_TRUE(launcher->started());
    ASSERT_FALSE(wait_for_terminal(*launcher).empty());
    auto const running = programs(*launcher);
    ASSERT_EQ(running.size(), 2u);
    ASSERT_EQ(running[0].first, "kovex-sandbox");

    ::kill(running[0].second, SIGKILL);
    EXPECT_EQ(launcher->wait_for_exit(30s), 1) << launcher->err();
    EXPECT_NE(launcher->err().find("the sandbox back end stopped unexpectedly"), std::string::npos) << launcher->err();
    EXPECT_FALSE(alive(running[1].second)) << "the terminal still runs";
    EXPECT_TRUE(desktop.visible_windows().empty());
}

} // namespace
} // namespace kovex::e2e

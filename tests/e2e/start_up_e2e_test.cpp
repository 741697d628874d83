// The terminal's start: its sign-in screen is drawn without the web engine, the GL stack or
// libsecret in the process, which load only when a web view or the Secret Service is first
// needed; a copy of the program probes the GPU afterwards for the next start; every line either
// writes to standard error is a line of the program's log.
#include "child_process.h"
#include "terminal_desktop.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

std::string mapped_files(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::ostringstream text;
    text << maps.rdbuf();
    return text.str();
}

// The lines of standard error that are not lines of the program's log (time, level, target and
// message): none when every line, the framework's and Qt's included, passed its one sink.
std::vector<std::string> lines_outside_the_log(std::string const& written)
{
    static std::regex const log_line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d+Z [a-z]+ [\w:]+: .*)");
    std::vector<std::string> outside;
    std::istringstream lines(written);
    for (std::string line; std::getline(lines, line);)
        if (!std::regex_match(line, log_line))
            outside.push_back(line);
    return outside;
}

TEST_F(TerminalOnScreen, TheFirstFrameIsDrawnWithoutTheWebEngineTheGlStackOrLibsecret)
{
    ChildProcess terminal({ KOVEX_E2E_TERMINAL }, desktop.environment(), desktop.artefact("terminal.out.log"),
        desktop.artefact("terminal.err.log"));
    ASSERT_TRUE(terminal.started());
    bool const drawn = wait_until(
        60s, [&] { return terminal.err().find("first frame presented") != std::string::npos || !terminal.running(); });
    ASSERT_TRUE(drawn && terminal.running()) << "no first frame within a minute\n" << terminal.err();

    auto const maps = mapped_files(terminal.pid());
    ASSERT_NE(maps.find("libQt6Gui.so"), std::string::npos) << "the process's maps were not read";
    for (auto const* library : std::array { "libQt6WebEngineCore.so", "libQt6WebEngineWidgets.so", "libQt6Quick.so",
             "libkovex-web-engine", "libGLX_mesa.so", "swrast_dri.so", "libsecret-1.so", "libgio-2.0.so" })
        EXPECT_EQ(maps.find(library), std::string::npos) << library << " is loaded at the first frame";

    terminal.signal(SIGTERM);
    EXPECT_EQ(terminal.wait_for_exit(30s), 0) << terminal.err();
    EXPECT_EQ(lines_outside_the_log(terminal.err()), std::vector<std::string> {});
}

// The GL_RENDERER of a context of this process's own on the desktop's display.
std::string own_gl_renderer(TerminalDesktop const& desktop)
{
    ::setenv("DISPLAY", desktop.environment().at("DISPLAY").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char name[] = "kovex-e2e";
    static char* argv[] = { name, nullptr };
    QGuiApplication const application(argc, argv);
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        return "no context";
    auto const* renderer = reinterpret_cast<char const*>(context.functions()->glGetString(GL_RENDERER));
    std::string text = renderer ? renderer : "no renderer";
    context.doneCurrent();
    return text;
}

// The terminal's environment without a renderer asked for.
Environment terminal_environment(TerminalDesktop const& desktop)
{
    auto environment = desktop.environment();
    environment["KOVEX_RENDERER"] = "";
    return environment;
}

TEST_F(TerminalOnScreen, TheProbeArgumentPrintsTheGlRendererOfTheDisplayAndEnds)
{
    ChildProcess probe({ KOVEX_E2E_TERMINAL, "--probe-gpu" }, terminal_environment(desktop),
        desktop.artefact("probe.out.log"), desktop.artefact("probe.err.log"));
    ASSERT_TRUE(probe.started());
    EXPECT_EQ(probe.wait_for_exit(60s), 0) << probe.err();
    EXPECT_EQ(probe.out(), "renderer: " + own_gl_renderer(desktop) + "\n");
    EXPECT_EQ(lines_outside_the_log(probe.err()), std::vector<std::string> {});
    EXPECT_TRUE(desktop.visible_windows().empty()) << "the probe showed a window";
}

// The first start probes once its first frame is drawn; the next one chooses by the answer (Mesa's
// software OpenGL here: the painter, no context made) and draws its first frame without the GL
// stack again.
TEST_F(TerminalOnScreen, TheFirstStartProbesTheGpuAndTheNextChoosesByTheAnswerWithoutLoadingGl)
{
    auto const cache
        = std::filesystem::path(desktop.environment().at("XDG_DATA_HOME")) / "kovex-terminal" / "gpu-probe.txt";
    auto const gl_renderer = own_gl_renderer(desktop);
    for (auto const* start : { "first", "second" }) {
        SCOPED_TRACE(start);
        std::string const name = start;
        ChildProcess terminal({ KOVEX_E2E_TERMINAL }, terminal_environment(desktop),
            desktop.artefact(name + ".out.log"), desktop.artefact(name + ".err.log"));
        ASSERT_TRUE(terminal.started());
        bool const drawn = wait_until(60s,
            [&] { return terminal.err().find("first frame presented") != std::string::npos || !terminal.running(); });
        ASSERT_TRUE(drawn && terminal.running()) << "no first frame within a minute\n" << terminal.err();
        auto const maps = mapped_files(terminal.pid());
        EXPECT_EQ(maps.find("libGLX_mesa.so"), std::string::npos) << "the GL stack is loaded at the first frame";
        if (name == "first") {
            EXPECT_NE(terminal.err().find("renderer: Qt painter (GPU not yet probed)"), std::string::npos)
                << terminal.err();
            std::string const probed = "GPU probed for the next start: renderer: " + gl_renderer;
            EXPECT_TRUE(wait_until(60s, [&] { return terminal.err().find(probed) != std::string::npos; }))
                << terminal.err();
            EXPECT_TRUE(std::filesystem::exists(cache));
        } else {
            std::string const chosen
                = "renderer: Qt painter (software OpenGL: " + gl_renderer + ", found at an earlier start)";
            EXPECT_NE(terminal.err().find(chosen), std::string::npos) << terminal.err();
        }
        terminal.signal(SIGTERM);
        EXPECT_EQ(terminal.wait_for_exit(30s), 0) << terminal.err();
        // A probe starts as the first frame is reported, before the signal is handled.
        auto const probes = terminal.err().find("probing the GPU: ") != std::string::npos;
        EXPECT_EQ(probes, name == "first") << "a current answer is probed again, or none was probed";
    }
}

} // namespace
} // namespace kovex::e2e

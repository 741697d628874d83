// The terminal's start: its sign-in screen is drawn without the web engine, the GL stack or
// libsecret in the process, which load only when a web view or the Secret Service is first
// needed.
#include "child_process.h"
#include "terminal_desktop.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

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
}

} // namespace
} // namespace kovex::e2e

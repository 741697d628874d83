// The X server, folders and X tools of the terminal's end-to-end tests.
#include "terminal_desktop.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kovex::e2e {

using namespace std::chrono_literals;

// Sets up one test's X screen and runs tools against it. start() has to succeed first, since the
// other methods rely on the tool path, display, folders and environment it stores. Window queries
// go through xdotool() and parse its text, where a failed command shows up as empty output;
// screenshots come from a separate program run in the stored environment. The loopback helpers at
// the end share no state with the desktop.
std::string TerminalDesktop::start(std::string_view test_name, DesktopScreen screen)
{
    m_name = std::string(test_name);
    m_artefacts = std::filesystem::current_path() / "test-artefacts";
    std::filesystem::create_directories(m_artefacts);
    auto const xvfb = kovex::testing::find_on_path("Xvfb");
    if (!xvfb) {
        // This flag is what makes the fixture skip the test; the other errors, a missing xdotool
        // among them, return only a text and fail it.
        m_xvfb_missing = true;
        return "Xvfb is not installed";
    }
    auto const xdotool = kovex::testing::find_on_path("xdotool");
    if (!xdotool)
        return "xdotool is not installed (./scripts/setup installs it)";
    m_xdotool = *xdotool;
    auto error = m_display.start(*xvfb, m_artefacts, screen.size);
    if (!error.empty())
        return error;

    auto const root = m_home.path();
    for (auto const* folder : { "config", "data", "cache", "state", "runtime", "home" })
        std::filesystem::create_directories(root / folder);
    ::chmod((root / "runtime").c_str(), 0700);
    // Filled only after the X server has started, because DISPLAY comes from it. The xcb platform
    // and the empty WAYLAND_DISPLAY keep Qt on this screen even when the tests are run from a
    // Wayland session.
    m_environment = {
        { "DISPLAY", m_display.display() },
        { "QT_QPA_PLATFORM", "xcb" },
        { "WAYLAND_DISPLAY", "" },
        { "XDG_SESSION_TYPE", "x11" },
        { "HOME", (root / "home").string() },
        { "XDG_CONFIG_HOME", (root / "config").string() },
        { "XDG_DATA_HOME", (root / "data").string() },
        { "XDG_CACHE_HOME", (root / "cache").string() },
        { "XDG_STATE_HOME", (root / "state").string() },
        { "XDG_RUNTIME_DIR", (root / "runtime").string() },
        { "KOVEX_LOG", "debug" },
    };
    if (screen.scale != 1)
        m_environment["QT_SCALE_FACTOR"] = std::to_string(screen.scale);
    return {};
}

std::string TerminalDesktop::xdotool(std::string const& arguments) const
{
    // A shell parses this line, so callers quote arguments that must stay one word, such as
    // '^kovex'. The DISPLAY prefix applies to this command alone and leaves the test process's
    // environment as it was.
    auto const command = "DISPLAY=" + m_display.display() + " " + m_xdotool + " " + arguments + " 2>/dev/null";
    std::string output;
    if (auto* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 512> buffer {};
        // fread returns 0 at the end of the output, which ends the loop. The buffer is not
        // null-terminated, so exactly the bytes read are appended.
        while (auto const got = std::fread(buffer.data(), 1, buffer.size(), pipe))
            output.append(buffer.data(), got);
        ::pclose(pipe);
    }
    return output;
}

bool TerminalDesktop::wait_for_window_manager(std::chrono::milliseconds limit) const
{
    // Judged by exit status rather than output, so it does not go through xdotool(), which drops
    // the status. The command keeps failing until a window manager publishes the current desktop.
    auto const command = "DISPLAY=" + m_display.display() + " " + m_xdotool + " get_desktop >/dev/null 2>&1";
    return wait_until(limit, [&] { return std::system(command.c_str()) == 0; });
}

std::vector<std::string> TerminalDesktop::visible_windows() const
{
    // Qt names the window class after the application.
    std::istringstream lines(xdotool("search --onlyvisible --class '^kovex'"));
    std::vector<std::string> windows;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            windows.push_back(line);
    return windows;
}

std::optional<std::string> TerminalDesktop::visible_window_titled(std::string const& title) const
{
    // The anchors make the pattern cover the whole title, so "Order Ticket" does not match a
    // longer title that contains it.
    std::istringstream lines(xdotool("search --onlyvisible --name '^" + title + "$'"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            return line;
    return std::nullopt;
}

std::optional<WindowGeometry> TerminalDesktop::geometry(std::string const& window) const
{
    // Lines of NAME=VALUE.
    std::istringstream lines(xdotool("getwindowgeometry --shell " + window));
    WindowGeometry geometry;
    int found = 0;
    for (std::string line; std::getline(lines, line);) {
        auto const equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        auto const name = line.substr(0, equals);
        // For "WIDTH=1280" the equals sign is at 5, the name is "WIDTH" and the number is read
        // from index 6. Names that match none of the four fields are passed over.
        int const value = std::atoi(line.c_str() + equals + 1);
        for (auto [field, target] : { std::pair { "X", &geometry.x }, std::pair { "Y", &geometry.y },
                 std::pair { "WIDTH", &geometry.width }, std::pair { "HEIGHT", &geometry.height } }) {
            if (name == field) {
                *target = value;
                ++found;
            }
        }
    }
    // A window that has closed gives no output, so nothing is found and the caller gets no
    // geometry instead of a rectangle of zeros.
    if (found != 4)
        return std::nullopt;
    return geometry;
}

bool TerminalDesktop::screenshot(std::filesystem::path const& png) const
{
    // Run as a child because DISPLAY for this screen is set in m_environment, not in the test
    // process.
    ChildProcess tool({ KOVEX_E2E_SCREENSHOT_TOOL, png.string() }, m_environment, artefact("screenshot.out.log"),
        artefact("screenshot.err.log"));
    return tool.started() && tool.wait_for_exit(30s) == 0 && std::filesystem::exists(png);
}

std::filesystem::path TerminalDesktop::artefact(std::string_view file) const
{
    // The folder is shared by the tests, and the suite and test name in front keep their files
    // apart.
    return m_artefacts / (m_name + "." + std::string(file));
}

namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

LoopbackListener::LoopbackListener()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel choose a free port; getsockname then writes the chosen one into the
    // address, in network byte order.
    auto address = loopback(0);
    socklen_t length = sizeof address;
    // The chain stops at the first call that fails, leaving m_port at 0. A socket already opened
    // stays in m_fd for the destructor to close.
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr const*>(&address), sizeof address) != 0
        || ::listen(m_fd, 4) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool loopback_port_free(int port)
{
    int const fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // As a server binds: a connection of the last run that lingers in TIME_WAIT does not count.
    int const yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    auto const address = loopback(port);
    // Binding is enough of a test, as SO_REUSEADDR does not let it share a port with a listening
    // socket on Linux. The answer holds for this moment only, since the socket is closed again
    // before the caller's server binds.
    bool const free = ::bind(fd, reinterpret_cast<sockaddr const*>(&address), sizeof address) == 0;
    ::close(fd);
    return free;
}

bool loopback_port_listening(int port)
{
    int const fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    auto const address = loopback(port);
    // The kernel completes the connection for a listening socket even before its owner accepts.
    // This is not the exact opposite of loopback_port_free: a port that is bound but not listening
    // gives false from both.
    bool const listening = ::connect(fd, reinterpret_cast<sockaddr const*>(&address), sizeof address) == 0;
    ::close(fd);
    return listening;
}

} // namespace kovex::e2e

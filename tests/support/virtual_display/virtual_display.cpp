// Starts and stops the Xvfb server of a test process.
#include <kovex/testing/virtual_display.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kovex::testing {

namespace {

// Whether any socket, the abstract one included, still carries the display's name: a server
// that is shutting down may keep its abstract socket after its files are gone, and a client
// would reach it instead of the new server.
bool socket_in_use(int number)
{
    std::ifstream table("/proc/net/unix");
    std::string const name = "/tmp/.X11-unix/X" + std::to_string(number);
    for (std::string line; std::getline(table, line);) {
        if (line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0)
            return true;
    }
    return false;
}

} // namespace

std::optional<std::string> find_on_path(std::string const& program)
{
    char const* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        auto candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

VirtualDisplay::~VirtualDisplay()
{
    stop();
}

std::string VirtualDisplay::start(std::string const& xvfb, std::filesystem::path const& log_folder, ScreenSize screen)
{
    // Test processes started together take turns: two servers racing for one number can leave
    // the winner without its socket.
    int const turn = ::open("/tmp/.kovex-e2e-xvfb.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (turn >= 0)
        ::flock(turn, LOCK_EX);
    struct EndTurn {
        int fd;
        ~EndTurn()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } end_turn { turn };

    std::string error = "no free display number";
    // Processes start at different numbers, so that one never takes the number of a server that
    // another has just stopped.
    int const first = 90 + static_cast<int>(::getpid() % 200);
    for (int number = first, attempts = 0; number < first + 300 && attempts < 20; ++number) {
        if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))
            || std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock") || socket_in_use(number))
            continue;
        ++attempts;
        error = start_on(xvfb, number, log_folder / ("xvfb-" + std::to_string(number) + ".log"), screen);
        if (error.empty())
            return error;
        stop();
    }
    return error;
}

std::string VirtualDisplay::start_on(
    std::string const& xvfb, int number, std::filesystem::path const& log, ScreenSize screen)
{
    m_display = ":" + std::to_string(number);
    // Xvfb writes the display number to -displayfd once it accepts connections. Without
    // -noreset the server resets whenever its last client goes, and a reset drops every
    // connection still being set up: a program connecting while a short-lived client (xdotool,
    // a screenshot) disconnects would find no display.
    int ready[2];
    if (::pipe(ready) != 0)
        return "pipe failed";
    auto const ready_fd = std::to_string(ready[1]);
    auto const geometry = std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x24";
    std::vector<std::string> args { xvfb, m_display, "-screen", "0", geometry, "-nolisten", "tcp", "-noreset",
        "-displayfd", ready_fd };
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int const log_fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    auto const parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
        // The server goes with this process, even when the test dies without cleaning up.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(1);
        ::close(ready[0]);
        if (log_fd >= 0) {
            ::dup2(log_fd, 1);
            ::dup2(log_fd, 2);
        }
        ::execv(xvfb.c_str(), argv.data());
        ::_exit(127);
    }
    if (log_fd >= 0)
        ::close(log_fd);
    ::close(ready[1]);
    if (m_pid < 0) {
        ::close(ready[0]);
        m_pid = -1;
        return "could not start " + xvfb;
    }

    // Xvfb writes the number and then a line feed in a second write: the pipe stays open until
    // the line feed came, or the server dies of the broken pipe.
    std::string reported;
    while (reported.find('\n') == std::string::npos) {
        pollfd waiting { ready[0], POLLIN, 0 };
        if (::poll(&waiting, 1, 10'000) != 1)
            break;
        char buffer[16] {};
        auto const got = ::read(ready[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        reported.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ready[0]);
    if (reported.find('\n') == std::string::npos)
        return "Xvfb did not report ready on " + m_display + " (see " + log.string() + ")";
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        return "Xvfb is ready but its socket is missing for " + m_display;
    return {};
}

void VirtualDisplay::stop()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    }
    m_pid = -1;
}

} // namespace kovex::testing

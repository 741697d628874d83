// The signal handler only writes the signal's number to a pipe (all it may do safely); a thread
// of its own reads the pipe and posts the quitting to the UI thread. The thread is joined before
// the App goes, so it never posts to an executor that is gone.
#include <kovex/app/actions/app_actions.h>
#include <kovex/app/program/app_quitting.h>
#include <kovex/app/program/quit_signals.h>
#include <kovex/core/log.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace kovex::app {

namespace {

std::atomic<int> signal_pipe { -1 };

void on_signal(int number)
{
    // The interrupted code may be about to read errno.
    int const saved_errno = errno;
    int const fd = signal_pipe.load();
    if (fd >= 0) {
        auto const byte = static_cast<unsigned char>(number);
        [[maybe_unused]] auto const written = ::write(fd, &byte, 1);
    }
    errno = saved_errno;
}

void quit_like_the_command(gui::App& app)
{
    if (!app.dispatch_app_action(gui::AnyAction(actions::Quit {}))) {
        set_app_quitting();
        app.quit();
    }
}

} // namespace

struct QuitSignals::State {
    int pipe[2] { -1, -1 };
    int stop[2] { -1, -1 };
    struct sigaction previous_int { };
    struct sigaction previous_term { };
    std::thread watcher;
};

QuitSignals::QuitSignals(gui::App& app)
{
    auto state = std::make_unique<State>();
    if (::pipe2(state->pipe, O_CLOEXEC | O_NONBLOCK) != 0 || ::pipe2(state->stop, O_CLOEXEC) != 0) {
        core::logger("kovex")->warn("quit signals: no pipe; Ctrl+C ends the program without its quit steps");
        for (int fd : { state->pipe[0], state->pipe[1], state->stop[0], state->stop[1] })
            if (fd >= 0)
                ::close(fd);
        return;
    }
    int expected = -1;
    if (!signal_pipe.compare_exchange_strong(expected, state->pipe[1])) {
        for (int fd : { state->pipe[0], state->pipe[1], state->stop[0], state->stop[1] })
            ::close(fd);
        return;
    }
    struct sigaction action { };
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &state->previous_int);
    ::sigaction(SIGTERM, &action, &state->previous_term);

    auto* executor = &app.foreground();
    auto* target = &app;
    state->watcher = std::thread([read_end = state->pipe[0], stop = state->stop[0], executor, target] {
        pollfd fds[2] { { read_end, POLLIN, 0 }, { stop, POLLIN, 0 } };
        while (true) {
            if (::poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents != 0)
                return;
            unsigned char byte = 0;
            bool heard = false;
            while (::read(read_end, &byte, 1) == 1)
                heard = true;
            if (heard)
                executor->post_from_any_thread([target] { quit_like_the_command(*target); });
        }
    });
    m_state = std::move(state);
}

QuitSignals::~QuitSignals()
{
    if (!m_state)
        return;
    ::sigaction(SIGINT, &m_state->previous_int, nullptr);
    ::sigaction(SIGTERM, &m_state->previous_term, nullptr);
    signal_pipe.store(-1);
    char const byte = 0;
    [[maybe_unused]] auto const written = ::write(m_state->stop[1], &byte, 1);
    m_state->watcher.join();
    // The write end stays open: a handler already running on another thread may still write to
    // it, and a closed number could by then name another file.
    for (int fd : { m_state->pipe[0], m_state->stop[0], m_state->stop[1] })
        ::close(fd);
}

} // namespace kovex::app

// A program the end-to-end tests start: its own process group, its environment, its output in
// files; waited for with a limit, and killed with everything it started when the test ends
// early.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace kovex::e2e {

// The environment of a child: this process's, with the given names set (or removed when the
// value is empty).
using Environment = std::map<std::string, std::string>;

class ChildProcess {
public:
    // Starts argv[0] with the arguments; stdout and stderr go to the files. Check started().
    ChildProcess(std::vector<std::string> const& argv, Environment const& changes, std::filesystem::path const& out,
        std::filesystem::path const& err);
    ~ChildProcess();
    ChildProcess(ChildProcess const&) = delete;
    ChildProcess& operator=(ChildProcess const&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // Sends the signal to the child only, or to its whole process group (as a shell's Ctrl+C
    // reaches every process of the foreground job).
    void signal(int number) const;
    void signal_group(int number) const;

    // The exit code (128 + the signal when a signal ended it) once the child has exited, or
    // nothing when it still runs after `limit`.
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit);
    bool running();

    // What the child wrote so far.
    std::string out() const;
    std::string err() const;

private:
    pid_t m_pid { -1 };
    std::optional<int> m_exit_code;
    std::filesystem::path m_out;
    std::filesystem::path m_err;
};

// The processes the given one started, and theirs, as they are now.
std::vector<pid_t> descendants(pid_t root);
// The program name of a process (its first 15 characters), empty when it is gone.
std::string process_name(pid_t pid);
// The process runs (an exited child nobody has waited for yet does not).
bool alive(pid_t pid);

// Polls `done` every 20 ms until it holds or `limit` passes; whether it held.
template<typename Done>
bool wait_until(std::chrono::milliseconds limit, Done done)
{
    auto const until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        ::usleep(20'000);
    }
    return true;
}

} // namespace kovex::e2e

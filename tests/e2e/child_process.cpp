// Starting, signalling, waiting for and cleaning up after the programs of the end-to-end tests.
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Runs a program in a process group of its own, with its output going to two files that can be
// read back at any time, and looks up processes in /proc. The constructor prepares the environment
// and arguments and forks; wait_for_exit collects the exit status and keeps it, and running relies
// on it. The destructor kills and collects a child whose exit was not collected before, together
// with the descendants it finds.
extern char** environ;

namespace kovex::e2e {

namespace {

// A file that cannot be opened gives an empty text. The /proc readers below rely on this, as a
// process can vanish between being listed and being read.
std::string read_text(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int exit_code_of(int status)
{
    // Follows the shell's convention for signals: a child killed by SIGKILL (9) gives 137.
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

ChildProcess::ChildProcess(std::vector<std::string> const& argv, Environment const& changes,
    std::filesystem::path const& out, std::filesystem::path const& err)
    : m_out(out)
    , m_err(err)
{
    // Everything the child needs is made before the fork: after it only async-signal-safe calls.
    Environment environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string_view const text = *entry;
        // Split at the first equals sign, so a value may hold more of them: A=b=c is the name A
        // with the value b=c.
        auto const equals = text.find('=');
        if (equals != std::string_view::npos)
            environment[std::string(text.substr(0, equals))] = std::string(text.substr(equals + 1));
    }
    for (auto const& [name, value] : changes) {
        // An empty value removes an inherited variable; a variable that is set but empty cannot be
        // asked for.
        if (value.empty())
            environment.erase(name);
        else
            environment[name] = value;
    }
    std::vector<std::string> env_texts;
    for (auto const& [name, value] : environment)
        env_texts.push_back(name + "=" + value);
    // The pointers lead into the strings of env_texts, so they are gathered only once that vector
    // is complete: growing it later could move the strings.
    std::vector<char*> env_pointers;
    for (auto& text : env_texts)
        env_pointers.push_back(text.data());
    env_pointers.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> arg_pointers;
    for (auto& arg : args)
        arg_pointers.push_back(arg.data());
    arg_pointers.push_back(nullptr);

    // Close-on-exec keeps these descriptors out of the new program; the copies dup2 makes on 1 and
    // 2 do not carry the flag and stay open.
    int const out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int const err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out_fd < 0 || err_fd < 0 || args.empty()) {
        if (out_fd >= 0)
            ::close(out_fd);
        if (err_fd >= 0)
            ::close(err_fd);
        return;
    }
    m_pid = ::fork();
    // execve does not search PATH, so the first argument must be a path to the program. If it
    // fails, the child leaves with 127, which reaches the caller as an ordinary exit code.
    if (m_pid == 0) {
        ::setpgid(0, 0);
        // The child starts with the dispositions a shell's foreground job has.
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGQUIT, SIG_DFL);
        // A program that reads its standard input gets the end of the file at once instead of
        // waiting on the test's terminal.
        int const null_fd = ::open("/dev/null", O_RDONLY);
        if (null_fd >= 0)
            ::dup2(null_fd, 0);
        ::dup2(out_fd, 1);
        ::dup2(err_fd, 2);
        ::execve(arg_pointers[0], arg_pointers.data(), env_pointers.data());
        ::_exit(127);
    }
    // Set from both sides, so that a signal to the group right after the start finds it.
    if (m_pid > 0)
        ::setpgid(m_pid, m_pid);
    ::close(out_fd);
    ::close(err_fd);
}

ChildProcess::~ChildProcess()
{
    // Once the exit has been collected the system may give the number to another process, so
    // nothing may be killed by it any more.
    if (m_pid <= 0 || m_exit_code)
        return;
    // A test that failed half way: the child and everything it started go at once.
    auto const started = descendants(m_pid);
    ::kill(-m_pid, SIGKILL);
    // The list was taken before the first kill, since orphans get a new parent and could no longer
    // be traced. Killing them one by one also reaches those that moved to another process group.
    for (auto const pid : started)
        ::kill(pid, SIGKILL);
    int status = 0;
    // Collects the killed child so that it does not stay a zombie; a wait interrupted by a signal
    // is repeated.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
}

void ChildProcess::signal(int number) const
{
    if (m_pid > 0)
        ::kill(m_pid, number);
}

void ChildProcess::signal_group(int number) const
{
    // A negative number addresses the whole group, whose id equals the child's because of the
    // constructor's setpgid.
    if (m_pid > 0)
        ::kill(-m_pid, number);
}

std::optional<int> ChildProcess::wait_for_exit(std::chrono::milliseconds limit)
{
    if (m_pid <= 0)
        return std::nullopt;
    wait_until(limit, [&] {
        // An exit can be collected from the system only once, so later calls answer from the
        // stored code. When the limit passes first, the result is empty and the child keeps
        // running.
        if (m_exit_code)
            return true;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_exit_code = exit_code_of(status);
        return m_exit_code.has_value();
    });
    return m_exit_code;
}

bool ChildProcess::running()
{
    return m_pid > 0 && !wait_for_exit(std::chrono::milliseconds(0));
}

std::string ChildProcess::out() const
{
    return read_text(m_out);
}

std::string ChildProcess::err() const
{
    return read_text(m_err);
}

std::vector<pid_t> descendants(pid_t root)
{
    // Parent of every process, from /proc/PID/stat ("pid (name) state ppid ...").
    std::vector<std::pair<pid_t, pid_t>> parents;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return {};
    while (auto const* entry = ::readdir(proc)) {
        std::string const name = entry->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        auto const stat = read_text("/proc/" + name + "/stat");
        // The name may itself hold spaces and parentheses, so the fields are counted from the last
        // closing one.
        auto const close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        if (rest >> state >> parent)
            parents.emplace_back(std::stoi(name), parent);
    }
    ::closedir(proc);
    std::vector<pid_t> found { root };
    // The list grows while it is walked, hence the index. With root 10 and the pairs 11 under 10
    // and 12 under 11, it becomes 10, 11, 12, and the root is then taken off.
    for (std::size_t next = 0; next < found.size(); ++next)
        for (auto const& [pid, parent] : parents)
            if (parent == found[next])
                found.push_back(pid);
    found.erase(found.begin());
    return found;
}

std::string process_name(pid_t pid)
{
    // Linux cuts this name to 15 characters, so a longer program name does not compare equal. A
    // process that is gone gives an empty name.
    auto name = read_text("/proc/" + std::to_string(pid) + "/comm");
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

bool alive(pid_t pid)
{
    // "pid (name) state ...": the state follows the closing parenthesis.
    auto const stat = read_text("/proc/" + std::to_string(pid) + "/stat");
    auto const close = stat.rfind(')');
    // In "812 (sh) S 1" the parenthesis is at 7 and the state at 9. A zombie counts as not alive,
    // and so does a process with no stat file left.
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

} // namespace kovex::e2e

// No copy of the typed password stays in the signed-in terminal: the sandbox back end and the
// terminal run as this test's own children, the demo user signs in with typed keys, and once
// the watchlist shows, every readable mapping of the terminal's memory (/proc/PID/mem, the
// process stopped meanwhile) is searched for the password, as UTF-8 and as UTF-16. Where the
// system refuses the reading, the test says so and counts as skipped, never as passed.
#include "child_process.h"
#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <kovex/testing/virtual_display.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

struct Mapping {
    std::uintptr_t start { 0 };
    std::uintptr_t end { 0 };
    std::string name; // the file or "[heap]", "[stack]"; empty for anonymous memory
};

// No allocation of the program lies in a readable mapping this large: such a range is address
// space a sanitizer reserves for its shadow, terabytes of it, which would take hours to read.
constexpr std::uintptr_t largest_mapping_read = std::uintptr_t { 64 } << 30;

// The process's mappings that may be read, from /proc/PID/maps.
std::vector<Mapping> readable_mappings(pid_t pid)
{
    std::vector<Mapping> found;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, name;
        fields >> range >> permissions >> offset >> device >> inode;
        std::getline(fields >> std::ws, name);
        auto const dash = range.find('-');
        if (dash == std::string::npos || permissions.empty() || permissions[0] != 'r' || name == "[vvar]")
            continue;
        Mapping const mapping { std::stoull(range.substr(0, dash), nullptr, 16),
            std::stoull(range.substr(dash + 1), nullptr, 16), name };
        if (mapping.end - mapping.start <= largest_mapping_read)
            found.push_back(mapping);
    }
    return found;
}

struct MemorySearch {
    // Why the memory could not be read; empty when it was.
    std::string refused;
    std::uint64_t bytes_read { 0 };
    // Each find: the needle's index, the address and the mapping it lies in.
    std::vector<std::string> found;
};

// Reads every readable mapping of a stopped process and looks for each needle in it.
MemorySearch search_memory(pid_t pid, std::vector<std::string> const& needles)
{
    MemorySearch search;
    int const memory = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY);
    if (memory < 0) {
        search.refused = std::string("opening /proc/PID/mem: ") + std::strerror(errno);
        return search;
    }
    std::size_t longest = 0;
    for (auto const& needle : needles)
        longest = std::max(longest, needle.size());
    constexpr std::size_t chunk = std::size_t { 1 } << 20;
    std::vector<char> buffer(chunk + longest);
    int last_error = 0;
    for (auto const& mapping : readable_mappings(pid)) {
        // Each chunk starts with the tail of the one before, so that a find across two is seen.
        std::size_t carried = 0;
        for (auto at = mapping.start; at < mapping.end;) {
            auto const want = static_cast<std::size_t>(std::min<std::uintptr_t>(chunk, mapping.end - at));
            auto const got = ::pread(memory, buffer.data() + carried, want, static_cast<off_t>(at));
            if (got <= 0) {
                last_error = got < 0 ? errno : 0;
                break;
            }
            search.bytes_read += static_cast<std::uint64_t>(got);
            std::string_view const window(buffer.data(), carried + static_cast<std::size_t>(got));
            for (std::size_t n = 0; n < needles.size(); ++n) {
                for (auto hit = window.find(needles[n]); hit != std::string_view::npos;
                     hit = window.find(needles[n], hit + 1)) {
                    std::ostringstream where;
                    where << "needle " << n << " at 0x" << std::hex << (at - carried + hit) << " in "
                          << (mapping.name.empty() ? "anonymous memory" : mapping.name);
                    search.found.push_back(where.str());
                }
            }
            carried = std::min(longest > 0 ? longest - 1 : 0, window.size());
            std::memmove(buffer.data(), window.data() + window.size() - carried, carried);
            at += static_cast<std::uintptr_t>(got);
        }
    }
    ::close(memory);
    if (search.bytes_read == 0)
        search.refused = std::string("reading /proc/PID/mem: ") + std::strerror(last_error);
    return search;
}

// The text as UTF-16 in the machine's order, as Qt keeps its strings (ASCII only here).
std::string utf16_of(std::string const& ascii)
{
    std::string wide;
    for (char const c : ascii) {
        wide.push_back(c);
        wide.push_back('\0');
    }
    return wide;
}

TEST_F(TerminalOnScreen, NoCopyOfTheTypedPasswordStaysInTheSignedInTerminal)
{
    ASSERT_TRUE(loopback_port_free(local_dev_port)) << "port " << local_dev_port << " is in use";
    auto const window_manager = kovex::testing::find_on_path("openbox");
    ASSERT_TRUE(window_manager) << "openbox is not installed (scripts/setup installs it)";
    ChildProcess manager(std::vector<std::string> { *window_manager }, desktop.environment(),
        desktop.artefact("openbox.out.log"), desktop.artefact("openbox.err.log"));
    ASSERT_TRUE(desktop.wait_for_window_manager(30s));
    ChildProcess sandbox(std::vector<std::string> { KOVEX_E2E_SANDBOX, "--port", std::to_string(local_dev_port) },
        desktop.environment(), desktop.artefact("sandbox.out.log"), desktop.artefact("sandbox.err.log"));
    std::optional<DemoUser> user;
    ASSERT_TRUE(wait_until(60s, [&] { return (user = sandbox_demo_user(sandbox.out())).has_value(); }))
        << sandbox.err();
    ASSERT_GE(user->password.size(), 8U) << "a password too short to be told from other bytes";

    ChildProcess terminal(std::vector<std::string> { KOVEX_E2E_TERMINAL }, desktop.environment(),
        desktop.artefact("terminal.out.log"), desktop.artefact("terminal.err.log"));
    ASSERT_TRUE(terminal.started());
    std::vector<std::string> windows;
    ASSERT_TRUE(wait_until(60s, [&] {
        windows = desktop.visible_windows();
        return !windows.empty() && terminal.err().find("first frame presented") != std::string::npos;
    })) << terminal.err();
    ASSERT_TRUE(sign_in_user(desktop, *user, terminal, windows.front(), false));
    ASSERT_TRUE(wait_until(30s, [&] {
        return terminal.err().find("watchlist shows 4 symbol(s)") != std::string::npos;
    })) << terminal.err();
    // The main window has taken over from the sign-in screen and drawn a few frames since.
    std::this_thread::sleep_for(2s);

    terminal.signal(SIGSTOP);
    auto const search = search_memory(terminal.pid(), { user->password, utf16_of(user->password) });
    terminal.signal(SIGCONT);
    if (!search.refused.empty())
        GTEST_SKIP() << "did not run: the system refuses reading the terminal's memory (" << search.refused << ")";
    std::ostringstream finds;
    for (auto const& find : search.found)
        finds << "\n  " << find;
    EXPECT_TRUE(search.found.empty()) << "the typed password is still in the terminal's memory (" << search.bytes_read
                                      << " bytes read):" << finds.str();
    std::cout << "searched " << search.bytes_read << " bytes of the terminal's memory\n";

    terminal.signal(SIGTERM);
    EXPECT_EQ(terminal.wait_for_exit(30s), 0) << terminal.err();
    sandbox.signal(SIGTERM);
    sandbox.wait_for_exit(30s);
    manager.signal(SIGTERM);
    manager.wait_for_exit(10s);
}

} // namespace
} // namespace kovex::e2e

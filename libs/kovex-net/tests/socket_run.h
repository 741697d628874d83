// A signed-in service with its sockets on the sandbox, on a driven clock, for the tests of the
// two sockets. Notices are gathered as they come; every other event is kept too. A hold on the
// sandbox keeps a connection attempt in its handshake.
#pragma once

#include "net_harness.h"

#include <kovex/core/clock.h>
#include <kovex/net/reconnect_watch.h>
#include <kovex/testing/temp_folder.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kovex::net::testing {

struct RunOptions {
    // The sockets' base address; none is the sandbox's.
    std::optional<std::string> ws_url {};
    // The routing table the link watcher reads; none runs no link watcher.
    std::optional<std::filesystem::path> route_table {};
};

class SocketRun {
public:
    SocketRun(RunOptions options, std::string_view folder_name);
    ~SocketRun();

    // Signs in; the notices met on the way wait for `notice`.
    void sign_in_now();

    // Waits for the next notice that starts with `prefix`, keeping every event met on the way.
    std::optional<std::string> notice(
        std::string_view prefix, std::chrono::milliseconds limit = std::chrono::seconds(10));

    // The first event of type T among those kept on the way (taken out of them), or else the
    // next one to come: an answer can arrive while an earlier wait, the sign-in's among them,
    // was looking for something else.
    template<typename T>
    std::optional<T> next(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        if (auto kept = take_seen([](NetEvent const& event) { return std::holds_alternative<T>(event); }))
            return std::get<T>(std::move(*kept));
        return wait_for<T>(net.events(), &seen, limit);
    }
    // The first of the events kept on the way that `is` holds for, taken out of them.
    std::optional<NetEvent> take_seen(bool (*is)(NetEvent const&));

    // The bodies of what the sandbox received with this method on this path, oldest first.
    std::vector<std::string> received(std::string_view method, std::string_view path);
    std::size_t refreshes();

    SocketHealth health(HealthSlot slot) const { return net.health().snapshot(slot); }

    sandbox::Running sandbox;
    core::ManualClock clock { 1'767'000'000'000 };
    kovex::testing::TempFolder folder;
    std::shared_ptr<ReconnectWatch> watch = std::make_shared<ReconnectWatch>();

private:
    RunOptions m_options;
    std::deque<std::string> m_early;

public:
    NetHandle net;
    std::vector<NetEvent> seen;
    std::vector<std::string> notices;
};

// Holds the sandbox's thread while it lives: nothing is accepted, read or answered meanwhile, so
// a connection attempt stays in its handshake. The test must not call the sandbox while it holds.
class SandboxHold {
public:
    explicit SandboxHold(sandbox::Running& sandbox);
    SandboxHold(SandboxHold const&) = delete;
    SandboxHold& operator=(SandboxHold const&) = delete;
    ~SandboxHold();

private:
    std::promise<void> m_held;
    std::promise<void> m_release;
    std::thread m_thread;
};

// Polls until `done` holds, for at most thirty seconds: a loaded machine may take seconds to run
// the other threads, and a pass returns at once.
template<typename F>
bool eventually(F done)
{
    for (int i = 0; i < 3000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

} // namespace kovex::net::testing

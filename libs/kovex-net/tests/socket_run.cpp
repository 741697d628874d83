/*
 * Starts a service on the sandbox and sorts its events for the tests: notice texts go one way and
 * other events are kept in arrival order, so a wait for one thing loses nothing that a later wait
 * needs. SandboxHold works apart from this, stopping the sandbox's thread until it is destroyed.
 */
#include "socket_run.h"

namespace kovex::net::testing {

// Members initialise in the header's order, which puts net last, after the sandbox, clock, folder,
// watch and options it is given. It is therefore destroyed before them.
SocketRun::SocketRun(RunOptions options, std::string_view folder_name)
    : folder(folder_name)
    , m_options(std::move(options))
    , net(start_service({ .port = sandbox.port(),
          .clock = &clock,
          .folder = folder.path(),
          .ws_url = m_options.ws_url,
          .reconnect = watch,
          .route_table = m_options.route_table }))
{
}

SocketRun::~SocketRun() = default;

void SocketRun::sign_in_now()
{
    sign_in(net, seen);
    std::vector<NetEvent> others;
    for (auto& event : seen) {
        if (auto* text = std::get_if<event::NetNotice>(&event))
            m_early.push_back(text->text);
        else
            others.push_back(std::move(event));
    }
    seen = std::move(others);
}

std::optional<std::string> SocketRun::notice(std::string_view prefix, std::chrono::milliseconds limit)
{
    // Early notices go first and are used up even when they do not match, so a later call will not
    // see them again.
    while (!m_early.empty()) {
        auto text = std::move(m_early.front());
        m_early.pop_front();
        notices.push_back(text);
        if (text.starts_with(prefix))
            return text;
    }
    auto const deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        // Short waits let the deadline be checked about every 50 ms.
        auto event = net.events().receive_for(std::chrono::milliseconds(50));
        if (!event)
            continue;
        if (auto* text = std::get_if<event::NetNotice>(&*event)) {
            notices.push_back(text->text);
            if (text->text.starts_with(prefix))
                return text->text;
            continue;
        }
        seen.push_back(std::move(*event));
    }
    return std::nullopt;
}

std::optional<NetEvent> SocketRun::take_seen(bool (*is)(NetEvent const&))
{
    for (auto kept = seen.begin(); kept != seen.end(); ++kept) {
        if (is(*kept)) {
            auto taken = std::move(*kept);
            // Moved out first, since erase destroys the element.
            seen.erase(kept);
            return taken;
        }
    }
    return std::nullopt;
}

std::vector<std::string> SocketRun::received(std::string_view method, std::string_view path)
{
    std::vector<std::string> out;
    for (auto const& record : sandbox.get("/__sandbox/received").json())
        if (record["method"] == method && record["path"] == path)
            out.push_back(record["body"].get<std::string>());
    return out;
}
std::size_t SocketRun::refreshes()
{
    std::size_t count = 0;
    for (auto const& record : sandbox.get("/__sandbox/received").json())
        count += record["path"] == "/v1/auth/refresh";
    return count;
}

SandboxHold::SandboxHold(sandbox::Running& sandbox)
{
    auto held = m_held.get_future();
    // The release future is taken before the thread starts, and the thread owns it.
    m_thread = std::thread([this, &sandbox, release = m_release.get_future()] {
        sandbox.on_state([&](auto&) {
            m_held.set_value();
            release.wait();
            return 0;
        });
    });
    // Returns only once the sandbox is really held.
    held.wait();
}

SandboxHold::~SandboxHold()
{
    // Must come before join, which would otherwise wait forever.
    m_release.set_value();
    m_thread.join();
}

} // namespace kovex::net::testing

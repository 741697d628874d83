// A network service against the sandbox on a free loopback port, with its stored session in a
// temporary folder, a sync channel the test listens on, and the sockets' queues recorded.
#pragma once

#include "running.h"

#include <kovex/net/net_context.h>
#include <kovex/net/net_service.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace kovex::net::testing {

using namespace std::chrono_literals;

// What the two sockets were handed, in order.
struct SocketLog {
    std::mutex mutex;
    std::vector<std::string> items;

    void add(std::string item)
    {
        std::lock_guard const hold(mutex);
        items.push_back(std::move(item));
    }
    std::vector<std::string> copy()
    {
        std::lock_guard const hold(mutex);
        return items;
    }
};

// The records once there are `count` of them (or after five seconds).
std::vector<std::string> wait_for_records(SocketLog& log, std::size_t count);

// Sockets that only record, in `log`, the commands and session updates handed to them.
SocketStarters recording_sockets(std::shared_ptr<SocketLog> log);

// Waits for the first event of type T, keeping the others it passes in `seen`.
template<typename T>
std::optional<T> wait_for(EventReceiver& events, std::vector<NetEvent>* seen = nullptr,
    std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    auto const deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        auto event = events.receive_for(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
        if (!event)
            break;
        if (auto* wanted = std::get_if<T>(&*event))
            return std::move(*wanted);
        if (seen)
            seen->push_back(std::move(*event));
    }
    return std::nullopt;
}

std::vector<std::string> event_names(std::vector<NetEvent> const& events);

// Stands in for the cloud-sync engine: records each signal's name, answers every notifier at
// once (or, when told, keeps them unanswered while it lives), and runs `on_signal` first when set.
class FakeSyncEngine {
public:
    enum class Answers : std::uint8_t { AtOnce, Never };

    explicit FakeSyncEngine(storage::SyncChannel& channel, std::function<void(std::string const&)> on_signal = {},
        Answers answers = Answers::AtOnce);
    ~FakeSyncEngine();

    std::vector<std::string> signals();

private:
    void run();

    std::function<void(std::string const&)> m_on_signal;
    Answers m_answers;
    std::vector<storage::SyncSignal> m_unanswered;
    storage::SyncReceiver m_receiver;
    std::mutex m_mutex;
    std::vector<std::string> m_signals;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

struct ServiceSetup {
    std::uint16_t port { 0 };
    // Required: the service's clock, a driven one or the real one.
    core::Clock const* clock { nullptr };
    std::filesystem::path folder {};
    storage::SyncChannel* sync { nullptr };
    std::shared_ptr<SocketLog> sockets {};
    std::function<std::optional<std::string>()> saved_account {};
    // The market socket's base address; none is the sandbox's.
    std::optional<std::string> ws_url {};
    std::shared_ptr<ReconnectWatch> reconnect {};
    // The folder the cloud-sync engine syncs; none is "config" in `folder`.
    std::optional<std::filesystem::path> config_folder {};
    // The assistant's chat service; none is the sandbox's.
    std::optional<std::string> chat_url {};
    // The routing table the link watcher reads; none runs no link watcher.
    std::optional<std::filesystem::path> route_table {};
};

SessionFile session_file_in(std::filesystem::path const& folder, core::Clock const& clock);

inline constexpr char const* demo_email = "demo@kovex.example";
inline constexpr char const* demo_password = "sandbox-demo";
inline constexpr char const* demo_code = "123456";

// Signs in and waits for the accounts; the events passed on the way are kept in `seen`.
void sign_in(NetHandle const& net, std::vector<NetEvent>& seen);

NetHandle start_service(ServiceSetup const& setup);

} // namespace kovex::net::testing

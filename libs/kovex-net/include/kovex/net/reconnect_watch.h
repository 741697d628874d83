// Why the sockets should reconnect now: the machine slept, the network changed, or the user
// asked. A watch whose latest value wins; each listener hears every change once, numbered, so
// that a socket can ignore changes published before a moment it chooses.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace kovex::net {

namespace reconnect_reason {
struct Slept {
    std::chrono::seconds asleep { 0 };
    bool operator==(Slept const&) const = default;
};
struct NetworkChanged {
    bool operator==(NetworkChanged const&) const = default;
};
struct Requested {
    bool operator==(Requested const&) const = default;
};
} // namespace reconnect_reason

using ReconnectReason
    = std::variant<reconnect_reason::Slept, reconnect_reason::NetworkChanged, reconnect_reason::Requested>;

// "system woke after ~{}s asleep", "network changed", "reconnect requested".
std::string reconnect_reason_text(ReconnectReason const& reason);

// Always held by a shared pointer.
class ReconnectWatch : public std::enable_shared_from_this<ReconnectWatch> {
public:
    // Called, on the publishing thread and without the watch's lock, with each new value and
    // its number (1 for the first).
    using Listener = std::function<void(std::uint64_t version, ReconnectReason const& reason)>;

    // Listens until the returned token goes.
    std::shared_ptr<void> listen(Listener listener);
    void publish(ReconnectReason reason);
    // The number of the latest value, 0 before any.
    std::uint64_t version() const;
    void forget(std::uint64_t id);

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Listener> listener;
    };

    mutable std::mutex m_mutex;
    std::uint64_t m_version { 0 };
    std::uint64_t m_next_id { 0 };
    std::vector<Entry> m_listeners;
};

} // namespace kovex::net

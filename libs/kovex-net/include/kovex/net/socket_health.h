// The socket health record: what the market (slot 0) and account (slot 1) sockets tell the UI's
// connection indicator, each slot behind its own lock, and the link-down flag the link watcher
// sets, read without a lock.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace kovex::net {

using Instant = std::chrono::steady_clock::time_point;

enum class HealthSlot : std::uint8_t { Market = 0, Account = 1 };

namespace socket_state {
struct SignedOut {
    bool operator==(SignedOut const&) const = default;
};
struct Connecting {
    bool operator==(Connecting const&) const = default;
};
struct Connected {
    bool operator==(Connected const&) const = default;
};
struct WaitingToRetry {
    Instant retry_at {};
    bool operator==(WaitingToRetry const&) const = default;
};
} // namespace socket_state

using SocketState = std::variant<socket_state::SignedOut, socket_state::Connecting, socket_state::Connected,
    socket_state::WaitingToRetry>;

struct SocketHealth {
    std::optional<Instant> connected_since;
    std::optional<Instant> last_message;
    std::optional<Instant> down_since;
    // The last drop's reason and when it came.
    std::optional<std::string> last_drop_reason;
    std::optional<Instant> last_drop_at;
    std::uint32_t drops { 0 }; // stays at its maximum once reached
    SocketState state { socket_state::SignedOut {} };
};

class SocketHealthRecord {
public:
    SocketHealth snapshot(HealthSlot slot) const;
    bool link_down() const { return m_link_down.load(std::memory_order_relaxed); }
    void set_link_down(bool down) { m_link_down.store(down, std::memory_order_relaxed); }

    void reset_slot(HealthSlot slot);
    void record_text(HealthSlot slot, std::string reason, Instant now);
    void set_retry_at(HealthSlot slot, std::chrono::nanoseconds delay, Instant now);
    void mark_connecting(HealthSlot slot, Instant now);
    void mark_connected(HealthSlot slot, Instant now);
    void mark_activity(HealthSlot slot, Instant now);

private:
    struct Slot {
        mutable std::mutex mutex;
        SocketHealth health;
    };
    Slot& slot(HealthSlot which) { return m_slots[static_cast<std::size_t>(which)]; }
    // Runs `change` on the slot under its lock.
    template<typename F>
    void update(HealthSlot which, F&& change)
    {
        auto& s = slot(which);
        std::lock_guard const hold(s.mutex);
        change(s.health);
    }
    Slot const& slot(HealthSlot which) const { return m_slots[static_cast<std::size_t>(which)]; }

    std::array<Slot, 2> m_slots;
    std::atomic<bool> m_link_down { false };
};

// 0 signed out; 1 connected and heard from within 35 s, whatever the link; 2 connecting, retrying
// or quiet; 3 down for 20 s or more, or not hearing its server while the link is down.
std::uint8_t socket_status(SocketHealth const& snapshot, bool link_down, Instant now);

} // namespace kovex::net

// The unbounded queue from the network side to the UI thread. A send never waits and is dropped
// once the UI side is gone; the receiver takes without waiting, counts what waits, and is woken
// through a waker it sets (the UI framework's thread-safe post), so that it never blocks the UI
// thread. It reports closed once every sender is gone and nothing is left.
#pragma once

#include <kovex/net/events.h>

#include <kovex/core/queue_state.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace kovex::net {

namespace detail {
struct EventQueueState;
}

class EventSender {
public:
    explicit EventSender(std::shared_ptr<detail::EventQueueState> state);
    EventSender(EventSender const& other);
    EventSender(EventSender&& other) noexcept;
    EventSender& operator=(EventSender other) noexcept;
    ~EventSender();

    // Never waits; false (and the event dropped) when the receiver is gone.
    bool send(NetEvent event) const;

private:
    core::QueueSenderShare<detail::EventQueueState> m_state;
};

class EventReceiver {
public:
    explicit EventReceiver(std::shared_ptr<detail::EventQueueState> state);
    EventReceiver(EventReceiver&& other) noexcept;
    EventReceiver& operator=(EventReceiver&& other) noexcept;
    EventReceiver(EventReceiver const&) = delete;
    EventReceiver& operator=(EventReceiver const&) = delete;
    ~EventReceiver();

    std::optional<NetEvent> try_receive();
    std::size_t waiting() const;
    // Every sender is gone and nothing is left.
    bool is_closed() const;

    // Called on the sender's thread after each event is queued and when the last sender goes;
    // it must not block, nor touch this queue (it runs under its lock). Called once at once when
    // something already waits or the queue closed.
    void set_waker(std::function<void()> waker);

    // For tests and tools off the UI thread: waits up to `limit` for an event.
    std::optional<NetEvent> receive_for(std::chrono::milliseconds limit);

private:
    std::shared_ptr<detail::EventQueueState> m_state;
};

struct EventQueue {
    EventSender sender;
    EventReceiver receiver;
};

EventQueue make_event_queue();

} // namespace kovex::net

// The network-to-UI event queue.
#include <kovex/net/event_queue.h>

namespace kovex::net {

namespace detail {

struct EventQueueState {
    mutable std::mutex mutex;
    std::condition_variable ready;
    std::deque<NetEvent> queue;
    std::size_t senders { 0 };
    bool receiver_alive { true };
    std::shared_ptr<std::function<void()>> waker;
};

} // namespace detail

namespace {

void wake(std::shared_ptr<std::function<void()>> const& waker)
{
    if (waker && *waker)
        (*waker)();
}

} // namespace

EventSender::EventSender(std::shared_ptr<detail::EventQueueState> state)
    : m_state(std::move(state))
{
    std::lock_guard const hold(m_state->mutex);
    ++m_state->senders;
}

EventSender::EventSender(EventSender const& other)
    : EventSender(other.m_state)
{
}

EventSender::EventSender(EventSender&& other) noexcept = default;

EventSender& EventSender::operator=(EventSender other) noexcept
{
    std::swap(m_state, other.m_state);
    return *this;
}

// The waker runs under the queue's lock (it only posts, never blocks), so that once the receiver
// has gone or set another waker, no call of the old one is still under way.
EventSender::~EventSender()
{
    if (!m_state)
        return;
    std::lock_guard const hold(m_state->mutex);
    if (--m_state->senders != 0)
        return;
    m_state->ready.notify_all();
    wake(m_state->waker);
}

bool EventSender::send(NetEvent event) const
{
    std::lock_guard const hold(m_state->mutex);
    if (!m_state->receiver_alive)
        return false;
    m_state->queue.push_back(std::move(event));
    m_state->ready.notify_one();
    wake(m_state->waker);
    return true;
}

EventReceiver::EventReceiver(std::shared_ptr<detail::EventQueueState> state)
    : m_state(std::move(state))
{
}

EventReceiver::EventReceiver(EventReceiver&& other) noexcept = default;
EventReceiver& EventReceiver::operator=(EventReceiver&& other) noexcept = default;

EventReceiver::~EventReceiver()
{
    if (!m_state)
        return;
    std::deque<NetEvent> dropped;
    std::lock_guard const hold(m_state->mutex);
    m_state->receiver_alive = false;
    m_state->waker.reset();
    dropped.swap(m_state->queue);
}

std::optional<NetEvent> EventReceiver::try_receive()
{
    std::lock_guard const hold(m_state->mutex);
    if (m_state->queue.empty())
        return std::nullopt;
    std::optional<NetEvent> event(std::move(m_state->queue.front()));
    m_state->queue.pop_front();
    return event;
}

std::size_t EventReceiver::waiting() const
{
    std::lock_guard const hold(m_state->mutex);
    return m_state->queue.size();
}

bool EventReceiver::is_closed() const
{
    std::lock_guard const hold(m_state->mutex);
    return m_state->queue.empty() && m_state->senders == 0;
}

void EventReceiver::set_waker(std::function<void()> waker)
{
    std::lock_guard const hold(m_state->mutex);
    m_state->waker = std::make_shared<std::function<void()>>(std::move(waker));
    if (!m_state->queue.empty() || m_state->senders == 0)
        wake(m_state->waker);
}

std::optional<NetEvent> EventReceiver::receive_for(std::chrono::milliseconds limit)
{
    std::unique_lock hold(m_state->mutex);
    m_state->ready.wait_for(hold, limit, [&] { return !m_state->queue.empty() || m_state->senders == 0; });
    if (m_state->queue.empty())
        return std::nullopt;
    std::optional<NetEvent> event(std::move(m_state->queue.front()));
    m_state->queue.pop_front();
    return event;
}

EventQueue make_event_queue()
{
    auto state = std::make_shared<detail::EventQueueState>();
    return EventQueue { EventSender(state), EventReceiver(state) };
}

} // namespace kovex::net

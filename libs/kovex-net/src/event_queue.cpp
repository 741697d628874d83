// The network-to-UI event queue: the shared queue state with a waker that wakes a blocking
// receive and calls the receiver's waker (the UI thread's post).
#include <kovex/net/event_queue.h>

namespace kovex::net {

namespace detail {

// Called under the queue's lock (the UI's waker only posts, never blocks), so that once the
// receiver has gone or set another waker, no call of the old one is still under way.
struct EventWaker {
    static constexpr bool wakes_under_lock = true;
    core::ConditionWaker blocking;
    // The receiver's waker: the UI thread's post.
    std::function<void()> post;

    void wake(core::WakeReason reason)
    {
        blocking.wake(reason);
        call_post();
    }
    void call_post() const
    {
        if (post)
            post();
    }
    void forget() { post = nullptr; }
};

struct EventQueueState : core::QueueState<NetEvent, EventWaker> { };

} // namespace detail

EventSender::EventSender(std::shared_ptr<detail::EventQueueState> state)
    : m_state(std::move(state))
{
}

EventSender::EventSender(EventSender const& other) = default;
EventSender::EventSender(EventSender&& other) noexcept = default;

EventSender& EventSender::operator=(EventSender other) noexcept
{
    m_state = std::move(other.m_state);
    return *this;
}

EventSender::~EventSender() = default;

bool EventSender::send(NetEvent event) const
{
    return !m_state->push(std::move(event));
}

EventReceiver::EventReceiver(std::shared_ptr<detail::EventQueueState> state)
    : m_state(std::move(state))
{
}

EventReceiver::EventReceiver(EventReceiver&& other) noexcept = default;
EventReceiver& EventReceiver::operator=(EventReceiver&& other) noexcept = default;

EventReceiver::~EventReceiver()
{
    if (m_state)
        m_state->close_receiver();
}

std::optional<NetEvent> EventReceiver::try_receive()
{
    auto const hold = m_state->lock();
    return m_state->pop(hold);
}

std::size_t EventReceiver::waiting() const
{
    auto const hold = m_state->lock();
    return m_state->size(hold);
}

bool EventReceiver::is_closed() const
{
    auto const hold = m_state->lock();
    return m_state->closed(hold);
}

void EventReceiver::set_waker(std::function<void()> waker)
{
    auto const hold = m_state->lock();
    m_state->waker().post = std::move(waker);
    if (m_state->has_news(hold))
        m_state->waker().call_post();
}

std::optional<NetEvent> EventReceiver::receive_for(std::chrono::milliseconds limit)
{
    auto hold = m_state->lock();
    m_state->waker().blocking.ready.wait_for(hold, limit, [&] { return m_state->has_news(hold); });
    return m_state->pop(hold);
}

EventQueue make_event_queue()
{
    auto state = std::make_shared<detail::EventQueueState>();
    return EventQueue { EventSender(state), EventReceiver(state) };
}

} // namespace kovex::net

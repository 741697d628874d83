// The reconnect-reason watch.
#include <kovex/net/reconnect_watch.h>

#include <fmt/format.h>

#include <algorithm>

namespace kovex::net {

// Tells listeners why the sockets should reconnect, and numbers each announcement. listen hands
// out a token whose destruction removes the listener; publish raises the version and calls the
// listeners registered at that moment. One mutex guards the list and both counters, but it is not
// held while listeners run.
std::string reconnect_reason_text(ReconnectReason const& reason)
{
    if (auto const* slept = std::get_if<reconnect_reason::Slept>(&reason))
        return fmt::format("system woke after ~{}s asleep", slept->asleep.count());
    if (std::holds_alternative<reconnect_reason::NetworkChanged>(reason))
        return "network changed";
    return "reconnect requested";
}

namespace {

// Stops the listening when it goes; it keeps the watch itself alive no longer than the watch's
// owners do.
struct ListenToken {
    std::weak_ptr<ReconnectWatch> watch;
    std::uint64_t id { 0 };
    ~ListenToken()
    {
        // The weak pointer lets a token outlive the watch: once the watch is gone there is nothing
        // to remove.
        if (auto alive = watch.lock())
            alive->forget(id);
    }
};

} // namespace

std::shared_ptr<void> ReconnectWatch::listen(Listener listener)
{
    std::uint64_t id = 0;
    {
        std::lock_guard const hold(m_mutex);
        id = ++m_next_id;
        m_listeners.push_back({ id, std::make_shared<Listener>(std::move(listener)) });
    }
    auto token = std::make_shared<ListenToken>();
    // This needs the watch to be owned by a shared_ptr; otherwise the pointer is empty and the
    // token removes nothing.
    token->watch = weak_from_this();
    token->id = id;
    return token;
}

void ReconnectWatch::forget(std::uint64_t id)
{
    std::lock_guard const hold(m_mutex);
    std::erase_if(m_listeners, [id](Entry const& entry) { return entry.id == id; });
}

void ReconnectWatch::publish(ReconnectReason reason)
{
    // The listeners are copied under the lock and called after it is released, so one may call
    // listen, forget or version without deadlock. The shared pointers keep a callable alive if its
    // token goes meanwhile, so it may still be called in this round.
    std::vector<std::shared_ptr<Listener>> listeners;
    std::uint64_t version = 0;
    {
        std::lock_guard const hold(m_mutex);
        version = ++m_version;
        for (auto const& entry : m_listeners)
            listeners.push_back(entry.listener);
    }
    for (auto const& listener : listeners)
        (*listener)(version, reason);
}

std::uint64_t ReconnectWatch::version() const
{
    std::lock_guard const hold(m_mutex);
    return m_version;
}

} // namespace kovex::net

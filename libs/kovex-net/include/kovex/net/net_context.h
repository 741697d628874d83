// What every task of the network service shares: the configuration, the clock, the REST
// context with the session, the event queue, the health record, the stored session, the
// sync channel, and the queues into the two sockets.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/net/async_queue.h>
#include <kovex/net/event_queue.h>
#include <kovex/net/reconnect_watch.h>
#include <kovex/net/rest.h>
#include <kovex/net/session_file.h>
#include <kovex/net/socket_health.h>
#include <kovex/net/socket_queues.h>
#include <kovex/storage/config/build_config.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/strand.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace kovex::storage {
class SyncChannel;
}

namespace kovex::net {

// The password step is done and the code is awaited.
struct PendingSignIn {
    std::string email;
    std::string next_step_auth_id;
};

// Running assistant turns, by turn id, so that a stop can cancel one on its own strand.
class ChatTurns {
public:
    using Strand = boost::asio::strand<boost::asio::any_io_executor>;
    struct Turn {
        Strand strand;
        std::shared_ptr<boost::asio::cancellation_signal> stop;
    };
    void add(std::uint64_t turn_id, Turn turn);
    void remove(std::uint64_t turn_id);
    // Cancels the turn on its strand; false when none runs under that id.
    bool stop(std::uint64_t turn_id);

private:
    std::mutex m_mutex;
    std::map<std::uint64_t, Turn> m_turns;
};

struct NetContext {
    boost::asio::any_io_executor executor;
    storage::Config config;
    core::Clock const& clock;
    std::shared_ptr<RestContext> rest;
    EventSender events;
    std::shared_ptr<SocketHealthRecord> health;
    std::optional<SessionFile> session_file;
    storage::SyncChannel* sync { nullptr };
    std::function<std::optional<std::string>()> saved_account;
    std::optional<std::string> lang;
    // The assistant's base address, none when it is not set up.
    std::optional<std::string> chat_url;

    AsyncSender<MarketSocketCommand> market;
    AsyncSender<AccountSessionUpdate> account_sessions;
    AsyncSender<NewsCommand> news;
    AsyncSender<std::string> account_selection;
    // Closed when the service ends, which ends the cloud-sync engine.
    AsyncSender<std::monostate> cloud_sync_stop;

    std::optional<PendingSignIn> pending_sign_in() const;
    void set_pending_sign_in(std::optional<PendingSignIn> pending);

    ChatTurns chat_turns;
    // Set from the start of a sign-out until its stored session is gone: a quit in between
    // removes the stored session itself, so that the next start does not restore it.
    std::atomic<bool> sign_out_pending { false };

    // Never waits; dropped when the UI side is gone.
    void send(NetEvent event) const { events.send(std::move(event)); }
    void notice(std::string text) const;

    // Locks are taken only in plain functions like these, never in a coroutine's body: GCC 12
    // does not always release a lock held in a block that a co_return leaves.
    mutable std::mutex pending_mutex;
    std::optional<PendingSignIn> pending;

    // Why the sockets should reconnect now: published by the link watcher and by the user's
    // reconnect request.
    std::shared_ptr<ReconnectWatch> reconnect { std::make_shared<ReconnectWatch>() };
};

} // namespace kovex::net

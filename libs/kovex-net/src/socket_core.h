// What both socket tasks keep besides their connections: the shared context, the strand every
// operation on a connection runs on, the mailbox with its stash, the endpoint, the token, the
// back-off delay and the counters that tell connections and waits apart.
#pragma once

#include "socket_tasks.h"

#include <kovex/net/net_context.h>
#include <kovex/net/reconnect_watch.h>
#include <kovex/net/rest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <fmt/format.h>
#include <spdlog/logger.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::net::detail {

enum class Next : std::uint8_t { SessionWait, Connect, Stop };

// How a connected loop ended: with a reason, without one (a sign-out or a new session), or with
// the socket's input queue closed.
struct Ending {
    std::optional<std::string> reason;
    bool stop { false };
};

// Refreshes the session's tokens and hands the new access token to the socket.
template<typename Mail>
boost::asio::awaitable<void> refresh_socket_token(std::shared_ptr<NetContext> context, AsyncSender<Mail> mailbox)
{
    bool const refreshed = co_await refresh_access_token_logged(*context->rest);
    if (!refreshed)
        co_return;
    if (auto token = context->rest->access_token())
        mailbox.send(socket_mail::Token { std::move(*token) });
}

// Mail holds socket_mail::Reason and socket_mail::Token among its items.
template<typename Mail>
class SocketCore {
protected:
    SocketCore(std::shared_ptr<NetContext> context, boost::asio::any_io_executor strand, HealthSlot slot)
        : m_context(std::move(context))
        , m_clock(m_context->clock)
        , m_strand(std::move(strand))
        , m_mailbox(make_async_queue<Mail>(m_strand))
        , m_live(std::make_shared<std::atomic<std::uint64_t>>(0))
        , m_slot(slot)
    {
    }

    // The endpoint of `url`; false, logged at error and recorded in the health slot as "{what}
    // could not be built: {why}", when no client can be built for it.
    bool prepare_endpoint(std::string url, std::string_view what, spdlog::logger& log)
    {
        m_url = std::move(url);
        auto endpoint = socket_endpoint(m_url, m_context->config.x_api_key);
        if (!endpoint) {
            auto const text = fmt::format("{} could not be built: {}", what, endpoint.error().message);
            log.error("{}", text);
            health().mark_connecting(m_slot, now());
            health().record_text(m_slot, text, now());
            return false;
        }
        m_endpoint = std::move(*endpoint);
        return true;
    }

    // Reconnect reasons come as mail from now on.
    void listen_for_reasons()
    {
        auto mailbox = m_mailbox.sender;
        m_reason_listening
            = m_context->reconnect->listen([mailbox](std::uint64_t version, ReconnectReason const& reason) {
                  mailbox.send(socket_mail::Reason { version, reason });
              });
    }

    boost::asio::awaitable<Mail> next_new_mail()
    {
        // The task holds a sender itself, so the mailbox never runs dry for good.
        auto item = co_await m_mailbox.receiver.receive();
        co_return std::move(*item);
    }

    // Before an attempt: tokens, reasons and results of ended connections must not act on the
    // new connection. What else waits in the mailbox moves to the stash, in order.
    void forget_stale_inputs()
    {
        while (auto item = m_mailbox.receiver.try_receive())
            m_stash.push_back(std::move(*item));
        std::erase_if(m_stash, [](Mail const& item) {
            return std::holds_alternative<socket_mail::Token>(item) || std::holds_alternative<socket_mail::Reason>(item)
                || connection_of(item).has_value();
        });
        m_seen_reason = m_context->reconnect->version();
    }

    // A reason published after the last one seen; marks it seen.
    bool new_reason(socket_mail::Reason const& reason)
    {
        if (reason.version <= m_seen_reason)
            return false;
        m_seen_reason = reason.version;
        return true;
    }

    // Records the retry in the health slot and gives the wait's end and length; the next delay
    // doubles.
    std::pair<Instant, std::chrono::seconds> schedule_retry()
    {
        auto const at = now();
        auto const delay = m_delay;
        health().set_retry_at(m_slot, delay, at);
        m_delay = next_socket_delay(delay);
        return { at + delay, delay };
    }

    // A timer whose mail ends the back-off wait numbered by the result.
    std::uint64_t spawn_backoff_timer(Instant deadline)
    {
        auto const wait = ++m_waits;
        Mail over = socket_mail::BackoffOver { wait };
        boost::asio::co_spawn(
            m_strand, mail_at(m_clock, deadline, m_mailbox.sender, std::move(over)), boost::asio::detached);
        return wait;
    }

    // The handshake of connection `id`, and the timer that ends it after `limit`.
    void spawn_handshake(std::uint64_t id, std::shared_ptr<WsClient> const& client, std::chrono::nanoseconds limit)
    {
        boost::asio::co_spawn(m_strand, connect_client(client, m_mailbox.sender, id), boost::asio::detached);
        Mail timeout = socket_mail::HandshakeTimeout { id };
        boost::asio::co_spawn(
            m_strand, mail_at(m_clock, now() + limit, m_mailbox.sender, std::move(timeout)), boost::asio::detached);
    }

    // Makes `id` the live connection and starts its reader, its writer and its heartbeat ticks,
    // the first a period after `connected_at`; gives the writer's queue.
    AsyncSender<WriterMessage> start_connection(std::uint64_t id, std::shared_ptr<WsClient> const& client,
        Instant connected_at, std::chrono::nanoseconds heartbeat_period)
    {
        m_live->store(id);
        auto writer = make_async_queue<WriterMessage>(m_strand);
        boost::asio::co_spawn(m_strand, read_client(client, m_mailbox.sender, id, m_clock), boost::asio::detached);
        boost::asio::co_spawn(
            m_strand, write_client(client, std::move(writer.receiver), m_mailbox.sender, id), boost::asio::detached);
        boost::asio::co_spawn(m_strand,
            heartbeat_ticks(m_clock, connected_at + heartbeat_period, heartbeat_period, m_mailbox.sender, id, m_live),
            boost::asio::detached);
        return std::move(writer.sender);
    }

    void spawn_refresh()
    {
        boost::asio::co_spawn(
            m_context->executor, refresh_socket_token(m_context, m_mailbox.sender), boost::asio::detached);
    }

    void notice(std::string text) const { m_context->notice(std::move(text)); }
    Instant now() const { return m_clock.monotonic(); }
    SocketHealthRecord& health() const { return *m_context->health; }

    std::shared_ptr<NetContext> m_context;
    core::Clock const& m_clock;
    // Every operation on the connection runs here.
    boost::asio::any_io_executor m_strand;
    AsyncQueue<Mail> m_mailbox;
    std::deque<Mail> m_stash;
    std::shared_ptr<void> m_reason_listening;
    // The open connection's number, 0 between connections.
    std::shared_ptr<std::atomic<std::uint64_t>> m_live;
    HealthSlot m_slot;

    std::string m_url;
    SocketEndpoint m_endpoint;
    std::optional<std::string> m_token;
    bool m_refresh_before_connect { false };
    std::chrono::seconds m_delay { std::chrono::seconds(1) };
    std::uint64_t m_seen_reason { 0 };
    std::uint64_t m_connections { 0 };
    std::uint64_t m_waits { 0 };
};

} // namespace kovex::net::detail

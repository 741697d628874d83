// The connection skeleton both socket tasks share: the wait for a session, an attempt (the token,
// the handshake and its limit), the connected loop, the disconnect and the doubling back-off,
// over one mailbox with its stash; each socket fills in its own steps through hooks (its input,
// its parser, its silence check, what the auth deadline does, what a drop says).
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
#include <functional>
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

// What both sockets keep of one connection; each socket's own connection record extends it.
struct ConnectionBase {
    std::uint64_t id { 0 };
    std::shared_ptr<WsClient> client;
    std::optional<AsyncSender<WriterMessage>> writer;
    Instant connected_at {};
    Instant last_received {};
    // The authentication deadline that counts; an expired authentication sets a new one.
    std::uint64_t auth_deadline { 0 };
    bool authenticated { false };
    bool refresh_spawned { false };
    // Ended for a reconnect reason: the next attempt follows at once.
    bool forced { false };
};

// The words a socket's notices and log lines use of it.
struct SocketNames {
    std::string_view name; // "WebSocket": "WebSocket connected", "WebSocket dropped after …"
    std::string_view connecting; // "connecting WebSocket: " before the address
};

inline constexpr auto socket_handshake_limit = std::chrono::seconds(15);
inline constexpr auto socket_auth_limit = std::chrono::seconds(20);
inline constexpr auto socket_heartbeat_period = std::chrono::seconds(20);

// Mail holds socket_mail::Reason, Token, Handshake, HandshakeTimeout, WriterEnded, AuthDeadline
// and BackoffOver among its items. Derived (the socket itself) provides, for the core alone:
//   bool is_input(Mail const&)            an item of its own input queues (commands, sessions)
//   bool is_input_end(Mail const&)        the item that tells its input queue closed
//   bool has_session() const              it holds what a connection needs
//   std::optional<Next> take_signed_out(Mail&)   an input item while it waits for a session
//   std::optional<Next> take_during_backoff(Mail&)  an input item during a back-off
//   std::optional<Next> after_handshake()  a sign-out or a new session meanwhile: where to go
//   void on_connect_failed()
//   Connection open_connection(std::uint64_t id, std::shared_ptr<WsClient>)  via open_base
//   void send_auth(Connection&)
//   awaitable<std::optional<Ending>> take_mail(Connection&, Mail&)  every other connected item
//   void on_auth_deadline()               the deadline passed unauthenticated
//   void close_connection(Connection&)    its own tasks of the connection (a parser) let go
//   awaitable<bool> after_close(Connection&)  false when its input closed meanwhile
//   void on_dropped(Connection&)          a drop with a reason
//   std::string dropped_text(Connection const&, std::string const& reason, long long uptime, Instant at)
//   static constexpr bool keeps_its_token_when_a_refresh_fails
template<typename Mail, typename Connection, typename Derived>
class SocketCore {
public:
    boost::asio::awaitable<void> run()
    {
        auto next = Next::SessionWait;
        for (;;) {
            if (next == Next::Stop)
                co_return;
            if (next == Next::SessionWait)
                next = co_await session_wait();
            else
                next = co_await attempt();
        }
    }

protected:
    // Predicates are named before a wait rather than passed as temporaries, which GCC 12 does not
    // always keep alive across a coroutine call's suspensions.
    using Wanted = std::function<bool(Mail const&)>;

    SocketCore(
        std::shared_ptr<NetContext> context, boost::asio::any_io_executor strand, HealthSlot slot, SocketNames names)
        : m_context(std::move(context))
        , m_clock(m_context->clock)
        , m_strand(std::move(strand))
        , m_mailbox(make_async_queue<Mail>(m_strand))
        , m_live(std::make_shared<std::atomic<std::uint64_t>>(0))
        , m_slot(slot)
        , m_names(names)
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
        m_log = &log;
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

    // An item not taken now waits in the stash, unless it is a late result of an ended
    // connection.
    void keep(Mail item)
    {
        if (auto const owner = connection_of(item); owner && *owner != m_live->load())
            return;
        m_stash.push_back(std::move(item));
    }

    // The first stashed or new item `wanted` takes; the others wait in the stash, but for the
    // late results of ended connections, which go.
    boost::asio::awaitable<Mail> next_wanted(Wanted const& wanted)
    {
        auto const found = std::find_if(m_stash.begin(), m_stash.end(), [&](Mail const& item) { return wanted(item); });
        if (found != m_stash.end()) {
            Mail item = std::move(*found);
            m_stash.erase(found);
            co_return item;
        }
        for (;;) {
            auto item = co_await next_new_mail();
            if (wanted(item))
                co_return item;
            keep(std::move(item));
        }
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

    // Fills the connection's shared part and starts its reader, its writer, its heartbeat ticks
    // (the first a period after it opened) and its authentication deadline.
    void open_base(Connection& connection, std::uint64_t id, std::shared_ptr<WsClient> client)
    {
        connection.id = id;
        connection.client = std::move(client);
        connection.connected_at = now();
        connection.last_received = connection.connected_at;
        m_live->store(id);
        auto writer = make_async_queue<WriterMessage>(m_strand);
        boost::asio::co_spawn(
            m_strand, read_client(connection.client, m_mailbox.sender, id, m_clock), boost::asio::detached);
        boost::asio::co_spawn(m_strand,
            write_client(connection.client, std::move(writer.receiver), m_mailbox.sender, id), boost::asio::detached);
        boost::asio::co_spawn(m_strand,
            heartbeat_ticks(m_clock, connection.connected_at + socket_heartbeat_period, socket_heartbeat_period,
                m_mailbox.sender, id, m_live),
            boost::asio::detached);
        connection.writer = std::move(writer.sender);
        set_auth_deadline(connection);
    }

    // A new authentication deadline, socket_auth_limit from now; the one before no longer counts.
    void set_auth_deadline(Connection& connection)
    {
        connection.auth_deadline = ++m_numbers;
        Mail deadline = socket_mail::AuthDeadline { connection.id, connection.auth_deadline };
        boost::asio::co_spawn(m_strand,
            mail_at(m_clock, now() + socket_auth_limit, m_mailbox.sender, std::move(deadline)), boost::asio::detached);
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
    SocketNames m_names;
    spdlog::logger* m_log { nullptr };

    std::string m_url;
    SocketEndpoint m_endpoint;
    std::optional<std::string> m_token;
    bool m_refresh_before_connect { false };
    std::chrono::seconds m_delay { std::chrono::seconds(1) };
    std::uint64_t m_seen_reason { 0 };
    std::uint64_t m_connections { 0 };
    std::uint64_t m_waits { 0 };
    // Numbers the deadlines and loads of connections, so that a later one supersedes them.
    std::uint64_t m_numbers { 0 };

private:
    Derived& derived() { return static_cast<Derived&>(*this); }

    boost::asio::awaitable<Next> session_wait()
    {
        health().reset_slot(m_slot);
        for (;;) {
            // Reasons are not watched here; what else the socket does not take waits.
            Wanted const wanted = [this](Mail const& m) {
                return std::holds_alternative<socket_mail::Reason>(m) || derived().is_input(m);
            };
            auto item = co_await next_wanted(wanted);
            if (std::holds_alternative<socket_mail::Reason>(item))
                continue;
            if (auto next = derived().take_signed_out(item))
                co_return *next;
        }
    }

    // The session's token for the attempt, renewed first when the last connection asked for it;
    // false when the session holds none (after a sign-out the signed-out user's token is not used
    // again).
    boost::asio::awaitable<bool> take_session_token()
    {
        bool refreshed = true;
        if (m_refresh_before_connect) {
            m_refresh_before_connect = false;
            refreshed = co_await refresh_access_token_logged(*m_context->rest);
        }
        auto current = m_context->rest->access_token();
        if (!current) {
            m_token.reset();
            co_return false;
        }
        if (refreshed || !m_token || !Derived::keeps_its_token_when_a_refresh_fails)
            m_token = std::move(current);
        co_return true;
    }

    boost::asio::awaitable<Next> attempt()
    {
        if (!co_await take_session_token())
            co_return Next::SessionWait;
        forget_stale_inputs();
        Wanted const input_end = [this](Mail const& m) { return derived().is_input_end(m); };
        if (std::ranges::any_of(m_stash, input_end))
            co_return Next::Stop;

        health().mark_connecting(m_slot, now());
        notice(std::string(m_names.connecting) + m_url);
        auto const id = ++m_connections;
        auto client = WsClient::create(m_strand, m_endpoint.address, m_endpoint.options, m_endpoint.tls);
        std::optional<std::string> failure;
        if (!client) {
            failure = "client could not be built: " + client.error().message;
            m_log->error("{} {}", m_names.name, *failure);
            health().record_text(m_slot, fmt::format("{} {}", m_names.name, *failure), now());
        } else {
            spawn_handshake(id, *client);
            // Handshake results carry the connection's number; it is not live yet, so they are
            // looked for before they could be dropped as stale.
            Wanted const wanted = [this, id](Mail const& m) {
                if (auto const* done = std::get_if<socket_mail::Handshake>(&m))
                    return done->connection == id;
                if (auto const* over = std::get_if<socket_mail::HandshakeTimeout>(&m))
                    return over->connection == id;
                return derived().is_input_end(m);
            };
            auto item = co_await next_wanted(wanted);
            if (auto* done = std::get_if<socket_mail::Handshake>(&item)) {
                if (!done->result)
                    failure = done->result.error().to_string();
            } else {
                (*client)->drop();
                if (!std::holds_alternative<socket_mail::HandshakeTimeout>(item))
                    co_return Next::Stop;
                failure = fmt::format("connect timed out after {}s", whole_seconds(socket_handshake_limit));
            }
        }
        if (failure) {
            derived().on_connect_failed();
            auto const [deadline, delay] = schedule_retry();
            notice(fmt::format("{} {} (retrying in {}s)", m_names.name, *failure, delay.count()));
            co_return co_await backoff(deadline, true);
        }

        if (auto next = derived().after_handshake()) {
            (*client)->drop();
            co_return *next;
        }
        notice(fmt::format("{} connected", m_names.name));
        auto connection = derived().open_connection(id, std::move(*client));
        derived().send_auth(connection);
        auto ending = co_await connected_loop(connection);
        co_return co_await disconnect(connection, std::move(ending));
    }

    // The handshake of connection `id`, and the timer that ends it.
    void spawn_handshake(std::uint64_t id, std::shared_ptr<WsClient> const& client)
    {
        boost::asio::co_spawn(m_strand, connect_client(client, m_mailbox.sender, id), boost::asio::detached);
        Mail timeout = socket_mail::HandshakeTimeout { id };
        boost::asio::co_spawn(m_strand,
            mail_at(m_clock, now() + socket_handshake_limit, m_mailbox.sender, std::move(timeout)),
            boost::asio::detached);
    }

    boost::asio::awaitable<Ending> connected_loop(Connection& connection)
    {
        Wanted const anything = [](Mail const&) { return true; };
        for (;;) {
            auto item = co_await next_wanted(anything);
            if (auto const owner = connection_of(item); owner && *owner != connection.id)
                continue;
            std::optional<Ending> ending;
            if (auto* reason = std::get_if<socket_mail::Reason>(&item)) {
                if (!new_reason(*reason))
                    continue;
                // A user's request only shortens a back-off; it never drops a live connection.
                if (!std::holds_alternative<reconnect_reason::Requested>(reason->reason)) {
                    connection.forced = true;
                    ending = Ending { reconnect_reason_text(reason->reason) };
                }
            } else if (auto* writer = std::get_if<socket_mail::WriterEnded>(&item)) {
                ending = Ending { std::move(writer->reason) };
            } else if (auto* deadline = std::get_if<socket_mail::AuthDeadline>(&item)) {
                if (!connection.authenticated && deadline->number == connection.auth_deadline) {
                    derived().on_auth_deadline();
                    ending = Ending { fmt::format("not authenticated after {}s", whole_seconds(socket_auth_limit)) };
                }
            } else {
                ending = co_await derived().take_mail(connection, item);
            }
            if (ending)
                co_return std::move(*ending);
        }
    }

    boost::asio::awaitable<Next> disconnect(Connection& connection, Ending ending)
    {
        m_live->store(0);
        connection.writer.reset();
        derived().close_connection(connection);
        connection.client->drop();
        if (ending.stop)
            co_return Next::Stop;
        if (!co_await derived().after_close(connection))
            co_return Next::Stop;
        auto const at = now();
        auto const uptime = whole_seconds(at - connection.connected_at);
        if (uptime > 29 || connection.forced)
            m_delay = std::chrono::seconds(1);
        if (!ending.reason)
            co_return derived().has_session() ? Next::Connect : Next::SessionWait;
        derived().on_dropped(connection);
        health().record_text(m_slot, *ending.reason, at);
        notice(derived().dropped_text(connection, *ending.reason, uptime, at));
        if (connection.forced)
            co_return derived().has_session() ? Next::Connect : Next::SessionWait;
        auto const [deadline, delay] = schedule_retry();
        notice(fmt::format("{} reconnecting in {}s\u2026", m_names.name, delay.count()));
        co_return co_await backoff(deadline, false);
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

    // Inputs are taken during the wait: a sign-out must not be followed by a reconnect with the
    // signed-out user's token, and a new session connects at once. Tokens, late results and
    // earlier waits' ends go; what else the socket does not take waits.
    boost::asio::awaitable<Next> backoff(Instant deadline, bool after_failure)
    {
        auto const wait = ++m_waits;
        Mail over = socket_mail::BackoffOver { wait };
        boost::asio::co_spawn(
            m_strand, mail_at(m_clock, deadline, m_mailbox.sender, std::move(over)), boost::asio::detached);
        Wanted const wanted = [this](Mail const& m) {
            return std::holds_alternative<socket_mail::BackoffOver>(m) || std::holds_alternative<socket_mail::Reason>(m)
                || std::holds_alternative<socket_mail::Token>(m) || connection_of(m).has_value()
                || derived().is_input(m);
        };
        for (;;) {
            auto item = co_await next_wanted(wanted);
            if (auto* ended = std::get_if<socket_mail::BackoffOver>(&item)) {
                if (ended->wait == wait)
                    co_return Next::Connect;
            } else if (auto* reason = std::get_if<socket_mail::Reason>(&item)) {
                if (!new_reason(*reason))
                    continue;
                m_delay = std::chrono::seconds(1);
                notice(fmt::format("{} {}{}", m_names.name,
                    after_failure ? "retrying now: " : "reconnecting now: ", reconnect_reason_text(reason->reason)));
                co_return Next::Connect;
            } else if (derived().is_input(item)) {
                if (auto next = derived().take_during_backoff(item))
                    co_return *next;
            }
        }
    }
};

} // namespace kovex::net::detail

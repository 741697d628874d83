// The small tasks both sockets spawn around a connection. Each hands its result to the socket's
// mailbox as an item stamped with the connection it belongs to, so that late results of an
// ended connection can be told apart. The spawned tasks get copies of what they need, never the
// socket itself: the socket may have ended when they finish.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/net/async_queue.h>
#include <kovex/net/net_clock.h>
#include <kovex/net/reconnect_watch.h>
#include <kovex/net/socket_health.h>
#include <kovex/net/socket_writer.h>
#include <kovex/net/ws_client.h>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ssl/context.hpp>
#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace kovex::net::detail {

namespace socket_mail {
struct Reason {
    std::uint64_t version { 0 };
    ReconnectReason reason;
};
struct Token {
    std::string token;
};
struct Handshake {
    std::uint64_t connection { 0 };
    tl::expected<void, WsConnectFailure> result;
};
struct HandshakeTimeout {
    std::uint64_t connection { 0 };
};
struct Read {
    std::uint64_t connection { 0 };
    WsRead read;
    Instant at {};
};
struct WriterEnded {
    std::uint64_t connection { 0 };
    std::string reason;
};
struct HeartbeatTick {
    std::uint64_t connection { 0 };
};
// Each authentication deadline is numbered: an expired authentication sets a new one.
struct AuthDeadline {
    std::uint64_t connection { 0 };
    std::uint64_t number { 0 };
};
struct BackoffOver {
    std::uint64_t wait { 0 };
};
} // namespace socket_mail

// The connection an item belongs to; none for the socket's own inputs.
template<typename Mail>
std::optional<std::uint64_t> connection_of(Mail const& item)
{
    return std::visit(
        [](auto const& value) -> std::optional<std::uint64_t> {
            if constexpr (requires { value.connection; })
                return value.connection;
            else
                return std::nullopt;
        },
        item);
}

inline long long whole_seconds(std::chrono::nanoseconds duration)
{
    return std::chrono::duration_cast<std::chrono::seconds>(duration).count();
}

// The next back-off delay: doubled, at most 30 s.
inline std::chrono::seconds next_socket_delay(std::chrono::seconds delay)
{
    return std::min<std::chrono::seconds>(delay * 2, std::chrono::seconds(30));
}

// Where a socket connects and how: the address, the handshake's headers and, for wss, the TLS
// context.
struct SocketEndpoint {
    WsAddress address;
    WsOptions options;
    std::shared_ptr<boost::asio::ssl::context> tls;
};

// The address of `url` with the User-Agent "PostmanRuntime/7.43.0" and the X-API-Key header;
// why not when no client can be built for it.
Result<SocketEndpoint> socket_endpoint(std::string const& url, std::string const& api_key);

// Why a read that gave no message ended the connection.
std::string read_end_reason(WsRead const& read);

// Timers take their deadlines from the socket task, so that a wait it has announced is exact
// however late the timer's own task starts.
template<typename Mail>
boost::asio::awaitable<void> mail_at(core::Clock const& clock, Instant deadline, AsyncSender<Mail> mailbox, Mail item)
{
    co_await sleep_until(clock, deadline);
    mailbox.send(std::move(item));
}

// The first tick at `first`; each later one a period after the one before, so a late tick is
// not followed by catch-up ticks. Ends once `live` names another connection.
template<typename Mail>
boost::asio::awaitable<void> heartbeat_ticks(core::Clock const& clock, Instant first, std::chrono::nanoseconds period,
    AsyncSender<Mail> mailbox, std::uint64_t connection, std::shared_ptr<std::atomic<std::uint64_t>> live)
{
    auto deadline = first;
    for (;;) {
        co_await sleep_until(clock, deadline);
        if (live->load() != connection)
            co_return;
        mailbox.send(socket_mail::HeartbeatTick { connection });
        deadline = clock.monotonic() + period;
    }
}

// Moves each item of `queue` into the mailbox as `Wrap { item }`, and as `Wrap {}` once the
// queue closed.
template<typename Wrap, typename Mail, typename T>
boost::asio::awaitable<void> forward_queue(AsyncReceiver<T> queue, AsyncSender<Mail> mailbox)
{
    for (;;) {
        auto item = co_await queue.receive();
        bool const closed = !item;
        mailbox.send(Wrap { std::move(item) });
        if (closed)
            co_return;
    }
}

template<typename Mail>
boost::asio::awaitable<void> connect_client(
    std::shared_ptr<WsClient> client, AsyncSender<Mail> mailbox, std::uint64_t connection)
{
    auto result = co_await client->connect();
    mailbox.send(socket_mail::Handshake { connection, std::move(result) });
}

// Reads until a read gives anything but a message, each stamped with when it came.
template<typename Mail>
boost::asio::awaitable<void> read_client(
    std::shared_ptr<WsClient> client, AsyncSender<Mail> mailbox, std::uint64_t connection, core::Clock const& clock)
{
    for (;;) {
        auto read = co_await client->read();
        bool const message = std::holds_alternative<ws_read::Message>(read);
        mailbox.send(socket_mail::Read { connection, std::move(read), clock.monotonic() });
        if (!message)
            co_return;
    }
}

template<typename Mail>
boost::asio::awaitable<void> write_client(std::shared_ptr<WsClient> client, AsyncReceiver<WriterMessage> queue,
    AsyncSender<Mail> mailbox, std::uint64_t connection)
{
    // A writer that throws still ends its connection, with the failure as the reason.
    std::string reason;
    try {
        reason = co_await run_socket_writer(std::move(client), std::move(queue));
    } catch (std::exception const& error) {
        reason = fmt::format("writer stopped: {}", error.what());
    }
    mailbox.send(socket_mail::WriterEnded { connection, std::move(reason) });
}

} // namespace kovex::net::detail

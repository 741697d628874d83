// The market socket's own steps in the connection skeleton of socket_core.h: its commands while
// signed out, connected and backing off, the parser task of each connection and its signals,
// the heartbeats that also judge silence, the subscriptions and option-chain requests it sends,
// and the requests a dropped connection hands back.
#include <kovex/net/binwire.h>
#include <kovex/net/market_parser.h>
#include <kovex/net/market_socket.h>
#include <kovex/net/net_clock.h>
#include <kovex/net/net_context.h>
#include <kovex/net/reconnect_watch.h>
#include <kovex/net/socket_writer.h>
#include <kovex/net/ws_client.h>

#include "net_log.h"
#include "socket_core.h"
#include "socket_tasks.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <deque>
#include <set>

namespace kovex::net {

namespace asio = boost::asio;
using namespace std::chrono_literals;

namespace {

using namespace detail;
using HandedBack = std::vector<std::pair<std::uint32_t, OptionChainRequest>>;

// The longest time without a read before take_tick ends the connection.
constexpr auto silence_limit = 65s;
// Applies separately to the socket round trip and to the delay after arrival; either one reaching
// it logs a notice.
constexpr auto slow_heartbeat = 2s;
// A larger group of symbols is split over several subscription records by
// subscription_record_groups.
constexpr std::size_t symbols_per_record = 500;

namespace mail {
// The command queue's next item; none once it closed.
struct Command {
    std::optional<MarketSocketCommand> command;
};
using socket_mail::AuthDeadline;
using socket_mail::BackoffOver;
using socket_mail::Handshake;
using socket_mail::HandshakeTimeout;
using socket_mail::HeartbeatTick;
using socket_mail::Read;
using socket_mail::Reason;
using socket_mail::Token;
using socket_mail::WriterEnded;
struct Signal {
    // The id of the connection whose parser sent this, since mail from an ended connection can
    // still be in the mailbox.
    std::uint64_t connection { 0 };
    ParserSignal signal;
};
// Posted by parse_frames after the parser has returned, so it comes after the signals of that
// connection. wait_for_parser waits for it.
struct ParserDone {
    std::uint64_t connection { 0 };
    HandedBack requests;
};
} // namespace mail

using Mail = std::variant<mail::Command, mail::Reason, mail::Token, mail::Handshake, mail::HandshakeTimeout, mail::Read,
    mail::WriterEnded, mail::Signal, mail::ParserDone, mail::AuthDeadline, mail::HeartbeatTick, mail::BackoffOver>;

// Drops the fraction: 1.9ms gives 1.
long long whole_milliseconds(std::chrono::nanoseconds duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

void send_signal(AsyncSender<Mail> const& mailbox, std::uint64_t connection, ParserSignal signal)
{
    mailbox.send(mail::Signal { connection, std::move(signal) });
}

// Carries one connection's parser: its signals and its final hand-back reach the socket task only
// as mail, so this task never touches the socket's own state.
asio::awaitable<void> parse_frames(AsyncReceiver<ParserInput> inputs, EventSender events, AsyncSender<Mail> mailbox,
    std::uint64_t connection, core::Clock const& clock)
{
    // The sink holds its own copy of the mailbox sender and the connection id, so it does not
    // depend on this coroutine's locals.
    SignalSink sink
        = [mailbox, connection](ParserSignal signal) { send_signal(mailbox, connection, std::move(signal)); };
    auto requests = co_await run_market_parser(std::move(inputs), std::move(events), std::move(sink), clock);
    mailbox.send(mail::ParserDone { connection, std::move(requests) });
}

bool is_command(Mail const& item)
{
    return std::holds_alternative<mail::Command>(item);
}

// True only for the mail that marks the end of the command queue, a Command with nothing in it; an
// ordinary command gives false.
bool commands_closed(Mail const& item)
{
    auto const* command = std::get_if<mail::Command>(&item);
    return command && !command->command;
}

// One connection's own state; a fresh one for each connection.
struct Connection : ConnectionBase {
    // The input end of this connection's parser queue. Resetting it is how the parser is told to
    // finish, so nothing may be sent through it after close_connection.
    std::optional<AsyncSender<ParserInput>> parser;
    // Id and sending time of the latest heartbeat while it is unanswered; empty before the first
    // one and after its pong.
    std::optional<std::pair<std::uint32_t, Instant>> heartbeat;
    // Empty until the first matching pong, which dropped_text shows as a dash.
    std::optional<std::chrono::nanoseconds> last_round_trip;
    std::chrono::nanoseconds max_round_trip { 0 };
    // The option-chain requests the parser handed back unanswered when the connection ended.
    HandedBack handed_back;
};

// Supplies the market-specific steps that the shared core calls while it drives the connection.
// The hooks are private, hence the friend declaration, and the base is private too, so run is made
// public by name. In the hooks that return an optional, an empty result means to stay in the
// current step.
class MarketSocket : SocketCore<Mail, Connection, MarketSocket> {
public:
    MarketSocket(std::shared_ptr<NetContext> context, asio::any_io_executor strand)
        : SocketCore(
            std::move(context), std::move(strand), HealthSlot::Market, { "WebSocket", "connecting WebSocket: " })
    {
    }

    // False (logged, and recorded in the health slot) when no client can be built for the
    // configured address.
    bool prepare();
    void start(AsyncReceiver<MarketSocketCommand> commands);
    using SocketCore::run;

private:
    friend SocketCore;

    // The core's hooks.
    static constexpr bool keeps_its_token_when_a_refresh_fails = true;
    static bool is_input(Mail const& item) { return is_command(item); }
    static bool is_input_end(Mail const& item) { return commands_closed(item); }
    // The token held here is the whole test for a session, so ending one means resetting m_token.
    bool has_session() const { return m_token.has_value(); }
    std::optional<Next> take_signed_out(Mail& item);
    std::optional<Next> take_during_backoff(Mail& item);
    std::optional<Next> after_handshake();
    void on_connect_failed() { }
    Connection open_connection(std::uint64_t id, std::shared_ptr<WsClient> client);
    void send_auth(Connection& connection);
    asio::awaitable<std::optional<Ending>> take_mail(Connection& connection, Mail& item);
    void on_auth_deadline() { }
    // Letting go of the sender ends the parser's input loop, which in turn produces the ParserDone
    // mail that after_close waits for.
    void close_connection(Connection& connection) { connection.parser.reset(); }
    asio::awaitable<bool> after_close(Connection& connection);
    void on_dropped(Connection& connection);
    std::string dropped_text(Connection const& connection, std::string const& reason, long long uptime, Instant at);

    // None when the command queue closed meanwhile.
    asio::awaitable<std::optional<HandedBack>> wait_for_parser(std::uint64_t connection);

    // The parts of the steps that do not wait.
    void take_offline_command(MarketSocketCommand& command);
    std::optional<Ending> take_command(Connection& connection, std::optional<MarketSocketCommand> command);
    std::optional<Ending> take_read(Connection& connection, mail::Read& read);
    void take_signal(Connection& connection, ParserSignal& signal);
    std::optional<Ending> take_tick(Connection& connection);
    void authenticated(Connection& connection);
    void send_subscription_changes(Connection& connection, std::vector<ChannelChange> const& changes, bool subscribe);
    void send_option_request(Connection& connection, OptionChainRequest request);
    std::uint32_t next_id() { return next_market_request_id(m_request_counter); }

    // Shared by authentication, heartbeats, subscriptions and option requests, and not reset on
    // reconnect, so ids continue from one connection to the next.
    std::uint32_t m_request_counter { 0 };
    // The wanted subscriptions, kept across connections and updated even while offline. Each
    // connection's first authentication sends it whole.
    MarketSubscriptionTable m_table;
    // Option requests waiting for an authenticated connection, sent from front to back.
    std::deque<OptionChainRequest> m_pending_requests;
};

bool MarketSocket::prepare()
{
    return prepare_endpoint(market_socket_url(m_context->config.ws_url), "WebSocket client", *ws_log());
}

// Called once prepare has succeeded and before run. From here on, commands arrive as mail in the
// same mailbox as reads, signals and timers, so one loop handles them all in turn.
void MarketSocket::start(AsyncReceiver<MarketSocketCommand> commands)
{
    asio::co_spawn(
        m_context->executor, forward_queue<mail::Command>(std::move(commands), m_mailbox.sender), asio::detached);
    listen_for_reasons();
}

// Records what a command asks for while there is no connection. The computed changes are discarded
// because the whole table goes out after authentication; for the same reason a Renew needs nothing
// here.
void MarketSocket::take_offline_command(MarketSocketCommand& command)
{
    if (auto* subscribe = std::get_if<market_command::Subscribe>(&command))
        (void)apply_subscription_delta(m_table, subscribe->entries, true);
    else if (auto* unsubscribe = std::get_if<market_command::Unsubscribe>(&command))
        (void)apply_subscription_delta(m_table, unsubscribe->entries, false);
    else if (auto* request = std::get_if<market_command::OptionRequest>(&command))
        m_pending_requests.push_back(std::move(request->request));
}

std::optional<Next> MarketSocket::take_signed_out(Mail& item)
{
    // Requires a Command mail: std::get throws for other kinds.
    auto& command = std::get<mail::Command>(item);
    if (!command.command)
        return Next::Stop;
    // A token is the only command that leaves the signed-out step for a connection; subscriptions
    // and option requests are just stored.
    if (auto* token = std::get_if<market_command::AccessToken>(&*command.command)) {
        m_token = std::move(token->token);
        return Next::Connect;
    }
    take_offline_command(*command.command);
    return std::nullopt;
}

std::optional<Next> MarketSocket::take_during_backoff(Mail& item)
{
    auto& command = std::get<mail::Command>(item);
    if (!command.command)
        return Next::Stop;
    if (std::holds_alternative<market_command::SessionEnded>(*command.command)) {
        // Without this, has_session would still report a session for the user who signed out.
        m_token.reset();
        return Next::SessionWait;
    }
    if (auto* token = std::get_if<market_command::AccessToken>(&*command.command)) {
        m_token = std::move(token->token);
        // A new token ends the wait at once and puts the delay back to 1s, so the length of the
        // earlier backoff does not carry over.
        m_delay = 1s;
        return Next::Connect;
    }
    take_offline_command(*command.command);
    return std::nullopt;
}

std::optional<Next> MarketSocket::after_handshake()
{
    // A sign-out during the handshake: the signed-out user's token is not sent.
    if (m_context->rest->access_token())
        return std::nullopt;
    // The socket's own copy is cleared as well, since the sign-out has so far only been seen in
    // the REST client's token.
    m_token.reset();
    return Next::SessionWait;
}

Connection MarketSocket::open_connection(std::uint64_t id, std::shared_ptr<WsClient> client)
{
    Connection connection;
    open_base(connection, id, std::move(client));
    // Each connection gets a new queue and a new parser, so frames and pending state of an earlier
    // connection cannot mix with this one's.
    auto parser = make_async_queue<ParserInput>(m_context->executor);
    connection.parser = std::move(parser.sender);
    // The parser is spawned on the context's executor as a detached task, apart from the socket's
    // loop; its result returns only as mail tagged with this id.
    asio::co_spawn(m_context->executor,
        parse_frames(std::move(parser.receiver), m_context->events, m_mailbox.sender, id, m_clock), asio::detached);
    return connection;
}

// Used for the first authentication and again whenever a new token arrives on an open connection,
// which then goes on without reconnecting.
void MarketSocket::send_auth(Connection& connection)
{
    auto const record = binwire::encode_auth(next_id(), m_token.value_or(std::string()));
    connection.writer->send(writer_message::Binary { binwire::frame_record(record) });
}

// An empty result keeps the connection open; an Ending closes it. Mail of kinds not listed here is
// ignored.
asio::awaitable<std::optional<Ending>> MarketSocket::take_mail(Connection& connection, Mail& item)
{
    if (auto* command = std::get_if<mail::Command>(&item))
        co_return take_command(connection, std::move(command->command));
    if (auto* read = std::get_if<mail::Read>(&item))
        co_return take_read(connection, *read);
    if (auto* signal = std::get_if<mail::Signal>(&item)) {
        take_signal(connection, signal->signal);
    } else if (auto* token = std::get_if<mail::Token>(&item)) {
        // A refreshed token is stored before it is sent, because send_auth reads m_token.
        m_token = std::move(token->token);
        send_auth(connection);
    } else if (std::holds_alternative<mail::HeartbeatTick>(item)) {
        co_return take_tick(connection);
    }
    co_return std::nullopt;
}

std::optional<Ending> MarketSocket::take_command(Connection& connection, std::optional<MarketSocketCommand> command)
{
    // The queue closed: the Ending carries no reason text and has its flag set, unlike the one for
    // an ended session below.
    if (!command)
        return Ending { std::nullopt, true };
    if (auto* token = std::get_if<market_command::AccessToken>(&*command)) {
        m_token = std::move(token->token);
        send_auth(connection);
    } else if (std::holds_alternative<market_command::SessionEnded>(*command)) {
        m_token.reset();
        return Ending {};
    } else if (auto* subscribe = std::get_if<market_command::Subscribe>(&*command)) {
        // The table changes even before authentication. Only the sending is held back, as
        // authenticated will send the complete table.
        auto const changes = apply_subscription_delta(m_table, subscribe->entries, true);
        if (connection.authenticated)
            send_subscription_changes(connection, changes, true);
    } else if (auto* unsubscribe = std::get_if<market_command::Unsubscribe>(&*command)) {
        auto const changes = apply_subscription_delta(m_table, unsubscribe->entries, false);
        if (connection.authenticated)
            send_subscription_changes(connection, changes, false);
    } else if (auto* renew = std::get_if<market_command::Renew>(&*command)) {
        // Before the authentication the whole table goes out anyway.
        if (connection.authenticated)
            send_subscription_changes(connection, renewed_subscriptions(m_table, renew->entries), true);
    } else if (auto* request = std::get_if<market_command::OptionRequest>(&*command)) {
        // A request that comes too early joins the back of the queue, behind those handed back by
        // an earlier connection.
        if (connection.authenticated)
            send_option_request(connection, std::move(request->request));
        else
            m_pending_requests.push_back(std::move(request->request));
    }
    return std::nullopt;
}

std::optional<Ending> MarketSocket::take_read(Connection& connection, mail::Read& read)
{
    // Any result of a read counts as a sign of life for the silence check, text messages included.
    connection.last_received = read.at;
    if (auto* message = std::get_if<ws_read::Message>(&read.read)) {
        health().mark_activity(HealthSlot::Market, read.at);
        // Text messages are not part of this stream.
        if (message->binary)
            connection.parser->send(parser_input::Frame { std::move(message->bytes), read.at });
        return std::nullopt;
    }
    // The code that close_reason_text calls auth expired: the token is to be refreshed before the
    // next connect, as the same one would be refused again.
    if (auto* closed = std::get_if<ws_read::Closed>(&read.read); closed && closed->code == 4401)
        m_refresh_before_connect = true;
    return Ending { read_end_reason(read.read) };
}

// Brings a new connection up to date: first the parser's tracked symbols, then the whole
// subscription table, then the waiting option requests. The flag is set first, so later commands
// are sent directly.
void MarketSocket::authenticated(Connection& connection)
{
    connection.authenticated = true;
    connection.refresh_spawned = false;
    health().mark_connected(HealthSlot::Market, now());
    notice("WebSocket authenticated");
    parser_input::TradeTrackingReset reset;
    for (auto const& [symbol, entry] : m_table) {
        if (entry.trades)
            reset.symbols.insert(symbol);
    }
    // Queued before the subscription records are written, so the parser knows the tracked symbols
    // by the time frames answering them arrive.
    connection.parser->send(std::move(reset));
    send_subscription_changes(connection, resubscribe_all(m_table), true);
    // Moved out whole and then cleared, so the member is in a known empty state while the requests
    // are sent. Each one gets a new id.
    auto pending = std::move(m_pending_requests);
    m_pending_requests.clear();
    for (auto& request : pending)
        send_option_request(connection, std::move(request));
}

void MarketSocket::take_signal(Connection& connection, ParserSignal& signal)
{
    if (std::holds_alternative<parser_signal::Authenticated>(signal)) {
        // A token renewed on an open connection can bring a further success signal; without this
        // check the table would be sent again.
        if (!connection.authenticated)
            authenticated(connection);
    } else if (auto* failed = std::get_if<parser_signal::AuthFailed>(&signal)) {
        notice("WebSocket auth failed: " + failed->text);
        // Repeated failures start one refresh, not one each. The connection's first successful
        // authentication clears the flag.
        if (!connection.refresh_spawned) {
            connection.refresh_spawned = true;
            spawn_refresh();
        }
    } else if (auto* token = std::get_if<parser_signal::TokenNotice>(&signal)) {
        // Code 2 refreshes right away, codes 1 and 3 only mark a refresh for the next connect, and
        // other codes do nothing.
        if (token->code == 2)
            spawn_refresh();
        else if (token->code == 1 || token->code == 3)
            m_refresh_before_connect = true;
    } else if (auto* pong = std::get_if<parser_signal::Pong>(&signal)) {
        // Only the latest heartbeat counts. If id 7 went unanswered and id 9 replaced it, a late
        // pong for 7 is ignored, since its round trip would be measured from the wrong start.
        if (!connection.heartbeat || connection.heartbeat->first != pong->id)
            return;
        // Two delays are kept apart: sending to arrival, and arrival to this point, which covers
        // the parser and the mailbox. A heartbeat sent at 0s, arrived at 0.3s and handled at 2.5s
        // gives 300ms and 2200ms, and the second one triggers the notice.
        auto const round_trip = pong->arrival - connection.heartbeat->second;
        auto const lag = now() - pong->arrival;
        connection.heartbeat.reset();
        connection.last_round_trip = round_trip;
        connection.max_round_trip = std::max(connection.max_round_trip, round_trip);
        if (round_trip >= slow_heartbeat || lag >= slow_heartbeat)
            notice(fmt::format("WebSocket heartbeat slow: socket round trip {}ms, parser {}ms behind",
                whole_milliseconds(round_trip), whole_milliseconds(lag)));
    }
}

// Judges silence before sending anything, so a connection found dead gets no further heartbeat.
std::optional<Ending> MarketSocket::take_tick(Connection& connection)
{
    auto const at = now();
    // In whole seconds: a count of 64 still passes, 65 ends the connection.
    if (whole_seconds(at - connection.last_received) > whole_seconds(silence_limit) - 1)
        return Ending { fmt::format("silent for {}s", whole_seconds(silence_limit)) };
    // A missing answer alone is only logged; as long as other data arrives the connection stays
    // open.
    if (connection.heartbeat)
        notice(fmt::format("WebSocket heartbeat unanswered for {}s", whole_seconds(at - connection.heartbeat->second)));
    auto const id = next_id();
    // Takes the place of an unanswered heartbeat, so the waiting time in later texts counts from
    // this one.
    connection.heartbeat = std::make_pair(id, at);
    connection.writer->send(writer_message::Binary { binwire::frame_record(binwire::encode_heartbeat(id)) });
    connection.writer->send(writer_message::Ping {});
    return std::nullopt;
}

// Tells the parser about the changes before writing the records, so that its tracking and blank
// snapshots are in place when the server's answers arrive. Requires a live parser and writer; with
// no changes nothing is sent.
void MarketSocket::send_subscription_changes(
    Connection& connection, std::vector<ChannelChange> const& changes, bool subscribe)
{
    std::vector<std::string> snapshots;
    for (auto const& change : changes) {
        // Other tape values mean that trade tracking stays as it is for the symbol.
        if (change.tape == tape::added || change.tape == tape::removed)
            connection.parser->send(parser_input::TradeTracking { change.symbol, change.tape == tape::added });
        if (change.wants_snapshot)
            snapshots.push_back(change.symbol);
    }
    if (!snapshots.empty())
        connection.parser->send(parser_input::QuoteStart { std::move(snapshots) });
    for (auto const& [mask, symbols] : subscription_record_groups(changes)) {
        // Each record uses its own id, also when one group was split over several.
        auto const record = binwire::encode_subscription(subscribe, next_id(), mask, symbols);
        connection.writer->send(writer_message::Binary { binwire::frame_record(record) });
    }
}

// Encodes the request and sends it, or reports it as failed when its expiry key cannot be read. A
// failed request is not queued again, and its id is simply skipped.
void MarketSocket::send_option_request(Connection& connection, OptionChainRequest request)
{
    auto const id = next_id();
    std::string record;
    if (auto const* expiries = std::get_if<market_command::Expiries>(&request)) {
        record = binwire::encode_expiries_request(id, expiries->root);
    } else {
        auto const& contracts = std::get<market_command::Contracts>(request);
        auto const key = parse_expiry_key(contracts.expiry_key);
        if (!key) {
            auto text = "bad option request: " + render_option_request(request);
            notice(text);
            // The failure event names root and expiry, so the receiver can tell which request it
            // belongs to. The text is moved last, after the notice has used it.
            m_context->send(event::OptionRequestFailed {
                option_request_root(request), option_request_expiry_key(request), std::move(text) });
            return;
        }
        // Encoded while the request is still whole: contracts refers into it, and it is moved to
        // the parser below.
        record = binwire::encode_contracts_request(id, contracts.root, key->first, key->second);
    }
    // The parser learns of the request before its record can reach the server.
    connection.parser->send(parser_input::OptionRequest { id, std::move(request) });
    connection.writer->send(writer_message::Binary { binwire::frame_record(record) });
}

// Reads mail until the closed connection's parser has handed back its requests.
asio::awaitable<std::optional<HandedBack>> MarketSocket::wait_for_parser(std::uint64_t connection)
{
    for (;;) {
        auto item = co_await next_new_mail();
        // The id is compared so that the end of another connection's parser is not taken for this
        // one.
        if (auto* done = std::get_if<mail::ParserDone>(&item); done && done->connection == connection)
            co_return std::move(done->requests);
        // The command queue's end wins over the wait, and the requests not yet handed back are
        // given up.
        if (auto* command = std::get_if<mail::Command>(&item); command && !command->command)
            co_return std::nullopt;
        // Mail that belongs to no connection is put aside for later. The rest, such as late
        // signals of the closed connection, is dropped.
        if (!connection_of(item))
            m_stash.push_back(std::move(item));
    }
}

// Relies on close_connection having released the parser's input; otherwise the parser would not
// finish and the wait would go on. False means that the command queue closed.
asio::awaitable<bool> MarketSocket::after_close(Connection& connection)
{
    auto handed_back = co_await wait_for_parser(connection.id);
    if (!handed_back)
        co_return false;
    connection.handed_back = std::move(*handed_back);
    co_return true;
}

// Walking backwards while pushing to the front keeps the order: A and B handed back with C already
// waiting gives A, B, C. The old ids are dropped, as sending assigns new ones.
void MarketSocket::on_dropped(Connection& connection)
{
    // Requests the server never answered go again first, after the next authentication.
    for (auto it = connection.handed_back.rbegin(); it != connection.handed_back.rend(); ++it)
        m_pending_requests.push_front(std::move(it->second));
}

// Gives for example: WebSocket dropped after 130s: silent for 65s (heartbeat round trip last 40ms,
// max 90ms, one unanswered for 15s). Without any pong the last value is a dash and the maximum
// 0ms.
std::string MarketSocket::dropped_text(
    Connection const& connection, std::string const& reason, long long uptime, Instant at)
{
    return fmt::format("WebSocket dropped after {}s: {} (heartbeat round trip last {}, max {}ms{})", uptime, reason,
        connection.last_round_trip ? fmt::format("{}ms", whole_milliseconds(*connection.last_round_trip))
                                   : std::string("-"),
        whole_milliseconds(connection.max_round_trip),
        connection.heartbeat ? fmt::format(", one unanswered for {}s", whole_seconds(at - connection.heartbeat->second))
                             : std::string());
}

} // namespace

// Joins the known meaning of the code, the server's own text and the number. Code 1001 with the
// text bye gives: closed by server: server going away, bye (1001). An unknown code without text
// gives only the number.
std::string close_reason_text(bool close_frame, std::uint16_t code, std::string_view reason)
{
    auto const first = reason.find_first_not_of(" \t\r\n\f\v");
    // A reason of nothing but whitespace has no first character to keep and counts as empty.
    auto const trimmed = first == std::string_view::npos
        ? std::string_view()
        : reason.substr(first, reason.find_last_not_of(" \t\r\n\f\v") - first + 1);
    static std::map<std::uint16_t, std::string_view> const known { { 1001, "server going away" },
        { 1011, "server error" }, { 1012, "server restarting" }, { 4008, "slow client" }, { 4401, "auth expired" } };
    std::string detail;
    // Without a close frame the code is not looked up, nor is it printed below.
    auto const found = close_frame ? known.find(code) : known.end();
    if (found != known.end())
        detail = trimmed.empty() ? fmt::format(": {}", found->second) : fmt::format(": {}, {}", found->second, trimmed);
    else if (!trimmed.empty())
        detail = fmt::format(": {}", trimmed);
    if (close_frame)
        return fmt::format("closed by server{} ({})", detail, code);
    return "closed by server" + detail;
}

std::string market_socket_url(std::string_view ws_base)
{
    // Removes all trailing slashes, so the path is joined by exactly one, however the base was
    // written.
    while (ws_base.ends_with('/'))
        ws_base.remove_suffix(1);
    return fmt::format("{}/market/ws/binary", ws_base);
}

// Splits the key at its first colon into a number and a suffix, leaving the dashes out of the
// number: 12-34:AB gives 1234 and AB. Without a colon the suffix is empty.
std::optional<std::pair<std::uint32_t, std::string>> parse_expiry_key(std::string_view key)
{
    auto const colon = key.find(':');
    auto const date_part = key.substr(0, colon);
    std::string suffix(colon == std::string_view::npos ? std::string_view() : key.substr(colon + 1));
    std::string digits;
    for (char const c : date_part) {
        if (c != '-')
            digits.push_back(c);
    }
    std::string_view number(digits);
    // One leading plus is accepted here because from_chars would refuse it.
    if (number.starts_with('+'))
        number.remove_prefix(1);
    // Catches an empty number, a second plus and stray letters or spaces.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::uint32_t value = 0;
    auto const [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // With only digits left, this rejects values too large for 32 bits: 4294967295 passes,
    // 4294967296 gives none.
    if (error != std::errc {} || end != number.data() + number.size())
        return std::nullopt;
    return std::make_pair(value, std::move(suffix));
}

// Ids wrap around but are never 0: after 4294967295 comes 1.
std::uint32_t next_market_request_id(std::uint32_t& counter)
{
    ++counter;
    if (counter == 0)
        ++counter;
    return counter;
}

// Turns the changes into one list of symbols per channel mask, cut to the record limit. The book
// channel always gets records of its own, so a symbol with book and other channels appears in two
// groups.
std::vector<std::pair<std::uint8_t, std::vector<std::string>>> subscription_record_groups(
    std::vector<ChannelChange> const& changes)
{
    // An ordered map, so records come out by rising mask, and symbols within a mask keep the order
    // of the changes.
    std::map<std::uint8_t, std::vector<std::string>> groups;
    for (auto const& change : changes) {
        auto const book = static_cast<std::uint8_t>(change.channels & channel::book);
        auto const others = static_cast<std::uint8_t>(change.channels & ~channel::book);
        if (book)
            groups[book].push_back(change.symbol);
        if (others)
            groups[others].push_back(change.symbol);
    }
    std::vector<std::pair<std::uint8_t, std::vector<std::string>>> records;
    for (auto& [mask, symbols] : groups) {
        // 1200 symbols under one mask become records of 500, 500 and 200.
        for (std::size_t at = 0; at < symbols.size(); at += symbols_per_record) {
            auto const end = std::min(symbols.size(), at + symbols_per_record);
            // The strings can be moved because the ranges do not overlap and the groups are
            // discarded afterwards.
            records.emplace_back(mask,
                std::vector<std::string>(std::make_move_iterator(symbols.begin() + static_cast<std::ptrdiff_t>(at)),
                    std::make_move_iterator(symbols.begin() + static_cast<std::ptrdiff_t>(end))));
        }
    }
    return records;
}

namespace {

// Takes the socket by value, so the coroutine owns it until run has finished.
asio::awaitable<void> run_socket(std::unique_ptr<MarketSocket> socket)
{
    co_await socket->run();
}

} // namespace

asio::awaitable<void> run_market_socket(
    std::shared_ptr<NetContext> context, AsyncReceiver<MarketSocketCommand> commands)
{
    // The strand keeps the socket's handlers from running at the same time, though the context's
    // executor may use several threads.
    asio::any_io_executor const strand = asio::make_strand(context->executor);
    auto socket = std::make_unique<MarketSocket>(context, strand);
    // Nothing has been spawned yet at this point, so a failed preparation simply ends the task.
    if (!socket->prepare())
        co_return;
    socket->start(std::move(commands));
    // The task itself runs on the connection's strand, as its reads and writes do.
    co_await asio::co_spawn(strand, run_socket(std::move(socket)), asio::use_awaitable);
}

// Returns at once; the detached task holds its own share of the context for as long as it runs.
void start_market_socket(std::shared_ptr<NetContext> const& context, AsyncReceiver<MarketSocketCommand> commands)
{
    asio::co_spawn(context->executor, run_market_socket(context, std::move(commands)), asio::detached);
}

} // namespace kovex::net

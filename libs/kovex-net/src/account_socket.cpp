// The account socket's own steps in the connection skeleton of socket_core.h: its session
// updates and news commands, the frames it decodes and forwards, authentication and its
// expiry, the silence timer, and the positions resync after a reconnect.
#include <kovex/net/account_frames.h>
#include <kovex/net/account_messages.h>
#include <kovex/net/account_socket.h>
#include <kovex/net/accounts.h>
#include <kovex/net/net_context.h>
#include <kovex/net/news_subscriptions.h>
#include <kovex/net/reconnect_watch.h>

#include <kovex/core/overloaded.h>
#include <kovex/core/text.h>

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
#include <deque>
#include <functional>

namespace kovex::net {

namespace asio = boost::asio;
using namespace std::chrono_literals;

namespace {

using namespace detail;

// Measured from the last message read, not from the last ping sent.
constexpr auto silence_limit = 65s;
// Bounds the time the connection stands still, since nothing else on it is served during a resync.
constexpr auto resync_limit = 10s;

// What a log line may show of a frame holding the account id.
constexpr std::string_view logged_account = "<redacted>";

namespace mail {
// The session queue's next item; none once it closed.
struct Session {
    // Two levels of "none": no item means the queue closed and the socket stops, while an item
    // holding an empty update is a sign-out, after which the socket waits for the next session.
    std::optional<AccountSessionUpdate> item;
};
// The news queue's next item; none once it closed.
struct News {
    std::optional<NewsCommand> item;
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
struct SilenceCheck {
    std::uint64_t connection { 0 };
};
struct Resync {
    std::uint64_t connection { 0 };
    // Tells this answer from that of an earlier resync, which may still arrive after its own wait
    // ended; ResyncTimeout carries the same number.
    std::uint64_t number { 0 };
    Result<std::vector<core::PositionRecord>> positions;
};
struct ResyncTimeout {
    std::uint64_t connection { 0 };
    std::uint64_t number { 0 };
};
} // namespace mail

using Mail = std::variant<mail::Session, mail::News, mail::Reason, mail::Token, mail::Handshake, mail::HandshakeTimeout,
    mail::Read, mail::WriterEnded, mail::HeartbeatTick, mail::BackoffOver, mail::AuthDeadline, mail::SilenceCheck,
    mail::Resync, mail::ResyncTimeout>;

bool is_session_item(Mail const& item)
{
    return std::holds_alternative<mail::Session>(item);
}

bool session_closed(Mail const& item)
{
    // A sign-out is an item too, so it does not count as closed.
    auto const* session = std::get_if<mail::Session>(&item);
    return session && !session->item;
}

asio::awaitable<void> load_resync_positions(std::shared_ptr<NetContext> context, AsyncSender<Mail> mailbox,
    std::uint64_t connection, std::uint64_t number, std::string account_id)
{
    // Works on its own copies of the context, the sender and the account id, so it needs nothing
    // of the socket while it waits. A failed load is mailed as well, inside the result.
    auto positions = co_await fetch_account_positions(*context->rest, std::move(account_id));
    mailbox.send(mail::Resync { connection, number, std::move(positions) });
}

using Connection = ConnectionBase;

// The core drives the connection and calls the private hooks below, which is why it is a friend;
// the hooks answer with the next step, or with an Ending when the connection is over. State that
// must survive a reconnect is kept in the socket, the rest in the Connection.
class AccountSocket : SocketCore<Mail, Connection, AccountSocket> {
public:
    AccountSocket(std::shared_ptr<NetContext> context, asio::any_io_executor strand)
        : SocketCore(std::move(context), std::move(strand), HealthSlot::Account,
            { "account WS", "connecting account WebSocket: " })
    {
    }

    // False (logged, and recorded in the health slot) when no client can be built for the
    // configured address.
    bool prepare();
    // Needs a successful prepare() before it, and run() after it to handle what the queues bring.
    void start(AsyncReceiver<AccountSessionUpdate> sessions, AsyncReceiver<NewsCommand> news);
    using SocketCore::run;

private:
    friend SocketCore;

    // The core's hooks.
    static constexpr bool keeps_its_token_when_a_refresh_fails = false;
    static bool is_input(Mail const& item) { return is_session_item(item); }
    static bool is_input_end(Mail const& item) { return session_closed(item); }
    // Both halves are needed: the token authenticates, the account id names what is subscribed.
    bool has_session() const { return m_token && m_account; }
    std::optional<Next> take_signed_out(Mail& item);
    std::optional<Next> take_during_backoff(Mail& item);
    std::optional<Next> after_handshake();
    // Updates may have been missed while there was no connection, so the next authentication loads
    // the positions again.
    void on_connect_failed() { m_resync = true; }
    Connection open_connection(std::uint64_t id, std::shared_ptr<WsClient> client);
    void send_auth(Connection& connection) { send_text(connection, auth_frame(m_token.value_or(std::string()))); }
    asio::awaitable<std::optional<Ending>> take_mail(Connection& connection, Mail& item);
    // A token that was not accepted in time is not tried again as it is: the next connection waits
    // for a refreshed one.
    void on_auth_deadline() { m_refresh_before_connect = true; }
    void close_connection(Connection&) { }
    asio::awaitable<bool> after_close(Connection&) { co_return true; }
    void on_dropped(Connection&) { m_resync = true; }
    std::string dropped_text(Connection const& connection, std::string const& reason, long long uptime, Instant at);

    asio::awaitable<std::optional<Ending>> take_read(Connection& connection, mail::Read& read);
    asio::awaitable<void> take_text(Connection& connection, std::string_view text);
    asio::awaitable<void> take_auth(Connection& connection, AccountAuthSignal const& signal);
    asio::awaitable<void> resync(Connection& connection);

    // The parts of the steps that do not wait.
    // A session update replaces the pair; true when it was one (not a sign-out).
    bool take_session(AccountSessionUpdate update);
    // Always gives an Ending: a sign-out, a new session and a closed queue each finish the
    // connection.
    std::optional<Ending> take_session_item(std::optional<AccountSessionUpdate> item);
    // Takes the session updates that wait in the stash, in order; the step that follows.
    Next take_stashed_sessions();
    void take_news(Connection& connection, NewsCommand const& command);
    std::optional<Ending> take_silence_check(Connection& connection);
    void forward(Connection const& connection, AccountEvent event);
    void send_subscriptions(Connection& connection);
    void send_news_frames(Connection& connection, std::string_view log_prefix);
    void send_text(Connection& connection, std::string text);
    void spawn_silence_check(Connection const& connection);

    // Set and cleared together with m_token, by take_session. Its value is stamped on the
    // account-bound events.
    std::optional<std::string> m_account;
    // Set by a failed connect, a drop or an expired authentication. Cleared by a new session, or
    // by the authentication that starts the resync.
    bool m_resync { false };
    // Outlives the connections, so commands given while there is none authenticated are still
    // known at the next authentication.
    NewsSubscriptionState m_news;
};

bool AccountSocket::prepare()
{
    return prepare_endpoint(account_socket_url(m_context->config.ws_url), "account WebSocket client", *account_log());
}

void AccountSocket::start(AsyncReceiver<AccountSessionUpdate> sessions, AsyncReceiver<NewsCommand> news)
{
    // Both queues are forwarded into the one mailbox that the timers and the positions load also
    // post to, so the socket has a single place to wait.
    asio::co_spawn(
        m_context->executor, forward_queue<mail::Session>(std::move(sessions), m_mailbox.sender), asio::detached);
    asio::co_spawn(m_context->executor, forward_queue<mail::News>(std::move(news), m_mailbox.sender), asio::detached);
    listen_for_reasons();
}

bool AccountSocket::take_session(AccountSessionUpdate update)
{
    if (!update) {
        // Clearing both makes has_session() false; m_resync and m_delay stay as they are until a
        // session comes.
        m_token.reset();
        m_account.reset();
        return false;
    }
    m_token = std::move(update->access_token);
    m_account = std::move(update->account_id);
    // A resync still owed belonged to the session before; the new one starts without it and with
    // the delay back at one second.
    m_resync = false;
    m_delay = 1s;
    return true;
}

std::optional<Next> AccountSocket::take_signed_out(Mail& item)
{
    // std::get throws for any other mail, so only items that is_input accepts may be passed here.
    auto& session = std::get<mail::Session>(item);
    if (!session.item)
        return Next::Stop;
    take_session(std::move(*session.item));
    if (has_session())
        return Next::Connect;
    // Still signed out: no step follows and the wait goes on.
    return std::nullopt;
}

std::optional<Next> AccountSocket::take_during_backoff(Mail& item)
{
    auto& session = std::get<mail::Session>(item);
    if (!session.item)
        return Next::Stop;
    take_session(std::move(*session.item));
    // A new session cuts the backoff short and connects at once; a sign-out gives it up and waits
    // for a session.
    return has_session() ? Next::Connect : Next::SessionWait;
}

std::optional<Next> AccountSocket::after_handshake()
{
    // A sign-out or a new session during the handshake: the token taken for it is not sent.
    while (auto item = m_mailbox.receiver.try_receive())
        keep(std::move(*item));
    // The handshake's connection is used only if the REST client still has a token and no session
    // update waits in the stash.
    if (m_context->rest->access_token() && !std::ranges::any_of(m_stash, is_session_item))
        return std::nullopt;
    // Cleared first, so that only a stashed session can bring a token back. If the token is gone
    // and no update waits, has_session() is false and the step is SessionWait.
    m_token.reset();
    return take_stashed_sessions();
}

Connection AccountSocket::open_connection(std::uint64_t id, std::shared_ptr<WsClient> client)
{
    Connection connection;
    // Comes before the silence check, which reads the connection's id and the time of its last
    // message.
    open_base(connection, id, std::move(client));
    spawn_silence_check(connection);
    return connection;
}

// One timer at a time: when it fires early (a message came meanwhile) it is set again for the
// silence limit after the last message.
void AccountSocket::spawn_silence_check(Connection const& connection)
{
    // Due at the last message plus the limit, not at now plus the limit, so a check set again
    // waits only for what is left.
    Mail check = mail::SilenceCheck { connection.id };
    asio::co_spawn(m_strand,
        mail_at(m_clock, connection.last_received + silence_limit, m_mailbox.sender, std::move(check)), asio::detached);
}

void AccountSocket::send_text(Connection& connection, std::string text)
{
    // A closed writer queue (the connection is going away) drops the message.
    (void)connection.writer->send(writer_message::Text { std::move(text) });
}

asio::awaitable<std::optional<Ending>> AccountSocket::take_mail(Connection& connection, Mail& item)
{
    // An Ending finishes the connection; nullopt keeps it. Reads come first and are the one kind
    // of mail here that may wait, as an authentication can start a resync.
    if (auto* read = std::get_if<mail::Read>(&item))
        co_return co_await take_read(connection, *read);
    if (auto* session = std::get_if<mail::Session>(&item))
        co_return take_session_item(std::move(session->item));
    if (std::holds_alternative<mail::SilenceCheck>(item))
        co_return take_silence_check(connection);
    if (auto* news = std::get_if<mail::News>(&item)) {
        // A closed news queue is passed over: the connection goes on without further commands.
        if (news->item)
            take_news(connection, *news->item);
    } else if (auto* token = std::get_if<mail::Token>(&item)) {
        // A refreshed token is sent on the open connection, without a reconnect. It also settles
        // the refresh that was due before the next connect.
        m_token = std::move(token->token);
        m_refresh_before_connect = false;
        send_auth(connection);
    } else if (std::holds_alternative<mail::HeartbeatTick>(item)) {
        // Answers are not tracked: the silence limit alone judges the connection.
        send_text(connection, ping_frame());
        (void)connection.writer->send(writer_message::Ping {});
    }
    // Mail that matched nothing above is dropped here, such as a positions load that answers after
    // its timeout.
    co_return std::nullopt;
}

std::optional<Ending> AccountSocket::take_session_item(std::optional<AccountSessionUpdate> item)
{
    // The second member is set for a closed queue only; the two cases below end with a plain
    // Ending, which leaves the socket running.
    if (!item)
        return Ending { std::nullopt, true };
    // The connection was authenticated and subscribed for the old pair, so even a new session
    // needs a new one.
    if (take_session(std::move(*item)))
        notice("account WS reconnecting for a new session or account");
    else
        notice("account WS disconnected (signed out)");
    return Ending {};
}

Next AccountSocket::take_stashed_sessions()
{
    // Only session items are taken out; other mail keeps its place and order. Later updates win: a
    // sign-out followed by a session leaves the session, and the step is Connect. erase gives the
    // next position, so that branch does not advance.
    for (auto it = m_stash.begin(); it != m_stash.end();) {
        auto* session = std::get_if<mail::Session>(&*it);
        if (!session) {
            ++it;
            continue;
        }
        if (!session->item)
            return Next::Stop;
        take_session(std::move(*session->item));
        it = m_stash.erase(it);
    }
    return has_session() ? Next::Connect : Next::SessionWait;
}

std::optional<Ending> AccountSocket::take_silence_check(Connection& connection)
{
    // With the last message at second 100 the check is due at 165. If another came at 140, only 25
    // seconds have passed and the next check is set for 205. A gap of exactly 65 seconds already
    // ends the connection.
    if (now() - connection.last_received >= silence_limit)
        return Ending { fmt::format("silent for {}s", whole_seconds(silence_limit)) };
    spawn_silence_check(connection);
    return std::nullopt;
}

void AccountSocket::take_news(Connection& connection, NewsCommand const& command)
{
    // The state changes first because the frames are built from it, and it changes even when
    // nothing can be sent yet.
    apply_news_command(m_news, command);
    // Not authenticated: the next authentication sends what is due.
    if (connection.authenticated)
        send_news_frames(connection, "account WS news: {}");
}

void AccountSocket::send_news_frames(Connection& connection, std::string_view log_format)
{
    for (auto& frame : build_news_frames(m_news)) {
        // The format is a parameter, so fmt cannot check it at compile time and needs
        // fmt::runtime; each caller passes one with a single placeholder. The log comes before the
        // send, which moves the frame away.
        account_log()->debug(fmt::runtime(log_format), frame);
        send_text(connection, std::move(frame));
    }
}

asio::awaitable<std::optional<Ending>> AccountSocket::take_read(Connection& connection, mail::Read& read)
{
    auto* message = std::get_if<ws_read::Message>(&read.read);
    if (!message) {
        // After a close with code 4401 the token is refreshed before the next connection. Any read
        // that is not a message ends this one.
        if (auto* closed = std::get_if<ws_read::Closed>(&read.read); closed && closed->code == 4401)
            m_refresh_before_connect = true;
        co_return Ending { read_end_reason(read.read) };
    }
    // Set before the content is looked at, so a frame that cannot be decoded still counts against
    // the silence limit. The time is the one the read carries, not the time it is handled, which
    // may be later after a wait in the stash.
    connection.last_received = read.at;
    health().mark_activity(HealthSlot::Account, read.at);
    // Binary frames with well-formed UTF-8 are decoded like text; the others are logged and
    // dropped, and the connection stays.
    if (message->binary && core::first_ill_formed_utf8(message->bytes)) {
        account_log()->debug("account WS non-utf8 binary frame ({} bytes)", message->bytes.size());
        co_return std::nullopt;
    }
    co_await take_text(connection, message->bytes);
    co_return std::nullopt;
}

asio::awaitable<void> AccountSocket::take_text(Connection& connection, std::string_view text)
{
    auto events = decode_account_frame(text, m_clock);
    // Taken strictly in order, each authentication step finished before the next event: an update
    // that follows a success in the same frame finds the connection authenticated and any resync
    // over.
    for (auto& event : events) {
        if (auto const* auth = std::get_if<account_event::Auth>(&event))
            co_await take_auth(connection, auth->signal);
        else
            forward(connection, std::move(event));
    }
}

asio::awaitable<void> AccountSocket::take_auth(Connection& connection, AccountAuthSignal const& signal)
{
    if (std::holds_alternative<account_auth::Authenticated>(signal)) {
        // A success on a connection already authenticated, as after a refreshed token was sent,
        // must not subscribe a second time.
        if (connection.authenticated)
            co_return;
        connection.authenticated = true;
        // Allows one more refresh, should a later token be refused.
        connection.refresh_spawned = false;
        health().mark_connected(HealthSlot::Account, now());
        notice("account WS authenticated");
        // The resync ends before anything is subscribed, so the snapshots that answer the
        // subscriptions come after the REST positions and are not overwritten by older ones. The
        // flag is cleared first: a load that fails or times out is not repeated.
        if (m_resync) {
            m_resync = false;
            co_await resync(connection);
        }
        send_subscriptions(connection);
    } else if (auto const* failed = std::get_if<account_auth::AuthFailed>(&signal)) {
        notice("account WS auth failed: " + failed->text);
        // At most one refresh a connection for refusals; the deadline keeps running.
        if (!connection.refresh_spawned) {
            connection.refresh_spawned = true;
            spawn_refresh();
        }
    } else if (std::holds_alternative<account_auth::AuthExpired>(signal)) {
        // From here forward() drops the account's updates, which is why a resync is owed once
        // authentication succeeds again. The connection stays open for the refreshed token, and
        // the new deadline limits that wait.
        connection.authenticated = false;
        health().mark_connecting(HealthSlot::Account, now());
        m_resync = true;
        set_auth_deadline(connection);
        m_refresh_before_connect = true;
        notice("account WS auth expired, refreshing");
        spawn_refresh();
    } else {
        account_log()->info("account WS token expires soon, refreshing");
        // The connection stays authenticated and its updates keep flowing while the token is
        // refreshed.
        spawn_refresh();
    }
}

void AccountSocket::send_subscriptions(Connection& connection)
{
    // The server knows of no news subscription on this authentication yet, so the state is reset
    // before send_news_frames builds from it at the end.
    reset_news_subscriptions(m_news);
    auto const& account = m_account.value_or(std::string());
    // Read once, so that all PnL frames, and the logged form of each, are built for the same
    // moment.
    auto const wall = m_clock.now();
    auto subscribe = [&](std::string frame, std::string const& logged) {
        account_log()->debug("account WS subscribing: {}", logged);
        send_text(connection, std::move(frame));
    };
    // The account id stays out of the log.
    subscribe(account_subscribe_frame(account), account_subscribe_frame(logged_account));
    for (auto const interval : pnl_intervals)
        subscribe(pnl_subscribe_frame(account, interval, wall), pnl_subscribe_frame(logged_account, interval, wall));
    // Holds no account id, so the frame can be logged as it is.
    auto const watchlists = watchlist_subscribe_frame();
    subscribe(watchlists, watchlists);
    send_news_frames(connection, "account WS subscribing: {}");
}

asio::awaitable<void> AccountSocket::resync(Connection& connection)
{
    // A fresh number for each resync, shared by the load and its timeout, whichever answers first.
    auto const number = ++m_numbers;
    // A copy to compare with after the wait. Session updates that come meanwhile stay in the
    // stash, so m_account would not show a change; the REST client's selection does.
    auto const account = m_account.value_or(std::string());
    asio::co_spawn(m_context->executor,
        load_resync_positions(m_context, m_mailbox.sender, connection.id, number, account), asio::detached);
    Mail timeout = mail::ResyncTimeout { connection.id, number };
    asio::co_spawn(
        m_strand, mail_at(m_clock, now() + resync_limit, m_mailbox.sender, std::move(timeout)), asio::detached);
    // Nothing else on the connection is served meanwhile: what comes waits in the stash.
    Wanted const wanted = [number](Mail const& m) {
        if (auto const* done = std::get_if<mail::Resync>(&m))
            return done->number == number;
        if (auto const* over = std::get_if<mail::ResyncTimeout>(&m))
            return over->number == number;
        return false;
    };
    auto item = co_await next_wanted(wanted);
    auto* done = std::get_if<mail::Resync>(&item);
    // The timeout won. Returning is enough: the caller goes on to the subscriptions, and the late
    // answer no longer matches a wait.
    if (!done) {
        notice(fmt::format("account WS resync: positions load timed out after {}s", whole_seconds(resync_limit)));
        co_return;
    }
    if (!done->positions) {
        notice("account WS resync: positions load failed: " + done->positions.error().message);
        co_return;
    }
    // Another account selected meanwhile: its own load sends its positions.
    if (m_context->rest->selected_account_id() != account)
        co_return;
    notice(fmt::format("account WS resynced {} position(s) from REST", done->positions->size()));
    m_context->send(event::PositionsSnapshot { std::move(*done->positions), account });
}

// Updates count only on an authenticated connection; snapshots always do.
template<typename Bound>
constexpr bool is_account_update()
{
    // An update type left out of this list would be forwarded before authentication as well.
    return (std::is_same_v<Bound, event::PositionDelta>) || (std::is_same_v<Bound, event::OrderUpdate>)
        || (std::is_same_v<Bound, event::BalancesUpdate>) || (std::is_same_v<Bound, event::PnlUpdate>);
}

void AccountSocket::forward(Connection const& connection, AccountEvent event)
{
    auto const& account = m_account.value_or(std::string());
    bool const live = connection.authenticated;
    std::visit(core::Overloaded {
                   [&](account_event::Auth&) {},
                   [&](account_event::WatchlistsPushed& pushed) {
                       m_context->send(event::WatchlistsLoaded { std::move(pushed.watchlists) });
                   },
                   [&](account_event::NewsItems& items) { m_context->send(std::move(items)); },
                   [&](account_event::NewsArticle& article) {
                       // The id is read before the article is moved away in the next line.
                       forget_news_request(m_news, article.item.id);
                       m_context->send(std::move(article));
                   },
                   [&](account_event::NewsArticleFailed& failed) {
                       // The request is forgotten however it ends, here as for an article that
                       // arrived.
                       forget_news_request(m_news, failed.key.id);
                       account_log()->warn("news article {} failed: {}", render_news_key(failed.key), failed.message);
                       m_context->send(event::NewsArticleFailed { failed.key, std::move(failed.message) });
                   },
                   [&](account_event::SubscriptionFailed& failed) {
                       notice(fmt::format("account WS {} subscription failed: {}", failed.topic, failed.message));
                       // Every refusal is logged above, but only these two topics reach the
                       // application; the others end with the log line.
                       if (failed.topic == "news") {
                           news_subscription_refused(m_news);
                           m_context->send(event::NewsSubscriptionFailed { std::move(failed.message) });
                       } else if (failed.topic == "watchlist") {
                           m_context->send(event::WatchlistUpdateFailed { std::move(failed.message) });
                       }
                   },
                   // The account-bound events, each stamped with the account it came for.
                   [&](auto& bound) {
                       using Bound = std::decay_t<decltype(bound)>;
                       // Between an expiry and the next success, a PositionDelta is dropped here
                       // while a PositionsSnapshot passes.
                       if (is_account_update<Bound>() && !live)
                           return;
                       bound.account_id = account;
                       m_context->send(std::move(bound));
                   },
               },
        event);
}

std::string AccountSocket::dropped_text(Connection const&, std::string const& reason, long long uptime, Instant)
{
    return fmt::format("account WS dropped after {}s: {}", uptime, reason);
}

asio::awaitable<void> run_socket(std::unique_ptr<AccountSocket> socket)
{
    // The coroutine owns the socket, which therefore lives exactly as long as its run.
    co_await socket->run();
}

} // namespace

std::string account_socket_url(std::string_view ws_base)
{
    // Strips every trailing slash, so "base", "base/" and "base//" all give "base/accounts/ws".
    while (ws_base.ends_with('/'))
        ws_base.remove_suffix(1);
    return fmt::format("{}/accounts/ws", ws_base);
}

asio::awaitable<void> run_account_socket(
    std::shared_ptr<NetContext> context, AsyncReceiver<AccountSessionUpdate> sessions, AsyncReceiver<NewsCommand> news)
{
    asio::any_io_executor const strand = asio::make_strand(context->executor);
    auto socket = std::make_unique<AccountSocket>(context, strand);
    // Without a client there is nothing to run: the task ends and both receivers go with it,
    // unserved.
    if (!socket->prepare())
        co_return;
    socket->start(std::move(sessions), std::move(news));
    // The task itself runs on the connection's strand, as its reads and writes do.
    co_await asio::co_spawn(strand, run_socket(std::move(socket)), asio::use_awaitable);
}

void start_account_socket(std::shared_ptr<NetContext> const& context, AsyncReceiver<AccountSessionUpdate> sessions,
    AsyncReceiver<NewsCommand> news)
{
    // Returns at once. The detached task holds its own share of the context and owns both
    // receivers.
    asio::co_spawn(
        context->executor, run_account_socket(context, std::move(sessions), std::move(news)), asio::detached);
}

} // namespace kovex::net

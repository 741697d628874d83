// The network thread, its runtime and main task: the stored session's restore, the account
// selection, the sockets' queues, and the command dispatcher that runs each command as a task.
#include "dispatch.h"
#include "net_log.h"

#include <kovex/core/log.h>
#include <kovex/core/overloaded.h>
#include <kovex/net/account_socket.h>
#include <kovex/net/accounts.h>
#include <kovex/net/cloud_sync_engine.h>
#include <kovex/net/link_watcher.h>
#include <kovex/net/market_socket.h>
#include <kovex/net/net_service.h>
#include <kovex/net/session_flow.h>
#include <kovex/net/stall_probe.h>
#include <kovex/net/ws_client.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <atomic>
#include <cstdlib>
#include <pthread.h>
#include <thread>
#include <vector>

namespace kovex::net {

namespace asio = boost::asio;
using detail::net_log;

namespace {

// From 1: a request id of 0 names no request (a cancel whose answer only notifies).
std::atomic<std::uint64_t> request_counter { 1 };

} // namespace

void NetContext::notice(std::string text) const
{
    send(event::NetNotice { std::move(text) });
}

std::optional<PendingSignIn> NetContext::pending_sign_in() const
{
    std::lock_guard const hold(pending_mutex);
    return pending;
}

void NetContext::set_pending_sign_in(std::optional<PendingSignIn> next)
{
    std::lock_guard const hold(pending_mutex);
    pending = std::move(next);
}

void ChatTurns::add(std::uint64_t turn_id, Turn turn)
{
    std::lock_guard const hold(m_mutex);
    m_turns.insert_or_assign(turn_id, std::move(turn));
}

void ChatTurns::remove(std::uint64_t turn_id)
{
    std::lock_guard const hold(m_mutex);
    m_turns.erase(turn_id);
}

bool ChatTurns::stop(std::uint64_t turn_id)
{
    std::lock_guard const hold(m_mutex);
    auto const found = m_turns.find(turn_id);
    if (found == m_turns.end())
        return false;
    asio::post(found->second.strand, [stop = found->second.stop] { stop->emit(asio::cancellation_type::terminal); });
    return true;
}

namespace detail {

struct NetService {
    NetOptions options;
    std::shared_ptr<SocketHealthRecord> health;
    // The runtime goes only after the thread has been joined, never on the thread itself: the
    // last handle's command sender may still be ringing its queue, whose waits belong to the
    // runtime, when the thread sees the queue closed and ends.
    std::unique_ptr<boost::asio::io_context> io;
    std::thread thread;

    ~NetService()
    {
        if (thread.joinable())
            thread.join();
        io.reset();
    }
};

namespace {

// The selection task keeps only the newest pending account.
asio::awaitable<void> run_account_selection(std::shared_ptr<NetContext> context, AsyncReceiver<std::string> ids)
{
    while (auto id = co_await ids.receive()) {
        while (auto newer = ids.try_receive())
            id = std::move(newer);
        co_await load_account_positions(context, std::move(*id));
    }
}

void spawn(NetContext const& context, Task task)
{
    asio::co_spawn(context.executor, std::move(task), asio::detached);
}

void start_chat_turn(std::shared_ptr<NetContext> const& context, command::SendChatMessage command)
{
    auto strand = asio::make_strand(context->executor);
    auto stop = std::make_shared<asio::cancellation_signal>();
    auto const turn_id = command.turn_id;
    context->chat_turns.add(turn_id, { strand, stop });
    // A turn always ends with one Done or Error: one stopped before it could say so ends here.
    asio::co_spawn(strand, run_chat_turn(context, std::move(command)),
        asio::bind_cancellation_slot(stop->slot(), [stop, context, turn_id](std::exception_ptr failed) {
            if (!failed)
                return;
            context->chat_turns.remove(turn_id);
            context->send(event::ChatStreamEvent { turn_id, core::interrupted_turn_error() });
        }));
}

// Runs one command: those that need the server as tasks of their own.
void run_net_command(std::shared_ptr<NetContext> const& context, NetCommand command)
{
    std::visit(
        core::Overloaded {
            [&](command::SignIn& c) { spawn(*context, sign_in(context, std::move(c.email), std::move(c.password))); },
            [&](command::SubmitVerificationCode& c) {
                spawn(*context, submit_verification_code(context, std::move(c.code)));
            },
            [&](command::SignOut&) { spawn(*context, sign_out(context)); },
            [&](command::SelectAccount& c) { context->account_selection.send(std::move(c.account_id)); },
            [&](command::ImportLayoutByCode& c) { spawn(*context, import_layout(context, std::move(c))); },
            [&](command::ChartHttpRequest& c) { spawn(*context, chart_http_request(context, std::move(c))); },
            [&](command::SearchSymbols& c) { spawn(*context, search_symbols(context, std::move(c))); },
            [&](command::ResolveSymbolNames& c) { spawn(*context, resolve_symbol_names(context, std::move(c))); },
            [&](command::SaveWatchlists& c) { spawn(*context, save_watchlists(context, std::move(c))); },
            [&](command::DeleteWatchlist& c) { spawn(*context, delete_watchlist(context, std::move(c))); },
            [&](command::FetchOrderHistory& c) { spawn(*context, fetch_order_history(context, std::move(c))); },
            [&](command::PreviewOrder& c) { spawn(*context, run_order_command(context, std::move(c))); },
            [&](command::PlaceOrder& c) { spawn(*context, run_order_command(context, std::move(c))); },
            [&](command::PlaceAdvancedOrder& c) { spawn(*context, run_order_command(context, std::move(c))); },
            [&](command::ReplaceOrder& c) { spawn(*context, run_order_command(context, std::move(c))); },
            [&](command::CancelOrder& c) { spawn(*context, run_order_command(context, std::move(c))); },
            [&](command::SubscriptionDelta& c) {
                context->market.send(market_command::Subscribe { std::move(c.entries) });
            },
            [&](command::SubscriptionRelease& c) {
                context->market.send(market_command::Unsubscribe { std::move(c.entries) });
            },
            [&](command::SubscriptionRenew& c) {
                context->market.send(market_command::Renew { std::move(c.entries) });
            },
            [&](command::RequestOptionExpiries& c) {
                context->market.send(market_command::OptionRequest { market_command::Expiries { std::move(c.root) } });
            },
            [&](command::RequestOptionContracts& c) {
                context->market.send(market_command::OptionRequest {
                    market_command::Contracts { std::move(c.root), std::move(c.expiry_key) } });
            },
            [&](command::SetNewsSymbols& c) { context->news.send(news_command::SetSymbols { std::move(c.symbols) }); },
            [&](command::FetchNewsArticle& c) { context->news.send(news_command::FetchArticle { c.key }); },
            [&](command::FetchNewsImage& c) { spawn(*context, fetch_news_image(context, std::move(c))); },
            [&](command::ReconnectSockets&) {
                context->notice("reconnect requested");
                context->reconnect->publish(reconnect_reason::Requested {});
            },
            [&](command::CheckAiTerms&) { spawn(*context, check_ai_terms(context)); },
            [&](command::AcceptAiTerms& c) { spawn(*context, accept_ai_terms(context, std::move(c))); },
            [&](command::SendChatMessage& c) { start_chat_turn(context, std::move(c)); },
            [&](command::StopChatTurn& c) { context->chat_turns.stop(c.turn_id); },
            [&](command::ListChats& c) { spawn(*context, list_chats(context, std::move(c))); },
            [&](command::LoadChatMessages& c) { spawn(*context, load_chat_messages(context, std::move(c))); },
            [&](command::DeleteChat& c) { spawn(*context, delete_chat(context, std::move(c))); },
        },
        command);
}

asio::awaitable<void> run_network_main(
    std::shared_ptr<NetContext> context, AsyncReceiver<NetCommand> commands, asio::io_context& io)
{
    // The restore is a task of its own: a quit while it retries must not wait for it.
    asio::co_spawn(context->executor, restore_session(context), asio::detached);
    while (auto command = co_await commands.receive())
        run_net_command(context, std::move(*command));
    // Every handle is gone: the program is ending.
    io.stop();
}

void name_thread(char const* name)
{
    pthread_setname_np(pthread_self(), name);
}

} // namespace

} // namespace detail

NetHandle::NetHandle(AsyncSender<NetCommand> commands, std::shared_ptr<EventReceiver> events,
    std::shared_ptr<SocketHealthRecord> health, std::shared_ptr<detail::NetService> service)
    : m_service(std::move(service))
    , m_commands(std::make_shared<AsyncSender<NetCommand>>(std::move(commands)))
    , m_events(std::move(events))
    , m_health(std::move(health))
{
}

bool NetHandle::link_down() const
{
    return m_health->link_down();
}

NetHandle spawn_net_thread(NetOptions options)
{
    auto service = std::make_shared<detail::NetService>();
    service->io = std::make_unique<asio::io_context>();
    auto* io = service->io.get();
    auto commands = make_async_queue<NetCommand>(io->get_executor());
    auto events = make_event_queue();
    auto health = std::make_shared<SocketHealthRecord>();
    core::expect_clock(options.clock, "NetOptions");
    service->options = std::move(options);
    if (!service->options.lang) {
        if (char const* lang = std::getenv("LANG"))
            service->options.lang = lang;
    }
    service->health = health;

    auto executor = io->get_executor();
    auto http = HttpClient::create(executor);
    auto const& config = service->options.config;
    auto rest = std::make_shared<RestContext>(config.api_url, config.x_api_key, http);
    if (rest->address_problem())
        net_log()->error("{}", *rest->address_problem());

    auto market = make_async_queue<MarketSocketCommand>(executor);
    auto sessions = make_async_queue<AccountSessionUpdate>(executor);
    auto news = make_async_queue<NewsCommand>(executor);
    auto selection = make_async_queue<std::string>(executor);
    auto sync_stop = make_async_queue<std::monostate>(executor);
    auto context = std::shared_ptr<NetContext>(new NetContext {
        executor,
        config,
        *service->options.clock,
        rest,
        std::move(events.sender),
        health,
        service->options.session_file,
        service->options.sync,
        service->options.saved_account,
        service->options.lang,
        storage::resolve_chat_api_url(config),
        std::move(market.sender),
        std::move(sessions.sender),
        std::move(news.sender),
        std::move(selection.sender),
        std::move(sync_stop.sender),
        {},
        {},
        {},
        {},
    });
    if (service->options.reconnect)
        context->reconnect = service->options.reconnect;

    auto const workers = service->options.workers != 0 ? service->options.workers
                                                       : std::max<std::size_t>(1, std::thread::hardware_concurrency());
    service->thread = std::thread(
        [io, context, workers, commands = std::move(commands.receiver), market = std::move(market.receiver),
            sessions = std::move(sessions.receiver), news = std::move(news.receiver),
            selection = std::move(selection.receiver), sync_stop = std::move(sync_stop.receiver),
            sockets = service->options.sockets, route_table = service->options.route_table,
            config_folder
            = service->options.config_folder ? service->options.config_folder : storage::sync_config_dir()]() mutable {
            detail::name_thread("kovex-net");
            // The engine listens before the session restore sends its first signals.
            start_cloud_sync(context, std::move(sync_stop), std::move(config_folder));
            if (sockets.market)
                sockets.market(context, std::move(market));
            else
                start_market_socket(context, std::move(market));
            if (sockets.account)
                sockets.account(context, std::move(sessions), std::move(news));
            else
                start_account_socket(context, std::move(sessions), std::move(news));
            asio::co_spawn(*io, detail::run_account_selection(context, std::move(selection)), asio::detached);
            if (route_table) {
                auto const server = parse_ws_address(context->config.ws_url);
                asio::co_spawn(*io,
                    watch_network_link(context->clock, context->reconnect, context->health, std::move(*route_table),
                        server && on_loopback(*server)),
                    asio::detached);
            }
            if (stall_probe_enabled())
                asio::co_spawn(*io, run_net_stall_probe(context->clock), asio::detached);
            asio::co_spawn(*io, detail::run_network_main(context, std::move(commands), *io), asio::detached);

            std::vector<std::thread> pool;
            for (std::size_t i = 1; i < workers; ++i) {
                pool.emplace_back([io] {
                    detail::name_thread("kovex-net-w");
                    io->run();
                });
            }
            io->run();
            for (auto& worker : pool)
                worker.join();
            // No task runs now. Transfers under way hold their waiting tasks, which hold the client
            // through the context: the client fails them, and the runtime runs once more what is
            // ready, so that those tasks let go. The queues into the tasks close while the runtime
            // still stands, so that no frame destroyed with it wakes a queue whose waiters are going
            // too; the frames, and with them the context and its event sender, go with the runtime.
            context->rest->http().close();
            io->restart();
            io->poll();
            if (context->sign_out_pending && context->session_file)
                (void)remove_stored_session(*context->session_file);
            context->market.release();
            context->account_sessions.release();
            context->news.release();
            context->account_selection.release();
            context->cloud_sync_stop.release();
            // The sockets learn that their queues closed and end, with their connections' tasks,
            // while the runtime stands: a task still waiting on a queue when the runtime goes
            // would be woken by the destruction of another's sender.
            io->restart();
            while (io->poll() > 0)
                continue;
            context.reset();
        });
    return NetHandle(std::move(commands.sender), std::make_shared<EventReceiver>(std::move(events.receiver)),
        std::move(health), std::move(service));
}

void send_net_command(NetHandle const& handle, NetCommand command)
{
    if (auto refused = handle.commands().send(std::move(command)))
        net_log()->error("net command dropped: {}", render_command(*refused));
}

std::uint64_t next_request_id()
{
    return request_counter.fetch_add(1, std::memory_order_relaxed);
}

} // namespace kovex::net

/*
 * Starts a network service on loopback addresses, signs it in, and supplies recorders that take
 * the place of its sockets and its sync engine. A test fills a `ServiceSetup`, gets a handle from
 * `start_service` and passes it to `sign_in`, which answers each event with the next command. If
 * the setup has a `SocketLog`, coroutines on the service's executor write a short name for each
 * socket command into it, and `wait_for_records` polls it from the test. `FakeSyncEngine` records
 * sync signals in a similar way, but on a thread of its own, and can leave them unanswered.
 */
#include "net_harness.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

namespace kovex::net::testing {

// Polls every 10 ms, at most 500 times, so for about 5 s. When the time runs out it returns the
// records there are, which may be fewer than `count`; the caller has to check.
std::vector<std::string> wait_for_records(SocketLog& log, std::size_t count)
{
    auto records = log.copy();
    for (int i = 0; i < 500 && records.size() < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        records = log.copy();
    }
    return records;
}

namespace {

std::string describe(MarketSocketCommand const& command)
{
    // Indexed by the variant's alternative, so the names must stand in the order of its types. The
    // assertion below catches a missing name but not a wrong order.
    static constexpr std::string_view names[] = { "market:Subscribe", "market:Unsubscribe", "market:Renew",
        "market:OptionRequest", "market:AccessToken", "market:SessionEnded" };
    static_assert(std::size(names) == std::variant_size_v<MarketSocketCommand>);
    return std::string(names[command.index()]);
}

// The parameters are taken by value because the coroutine is spawned detached and outlives the
// call that starts it; its frame keeps the log and the receiver alive. An empty receive ends it.
boost::asio::awaitable<void> record_market(std::shared_ptr<SocketLog> log, AsyncReceiver<MarketSocketCommand> commands)
{
    for (;;) {
        auto command = co_await commands.receive();
        if (!command)
            co_return;
        log->add(describe(*command));
    }
}

boost::asio::awaitable<void> record_sessions(
    std::shared_ptr<SocketLog> log, AsyncReceiver<AccountSessionUpdate> sessions)
{
    for (;;) {
        auto update = co_await sessions.receive();
        if (!update)
            co_return;
        // Two levels of optional: an empty `update` ended the loop above, while a filled one with
        // nothing inside means signed out.
        log->add(*update ? "account:session " + (*update)->account_id : std::string("account:signed out"));
    }
}

boost::asio::awaitable<void> record_news(std::shared_ptr<SocketLog> log, AsyncReceiver<NewsCommand> news)
{
    for (;;) {
        auto command = co_await news.receive();
        if (!command)
            co_return;
        log->add(command->index() == 0 ? "news:SetSymbols" : "news:FetchArticle");
    }
}

} // namespace

SocketStarters recording_sockets(std::shared_ptr<SocketLog> log)
{
    SocketStarters starters;
    starters.market = [log](std::shared_ptr<NetContext> const& context, AsyncReceiver<MarketSocketCommand> commands) {
        boost::asio::co_spawn(context->executor, record_market(log, std::move(commands)), boost::asio::detached);
    };
    starters.account = [log](std::shared_ptr<NetContext> const& context, AsyncReceiver<AccountSessionUpdate> sessions,
                           AsyncReceiver<NewsCommand> news) {
        // One coroutine for each receiver, so waiting for news never holds up the sessions. Both
        // write to the same log.
        boost::asio::co_spawn(context->executor, record_sessions(log, std::move(sessions)), boost::asio::detached);
        boost::asio::co_spawn(context->executor, record_news(log, std::move(news)), boost::asio::detached);
    };
    return starters;
}

std::vector<std::string> event_names(std::vector<NetEvent> const& events)
{
    std::vector<std::string> names;
    for (auto const& event : events)
        names.emplace_back(event_name(event));
    return names;
}

SessionFile session_file_in(std::filesystem::path const& folder, core::Clock const& clock)
{
    // Takes the address of the clock, which therefore has to outlive the session file.
    return SessionFile { folder / "session.bin", key_file_secret_store(folder / "session.key", clock), "test-machine",
        &clock };
}

// Each command waits for the event that asks for it. A failed assertion leaves only this function,
// so a test that must not go on has to check for it.
void sign_in(NetHandle const& net, std::vector<NetEvent>& seen)
{
    ASSERT_TRUE(wait_for<event::SignInRequired>(net.events(), &seen));
    send_net_command(net, command::SignIn { demo_email, demo_password });
    ASSERT_TRUE(wait_for<event::VerificationRequired>(net.events(), &seen));
    send_net_command(net, command::SubmitVerificationCode { demo_code });
    ASSERT_TRUE(wait_for<event::SignedIn>(net.events(), &seen));
    ASSERT_TRUE(wait_for<event::AccountsLoaded>(net.events(), &seen));
}

NetHandle start_service(ServiceSetup const& setup)
{
    NetOptions options;
    options.config.api_url = "http://127.0.0.1:" + std::to_string(setup.port);
    options.config.x_api_key = "sandbox-local-dev";
    // The socket address can be replaced alone, which lets a test break the socket while sign-in
    // still uses the API on the sandbox's port.
    options.config.ws_url = setup.ws_url.value_or("ws://127.0.0.1:" + std::to_string(setup.port));
    options.route_table = setup.route_table;
    options.reconnect = setup.reconnect;
    // Falls back to the API address, so it has to come after that is set.
    options.config.chat_api_url = setup.chat_url.value_or(options.config.api_url);
    auto const& clock = core::expect_clock(setup.clock, "ServiceSetup");
    options.clock = &clock;
    options.session_file = session_file_in(setup.folder, clock);
    options.sync = setup.sync;
    options.config_folder = setup.config_folder.value_or(setup.folder / "config");
    options.saved_account = setup.saved_account;
    options.workers = 4;
    // Without a log the option is left at its default and no recorders are installed.
    if (setup.sockets)
        options.sockets = recording_sockets(setup.sockets);
    return spawn_net_thread(std::move(options));
}

// The thread enters `run` while the object is still being built, so the members `run` uses must be
// declared before `m_thread`.
FakeSyncEngine::FakeSyncEngine(
    storage::SyncChannel& channel, std::function<void(std::string const&)> on_signal, Answers answers)
    : m_on_signal(std::move(on_signal))
    , m_answers(answers)
    , m_receiver(*channel.register_listener())
    , m_thread([this] { run(); })
{
}
FakeSyncEngine::~FakeSyncEngine()
{
    // The flag goes first, or the join would never return. The loop sees it after its current wait
    // of at most 20 ms and any signal it is still handling.
    m_stop = true;
    m_thread.join();
}

std::vector<std::string> FakeSyncEngine::signals()
{
    std::lock_guard const hold(m_mutex);
    return m_signals;
}

void FakeSyncEngine::run()
{
    while (!m_stop) {
        // The short limit lets the loop look at the stop flag even when no signal comes.
        auto signal = m_receiver.receive_for(std::chrono::milliseconds(20));
        if (!signal)
            continue;
        static constexpr std::string_view names[]
            = { "LoadStarting", "LocalEdit", "Pulled", "SignOutFlush", "HoldCategory", "ResetCategory" };
        std::string const name(names[signal->index()]);
        // Called on the engine's thread before the signal is recorded or answered, and outside the
        // lock, so it may call `signals()`, which does not list this signal yet.
        if (m_on_signal)
            m_on_signal(name);
        {
            std::lock_guard const hold(m_mutex);
            m_signals.push_back(name);
        }
        // A notifier dropped unanswered rings as well: the unanswered ones are kept.
        if (m_answers == Answers::Never) {
            m_unanswered.push_back(std::move(*signal));
            continue;
        }
        // Only these two kinds are answered through `done()`; the others are simply released at
        // the end of the pass.
        if (auto* pulled = std::get_if<storage::SyncPulled>(&*signal))
            pulled->done();
        if (auto* flush = std::get_if<storage::SyncSignOutFlush>(&*signal))
            flush->done();
    }
}

} // namespace kovex::net::testing

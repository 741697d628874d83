// The cloud-sync engine task: signals from the stores' channel come into one mailbox, woken by
// the channel's waker, with the retry timer of a failed fetch and the service's stop; each is
// taken in turn, and the REST calls it needs are awaited before the next.
#include <kovex/net/cloud_sync_engine.h>
#include <kovex/net/net_clock.h>
#include <kovex/net/net_context.h>
#include <kovex/net/rest.h>

#include "net_log.h"
#include "socket_tasks.h"

#include <kovex/core/overloaded.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <nlohmann/json.hpp>

namespace kovex::net {

namespace asio = boost::asio;
using namespace std::chrono_literals;
using detail::sync_log;

namespace {

// The wait after a first failure; next_sync_retry_delay() lengthens it from there.
constexpr auto first_retry = 5s;

namespace sync_mail {
// Signals wait in the channel's queue.
struct Signals { };
// The retry of a failed fetch is due.
struct Retry {
    // Compared with the engine's current generation when the timer fires; an older number means
    // the retry was replaced or forgotten.
    std::uint64_t generation { 0 };
};
// The service is ending (the item is always none).
struct Stop {
    std::optional<std::monostate> item;
};
} // namespace sync_mail

using SyncMail = std::variant<sync_mail::Signals, sync_mail::Retry, sync_mail::Stop>;

// Wall time, used to stamp edits and pushes. The retry timer runs on the monotonic clock instead,
// so a changed system time does not shift it.
std::int64_t now_ms(core::Clock const& clock)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch()).count();
}

// One coroutine, run(), handles all mail in order, so the book and the retry fields need no lock.
// The waker, the timer and the stop only post to the mailbox.
class CloudSync {
public:
    // The order of the members matters: the mailbox takes its executor from m_context and the book
    // loads from m_folder, because the parameters have been moved from by then. Without a folder
    // the book starts empty.
    CloudSync(std::shared_ptr<NetContext> context, storage::SyncReceiver receiver,
        std::optional<std::filesystem::path> folder)
        : m_context(std::move(context))
        , m_receiver(std::move(receiver))
        , m_mailbox(make_async_queue<SyncMail>(m_context->executor))
        , m_folder(std::move(folder))
        , m_book(m_folder ? storage::load_sync_state(*m_folder) : storage::SyncState {}, folder_sync_access(m_folder))
    {
        // The waker captures a copy of the sender and not the engine, so a late call does not
        // touch a destroyed engine.
        auto mailbox = m_mailbox.sender;
        m_receiver.set_waker([mailbox] { mailbox.send(sync_mail::Signals {}); });
    }

    // Turns the stop into a mailbox item, so run() has a single queue to wait on.
    void start(AsyncReceiver<std::monostate> stop)
    {
        asio::co_spawn(m_context->executor, detail::forward_queue<sync_mail::Stop>(std::move(stop), m_mailbox.sender),
            asio::detached);
        // Signals sent before the waker was set are waiting already.
        m_mailbox.sender.send(sync_mail::Signals {});
    }

    asio::awaitable<void> run();

private:
    asio::awaitable<void> take(storage::SyncSignal signal);
    void take_pulled(std::string user, Result<std::shared_ptr<Json const>> settings);
    asio::awaitable<void> retry_fetch();
    asio::awaitable<void> push_pending();
    asio::awaitable<void> reset(storage::SyncCategory category);
    void schedule_retry();
    // Does not cancel the running timer; its mail still arrives but carries an old generation and
    // is passed over.
    void forget_retry() { ++m_retry_generation; }
    // Without a folder the bookkeeping lives in memory only.
    void save() const
    {
        if (m_folder)
            storage::save_sync_state(m_book.state(), *m_folder, m_context->clock);
    }

    std::shared_ptr<NetContext> m_context;
    storage::SyncReceiver m_receiver;
    AsyncQueue<SyncMail> m_mailbox;
    // The configuration folder whose files are synced and which holds cloud_sync.json.
    std::optional<std::filesystem::path> m_folder;
    SyncBook m_book;
    // The account whose fetch failed, and the wait before its next try.
    std::optional<std::string> m_retry_user;
    // Set back to the first wait when a pull reports failure, and doubled when a retry itself
    // fails.
    std::chrono::seconds m_retry_delay { first_retry };
    std::uint64_t m_retry_generation { 0 };
};

// Ends on a stop or when the mailbox closes. A stop is seen only between mails, so the signals
// being drained are finished first.
asio::awaitable<void> CloudSync::run()
{
    for (;;) {
        auto mail = co_await m_mailbox.receiver.receive();
        if (!mail || std::holds_alternative<sync_mail::Stop>(*mail))
            co_return;
        if (auto const* retry = std::get_if<sync_mail::Retry>(&*mail)) {
            // A stale retry is ignored: after forget_retry() or a newer schedule the numbers
            // differ.
            if (retry->generation == m_retry_generation)
                co_await retry_fetch();
            continue;
        }
        // One wake-up drains the whole channel, so several signals may be served by one mail, and
        // a later mail that finds the channel empty does nothing.
        while (auto signal = m_receiver.try_receive())
            co_await take(std::move(*signal));
    }
}

asio::awaitable<void> CloudSync::take(storage::SyncSignal signal)
{
    if (std::holds_alternative<storage::SyncLoadStarting>(signal)) {
        // The new load brings its own pull, so the retry of an earlier failed one is dropped.
        forget_retry();
        m_book.load_starting();
    } else if (auto* edit = std::get_if<storage::SyncLocalEdit>(&signal)) {
        // Saved before the push, so the edit time is kept even if the request fails or the engine
        // ends meanwhile.
        if (m_book.local_edit(edit->categories, now_ms(m_context->clock)))
            save();
        co_await push_pending();
    } else if (auto* pulled = std::get_if<storage::SyncPulled>(&signal)) {
        // The sign-in waits for the pull's notifier, not for the pushes that follow it.
        take_pulled(std::move(pulled->user), std::move(pulled->settings));
        if (pulled->done)
            pulled->done();
        co_await push_pending();
    } else if (auto* flush = std::get_if<storage::SyncSignOutFlush>(&signal)) {
        // The pushes must come first, because signed_out() clears the pending units and turns
        // pushing off. The notifier is called even if some of them failed.
        co_await push_pending();
        forget_retry();
        m_book.signed_out();
        if (flush->done)
            flush->done();
    } else if (auto* hold = std::get_if<storage::SyncHoldCategory>(&signal)) {
        m_book.hold(hold->category);
    } else if (auto* reset_signal = std::get_if<storage::SyncResetCategory>(&signal)) {
        co_await reset(reset_signal->category);
    }
}

// Handles the settings of a sign-in pull and of a successful retry alike. A failure leaves the
// book as it is, so if a load had started, pushing stays off until a fetch succeeds.
void CloudSync::take_pulled(std::string user, Result<std::shared_ptr<Json const>> settings)
{
    if (!settings) {
        m_retry_user = std::move(user);
        m_retry_delay = first_retry;
        schedule_retry();
        sync_log()->warn("cloud sync: loading settings failed: {} (retrying in {}s)", settings.error().message,
            m_retry_delay.count());
        return;
    }
    forget_retry();
    auto units = m_book.pulled(user, **settings);
    save();
    // The book only decides; the files are changed by whoever handles this event.
    if (!units.empty())
        m_context->send(event::CloudRestoreApplied { std::move(units) });
}

void CloudSync::schedule_retry()
{
    // Raising the number makes every earlier timer stale, so at most one retry counts: with timers
    // 3 and 4 running, only 4 leads to a fetch.
    auto const generation = ++m_retry_generation;
    SyncMail retry = sync_mail::Retry { generation };
    asio::co_spawn(m_context->executor,
        detail::mail_at(
            m_context->clock, m_context->clock.monotonic() + m_retry_delay, m_mailbox.sender, std::move(retry)),
        asio::detached);
}

asio::awaitable<void> CloudSync::retry_fetch()
{
    // Signed out meanwhile: nothing to fetch for.
    if (!m_retry_user || !m_context->rest->access_token())
        co_return;
    auto settings = co_await fetch_user_settings(*m_context);
    if (!settings) {
        // Lengthened before scheduling: the retry that ran after 5 s and failed is followed by one
        // after 10 s.
        m_retry_delay = next_sync_retry_delay(m_retry_delay);
        schedule_retry();
        sync_log()->warn("cloud sync: loading settings failed: {} (retrying in {}s)", settings.error().message,
            m_retry_delay.count());
        co_return;
    }
    // The user is passed as a copy, since m_retry_user keeps its value.
    take_pulled(*m_retry_user, std::move(settings));
    co_await push_pending();
}

// Sends one request per unit, one after the other, and does nothing until a pull has succeeded. A
// failed unit does not stop the rest.
asio::awaitable<void> CloudSync::push_pending()
{
    if (!m_book.pushing())
        co_return;
    // The loop runs over this fixed list, so units queued again by push_failed() wait for a later
    // call and an offline server cannot keep it spinning.
    auto const pushes = m_book.take_pushes(now_ms(m_context->clock));
    for (auto const& push : pushes) {
        auto const name = storage::sync_category_name(push.category);
        Json body = Json::object();
        body[push.key] = storage::payload_entry_value(push.entry);
        auto answer = co_await fetch_json(
            *m_context->rest, HttpMethod::Put, fmt::format("/v1/config/{}/user-settings", name), core::json_dump(body));
        if (!answer) {
            sync_log()->warn("cloud sync: pushing {}/{} failed: {}", name, push.key, answer.error().message);
            m_book.push_failed(push);
            continue;
        }
        m_book.pushed(push);
        // Saved after each unit, so those already accepted stay booked if the engine ends partway.
        save();
    }
}

asio::awaitable<void> CloudSync::reset(storage::SyncCategory category)
{
    // Before a pull the local units are not known to match anything at the server.
    if (!m_book.pushing())
        co_return;
    auto const name = storage::sync_category_name(category);
    auto answer = co_await fetch_json(
        *m_context->rest, HttpMethod::Post, fmt::format("/v1/config/{}/user-settings/reset", name), std::string("{}"));
    if (!answer) {
        sync_log()->warn("cloud sync: reset of {} failed: {}", name, answer.error().message);
        co_return;
    }
    // Reached only when the server has confirmed; a failed reset leaves the local bookkeeping
    // unchanged.
    m_book.reset_done(category);
    save();
}

// Holds the engine in the coroutine's own frame until run() ends; run() by itself keeps only a
// plain pointer to it.
asio::awaitable<void> run_engine(std::unique_ptr<CloudSync> engine)
{
    co_await engine->run();
}

} // namespace

// Fails with the request's own error, or with a "user settings: " text if the answer is not valid
// JSON. The parsed tree is shared and constant, so it can be passed on without copying.
asio::awaitable<Result<std::shared_ptr<Json const>>> fetch_user_settings(NetContext& context)
{
    auto body = co_await fetch_json(
        *context.rest, HttpMethod::Get, "/v1/config/user-settings?categories=" + storage::sync_categories_csv());
    if (!body)
        co_return tl::unexpected(std::move(body).error());
    auto value = core::json_parse(*body);
    if (!value)
        co_return fail("user settings: " + value.error().message);
    co_return std::make_shared<Json const>(std::move(*value));
}

// From 5 s the waits are 10, 20, 40, 80 and 160 s; the next would be 320 s and is cut to 300 s,
// where it stays.
std::chrono::seconds next_sync_retry_delay(std::chrono::seconds delay)
{
    return std::min<std::chrono::seconds>(delay * 2, 5min);
}

void start_cloud_sync(std::shared_ptr<NetContext> const& context, AsyncReceiver<std::monostate> stop,
    std::optional<std::filesystem::path> folder)
{
    // Without a sync channel, or if the listener cannot be registered, no engine is started.
    if (!context->sync)
        return;
    auto receiver = storage::register_sync_listener(*context->sync);
    if (!receiver)
        return;
    auto engine = std::make_unique<CloudSync>(context, std::move(*receiver), std::move(folder));
    // Must come before the spawn, which moves the engine away.
    engine->start(std::move(stop));
    asio::co_spawn(context->executor, run_engine(std::move(engine)), asio::detached);
}

} // namespace kovex::net

// The event pump's loop, its wait on the event queue and its batches.
#include <kovex/app/events/event_dispatcher.h>
#include <kovex/app/events/event_pump.h>
#include <kovex/app/state/app_state.h>
#include <kovex/app/stores/dom_store.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/net/event_queue.h>

#include <gui/ui_post.h>

#include <algorithm>
#include <coroutine>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace kovex::app {

namespace {

// Where the queue's waker sends the pump: the resumption armed while the pump waits is posted
// to the UI thread once, through the pump's post, which does nothing once the pump or the
// executor is gone.
struct PumpWake {
    explicit PumpWake(gui::UiPost on)
        : post(std::move(on))
    {
    }

    void arm(std::function<void()> next)
    {
        std::lock_guard const hold(mutex);
        resume = std::move(next);
    }
    void fire()
    {
        std::lock_guard const hold(mutex);
        if (resume)
            post(std::exchange(resume, {}));
    }
    void forget()
    {
        std::lock_guard const hold(mutex);
        resume = {};
    }

    std::mutex mutex;
    gui::UiPost post;
    std::function<void()> resume;
};

bool has_news(net::EventReceiver const& events)
{
    return events.waiting() > 0 || events.is_closed();
}

// Suspends the pump until an event waits or the queue closed. It holds plain pointers only:
// g++ 12 may destroy the operand of a co_await twice.
class EventWait final : public gui::detail::Awaiter {
public:
    EventWait(net::EventReceiver& events, PumpWake& wake)
        : m_events(&events)
        , m_wake(&wake)
    {
    }

    bool await_ready() const { return has_news(*m_events); }
    template<typename P>
    void await_suspend(std::coroutine_handle<P> self)
    {
        if (!begin_suspension(self.promise(), self))
            return;
        m_wake->arm(self.promise().resumer(self));
        // An event queued before the arming rang no one: look again. The waker runs under the
        // queue's lock and takes the wake's, so the queue is never asked while the wake is held.
        if (has_news(*m_events))
            m_wake->fire();
    }
    void await_resume() noexcept { end_suspension(); }

private:
    net::EventReceiver* m_events;
    PumpWake* m_wake;
};

// Once the pump ends or is cancelled, the queue rings no one.
struct ReleaseWaker {
    net::EventReceiver& events;
    std::shared_ptr<PumpWake> wake;
    ~ReleaseWaker()
    {
        events.set_waker({});
        wake->forget();
    }
};

// The market data of every symbol and kind released since the last call and still unwanted.
void remove_released_market_data(AppState& state, gui::App& app)
{
    if (!state.subscriptions)
        return;
    for (auto const& entry : net::take_dirty_symbols(*state.subscriptions)) {
        if (entry.quotes)
            state.market_store.update(app, [&](MarketStore& store, gui::Context<MarketStore>& cx) {
                remove_symbol_quote(store, entry.symbol, cx);
            });
        if (entry.book)
            state.dom_store.update(
                app, [&](DomStore& store, gui::Context<DomStore>& cx) { remove_symbol_book(store, entry.symbol, cx); });
        if (entry.trades)
            state.dom_store.update(
                app, [&](DomStore& store, gui::Context<DomStore>& cx) { remove_symbol_tape(store, entry.symbol, cx); });
    }
}

// One pass after a wake: a batch, or the end of the pump (false).
bool pump_once(gui::WeakEntity<AppState> const& state, net::EventReceiver& events, gui::App& app)
{
    auto first = events.try_receive();
    if (!first)
        return !events.is_closed();
    auto const started = app.clock().now();
    // Upgraded for this batch only: the pump never keeps the state alive while it waits.
    auto const target = state.upgrade();
    if (!target)
        return false;
    std::uint64_t batch_count = 1;
    target->update(app,
        [&](AppState& s, gui::Context<AppState>& cx) { drain_event_batch(s, std::move(*first), batch_count, cx); });
    auto const took = std::max(app.clock().now() - started, gui::Duration::zero());
    if (auto const& probe = target->read(app).note_event_batch)
        probe(took, batch_count, events.waiting());
    return true;
}

} // namespace

// The body holds nothing but the wait: everything else is in plain functions, out of reach of
// the compiler's coroutine transformation.
gui::Task<void> run_event_pump(gui::WeakEntity<AppState> state, net::NetHandle net, gui::App& app)
{
    auto& events = net.events();
    gui::UiPostOwner const posts(app.foreground());
    auto const wake = std::make_shared<PumpWake>(posts.poster());
    ReleaseWaker const release { events, wake };
    events.set_waker([wake] { wake->fire(); });
    do
        co_await EventWait { events, *wake };
    while (pump_once(state, events, app));
}

void drain_event_batch(AppState& state, net::NetEvent first, std::uint64_t& batch_count, gui::Context<AppState>& cx)
{
    dispatch_net_event(state, std::move(first), cx);
    auto& events = state.net.events();
    while (batch_count < event_batch_limit) {
        auto next = events.try_receive();
        if (!next)
            break;
        ++batch_count;
        dispatch_net_event(state, std::move(*next), cx);
    }
    // After every event of the batch: data for a symbol released meanwhile was already refused
    // by the dispatcher, and what the stores still hold of it goes now.
    remove_released_market_data(state, cx.app());
}

} // namespace kovex::app

// Callbacks of a context that act in a window: subscriptions, observers and deferred calls get
// the window they were given, in order, and are skipped once it or either entity is gone.
#include <gui/app.h>
#include <gui/test.h>
#include <gui/window.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string_view>
#include <vector>

using namespace gui;

namespace {

struct Changed {
    int value;
};

struct Emitter {
    using Event = Changed;
};

// The subscriptions sit in the entity's own state, so they are destroyed with it; the tests need
// to hold nothing but the entity's handle.
struct Watcher {
    std::vector<Subscription> subscriptions;
};

// What a callback heard: the window it was given and the event's value (0 for a notification).
struct Heard {
    WindowId window;
    int value;
    // The defaulted comparison lets EXPECT_EQ compare whole vectors, so a missing, extra or
    // reordered call fails just as a wrong window or value does.
    bool operator==(Heard const&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of `Heard`.
// A failure then reads like `{window 2, 1}`.
void PrintTo(Heard const& heard, std::ostream* out)
{
    *out << "{window " << heard.window.value << ", " << heard.value << "}";
}

// What goes between the cause of a callback and the flush that would run it.
enum class Gone { Nothing, Window, Watcher, Emitter };

std::string_view name_of(Gone gone)
{
    switch (gone) {
    case Gone::Nothing: return "nothing gone";
    case Gone::Window: return "the window closed";
    case Gone::Watcher: return "the watcher released";
    case Gone::Emitter: return "the emitter released";
    }
    // Reached only for a value outside the enumerators. The switch has no default, so that a
    // compiler can warn when a new enumerator has no name here.
    return "";
}

// Two windows, the second the one the watcher's callbacks act in.
struct TwoWindows {
    // Members are initialised in this order and later ones use earlier ones: the windows and the
    // emitter come from `app`, which is a reference into `t`. Destruction runs the other way, so
    // the entity handles go before the application.
    TestApp t;
    App& app = t.app();
    // Not the target of a callback in these tests: one given this window instead of its own would
    // be recorded under the wrong id.
    Window& first = app.open_window(Size<Pixels> { 200, 100 });
    Window& second = app.open_window(Size<Pixels> { 200, 100 });
    // Copied while the window is open, so that the expectations need not touch `second` after
    // `run` has closed it.
    WindowId const second_id = second.id();
    Entity<Emitter> emitter = app.new_entity(Emitter {});
    Entity<Watcher> watcher;
    std::vector<Heard> heard;

    void watch(std::function<Subscription(Context<Watcher>&)> const& subscribe)
    {
        // The subscription is made while the entity is being built, because `subscribe` needs the
        // watcher's own context. The returned state takes the subscription with it.
        watcher = app.new_entity<Watcher>([&](Context<Watcher>& cx) {
            Watcher state;
            state.subscriptions.push_back(subscribe(cx));
            return state;
        });
    }

    // `cause` and then `gone` in one batch, so that the callbacks would run after both.
    void run(std::function<void()> const& cause, Gone gone)
    {
        // The batch holds back what `cause` sets off until end_batch. Without it the callbacks
        // could run before `gone` takes effect, and the cases would not differ.
        app.begin_batch();
        cause();
        switch (gone) {
        case Gone::Nothing: break;
        case Gone::Window: app.close_window(second); break;
        case Gone::Watcher: watcher = {}; break;
        case Gone::Emitter: emitter = {}; break;
        }
        app.end_batch();
        t.run_until_parked();
    }
};

constexpr Gone every_gone[] = { Gone::Nothing, Gone::Window, Gone::Watcher, Gone::Emitter };

TEST(SubscribeIn, HearsEachEventInOrderInItsWindowUntilTheWindowOrEitherEntityIsGone)
{
    for (auto const gone : every_gone) {
        SCOPED_TRACE(name_of(gone));
        TwoWindows w;
        w.watch([&](Context<Watcher>& cx) {
            return cx.subscribe_in(w.emitter, w.second,
                [&](Watcher&, Entity<Emitter>, Changed const& event, Window& window, Context<Watcher>&) {
                    w.heard.push_back({ window.id(), event.value });
                });
        });
        w.run(
            [&] {
                // Two events in one update show that events are delivered one by one, in the order
                // they were emitted, and not merged into one.
                w.emitter.update(w.app, [](Emitter&, Context<Emitter>& cx) {
                    cx.emit(Changed { 1 });
                    cx.emit(Changed { 2 });
                });
            },
            gone);
        auto const expected = gone == Gone::Nothing ? std::vector<Heard> { { w.second_id, 1 }, { w.second_id, 2 } }
                                                    : std::vector<Heard> {};
        EXPECT_EQ(w.heard, expected);
    }
}

TEST(ObserveIn, HearsANotificationInItsWindowUntilTheWindowOrEitherEntityIsGone)
{
    for (auto const gone : every_gone) {
        SCOPED_TRACE(name_of(gone));
        TwoWindows w;
        w.watch([&](Context<Watcher>& cx) {
            return cx.observe_in(
                w.emitter, w.second, [&](Watcher&, Entity<Emitter>, Window& window, Context<Watcher>&) {
                    w.heard.push_back({ window.id(), 0 });
                });
        });
        auto const notify = [&] { w.emitter.update(w.app, [](Emitter&, Context<Emitter>& cx) { cx.notify(); }); };
        w.run(notify, gone);
        auto const expected = gone == Gone::Nothing ? std::vector<Heard> { { w.second_id, 0 } } : std::vector<Heard> {};
        EXPECT_EQ(w.heard, expected);
        // Both entities are still alive here, so this second run tests the window's closing alone.
        // `heard` keeps its one entry from the first run; another call would make it two.
        if (gone == Gone::Nothing) {
            w.run(notify, Gone::Window);
            EXPECT_EQ(w.heard, expected) << "nothing once the window is closed";
        }
    }
}

TEST(DeferIn, RunsAfterTheUpdateInOrderInItsWindowUnlessTheWindowOrTheEntityIsGone)
{
    // The emitter's case is left out: a deferred call involves just the watcher and the window.
    for (auto const gone : { Gone::Nothing, Gone::Window, Gone::Watcher }) {
        SCOPED_TRACE(name_of(gone));
        TwoWindows w;
        // The watcher is needed, a subscription is not, so an empty one is stored.
        w.watch([](Context<Watcher>&) { return Subscription {}; });
        auto const heard = [&](int value) {
            // `value` is captured by copy because the callback runs after the call that made it
            // has returned.
            return [&, value](Watcher&, Window& window, Context<Watcher>&) {
                w.heard.push_back({ window.id(), value });
            };
        };
        w.run(
            [&] {
                w.watcher.update(w.app, [&](Watcher&, Context<Watcher>& cx) {
                    // The window is given once as a reference and once by id, so both forms are
                    // covered, as is the order between them.
                    cx.defer_in(w.second, heard(1));
                    cx.defer_in(w.second_id, heard(2));
                    // Heard while the update runs, before either deferred call.
                    w.heard.push_back({ w.first.id(), 0 });
                });
            },
            gone);
        // This entry is written by the update itself, so it is expected in every case, whatever
        // goes away afterwards.
        auto expected = std::vector<Heard> { { w.first.id(), 0 } };
        if (gone == Gone::Nothing)
            expected.insert(expected.end(), { { w.second_id, 1 }, { w.second_id, 2 } });
        EXPECT_EQ(w.heard, expected);
    }
}

} // namespace

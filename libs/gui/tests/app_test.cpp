// Entities, effects, globals and tasks of the App, driven through the test harness.
#include <gui/app.h>
#include <gui/elements/div.h>
#include <gui/test.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gui;
using namespace std::chrono_literals;

namespace {

struct Counter {
    int value { 0 };
};

struct Changed {
    int value;
};

// Event names the type that cx.emit() sends from this entity and that its subscribers' handlers
// receive.
struct Emitter {
    using Event = Changed;
    int value { 0 };
};

// Keeps its tokens in its own state, so its subscriptions last until it clears them or is
// released.
struct Watcher {
    std::vector<int> seen;
    std::vector<Subscription> subscriptions;
};

} // namespace

TEST(Entity, IdHasTwoHalvesAndWeakHandlesOutliveNothing)
{
    TestApp t;
    auto& app = t.app();
    auto counter = app.new_entity(Counter { 3 });
    auto id = counter.id();
    // The upper half fills the high 32 bits and the lower half the low 32.
    EXPECT_EQ(id.as_u64(), (static_cast<std::uint64_t>(id.upper()) << 32) | id.lower());
    EXPECT_EQ(counter.read(app).value, 3);

    auto weak = counter.downgrade();
    // The strong handle from upgrade() is a temporary that dies with this statement. Kept in a
    // variable, it would hold the entity alive past the reset of `counter` below.
    EXPECT_TRUE(weak.upgrade());
    EXPECT_EQ(app.entity_count(), 1u);
    // This was the last strong handle. The release is then given its turn by run_until_parked()
    // before the checks.
    counter = {};
    t.run_until_parked();
    EXPECT_FALSE(weak.upgrade());
    // On a released entity a weak update gives a false result, so callers can use it to find out
    // that their entity is gone.
    EXPECT_FALSE(weak.update(app, [](Counter& state, Context<Counter>&) { state.value = 9; }));
    EXPECT_EQ(app.entity_count(), 0u);

    // A released slot is reused under a new generation: the old id never names the new entity.
    auto next = app.new_entity(Counter {});
    // The lower half is the same while the whole id differs, so the difference lies in the upper
    // half. That is why a stale id can be told from the slot's new owner.
    EXPECT_EQ(next.id().lower(), id.lower());
    EXPECT_NE(next.id(), id);
}

TEST(Entity, BuilderReceivesTheNewEntitysContext)
{
    TestApp t;
    EntityId seen;
    // The builder returns the state, so it runs before there is any. The entity's id is already
    // fixed at that point, which lets a builder subscribe or spawn on behalf of the entity it is
    // making.
    auto counter = t.app().new_entity<Counter>([&](Context<Counter>& cx) {
        seen = cx.entity_id();
        return Counter { 7 };
    });
    EXPECT_EQ(seen, counter.id());
    auto result = counter.update(t.app(), [](Counter& state, Context<Counter>&) { return state.value * 2; });
    EXPECT_EQ(result, 14);
}

TEST(Notify, NotifiesInOneUpdateCollapseIntoOneObserverCall)
{
    TestApp t;
    auto& app = t.app();
    auto counter = app.new_entity(Counter {});
    int calls = 0;
    // The observer lives as long as the returned token; discarding the result would end it at
    // once.
    auto subscription = app.observe(counter, [&](Entity<Counter>, App&) { ++calls; });
    counter.update(app, [](Counter& state, Context<Counter>& cx) {
        state.value = 1;
        cx.notify();
        cx.notify();
    });
    EXPECT_EQ(calls, 1);
    // Outside an update there is nothing to wait for: the observer has run by the time notify()
    // returns. Two notifies inside the update above made one call, this one makes the second, and
    // after the reset the count stays at 2.
    app.notify(counter.id());
    EXPECT_EQ(calls, 2);
    subscription.reset();
    app.notify(counter.id());
    EXPECT_EQ(calls, 2);
}

TEST(Subscribe, EventsArriveInOrderAndStopWithTheToken)
{
    TestApp t;
    auto& app = t.app();
    auto emitter = app.new_entity(Emitter {});
    auto watcher = app.new_entity<Watcher>([&](Context<Watcher>& cx) {
        Watcher state;
        // The token goes into the watcher's own state, while the handler gets that state passed in
        // as `self` and need not capture it.
        state.subscriptions.push_back(
            cx.subscribe(emitter, [](Watcher& self, Entity<Emitter>, Changed const& event, Context<Watcher>&) {
                self.seen.push_back(event.value);
            }));
        return state;
    });
    // Unlike notifies, events are not collapsed: both arrive, and in the order they were emitted.
    emitter.update(app, [](Emitter&, Context<Emitter>& cx) {
        cx.emit(Changed { 1 });
        cx.emit(Changed { 2 });
    });
    EXPECT_EQ(watcher.read(app).seen, (std::vector<int> { 1, 2 }));

    // Destroying the token ends the subscription, here from inside the watcher's own update. The 3
    // emitted next must not show up in `seen`.
    watcher.update(app, [](Watcher& self, Context<Watcher>&) { self.subscriptions.clear(); });
    emitter.update(app, [](Emitter&, Context<Emitter>& cx) { cx.emit(Changed { 3 }); });
    EXPECT_EQ(watcher.read(app).seen, (std::vector<int> { 1, 2 }));
}

TEST(Subscribe, HandlersOfAReleasedEntityAreNeverCalled)
{
    TestApp t;
    auto& app = t.app();
    auto emitter = app.new_entity(Emitter {});
    int calls = 0;
    // Declared outside the block so that the tokens outlive the watcher. What silences the handler
    // is then the watcher's release, not the loss of its token.
    std::vector<Subscription> keep;
    {
        // The handle is local to this block, and the handler is passed the watcher rather than
        // holding it, so leaving the block drops the last strong handle.
        auto watcher = app.new_entity<Watcher>([&](Context<Watcher>& cx) {
            Watcher state;
            keep.push_back(cx.observe(emitter, [&](Watcher&, Entity<Emitter>, Context<Watcher>&) { ++calls; }));
            return state;
        });
    }
    t.run_until_parked();
    app.notify(emitter.id());
    EXPECT_EQ(calls, 0);

    // An observer of an entity that is gone: the token stays, the handler is dropped with it.
    auto released = app.new_entity(Counter {});
    // The id is copied first because the handle is emptied below. Notifying with it afterwards
    // must find nobody to call.
    auto id = released.id();
    keep.push_back(app.observe(released, [&](Entity<Counter>, App&) { ++calls; }));
    released = {};
    t.run_until_parked();
    app.notify(id);
    EXPECT_EQ(calls, 0);
}

// Keeps a subscription in its own state, as a registry entry's owner does.
struct SelfWatched {
    Subscription on_release;
};

TEST(Release, ObserversHearTheReleaseOnceEvenWhenTheirTokenLivesInTheReleasedState)
{
    TestApp t;
    auto& app = t.app();
    std::vector<std::string> heard;
    auto entity = app.new_entity<SelfWatched>([&](Context<SelfWatched>& cx) {
        return SelfWatched { app.observe_release(cx.entity_id(), [&](App&) { heard.push_back("own"); }) };
    });
    auto other = app.new_entity(Counter {});
    auto dropped = app.observe_release(other.id(), [&](App&) { heard.push_back("dropped"); });
    // A token dropped before the release does cancel its callback, so "dropped" must not be heard
    // below.
    dropped = {};
    auto kept = app.observe_release(other.id(), [&](App&) { heard.push_back("other"); });
    t.run_until_parked();
    EXPECT_TRUE(heard.empty()) << "nothing is released while handles live";

    entity = {};
    other = {};
    t.run_until_parked();
    // Two entities are released in the same pass, and the test does not fix which is heard first.
    EXPECT_THAT(heard, ::testing::UnorderedElementsAre("own", "other"));
    t.run_until_parked();
    EXPECT_EQ(heard.size(), 2u) << "once";
}

TEST(Defer, RunsAfterTheCurrentUpdate)
{
    TestApp t;
    auto& app = t.app();
    auto counter = app.new_entity(Counter {});
    std::vector<std::string> order;
    counter.update(app, [&](Counter&, Context<Counter>& cx) {
        // The deferred function is handed the state afresh when it runs. It should not rely on the
        // reference of the update that queued it, which has ended by then.
        cx.defer([&](Counter& state, Context<Counter>&) {
            order.push_back("deferred");
            state.value = 5;
        });
        order.push_back("update");
    });
    EXPECT_EQ(order, (std::vector<std::string> { "update", "deferred" }));
    EXPECT_EQ(counter.read(app).value, 5);
}

TEST(Globals, SetTestUpdateAndObserve)
{
    struct Menus {
        std::vector<int> open;
    };
    TestApp t;
    auto& app = t.app();
    EXPECT_FALSE(app.has_global<Menus>());
    // Updating a global that was not set returns false, so no default one is made up for the
    // caller.
    EXPECT_FALSE(app.update_global<Menus>([](Menus&, App&) {}));
    int notices = 0;
    auto subscription = app.observe_global<Menus>([&](App&) { ++notices; });
    app.set_global(Menus {});
    EXPECT_TRUE(app.has_global<Menus>());
    EXPECT_EQ(notices, 1);

    // While taken out, the global is missing to the code that runs inside.
    bool seen_inside = true;
    app.update_global<Menus>([&](Menus& menus, App& inner) {
        menus.open.push_back(1);
        seen_inside = inner.has_global<Menus>();
    });
    EXPECT_FALSE(seen_inside);
    EXPECT_EQ(app.global<Menus>().open, (std::vector<int> { 1 }));
    // One notice for set_global() and one for update_global(). The failed update before them came
    // ahead of the observer and is not counted.
    EXPECT_EQ(notices, 2);
}

namespace {

// The entity owns its task, and the task's loop has just a weak handle back. A strong one in the
// loop would make a cycle in which each keeps the other alive.
struct Looping {
    int ticks { 0 };
    Task<void> task;
};

// A free function with parameters taken by value: the coroutine's frame holds its own copies,
// which stay valid after the lambda that called it is gone. `app` is a reference and so has to
// outlive the task.
Task<void> tick_every_500ms(WeakEntity<Looping> self, App& app, std::shared_ptr<int> frames_alive)
{
    // A second reference, held by a local. The use count then shows whether the frame's locals
    // were destroyed as well as its parameters.
    auto guard = frames_alive;
    ++*guard;
    for (;;) {
        co_await timer(500ms);
        // The update fails once the entity is released, and the loop ends at its next tick instead
        // of running on for nobody.
        if (!self.update(app, [](Looping& state, Context<Looping>&) { ++state.ticks; }))
            co_return;
    }
}

} // namespace

TEST(Tasks, DroppingTheHandleStopsATimerLoop)
{
    TestApp t;
    auto& app = t.app();
    auto alive = std::make_shared<int>(0);
    auto looping = app.new_entity<Looping>([&](Context<Looping>& cx) {
        Looping state;
        state.task
            = cx.spawn([alive](WeakEntity<Looping> self, App& app) { return tick_every_500ms(self, app, alive); });
        return state;
    });
    // Ticks fall at 0.5, 1, 1.5 and 2 s; the one due exactly at the end is included, which makes
    // 4.
    t.advance_clock(2s);
    EXPECT_EQ(looping.read(app).ticks, 4);
    // The third reference is the test's own `alive`. The copy captured by the spawn lambda is
    // therefore gone already.
    EXPECT_EQ(alive.use_count(), 3); // the task's frame holds its parameter and a local

    // The task is suspended at its timer here. Assigning an empty one destroys the frame there, so
    // the loop never gets to its own co_return.
    looping.update(app, [](Looping& state, Context<Looping>&) { state.task = {}; });
    EXPECT_EQ(alive.use_count(), 1); // the frame was destroyed with its handle
    t.advance_clock(2s);
    EXPECT_EQ(looping.read(app).ticks, 4);
}

TEST(Frames, NotifyDuringAFrameSchedulesOneMoreFrame)
{
    struct Chatty {
        int renders { 0 };
        AnyElement render(Window&, Context<Chatty>& cx)
        {
            // The first frame changes the view once more; the second must come, but not nested.
            if (++renders == 1)
                cx.notify();
            return div().id("chatty").w(px(10)).h(px(10));
        }
    };
    TestApp t;
    auto view = t.app().new_entity(Chatty {});
    // Both frames are drawn by the time open_window() returns. Notifying on every render, not just
    // the first, would keep asking for another frame.
    auto& window = t.open_window({ 100, 100 }, AnyView(view));
    EXPECT_EQ(view.read(t.app()).renders, 2);
    EXPECT_EQ(window.frame_count(), 2u);
    EXPECT_FALSE(window.needs_draw());
}

TEST(Frames, EntitiesCreatedWhileBuildingAFrameAreKept)
{
    struct Maker {
        std::vector<Entity<Counter>> made;
        AnyElement render(Window&, Context<Maker>& cx)
        {
            // Guards against making another entity on each render. The handle goes into the view's
            // state, so the entity lasts beyond the frame that made it.
            if (made.empty())
                made.push_back(cx.new_entity<Counter>([](Context<Counter>&) { return Counter { 1 }; }));
            return div();
        }
    };
    TestApp t;
    auto view = t.app().new_entity(Maker {});
    t.open_window({ 100, 100 }, AnyView(view));
    ASSERT_EQ(view.read(t.app()).made.size(), 1u);
    EXPECT_EQ(view.read(t.app()).made[0].read(t.app()).value, 1);
}

TEST(Frames, AWindowRedrawsWhenAnEntityItReadNotifies)
{
    struct Store {
        int value { 0 };
    };
    struct Shows {
        Entity<Store> store;
        AnyElement render(Window& window, Context<Shows>& cx)
        {
            // Reading through read() while the view renders is what ties the window to the store:
            // no observer is set up by hand, and the view itself is not notified.
            auto width = static_cast<float>(store.read(cx.app()).value);
            (void)window;
            return div().id("bar").w(px(width)).h(px(1));
        }
    };
    TestApp t;
    auto store = t.app().new_entity(Store { 10 });
    auto view = t.app().new_entity(Shows { store });
    auto& window = t.open_window({ 100, 100 }, AnyView(view));
    EXPECT_EQ(t.bounds(window, "bar")->size.width, 10);
    store.update(t.app(), [](Store& state, Context<Store>& cx) {
        state.value = 25;
        cx.notify();
    });
    // The notify marks the window at once, but the new width appears after the frame is drawn by
    // run_until_parked().
    EXPECT_TRUE(window.needs_draw());
    t.run_until_parked();
    EXPECT_EQ(t.bounds(window, "bar")->size.width, 25);
}

TEST(Frames, AnEntityReadUntrackedRedrawsNoWindowUntilTheViewItselfNotifies)
{
    struct Store {
        int value { 0 };
    };
    struct Follows {
        Entity<Store> store;
        AnyElement render(Window&, Context<Follows>& cx)
        {
            auto width = static_cast<float>(store.read_untracked(cx.app()).value);
            return div().id("bar").w(px(width)).h(px(1));
        }
    };
    // Runs with a plain and with a cached view. The cached one must also drop what it has kept
    // when its own entity notifies, or the last check would still see 10.
    for (bool const cached : { false, true }) {
        TestApp t;
        auto store = t.app().new_entity(Store { 10 });
        auto view = t.app().new_entity(Follows { store });
        auto shown = cached ? AnyView(view).cached() : AnyView(view);
        auto& window = t.draw({ 100, 100 }, [&] { return div().size_full().child(AnyElement(shown)); });
        auto const frames = window.frame_count();
        store.update(t.app(), [](Store& state, Context<Store>& cx) {
            state.value = 25;
            cx.notify();
        });
        EXPECT_FALSE(window.needs_draw()) << cached;
        t.run_until_parked();
        EXPECT_EQ(window.frame_count(), frames) << cached;
        // The store holds 25 by now, yet the bar is still 10 wide: a view that reads untracked
        // shows old values until something else redraws it.
        EXPECT_EQ(t.bounds(window, "bar")->size.width, 10) << cached;

        // Nothing in the view's state changes; the notify alone makes it render again and read the
        // 25.
        view.update(t.app(), [](Follows&, Context<Follows>& cx) { cx.notify(); });
        t.run_until_parked();
        EXPECT_EQ(t.bounds(window, "bar")->size.width, 25) << cached;
    }
}

TEST(Frames, NextFrameCallbacksRunOnceAtTheStartOfTheNextFrame)
{
    TestApp t;
    auto& window = t.draw({ 100, 100 }, [] { return div(); });
    auto const before = window.frame_count();
    int calls = 0;
    std::uint64_t seen_in_frame = 0;
    window.on_next_frame([&](Window& w, App&) {
        ++calls;
        // The count read inside the callback equals the one before the frame, which shows that the
        // callback runs before that frame is counted.
        seen_in_frame = w.frame_count();
    });
    EXPECT_TRUE(window.needs_draw());
    t.run_until_parked();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen_in_frame, before);
    // Forces another frame to prove that the callback was removed after its first call.
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(calls, 1);
}

// What a window raises while an entity is being updated (a focus that moves or goes, an
// activation, an action for the App or along the focus path) reaches its listeners after that update, so a
// listener may update the very entity whose update raised it; outside an update it is heard at
// once. A draw asked for inside an update is put off to after it.
namespace {
// Ping is handled by a listener on the App and Pong by one on the focused element, so the test
// covers both routes of an action.
struct Ping {
    static constexpr std::string_view name = "test::Ping";
    bool operator==(Ping const&) const = default;
};
struct Pong {
    static constexpr std::string_view name = "test::Pong";
    bool operator==(Pong const&) const = default;
};
} // namespace

TEST(ReentrantUpdates, WhatAWindowRaisesInsideAnUpdateIsHeardAfterIt)
{
    TestApp t;
    auto& app = t.app();
    FocusHandle field;
    auto counter = app.new_entity(Counter {});
    std::vector<std::string> heard;
    // Each listener below goes through this, and so updates `counter`. Called while the update of
    // `counter` further down is still running, it would enter the same entity a second time.
    auto const bump = [&](std::string what) {
        counter.update(app, [&](Counter& state, Context<Counter>&) {
            ++state.value;
            heard.push_back(std::move(what));
        });
    };
    // track_focus() ties the handle to this element. With the field focused, the element lies on
    // the focus path and its Pong listener can be found.
    auto& window = t.draw({ 200, 100 }, [&] {
        return div().size_full().track_focus(field).on_action<Pong>(
            [&](Pong const&, Window&, App&) { bump("window action"); });
    });
    std::vector<Subscription> subscriptions;
    subscriptions.push_back(window.on_focus(field, [&](Window&, App&) { bump("focus"); }));
    subscriptions.push_back(window.on_focus_lost([&](Window&, App&) { bump("focus lost"); }));
    subscriptions.push_back(window.observe_window_activation([&](Window&, App&) { bump("activation"); }));
    subscriptions.push_back(app.on_action<Ping>([&](Ping const&, App&) { bump("action"); }));

    field.focus(window);
    EXPECT_EQ(heard, (std::vector<std::string> { "focus" })) << "outside an update: at once";
    // The call just checked has already raised the counter to 1, which counts towards the total at
    // the end.
    heard.clear();

    auto const frames = window.frame_count();
    counter.update(app, [&](Counter&, Context<Counter>&) {
        // Focus leaves and returns within one update. Both changes are to be reported, not
        // cancelled out because the field ends up focused again.
        window.blur();
        field.focus(window);
        window.set_window_active(false);
        // The return value says whether a handler was found, and it has to be right immediately
        // even though the handler itself waits.
        EXPECT_TRUE(app.dispatch_app_action(AnyAction(Ping {}))) << "the handler is known at once";
        EXPECT_TRUE(window.dispatch_action(AnyAction(Pong {}))) << "so is the listener along the focus path";
        window.refresh();
        window.draw();
        heard.push_back("update");
    });
    EXPECT_EQ(
        heard, (std::vector<std::string> { "update", "focus lost", "focus", "activation", "action", "window action" }))
        << "each after the update, in the order raised";
    // One from the first focus and five from the listeners heard after the update. The "update"
    // entry is pushed directly and adds nothing.
    EXPECT_EQ(counter.read(app).value, 6);
    EXPECT_EQ(window.frame_count(), frames) << "no frame built inside the update";
    EXPECT_TRUE(window.needs_draw());
    t.run_until_parked();
    // The refresh and the postponed draw together make a single frame.
    EXPECT_EQ(window.frame_count(), frames + 1);
}

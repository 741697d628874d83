// Key dispatch through the headless harness: focus, key listeners in both phases, bindings
// of the key map by context, actions passed on, keystroke interceptors and sequences.
#include <gui/elements/canvas.h>
#include <gui/elements/deferred.h>
#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace gui {
namespace {

using namespace std::chrono_literals;

// The index lets one action type stand for many bindings: the handler records it, so a test can
// tell which binding fired. The other action types carry no data and are told apart by their type
// alone.
struct Pressed {
    static constexpr std::string_view name = "test::Pressed";
    int index { 0 };
    bool operator==(Pressed const&) const = default;
};
struct MoveUp {
    static constexpr std::string_view name = "text_input::MoveUp";
    bool operator==(MoveUp const&) const = default;
};
struct PickerUp {
    static constexpr std::string_view name = "picker::Up";
    bool operator==(PickerUp const&) const = default;
};
struct Dismiss {
    static constexpr std::string_view name = "menu::Dismiss";
    bool operator==(Dismiss const&) const = default;
};
struct Top {
    static constexpr std::string_view name = "list::Top";
    bool operator==(Top const&) const = default;
};

// Unwraps the result of KeyBinding::make. std::get throws std::bad_variant_access when the result
// holds another alternative than a KeyBinding, so a key string that does not parse ends the test
// during setup and not in a later expectation. Leaving out the context passes std::nullopt on.
KeyBinding binding(std::string_view keys, AnyAction action, std::optional<std::string_view> context = std::nullopt)
{
    return std::get<KeyBinding>(KeyBinding::make(keys, std::move(action), context));
}

TEST(KeyDispatch, ThirtyTwoBindingsOfOneContextEachDispatchTheirAction)
{
    // The position in this list is the identity of a key: it becomes the index of the action bound
    // to it. The checks below name position 8, which is platform_keystroke("secondary-enter"), so
    // a key inserted before it means changing those checks too.
    std::array<std::string_view, 32> const keys { "backspace", "shift-backspace", "delete", "shift-delete",
        "ctrl-backspace", "ctrl-delete", "enter", "shift-enter", platform_keystroke("secondary-enter"), "escape", "up",
        "down", "left", "right", "shift-left", "shift-right", "shift-up", "shift-down", "home", "end", "shift-home",
        "shift-end", "ctrl-shift-left", "ctrl-shift-right", "ctrl-a", "ctrl-c", "ctrl-x", "ctrl-v", "ctrl-left",
        "ctrl-right", "ctrl-z", "ctrl-y" };
    TestApp t;
    std::vector<KeyBinding> bindings;
    for (std::size_t i = 0; i < keys.size(); ++i)
        bindings.push_back(binding(keys[i], Pressed { static_cast<int>(i) }, "TextInput"));
    t.app().bind_keys(std::move(bindings));
    EXPECT_EQ(t.app().keymap().size(), 32u);

    // State the element builder captures by reference is declared before the window is drawn, as
    // the builder and its listeners use it again after draw returns. The handle also has to be the
    // same object in each frame, or the focus would not be found again.
    FocusHandle field;
    std::vector<int> pressed;
    auto& window = t.draw({ 200, 100 }, [&] {
        return div().key_context("Kovex").size_full().child(
            div()
                .key_context("TextInput")
                .track_focus(field)
                .on_action<Pressed>([&](Pressed const& action, Window&, App&) { pressed.push_back(action.index); }));
    });
    // With nothing focused only the outermost element's context counts, here Kovex. The binding
    // asks for TextInput, which sits one level deeper, so the press finds no match and returns
    // false.
    EXPECT_FALSE(t.press(window, "ctrl-a")) << "nothing is focused: the field's context is not on the path";
    field.focus(window);
    // Focus changes are followed by run_until_parked throughout these tests, so that the work they
    // queue is done before the next key is pressed or the focus is read.
    t.run_until_parked();
    EXPECT_TRUE(field.is_focused(window));
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_TRUE(t.press(window, keys[i])) << keys[i];
    // The expected list is 0, 1, 2 up to 31. Comparing whole vectors checks that each key fired
    // its own action and also that none fired twice.
    std::vector<int> expected(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        expected[i] = static_cast<int>(i);
    EXPECT_EQ(pressed, expected);
    EXPECT_EQ(pressed[8], 8) << "cmd- and secondary- are ctrl- here";
    // Another spelling of the key at position 8. It adds a 33rd entry, so the check looks at
    // back() and not at the list compared above.
    EXPECT_TRUE(t.press(window, "cmd-enter"));
    EXPECT_EQ(pressed.back(), 8);
}

TEST(KeyDispatch, DeeperContextWinsAndAnActionPassedOnReachesTheAncestor)
{
    TestApp t;
    // Both bindings match once the field is focused, as TextInput lies inside Picker. Picker's is
    // given last, so the field's winning shows that the depth of the context outweighs the order
    // of binding.
    t.app().bind_keys({ binding("up", MoveUp {}, "TextInput"), binding("up", PickerUp {}, "Picker") });
    FocusHandle field;
    bool field_passes_on = true;
    std::vector<std::string> log;
    auto& window = t.draw({ 200, 100 }, [&] {
        // The outer element handles both actions on purpose. If the field passes on, "picker
        // moves" means the same MoveUp went further up, while "picker up" would mean that the
        // second binding was tried instead.
        return div()
            .key_context("Picker")
            .on_action<MoveUp>([&](MoveUp const&, Window&, App&) { log.emplace_back("picker moves"); })
            .on_action<PickerUp>([&](PickerUp const&, Window&, App&) { log.emplace_back("picker up"); })
            .child(div()
                       .key_context("TextInput")
                       .track_focus(field)
                       .on_action<MoveUp>([&](MoveUp const&, Window& w, App&) {
                           log.emplace_back("field");
                           // An action stops at the first element that handles it unless the
                           // handler calls propagate. Key listeners work the other way round: they
                           // let the event go on unless they call stop_propagation.
                           if (field_passes_on)
                               w.propagate();
                       }));
    });
    field.focus(window);
    t.run_until_parked();
    EXPECT_TRUE(t.press(window, "up"));
    EXPECT_EQ(log, (std::vector<std::string> { "field", "picker moves" })) << "the field's binding, passed on";
    log.clear();
    field_passes_on = false;
    EXPECT_TRUE(t.press(window, "up"));
    EXPECT_EQ(log, std::vector<std::string> { "field" });
    log.clear();
    // Without focus the path consists of the outermost element alone. TextInput is no longer on
    // it, so the Picker binding is the one that matches and the log gets "picker up" where it had
    // "field" before.
    window.blur();
    t.run_until_parked();
    EXPECT_TRUE(t.press(window, "up"));
    EXPECT_EQ(log, std::vector<std::string> { "picker up" }) << "no focus: the outermost element's bindings";
}

TEST(KeyDispatch, AnActionNoElementTakesReachesTheAppsNewestHandlerOnly)
{
    TestApp t;
    // Bound without a context, so the key matches wherever the focus is, and the test turns only
    // on who takes the action.
    t.app().bind_keys({ binding("ctrl-q", Top {}) });
    std::vector<std::string> log;
    bool element_takes = false;
    FocusHandle inner;
    auto& window = t.draw({ 200, 100 }, [&] {
        return div().size_full().child(div().track_focus(inner).on_action<Top>([&](Top const&, Window& w, App&) {
            log.emplace_back("element");
            if (!element_takes)
                w.propagate();
        }));
    });
    inner.focus(window);
    t.run_until_parked();
    // The press counts as taken only if some handler keeps the action. The element's handler runs
    // here and logs, yet propagates, which is why the result is false and the log is cleared
    // before the next press.
    EXPECT_FALSE(t.press(window, "ctrl-q")) << "the element passes it on and the App has no handler";
    // The returned objects keep the handlers registered. Both must stay in named variables, since
    // letting go of one removes its handler, as the assignment of an empty value to newer shows
    // further down.
    auto older = t.app().on_action<Top>([&](Top const&, App&) { log.emplace_back("older"); });
    auto newer = t.app().on_action<Top>([&](Top const&, App&) { log.emplace_back("newer"); });
    log.clear();
    // The element is asked first and passes the action on, then the App asks its newest handler.
    // That one keeps it, so "older" is missing from the log although its handler is still
    // registered.
    EXPECT_TRUE(t.press(window, "ctrl-q"));
    EXPECT_EQ(log, (std::vector<std::string> { "element", "newer" }));
    newer = {};
    log.clear();
    // No window takes part, so the element's handler is not asked and "element" stays out of the
    // log. With newer gone, the older handler is the newest one left.
    EXPECT_TRUE(t.app().dispatch_app_action(AnyAction(Top {})));
    EXPECT_EQ(log, std::vector<std::string> { "older" }) << "without a window, and the dropped one is gone";
    element_takes = true;
    log.clear();
    EXPECT_TRUE(t.press(window, "ctrl-q"));
    EXPECT_EQ(log, std::vector<std::string> { "element" });
    // Actions are matched by type: the handler left is for Top, so a Dismiss finds none and the
    // call returns false.
    EXPECT_FALSE(t.app().dispatch_app_action(AnyAction(Dismiss {})));

    // Delivered at a focus handle, the action takes that element's path and never comes back
    // to the App's handlers, which may be the ones forwarding it.
    window.blur();
    // The focus is taken away first, so that the element can be reached only by the id handed to
    // dispatch_action_at. Its handler propagates and older is still registered; the false result
    // and the lone "element" show that the App was not asked.
    t.run_until_parked();
    element_takes = false;
    log.clear();
    EXPECT_FALSE(window.dispatch_action_at(inner.id(), AnyAction(Top {})));
    EXPECT_EQ(log, std::vector<std::string> { "element" });
}

TEST(AppQuit, TheOnQuitCallbacksRunOnceOldestFirst)
{
    TestApp t;
    std::vector<int> ran;
    // The first callback calls quit again while the callbacks are running. Together with the two
    // calls below that makes three requests, and the list must still be 1, 2: neither the nested
    // call nor the later one starts another round.
    t.app().on_quit([&](App& app) {
        ran.push_back(1);
        app.quit();
    });
    t.app().on_quit([&](App&) { ran.push_back(2); });
    t.app().quit();
    t.app().quit();
    EXPECT_EQ(ran, (std::vector<int> { 1, 2 }));
    EXPECT_TRUE(t.platform().quit_requested());
}

TEST(KeyDispatch, KeyListenersCaptureDownAndBubbleUpAndStop)
{
    TestApp t;
    FocusHandle inner;
    std::vector<std::string> log;
    bool stop_in_capture = false;
    // Builds one listener per place in the tree. The name and the phase are copied into the
    // returned lambda because the parameters end with this call, while the log and the flag are
    // shared by reference, so the test can flip the flag between presses without drawing again.
    auto listener = [&](std::string name, bool capture) {
        return [&log, &stop_in_capture, name, capture](KeyDownEvent const& event, Window& w, App&) {
            log.push_back(name + ":" + event.text);
            // Only the outer capture listener ever stops the event. It is the first to hear it, so
            // stopping there must silence the three others.
            if (capture && stop_in_capture && name == "outer")
                w.stop_propagation();
        };
    };
    auto& window = t.draw({ 200, 100 }, [&] {
        return div()
            .capture_key_down(listener("outer", true))
            .on_key_down(listener("outer up", false))
            .child(div()
                       .track_focus(inner)
                       .capture_key_down(listener("inner", true))
                       .on_key_down(listener("inner up", false)));
    });
    inner.focus(window);
    t.run_until_parked();
    EXPECT_FALSE(t.press(window, "shift-a")) << "nothing took it";
    // One press runs down and back up the focus path: outer and inner in the capture phase, then
    // inner and outer in the bubble phase. The text is "A" and not "a" because shift was held.
    EXPECT_EQ(log, (std::vector<std::string> { "outer:A", "inner:A", "inner up:A", "outer up:A" }));
    log.clear();
    stop_in_capture = true;
    // Stopping the event counts as taking it, so the press returns true although no binding and no
    // action were involved.
    EXPECT_TRUE(t.press(window, "b"));
    EXPECT_EQ(log, std::vector<std::string> { "outer:b" });
}

// A field in a drop-down menu painted after the tree: keys reach it along the same path as in
// the menu's place in the tree, and revealing it scrolls none of the containers it escapes.
TEST(KeyDispatch, AFieldInDeferredContentHasTheContextsAndListenersAroundWhereItWasDeferred)
{
    TestApp t;
    // The context belongs to the page around the menu, not to the menu itself. The binding can
    // match only if the deferred content keeps the contexts of the place where it was deferred.
    t.app().bind_keys({ binding("ctrl-k", Pressed { 1 }, "Outer") });
    FocusHandle field;
    ScrollHandle page;
    std::vector<std::string> log;
    auto listener = [&log](std::string name) {
        return [&log, name](KeyDownEvent const& event, Window&, App&) { log.push_back(name + ":" + event.text); };
    };
    // The heights matter for the reveal at the end. The filler takes 90 px and the field 20, so
    // the field ends at 110, 10 px past the 100 px page. The flex_shrink_0 calls keep the page
    // from squeezing its children until they fit, which would leave nothing to scroll.
    auto& window = t.draw({ 200, 100 }, [&] {
        return div()
            .id("page")
            .key_context("Outer")
            .size_full()
            .overflow_y_scroll()
            .track_scroll(page)
            .capture_key_down(listener("outer"))
            .on_key_down(listener("outer up"))
            .on_action<Pressed>([&](Pressed const&, Window&, App&) { log.emplace_back("outer action"); })
            .child(div().h(px(90)).flex_shrink_0())
            .child(deferred(AnyElement(div().id("menu").key_context("Menu").h(px(40)).flex_shrink_0().child(
                div().id("field").h(px(20)).track_focus(field).on_key_down(listener("field"))))));
    });
    field.focus(window);
    t.run_until_parked();
    // Reduces each context on the path to a name that can be compared, outermost first. The field
    // sets no context of its own, so the focused path has two entries and not three.
    std::vector<std::string> contexts;
    for (auto const& context : window.context_path())
        contexts.push_back(context.contains("Outer") ? "Outer" : context.contains("Menu") ? "Menu" : "other");
    EXPECT_EQ(contexts, (std::vector<std::string> { "Outer", "Menu" }));

    EXPECT_FALSE(t.press(window, "x"));
    // Menu has no key listener, so it leaves no entry. The field's listener runs between the
    // page's capture and bubble listeners, just as if it had not been deferred.
    EXPECT_EQ(log, (std::vector<std::string> { "outer:x", "field:x", "outer up:x" }));
    log.clear();
    EXPECT_TRUE(t.press(window, "ctrl-k"));
    // Shows the order within one press: capture listeners run before the bindings, and a binding
    // that is taken keeps the event from the bubble listeners, so neither "field:" nor "outer up:"
    // appears. The text after "outer:" is empty as ctrl-k types nothing.
    EXPECT_EQ(log, (std::vector<std::string> { "outer:", "outer action" })) << "the outer context's binding";

    // The field reaches out of the page's view, and out of its clip: the page stays where it is.
    window.reveal(field);
    t.run_until_parked();
    // Were the page counted as a container of the field, the reveal would have had 10 px to
    // scroll. An offset of 0 shows that it was passed over.
    EXPECT_EQ(page.offset().y, 0);
    EXPECT_TRUE(field.is_focused(window));
}

TEST(KeyDispatch, ReleasesReachTheKeyUpListenersAlongTheFocusPath)
{
    TestApp t;
    FocusHandle inner;
    std::vector<std::string> released;
    auto& window = t.draw({ 200, 100 }, [&] {
        return div()
            .on_key_up([&](KeyUpEvent const& event, Window&, App&) {
                // The whole keystroke is recorded, modifiers included, so the log shows that a
                // release carries the shift that was held with it.
                released.push_back("outer " + event.keystroke.to_string());
            })
            .child(div().track_focus(inner).on_key_up([&](KeyUpEvent const& event, Window&, App&) {
                released.push_back("inner " + event.keystroke.to_string());
            }));
    });
    inner.focus(window);
    t.run_until_parked();
    // False because neither listener stops the event; hearing a release is not taking it.
    EXPECT_FALSE(t.release(window, "shift-a"));
    EXPECT_EQ(released, (std::vector<std::string> { "inner shift-a", "outer shift-a" })) << "bubbling up";
}

TEST(KeyDispatch, EscapeInterceptorsCloseTheNewestMenuFirst)
{
    TestApp t;
    t.app().bind_keys({ binding("escape", Dismiss {}) });
    std::vector<std::string> closed;
    // Holds the subscription of each open menu. The interceptors find their own entry by index and
    // not by pointer, since a later push_back may move the vector's elements.
    std::vector<Subscription> menus;
    auto open_menu = [&](std::string name) {
        auto index = menus.size();
        // The name and index are copied, as both end when open_menu returns. The vectors are taken
        // by reference and outlive the interceptors.
        menus.push_back(t.app().intercept_keystrokes([&, name, index](KeyDownEvent const& event, Window& w, App&) {
            // Other keys go on untouched: an interceptor hears a keystroke before the bindings do,
            // so it has to pick out its own.
            if (event.keystroke.key != "escape")
                return;
            closed.push_back(name);
            // A menu closes by dropping its own subscription while the callback runs. The name is
            // used before that, and afterwards only the window parameter is, so nothing captured
            // is touched once the slot is cleared. The slot is emptied and not erased, which keeps
            // the indices of the other menus valid.
            menus[index] = {};
            // Without this the same Escape would go on to the menu opened earlier and then to the
            // Dismiss binding, closing everything with one press.
            w.stop_propagation();
        }));
    };
    int dismissed = 0;
    auto& window = t.draw(
        { 200, 100 }, [&] { return div().on_action<Dismiss>([&](Dismiss const&, Window&, App&) { ++dismissed; }); });
    open_menu("first");
    open_menu("second");
    EXPECT_TRUE(t.press(window, "escape"));
    EXPECT_EQ(closed, std::vector<std::string> { "second" });
    EXPECT_TRUE(t.press(window, "escape"));
    EXPECT_EQ(closed, (std::vector<std::string> { "second", "first" }));
    // The action is bound and has a handler from the start, so a count of 0 shows that both
    // presses were stopped before the bindings were looked at.
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(t.press(window, "escape"));
    EXPECT_EQ(dismissed, 1) << "the third reaches the key bindings";
}

TEST(KeyDispatch, ASequenceDispatchesOnlyWhenBothKeystrokesArriveInTime)
{
    TestApp t;
    // A space in the key string separates the keystrokes of a sequence: this is g followed by g,
    // not a single key.
    t.app().bind_keys({ binding("g g", Top {}) });
    int tops = 0;
    std::vector<std::string> typed;
    auto& window = t.draw({ 200, 100 }, [&] {
        return div()
            .on_action<Top>([&](Top const&, Window&, App&) { ++tops; })
            .on_key_down([&](KeyDownEvent const& event, Window&, App&) { typed.push_back(event.text); });
    });
    // Holding a keystroke counts as taking it, so the press returns true before it is known
    // whether the sequence will be completed.
    EXPECT_TRUE(t.press(window, "g")) << "held for a second g";
    // Half a second must still be in time, so this test relies on sequence_timeout being longer
    // than 500 ms.
    t.advance_clock(500ms);
    EXPECT_TRUE(t.press(window, "g"));
    EXPECT_EQ(tops, 1);

    // Two separate tries follow. The first g waits out the timeout and goes to the listener as
    // text. The second starts a new wait rather than completing the old one, and times out as
    // well. That gives two entries in typed and leaves tops at 1.
    EXPECT_TRUE(t.press(window, "g"));
    t.advance_clock(KeystrokeMatcher::sequence_timeout);
    EXPECT_TRUE(t.press(window, "g")) << "the first g timed out: this one waits afresh";
    t.advance_clock(KeystrokeMatcher::sequence_timeout);
    EXPECT_EQ(tops, 1);
    EXPECT_EQ(typed, (std::vector<std::string> { "g", "g" }))
        << "held keystrokes that time out go on to the key listeners, as unheld ones";
    // No sequence starts with x, so it is not held and reaches the listener at once. The listener
    // does not stop it, hence false.
    EXPECT_FALSE(t.press(window, "x"));
    EXPECT_EQ(typed, (std::vector<std::string> { "g", "g", "x" }));
}

TEST(MouseDispatch, ClickCountsFollowTheIntervalAndTheDistance)
{
    TestApp t;
    std::vector<int> counts;
    // The target fills the window, so a change in the count can come only from the time or the
    // distance and not from missing the element.
    auto& window = t.draw({ 200, 100 }, [&] {
        return div().id("target").size_full().on_click(
            [&](ClickEvent const& click, Window&, App&) { counts.push_back(click.click_count()); });
    });
    // The clicks are 200 ms and at most 3 px apart, which keeps the run going as 1, 2, 3.
    t.click(window, { 50, 50 });
    t.advance_clock(200ms);
    t.click(window, { 53, 50 });
    t.advance_clock(200ms);
    t.click(window, { 53, 52 });
    EXPECT_EQ(counts, (std::vector<int> { 1, 2, 3 }));
    // 501 ms after the last click a new run starts at 1. The next click comes only 100 ms later
    // but at x 60 instead of 53, so it starts a run of its own too.
    t.advance_clock(500ms + 1ms);
    t.click(window, { 53, 52 });
    t.advance_clock(100ms);
    t.click(window, { 60, 52 });
    EXPECT_EQ(counts, (std::vector<int> { 1, 2, 3, 1, 1 })) << "after the interval, and 7 px away";
    t.platform().settings.double_click_interval = 300ms;
    // The long pause ends the earlier run, so the next click counts 1 for certain. The one after
    // it comes 350 ms later: less than the 501 ms that broke a run above, but more than the new
    // 300 ms.
    t.advance_clock(1s);
    t.click(window, { 60, 52 });
    t.advance_clock(350ms);
    t.click(window, { 60, 52 });
    EXPECT_EQ(counts.back(), 1) << "the desktop's interval";
}

TEST(MouseDispatch, AClickNeedsPressAndReleaseInsideAndOverlaysHideWhatIsBehind)
{
    TestApp t;
    int clicks = 0;
    bool overlay = false;
    auto& window = t.draw({ 200, 100 }, [&] {
        auto root = div().size_full().child(
            div().id("button").w(px(100)).h(px(50)).on_click([&](ClickEvent const&, Window&, App&) { ++clicks; }));
        // Read each time the tree is built, so flipping the flag shows nothing until the window is
        // drawn again. The overlay covers the 60 by 60 px corner of a button that is 100 by 50.
        if (overlay)
            root.child(div().absolute().top(px(0)).left(px(0)).size(px(60)).occlude());
        return root;
    });
    // The button ends at 100, 50, so 150, 80 lies outside. The two pairs test each half of the
    // rule: pressed inside and released outside, then the reverse.
    t.mouse_down(window, { 10, 10 });
    t.mouse_up(window, { 150, 80 });
    t.mouse_down(window, { 150, 80 });
    t.mouse_up(window, { 10, 10 });
    EXPECT_EQ(clicks, 0) << "released outside, or pressed outside";
    t.click(window, "button");
    EXPECT_EQ(clicks, 1);
    overlay = true;
    // Changing a captured variable does not redraw by itself. Without the refresh and the run that
    // follows, the click would be tested against the previous frame, which has no overlay.
    window.refresh();
    t.run_until_parked();
    t.click(window, { 10, 10 });
    EXPECT_EQ(clicks, 1) << "the overlay in front takes the mouse";
    // This point lies on the button but right of the overlay's edge at 60, so only the covered
    // part of the button is lost.
    t.click(window, { 80, 40 });
    EXPECT_EQ(clicks, 2);
}

TEST(MouseDispatch, APressFocusesUnlessPreventedAndEnterOrSpaceClickTheFocused)
{
    TestApp t;
    FocusHandle field;
    FocusHandle button;
    FocusHandle checkbox;
    bool prevent = true;
    int button_clicks = 0;
    bool checked = false;
    auto& window = t.draw({ 300, 100 }, [&] {
        return div()
            .flex()
            .size_full()
            .child(div().id("field").w(px(100)).h(px(40)).track_focus(field))
            .child(div()
                       .id("button")
                       .w(px(100))
                       .h(px(40))
                       .track_focus(button)
                       .on_mouse_down(MouseButton::Left,
                           [&](MouseDownEvent const&, Window& w, App&) {
                               // prevent_default holds back the focus that a press would give, but
                               // not the click: the counter still goes up when the button is
                               // released. The flag is read at the time of the press, so no redraw
                               // is needed to change it.
                               if (prevent)
                                   w.prevent_default();
                           })
                       .on_click([&](ClickEvent const&, Window&, App&) { ++button_clicks; }))
            .child(div()
                       .id("checkbox")
                       .w(px(100))
                       .h(px(40))
                       .track_focus(checkbox)
                       .on_click([&](ClickEvent const&, Window&, App&) { checked = !checked; }));
    });
    t.click(window, "field");
    EXPECT_TRUE(field.is_focused(window));
    // The field holds the focus from the click before, so the check below tells apart a focus that
    // stayed where it was from one that was merely cleared.
    t.click(window, "button");
    EXPECT_EQ(button_clicks, 1);
    EXPECT_TRUE(field.is_focused(window)) << "the press prevented the focus";
    prevent = false;
    t.click(window, "button");
    EXPECT_TRUE(button.is_focused(window));
    EXPECT_EQ(button_clicks, 2);

    // Two clicks came from the mouse, and Enter and Space add one each, which makes 4. For the
    // clicks to show here, t.press must send the release of the key as well as the press.
    EXPECT_TRUE(t.press(window, "enter"));
    EXPECT_TRUE(t.press(window, "space"));
    EXPECT_EQ(button_clicks, 4) << "one click each";
    checkbox.focus(window);
    t.run_until_parked();
    EXPECT_TRUE(t.press(window, "space"));
    EXPECT_TRUE(checked);
    // The checkbox is still focused, so only the modifier differs from the press before. It stays
    // checked, where a second click would have cleared it.
    EXPECT_FALSE(t.press(window, "shift-space")) << "with a modifier it is no click";
    EXPECT_TRUE(checked);
    EXPECT_EQ(button_clicks, 4);
}

TEST(MouseDispatch, AKeyboardClickComesWithTheReleaseOnceHoweverLongTheKeyIsHeld)
{
    TestApp t;
    FocusHandle button;
    std::vector<Point<Pixels>> clicks;
    auto& window = t.draw({ 300, 100 }, [&] {
        return div().size_full().child(div().id("button").w(px(100)).h(px(40)).track_focus(button).on_click(
            [&](ClickEvent const& click, Window&, App&) { clicks.push_back(click.up.position); }));
    });
    button.focus(window);
    t.run_until_parked();
    auto const space = std::get<Keystroke>(Keystroke::parse("space"));
    // The events are dispatched one by one because t.press would bring the release with it. The
    // two that follow repeat the same keystroke with the last flag set, as a key that is held down
    // does.
    EXPECT_TRUE(window.dispatch_key_down({ space, " ", false }));
    EXPECT_TRUE(window.dispatch_key_down({ space, " ", true }));
    EXPECT_TRUE(window.dispatch_key_down({ space, " ", true }));
    EXPECT_TRUE(clicks.empty()) << "not before the release";
    window.dispatch_key_up({ space });
    // A keyboard click has no pointer, so its position is made up from the bounds: half of 100 by
    // 40 is 50, 20.
    EXPECT_EQ(clicks, (std::vector<Point<Pixels>> { { 50, 20 } })) << "one click, at the middle of the button";
    window.dispatch_key_up({ space });
    EXPECT_EQ(clicks.size(), 1u) << "a release without its press clicks nothing";
}

TEST(MouseDispatch, CaptureAndHoverListenersHearWhatAFrontElementStops)
{
    TestApp t;
    FocusHandle panel;
    ScrollHandle scroll;
    std::vector<std::string> heard;
    auto& window = t.draw({ 300, 100 }, [&] {
        // The front element stops presses and moves in the bubble phase. The panel's listeners
        // must be heard all the same, either because they run in the capture phase or, for hover,
        // because they do not depend on the move reaching them.
        auto const stop_down = [](MouseDownEvent const&, Window& w, App&) { w.stop_propagation(); };
        auto const stop_move = [](MouseMoveEvent const&, Window& w, App&) { w.stop_propagation(); };
        return div()
            .size_full()
            .track_focus(panel)
            .capture_any_mouse_down([&](MouseDownEvent const& down, Window&, App&) {
                heard.push_back(down.button == MouseButton::Right ? "capture right" : "capture left");
            })
            .capture_pinch([&](PinchEvent const& pinch, Window&, App&) {
                // The delta is logged as whole tenths, so 0.5 reads "pinch 5" and the text does
                // not depend on how a float is printed.
                heard.push_back("pinch " + std::to_string(static_cast<int>(pinch.delta * 10)));
            })
            .on_hover([&](bool hovered, Window&, App&) { heard.push_back(hovered ? "enter" : "leave"); })
            .child(div().id("front").w(px(100)).h(px(40)).on_any_mouse_down(stop_down).on_mouse_move(stop_move))
            .child(div()
                       .id("list")
                       .w(px(100))
                       .h(px(40))
                       .overflow_y_scroll()
                       .track_scroll(scroll)
                       .on_scroll_wheel([&](ScrollWheelEvent const&, Window&, App&) { heard.emplace_back("wheel"); })
                       .child(div().h(px(400))));
    });
    // The pointer then stays inside the panel for the whole test, which is why "enter" appears
    // once and "leave" not at all.
    t.mouse_move(window, { 50, 20 });
    t.mouse_down(window, { 50, 20 }, MouseButton::Right);
    t.mouse_up(window, { 50, 20 }, MouseButton::Right);
    t.click(window, { 50, 20 });
    EXPECT_FALSE(panel.is_focused(window)) << "a press the front element stopped leaves the focus alone";
    t.pinch(window, { 50, 20 }, 0.5f);
    // The front element takes the top 40 px and the list the next 40, so y 60 is on the list. One
    // line is 24 px, and the 400 px of content leave ample room for it.
    t.scroll_wheel(window, { 50, 60 }, ScrollDelta::lines({ 0, -1 }));
    EXPECT_EQ(scroll.offset().y, -24) << "the list scrolled";
    EXPECT_EQ(heard, (std::vector<std::string> { "enter", "capture right", "capture left", "pinch 5", "wheel" }))
        << "hover and capture listeners hear what the front element stops; a scrolling div's own wheel listener "
           "hears the wheel it scrolls by";
}

TEST(FocusNavigation, FocusLostListenersHearTheFocusGoAndContainmentIsOfTheLastFrame)
{
    TestApp t;
    FocusHandle outer;
    FocusHandle inner;
    bool shown = true;
    int lost = 0;
    // The inner element is drawn only while shown is set. Leaving it out of a frame is how the
    // test makes a focused element vanish.
    auto& window = t.draw({ 300, 100 }, [&] {
        auto body = div().size_full().track_focus(outer);
        if (shown)
            body.child(div().w(px(10)).h(px(10)).track_focus(inner));
        return body;
    });
    // The subscription is kept to the end of the test, as letting it go would end the listening.
    // The count starts here, before any focus is set.
    auto const subscription = window.on_focus_lost([&](Window&, App&) { ++lost; });
    // Containment needs no focus: it is answered from the frame that draw has made, and it goes
    // one way only.
    EXPECT_TRUE(outer.contains(inner, window));
    EXPECT_FALSE(inner.contains(outer, window));
    inner.focus(window);
    t.run_until_parked();
    outer.focus(window);
    t.run_until_parked();
    EXPECT_EQ(lost, 0) << "moving the focus loses nothing";
    inner.focus(window);
    t.run_until_parked();
    shown = false;
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(lost, 1) << "the focused element was not drawn";
    EXPECT_FALSE(window.focused());
    // Focuses something again, since a blur with nothing focused would have no focus to lose. The
    // count is then checked right after blur, without running the queue, so the listeners must
    // have been told by the time the call returns.
    outer.focus(window);
    t.run_until_parked();
    window.blur();
    EXPECT_EQ(lost, 2);
}

TEST(FocusNavigation, TabFollowsTabIndicesSkipsNonStopsAndWraps)
{
    TestApp t;
    std::array<FocusHandle, 4> handles;
    // The order lives in the handles and not in the elements. Sorted by index, with ties in tree
    // order, the stops are 1, 3 and 0; handle 2 is left out because it is no tab stop.
    handles[0].tab_index(2);
    handles[1].tab_index(1);
    handles[2].tab_stop(false);
    handles[3].tab_index(1);
    auto& window = t.draw({ 200, 100 }, [&] {
        auto root = div();
        for (auto const& handle : handles)
            root.child(div().h(px(10)).track_focus(handle));
        return root;
    });
    // Gives the position of the focused handle, or -1 if none has the focus, which cannot be
    // confused with handle 0.
    auto focused = [&] {
        for (std::size_t i = 0; i < handles.size(); ++i) {
            if (handles[i].is_focused(window))
                return static_cast<int>(i);
        }
        return -1;
    };
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(t.press(window, "tab"));
        order.push_back(focused());
    }
    EXPECT_EQ(order, (std::vector<int> { 1, 3, 0, 1 })) << "index 1 in tree order, then 2, then around";
    order.clear();
    // The focus is on handle 1 after the wrap above, the first stop. Going back therefore wraps at
    // once to the last one, 0, and then walks to 3 and 1.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(t.press(window, "shift-tab"));
        order.push_back(focused());
    }
    EXPECT_EQ(order, (std::vector<int> { 0, 3, 1 }));
    handles[2].focus(window);
    t.run_until_parked();
    EXPECT_TRUE(handles[2].is_focused(window)) << "not a tab stop, but focusable";
    EXPECT_FALSE(t.press(window, "ctrl-tab")) << "with ctrl it is no navigation";

    // The same walk asked for directly, as a handler of a bound Tab does.
    window.blur();
    window.focus_previous();
    t.run_until_parked();
    EXPECT_EQ(focused(), 0) << "with nothing focused going back takes the last";
    // Handle 0 is last in the order because of its index 2, though it comes first in the tree. The
    // step from it wraps to handle 1.
    window.focus_next();
    t.run_until_parked();
    EXPECT_EQ(focused(), 1) << "past the last it wraps to the first";
}

TEST(FocusNavigation, TabScrollsTheFocusedElementIntoItsScrollContainerAndReachesThoseBeyondIt)
{
    TestApp t;
    FocusHandle before;
    FocusHandle after;
    std::array<FocusHandle, 8> fields;
    ScrollHandle scroll;
    auto& window = t.draw({ 200, 300 }, [&] {
        auto form = div();
        // The form is 100 px high, while its eight rows of 40 px make 320. Without flex_shrink_0
        // on the rows they could be squeezed to fit, and nothing would have to scroll.
        form.id("form").flex().flex_col().h(px(100)).overflow_y_scroll().track_scroll(scroll);
        // Each field sits in a row of its own, which a frame leaves out below the viewport.
        for (std::size_t i = 0; i < fields.size(); ++i)
            form.child(div()
                           .id(ElementId("row", i))
                           .flex_shrink_0()
                           .h(px(40))
                           .p(px(5))
                           .overflow_hidden()
                           .child(div().id(ElementId("field", i)).h(px(30)).track_focus(fields[i])));
        return div()
            .flex()
            .flex_col()
            .size_full()
            .child(div().id("before").h(px(20)).track_focus(before))
            .child(std::move(form))
            .child(div().id("after").h(px(20)).track_focus(after));
    });
    // Taken once, as only the form's content moves while scrolling and the form itself stays in
    // place.
    auto const form = *t.bounds(window, "form");
    // True if the field lies wholly within the form's height. A field whose row was left out of
    // the frame has no bounds, so the optional is tested before it is used.
    auto const shown = [&](std::size_t i) {
        auto const field = t.bounds(window, ElementId("field", i));
        return field && field->top() >= form.top() && field->bottom() <= form.bottom();
    };
    before.focus(window);
    t.run_until_parked();
    // Tab has to find fields that the current frame may not have drawn in full, so both the focus
    // and the scrolling are checked after each step and not only at the end.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_TRUE(t.press(window, "tab"));
        EXPECT_TRUE(fields[i].is_focused(window)) << "Tab reaches field " << i;
        EXPECT_TRUE(shown(i)) << "field " << i << " is scrolled into the form";
    }
    // A field starts 5 px into its row and is 30 px high. The last one ends at 7 * 40 + 35 = 315,
    // and 315 - 100 gives 215. The full overflow is 220, so the scroll goes only as far as the
    // field needs.
    EXPECT_EQ(scroll.offset().y, -215) << "the last field ends at the form's bottom";
    EXPECT_TRUE(t.press(window, "tab"));
    EXPECT_TRUE(after.is_focused(window)) << "past the last field the focus leaves the form";
    // Counts down from 7 to 0. The index is unsigned, so it is compared before it is decremented;
    // a loop on i >= 0 would not end.
    for (std::size_t i = fields.size(); i-- > 0;) {
        EXPECT_TRUE(t.press(window, "shift-tab"));
        EXPECT_TRUE(fields[i].is_focused(window)) << "Shift+Tab reaches field " << i;
        EXPECT_TRUE(shown(i)) << "field " << i << " is scrolled back into the form";
    }
    // The first field starts 5 px down, below its row's padding, so the scroll back stops at 5 and
    // not at 0.
    EXPECT_EQ(scroll.offset().y, -5) << "the first field starts at the form's top";
}

TEST(MouseDispatch, AWheelLineIsTwentyFourPixelsAndMovesTheScrollContainerUnderThePointer)
{
    // Deltas in lines are converted and deltas in pixels pass through unchanged, fractions
    // included. A negative y scrolls down.
    EXPECT_EQ(ScrollDelta::lines({ 0, -1 }).pixel_delta(), (Point<Pixels> { 0, -24 }));
    EXPECT_EQ(ScrollDelta::pixels({ 3, -7.5f }).pixel_delta(), (Point<Pixels> { 3, -7.5f }));

    TestApp t;
    ScrollHandle handle;
    std::vector<Point<Pixels>> outside;
    auto& window = t.draw({ 200, 200 }, [&] {
        return div()
            .size_full()
            .on_scroll_wheel(
                [&](ScrollWheelEvent const& event, Window&, App&) { outside.push_back(event.delta.pixel_delta()); })
            .child(div().flex().flex_col().h(px(100)).overflow_y_scroll().track_scroll(handle).child(
                div().flex_shrink_0().h(px(300)).w_full()));
    });
    t.scroll_wheel(window, { 50, 50 }, ScrollDelta::lines({ 0, -2 }));
    EXPECT_EQ(handle.offset(), (Point<Pixels> { 0, -48 })) << "two lines down";
    EXPECT_TRUE(outside.empty()) << "the container took it";
    // The offset can go no further than the content overflows: 300 - 100 = 200. From -48 the
    // request would lead to -548, so it is cut to -200.
    t.scroll_wheel(window, { 50, 50 }, ScrollDelta::pixels({ 0, -500 }));
    EXPECT_EQ(handle.offset(), (Point<Pixels> { 0, -200 })) << "as far as the content overflows";
    // The container cannot move any further down, so it does not take the event, and the listener
    // around it hears the delta of -10.
    t.scroll_wheel(window, { 50, 50 }, ScrollDelta::pixels({ 0, -10 }));
    EXPECT_EQ(outside, (std::vector<Point<Pixels>> { { 0, -10 } })) << "at its end it lets the wheel go on";
    // The container ends at y 100, so the pointer at 150 is below it. It could scroll up by 200
    // px, which makes the unchanged offset a real check.
    t.scroll_wheel(window, { 50, 150 }, ScrollDelta::lines({ 0, 1 }));
    EXPECT_EQ(handle.offset(), (Point<Pixels> { 0, -200 })) << "not under the pointer";
    EXPECT_EQ(outside.back(), (Point<Pixels> { 0, 24 }));
}

TEST(MouseDispatch, AScrollContainerLeftToItsListenersMovesOnlyAsTheyMoveIt)
{
    TestApp t;
    ScrollHandle handle;
    int outside = 0;
    auto& window = t.draw({ 200, 200 }, [&] {
        return div()
            .size_full()
            .on_scroll_wheel([&](ScrollWheelEvent const&, Window&, App&) { ++outside; })
            .child(div()
                       .flex()
                       .flex_col()
                       .h(px(100))
                       .overflow_y_scroll()
                       .track_scroll(handle)
                       .scroll_wheel_by_listeners()
                       .on_scroll_wheel([&](ScrollWheelEvent const& event, Window& w, App&) {
                           // An upward wheel is left alone: returning without stop_propagation
                           // lets it go on to the element around this one.
                           if (event.delta.pixel_delta().y > 0)
                               return;
                           // Moves by a fixed 10 px whatever the delta is, so the result differs
                           // from the 48 px that two lines would scroll by default.
                           handle.set_offset({ 0, handle.offset().y - 10 });
                           // Marks the wheel as taken. Without it the outer listener would count
                           // this event too, and outside would be 1 after the first wheel.
                           w.stop_propagation();
                       })
                       .child(div().flex_shrink_0().h(px(300)).w_full()));
    });
    t.scroll_wheel(window, { 50, 50 }, ScrollDelta::lines({ 0, -2 }));
    EXPECT_EQ(handle.offset(), (Point<Pixels> { 0, -10 })) << "by the listener, not by two lines";
    EXPECT_EQ(outside, 0);
    t.scroll_wheel(window, { 50, 50 }, ScrollDelta::lines({ 0, 1 }));
    EXPECT_EQ(handle.offset(), (Point<Pixels> { 0, -10 })) << "what the listener leaves stays";
    EXPECT_EQ(outside, 1) << "and goes on to the containers around it";
}

TEST(Clipboard, TextWrittenIsReadBackAndNothingBeforeIt)
{
    TestApp t;
    EXPECT_EQ(t.app().read_from_clipboard(), std::nullopt);
    // The text ends in a character of three UTF-8 bytes, so the check covers more than plain ASCII
    // coming back unchanged.
    t.app().write_to_clipboard("AAPL 187.26 \xe2\x86\x91");
    EXPECT_EQ(t.app().read_from_clipboard(), "AAPL 187.26 \xe2\x86\x91");
}

TEST(FocusNavigation, FocusAndBlurListenersHearEachChangeAndActivationObserversTheWindow)
{
    TestApp t;
    FocusHandle outer;
    FocusHandle inner;
    std::vector<std::string> heard;
    auto& window = t.draw({ 200, 100 }, [&] {
        return div().id("outer").size_full().track_focus(outer).child(
            div().id("inner").w(px(50)).h(px(50)).track_focus(inner));
    });
    // No listener is set for inner losing the focus, so the list expected below has no entry for
    // the moment when Tab leaves it.
    auto const focus = window.on_focus(outer, [&](Window&, App&) { heard.emplace_back("outer focus"); });
    auto const blur = window.on_blur(outer, [&](Window&, App&) { heard.emplace_back("outer blur"); });
    auto const inner_focus = window.on_focus(inner, [&](Window&, App&) { heard.emplace_back("inner focus"); });
    // The inner element covers only the top left 50 by 50 px, so this press lands on outer alone
    // and focuses it.
    t.click(window, { 150, 80 });
    t.click(window, "inner");
    // contains_focused also counts a focus further inside, whereas is_focused is true only for the
    // handle itself.
    EXPECT_TRUE(outer.contains_focused(window)) << "inner lies inside outer";
    EXPECT_FALSE(outer.is_focused(window));
    EXPECT_TRUE(t.press(window, "tab"));
    window.blur();
    t.run_until_parked();
    EXPECT_EQ(
        heard, (std::vector<std::string> { "outer focus", "outer blur", "inner focus", "outer focus", "outer blur" }))
        << "moving into an element inside blurs; Tab from inner wraps to outer";

    std::vector<bool> active;
    auto const observer
        = window.observe_window_activation([&](Window& w, App&) { active.push_back(w.is_window_active()); });
    // The window is active to begin with, so this first call is a change. The second sets the same
    // value again and must not be heard, which leaves two entries for three calls.
    window.set_window_active(false);
    window.set_window_active(false);
    window.set_window_active(true);
    EXPECT_EQ(active, (std::vector<bool> { false, true }));
}

// The text takes 1 + 4 + 1 + 2 + 1 = 9 bytes and 1 + 2 + 1 + 1 + 1 = 6 UTF-16 units. Its literal
// is written in pieces because a hex escape takes in all the hex digits that follow, and both "e"
// and "b" are hex digits.
TEST(TextInput, Utf16OffsetsOfEmojiAndCombiningMarksMapToBytesAndBack)
{
    // a, a face (two UTF-16 units, four bytes), e with a combining acute, b.
    std::string const text = "a\xF0\x9F\x98\x80"
                             "e\xCC\x81"
                             "b";
    struct Case {
        std::size_t utf16;
        std::size_t byte;
    };
    // Lists the offsets that fall on character boundaries, where both conversions undo each other.
    // UTF-16 offset 2 is missing as it lies inside the face; the checks after the loop cover it.
    for (auto [utf16, byte] : std::array<Case, 6> { { { 0, 0 }, { 1, 1 }, { 3, 5 }, { 4, 6 }, { 5, 8 }, { 6, 9 } } }) {
        EXPECT_EQ(utf16_to_byte(text, utf16), byte) << utf16;
        EXPECT_EQ(byte_to_utf16(text, byte), utf16) << byte;
    }
    // Offsets inside a character are rounded in opposite ways: a UTF-16 offset goes to the end of
    // the character and a byte offset to its start. Offsets past the end are cut to the length, 9
    // bytes or 6 units.
    EXPECT_EQ(utf16_to_byte(text, 2), 5u) << "between the surrogate pair's units: after the face";
    EXPECT_EQ(byte_to_utf16(text, 3), 1u) << "inside the face's bytes: its start";
    EXPECT_EQ(utf16_to_byte(text, 99), text.size());
    EXPECT_EQ(byte_to_utf16(text, 99), 6u);
}

// A field's text with its selection and composition, in UTF-16 units.
class BufferInput : public InputHandler {
public:
    // Held as UTF-8 bytes, while the ranges below count UTF-16 units. An offset has to go through
    // utf16_to_byte before it may index this string.
    std::string text;
    Utf16Range selected;
    // Empty while no composition is under way. When set, it is the text that the next insertion
    // replaces.
    std::optional<Utf16Range> marked;

    std::optional<Utf16Selection> selected_text_range(Window&, App&) override { return Utf16Selection { selected }; }
    std::optional<Utf16Range> marked_text_range(Window&, App&) override { return marked; }
    std::optional<std::string> text_for_range(
        Utf16Range range, std::optional<Utf16Range>& adjusted, Window&, App&) override
    {
        // The ends may fall inside a character, so they are moved to boundaries and adjusted
        // reports the range really returned. With the text of the test above, asking for 2 to 4
        // gives bytes 5 to 6, the letter e, and an adjusted range of 3 to 4. The start must not
        // lie after the end, as their difference is the length to copy.
        auto const start = utf16_to_byte(text, range.start);
        auto const end = utf16_to_byte(text, range.end);
        adjusted = Utf16Range { byte_to_utf16(text, start), byte_to_utf16(text, end) };
        return text.substr(start, end - start);
    }
    void replace_text_in_range(std::optional<Utf16Range> range, std::string_view inserted, Window& w, App& a) override
    {
        // put has to run while marked is still set, because without an explicit range the marked
        // text is what gets replaced. Clearing it first would insert the committed text beside the
        // composition.
        auto const at = put(range, inserted);
        selected = { at, at };
        marked.reset();
        (void)w;
        (void)a;
    }
    void replace_and_mark_text_in_range(std::optional<Utf16Range> range, std::string_view inserted,
        std::optional<Utf16Range> inside, Window&, App&) override
    {
        // The same choice as in put, made before marked is overwritten: the given range, else the
        // composition, else the selection. The two must agree, or the new mark would not start
        // where the text was put.
        auto const start = range ? range->start : marked ? marked->start : selected.start;
        auto const end = put(range, inserted);
        marked = Utf16Range { start, end };
        // The inner selection counts from the start of the inserted text. With a composition
        // starting at 2, an inside of 0 to 1 selects 2 to 3. Without one the cursor goes behind
        // the new text.
        selected = inside ? Utf16Range { start + inside->start, start + inside->end } : Utf16Range { end, end };
    }
    // Ends the composition but keeps its text, which from then on is ordinary text.
    void unmark_text(Window&, App&) override { marked.reset(); }
    // This buffer has no layout, so it can tell neither where a range is drawn nor which character
    // lies under a point.
    std::optional<Bounds> bounds_for_range(Utf16Range, Window&, App&) override { return std::nullopt; }
    std::optional<std::size_t> character_index_for_point(Point<Pixels>, Window&, App&) override { return std::nullopt; }

private:
    // Replaces the range (the marked text, else the selection); the UTF-16 end of the text put.
    std::size_t put(std::optional<Utf16Range> range, std::string_view inserted)
    {
        auto const replaced = range ? *range : marked ? *marked : selected;
        auto const start = utf16_to_byte(text, replaced.start);
        // The end offset is converted here, while the string still holds the old text; after the
        // replacement it would be counted over different characters.
        text.replace(start, utf16_to_byte(text, replaced.end) - start, inserted);
        // Counted over the new text. Three bytes that form one character, put behind "ab", end at
        // byte 5, which is UTF-16 offset 3.
        return byte_to_utf16(text, start + inserted.size());
    }
};

TEST(TextInput, ACompositionReplacesItselfAndCommitsAndKeysTypeIntoTheFocusedField)
{
    TestApp t;
    FocusHandle field;
    // Lives outside the element tree, so the text and the composition survive from frame to frame.
    // The canvas in the field hands it to the window for the field's focus handle whenever its
    // callback runs.
    auto const input = std::make_shared<BufferInput>();
    auto& window = t.draw({ 200, 100 }, [&] {
        return div().size_full().child(div().id("field").w(px(100)).h(px(30)).track_focus(field).child(canvas(
            [&](Bounds, Window& w, App&) { w.handle_input(field, input); }, [](Bounds, Window&, App&) {}).size_full()));
    });
    // The handler is tied to the field's focus, so text typed before the click finds no taker and
    // is dropped.
    EXPECT_FALSE(t.type(window, "x")) << "not focused";
    t.click(window, "field");
    EXPECT_TRUE(t.type(window, "ab"));
    EXPECT_TRUE(t.compose(window, "ni"));
    EXPECT_EQ(input->text, "abni");
    EXPECT_EQ(input->marked, (Utf16Range { 2, 4 }));
    // The new text is three bytes but one UTF-16 unit, so the mark shrinks from 2 to 4 to 2 to 3.
    // The range passed along selects that one character within the composition.
    EXPECT_TRUE(t.compose(window, "\xE4\xBD\xA0", Utf16Range { 0, 1 }));
    EXPECT_EQ(input->text, "ab\xE4\xBD\xA0") << "the composition replaced itself";
    EXPECT_EQ(input->marked, (Utf16Range { 2, 3 }));
    EXPECT_EQ(input->selected, (Utf16Range { 2, 3 }));
    // Typing while a composition is open replaces only the marked character. "ab" in front of it
    // stays, and the mark is gone afterwards.
    EXPECT_TRUE(t.type(window, "\xE4\xBD\xA0\xE5\xA5\xBD"));
    EXPECT_EQ(input->text, "ab\xE4\xBD\xA0\xE5\xA5\xBD") << "committed in place of the composition";
    EXPECT_FALSE(input->marked);
    EXPECT_TRUE(t.press(window, "shift-c"));
    // The literal is split before "C" because C is a hex digit and would otherwise be read as part
    // of the escape in front of it.
    EXPECT_EQ(input->text,
        "ab\xE4\xBD\xA0\xE5\xA5\xBD"
        "C")
        << "a key nothing took types its text";
    EXPECT_TRUE(t.compose(window, "zz"));
    // An empty composition replaces the marked "zz" with nothing, so the text is back to what it
    // was before composing began.
    EXPECT_TRUE(t.compose(window, ""));
    EXPECT_EQ(input->text,
        "ab\xE4\xBD\xA0\xE5\xA5\xBD"
        "C")
        << "an emptied composition takes its text away";
}

TEST(TextInput, KeysHeldForASequenceThatNoBindingTakesAreTypedInOrder)
{
    TestApp t;
    t.app().bind_keys({ binding("g g", Top {}) });
    int tops = 0;
    FocusHandle field;
    auto const input = std::make_shared<BufferInput>();
    auto& window = t.draw({ 200, 100 }, [&] {
        // The element around the field takes the action, so a finished sequence shows up in tops,
        // while keystrokes that come to nothing show up in the field's text.
        return div()
            .size_full()
            .on_action<Top>([&](Top const&, Window&, App&) { ++tops; })
            .child(div().id("field").size_full().track_focus(field).child(canvas(
                [&](Bounds, Window& w, App&) { w.handle_input(field, input); },
                [](Bounds, Window&, App&) {}).size_full()));
    });
    t.click(window, "field");
    EXPECT_TRUE(t.press(window, "g"));
    EXPECT_EQ(input->text, "") << "held for a second g";
    // g x matches no binding, so the wait ends at once without the clock moving. The held g has to
    // be typed before x, or the letters would arrive in the wrong order.
    EXPECT_TRUE(t.press(window, "x"));
    EXPECT_EQ(input->text, "gx") << "the held g first, then the key that settled it";
    EXPECT_TRUE(t.press(window, "g"));
    t.advance_clock(KeystrokeMatcher::sequence_timeout);
    EXPECT_EQ(input->text, "gxg") << "typed once the sequence timed out";
    // Both keystrokes go out in one call. The count of 1 also shows that the g given up before did
    // not linger as the first half of a sequence.
    EXPECT_TRUE(t.press(window, "g g"));
    EXPECT_EQ(input->text, "gxg");
    EXPECT_EQ(tops, 1) << "a whole sequence types nothing";
}

TEST(MouseDispatch, HoverEntersAndLeavesPressesOutsideAreHeardAndTheCursorFollows)
{
    TestApp t;
    std::vector<std::string> heard;
    // The menu covers y 0 to 50 and the other element 50 to 90, both 100 px wide. The rest of the
    // window has neither a cursor nor a listener.
    auto& window = t.draw({ 200, 100 }, [&] {
        return div()
            .size_full()
            .child(div()
                       .id("menu")
                       .w(px(100))
                       .h(px(50))
                       .cursor(CursorStyle::PointingHand)
                       .on_hover([&](bool hovered, Window&, App&) { heard.push_back(hovered ? "enter" : "leave"); })
                       .on_mouse_down_out([&](MouseDownEvent const&, Window&, App&) { heard.emplace_back("down out"); })
                       .on_mouse_up_out([&](MouseUpEvent const&, Window&, App&) { heard.emplace_back("up out"); })
                       .child(div().w(px(20)).h(px(20)).cursor(CursorStyle::IBeam)))
            .child(div().id("other").w(px(100)).h(px(40)).on_mouse_down(
                MouseButton::Left, [&](MouseDownEvent const&, Window& w, App&) { w.stop_propagation(); }));
    });
    EXPECT_EQ(window.cursor_style(), CursorStyle::Arrow);
    t.mouse_move(window, { 50, 30 });
    EXPECT_EQ(window.cursor_style(), CursorStyle::PointingHand);
    // This point is in the 20 by 20 px child, which asks for its own cursor. The child lies inside
    // the menu, so the menu hears no "leave".
    t.mouse_move(window, { 10, 10 });
    EXPECT_EQ(window.cursor_style(), CursorStyle::IBeam) << "the front-most that asks";
    t.mouse_move(window, { 60, 30 });
    t.mouse_move(window, { 150, 80 });
    EXPECT_EQ(window.cursor_style(), CursorStyle::Arrow);
    // The press lands on the other element, which stops it, yet the menu's outside listeners run
    // for both the press and the release. The next click is inside the menu, so it adds only the
    // "enter" of the pointer coming back.
    t.click(window, { 50, 70 });
    t.click(window, { 50, 25 });
    EXPECT_EQ(heard, (std::vector<std::string> { "enter", "leave", "down out", "up out", "enter" }))
        << "a move inside it stays entered; the press outside is heard though the other element stops it";
}

// The two payload types exist to be different: a drop target names the type it takes, and a drag
// of the other type must pass it by.
struct Column {
    int index { 0 };
};
struct Symbol {
    std::string name;
};

struct DragPreview {
    // No other element of the test is filled with this green, so the test can find the preview in
    // the scene by its colour.
    gui::AnyElement render(Window&, Context<DragPreview>&) { return div().w(px(30)).h(px(10)).bg(rgb(0x00ff00)); }
};

TEST(DragAndDrop, ADragStartsPastTheThresholdFollowsThePointerAndDropsOnlyOnItsType)
{
    TestApp t;
    std::vector<std::string> heard;
    std::vector<std::string> moves;
    std::vector<Point<Pixels>> grabs;
    auto& window = t.draw({ 300, 100 }, [&] {
        return div()
            .size_full()
            .flex()
            .child(div()
                       .id("header")
                       .w(px(100))
                       .h(px(50))
                       .on_drag(Column { 3 },
                           [&](Column const&, Point<Pixels> offset, Window&, App& app) {
                               // Called when the drag starts, to make the preview. The list of
                               // offsets shows both how often it was called and where in the
                               // element the press was.
                               grabs.push_back(offset);
                               return app.new_entity(DragPreview {});
                           })
                       .on_click([&](ClickEvent const&, Window&, App&) { heard.emplace_back("click"); }))
            .child(div()
                       .id("columns")
                       .w(px(100))
                       .h(px(50))
                       .drag_over<Column>(styled().bg(rgb(0x0000ff)))
                       .on_drop<Column>([&](Column const& column, Window&, App&) {
                           heard.push_back("column " + std::to_string(column.index));
                       }))
            .child(div()
                       .id("symbols")
                       .w(px(100))
                       .h(px(50))
                       .drag_over<Symbol>(styled().bg(rgb(0xff0000)))
                       .on_drag_move<Column>([&](Point<Pixels> pointer, Column const&, Bounds bounds, Window&, App&) {
                           // Logs the pointer and the left edge of the listening element. The edge
                           // stays 200 while the pointer may be anywhere, which shows whose bounds
                           // are handed over.
                           moves.push_back(std::to_string(static_cast<int>(pointer.x)) + " in "
                               + std::to_string(static_cast<int>(bounds.origin.x)));
                       })
                       .on_drop<Symbol>([&](Symbol const& symbol, Window&, App&) { heard.push_back(symbol.name); }));
    });
    // The three elements stand side by side, 100 px each: header from 0, columns from 100 and
    // symbols from 200. The coordinates below pick them by x alone.
    t.mouse_down(window, { 50, 25 });
    t.mouse_move(window, { 52, 25 });
    EXPECT_FALSE(window.has_active_drag()) << "2 px is within the threshold";
    t.mouse_move(window, { 60, 25 });
    // An assertion that ends the test, as the next check reads through the result of dragged.
    ASSERT_TRUE(window.has_active_drag());
    EXPECT_EQ(window.dragged<Column>()->index, 3);
    EXPECT_EQ(grabs, (std::vector<Point<Pixels>> { { 50, 25 } })) << "the preview is made once, knowing the grab";

    t.mouse_move(window, { 250, 30 });
    // The move that started the drag is reported as well, with the pointer at 60, still over the
    // header. The move of 2 px before it is not, since no drag was under way.
    EXPECT_EQ(moves, (std::vector<std::string> { "60 in 200", "250 in 200" })) << "each move, wherever the pointer";
    // Looks through the scene last painted for the green quad and returns its bounds, or nothing
    // if no preview was drawn.
    auto const preview = [&] {
        for (auto const& primitive : window.scene().primitives) {
            auto const* quad = std::get_if<Quad>(&primitive.kind);
            if (quad && std::get<Hsla>(quad->background) == rgb(0x00ff00))
                return std::optional<Bounds>(quad->bounds);
        }
        return std::optional<Bounds> {};
    };
    ASSERT_TRUE(preview());
    // The pointer at 250, 30 less the grab of 50, 25 gives 200, 5, so the preview keeps the place
    // under the pointer where it was picked up.
    EXPECT_EQ(preview()->origin, (Point<Pixels> { 200, 5 })) << "held where the press was: 50, 25 into the header";
    // Draws a new frame, so that a drag-over style, if there were one, would have been applied
    // before the element's style is read.
    window.refresh();
    t.run_until_parked();
    EXPECT_FALSE(t.element(window, "symbols")->style.background) << "another type shows no drag-over style";
    t.mouse_up(window, { 250, 30 });
    // The pointer was released over the symbols, which take only a Symbol. The drag still ends,
    // and its press does not turn into a click on the header.
    EXPECT_TRUE(heard.empty()) << "nor takes the drop, and the press is no click";
    EXPECT_FALSE(window.has_active_drag());

    t.mouse_down(window, { 50, 25 });
    // One move of 100 px both passes the threshold and arrives over the columns, which do take a
    // Column.
    t.mouse_move(window, { 150, 25 });
    window.refresh();
    t.run_until_parked();
    ASSERT_TRUE(t.element(window, "columns")->style.background);
    EXPECT_EQ(std::get<Hsla>(*t.element(window, "columns")->style.background), rgb(0x0000ff));
    t.mouse_up(window, { 150, 25 });
    EXPECT_EQ(heard, std::vector<std::string> { "column 3" });
    EXPECT_FALSE(preview()) << "the preview went with the drop";
    t.click(window, { 50, 25 });
    EXPECT_EQ(heard.back(), "click") << "a press without a move is a click";
}

TEST(DragAndDrop, FilesDraggedFromOutsideArriveAsPathsAtTheTargetThatTakesThem)
{
    TestApp t;
    std::vector<std::filesystem::path> dropped;
    auto& window = t.draw({ 300, 100 }, [&] {
        return div()
            .size_full()
            .flex()
            .child(
                div()
                    .id("import")
                    .w(px(100))
                    .h(px(50))
                    .drag_over<ExternalPaths>(styled().bg(rgb(0x0000ff)))
                    .on_drop<ExternalPaths>([&](ExternalPaths const& files, Window&, App&) { dropped = files.paths; }))
            .child(div().id("columns").w(px(100)).h(px(50)).on_drop<Column>([](Column const&, Window&, App&) {}));
    });
    // Files from outside act as a drag whose payload type is ExternalPaths, so targets are picked
    // by type as above. One path has a space in it and must arrive as a single entry.
    t.drag_files(window, { 50, 25 }, { "/tmp/layout.json", "/tmp/a b.csv" });
    ASSERT_TRUE(t.element(window, "import")->style.background);
    EXPECT_EQ(std::get<Hsla>(*t.element(window, "import")->style.background), rgb(0x0000ff));
    EXPECT_TRUE(t.drop_files(window));
    EXPECT_EQ(dropped, (std::vector<std::filesystem::path> { "/tmp/layout.json", "/tmp/a b.csv" }));
    EXPECT_FALSE(window.has_active_drag());
    // The drag-over style must go with the drop; no refresh is asked for here.
    EXPECT_FALSE(t.element(window, "import")->style.background);

    dropped.clear();
    // The pointer is over the columns, which take only a Column, so the drop is refused and
    // dropped stays empty.
    t.drag_files(window, { 150, 25 }, { "/tmp/x.json" });
    EXPECT_FALSE(t.drop_files(window)) << "a target of another type does not take files";
    t.drag_files(window, { 50, 25 }, { "/tmp/x.json" });
    // The files are over the import target, which would take them. Leaving the window ends the
    // drag, so the drop that follows has nothing to deliver.
    window.dispatch_file_drop(FileDropExited {});
    t.run_until_parked();
    EXPECT_FALSE(t.drop_files(window)) << "nothing is under way once the drag left";
    EXPECT_TRUE(dropped.empty());
}

} // namespace
} // namespace gui

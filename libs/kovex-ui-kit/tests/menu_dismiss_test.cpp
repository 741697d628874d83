// The menu dismiss registry through the headless harness: Escape closes the newest open menu of
// its window and nothing else, menus closed by other means leave no entry behind, and a trigger
// ignores the click of the press that dismissed its menu.
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/painted_bounds.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gmock/gmock.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kovex::kit {
namespace {

using namespace std::chrono_literals;

// Indexed like `MenuHost::open`. Each name serves both as the id of the menu's element and as the
// id it is registered under.
constexpr std::array<char const*, 2> menu_names { "first-menu", "second-menu" };

// A view with two menus over a focusable page that counts the Escapes reaching it.
struct MenuHost {
    // The host owns the open state. The registry learns it by calling the functions given to
    // `register_menu` and keeps no flag of its own that a test would have to update.
    std::array<bool, 2> open {};
    gui::FocusHandle focus;
    int escapes { 0 };

    gui::AnyElement render(gui::Window& window, gui::Context<MenuHost>& cx)
    {
        // The key handler holds the host weakly, so the page does not keep its own view alive.
        auto const self = cx.weak_entity();
        auto page = gui::div();
        page.id("page").size_full().track_focus(focus).on_key_down(
            [self](gui::KeyDownEvent const& event, gui::Window&, gui::App& app) {
                // Counts the Escapes that come through to the focused page. One that closes a menu
                // is used up before it gets here, which makes this count the test for keys being
                // passed on.
                if (event.keystroke.key == "escape")
                    self.update(app, [](MenuHost& host, gui::Context<MenuHost>&) { ++host.escapes; });
            });
        // Only open menus are drawn and registered, and this happens again in each frame. A menu
        // that closes simply stops registering; nothing tells the registry that it is gone.
        for (std::size_t menu = 0; menu < open.size(); ++menu) {
            if (!open[menu])
                continue;
            page.child(gui::div().id(menu_names[menu]).w(gui::px(80)).h(gui::px(40)));
            // Both functions are kept after this loop ends, so they capture the index by value and
            // get the host as an argument. The close function returns nothing, which the registry
            // takes as a change, so the host is redrawn without a `notify` here.
            register_menu(
                menu_names[menu], window, cx, [menu](MenuHost const& host) { return host.open[menu]; },
                [menu](MenuHost& host, gui::Context<MenuHost>&) { host.open[menu] = false; });
        }
        return gui::AnyElement(std::move(page));
    }
};

// Keeps the host alive through a strong handle next to the window that shows it.
struct Hosted {
    gui::Entity<MenuHost> host;
    gui::Window& window;
};

// An App with the registry installed and windows of menu hosts, their pages focused.
class MenusTest : public ::testing::Test {
protected:
    // Must come before the first menu is drawn, because without the registry `register_menu` keeps
    // nothing.
    MenusTest() { install_menus(t.app()); }

    Hosted open_host()
    {
        auto host = t.app().new_entity(MenuHost {});
        auto& window = t.open_window({ 300, 200 }, gui::AnyView(host));
        // The page needs the focus for its key handler to see the Escapes that no menu takes.
        host.read(t.app()).focus.focus(window);
        t.run_until_parked();
        return { host, window };
    }
    // Opens or closes a menu as the view itself would (an item chosen closes it).
    void set_open(Hosted const& hosted, std::size_t menu, bool open)
    {
        hosted.host.update(t.app(), [&](MenuHost& host, gui::Context<MenuHost>& cx) {
            host.open[menu] = open;
            // The redraw is what registers a newly opened menu. Without `notify` the flag would be
            // set, but the registry would not know of the menu.
            cx.notify();
        });
        t.run_until_parked();
    }
    MenuHost const& state(Hosted const& hosted) { return hosted.host.read(t.app()); }
    // The ids in the order of the registry, the newest last. A menu that closed by itself can
    // still be listed until the registry next drops its closed entries.
    std::vector<std::string> registered()
    {
        std::vector<std::string> names;
        for (auto const& registration : t.app().global<Menus>().registrations)
            names.push_back(registration.menu_id);
        return names;
    }

    gui::TestApp t;
};

TEST_F(MenusTest, EscapeClosesTheNewerOfTwoMenusThenTheOlderThenReachesTheFocusedElement)
{
    auto const hosted = open_host();
    // Opened one at a time with a frame between them, which sets the order in the registry: the
    // second menu is the newer.
    set_open(hosted, 0, true);
    set_open(hosted, 1, true);

    EXPECT_TRUE(t.press(hosted.window, "escape"));
    EXPECT_EQ(state(hosted).open, (std::array { true, false }));
    // The element is gone as well as the flag, so closing through the registry also redrew the
    // host.
    EXPECT_FALSE(t.element(hosted.window, "second-menu"));
    EXPECT_TRUE(t.press(hosted.window, "escape"));
    EXPECT_EQ(state(hosted).open, (std::array { false, false }));
    EXPECT_EQ(state(hosted).escapes, 0) << "the Escapes that closed menus went no further";

    // With no menu left, the same key now goes on to the page.
    t.press(hosted.window, "escape");
    EXPECT_EQ(state(hosted).escapes, 1);
}

TEST_F(MenusTest, EscapeLeavesMenusOpenWhenModifiedOrPressedInAnotherWindow)
{
    auto const main = open_host();
    auto const other = open_host();
    set_open(main, 0, true);
    struct Case {
        char const* keystroke;
        Hosted const& pressed;
    };
    // A modified Escape in the menu's own window, then a plain one in a window without a menu.
    // Neither may close the menu, and each must reach the page of the window it was pressed in.
    for (auto const& [keystroke, pressed] : { Case { "shift-escape", main }, Case { "escape", other } }) {
        SCOPED_TRACE(keystroke);
        // Taken before each key, so the check does not depend on what earlier cases added.
        auto const escapes = state(pressed).escapes;
        t.press(pressed.window, keystroke);
        EXPECT_TRUE(state(main).open[0]);
        EXPECT_EQ(state(pressed).escapes, escapes + 1) << "the key went on to the focused element";
    }
}

TEST_F(MenusTest, EscapeAfterAMenuClosedByOtherMeansGoesOnToTheFocusedElement)
{
    auto const hosted = open_host();
    set_open(hosted, 0, true);
    // Closes the menu behind the registry's back, as choosing an item would; its entry may still
    // be there when Escape is pressed.
    set_open(hosted, 0, false);

    t.press(hosted.window, "escape");
    EXPECT_EQ(state(hosted).escapes, 1);
    // The Escape found a menu that was no longer open. It must drop that entry and pass the key
    // on, not spend the key on a menu nobody sees.
    EXPECT_THAT(registered(), ::testing::IsEmpty());
}

TEST_F(MenusTest, AMenuThatRegistersDropsTheMenusClosedMeanwhile)
{
    auto const hosted = open_host();
    set_open(hosted, 0, true);
    set_open(hosted, 0, false);
    // Registering the second menu is the moment when the first one's leftover entry goes.
    set_open(hosted, 1, true);
    EXPECT_THAT(registered(), ::testing::ElementsAre("second-menu"));

    // Reopened, the first menu is the newest and the first that Escape closes.
    set_open(hosted, 0, true);
    // The host draws the first menu before the second, yet the first is listed last. The order
    // follows when a menu was opened: one that is still registered keeps its place when drawn
    // again, and a reopened one joins at the end.
    EXPECT_THAT(registered(), ::testing::ElementsAre("second-menu", "first-menu"));
    t.press(hosted.window, "escape");
    EXPECT_EQ(state(hosted).open, (std::array { false, true }));
}

TEST_F(MenusTest, OneRegistrationPerOwnerAndMenuHoweverOftenItIsDrawn)
{
    auto const first = open_host();
    auto const second = open_host();
    set_open(first, 0, true);
    // Each frame calls `register_menu` again for the open menu, which must find its entry instead
    // of adding another.
    for (int frame = 0; frame < 3; ++frame) {
        first.window.refresh();
        t.run_until_parked();
    }
    EXPECT_THAT(registered(), ::testing::ElementsAre("first-menu"));

    // Both hosts use the same menu id, so it takes the owner as well to tell the two entries
    // apart.
    set_open(second, 0, true);
    EXPECT_THAT(registered(), ::testing::ElementsAre("first-menu", "first-menu")) << "one per owner";
}

// An owner that registers its menu outside a render.
struct BareOwner {
    // Starts open, so the menu counts as open as soon as it is registered. `closes` shows whether
    // the registry ever ran the close function.
    bool open { true };
    int closes { 0 };
};

// Registering takes the owner's context and a window but no drawing, so these tests need no view.
// The window is captured by reference just for the update, which runs before this function
// returns.
void register_bare(gui::Entity<BareOwner> const& owner, gui::Window const& window, gui::App& app)
{
    owner.update(app, [&window](BareOwner&, gui::Context<BareOwner>& cx) {
        register_menu(
            "bare-menu", window, cx, [](BareOwner const& state) { return state.open; },
            [](BareOwner& state, gui::Context<BareOwner>&) {
                state.open = false;
                ++state.closes;
            });
    });
}

TEST_F(MenusTest, AMenuOfAReleasedOwnerIsDroppedWithoutAClose)
{
    auto& window = t.app().open_window(gui::Size<float> { 200, 100 });
    {
        // The only strong handle to the owner ends with this block, which releases the owner as
        // long as the registry does not hold it strongly.
        auto owner = t.app().new_entity(BareOwner {});
        register_bare(owner, window, t.app());
        ASSERT_THAT(registered(), ::testing::SizeIs(1));
    }
    t.run_until_parked();

    // False means that no menu was closed. The entry of the released owner is dropped on the way,
    // since there is no state left to ask or to change.
    EXPECT_FALSE(dismiss_top_menu(window.id(), t.app()));
    EXPECT_THAT(registered(), ::testing::IsEmpty());
}

// A row menu: its open state is the key of the row it belongs to.
struct RowMenuOwner {
    std::optional<std::string> row { "AAPL" };
    bool flag_open { true };
};

TEST_F(MenusTest, ARowMenuCloseRedrawsOnlyWhenAMenuWasOpenAndAFlagMenuCloseAlwaysRedraws)
{
    auto& window = t.app().open_window(gui::Size<float> { 200, 100 });
    auto owner = t.app().new_entity(RowMenuOwner {});
    owner.update(t.app(), [&window](RowMenuOwner&, gui::Context<RowMenuOwner>& cx) {
        // This close function returns a bool that tells whether anything changed, and the registry
        // redraws the owner only when it is true.
        register_menu(
            "row-menu", window, cx, [](RowMenuOwner const& state) { return state.row.has_value(); },
            [](RowMenuOwner& state, gui::Context<RowMenuOwner>&) {
                // Clears the row and reports in one step whether there was one: the first call
                // swaps out "AAPL" and returns true, the second finds nothing and returns false.
                return std::exchange(state.row, std::nullopt).has_value();
            });
        // This one returns nothing, so each call counts as a change even when the flag was already
        // false.
        register_menu(
            "flag-menu", window, cx, [](RowMenuOwner const&) { return true; },
            [](RowMenuOwner& state, gui::Context<RowMenuOwner>&) { state.flag_open = false; });
    });
    ASSERT_THAT(registered(), ::testing::ElementsAre("row-menu", "flag-menu"));
    int redraws = 0;
    // Counts the notifications of the owner, which stand for redraws here as no view draws it.
    auto const counting = t.app().observe(owner, [&](gui::Entity<RowMenuOwner>, gui::App&) { ++redraws; });
    // Kept before any close: the registry drops the entries of menus that closed.
    std::vector<std::function<void(gui::App&)>> hooks;
    for (auto const& registration : t.app().global<Menus>().registrations)
        hooks.push_back(registration.close);
    // Calls the stored close function directly, so a menu that is already closed can be closed
    // again, which Escape would not do. Running until idle delivers the notification before the
    // count is read.
    auto const close = [&](std::size_t index) {
        hooks.at(index)(t.app());
        t.run_until_parked();
    };

    struct Case {
        std::size_t menu;
        int redraws;
    };
    // The row menu twice (open, then already closed), the flag menu twice (always redraws).
    for (auto const& [menu, expected] : std::array { Case { 0, 1 }, Case { 0, 0 }, Case { 1, 1 }, Case { 1, 1 } }) {
        // Reset for each call, so `expected` is the count for that call alone: 1 and 0 for the row
        // menu, 1 and 1 for the flag menu.
        redraws = 0;
        close(menu);
        EXPECT_EQ(redraws, expected) << "menu " << menu;
    }
    EXPECT_FALSE(owner.read(t.app()).row.has_value());
    EXPECT_FALSE(owner.read(t.app()).flag_open);
}

TEST(MenuRegistry, WithoutTheRegistryNothingIsKeptAndEveryQuestionAnswersNo)
{
    // `install_menus` is left out on purpose: a program without the registry may still call all of
    // these functions.
    gui::TestApp t;
    auto& window = t.app().open_window(gui::Size<float> { 200, 100 });
    auto owner = t.app().new_entity(BareOwner {});
    register_bare(owner, window, t.app());
    owner.update(t.app(), [](BareOwner&, gui::Context<BareOwner>& cx) {
        record_menu_dismissal("bare-menu", cx);
        EXPECT_FALSE(menu_just_dismissed("bare-menu", cx));
    });
    // None of the calls above may create the registry as a side effect.
    EXPECT_FALSE(t.app().has_global<Menus>());
    EXPECT_FALSE(dismiss_top_menu(window.id(), t.app()));
    // The owner still says its menu is open, yet nothing was registered that could close it.
    EXPECT_EQ(owner.read(t.app()).closes, 0);
}

TEST(MenuDismissal, ATriggerIgnoresOnlyAClickOfTheSameOwnerAndMenuWithin700Ms)
{
    struct Case {
        std::chrono::milliseconds after;
        bool same_owner;
        char const* asked;
        bool expected;
    };
    // The time limit is exclusive: 699 ms still counts and 700 ms does not. The id must match as a
    // whole, so a record for "list" does not answer for "lists".
    for (auto [after, same_owner, asked, expected] : {
             Case { 0ms, true, "list", true },
             Case { 699ms, true, "list", true },
             Case { 700ms, true, "list", false },
             Case { 100ms, true, "lists", false },
             Case { 100ms, false, "list", false },
         }) {
        SCOPED_TRACE(std::to_string(after.count()) + " ms, " + asked + (same_owner ? "" : " of another owner"));
        // Each case has an app of its own, so neither a record nor the clock carries over to the
        // next.
        gui::TestApp t;
        install_menus(t.app());
        auto const owner = t.app().new_entity(BareOwner {});
        auto const other = t.app().new_entity(BareOwner {});
        owner.update(t.app(), [](BareOwner&, gui::Context<BareOwner>& cx) { record_menu_dismissal("list", cx); });
        // Moves the test app's clock forward, so the cases near 700 ms are exact and take no real
        // time.
        t.advance_clock(after);

        auto const& asking = same_owner ? owner : other;
        asking.update(t.app(), [&](BareOwner&, gui::Context<BareOwner>& cx) {
            EXPECT_EQ(menu_just_dismissed(asked, cx), expected);
            // A record serves one click: asked again at the same moment, the answer is no.
            EXPECT_FALSE(menu_just_dismissed(asked, cx)) << "the first question took the record";
        });
    }
}

// A trigger that toggles a list, and the list, which closes on a press outside it.
struct TriggerHost {
    bool open { false };

    gui::AnyElement render(gui::Window& window, gui::Context<TriggerHost>& cx)
    {
        auto const self = cx.weak_entity();
        auto page = gui::div();
        page.size_full().child(gui::div()
                                   .id("trigger")
                                   .w(gui::px(60))
                                   .h(gui::px(20))
                                   .on_click([self](gui::ClickEvent const&, gui::Window&, gui::App& app) {
                                       self.update(app, [](TriggerHost& host, gui::Context<TriggerHost>& inner) {
                                           // The press that led to this click may have closed the
                                           // list already. Without this check the toggle would
                                           // find it closed and open it again, so the trigger
                                           // could never close its own menu.
                                           if (menu_just_dismissed("list", inner))
                                               return;
                                           host.open = !host.open;
                                           inner.notify();
                                       });
                                   }));
        if (open) {
            page.child(gui::div()
                           .id("list")
                           .w(gui::px(80))
                           .h(gui::px(60))
                           .on_mouse_down_out([self](gui::MouseDownEvent const&, gui::Window&, gui::App& app) {
                               self.update(app, [](TriggerHost& host, gui::Context<TriggerHost>& inner) {
                                   // Leaves the record that the click handler asks for, under the
                                   // same owner and the same id "list".
                                   record_menu_dismissal("list", inner);
                                   host.open = false;
                                   inner.notify();
                               });
                           }));
            register_menu(
                "list", window, cx, [](TriggerHost const& host) { return host.open; },
                [](TriggerHost& host, gui::Context<TriggerHost>&) { host.open = false; });
        }
        return gui::AnyElement(std::move(page));
    }
};

TEST_F(MenusTest, PressingTheTriggerOfAnOpenMenuClosesItAndTheNextPressOpensIt)
{
    auto const host = t.app().new_entity(TriggerHost {});
    auto& window = t.open_window({ 300, 200 }, gui::AnyView(host));
    t.click(window, "trigger");
    ASSERT_TRUE(t.element(window, "list"));

    // The press closes the list and records it; the click then finds the record, uses it up and
    // leaves the list closed.
    t.click(window, "trigger");
    EXPECT_FALSE(t.element(window, "list")) << "closed on the press, not reopened by its click";
    // Well inside the 700 ms, so the next click would be ignored too if the record were still
    // there.
    t.advance_clock(100ms);
    t.click(window, "trigger");
    EXPECT_TRUE(t.element(window, "list"));
}

TEST(RegistryKeys, AFreshThreadStartsAtTwoToTheSixtyThreePlusOne)
{
    std::vector<std::uint64_t> keys;
    // A new thread has its own count, untouched by keys that other tests took on the main thread.
    // The join comes before `keys` is read, so the two threads do not use the vector at the same
    // time.
    std::thread([&keys] {
        keys.push_back(next_registry_key());
        keys.push_back(next_registry_key());
    }).join();
    // The count starts with the top bit set and the first key is one above it, so two calls give
    // 2^63 + 1 and 2^63 + 2.
    constexpr std::uint64_t top_bit = std::uint64_t(1) << 63;
    EXPECT_THAT(keys, ::testing::ElementsAre(top_bit + 1, top_bit + 2));
}

} // namespace
} // namespace kovex::kit

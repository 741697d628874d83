// The floating ticket window: the placement rule's worked cases, the activation timing of the
// click watch and the window's own activating click, the pin's preference, the title bar's
// title against the window's own, and the shown flags while the ticket moves between the
// sidebar and its window.
#include "kit_harness.h"
#include "ticket_harness.h"

#include "../shared/drawn_text.h"

#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/features/order_ticket/ticket_window.h>
#include <kovex/features/order_ticket/ticket_window_placement.h>
#include <kovex/features/shared/activating_click.h>
#include <kovex/kit/prim/input/input_state.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string_view>

namespace kovex::features::order_ticket {
namespace {

using namespace std::chrono_literals;

DisplayArea const desktop { 7, { 0, 0, 1920, 1040 }, true };

// Each case pairs one input with the bounds it must give. A remembered placement is tried before
// the default beside the main window, and the result is fitted to the display's area.
TEST(TicketWindowPlacement, FollowsTheWorkedCases)
{
    struct Case {
        PlacementInput input;
        ScreenRect expected;
        char const* what;
    };
    // The default for this main window is x 880, so the ticket's right edge is 880 + 340 = 1220,
    // which is 480 left of the main window's right edge at 1700. Its top is 50 + 56 = 106.
    MainWindowPlace const main { 7, { 100, 50, 1600, 900 } };
    // The lambda takes the input by value, so a case can be written inline and only its font scale
    // differs. The enlarged default is 340 x 1.25 = 425 wide and 640 x 1.25 = 800 high, and its
    // right edge stays at 1220.
    auto const larger = [](PlacementInput input) {
        input.font_scale = 1.25f;
        return input;
    };
    // The order matters at the two ends, because checks after the loop use the first and last
    // cases again. In the pointer case x is 1800 - 340 - 24 = 1436, and y is pulled up to 1040 -
    // 640 = 400 so that the window ends at the bottom of the area. Without a display the window is
    // centred: (1440 - 340) / 2 = 550 and (900 - 640) / 2 = 130.
    std::array<Case, 9> const cases { {
        { { { desktop }, std::nullopt, std::nullopt, main }, { 880, 106, 340, 640 }, "beside the main window" },
        { { { desktop }, std::nullopt, PlacementAnchor { 7, 1800, 500 }, main }, { 1436, 400, 340, 640 },
            "left of the pointer, clamped" },
        { { { desktop }, TicketPlacement { 7, { 300, 200, 360, 300 } }, std::nullopt, main }, { 300, 200, 360, 420 },
            "a remembered height of 300 comes back as 420" },
        { { { DisplayArea { 7, { 0, 0, 1000, 600 }, true } }, TicketPlacement { 7, { 0, 0, 400, 700 } }, std::nullopt,
              main },
            { 0, 0, 400, 600 }, "a remembered 700 on a 600-high area comes back as 600" },
        { { { DisplayArea { 7, { 0, 0, 1000, 600 }, true } }, TicketPlacement { 7, { 100, 0, 1200, 500 } },
              std::nullopt, main },
            { 0, 0, 1000, 500 }, "a remembered 1200 on a 1000-wide area comes back as 1000" },
        { { { desktop }, TicketPlacement { 99, { 300, 200, 360, 300 } }, std::nullopt, main }, { 880, 106, 340, 640 },
            "a remembered display that has gone is ignored" },
        { larger({ { desktop }, std::nullopt, std::nullopt, main }), { 795, 106, 425, 800 },
            "at a font size a quarter larger, a quarter larger" },
        { larger({ { desktop }, TicketPlacement { 7, { 300, 200, 360, 500 } }, std::nullopt, main }),
            { 300, 200, 360, 500 }, "a remembered size stays as the trader left it" },
        { { {}, std::nullopt, std::nullopt, std::nullopt }, { 550, 130, 340, 640 }, "no display: 1440 x 900 at 0, 0" },
    } };
    for (auto const& [input, expected, what] : cases)
        EXPECT_EQ(place_ticket_window(input).bounds, expected) << what;
    // Without a display the fallback area supplies bounds but no display id, so a caller must
    // accept an empty one.
    EXPECT_EQ(place_ticket_window(cases.back().input).display, std::nullopt);
    EXPECT_EQ(place_ticket_window(cases.front().input).display, 7u);
    // The default height is cut as well, not just a remembered one: 640 on an area 500 high gives
    // 500.
    EXPECT_EQ(
        place_ticket_window({ { DisplayArea { 7, { 0, 0, 1920, 500 }, true } }, std::nullopt, std::nullopt, main })
            .bounds.height,
        500);
}

// The time is passed in as a plain value, so the cases need no clock. The limit is inclusive:
// 500ms after the activation still counts, 600ms does not.
TEST(TicketClickWatch, APressSoonAfterTheActivationIsTheActivatingOne)
{
    struct Case {
        std::chrono::nanoseconds after;
        bool activating;
    };
    for (auto const& [after, activating] : std::array<Case, 4> { {
             { 400ms, true },
             { 500ms, true },
             { 600ms, false },
             { 0ms, true },
         } }) {
        // A fresh entry for each case keeps an activation left by the 600ms case from reaching the
        // next one.
        ClickWatchEntry entry;
        note_mouse_activate(entry, true, 10s);
        EXPECT_EQ(take_activating_click(entry, 10s + after), activating) << after.count();
        // The second take uses the same instant, so time cannot explain the refusal; the first
        // take has used the activation up.
        EXPECT_FALSE(take_activating_click(entry, 10s + after)) << "the activation is taken once";
    }
    ClickWatchEntry entry;
    // The child click comes 300ms before the activation. The press follows the activation by just
    // 100ms and would count without that earlier click.
    note_child_click(entry, 10s);
    note_mouse_activate(entry, true, 10s + 300ms);
    EXPECT_FALSE(take_activating_click(entry, 10s + 400ms)) << "a press in a child window just before";
    // The same entry is used ten seconds later, so the false argument decides here and not the
    // child click at 10s.
    note_mouse_activate(entry, false, 20s);
    EXPECT_FALSE(take_activating_click(entry, 20s + 100ms)) << "outside the client area";
}

// The harness's ticket in a window of its own, drawn; none when it could not open.
gui::Window* open_window_of(testing::TicketHarness& h)
{
    // The shared cell starts empty, so no placement is remembered from an earlier window.
    auto const cell = std::make_shared<std::optional<TicketPlacement>>();
    auto const opened = open_ticket_window(
        h.ticket, cell, PlacedTicketWindow { std::nullopt, { 100, 100, 340, 640 } }, std::nullopt, h.app());
    // Pending work has to run first, so that callers find a drawn window whose elements can be
    // measured and clicked. The returned pointer is borrowed from the app and must not be used
    // once the window is closed.
    h.t.run_until_parked();
    return opened ? h.app().window(*opened) : nullptr;
}

TEST(TicketWindow, ThePinIsStoredAndTheTitleFollowsTheTarget)
{
    testing::TicketHarness h;
    kit::testing::load_fonts_and_icons(h.t);
    // The pin has to start off, since the checks that follow count on the toggles ending at off
    // again.
    ASSERT_FALSE(storage::prefs_ticket_pinned(*h.prefs));
    toggle_ticket_pinned(h.prefs.get());
    EXPECT_TRUE(storage::prefs_ticket_pinned(*h.prefs));
    toggle_ticket_pinned(h.prefs.get());
    EXPECT_FALSE(storage::prefs_ticket_pinned(*h.prefs));

    auto* window = open_window_of(h);
    ASSERT_TRUE(window);
    // The id is taken while the window is open. After the close button the pointer can no longer
    // be used, and a lookup by id shows that the window is gone.
    auto const opened = window->id();
    EXPECT_TRUE(features::testing::drew_text(*window, h.app(), "Order Ticket"));
    h.hold({ testing::position("XYZ", 100, 150) });
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { load_position_for_protect(t, { "XYZ" }, w, cx); });
    // The position was loaded through the window that act hands over, so the ticket's own window
    // is asked for a new frame before its text is read.
    window->refresh();
    h.t.run_until_parked();
    EXPECT_TRUE(features::testing::drew_text(*window, h.app(), "Protect position"));
    // The title drawn in the bar has changed to the protect title, while the constant for the
    // system's window title keeps its text.
    EXPECT_EQ(ticket_window_os_title, "Order Ticket");
    EXPECT_TRUE(h.t.element(*window, "oet-pin"));
    EXPECT_TRUE(h.t.element(*window, "oet-dock"));
    // The two toggles above left the preference off, so a single click on the pin must turn it on.
    h.t.click(*window, gui::ElementId("oet-pin"));
    EXPECT_TRUE(storage::prefs_ticket_pinned(*h.prefs));
    h.t.click(*window, gui::ElementId("oet-close"));
    h.t.run_until_parked();
    EXPECT_FALSE(h.app().window(opened)) << "the close button removes the window";
}

// A limit bracket with both exits in the ticket's own 340 x 640 window, and where its scrolled
// form lies: the form is taller than the window.
struct BracketWindow {
    // Borrowed from the harness's app, so this struct must not outlive the harness.
    gui::Window& window;
    // Measured once, when the bracket is opened. It serves as the fixed frame against which the
    // moving content is compared, so it would be out of date after a resize.
    gui::Bounds form;
};

// Empty when the window did not open or the form was not drawn, so callers assert on the result
// before they unpack it.
std::optional<BracketWindow> open_bracket_window(testing::TicketHarness& h)
{
    kit::testing::load_fonts_and_icons(h.t);
    auto* window = open_window_of(h);
    if (!window)
        return std::nullopt;
    // The steps use the ticket's own window from the capture, and the one that act passes is left
    // unnamed. The form measured below is drawn in the captured window.
    h.act([&](OrderTicket& t, gui::Window&, auto& cx) {
        stage_order(t, { .symbol = "XYZ" }, *window, cx);
        set_order_class(t, core::LinkKind::Bracket, *window, cx);
        set_exit_enabled(t, ExitKind::TakeProfit, true, *window, cx);
        set_exit_enabled(t, ExitKind::StopLoss, true, *window, cx);
    });
    window->refresh();
    h.t.run_until_parked();
    auto const form = h.t.bounds(*window, "oet-scroll");
    if (!form)
        return std::nullopt;
    return BracketWindow { *window, *form };
}

// Compares the vertical edges alone, and touching edges count as inside. With a box from 100 to
// 500, a part from 460 to 500 is inside and one from 480 to 510 is not.
bool inside(gui::Bounds const& box, gui::Bounds const& part)
{
    return part.top() >= box.top() && part.bottom() <= box.bottom();
}

TEST(TicketWindow, TheWheelScrollsTheFormToTheBracketsStopLoss)
{
    testing::TicketHarness h;
    auto const opened = open_bracket_window(h);
    ASSERT_TRUE(opened);
    // The const belongs to the struct and not to the window it refers to, so window can still take
    // input here.
    auto const& [window, form] = *opened;
    gui::ElementId const stop_loss_step("oet-sl-mode", 2);
    // Fatal on failure, because the lines below dereference these bounds.
    ASSERT_TRUE(h.t.bounds(window, stop_loss_step)) << "the stop loss row is drawn";
    EXPECT_FALSE(inside(form, *h.t.bounds(window, stop_loss_step))) << "below the form before a scroll";
    // The bounds are read again on each turn because scrolling moves the row. The limit of 20
    // turns, or 2400 pixels of wheel travel, lets a form that does not scroll fail the check below
    // instead of looping forever.
    for (int i = 0; i < 20 && !inside(form, *h.t.bounds(window, stop_loss_step)); ++i) {
        // The pointer is at the form's centre so that the wheel turns over the form. A negative y
        // moves towards the end of the form, and the scroll offset checked last is negative too.
        h.t.scroll_wheel(window, form.center(), gui::ScrollDelta::pixels({ 0, -120 }));
        h.t.run_until_parked();
    }
    EXPECT_TRUE(inside(form, *h.t.bounds(window, stop_loss_step))) << "the wheel brings the stop loss into the form";
    // Shows that the form's own scroll state moved, and not merely that the row was laid out
    // somewhere else.
    EXPECT_LT(h.read().form_scroll.offset().y, 0);
}

// Presses the keystroke until the input holds the focus; whether it came to it.
bool press_until_focused(
    testing::TicketHarness& h, gui::Window& window, std::string_view keystroke, gui::Entity<kit::InputState> input)
{
    // The focus is checked before the key is pressed, so an input that already has it costs no
    // keystroke. The limit ends the search when the focus cycles without reaching the input.
    for (int i = 0; i < 40; ++i) {
        if (kit::input_focus_handle(input.read(h.app())).is_focused(window))
            return true;
        h.t.press(window, keystroke);
    }
    return false;
}

// The same bracket in the ticket's panel as the sidebar holds it, in a host as short as the
// sidebar of a 1280 x 720 window.
std::optional<BracketWindow> open_bracket_panel(testing::TicketHarness& h)
{
    kit::testing::load_fonts_and_icons(h.t);
    // Set before the redraw below, so that the panel is in the frame whose form is measured.
    h.draw_panel = true;
    h.window->resize({ 340, 560 });
    // Here the window that act passes is used, since the panel is drawn in the harness's window
    // and has none of its own.
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        stage_order(t, { .symbol = "XYZ" }, w, cx);
        set_order_class(t, core::LinkKind::Bracket, w, cx);
        set_exit_enabled(t, ExitKind::TakeProfit, true, w, cx);
        set_exit_enabled(t, ExitKind::StopLoss, true, w, cx);
    });
    h.window->refresh();
    h.t.run_until_parked();
    auto const form = h.t.bounds(*h.window, "oet-scroll");
    if (!form)
        return std::nullopt;
    return BracketWindow { *h.window, *form };
}

TEST(TicketWindow, TabAndShiftTabScrollTheFocusedFieldIntoTheFormInItsWindowAndInThePanel)
{
    for (bool const panel : { false, true }) {
        // A new harness for each host, so the scroll offset and focus reached in the window do not
        // carry over to the panel.
        testing::TicketHarness h;
        auto const opened = panel ? open_bracket_panel(h) : open_bracket_window(h);
        ASSERT_TRUE(opened) << panel;
        auto const& [window, form] = *opened;
        gui::ElementId const stop_loss_step("oet-sl", 1);
        // The step may have no bounds before the focus moves. The check below takes that as not
        // inside, so an undrawn row passes as well as one below the form.
        auto const before = h.t.bounds(window, stop_loss_step);
        EXPECT_FALSE(before && inside(form, *before)) << panel << ": below the form before the focus moves";

        // The focus is looked for on the text input, while the position is measured on an element
        // beside it with an id of its own.
        ASSERT_TRUE(press_until_focused(h, window, "tab", h.read().stop_loss_input.input))
            << panel << ": Tab reaches the stop loss";
        EXPECT_TRUE(inside(form, *h.t.bounds(window, stop_loss_step)))
            << panel << ": the stop loss field is scrolled into the form";
        EXPECT_LT(h.read().form_scroll.offset().y, 0) << panel;

        // Starts from the scrolled form left by the Tab half, so the way back has to scroll in the
        // other direction.
        ASSERT_TRUE(press_until_focused(h, window, "shift-tab", h.read().quantity_input))
            << panel << ": Shift+Tab goes back to the quantity";
        auto const quantity = h.t.bounds(window, gui::ElementId("oet-qty", 0));
        ASSERT_TRUE(quantity) << panel;
        EXPECT_TRUE(inside(form, *quantity)) << panel << ": the quantity field is scrolled back into the form";
    }
}

TEST(TicketWindow, APressSoonAfterTheWindowIsActivatedIsItsActivatingClick)
{
    testing::TicketHarness h;
    kit::testing::load_fonts_and_icons(h.t);
    auto* window = open_window_of(h);
    ASSERT_TRUE(window);
    auto const opened = window->id();
    gui::Point<gui::Pixels> const title { 60, 17 };
    struct Case {
        std::chrono::milliseconds after;
        bool activating;
    };
    for (auto const [after, activating] : std::array { Case { 400ms, true }, Case { 600ms, false } }) {
        // The main window takes the activation first, so that activating the ticket is a real
        // change on the second turn too.
        h.window->activate();
        window->activate();
        h.t.advance_clock(after);
        // The slot is read between the press and the release, and must then hold the window's id
        // and the exact point pressed.
        h.t.mouse_down(*window, title);
        EXPECT_EQ(activating_click_slot(), activating ? std::optional(ActivatingClick { opened, title }) : std::nullopt)
            << after.count();
        h.t.mouse_up(*window, title);
        // The clock has not moved since the first press, so in the 400ms case this one also falls
        // within the limit. It is ordinary because the activation has already been taken.
        h.t.mouse_down(*window, title);
        EXPECT_EQ(activating_click_slot(), std::nullopt) << "the next press in the active window is ordinary";
        h.t.mouse_up(*window, title);
    }
    // The slot is reached without the harness and can outlive it, so it is emptied here in case a
    // failed check left a click behind for later tests.
    record_activating_click(std::nullopt);
}

TEST(TicketWindow, TheContentWrapperKeepsLeftPressesInsideAndLetsOthersGo)
{
    gui::TestApp t;
    // The handlers hold the counters by reference, so these are declared before the window that
    // calls them.
    int left = 0;
    int right = 0;
    // The handlers sit on the outer element, which fills the 200 x 200 window, and the wrapped
    // content covers 50 x 50. A press at 10, 10 therefore meets the wrapper first, and one at 150,
    // 150 misses it.
    auto& window = t.draw({ 200, 200 }, [&] {
        return gui::AnyElement(gui::div()
                                   .size_full()
                                   .on_mouse_down(gui::MouseButton::Left,
                                       [&](gui::MouseDownEvent const&, gui::Window&, gui::App&) { ++left; })
                                   .on_mouse_down(gui::MouseButton::Right,
                                       [&](gui::MouseDownEvent const&, gui::Window&, gui::App&) { ++right; })
                                   .child(stop_left_press_wrapper(
                                       gui::AnyElement(gui::div().id("content").w(gui::px(50)).h(gui::px(50))))));
    });
    t.run_until_parked();
    t.mouse_down(window, { 10, 10 }, gui::MouseButton::Left);
    t.mouse_up(window, { 10, 10 }, gui::MouseButton::Left);
    t.mouse_down(window, { 10, 10 }, gui::MouseButton::Right);
    t.mouse_up(window, { 10, 10 }, gui::MouseButton::Right);
    EXPECT_EQ(left, 0) << "a left press inside stays there";
    EXPECT_EQ(right, 1) << "a right press goes on";
    t.mouse_down(window, { 150, 150 }, gui::MouseButton::Left);
    EXPECT_EQ(left, 1) << "outside the content it reaches the window";
}

TEST(TicketVisibilityFlags, DockedAndShownFollowsTheHost)
{
    testing::TicketHarness h;
    EXPECT_FALSE(ticket_docked_and_shown(h.app()));
    // Not floating is not enough by itself: the ticket must also be shown before it counts as
    // docked and shown.
    set_ticket_floating_flag(false, h.app());
    EXPECT_FALSE(ticket_docked_and_shown(h.app()));
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { set_ticket_shown(t, true, cx); });
    EXPECT_TRUE(ticket_docked_and_shown(h.app())) << "in the sidebar";
    set_ticket_floating_flag(true, h.app());
    EXPECT_FALSE(ticket_docked_and_shown(h.app())) << "floating";
    // Floating leaves the shown flag as it was, so the two answers differ while the ticket is in
    // its own window.
    EXPECT_TRUE(ticket_shown_global(h.app()));
}

} // namespace
} // namespace kovex::features::order_ticket

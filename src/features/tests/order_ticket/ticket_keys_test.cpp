// The ticket from the keyboard: the Tab order and its cycle, the arrow steps, and the Review /
// Place press armed by Enter, and Enter in the review.
#include <kovex/features/order_ticket/ticket_keys.h>

#include "ticket_harness.h"

#include <kovex/features/order_ticket/ticket_staging.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <variant>

namespace kovex::features::order_ticket {
namespace {

using namespace std::chrono_literals;
using testing::TicketHarness;

// By default the event has no modifiers and is not held, so key("enter") stands for a first, plain
// press; a repeat from a key kept down has to be asked for with held.
gui::KeyDownEvent key(std::string name, gui::Modifiers modifiers = {}, bool held = false)
{
    gui::KeyDownEvent event;
    event.keystroke.key = std::move(name);
    event.keystroke.modifiers = modifiers;
    event.is_held = held;
    return event;
}

enum class Stop { Quantity, Price, Submit, None };

// Asks the window which handle has the focus, so the answer is the real focus and not a record
// kept by the ticket. None covers a focus anywhere else, such as on the ticket's own focus_handle.
Stop focused(TicketHarness& h)
{
    auto const& t = h.read();
    auto& app = h.app();
    if (kit::input_focus_handle(t.quantity_input.read(app)).is_focused(*h.window))
        return Stop::Quantity;
    if (kit::input_focus_handle(t.price_input.read(app)).is_focused(*h.window))
        return Stop::Price;
    if (t.submit_focus.is_focused(*h.window))
        return Stop::Submit;
    return Stop::None;
}

// Calls the focus cycle directly, without a key event; backward stands for Shift-Tab.
void tab(TicketHarness& h, bool backward = false)
{
    h.act([&](OrderTicket& t, gui::Window& w, auto& cx) { cycle_ticket_focus(t, backward, w, cx); });
}

TEST(CycleTicketFocus, ALimitTicketCyclesQuantityPriceAndTheSubmit)
{
    TicketHarness h;
    h.draw_focus_stops = true;
    tab(h);
    EXPECT_EQ(focused(h), Stop::Submit) << "without a symbol only the Review / Place control is a stop";
    // The submit control has the focus here while the list is empty, so the list holds input
    // fields and leaves the submit out. The same goes for the count of 2 below: quantity and
    // price, with the submit as a third stop.
    EXPECT_TRUE(ticket_tab_fields(h.read(), h.app()).empty());

    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { stage_order(t, { .symbol = "XYZ" }, w, cx); });
    EXPECT_EQ(ticket_tab_fields(h.read(), h.app()).size(), 2u);
    // Puts the focus on a known stop, so the steps below do not depend on where staging left it.
    h.act([](OrderTicket& t, gui::Window& w, auto&) { kit::focus_input(t.quantity_input.read(w.app()), w); });
    EXPECT_EQ(focused(h), Stop::Quantity);
    tab(h);
    EXPECT_EQ(focused(h), Stop::Price);
    tab(h);
    EXPECT_EQ(focused(h), Stop::Submit);
    tab(h);
    EXPECT_EQ(focused(h), Stop::Quantity) << "wrapping";
    // Going backward from the first stop lands on the last, the mirror of the wrap just above.
    tab(h, true);
    EXPECT_EQ(focused(h), Stop::Submit) << "Shift-Tab on the quantity";
}

TEST(HandleTicketKeyDown, ArrowsStepTheFocusedField)
{
    TicketHarness h;
    h.draw_focus_stops = true;
    // The bid of 9.90 is what Alt-Down has to write into the price at the end of the test.
    h.quote("XYZ", 9.90, 10.10);
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { stage_order(t, { .symbol = "XYZ" }, w, cx); });
    h.type_into(h.read().quantity_input, "5");
    // Hands back the handler's own result, which tells whether the key was taken.
    auto const press = [&](gui::KeyDownEvent const& event) {
        return h.act(
            [&](OrderTicket& t, gui::Window& w, auto& cx) { return handle_ticket_key_down(t, event, false, w, cx); });
    };
    h.act([](OrderTicket& t, gui::Window& w, auto&) { kit::focus_input(t.quantity_input.read(w.app()), w); });
    EXPECT_TRUE(press(key("up")));
    EXPECT_EQ(h.text(h.read().quantity_input), "6");
    // The step is added to what is there and not rounded to a whole hundred: 6 + 100 = 106.
    EXPECT_TRUE(press(key("up", { .shift = true })));
    EXPECT_EQ(h.text(h.read().quantity_input), "106") << "shares step by 100 with Shift";
    // With Control the arrow is not the ticket's: the handler returns false and the text stays at
    // 106.
    EXPECT_FALSE(press(key("up", { .control = true })));
    EXPECT_EQ(h.text(h.read().quantity_input), "106");
    h.act([](OrderTicket& t, gui::Window& w, auto&) { kit::focus_input(t.price_input.read(w.app()), w); });
    EXPECT_TRUE(press(key("down", { .alt = true })));
    EXPECT_EQ(h.text(h.read().price_input), "9.90") << "Alt-Down takes the bid";
}

TEST(HandleTicketKeyDown, EnterOnTheSubmitArmsOnlyWhenItMayAct)
{
    TicketHarness h;
    h.draw_focus_stops = true;
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { stage_order(t, { .symbol = "XYZ" }, w, cx); });
    // Quantity and price are filled in so that the submit further down gets as far as asking for a
    // preview.
    h.type_into(h.read().quantity_input, "10");
    h.type_into(h.read().price_input, "12.5");
    // Focuses the submit before the key, since this is the control Enter has to be on to arm it.
    // The press state is returned as a copy, so a later key does not change a result already
    // taken.
    auto const press = [&](gui::KeyDownEvent const& event) {
        h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
            t.submit_focus.focus(w);
            handle_ticket_key_down(t, event, false, w, cx);
        });
        return h.read().submit_press;
    };
    EXPECT_TRUE(press(key("enter")).armed) << "in the form";
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        // Clears the press armed in the form. Left in place, it would still read as armed in the
        // checks below that expect a refusal.
        t.submit_press = {};
        // With false the ticket asks for a preview first and does not place the order; the answer
        // below is matched to the request id that this leaves pending.
        submit_ticket(t, false, w, cx);
    });
    h.answer(net::event::OrderPreviewResult { *h.read().pending_request_id, {} });
    EXPECT_FALSE(press(key("enter")).armed) << "less than 300 ms after the preview showed";
    // The wait is exactly 300 ms, so the limit itself already counts as long enough.
    h.t.advance_clock(300ms);
    // The wait is over by now, so being held is the one thing left that can refuse this press.
    EXPECT_FALSE(press(key("enter", {}, true)).armed) << "a held key arms nothing";
    auto const armed = press(key("enter"));
    EXPECT_TRUE(armed.armed);
    // The press remembers the stage it was armed in, here the preview.
    EXPECT_EQ(armed.stage_index, h.read().stage.index());
}

TEST(HandleTicketKeyDown, AHeldEnterInTheReviewPlacesNothingAndAPlainOnePlacesOnce)
{
    TicketHarness h;
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { stage_order(t, { .symbol = "XYZ" }, w, cx); });
    h.type_into(h.read().quantity_input, "10");
    h.type_into(h.read().price_input, "12.5");
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, false, w, cx); });
    h.answer(net::event::OrderPreviewResult { *h.read().pending_request_id, {} });
    // Stops the test if the preview did not open, as the counts below would then say nothing about
    // Enter in the review.
    ASSERT_TRUE(std::holds_alternative<stage::Preview>(h.read().stage));
    // Gets past the time after the preview appears in which Enter is ignored, so that the rows
    // below differ by held alone.
    h.t.advance_clock(300ms);
    // Takes out the preview request already sent, so that the first press counts its own commands
    // and nothing earlier.
    h.take_sent();
    // The focus goes to the ticket itself and not to the submit control, so Enter acts on the
    // review directly. Taking the sent commands after the key gives the number that this one press
    // caused.
    auto const press = [&](bool held) {
        h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
            t.focus_handle.focus(w);
            handle_ticket_key_down(t, key("enter", {}, held), false, w, cx);
        });
        return h.take_sent();
    };
    struct Case {
        bool held;
        std::size_t placed;
    };
    // The rows run in order on one ticket: two held presses place nothing, the plain one places
    // the order, and a held one after it must not place a second.
    for (auto const& [held, placed] : std::array<Case, 4> { { { true, 0 }, { true, 0 }, { false, 1 }, { true, 0 } } }) {
        auto const sent = press(held);
        ASSERT_EQ(sent.size(), placed) << held;
        // Reads the front of the list just for the row that sent something; for the others the
        // list is empty.
        if (placed) {
            EXPECT_TRUE(std::holds_alternative<net::command::PlaceOrder>(sent.front()));
        }
    }
}

} // namespace
} // namespace kovex::features::order_ticket

// The ticket brings what the trader must see into view, docked in the sidebar at 1280 × 720 and
// in its own window of 340 × 640: the field Tab and Shift-Tab reach, with the focus ring around
// it, and the problem that refused Review, Enter or Space; a check no field or chip says shows
// as a chip of its own.
#include "kit_harness.h"
#include "layout_check.h"
#include "ticket_on_screen.h"

#include "../order_ticket/ticket_harness.h"

#include <kovex/app/actions/order_ticket_bindings.h>
#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/scene.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

using testing::TicketHost;
using testing::TicketOnScreen;

// Each test starts with a bracket order in the ticket, because that class brings the take profit
// and stop loss fields that the tests step through or leave empty. The parameter picks the host,
// so every test runs once docked and once in the ticket's own window.
class TicketReveal : public ::testing::TestWithParam<TicketHost> {
protected:
    TicketReveal()
        : s({ 1280, 720 }, GetParam())
    {
        // The tests press real keys, so both sets of bindings must be in place before the first
        // press.
        kit::bind_text_input_keys(s.w.app());
        s.w.app().bind_keys(app::order_ticket_focus_bindings());
        s.act([](order_ticket::OrderTicket& t, gui::Window& w, auto& cx) {
            order_ticket::set_order_class(t, core::LinkKind::Bracket, w, cx);
        });
    }

    // The focus rings drawn, by the palette's colour for them.
    std::vector<gui::Bounds> focus_rings()
    {
        auto const ring = kit::theme_color(&kit::ThemePalette::focus_ring, s.w.app());
        std::vector<gui::Bounds> rings;
        // A ring is recognised only as a shadow of the palette's ring colour in the last drawn
        // scene, so redraw before calling this. Another shadow in that same colour would be
        // counted as a ring.
        for (auto const& primitive : s.window().scene().primitives)
            if (auto const* shadow = std::get_if<gui::Shadow>(&primitive.kind); shadow && shadow->color == ring)
                rings.push_back(shadow->bounds);
        return rings;
    }

    bool seen_whole(std::string const& text)
    {
        testing::GlyphReader const reader(s.w.app());
        std::array<std::string, 1> const wanted { text };
        auto const faults
            = testing::unseen_text_faults(s.window(), testing::drawn_texts(s.window(), s.w.app(), reader), wanted);
        // Each fault is reported here with its own text; the returned bool lets the caller's
        // expectation fail as well, under its trace.
        for (auto const& fault : faults)
            ADD_FAILURE() << fault;
        return faults.empty();
    }

    TicketOnScreen s;
};

TEST_P(TicketReveal, TabAndShiftTabBringEachFieldIntoViewWithTheFocusRingAroundIt)
{
    auto const& t = s.ticket();
    // The array order is the Tab order the test demands. Index 4, one past the last field, stands
    // for the Review control, which makes five stops in the cycle.
    std::array<gui::Entity<kit::InputState>, 4> const fields { t.quantity_input, t.price_input,
        t.take_profit_input.input, t.stop_loss_input.input };
    std::array<char const*, 4> const names { "quantity", "price", "take profit", "stop loss" };
    // An ASSERT inside this lambda leaves only the lambda, so after a failed stop the loops below
    // still press on to the next one.
    auto const check = [&](std::size_t stop, char const* key) {
        SCOPED_TRACE(std::string(key) + " to stop " + std::to_string(stop));
        auto const rings = focus_rings();
        ASSERT_EQ(rings.size(), 1u) << "one ring, round what has the focus";
        // Overhang of zero or less on both axes means the inner box does not stick out of the
        // ring.
        auto const around = [&](gui::Bounds inner) {
            return testing::overhang(inner, rings.front()).x <= 0 && testing::overhang(inner, rings.front()).y <= 0;
        };
        // The Review control is checked for focus and ring only; it is not required to lie inside
        // the scrolled form.
        if (stop == fields.size()) {
            EXPECT_TRUE(s.ticket().submit_focus.is_focused(s.window())) << "the Review control ends the cycle";
            auto const submit = s.w.test().bounds(s.window(), "oet-submit");
            EXPECT_TRUE(submit && around(*submit)) << "the Review control wears the ring";
            return;
        }
        auto const& field = fields[stop];
        ASSERT_TRUE(kit::input_focus_handle(field.read(s.w.app())).is_focused(s.window())) << names[stop];
        // The element id pairs a shared name with the field's entity id, which tells the four
        // inputs apart.
        auto const input = s.w.test().bounds(s.window(), gui::ElementId("text-input", field.id()));
        ASSERT_TRUE(input) << names[stop] << " is drawn";
        EXPECT_TRUE(s.inside_form(*input)) << names[stop] << " lies inside the form's view";
        EXPECT_TRUE(around(*input)) << "the ring goes round " << names[stop];
        // The ring reaches beyond the input, so an input that just fits the form's view could
        // still have its ring cut off; hence a check of its own.
        EXPECT_TRUE(s.inside_form(rings.front())) << "the ring round " << names[stop] << " is seen whole";
    };
    s.act([](order_ticket::OrderTicket& ticket, gui::Window& w, auto& cx) {
        kit::focus_input(ticket.quantity_input.read(cx.app()), w);
    });
    check(0, "focus");
    // Five presses: stops 1, 2 and 3 are fields, 4 is the Review control, and 5 % 5 = 0 proves
    // that Tab wraps round to quantity.
    for (std::size_t stop = 1; stop <= fields.size() + 1; ++stop) {
        s.w.test().press(s.window(), "tab");
        s.redraw();
        check(stop % (fields.size() + 1), "tab");
    }
    // Starts from quantity, where the Tab loop ended. The decrement in the condition makes the
    // checked stops 4, 3, 2, 1, 0, so the first Shift-Tab must wrap back to the Review control,
    // and the unsigned counter is never used below zero.
    for (std::size_t stop = fields.size() + 1; stop-- > 0;) {
        s.w.test().press(s.window(), "shift-tab");
        s.redraw();
        check(stop, "shift-tab");
    }
}

TEST_P(TicketReveal, ReviewEnterAndSpaceOnAFailingCheckEachBringItsProblemIntoView)
{
    // An empty stop loss is what the bracket order is refused for; its message is the "Enter an
    // offset" looked for below.
    s.type_into(s.ticket().stop_loss_input.input, "");
    struct Way {
        char const* what;
        std::function<void()> press;
    };
    std::array<Way, 3> const ways { {
        { "Review clicked", [&] { s.w.test().click(s.window(), gui::ElementId("oet-submit")); } },
        { "Enter in the quantity field",
            [&] {
                s.act([](order_ticket::OrderTicket& t, gui::Window& w, auto& cx) {
                    kit::focus_input(t.quantity_input.read(cx.app()), w);
                });
                // Focusing may itself scroll the form, so the form goes back to its top after the
                // focus is set and before the key is pressed.
                s.scroll_form(false);
                s.w.test().press(s.window(), "enter");
            } },
        { "Space on the Review control",
            [&] {
                s.act([](order_ticket::OrderTicket& t, gui::Window& w, auto&) { t.submit_focus.focus(w); });
                s.scroll_form(false);
                s.w.test().press(s.window(), "space");
            } },
    } };
    for (auto const& [what, press] : ways) {
        SCOPED_TRACE(what);
        // All three ways share one ticket, and nothing here clears the errors in between.
        // Returning to the top each time is what makes each press bring the problem into view
        // afresh.
        s.scroll_form(false);
        press();
        s.redraw();
        EXPECT_TRUE(s.ticket().show_field_errors) << "refused";
        // A refused Review must leave the ticket on its form, not move it on to a later stage.
        EXPECT_TRUE(std::holds_alternative<order_ticket::stage::Form>(s.ticket().stage));
        EXPECT_TRUE(seen_whole("Enter an offset"));
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, TicketReveal, ::testing::Values(TicketHost::Sidebar, TicketHost::OwnWindow),
    [](auto const& info) { return testing::host_name(info.param); });

// Positions not loaded yet: nothing but the whole-ticket check says why Review is refused.
TEST(TicketProblems, ACheckNoFieldOrChipSaysShowsAsAChipOfItsOwn)
{
    // This test uses the ticket's own harness because TicketOnScreen delivers a positions
    // snapshot, if an empty one, and the message wanted here needs positions that have not
    // arrived.
    order_ticket::testing::TicketHarness h;
    kit::testing::load_fonts_and_icons(h.t);
    h.window->resize({ 340, 640 });
    h.draw_panel = true;
    h.quote("AAPL", 188.9, 188.92, 188.91);
    h.act([](order_ticket::OrderTicket& t, gui::Window& w, auto& cx) {
        order_ticket::stage_order(t, { .symbol = "AAPL", .price = 186.25, .quantity = 10 }, w, cx);
        order_ticket::set_order_class(t, core::LinkKind::Bracket, w, cx);
    });
    testing::GlyphReader const reader(h.app());
    std::array<std::string, 1> const wanted { "Positions are still loading" };
    // Here a fault is the wanted result: the text must not be seen yet, which proves that the chip
    // found later comes from the click.
    EXPECT_FALSE(
        testing::unseen_text_faults(*h.window, testing::drawn_texts(*h.window, h.app(), reader), wanted).empty())
        << "not before a Review";
    h.t.click(*h.window, gui::ElementId("oet-submit"));
    h.t.run_until_parked();
    ASSERT_TRUE(h.read().show_field_errors);
    for (auto const& fault :
        testing::unseen_text_faults(*h.window, testing::drawn_texts(*h.window, h.app(), reader), wanted))
        ADD_FAILURE() << fault;
}

} // namespace
} // namespace kovex::features

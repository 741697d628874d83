// The ticket's form drawn in a headless window: its fields and the reasons they refuse keys, the
// presets and reference chips, the empty state, the cost line with the buying power and the
// titles of stop orders.
#include "ticket_panel_harness.h"

#include "../shared/drawn_text.h"
#include "../shared/field_entry.h"

#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_labels.h>
#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/features/order_ticket/ticket_validation.h>
#include <kovex/features/order_ticket/ticket_view_texts.h>
#include <kovex/features/order_ticket/ticket_views.h>
#include <kovex/features/shared/order_labels.h>
#include <kovex/features/shared/typing_filter.h>

#include <kovex/app/actions/order_ticket_bindings.h>
#include <kovex/kit/prim/input/input_actions.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <string>
#include <vector>

namespace kovex::features::order_ticket {
namespace {

using testing::PanelHarness;
using testing::position;
using testing::TicketHarness;

// Follows one quantity field through a refused key, two refused pastes, an accepted key and
// clearing, all on the same harness, so each step starts from the text and the reason the step
// before left.
TEST(TicketFields, ARefusedKeystrokeOrPasteKeepsTheTextAndTheFieldSaysWhyWithoutTakingTheFocus)
{
    PanelHarness h;
    // Wide enough that each note stands on one line (a glyph run of its own).
    h.window->resize({ 720, 1400 });
    auto const quantity = h.read().quantity_input;
    kit::focus_input(quantity.read(h.app()), *h.window);
    h.redraw();
    // Seven digits are typed and the filter takes six, so the last zero is dropped and "100000"
    // stays.
    features::testing::enter_field_text(h.app(), *h.window, quantity, "1000000", features::testing::FieldEntry::Typed);
    h.redraw();
    EXPECT_EQ(h.text(quantity), "100000") << "typing stops at the filter's six digits";
    EXPECT_TRUE(h.drew("At most 6 digits before the point"));
    EXPECT_TRUE(kit::input_focus_handle(quantity.read(h.app())).is_focused(*h.window));

    // A paste is taken or refused as a whole, unlike typing, which drops single keys. Neither text
    // leaves any of its digits behind, and the one with thousands separators is refused for the
    // same reason as the exponent.
    for (std::string const pasted : { "1e308", "1,000,000" }) {
        features::testing::enter_field_text(
            h.app(), *h.window, quantity, pasted, features::testing::FieldEntry::Pasted);
        h.redraw();
        EXPECT_EQ(h.text(quantity), "100000") << pasted;
        EXPECT_TRUE(h.drew("Paste refused: not a number")) << pasted;
        // The reason for the paste replaces the one for the typed digit, so the field shows only
        // the latest refusal.
        EXPECT_FALSE(h.drew("At most 6 digits before the point")) << pasted;
        EXPECT_TRUE(kit::input_focus_handle(quantity.read(h.app())).is_focused(*h.window)) << pasted;
    }

    // A key the filter takes after it keeps the reason said; the field cleared ends it.
    h.act([&](OrderTicket&, gui::Window& w, auto&) {
        // A range that starts and ends at the text's length appends, so "100000" becomes "100000."
        // and nothing is replaced. EditKind::Typing marks the edit as a key press rather than a
        // paste.
        quantity.update(h.app(), [&](kit::InputState& state, gui::Context<kit::InputState>& icx) {
            kit::edit_range(state, state.text.size(), state.text.size(), ".", kit::EditKind::Typing, w, icx);
        });
    });
    h.redraw();
    EXPECT_EQ(h.text(quantity), "100000.");
    EXPECT_TRUE(h.drew("Paste refused: not a number"));
    features::testing::enter_field_text(h.app(), *h.window, quantity, "", features::testing::FieldEntry::Typed);
    h.redraw();
    EXPECT_FALSE(h.drew("Paste refused: not a number"));

    // The price field says its own bound.
    auto const price = h.read().price_input;
    // Eight digits are typed into a field that takes seven before the point, so the 8 is dropped.
    features::testing::enter_field_text(h.app(), *h.window, price, "12345678", features::testing::FieldEntry::Typed);
    h.redraw();
    EXPECT_EQ(h.text(price), "1234567");
    EXPECT_TRUE(h.drew("At most 7 digits before the point"));
}

// How a text whose keys the filter refused in part stops being the one typed.
enum class TypedTextEnd { Cleared, Left, Pasted, Staged };

// Five typed texts are crossed with four ways to end them, twenty runs in all. Each run builds its
// own harness, so a reason left by one can't pass for the reason of the next.
TEST(TicketFields, AKeyRefusedInsideATypedTextKeepsItsReasonUntilTheTextIsClearedReplacedOrLeft)
{
    enum class Field { Quantity, Price, TakeProfit };
    // The keys are what is typed, kept is what the field holds after the filter dropped some of
    // them, and reason is the note drawn for the dropped ones.
    struct Case {
        Field field;
        std::string keys;
        std::string kept;
        std::string reason;
    };
    // The cases name a field by enum because the input entities exist only once a run has built
    // its harness. The return after the switch is reached only by a value outside the three.
    auto const input_of = [](OrderTicket const& t, Field field) {
        switch (field) {
        case Field::Quantity: return t.quantity_input;
        case Field::Price: return t.price_input;
        case Field::TakeProfit: return t.take_profit_input.input;
        }
        return t.quantity_input;
    };
    // The filter judges key by key, so the rest of the text still goes in. "1e308" loses its e and
    // leaves "1308", and "10000000.5" loses its eighth digit but keeps the point and the 5, which
    // gives "1000000.5".
    for (auto const& c : std::vector<Case> {
             { Field::Quantity, "12,5", "125", "Digits only" },
             { Field::Quantity, "1e308", "1308", "Digits only" },
             { Field::Price, "10000000.5", "1000000.5", "At most 7 digits before the point" },
             { Field::Price, "6-10", "610", "Digits only" },
             { Field::TakeProfit, "-600", "600", "Digits only" },
         }) {
        for (auto const end :
            { TypedTextEnd::Cleared, TypedTextEnd::Left, TypedTextEnd::Pasted, TypedTextEnd::Staged }) {
            // The end appears in a failure message as its number in the enum: 0 for Cleared, 1 for
            // Left, 2 for Pasted and 3 for Staged.
            auto const how = c.keys + " then end " + std::to_string(static_cast<int>(end));
            PanelHarness h;
            h.window->resize({ 720, 1400 });
            // The take-profit exit is switched on in every run, though only the last case types
            // into it, so all the cases start from the same form.
            h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
                set_exit_enabled(t, ExitKind::TakeProfit, true, w, cx);
                set_exit_mode(t, ExitKind::TakeProfit, ExitMode::Price, cx);
            });
            auto const field = input_of(h.read(), c.field);
            kit::focus_input(field.read(h.app()), *h.window);
            h.redraw();
            features::testing::enter_field_text(
                h.app(), *h.window, field, c.keys, features::testing::FieldEntry::Typed);
            h.redraw();
            EXPECT_EQ(h.text(field), c.kept) << how;
            // In most cases accepted keys follow the refused one, such as the 5 after the comma in
            // "12,5", so this also shows that a later good key does not end the reason.
            EXPECT_TRUE(h.drew(c.reason)) << "the reason stands under the field while its text is there: " << how;

            switch (end) {
            case TypedTextEnd::Cleared:
                features::testing::enter_field_text(
                    h.app(), *h.window, field, "", features::testing::FieldEntry::Typed);
                break;
            case TypedTextEnd::Left:
                // Leaving moves the focus to another field and does not touch the text: from the
                // quantity to the price, and from the other two to the quantity.
                kit::focus_input(
                    input_of(h.read(), c.field == Field::Quantity ? Field::Price : Field::Quantity).read(h.app()),
                    *h.window);
                break;
            case TypedTextEnd::Pasted:
                // Unlike the pastes of the test above, "7" is a number, so this paste is accepted
                // and the typed text gives way to it.
                features::testing::enter_field_text(
                    h.app(), *h.window, field, "7", features::testing::FieldEntry::Pasted);
                break;
            case TypedTextEnd::Staged:
                // The take-profit exit is enabled again after staging, so that its field is on the
                // form and a reason wrongly kept for it would have a place to be drawn.
                h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
                    stage_order(t, { .symbol = "AAPL", .price = 12.5, .quantity = 100 }, w, cx);
                    set_exit_enabled(t, ExitKind::TakeProfit, true, w, cx);
                });
                break;
            }
            h.redraw();
            EXPECT_FALSE(h.drew(c.reason)) << how;
            // The stored reason is checked besides the drawn one, because a reason that is merely
            // hidden would pass the check above and could come back in a later frame.
            EXPECT_EQ(typing_refusal(field, h.app()), std::nullopt) << how;
        }
    }
}

// Staging and typing follow different rules: a staged size is kept whole even above the limit and
// left to validation, while the typing filter stops at six digits.
TEST(TicketFields, AStagedQuantityOfAMillionOrMoreGoesInWholeAndItsCheckSaysWhy)
{
    PanelHarness h;
    h.window->resize({ 720, 1400 });
    // The position is put in first, since load_position_for_protect further down gets only the
    // symbol and has to find the size of 1,500,000 itself.
    h.hold({ position("AAPL", 1'500'000) });
    // Positions' Close of the position: a sale of all of it.
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        stage_order(t, { .symbol = "AAPL", .side = core::OrderSide::Sell, .quantity = 1'500'000 }, w, cx);
    });
    h.redraw();
    EXPECT_EQ(h.text(h.read().quantity_input), "1500000") << "nothing of the last order's 100 stays";
    EXPECT_EQ(h.read().side, core::OrderSide::Sell);
    // Validation reads the whole staged number. Cut to six digits it would be 150000, which passes
    // the limit and would silently sell a tenth of the position.
    EXPECT_EQ(validate_ticket_quantity(h.read(), h.app()), "Must be 999,999 or less");
    EXPECT_TRUE(h.drew("Must be 999,999 or less"));
    EXPECT_TRUE(h.drew("1500000"));

    // Protect stages the position's size as well.
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { load_position_for_protect(t, { "AAPL" }, w, cx); });
    h.redraw();
    EXPECT_EQ(h.text(h.read().quantity_input), "1500000");
    EXPECT_EQ(validate_ticket_quantity(h.read(), h.app()), "Must be 999,999 or less");

    // Typing keeps its filter: the field cleared takes six digits at most.
    auto const quantity = h.read().quantity_input;
    // The same seven digits that staging puts in whole lose their last zero when typed.
    features::testing::enter_field_text(h.app(), *h.window, quantity, "1500000", features::testing::FieldEntry::Typed);
    EXPECT_EQ(h.text(quantity), "150000");
}

TEST(TicketCostLine, WarnsWhenTheOrderCostsMoreThanTheBuyingPower)
{
    PanelHarness h;
    EXPECT_FALSE(h.shows("oet-bp")) << "no balance, no buying power text";
    // The order costs 100 × 12.50 = 1,250, so a balance of 1,000 leaves -250, which sets both the
    // negative flag and the warning.
    h.balance(1000);
    auto const line = ticket_cost_line(h.read(), h.app());
    // The three parts are joined into one string for a single comparison. A missing buying power
    // becomes an empty text and fails the comparison instead of being read while absent.
    EXPECT_EQ(line.label + " " + line.amount + " " + line.buying_power.value_or(""),
        "Est. cost $1,250.00 \u00b7 BP left $-250.00");
    EXPECT_TRUE(line.buying_power_negative);
    EXPECT_TRUE(line.over_buying_power);
    for (auto const* text :
        { "Est. cost", "$1,250.00", "\u00b7 BP left $-250.00", "This order costs more than your buying power" })
        EXPECT_TRUE(h.drew(text)) << text;
    EXPECT_EQ(parse_price_text("1.5"), "1.50");

    // The same 1,250 is now a credit. Nothing is taken from the buying power, so the full 1,000 is
    // shown and the warning goes.
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { flip_ticket_side(t, cx); });
    h.redraw();
    auto const sell = ticket_cost_line(h.read(), h.app());
    EXPECT_EQ(sell.label, "Est. credit");
    EXPECT_EQ(sell.buying_power, "\u00b7 BP $1,000.00");
    EXPECT_FALSE(sell.over_buying_power);
    EXPECT_FALSE(h.drew("This order costs more than your buying power"));

    h.t.click(*h.window, gui::ElementId("oet-details"));
    h.redraw();
    EXPECT_TRUE(h.read().details_open);
    for (auto const* text : { "Smart route", "\u2022\u2022\u2022\u2022 6789", "Default" })
        EXPECT_TRUE(h.drew(text)) << text;
}

// Runs as one session on one harness, where each click builds on the state left by the one before:
// the step up gives 501 only because the preset has just set 500.
TEST(TicketForm, DrawsTheFieldsPresetsAndReferenceChipsOfAStockOrder)
{
    PanelHarness h;
    for (auto const* text :
        { "Order class", "Quantity", "Limit price", "Buy 100 shares", "Held", "1", "10", "100", "500" })
        EXPECT_TRUE(h.drew(text)) << text;
    // The indexes in the ids start at 0, so preset 3 is the fourth, 500. There are three price
    // chips, so index 2 is the last and index 3 must not exist.
    EXPECT_TRUE(h.shows(gui::ElementId("oet-qty-preset", 3)));
    EXPECT_TRUE(h.shows(gui::ElementId("oet-price-chip", 2)));
    EXPECT_FALSE(h.shows(gui::ElementId("oet-price-chip", 3)));
    EXPECT_TRUE(h.shows("oet-add-tp")) << "a new single order offers its exits";

    h.t.click(*h.window, gui::ElementId("oet-qty-preset", 3));
    EXPECT_EQ(h.text(h.read().quantity_input), "500");
    h.t.click(*h.window, gui::ElementId("oet-qty", 1));
    EXPECT_EQ(h.text(h.read().quantity_input), "501");
    // Index 1 of the type control is the market order. Index 0, clicked further down, brings back
    // the limit order and with it the price chips.
    h.t.click(*h.window, gui::ElementId("oet-type", 1));
    h.redraw();
    EXPECT_EQ(h.read().order_type, core::OrderType::Market);
    EXPECT_FALSE(h.shows(gui::ElementId("oet-price", 0))) << "a market order has no price column";

    // The mid of 12.40 and 12.60 is 12.50, and the chip at index 2 writes the ask, 12.60, into the
    // price field.
    h.quote("AAPL", 12.40, 12.60);
    h.t.click(*h.window, gui::ElementId("oet-type", 0));
    h.redraw();
    EXPECT_TRUE(h.drew("12.50")) << "the mid chip";
    h.t.click(*h.window, gui::ElementId("oet-price-chip", 2));
    EXPECT_EQ(h.text(h.read().price_input), "12.60");

    // One exit turns the single order into an OTO, and the stop loss is still offered as a second
    // exit.
    h.t.click(*h.window, "oet-add-tp");
    h.redraw();
    EXPECT_TRUE(h.read().take_profit_input.enabled);
    EXPECT_TRUE(h.drew("Exits"));
    EXPECT_TRUE(h.drew("OTO"));
    EXPECT_TRUE(h.shows("oet-add-sl"));
}

TEST(TicketForm, ShowsTheEmptyStateWithoutASymbol)
{
    TicketHarness h;
    // This harness draws an empty root unless told otherwise, so the fonts are loaded and
    // draw_panel is set before the refresh that draws the panel for the first time.
    kit::testing::load_fonts_and_icons(h.t);
    h.draw_panel = true;
    h.window->refresh();
    h.t.run_until_parked();
    EXPECT_TRUE(features::testing::drew_text(*h.window, h.app(), "No order started"));
    auto const face = footer_face(h.read(), h.app());
    EXPECT_EQ(face.text, "Review Buy order");
    EXPECT_FALSE(face.enabled) << "nothing to review without a symbol";
    // The click is sent although the face is disabled, to show that the button itself ignores it
    // and the stage stays Form.
    h.t.click(*h.window, "oet-submit");
    h.t.run_until_parked();
    EXPECT_TRUE(std::holds_alternative<stage::Form>(h.read().stage))
        << "a click on the empty ticket's Review does nothing";
}

TEST(TicketTitleLine, TitlesStopOrdersByTheirStop)
{
    struct Case {
        core::OrderType type;
        std::optional<double> limit;
        char const* expected;
    };
    // The three cases cover a stop alone, a limit with a stop, and a limit alone. The price after
    // "at" is the limit where there is one, and the stop is named separately.
    for (auto const& [type, limit, expected] : std::array<Case, 3> { {
             { core::OrderType::Stop, std::nullopt, "Sell 10 XYZ stop at $45.00 \u00b7 DAY" },
             { core::OrderType::StopLimit, 44.5, "Sell 10 XYZ at $44.50, stop $45.00 \u00b7 DAY" },
             { core::OrderType::Limit, 46.0, "Sell 10 XYZ at $46.00 \u00b7 DAY" },
         } }) {
        TicketHarness h;
        h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
            UpdatableOrder order;
            order.order_id = "o-1";
            order.symbol = "XYZ";
            order.quantity = 10;
            order.side = core::OrderSide::Sell;
            order.order_type = type;
            order.limit_price = limit;
            // A plain limit order gets no stop price and the other two get 45. The optional is
            // spelled out because nullopt and a bare number have no common type in a conditional
            // expression.
            order.stop_price = type == core::OrderType::Limit ? std::nullopt : std::optional<double>(45);
            load_order_for_update(t, order, w, cx);
        });
        EXPECT_EQ(ticket_order_summary_line(h.read(), h.app()), expected);
    }
}

// The title depends on the target alone, so no ticket or window is needed.
TEST(TicketTitle, FollowsTheTarget)
{
    EXPECT_EQ(ticket_title(target::New {}), "Order Ticket");
    EXPECT_EQ(ticket_title(target::Protect {}), "Protect position");
    EXPECT_EQ(ticket_title(target::Update {}), "Update order");
}

TEST(TicketCostLine, TheEstimateIsOfThePriceTheFieldAndTheButtonShow)
{
    PanelHarness h;
    kit::bind_text_input_keys(h.app());
    h.type_into(h.read().quantity_input, "5");
    kit::focus_input(h.read().price_input.read(h.app()), *h.window);
    h.redraw();
    // Each "up" adds 0.01 to the focused price, so two of them take 12.50 to 12.52.
    h.t.press(*h.window, "up up");
    h.redraw();
    EXPECT_EQ(h.text(h.read().price_input), "12.52");
    EXPECT_TRUE(h.drew("$62.60")) << "5 \u00d7 12.52 after two steps up";
    EXPECT_TRUE(h.drew("Review \u00b7 Buy 5 AAPL @ 12.52 Lmt Day"));

    // A ticket that follows the live price writes it into the field and estimates it in one frame.
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { stage_order(t, { .symbol = "AAPL", .quantity = 5 }, w, cx); });
    // The price field still has the focus from the steps above. The blur takes it away before the
    // quote arrives, so the live price is not tested against a field in use.
    h.window->blur();
    h.quote("AAPL", 187.51, 187.55);
    h.redraw();
    auto const price = h.text(h.read().price_input);
    // Stops the test here if no price was written, since std::stod throws on an empty text.
    ASSERT_FALSE(price.empty());
    // The expected amount is worked out from the field's own text, not from a fixed number, so the
    // test holds whichever price the ticket derives from the quote.
    EXPECT_TRUE(h.drew(format_amount_or_dash(std::stod(price) * 5))) << "the estimate of " << price;
    EXPECT_TRUE(h.drew("Review \u00b7 Buy 5 AAPL @ " + price + " Lmt Day"));
}

} // namespace
} // namespace kovex::features::order_ticket

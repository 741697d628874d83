// The ticket's screens drawn in a headless window: the footer's faces, the form's fields and
// presets, the cost line with the buying power, Details, the preview's figures and chips, the
// exits summary and the titles of stop orders.
#include "kit_harness.h"
#include "ticket_harness.h"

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

using testing::position;
using testing::TicketHarness;

// A ticket drawn as its own panel, AAPL staged as a limit buy of 100 at 12.50.
struct PanelHarness : TicketHarness {
    // Leaves the panel already drawn with the staged order, so a test can ask for drawn texts and
    // elements, or click them, straight away. The fonts, the window's size and draw_panel are set
    // first because the closing redraw depends on them.
    PanelHarness()
    {
        kit::testing::load_fonts_and_icons(t);
        window->resize({ 340, 1400 });
        draw_panel = true;
        act([](OrderTicket& t, gui::Window& w, auto& cx) {
            stage_order(t, { .symbol = "AAPL", .price = 12.5, .quantity = 100 }, w, cx);
        });
        redraw();
    }

    // Redraws the window and then runs the queued work until nothing is left. The tests call it
    // after changing the ticket through act and before asking what was drawn; balance calls it
    // itself.
    void redraw()
    {
        window->refresh();
        t.run_until_parked();
    }

    // Looks for the text as one drawn run. A sentence that wraps over two lines is not found
    // whole, so the tests that look for long notes widen the window first.
    bool drew(std::string const& text) { return features::testing::drew_text(*window, app(), text); }
    bool shows(gui::ElementId const& id) { return t.element(*window, id) != nullptr; }

    // Gives the account a balance and redraws. Stock and option buying power get the same figure,
    // so an expected amount doesn't depend on which of the two the ticket reads.
    void balance(double stock_power)
    {
        core::AccountBalance record;
        // The last four digits matter: the Details test expects this account drawn as four bullets
        // and 6789.
        record.account_number = "12346789";
        record.stock_buying_power = stock_power;
        record.option_buying_power = stock_power;
        stores.balance.update(app(), [&](app::AccountBalanceStore& store, gui::Context<app::AccountBalanceStore>& cx) {
            app::set_balances(store, record, cx);
        });
        redraw();
    }
};

TEST(TicketFields, ARefusedKeystrokeOrPasteKeepsTheTextAndTheFieldSaysWhyWithoutTakingTheFocus)
{
    PanelHarness h;
    // Wide enough that each note stands on one line (a glyph run of its own).
    h.window->resize({ 720, 1400 });
    // This is a handle to the input, not its text, so one copy made here still reads the current
    // text after each edit below.
    auto const quantity = h.read().quantity_input;
    kit::focus_input(quantity.read(h.app()), *h.window);
    h.redraw();
    // Seven characters are typed into a field that takes six digits: 100000 stays and the last
    // zero is refused, which is what brings up the note.
    features::testing::enter_field_text(h.app(), *h.window, quantity, "1000000", features::testing::FieldEntry::Typed);
    h.redraw();
    EXPECT_EQ(h.text(quantity), "100000") << "typing stops at the filter's six digits";
    EXPECT_TRUE(h.drew("At most 6 digits before the point"));
    EXPECT_TRUE(kit::input_focus_handle(quantity.read(h.app())).is_focused(*h.window));

    // A paste is taken or refused as a whole, unlike typed keys, which are judged one by one. The
    // exponent and the grouping commas each refuse the entire text, so the 100000 typed before
    // stays and the paste's reason takes the place of the typing one.
    for (std::string const pasted : { "1e308", "1,000,000" }) {
        features::testing::enter_field_text(
            h.app(), *h.window, quantity, pasted, features::testing::FieldEntry::Pasted);
        h.redraw();
        EXPECT_EQ(h.text(quantity), "100000") << pasted;
        EXPECT_TRUE(h.drew("Paste refused: not a number")) << pasted;
        EXPECT_FALSE(h.drew("At most 6 digits before the point")) << pasted;
        EXPECT_TRUE(kit::input_focus_handle(quantity.read(h.app())).is_focused(*h.window)) << pasted;
    }

    // A key the filter takes after it keeps the reason said; the field cleared ends it.
    h.act([&](OrderTicket&, gui::Window& w, auto&) {
        quantity.update(h.app(), [&](kit::InputState& state, gui::Context<kit::InputState>& icx) {
            // The range starts and ends at the text's length, so it replaces nothing and adds the
            // point at the end: 100000 becomes "100000.". The edit is made directly because
            // enter_field_text would put a new text in place of the old one.
            kit::edit_range(state, state.text.size(), state.text.size(), ".", kit::EditKind::Typing, w, icx);
        });
    });
    h.redraw();
    EXPECT_EQ(h.text(quantity), "100000.");
    EXPECT_TRUE(h.drew("Paste refused: not a number"));
    // Entering an empty text clears the field, and with the text gone there is nothing left for
    // the reason to explain.
    features::testing::enter_field_text(h.app(), *h.window, quantity, "", features::testing::FieldEntry::Typed);
    h.redraw();
    EXPECT_FALSE(h.drew("Paste refused: not a number"));

    // The price field says its own bound.
    auto const price = h.read().price_input;
    // Eight digits are typed and seven stay: the price field allows one digit more before the
    // point than the quantity field.
    features::testing::enter_field_text(h.app(), *h.window, price, "12345678", features::testing::FieldEntry::Typed);
    h.redraw();
    EXPECT_EQ(h.text(price), "1234567");
    EXPECT_TRUE(h.drew("At most 7 digits before the point"));
}

// How a text whose keys the filter refused in part stops being the one typed.
enum class TypedTextEnd { Cleared, Left, Pasted, Staged };

// Runs each of the five typed texts against each of the four ways its reason can end, with a new
// harness for every pair so that no reason or focus carries over from the one before.
TEST(TicketFields, AKeyRefusedInsideATypedTextKeepsItsReasonUntilTheTextIsClearedReplacedOrLeft)
{
    // The cases name their field instead of holding an input, because the inputs belong to a
    // ticket that is created anew inside the loops.
    enum class Field { Quantity, Price, TakeProfit };
    struct Case {
        Field field;
        std::string keys;
        std::string kept;
        std::string reason;
    };
    auto const input_of = [](OrderTicket const& t, Field field) {
        switch (field) {
        case Field::Quantity: return t.quantity_input;
        case Field::Price: return t.price_input;
        case Field::TakeProfit: return t.take_profit_input.input;
        }
        // The switch returns for each enumerator, so this line only gives the function a result
        // for a value outside the enum.
        return t.quantity_input;
    };
    // Refused keys drop out and the rest goes in. "12,5" loses its comma and becomes 125; "1e308"
    // loses only the e when typed, though pasting it is refused whole. In "10000000.5" the eighth
    // digit is dropped and ".5" still goes in, giving 1000000.5, so the reason has to outlast keys
    // accepted after the refused one.
    for (auto const& c : std::vector<Case> {
             { Field::Quantity, "12,5", "125", "Digits only" },
             { Field::Quantity, "1e308", "1308", "Digits only" },
             { Field::Price, "10000000.5", "1000000.5", "At most 7 digits before the point" },
             { Field::Price, "6-10", "610", "Digits only" },
             { Field::TakeProfit, "-600", "600", "Digits only" },
         }) {
        for (auto const end :
            { TypedTextEnd::Cleared, TypedTextEnd::Left, TypedTextEnd::Pasted, TypedTextEnd::Staged }) {
            // The end appears in failure messages as its enum number: 0 is Cleared, 1 Left, 2
            // Pasted and 3 Staged.
            auto const how = c.keys + " then end " + std::to_string(static_cast<int>(end));
            PanelHarness h;
            h.window->resize({ 720, 1400 });
            // The take profit is switched on with a price as its value in every case, so its field
            // is ready for the rows that type into it and the other rows start from the same form.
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
            EXPECT_TRUE(h.drew(c.reason)) << "the reason stands under the field while its text is there: " << how;

            switch (end) {
            case TypedTextEnd::Cleared:
                features::testing::enter_field_text(
                    h.app(), *h.window, field, "", features::testing::FieldEntry::Typed);
                break;
            case TypedTextEnd::Left:
                // The focus has to go to a different field to count as leaving: from the quantity
                // it goes to the price, from the price or the take profit to the quantity.
                kit::focus_input(
                    input_of(h.read(), c.field == Field::Quantity ? Field::Price : Field::Quantity).read(h.app()),
                    *h.window);
                break;
            case TypedTextEnd::Pasted:
                // This paste is a plain number, so it is accepted and replaces the typed text. A
                // refused paste would put up a reason of its own instead.
                features::testing::enter_field_text(
                    h.app(), *h.window, field, "7", features::testing::FieldEntry::Pasted);
                break;
            case TypedTextEnd::Staged:
                h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
                    stage_order(t, { .symbol = "AAPL", .price = 12.5, .quantity = 100 }, w, cx);
                    // The take profit is switched on again after staging, so that for its row the
                    // missing reason can't be explained by an exit that is merely switched off.
                    set_exit_enabled(t, ExitKind::TakeProfit, true, w, cx);
                });
                break;
            }
            h.redraw();
            EXPECT_FALSE(h.drew(c.reason)) << how;
            // The stored refusal is checked as well as the drawing: a reason that was only hidden
            // could come back with a later draw.
            EXPECT_EQ(typing_refusal(field, h.app()), std::nullopt) << how;
        }
    }
}

// Staging writes the quantity without the typing filter. Cut to six digits, 1,500,000 would turn
// into a plausible order for 150,000, so the whole number goes in and validation refuses it.
TEST(TicketFields, AStagedQuantityOfAMillionOrMoreGoesInWholeAndItsCheckSaysWhy)
{
    PanelHarness h;
    h.window->resize({ 720, 1400 });
    // The position is as large as the sale, so both the close and the protect below start from the
    // same 1,500,000 shares.
    h.hold({ position("AAPL", 1'500'000) });
    // Positions' Close of the position: a sale of all of it.
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        stage_order(t, { .symbol = "AAPL", .side = core::OrderSide::Sell, .quantity = 1'500'000 }, w, cx);
    });
    h.redraw();
    EXPECT_EQ(h.text(h.read().quantity_input), "1500000") << "nothing of the last order's 100 stays";
    EXPECT_EQ(h.read().side, core::OrderSide::Sell);
    // The check's bound, 999,999, is the largest whole number that six typed digits can make, so
    // the filter and the validation agree on the range.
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
    // The typed text replaces the staged one and meets the filter: of the seven digits of 1500000
    // the first six stay, giving 150000.
    features::testing::enter_field_text(h.app(), *h.window, quantity, "1500000", features::testing::FieldEntry::Typed);
    EXPECT_EQ(h.text(quantity), "150000");
}

TEST(TicketFooter, NamesTheOrderItWillReviewAndTheBusyStates)
{
    PanelHarness h;
    // The face is checked twice, as the value footer_face works out and as the text in the window,
    // so a footer drawn from something else would be noticed.
    EXPECT_EQ(footer_face(h.read(), h.app()).text, "Review \u00b7 Buy 100 AAPL @ 12.50 Lmt Day");
    EXPECT_TRUE(h.drew("Review \u00b7 Buy 100 AAPL @ 12.50 Lmt Day"));
    EXPECT_TRUE(h.shows("oet-submit"));

    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        // Choosing the OTOCO class creates the two children. The class is then overwritten in the
        // field itself, which leaves both children in place, and the label's "+ 2" is their count.
        set_order_class(t, core::LinkKind::Otoco, w, cx);
        t.order_class = core::LinkKind::Oto; // two children under an OTO label, as the label reads them
    });
    ASSERT_EQ(h.read().linked_children.size(), 2u);
    EXPECT_EQ(footer_face(h.read(), h.app()).text, "Review \u00b7 OTO \u00b7 Buy 100 AAPL @ 12.50 Lmt Day + 2");

    struct Case {
        TicketStage stage;
        bool update;
        char const* text;
    };
    // Sending reads differently by target: an update says Updating and a new order Placing. The
    // other rows use a new order as their target.
    for (auto const& [stage, update, text] : std::array<Case, 4> { {
             { stage::Sending {}, true, "Updating\u2026" },
             { stage::Sending {}, false, "Placing\u2026" },
             { stage::PreviewRequested {}, false, "Previewing\u2026" },
             { stage::CancellingExits {}, false, "Cancelling old exits\u2026" },
         } }) {
        // The stage is set directly, so no command has to be sent or answered to reach it. The
        // class goes back to Single because the OTO of the step above would otherwise remain on
        // the ticket.
        h.act([&](OrderTicket& t, gui::Window&, auto&) {
            t.order_class = core::LinkKind::Single;
            t.target = update ? TicketTarget(target::Update {}) : TicketTarget(target::New {});
            t.stage = stage;
        });
        h.redraw();
        auto const face = footer_face(h.read(), h.app());
        EXPECT_EQ(face, (FooterFace { "oet-busy", text, false, false })) << text;
        EXPECT_TRUE(h.shows("oet-busy")) << text;
        EXPECT_FALSE(h.shows("oet-submit")) << text;
        h.t.click(*h.window, gui::ElementId("oet-busy"));
        // Comparing the variant's index tells which stage the ticket is in, not what the stage
        // holds. That is enough to show that the click didn't move it on.
        EXPECT_EQ(h.read().stage.index(), stage.index()) << "a busy face takes no press: " << text;
    }
}

// Takes one ticket through several previews in turn: a plain cost, a credit, a bracket with its
// effect on buying power, and one with errors that must block the confirmation.
TEST(TicketPreview, ShowsTheTotalItsBreakdownAndOneChipPerError)
{
    PanelHarness h;
    core::PreviewCosts costs;
    // Only the cost is filled in, so the expected breakdown also shows that an unset commission
    // counts as zero: $100.00 + $0.00.
    costs.estimated_cost = 100;
    h.act([&](OrderTicket& t, gui::Window&, auto&) { t.stage = stage::Preview { costs }; });
    h.redraw();
    EXPECT_EQ(preview_total_text(costs), "$100.00");
    EXPECT_EQ(preview_breakdown_text(costs), "$100.00 + $0.00 commission");
    EXPECT_TRUE(h.drew("$100.00"));
    EXPECT_TRUE(h.drew("$100.00 + $0.00 commission"));
    EXPECT_TRUE(footer_face(h.read(), h.app()).enabled);

    // A credit's negative amounts read alike in the total, the breakdown and the fields, the total
    // summed in exact cents.
    core::PreviewCosts credit;
    // The total is -937.76 + 0.01 = -937.75. In these amounts the minus stands after the dollar
    // sign, while format_signed_dollars puts its sign before it.
    credit.estimated_cost = -937.76;
    credit.commission = 0.01;
    credit.buying_power_effect = -12;
    credit.margin = -5;
    h.act([&](OrderTicket& t, gui::Window&, auto&) { t.stage = stage::Preview { credit }; });
    h.redraw();
    for (auto const* text : { "$-937.75", "$-937.76 + $0.01 commission", "$-12.00", "$-5.00" })
        EXPECT_TRUE(h.drew(text)) << text;

    // The buy spends buying power whichever sign the broker writes its effect with; the badge
    // names the group the order goes out as.
    costs.buying_power_effect = -1800;
    h.balance(233'297.96);
    h.hold({});
    h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
        set_exit_enabled(t, ExitKind::StopLoss, true, w, cx);
        set_exit_enabled(t, ExitKind::TakeProfit, true, w, cx);
        auto draft = build_single_order_draft(t, cx.app());
        // A failed assertion here returns from the lambda only. The submission and the stage are
        // then not set, and the test goes on to its next checks.
        ASSERT_TRUE(draft) << draft.error();
        // The badge is read from the prepared submission, so it must be stored for the review to
        // have a group to name. A stop loss and a take profit together make it a bracket.
        t.review_submission = prepare_submission(std::move(*draft), t, cx.app());
        t.stage = stage::Preview { costs };
    });
    h.redraw();
    EXPECT_TRUE(h.drew("$231,497.96"));
    EXPECT_FALSE(h.drew("$235,097.96"));
    EXPECT_EQ(review_class_badge(h.read()), "Bracket");
    EXPECT_TRUE(h.drew("Bracket"));

    // Chips are numbered from 0, so two errors give chips 0 and 1, and the absence of chip 2 shows
    // that no extra one is drawn.
    costs.errors = { "Not enough buying power", "Market closed" };
    h.act([&](OrderTicket& t, gui::Window&, auto&) { t.stage = stage::Preview { costs }; });
    h.redraw();
    EXPECT_TRUE(h.shows(gui::ElementId("oet-preview-error", 0)));
    EXPECT_TRUE(h.shows(gui::ElementId("oet-preview-error", 1)));
    EXPECT_FALSE(h.shows(gui::ElementId("oet-preview-error", 2)));
    auto const face = footer_face(h.read(), h.app());
    EXPECT_EQ(face.id, "oet-confirm");
    EXPECT_FALSE(face.enabled);
    EXPECT_FALSE(face.enter_hint);
    // The clock moves past the short pause that follows the opening of a review, so the click is
    // refused because of the errors and not because it came too early.
    h.t.advance_clock(std::chrono::seconds(1));
    h.t.click(*h.window, gui::ElementId("oet-confirm"));
    EXPECT_TRUE(std::holds_alternative<stage::Preview>(h.read().stage)) << "a disabled confirm sends nothing";
    EXPECT_TRUE(h.take_sent().empty());

    // The errors block only the confirmation; going back to the form still works, so the order can
    // be changed.
    h.t.click(*h.window, gui::ElementId("oet-preview-back"));
    EXPECT_TRUE(std::holds_alternative<stage::Form>(h.read().stage));
}

// The resulting buying power moves by the preview's effect as the broker gives it, never split
// again over the held shares: 100 AAPL sold with 100, 50 (netted to nothing) or none held.
TEST(TicketPreview, TheResultingBuyingPowerMovesByTheEffectAsReceived)
{
    PanelHarness h;
    h.balance(10'000);
    // The staged buy becomes a sale of 100 AAPL. For a sale the sign of the effect counts: a
    // positive effect frees buying power and a negative one uses it.
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { flip_ticket_side(t, cx); });
    struct Case {
        double held;
        double effect;
        char const* resulting;
    };
    // Each result is 10,000 plus the effect: 1,250 gives 11,250, 0 leaves 10,000 and -1,250 gives
    // 8,750. The second and fourth rows hold the same 50 shares with different effects, so the
    // effect alone can explain the difference.
    for (auto const& c : std::array<Case, 4> { {
             { 100, 1250, "$11,250.00" },
             { 50, 0, "$10,000.00" },
             { 0, -1250, "$8,750.00" },
             { 50, 1250, "$11,250.00" },
         } }) {
        // One harness serves all four rows, so the holdings are replaced on each pass. Zero held
        // means an empty list and not a position of size 0.
        h.hold(c.held > 0 ? std::vector { testing::position("AAPL", c.held) } : std::vector<core::PositionRecord> {});
        core::PreviewCosts costs;
        costs.estimated_cost = 1250;
        costs.buying_power_effect = c.effect;
        h.act([&](OrderTicket& t, gui::Window&, auto&) { t.stage = stage::Preview { costs }; });
        h.redraw();
        EXPECT_TRUE(h.drew(c.resulting)) << c.held << " held, effect " << c.effect;
    }
}

TEST(TicketExitsSummary, ShowsEachExitWithItsMoneyAndTheRatio)
{
    // With a basis of 150 and 100 shares, the take profit earns (165 - 150) x 100 = 1,500 and the
    // stop loss costs (150 - 140) x 100 = 1,000. Reward to risk is therefore 15 to 10, or 1.50.
    ExitFigures const figures { .take_profit = 165,
        .stop_loss = 140,
        .base = 150,
        .basis = 150,
        .quantity = 100,
        .multiplier = 1,
        .exit_side = core::OrderSide::Sell };
    EXPECT_EQ(exit_summary_rows(figures),
        (std::vector<SummaryRow> { { "Take profit", "Sell at $165.00 \u00b7 +$1,500.00" },
            { "Stop loss", "Sell at $140.00 \u00b7 \u2212$1,000.00" } }));
    EXPECT_EQ(reward_risk_text(figures), "1.50 : 1");

    auto wrong_side = figures;
    // A sale at 145 is below the base of 150, so it is no profit for a long position. There is
    // then no ratio at all, not a negative one.
    wrong_side.take_profit = 145;
    EXPECT_EQ(reward_risk_text(wrong_side), std::nullopt);
    auto no_basis = figures;
    // Without a basis the gain can't be worked out, so the row stops after its price. An exit
    // without a price has no row.
    no_basis.basis.reset();
    no_basis.stop_loss.reset();
    EXPECT_EQ(exit_summary_rows(no_basis), (std::vector<SummaryRow> { { "Take profit", "Sell at $165.00" } }));
    auto option = figures;
    // The gain is (0.125 - 0.1) x 3 contracts x 100 = 7.50. The price is drawn with four decimals,
    // because two would lose its half cent.
    option.take_profit = 0.125;
    option.basis = 0.1;
    option.quantity = 3;
    option.multiplier = 100;
    option.stop_loss.reset();
    EXPECT_EQ(exit_summary_rows(option).front().value, "Sell at $0.1250 \u00b7 +$7.50");
    // Zero takes the plus sign. Negative amounts use the true minus character U+2212, so a test
    // that expects an ordinary hyphen here would fail.
    EXPECT_EQ(format_signed_dollars(0), "+$0.00");
    EXPECT_EQ(format_signed_dollars(-1234.5), "\u2212$1,234.50");
}

TEST(TicketCostLine, WarnsWhenTheOrderCostsMoreThanTheBuyingPower)
{
    PanelHarness h;
    EXPECT_FALSE(h.shows("oet-bp")) << "no balance, no buying power text";
    h.balance(1000);
    // The order costs 100 x 12.50 = 1,250 against a buying power of 1,000, which leaves -250. The
    // amount below zero is shown as it is and also sets both warning flags.
    auto const line = ticket_cost_line(h.read(), h.app());
    EXPECT_EQ(line.label + " " + line.amount + " " + line.buying_power.value_or(""),
        "Est. cost $1,250.00 \u00b7 BP left $-250.00");
    EXPECT_TRUE(line.buying_power_negative);
    EXPECT_TRUE(line.over_buying_power);
    for (auto const* text :
        { "Est. cost", "$1,250.00", "\u00b7 BP left $-250.00", "This order costs more than your buying power" })
        EXPECT_TRUE(h.drew(text)) << text;
    EXPECT_EQ(parse_price_text("1.5"), "1.50");

    // The same order as a sale brings money in: the label changes to a credit, the buying power
    // stays at 1,000 without the word "left", and the warning goes.
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { flip_ticket_side(t, cx); });
    h.redraw();
    auto const sell = ticket_cost_line(h.read(), h.app());
    EXPECT_EQ(sell.label, "Est. credit");
    EXPECT_EQ(sell.buying_power, "\u00b7 BP $1,000.00");
    EXPECT_FALSE(sell.over_buying_power);
    EXPECT_FALSE(h.drew("This order costs more than your buying power"));

    // The route, the masked account and the remaining default are looked for only once the click
    // has opened Details and the panel has been drawn again.
    h.t.click(*h.window, gui::ElementId("oet-details"));
    h.redraw();
    EXPECT_TRUE(h.read().details_open);
    for (auto const* text : { "Smart route", "\u2022\u2022\u2022\u2022 6789", "Default" })
        EXPECT_TRUE(h.drew(text)) << text;
}

TEST(TicketForm, DrawsTheFieldsPresetsAndReferenceChipsOfAStockOrder)
{
    PanelHarness h;
    for (auto const* text :
        { "Order class", "Quantity", "Limit price", "Buy 100 shares", "Held", "1", "10", "100", "500" })
        EXPECT_TRUE(h.drew(text)) << text;
    // Indexes start at 0: preset 3 is the fourth and last expected quantity, 500, and chip 2 is
    // the third price chip. The missing chip 3 shows that there are only three.
    EXPECT_TRUE(h.shows(gui::ElementId("oet-qty-preset", 3)));
    EXPECT_TRUE(h.shows(gui::ElementId("oet-price-chip", 2)));
    EXPECT_FALSE(h.shows(gui::ElementId("oet-price-chip", 3)));
    EXPECT_TRUE(h.shows("oet-add-tp")) << "a new single order offers its exits";

    h.t.click(*h.window, gui::ElementId("oet-qty-preset", 3));
    EXPECT_EQ(h.text(h.read().quantity_input), "500");
    // The button with index 1 steps the quantity up by one from the preset just chosen, 500 to
    // 501, so the step works from the field's current text.
    h.t.click(*h.window, gui::ElementId("oet-qty", 1));
    EXPECT_EQ(h.text(h.read().quantity_input), "501");
    // In the order type control, index 1 is Market and index 0 is Limit. The test goes to Market
    // and later returns to Limit, because only the latter has a price field to fill.
    h.t.click(*h.window, gui::ElementId("oet-type", 1));
    h.redraw();
    EXPECT_EQ(h.read().order_type, core::OrderType::Market);
    EXPECT_FALSE(h.shows(gui::ElementId("oet-price", 0))) << "a market order has no price column";

    // The mid is (12.40 + 12.60) / 2 = 12.50, and the third chip puts the ask, 12.60, into the
    // price field.
    h.quote("AAPL", 12.40, 12.60);
    h.t.click(*h.window, gui::ElementId("oet-type", 0));
    h.redraw();
    EXPECT_TRUE(h.drew("12.50")) << "the mid chip";
    h.t.click(*h.window, gui::ElementId("oet-price-chip", 2));
    EXPECT_EQ(h.text(h.read().price_input), "12.60");

    // One exit makes the order an OTO, and the stop loss is still on offer. With both exits on,
    // the order would be a bracket, as the preview test shows.
    h.t.click(*h.window, "oet-add-tp");
    h.redraw();
    EXPECT_TRUE(h.read().take_profit_input.enabled);
    EXPECT_TRUE(h.drew("Exits"));
    EXPECT_TRUE(h.drew("OTO"));
    EXPECT_TRUE(h.shows("oet-add-sl"));
}

TEST(TicketForm, ShowsTheEmptyStateWithoutASymbol)
{
    // The plain harness is used because PanelHarness stages AAPL in its constructor, and this test
    // needs a ticket without a symbol. The fonts and the first draw must therefore be set up here.
    TicketHarness h;
    kit::testing::load_fonts_and_icons(h.t);
    h.draw_panel = true;
    h.window->refresh();
    h.t.run_until_parked();
    EXPECT_TRUE(features::testing::drew_text(*h.window, h.app(), "No order started"));
    auto const face = footer_face(h.read(), h.app());
    EXPECT_EQ(face.text, "Review Buy order");
    EXPECT_FALSE(face.enabled) << "nothing to review without a symbol";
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
            // A limit order gets no stop price, so its title has no stop to mention. The two stop
            // types share 45 and differ only in whether a limit stands beside it.
            order.stop_price = type == core::OrderType::Limit ? std::nullopt : std::optional<double>(45);
            load_order_for_update(t, order, w, cx);
        });
        EXPECT_EQ(ticket_order_summary_line(h.read(), h.app()), expected);
    }
}

TEST(TicketTitle, FollowsTheTarget)
{
    EXPECT_EQ(ticket_title(target::New {}), "Order Ticket");
    EXPECT_EQ(ticket_title(target::Protect {}), "Protect position");
    EXPECT_EQ(ticket_title(target::Update {}), "Update order");
}

// A long 100 XYZ loaded to protect with both exits on, its stores loaded and its last trade at 50.
void protect_xyz(PanelHarness& h)
{
    h.hold({ position("XYZ", 100, 48) });
    // The fourth value is the last trade. Without it the exits can't be saved, which the test of
    // the protect form's problems relies on.
    h.quote("XYZ", 49.90, 50.10, 50.00);
    // An empty list still counts as loaded orders. If this call is left out, a save is refused
    // with "Orders are still loading".
    h.set_orders({});
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { load_position_for_protect(t, { "XYZ" }, w, cx); });
    h.type_into(h.read().quantity_input, "100");
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        set_exit_enabled(t, ExitKind::TakeProfit, true, w, cx);
        set_exit_enabled(t, ExitKind::StopLoss, true, w, cx);
    });
}

TEST(TicketExitsSummary, AProtectReviewShowsThePlanItWillPlaceNotTheFieldsNow)
{
    PanelHarness h;
    protect_xyz(h);
    // The summary is kept from before the submit, so the reviewed one can be compared with the
    // plan made from the untouched fields.
    auto const planned = ticket_exits_summary(h.read(), h.app());
    ASSERT_TRUE(planned);
    ASSERT_EQ(planned->exits.size(), 2u);

    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, false, w, cx); });
    ASSERT_TRUE(std::holds_alternative<stage::Review>(h.read().stage));
    // The text is changed while the review is open, which only a test can do this directly. A
    // summary read from the live fields would now follow the 10 and differ from the plan.
    h.type_into(h.read().take_profit_input.input, "10");
    auto const reviewed = ticket_exits_summary(h.read(), h.app());
    ASSERT_TRUE(reviewed);
    EXPECT_EQ(reviewed->exits, planned->exits) << "the review keeps what the save will place";
    h.redraw();
    EXPECT_TRUE(h.drew(planned->exits.front().value));

    h.act([](OrderTicket& t, gui::Window&, auto& cx) { back_to_form(t, cx); });
    auto const edited = ticket_exits_summary(h.read(), h.app());
    ASSERT_TRUE(edited);
    EXPECT_NE(edited->exits.front(), planned->exits.front()) << "back in the form it follows the fields";
}

TEST(TicketProtectForm, ListsWhatKeepsTheExitsFromBeingSaved)
{
    // Each row leaves out one condition for saving exits and meets the other: loaded orders in the
    // first, a last trade in the second. The message drawn can then have only that cause.
    struct Case {
        bool orders_loaded;
        std::optional<double> last;
        char const* problem;
    };
    for (auto const& [orders_loaded, last, problem] : std::array<Case, 2> { {
             { false, 50.0, "Orders are still loading" },
             { true, std::nullopt, "No last trade for XYZ yet" },
         } }) {
        PanelHarness h;
        h.hold({ position("XYZ", 100, 48) });
        h.quote("XYZ", 49.90, 50.10, last);
        if (orders_loaded)
            h.set_orders({});
        h.act([](OrderTicket& t, gui::Window& w, auto& cx) { load_position_for_protect(t, { "XYZ" }, w, cx); });
        h.type_into(h.read().quantity_input, "100");
        h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
            set_exit_enabled(t, ExitKind::StopLoss, true, w, cx);
            // The refused submit leaves the ticket in the form, where the reason is drawn, instead
            // of opening a review.
            submit_ticket(t, false, w, cx);
        });
        h.redraw();
        EXPECT_TRUE(std::holds_alternative<stage::Form>(h.read().stage)) << problem;
        EXPECT_TRUE(h.drew(problem)) << problem;
    }
}

TEST(TicketExitsSection, AnExitRowShowsTheFirstProblemOfItsOwnOrder)
{
    PanelHarness h;
    protect_xyz(h);
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { set_exit_mode(t, ExitKind::TakeProfit, ExitMode::Price, cx); });
    // The last trade is 50, so selling the long position at 45 is on the wrong side for a take
    // profit. The stop loss is left alone and must show no problem of its own.
    h.type_into(h.read().take_profit_input.input, "45");
    h.redraw();
    // No save has been tried yet, so this flag is still off. The row must show its problem without
    // waiting for it.
    ASSERT_FALSE(h.read().show_field_errors);
    auto const issues = plan_exits(h.read(), h.app());
    auto const message = first_exit_problem(issues, ExitKind::TakeProfit);
    ASSERT_TRUE(message) << "a take profit under the market of a long";
    EXPECT_FALSE(first_exit_problem(issues, ExitKind::StopLoss));
    EXPECT_TRUE(h.drew(*message)) << "shown under the take profit before any save";
}

TEST(TicketExitsSection, AfterAFailedSaveAnExitsProblemStaysUnderItsRowAndIsNotRepeatedAsAChip)
{
    PanelHarness h;
    protect_xyz(h);
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { set_exit_mode(t, ExitKind::TakeProfit, ExitMode::Price, cx); });
    h.type_into(h.read().take_profit_input.input, "45");
    // Trying to save with the bad price is what turns show_field_errors on; the problem could then
    // be shown both under its row and among the chips.
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, false, w, cx); });
    h.redraw();
    ASSERT_TRUE(h.read().show_field_errors) << "the save was refused";
    auto const message = first_exit_problem(plan_exits(h.read(), h.app()), ExitKind::TakeProfit);
    ASSERT_TRUE(message);
    // The count is exactly one: none would mean that the row lost its message, two that it is
    // repeated elsewhere in the panel.
    EXPECT_EQ(features::testing::drawn_text_count(*h.window, h.app(), *message), 1u) << *message;
    auto const chips = ticket_frame(h.read(), false, h.app()).exit_problems;
    EXPECT_EQ(std::count(chips.begin(), chips.end(), *message), 0) << "the chips leave it to the row";
}

TEST(TicketFooter, APressPlacesDirectlyExactlyWhenTheFooterSaysPlace)
{
    PanelHarness h;
    ASSERT_FALSE(h.read().skip_preview);
    h.t.click(*h.window, gui::ElementId("oet-skip-preview"));
    EXPECT_TRUE(h.read().skip_preview);
    EXPECT_TRUE(storage::prefs_order_defaults(*h.prefs).skip_preview) << "the setting is stored";
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        // 3,000 x 12.50 = 37,500 is over the amount above which an order is reviewed even with the
        // preview switched off. The 100 shares below come to 1,250, and the footer changes from
        // Review to Place.
        stage_order(t, { .symbol = "AAPL", .price = 12.5, .quantity = 3000 }, w, cx);
    });
    h.redraw();
    EXPECT_TRUE(h.drew("Review \u00b7 Buy 3000 AAPL @ 12.50 Lmt Day")) << "37,500 is above the review amount";
    EXPECT_FALSE(h.read().skips_review);

    h.type_into(h.read().quantity_input, "100");
    // The draw must come between the typing and the press, because it is the draw that sets
    // skips_review, the decision the press then follows.
    h.redraw();
    EXPECT_TRUE(h.drew("Place \u00b7 Buy 100 AAPL @ 12.50 Lmt Day"));
    EXPECT_TRUE(h.read().skips_review) << "the drawing keeps its decision for the press";
    // Commands sent so far are taken out first, so the list read after the click holds only what
    // that click sent.
    h.take_sent();
    h.t.click(*h.window, gui::ElementId("oet-submit"));
    auto const sent = h.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(net::command_name(sent.front()), "PlaceOrder");
}

// A press on the main button takes the focus off the field whose key hints were shown: the
// button stays where it was pressed, so that the release on it is its click.
TEST(TicketFooter, ThePressThatEndsAFieldsKeyHintsLeavesTheButtonUnderThePointer)
{
    PanelHarness h;
    // The hints are drawn only while a field has the focus, so the field is focused before the
    // button's place is measured.
    kit::input_focus_handle(h.read().quantity_input.read(h.app())).focus(*h.window);
    h.redraw();
    ASSERT_TRUE(h.shows("oet-key-hints"));
    auto const before = h.t.bounds(*h.window, "oet-submit");
    ASSERT_TRUE(before);
    gui::Point<gui::Pixels> const middle { before->origin.x + before->size.width / 2,
        before->origin.y + before->size.height / 2 };
    // The press and the release are separate steps with a draw between them, since that draw is
    // where a layout without the hints could shift the button. Both use the point measured before
    // the press.
    h.t.mouse_down(*h.window, middle);
    h.redraw();
    EXPECT_EQ(h.t.bounds(*h.window, "oet-submit"), before) << "the button moved under the pointer";
    h.t.mouse_up(*h.window, middle);
    h.redraw();
    EXPECT_TRUE(std::holds_alternative<stage::PreviewRequested>(h.read().stage))
        << "the release on the button asks for the review's preview";
}

TEST(TicketLinkedOrders, DrawsAChildWithItsContractSideTypeAndQuotes)
{
    PanelHarness h;
    h.quote("AAPL", 12.40, 12.60);
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { set_order_class(t, core::LinkKind::Oto, w, cx); });
    h.redraw();
    ASSERT_EQ(h.read().linked_children.size(), 1u);
    // A child's controls are numbered from its id so that several children don't clash: id x 2
    // plus 0 or 1 for its pairs, and id x 4 plus an index for its order types.
    auto const id = h.read().linked_children.front().id;
    for (auto const* text : { "Child", "Starts when the parent fills completely", "Bid 12.40", "Ask 12.60" })
        EXPECT_TRUE(h.drew(text)) << text;
    EXPECT_TRUE(h.shows(gui::ElementId("oet-linked", id)));
    EXPECT_FALSE(h.shows(gui::ElementId("oet-linked-off", id))) << "an OTO's one child cannot go";

    // In the quote pair the even number is the bid and the odd one the ask, so this click puts
    // 12.60 into the child's price.
    h.t.click(*h.window, gui::ElementId("oet-leg-quote", id * 2 + 1));
    EXPECT_EQ(h.text(h.read().linked_children.front().price_input), "12.60");

    auto const side = h.read().linked_children.front().side;
    // The opposite side is worked out from the current one, so the test holds whichever side a new
    // child starts with. Buy is the even button and Sell the odd one.
    auto const other = side == core::OrderSide::Buy ? core::OrderSide::Sell : core::OrderSide::Buy;
    h.t.click(*h.window, gui::ElementId("oet-linked-side", id * 2 + (other == core::OrderSide::Sell ? 1 : 0)));
    EXPECT_EQ(h.read().linked_children.front().side, other);

    h.t.click(*h.window, gui::ElementId("oet-leg-kind", id * 4 + 1));
    h.redraw();
    EXPECT_EQ(h.read().linked_children.front().order_type, core::OrderType::Market);
    EXPECT_FALSE(h.shows(gui::ElementId("oet-leg-price", id * 2))) << "a market child has no price";
    // The bid is 12.40, so the unchanged 12.60 shows that the click was ignored. Clicking the ask
    // again would prove nothing.
    h.t.click(*h.window, gui::ElementId("oet-leg-quote", id * 2));
    EXPECT_EQ(h.text(h.read().linked_children.front().price_input), "12.60") << "a market child takes no quote";

    h.act([](OrderTicket& t, gui::Window&, auto&) { t.stage = stage::Sending {}; });
    h.redraw();
    // This is the Limit button. The child is a market order, so an accepted click would show as a
    // change of type.
    h.t.click(*h.window, gui::ElementId("oet-leg-kind", id * 4));
    EXPECT_EQ(h.read().linked_children.front().order_type, core::OrderType::Market) << "nothing changes while sending";
}

TEST(TicketLinkedOrders, TheReviewOfAGroupListsItsOrdersAndWhatTheClassMeans)
{
    PanelHarness h;
    h.quote("AAPL", 12.40, 12.60);
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { set_order_class(t, core::LinkKind::Oto, w, cx); });
    // The child is copied, but its inputs are handles to the same fields, so typing through the
    // copy changes the ticket's own child.
    auto const child = h.read().linked_children.front();
    h.type_into(child.quantity_input, "100");
    h.type_into(child.price_input, "13.00");
    // Positions and orders are set to empty lists before the submit, so that both are known when
    // the group is checked.
    h.hold({});
    h.set_orders({});
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, false, w, cx); });
    ASSERT_TRUE(std::holds_alternative<stage::Review>(h.read().stage))
        << validate_ticket(h.read(), h.app()).value_or("not reviewed");
    h.window->resize({ 1400, 1400 }); // each sentence on one line
    h.redraw();
    for (auto const* text : { "Linked orders", "Parent", "Child", "Buy 100 AAPL @ 12.50 Lmt Day",
             "The child order starts working once the parent order has filled completely.",
             "The broker checks the linked orders when they're placed." })
        EXPECT_TRUE(h.drew(text)) << text;

    // The ticket has to leave the review before its class can be changed. The second submit is
    // then of a single order, for which no group is listed.
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { back_to_form(t, cx); });
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { set_order_class(t, core::LinkKind::Single, w, cx); });
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, false, w, cx); });
    h.redraw();
    EXPECT_FALSE(h.drew("Linked orders")) << "a single order has no group to explain";
}

TEST(TicketKeyHints, AChildsPriceOffersTheBidAndAsk)
{
    PanelHarness h;
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { set_order_class(t, core::LinkKind::Oto, w, cx); });
    h.redraw();
    auto const child = h.read().linked_children.front();
    // The child's quantity comes first as the contrast: it has key hints too, but a quote is of
    // use only to a price, so the bid and ask hint must wait for the price field.
    kit::input_focus_handle(child.quantity_input.read(h.app())).focus(*h.window);
    h.redraw();
    EXPECT_TRUE(h.shows("oet-key-hints"));
    EXPECT_FALSE(h.drew("Ask/Bid")) << "not on a child's quantity";
    kit::input_focus_handle(child.price_input.read(h.app())).focus(*h.window);
    h.redraw();
    EXPECT_TRUE(h.drew("Ask/Bid"));
    EXPECT_TRUE(h.drew("Review"));
}

TEST(TicketCostLine, TheEstimateIsOfThePriceTheFieldAndTheButtonShow)
{
    PanelHarness h;
    // The text input's keys are bound here because the up presses below act through these
    // bindings.
    kit::bind_text_input_keys(h.app());
    h.type_into(h.read().quantity_input, "5");
    kit::focus_input(h.read().price_input.read(h.app()), *h.window);
    h.redraw();
    // Each press adds one cent, from 12.50 to 12.52. With 5 shares the estimate is 62.60, and the
    // field, the cost line and the button must all have moved together.
    h.t.press(*h.window, "up up");
    h.redraw();
    EXPECT_EQ(h.text(h.read().price_input), "12.52");
    EXPECT_TRUE(h.drew("$62.60")) << "5 \u00d7 12.52 after two steps up";
    EXPECT_TRUE(h.drew("Review \u00b7 Buy 5 AAPL @ 12.52 Lmt Day"));

    // A ticket that follows the live price writes it into the field and estimates it in one frame.
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { stage_order(t, { .symbol = "AAPL", .quantity = 5 }, w, cx); });
    h.window->blur();
    h.quote("AAPL", 187.51, 187.55);
    h.redraw();
    auto const price = h.text(h.read().price_input);
    ASSERT_FALSE(price.empty());
    // The expected amount is worked out from the text in the field, not from a fixed price, so the
    // check is that the two agree, whichever price of the quote the ticket follows.
    EXPECT_TRUE(h.drew(format_amount_or_dash(std::stod(price) * 5))) << "the estimate of " << price;
    EXPECT_TRUE(h.drew("Review \u00b7 Buy 5 AAPL @ " + price + " Lmt Day"));
}

TEST(TicketKeys, TheKeyboardAloneReviewsGoesBackAndPlacesOnce)
{
    PanelHarness h;
    kit::bind_text_input_keys(h.app());
    h.app().bind_keys(app::order_ticket_focus_bindings());
    auto& window = *h.window;
    // Asks the ticket anew on each call, because the focus moves between the checks.
    auto const submit_focused = [&] { return h.read().submit_focus.is_focused(window); };
    kit::focus_input(h.read().quantity_input.read(h.app()), window);
    h.redraw();
    h.t.press(window, "tab tab");
    ASSERT_TRUE(submit_focused()) << "quantity, price, then the Review control";

    // Enter on the focused control reviews once its release delivers the click.
    h.t.press(window, "enter");
    auto sent = h.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    // The answer has to carry the request's own id, so it is taken from the command that was sent.
    // The second preview below reads its id anew for the same reason.
    auto const preview_id = std::get<net::command::PreviewOrder>(sent[0]).request_id;
    h.answer(net::event::OrderPreviewResult { preview_id, {} });
    h.redraw();
    ASSERT_TRUE(std::holds_alternative<stage::Preview>(h.read().stage));
    EXPECT_TRUE(h.read().focus_handle.is_focused(window)) << "the review takes the focus, so its keys reach it";

    h.t.press(window, "escape");
    EXPECT_TRUE(stage_is_editable(h.read().stage)) << "Escape goes back from the review";
    h.redraw();
    ASSERT_TRUE(submit_focused()) << "back on the form, on the Review control";

    // Space on the control reviews again, and after the review's pause Enter on it places.
    h.t.press(window, "space");
    sent = h.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    h.answer(net::event::OrderPreviewResult { std::get<net::command::PreviewOrder>(sent[0]).request_id, {} });
    h.redraw();
    // The wait comes before the confirming Enter, so that the key isn't pressed while the review
    // has only just opened.
    h.t.advance_clock(std::chrono::milliseconds(300));
    h.t.press(window, "tab");
    ASSERT_TRUE(submit_focused());
    h.t.press(window, "enter");
    sent = h.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<net::command::PlaceOrder>(sent[0]));
    // A second Enter follows before the order is answered. The ticket is already sending, so the
    // key must not send another order.
    h.t.press(window, "enter");
    EXPECT_TRUE(h.take_sent().empty()) << "placed once";
}

} // namespace
} // namespace kovex::features::order_ticket

// The ticket's screens drawn in a headless window: the preview's figures and chips, the exits
// summary, the protect form and review, and the linked orders with their review.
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

TEST(TicketPreview, ShowsTheTotalItsBreakdownAndOneChipPerError)
{
    PanelHarness h;
    core::PreviewCosts costs;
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
    credit.estimated_cost = -937.76;
    credit.commission = 0.01;
    credit.buying_power_effect = -12;
    credit.margin = -5;
    h.act([&](OrderTicket& t, gui::Window&, auto&) { t.stage = stage::Preview { credit }; });
    h.redraw();
    for (auto const* text : { "$-937.75", "$-937.76 + $0.01 commission", "$-12.00", "$-5.00" })
        EXPECT_TRUE(h.drew(text)) << text;

    // The buy's effect, the buying power it uses, comes off the buying power; the badge names the
    // group the order goes out as.
    costs.buying_power_effect = 1800;
    h.balance(233'297.96);
    h.hold({});
    h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
        set_exit_enabled(t, ExitKind::StopLoss, true, w, cx);
        set_exit_enabled(t, ExitKind::TakeProfit, true, w, cx);
        auto draft = build_single_order_draft(t, cx.app());
        ASSERT_TRUE(draft) << draft.error();
        t.review_submission = prepare_submission(std::move(*draft), t, cx.app());
        t.stage = stage::Preview { costs };
    });
    h.redraw();
    EXPECT_TRUE(h.drew("$231,497.96"));
    EXPECT_FALSE(h.drew("$235,097.96"));
    EXPECT_EQ(review_class_badge(h.read()), "Bracket");
    EXPECT_TRUE(h.drew("Bracket"));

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
    h.t.advance_clock(std::chrono::seconds(1));
    h.t.click(*h.window, gui::ElementId("oet-confirm"));
    EXPECT_TRUE(std::holds_alternative<stage::Preview>(h.read().stage)) << "a disabled confirm sends nothing";
    EXPECT_TRUE(h.take_sent().empty());

    h.t.click(*h.window, gui::ElementId("oet-preview-back"));
    EXPECT_TRUE(std::holds_alternative<stage::Form>(h.read().stage));
}

// The resulting buying power is the buying power less the preview's effect as the broker gives
// it, never split again over the held shares: 100 AAPL sold with 100, 50 (netted to nothing) or
// none held, the sale's estimated cost below 0.
TEST(TicketPreview, TheResultingBuyingPowerMovesByTheEffectAsReceived)
{
    PanelHarness h;
    h.balance(10'000);
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { flip_ticket_side(t, cx); });
    struct Case {
        double held;
        double effect;
        char const* resulting;
    };
    for (auto const& c : std::array<Case, 4> { {
             { 100, -1250, "$11,250.00" },
             { 50, 0, "$10,000.00" },
             { 0, 1250, "$8,750.00" },
             { 50, -1250, "$11,250.00" },
         } }) {
        h.hold(c.held > 0 ? std::vector { testing::position("AAPL", c.held) } : std::vector<core::PositionRecord> {});
        core::PreviewCosts costs;
        costs.estimated_cost = -1250;
        costs.buying_power_effect = c.effect;
        h.act([&](OrderTicket& t, gui::Window&, auto&) { t.stage = stage::Preview { costs }; });
        h.redraw();
        EXPECT_TRUE(h.drew(c.resulting)) << c.held << " held, effect " << c.effect;
    }
}

TEST(TicketExitsSummary, ShowsEachExitWithItsMoneyAndTheRatio)
{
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
    wrong_side.take_profit = 145;
    EXPECT_EQ(reward_risk_text(wrong_side), std::nullopt);
    auto no_basis = figures;
    no_basis.basis.reset();
    no_basis.stop_loss.reset();
    EXPECT_EQ(exit_summary_rows(no_basis), (std::vector<SummaryRow> { { "Take profit", "Sell at $165.00" } }));
    auto option = figures;
    option.take_profit = 0.125;
    option.basis = 0.1;
    option.quantity = 3;
    option.multiplier = 100;
    option.stop_loss.reset();
    EXPECT_EQ(exit_summary_rows(option).front().value, "Sell at $0.1250 \u00b7 +$7.50");
    EXPECT_EQ(format_signed_dollars(0), "+$0.00");
    EXPECT_EQ(format_signed_dollars(-1234.5), "\u2212$1,234.50");
}

// A long 100 XYZ loaded to protect with both exits on, its stores loaded and its last trade at 50.
void protect_xyz(PanelHarness& h)
{
    h.hold({ position("XYZ", 100, 48) });
    h.quote("XYZ", 49.90, 50.10, 50.00);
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
    auto const planned = ticket_exits_summary(h.read(), h.app());
    ASSERT_TRUE(planned);
    ASSERT_EQ(planned->exits.size(), 2u);

    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, false, w, cx); });
    ASSERT_TRUE(std::holds_alternative<stage::Review>(h.read().stage));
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
    h.type_into(h.read().take_profit_input.input, "45");
    h.redraw();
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
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, false, w, cx); });
    h.redraw();
    ASSERT_TRUE(h.read().show_field_errors) << "the save was refused";
    auto const message = first_exit_problem(plan_exits(h.read(), h.app()), ExitKind::TakeProfit);
    ASSERT_TRUE(message);
    EXPECT_EQ(features::testing::drawn_text_count(*h.window, h.app(), *message), 1u) << *message;
    auto const chips = ticket_frame(h.read(), false, h.app()).exit_problems;
    EXPECT_EQ(std::count(chips.begin(), chips.end(), *message), 0) << "the chips leave it to the row";
}

TEST(TicketLinkedOrders, DrawsAChildWithItsContractSideTypeAndQuotes)
{
    PanelHarness h;
    h.quote("AAPL", 12.40, 12.60);
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { set_order_class(t, core::LinkKind::Oto, w, cx); });
    h.redraw();
    ASSERT_EQ(h.read().linked_children.size(), 1u);
    auto const id = h.read().linked_children.front().id;
    for (auto const* text : { "Child", "Starts when the parent fills completely", "Bid 12.40", "Ask 12.60" })
        EXPECT_TRUE(h.drew(text)) << text;
    EXPECT_TRUE(h.shows(gui::ElementId("oet-linked", id)));
    EXPECT_FALSE(h.shows(gui::ElementId("oet-linked-off", id))) << "an OTO's one child cannot go";

    h.t.click(*h.window, gui::ElementId("oet-leg-quote", id * 2 + 1));
    EXPECT_EQ(h.text(h.read().linked_children.front().price_input), "12.60");

    auto const side = h.read().linked_children.front().side;
    auto const other = side == core::OrderSide::Buy ? core::OrderSide::Sell : core::OrderSide::Buy;
    h.t.click(*h.window, gui::ElementId("oet-linked-side", id * 2 + (other == core::OrderSide::Sell ? 1 : 0)));
    EXPECT_EQ(h.read().linked_children.front().side, other);

    h.t.click(*h.window, gui::ElementId("oet-leg-kind", id * 4 + 1));
    h.redraw();
    EXPECT_EQ(h.read().linked_children.front().order_type, core::OrderType::Market);
    EXPECT_FALSE(h.shows(gui::ElementId("oet-leg-price", id * 2))) << "a market child has no price";
    h.t.click(*h.window, gui::ElementId("oet-leg-quote", id * 2));
    EXPECT_EQ(h.text(h.read().linked_children.front().price_input), "12.60") << "a market child takes no quote";

    h.act([](OrderTicket& t, gui::Window&, auto&) { t.stage = stage::Sending {}; });
    h.redraw();
    h.t.click(*h.window, gui::ElementId("oet-leg-kind", id * 4));
    EXPECT_EQ(h.read().linked_children.front().order_type, core::OrderType::Market) << "nothing changes while sending";
}

TEST(TicketLinkedOrders, TheReviewOfAGroupListsItsOrdersAndWhatTheClassMeans)
{
    PanelHarness h;
    h.quote("AAPL", 12.40, 12.60);
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { set_order_class(t, core::LinkKind::Oto, w, cx); });
    auto const child = h.read().linked_children.front();
    h.type_into(child.quantity_input, "100");
    h.type_into(child.price_input, "13.00");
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

    h.act([](OrderTicket& t, gui::Window&, auto& cx) { back_to_form(t, cx); });
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { set_order_class(t, core::LinkKind::Single, w, cx); });
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { submit_ticket(t, false, w, cx); });
    h.redraw();
    EXPECT_FALSE(h.drew("Linked orders")) << "a single order has no group to explain";
}

} // namespace
} // namespace kovex::features::order_ticket

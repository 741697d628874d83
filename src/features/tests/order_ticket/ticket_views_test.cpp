// The ticket's screens drawn in a headless window: the footer's faces, the form's fields and
// presets, the cost line with the buying power, Details, the preview's figures and chips, the
// exits summary and the titles of stop orders.
#include "kit_harness.h"
#include "ticket_harness.h"

#include "../shared/drawn_text.h"

#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/features/order_ticket/ticket_labels.h>
#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/features/order_ticket/ticket_view_texts.h>
#include <kovex/features/order_ticket/ticket_views.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kovex::features::order_ticket {
namespace {

using testing::TicketHarness;

// A ticket drawn as its own panel, AAPL staged as a limit buy of 100 at 12.50.
struct PanelHarness : TicketHarness {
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

    void redraw()
    {
        window->refresh();
        t.run_until_parked();
    }

    bool drew(std::string const& text) { return features::testing::drew_text(*window, app(), text); }
    bool shows(gui::ElementId const& id) { return t.element(*window, id) != nullptr; }

    void balance(double stock_power)
    {
        core::AccountBalance record;
        record.account_number = "12346789";
        record.stock_buying_power = stock_power;
        record.option_buying_power = stock_power;
        stores.balance.update(app(), [&](app::AccountBalanceStore& store, gui::Context<app::AccountBalanceStore>& cx) {
            app::set_balances(store, record, cx);
        });
        redraw();
    }
};

TEST(TicketFooter, NamesTheOrderItWillReviewAndTheBusyStates)
{
    PanelHarness h;
    EXPECT_EQ(footer_face(h.read(), h.app()).text, "Review \u00b7 Buy 100 AAPL @ 12.50 Lmt Day");
    EXPECT_TRUE(h.drew("Review \u00b7 Buy 100 AAPL @ 12.50 Lmt Day"));
    EXPECT_TRUE(h.shows("oet-submit"));

    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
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
    for (auto const& [stage, update, text] : std::array<Case, 4> { {
             { stage::Sending {}, true, "Updating\u2026" },
             { stage::Sending {}, false, "Placing\u2026" },
             { stage::PreviewRequested {}, false, "Previewing\u2026" },
             { stage::CancellingExits {}, false, "Cancelling old exits\u2026" },
         } }) {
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
        EXPECT_EQ(h.read().stage.index(), stage.index()) << "a busy face takes no press: " << text;
    }
}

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

TEST(TicketCostLine, WarnsWhenTheOrderCostsMoreThanTheBuyingPower)
{
    PanelHarness h;
    EXPECT_FALSE(h.shows("oet-bp")) << "no balance, no buying power text";
    h.balance(1000);
    auto const line = ticket_cost_line(h.read(), h.app());
    EXPECT_EQ(line.label + " " + line.amount + " " + line.buying_power.value_or(""),
        "Est. cost $1,250.00 \u00b7 BP left $-250.00");
    EXPECT_TRUE(line.buying_power_negative);
    EXPECT_TRUE(line.over_buying_power);
    for (auto const* text :
        { "Est. cost", "$1,250.00", "\u00b7 BP left $-250.00", "This order costs more than your buying power" })
        EXPECT_TRUE(h.drew(text)) << text;
    EXPECT_EQ(parse_price_text("1.5"), "1.50");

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
    for (auto const* text : { "Smart route", "\u2022\u2022\u2022\u20226789", "Default" })
        EXPECT_TRUE(h.drew(text)) << text;
}

TEST(TicketForm, DrawsTheFieldsPresetsAndReferenceChipsOfAStockOrder)
{
    PanelHarness h;
    for (auto const* text :
        { "Order class", "Quantity", "Limit price", "Buy 100 shares", "Held", "1", "10", "100", "500" })
        EXPECT_TRUE(h.drew(text)) << text;
    EXPECT_TRUE(h.shows(gui::ElementId("oet-qty-preset", 3)));
    EXPECT_TRUE(h.shows(gui::ElementId("oet-price-chip", 2)));
    EXPECT_FALSE(h.shows(gui::ElementId("oet-price-chip", 3)));
    EXPECT_TRUE(h.shows("oet-add-tp")) << "a new single order offers its exits";

    h.t.click(*h.window, gui::ElementId("oet-qty-preset", 3));
    EXPECT_EQ(h.text(h.read().quantity_input), "500");
    h.t.click(*h.window, gui::ElementId("oet-qty", 1));
    EXPECT_EQ(h.text(h.read().quantity_input), "501");
    h.t.click(*h.window, gui::ElementId("oet-type", 1));
    h.redraw();
    EXPECT_EQ(h.read().order_type, core::OrderType::Market);
    EXPECT_FALSE(h.shows(gui::ElementId("oet-price", 0))) << "a market order has no price column";

    h.quote("AAPL", 12.40, 12.60);
    h.t.click(*h.window, gui::ElementId("oet-type", 0));
    h.redraw();
    EXPECT_TRUE(h.drew("12.50")) << "the mid chip";
    h.t.click(*h.window, gui::ElementId("oet-price-chip", 2));
    EXPECT_EQ(h.text(h.read().price_input), "12.60");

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
    kit::testing::load_fonts_and_icons(h.t);
    h.draw_panel = true;
    h.window->refresh();
    h.t.run_until_parked();
    EXPECT_TRUE(features::testing::drew_text(*h.window, h.app(), "No order started"));
    EXPECT_EQ(footer_face(h.read(), h.app()).text, "Review Buy order");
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

} // namespace
} // namespace kovex::features::order_ticket

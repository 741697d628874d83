// The ticket's exits: switching them, their prices and messages, their steps, the plan for a
// held position, and the working exits a protect replaces.
#include "ticket_harness.h"

#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_staging.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::order_ticket {
namespace {

using testing::position;
using testing::TicketHarness;

// Stages a buy of 100 XYZ. Without a price, as the market cases use it, the exits have to take
// their base from the quote.
void stage_buy(TicketHarness& h, std::optional<double> price, core::OrderType type = core::OrderType::Limit)
{
    h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
        stage_order(t, { .symbol = "XYZ", .price = price, .quantity = 100, .order_type = type }, w, cx);
    });
}

// Writes enabled and mode directly, so set_exit_enabled has no chance to fill in a default. The
// text is typed last and is therefore read in the mode just set.
void set_exit(TicketHarness& h, ExitKind kind, ExitMode mode, std::string_view text)
{
    h.act([&](OrderTicket& t, gui::Window&, auto&) {
        exit_field(t, kind).enabled = true;
        exit_field(t, kind).mode = mode;
    });
    h.type_into(exit_field(h.read(), kind).input, text);
}

// Switching on an exit with no text fills it with 1 percent for the stop loss, whereas an exit
// that already has a text gets it back unchanged, along with its mode.
TEST(SetExitEnabled, FillsAnEmptyExitAndKeepsABracketWhole)
{
    TicketHarness h;
    stage_buy(h, 10.0);
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { set_exit_enabled(t, ExitKind::StopLoss, true, w, cx); });
    EXPECT_EQ(h.read().stop_loss_input.mode, ExitMode::Percent);
    EXPECT_EQ(h.text(h.read().stop_loss_input.input), "1");

    set_exit(h, ExitKind::TakeProfit, ExitMode::Price, "49.50");
    // The take profit is switched off by hand and on again through the action, which must find the
    // old text. The class is then set directly, so the refusal to switch off the stop loss comes
    // from set_exit_enabled alone.
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        t.take_profit_input.enabled = false;
        set_exit_enabled(t, ExitKind::TakeProfit, true, w, cx);
        t.order_class = core::LinkKind::Bracket;
        set_exit_enabled(t, ExitKind::StopLoss, false, w, cx);
    });
    EXPECT_EQ(h.text(h.read().take_profit_input.input), "49.50");
    EXPECT_EQ(h.read().take_profit_input.mode, ExitMode::Price);
    EXPECT_TRUE(h.read().stop_loss_input.enabled);
}

// For a buy at 10.00 the stop loss lies below the entry and the take profit above: 1 percent gives
// 9.90, 2 percent 10.20 and an amount of 0.25 gives 9.75. A price stands on its own and is rounded
// to the cent, and an offset of zero gives no exit price.
TEST(ExitPrice, MovesFromItsBaseByModeAndSide)
{
    struct Case {
        ExitKind kind;
        ExitMode mode;
        std::string_view text;
        std::optional<double> expected;
    };
    for (auto [kind, mode, text, expected] : std::array<Case, 5> { {
             { ExitKind::StopLoss, ExitMode::Percent, "1", 9.90 },
             { ExitKind::TakeProfit, ExitMode::Percent, "2", 10.20 },
             { ExitKind::StopLoss, ExitMode::Amount, "0.25", 9.75 },
             { ExitKind::TakeProfit, ExitMode::Price, "12.345", 12.35 },
             { ExitKind::StopLoss, ExitMode::Percent, "0", std::nullopt },
         } }) {
        TicketHarness h;
        stage_buy(h, 10.0);
        set_exit(h, kind, mode, text);
        // The comparison is exact, so the rounded result has to be the very double that the
        // literal gives, with no leftover from the percent arithmetic.
        EXPECT_EQ(exit_price(h.read(), kind, h.app()), expected) << text;
    }
}

// The base is 20.08, halfway between the quotes. An amount of 1.005 gives 21.085 and 19.075, which
// become 21.09 and 19.08. Half a percent gives 20.1804 and 19.9796, so 20.18 and 19.98. With
// 0.0033 both exits round back to 20.08.
TEST(EntryExitOrders, BracketAtTheLivePriceTakesHalfCentsAwayFromIt)
{
    struct Case {
        ExitMode mode;
        std::string_view text;
        double take_profit;
        double stop_loss;
    };
    for (auto [mode, text, take_profit, stop_loss] : std::array<Case, 3> { {
             { ExitMode::Amount, "1.005", 21.09, 19.08 },
             { ExitMode::Percent, "0.5", 20.18, 19.98 },
             { ExitMode::Amount, "0.0033", 20.08, 20.08 },
         } }) {
        TicketHarness h;
        // The quote is set before staging because the market order has no price of its own to
        // offset from.
        h.quote("XYZ", 20.07, 20.09);
        stage_buy(h, std::nullopt, core::OrderType::Market);
        // Bracket is assigned directly, and set_exit then switches on and fills each side, so both
        // exits hold exactly the case's text.
        h.act([](OrderTicket& t, gui::Window&, auto&) { t.order_class = core::LinkKind::Bracket; });
        set_exit(h, ExitKind::TakeProfit, mode, text);
        set_exit(h, ExitKind::StopLoss, mode, text);
        auto const plan = entry_exit_orders(h.read(), h.app());
        // Stops here if there is no plan, since the next lines dereference it.
        ASSERT_TRUE(plan) << text;
        EXPECT_EQ(plan->take_profit_price, take_profit) << text;
        EXPECT_EQ(plan->stop_loss_price, stop_loss) << text;
    }
}

// 20.08 plus 1.005 is 21.085, so the exit price is 21.09. Percent text must keep enough decimals
// for that: a plain 5 percent would give 21.084 and thus 21.08.
TEST(SetExitMode, KeepsAHalfCentExitPriceThroughEveryMode)
{
    TicketHarness h;
    stage_buy(h, 20.08);
    set_exit(h, ExitKind::TakeProfit, ExitMode::Amount, "1.005");
    // The modes run on one ticket, so a loss in one conversion would carry into the next. Percent
    // comes twice, once reached from Amount and once from Price.
    for (auto mode : { ExitMode::Percent, ExitMode::Amount, ExitMode::Price, ExitMode::Percent }) {
        h.act([&](OrderTicket& t, gui::Window&, auto& cx) { set_exit_mode(t, ExitKind::TakeProfit, mode, cx); });
        EXPECT_EQ(exit_price(h.read(), ExitKind::TakeProfit, h.app()), 21.09)
            << h.text(h.read().take_profit_input.input);
    }
}

// The message depends on the mode as well as on the text: an empty field asks for a price in Price
// mode and for an offset in Amount mode. A stop loss of 150 percent from 50 would be -25 and is
// refused, while a take profit of 150 percent is 125 and passes.
TEST(ExitInputError, NamesWhatIsMissing)
{
    struct Case {
        std::string_view name;
        std::optional<double> entry;
        core::OrderType type;
        ExitKind kind;
        ExitMode mode;
        std::string_view text;
        // Empty means that the exit is accepted and no message is shown.
        std::optional<std::string_view> expected;
    };
    for (auto [name, entry, type, kind, mode, text, expected] :
        std::array<Case, 6> { {
            { "stop loss past zero", 50.0, core::OrderType::Limit, ExitKind::StopLoss, ExitMode::Percent, "150",
                "That puts the stop loss at or below zero" },
            { "take profit far up", 50.0, core::OrderType::Limit, ExitKind::TakeProfit, ExitMode::Percent, "150",
                std::nullopt },
            { "no quote to offset from", std::nullopt, core::OrderType::Market, ExitKind::StopLoss, ExitMode::Amount,
                "0.5", "No price to offset from yet" },
            { "zero price", 50.0, core::OrderType::Limit, ExitKind::TakeProfit, ExitMode::Price, "0",
                "Price must be above zero" },
            { "empty price", 50.0, core::OrderType::Limit, ExitKind::TakeProfit, ExitMode::Price, "", "Enter a price" },
            { "empty offset", 50.0, core::OrderType::Limit, ExitKind::StopLoss, ExitMode::Amount, "",
                "Enter an offset" },
        } }) {
        TicketHarness h;
        stage_buy(h, entry, type);
        set_exit(h, kind, mode, text);
        // The expected text is turned into an owned string first, so that both sides of the
        // comparison are optional strings and "no message" compares as an empty optional.
        EXPECT_EQ(
            exit_input_error(h.read(), kind, h.app()), expected ? std::optional<std::string>(*expected) : std::nullopt)
            << name;
    }
}

// The step is 0.25 for Percent, 0.05 for Amount and 0.01 for Price. From 0.30 percent a step down
// would reach 0.05, so it stops at 0.25. An empty field steps up to one step, and 0.4525 becomes
// 0.4425, keeping its digits past the cent.
TEST(StepExitValue, NeverGoesBelowOneStep)
{
    struct Case {
        ExitMode mode;
        std::string_view text;
        bool up;
        std::string_view expected;
    };
    for (auto [mode, text, up, expected] : std::array<Case, 5> { {
             { ExitMode::Percent, "0.30", false, "0.25" },
             { ExitMode::Amount, "", true, "0.05" },
             { ExitMode::Percent, "2", true, "2.25" },
             { ExitMode::Price, "0.99", true, "1.00" },
             { ExitMode::Price, "0.4525", false, "0.4425" },
         } }) {
        TicketHarness h;
        stage_buy(h, 10.0);
        set_exit(h, ExitKind::TakeProfit, mode, text);
        h.act([&](OrderTicket& t, gui::Window&, auto& cx) { step_exit_value(t, ExitKind::TakeProfit, up, cx); });
        EXPECT_EQ(h.text(h.read().take_profit_input.input), expected) << text << (up ? " up" : " down");
    }
}

TEST(ProtectExitOrders, PlanForNoMoreThanIsHeld)
{
    TicketHarness h;
    h.hold({ position("XYZ", 100) });
    h.quote("XYZ", 49.90, 50.10, 50.00);
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { load_position_for_protect(t, { "XYZ" }, w, cx); });
    h.type_into(h.read().quantity_input, "150");
    auto const plan = protect_exit_orders(h.read(), h.app());
    ASSERT_TRUE(plan);
    // std::get throws if the plan has another shape, so this line also checks that the two exits
    // are linked as an OCO pair. The first order is the limit that takes profit, the second the
    // stop.
    auto const& pair = std::get<core::Oco>(std::get<core::LinkedGroup>(*plan));
    EXPECT_EQ(pair.first.quantity, 100);
    EXPECT_EQ(pair.first.limit_price, 51.0);
    EXPECT_EQ(pair.second.stop_price, 49.5);
    // The position is long, so closing it means selling.
    EXPECT_EQ(pair.first.side, core::OrderSide::Sell);
    EXPECT_TRUE(plan_exits(h.read(), h.app()).empty());
}

// Builds a STOP order on the given side. cl_ord_id is the order's own id and orig names the one it
// replaced, which is how a replacement is tied to its predecessor.
core::OrderRecord stop_order(std::string id, core::OrderSide side, core::OrderStatus status,
    std::optional<std::string> cl_ord_id = std::nullopt, std::optional<std::string> orig = std::nullopt)
{
    auto order = testing::order_record(std::move(id), status, std::move(cl_ord_id), std::move(orig));
    order.side = side;
    order.order_type = "STOP";
    order.stop_price = 45;
    return order;
}

// O-1 is left out because O-2 names its C-1 as the order replaced, so O-2 counts for both. O-4 is
// also marked Replaced, but no order in the list names C-5, so it still counts. O-3 is a buy,
// which doesn't close a long, and O-6 is filled.
TEST(WorkingExits, CountAReplacedStopOnceOnTheClosingSide)
{
    TicketHarness h;
    // The long position makes Sell the closing side. It and the orders are in place before the
    // ticket is loaded from them.
    h.hold({ position("XYZ", 100) });
    h.set_orders({
        stop_order("O-1", core::OrderSide::Sell, core::OrderStatus::Replaced, "C-1"),
        stop_order("O-2", core::OrderSide::Sell, core::OrderStatus::New, "C-2", "C-1"),
        stop_order("O-3", core::OrderSide::Buy, core::OrderStatus::New),
        stop_order("O-4", core::OrderSide::Sell, core::OrderStatus::Replaced, "C-5", "C-4"),
        stop_order("O-6", core::OrderSide::Sell, core::OrderStatus::Filled),
    });
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { load_position_for_protect(t, { "XYZ" }, w, cx); });
    auto const exits = working_exits(h.read(), h.app());
    std::vector<std::string> ids;
    for (auto const& order : exits.stop_losses)
        ids.push_back(order.id);
    // The vectors are compared in order, so this also fixes that the exits come in the order of
    // the list.
    EXPECT_EQ(ids, (std::vector<std::string> { "O-2", "O-4" }));
    EXPECT_TRUE(exits.take_profits.empty());
}

} // namespace
} // namespace kovex::features::order_ticket

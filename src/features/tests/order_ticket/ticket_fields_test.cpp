// The ticket's number fields as the trader fills them: every text typed key by key or pasted
// stays as it was given, and is read as written or refused with a text under its field; the
// estimate, the button and the order then use the one price the check passed.
#include "ticket_harness.h"

#include "../shared/field_entry.h"

#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_labels.h>
#include <kovex/features/order_ticket/ticket_pricing.h>
#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/features/order_ticket/ticket_submit.h>
#include <kovex/features/order_ticket/ticket_validation.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kovex::features::order_ticket {
namespace {

using testing::TicketHarness;

using Entry = features::testing::FieldEntry;

// Fills the field, then lets the ticket take in what changed.
void enter(TicketHarness& h, gui::Entity<kit::InputState> const& field, std::string const& text, Entry entry)
{
    features::testing::enter_field_text(h.app(), *h.window, field, text, entry);
    h.t.run_until_parked();
}

// A LIMIT ticket to buy XYZ, or one option contract of it when `option`.
void stage(TicketHarness& h, bool option)
{
    h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
        stage_order(t, { .symbol = "XYZ", .price = 10.0, .order_type = core::OrderType::Limit }, w, cx);
        if (option)
            add_option_leg(t, testing::chain_leg("XYZ", "XYZ250117C00010000", core::OrderSide::Buy, 1.0), w, cx);
    });
}

struct FieldCase {
    std::string text;
    std::optional<double> read;
    std::optional<std::string> message;
    bool option { false };
};

// Types and pastes the case's text into the field `field_of` picks on a fresh ticket: the field
// keeps it, reads it as the case says, and `check` gives the case's message.
template<typename FieldOf, typename Check>
void expect_entered(FieldCase const& c, FieldOf field_of, Check check)
{
    for (auto const entry : { Entry::Typed, Entry::Pasted }) {
        TicketHarness h;
        stage(h, c.option);
        auto const field = field_of(h.read());
        enter(h, field, c.text, entry);
        auto const how = features::testing::field_entry_name(entry) + c.text;
        EXPECT_EQ(h.text(field), c.text) << how;
        EXPECT_EQ(input_number(field, h.app()), c.read) << how;
        EXPECT_EQ(check(h.read(), h.app()), c.message) << how;
    }
}

TEST(TicketQuantityField, KeepsWhatIsTypedOrPastedAndReadsItAsWrittenInSharesOrContracts)
{
    for (auto const& field_case : std::vector<FieldCase> {
             { "1,000,000", 1'000'000, "Must be 999,999 or less" },
             { "1000000", 1'000'000, "Must be 999,999 or less" },
             { "999,999", 999'999, std::nullopt },
             { "1e308", std::nullopt, "Enter a number" },
             { "12 500", std::nullopt, "Enter a number" },
             { "0x10", std::nullopt, "Enter a number" },
             { "2.5", 2.5, std::nullopt },
             { "2.50000", 2.5, std::nullopt },
             { "1.00001", 1.00001, "Use at most 4 decimals" },
             { "0", 0, "Must be more than 0" },
             { "-5", -5, "Must be more than 0" },
             { "", std::nullopt, "Enter how many shares" },
             { "2.5", 2.5, "Whole contracts only", true },
             { "0.5", 0.5, "Must be at least 1", true },
             { "3.000", 3, std::nullopt, true },
         }) {
        expect_entered(
            field_case, [](OrderTicket const& t) { return t.quantity_input; }, validate_ticket_quantity);
    }
}

TEST(TicketPriceField, KeepsWhatIsTypedOrPastedAndRefusesAPriceOffItsIncrement)
{
    for (auto const& field_case : std::vector<FieldCase> {
             { "12.345", 12.345, "Prices go in steps of $0.01" },
             { "12.35", 12.35, std::nullopt },
             { "12.3500", 12.35, std::nullopt },
             { "0.4525", 0.4525, std::nullopt },
             { "0.45251", 0.45251, "Prices go in steps of $0.0001" },
             { "0.455", 0.455, "Prices go in steps of $0.01", true },
             { "1,234.50", 1234.5, std::nullopt },
             { "12345678", 12'345'678, "Must be 9,999,999.99 or less" },
             { "1e308", std::nullopt, "Enter a price, like 12.50" },
             { "12,5", std::nullopt, "Enter a price, like 12.50" },
             { "-1", -1, "Price must be above zero" },
             { "0", 0, "Price can't be zero" },
         }) {
        expect_entered(
            field_case, [](OrderTicket const& t) { return t.price_input; }, validate_ticket_price);
    }
}

TEST(TicketPriceField, TheEstimateTheButtonAndTheOrderUseThePriceItsCheckPassed)
{
    TicketHarness h;
    stage(h, false);
    enter(h, h.read().quantity_input, "2", Entry::Typed);
    enter(h, h.read().price_input, "12.345", Entry::Typed);
    EXPECT_EQ(estimated_cost(h.read(), h.app()), std::nullopt) << "no estimate of a price the check refuses";
    EXPECT_EQ(ticket_description(h.read(), h.app()).price, std::nullopt) << "nor another price on the button";
    EXPECT_FALSE(build_single_order_draft(h.read(), h.app()));

    enter(h, h.read().price_input, "12.35", Entry::Typed);
    EXPECT_EQ(estimated_cost(h.read(), h.app()), 24.70);
    EXPECT_EQ(ticket_description(h.read(), h.app()).price, 12.35);
    auto const draft = build_single_order_draft(h.read(), h.app());
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->limit_price, 12.35);
}

TEST(TicketNumberFields, LeavingOneChangesTheWritingNeverTheNumber)
{
    struct Case {
        std::string typed;
        std::string left;
        bool quantity { false };
    };
    for (auto const& [typed, left, quantity] : std::vector<Case> {
             { "12.5", "12.50" },
             { "3", "3.00" },
             { "1,234.5", "1234.50" },
             { "0.4525", "0.4525" },
             { "1.23456", "1.23456" },
             { "12.345", "12.345" },
             { "abc", "abc" },
             { "10.50", "10.5", true },
             { "1,000", "1000", true },
             { "2.00001", "2.00001", true },
         }) {
        TicketHarness h;
        stage(h, false);
        auto const field = quantity ? h.read().quantity_input : h.read().price_input;
        enter(h, field, typed, Entry::Typed);
        h.act([quantity](OrderTicket& t, gui::Window&, auto& cx) {
            if (quantity)
                normalize_quantity_text(t, cx);
            else
                normalize_price_text(t, cx);
        });
        EXPECT_EQ(h.text(field), left) << typed;
    }
}

TEST(TicketExitAndChildFields, ReadTheirTextsAsWrittenWithTheSameChecks)
{
    TicketHarness h;
    h.hold({});
    stage(h, false);
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        set_exit_enabled(t, ExitKind::StopLoss, true, w, cx);
        set_exit_mode(t, ExitKind::StopLoss, ExitMode::Price, cx);
    });
    struct Case {
        std::string text;
        std::optional<std::string> message;
    };
    for (auto const& [text, message] : std::vector<Case> {
             { "9.505", "Prices go in steps of $0.01" },
             { "-9", "Price must be above zero" },
             { "9e1", "Enter a number, like 2.50" },
             { "9.50", std::nullopt },
         }) {
        enter(h, h.read().stop_loss_input.input, text, Entry::Pasted);
        EXPECT_EQ(h.text(h.read().stop_loss_input.input), text);
        EXPECT_EQ(exit_input_error(h.read(), ExitKind::StopLoss, h.app()), message) << text;
    }

    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { set_order_class(t, core::LinkKind::Oto, w, cx); });
    ASSERT_EQ(h.read().linked_children.size(), 1u);
    enter(h, h.read().linked_children.front().quantity_input, "1,000,000", Entry::Typed);
    enter(h, h.read().linked_children.front().price_input, "10.125", Entry::Typed);
    auto const& child = h.read().linked_children.front();
    EXPECT_EQ(h.text(child.quantity_input), "1,000,000");
    EXPECT_EQ(child_quantity_error(child, h.app()), "Must be 999,999 or less");
    EXPECT_EQ(child_price_error(child, h.app()), "Prices go in steps of $0.01");
}

} // namespace
} // namespace kovex::features::order_ticket

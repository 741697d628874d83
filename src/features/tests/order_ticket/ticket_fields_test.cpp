// The ticket's number fields as the trader fills them: a text the field's typing filter takes
// stays as it was given and is read as written or refused with a text under its field; a
// keystroke or paste the filter refuses keeps the field's text and the field's note says why; the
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
#include <kovex/features/shared/typing_filter.h>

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

// Types and pastes the case's text into the field `field_of` picks on a fresh ticket: the field's
// typing filter takes it whole, the field keeps it, reads it as the case says, and `check` gives
// the case's message.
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
        EXPECT_EQ(typing_refusal(field, h.app()), std::nullopt) << how;
    }
}

// A text the field's typing filter refuses: typed key by key it stops where the
// filter stops it (`typed`), and the field says why (the reason of the last refused key, also
// when later keys were taken, as the text then differs from the keys pressed); pasted whole it is
// refused and the field keeps its text; the note says why.
struct RefusedCase {
    std::string text;
    std::string typed;
    std::string typed_reason;
    std::string pasted_reason;
};

template<typename FieldOf, typename Check>
void expect_refused(RefusedCase const& c, FieldOf field_of, Check check)
{
    {
        TicketHarness h;
        stage(h, false);
        auto const field = field_of(h.read());
        enter(h, field, c.text, Entry::Typed);
        EXPECT_EQ(h.text(field), c.typed) << "typed " << c.text;
        EXPECT_EQ(typing_refusal(field, h.app()), c.typed_reason) << "typed " << c.text;
        EXPECT_EQ(check(h.read(), h.app()), c.typed_reason) << "typed " << c.text;
    }
    {
        TicketHarness h;
        stage(h, false);
        auto const field = field_of(h.read());
        auto const before = h.text(field);
        enter(h, field, c.text, Entry::Pasted);
        EXPECT_EQ(h.text(field), before) << "pasted " << c.text;
        EXPECT_EQ(typing_refusal(field, h.app()), c.pasted_reason) << "pasted " << c.text;
        EXPECT_EQ(check(h.read(), h.app()), c.pasted_reason) << "pasted " << c.text;
    }
}

TEST(TicketQuantityField, KeepsWhatIsTypedOrPastedAndReadsItAsWrittenInSharesOrContracts)
{
    for (auto const& field_case : std::vector<FieldCase> {
             { "999999", 999'999, std::nullopt },
             { "2.5", 2.5, std::nullopt },
             { "2.5000", 2.5, std::nullopt },
             { "0", 0, "Must be more than 0" },
             { "", std::nullopt, "Enter how many shares" },
             { "2.5", 2.5, "Whole contracts only", true },
             { "0.5", 0.5, "Must be at least 1", true },
             { "3.000", 3, std::nullopt, true },
         }) {
        expect_entered(
            field_case, [](OrderTicket const& t) { return t.quantity_input; }, validate_ticket_quantity);
    }
}

TEST(TicketQuantityField, RefusesTheKeystrokesAndPastesItsFilterRefusesAndSaysWhy)
{
    // The note shows the refusal first, then the field's own check.
    auto const note = [](OrderTicket const& t, gui::App& app) {
        return caption_if_input_filled(false, t.quantity_input, validate_ticket_quantity(t, app), app);
    };
    for (auto const& field_case : std::vector<RefusedCase> {
             { "1000000", "100000", "At most 6 digits before the point",
                 "Paste refused: at most 6 digits before the point" },
             { "1,000,000", "100000", "At most 6 digits before the point", "Paste refused: not a number" },
             { "999,999", "999999", "Digits only", "Paste refused: not a number" },
             { "1e308", "1308", "Digits only", "Paste refused: not a number" },
             { "12,5", "125", "Digits only", "Paste refused: not a number" },
             { "12 500", "12500", "Digits only", "Paste refused: not a number" },
             { "0x10", "010", "Digits only", "Paste refused: not a number" },
             { "2.50000", "2.5000", "At most 4 decimals", "Paste refused: at most 4 decimals" },
             { "1.00001", "1.0000", "At most 4 decimals", "Paste refused: at most 4 decimals" },
             { "1.2.3", "1.23", "One point only", "Paste refused: not a number" },
             { "-5", "5", "Digits only", "Paste refused: not a number" },
             { "5-", "5", "Digits only", "Paste refused: not a number" },
         }) {
        expect_refused(
            field_case, [](OrderTicket const& t) { return t.quantity_input; }, note);
    }
}

TEST(TicketPriceField, KeepsWhatIsTypedOrPastedAndRefusesAPriceOffItsIncrement)
{
    for (auto const& field_case : std::vector<FieldCase> {
             { "12.345", 12.345, "Prices go in steps of $0.01" },
             { "12.35", 12.35, std::nullopt },
             { "12.3500", 12.35, std::nullopt },
             { "0.4525", 0.4525, std::nullopt },
             { "0.455", 0.455, "Prices go in steps of $0.01", true },
             { "1234.50", 1234.5, std::nullopt },
             { "9999999.99", 9'999'999.99, std::nullopt },
             { "-1", -1, "Price must be above zero" },
             { "0", 0, "Price can't be zero" },
         }) {
        expect_entered(
            field_case, [](OrderTicket const& t) { return t.price_input; }, validate_ticket_price);
    }
}

TEST(TicketPriceField, RefusesTheKeystrokesAndPastesItsFilterRefusesAndSaysWhy)
{
    auto const note = [](OrderTicket const& t, gui::App& app) {
        return caption_if_input_filled(false, t.price_input, validate_ticket_price(t, app), app);
    };
    for (auto const& field_case : std::vector<RefusedCase> {
             { "12345678", "1234567", "At most 7 digits before the point",
                 "Paste refused: at most 7 digits before the point" },
             { "0.45251", "0.4525", "At most 4 decimals", "Paste refused: at most 4 decimals" },
             { "1,234.50", "1234.50", "Digits only", "Paste refused: not a number" },
             { "1e308", "1308", "Digits only", "Paste refused: not a number" },
             { "12,5", "125", "Digits only", "Paste refused: not a number" },
             { "10000000.5", "1000000.5", "At most 7 digits before the point",
                 "Paste refused: at most 7 digits before the point" },
             { "6-10", "610", "Digits only", "Paste refused: not a number" },
             { "--1", "-1", "Digits only", "Paste refused: not a number" },
             { "+1", "1", "Digits only", "Paste refused: not a number" },
         }) {
        expect_refused(
            field_case, [](OrderTicket const& t) { return t.price_input; }, note);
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

TEST(TicketNumberFields, LeavingOneTidiesItsTextOnItsOwnDigits)
{
    struct Case {
        std::string typed;
        std::string left;
        bool quantity { false };
    };
    for (auto const& [typed, left, quantity] : std::vector<Case> {
             { "12.5", "12.50" },
             { "3", "3.00" },
             { "1234.5", "1234.50" },
             { "0.4525", "0.4525" },
             { "12.345", "12.345" },
             { "1234567.1", "1234567.10" },
             { "10.50", "10.5", true },
             { "2.0000", "2", true },
             { "007", "7", true },
             { "999999.9999", "999999.9999", true },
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

TEST(TicketNumberFields, LeavingOneRoundsOnlyPastFourDecimalsAndChangesNoOtherDigit)
{
    // Texts no key can type (written from code or kept from an earlier build): the tidy step
    // works on their own digits, never through a binary float.
    struct Case {
        std::string text;
        std::string left;
        bool quantity { false };
    };
    for (auto const& [text, left, quantity] : std::vector<Case> {
             { "1.23456", "1.2346" },
             { "583491498092.32", "583491498092.32" },
             { "1,234.5", "1234.50" },
             { "abc", "abc" },
             { "2.00001", "2", true },
             { "1,000", "1000", true },
             { "583491498092.32", "583491498092.32", true },
             { "99999999999999999", "99999999999999999", true },
             { "0.99995", "1", true },
         }) {
        TicketHarness h;
        stage(h, false);
        auto const field = quantity ? h.read().quantity_input : h.read().price_input;
        h.type_into(field, text);
        h.act([quantity](OrderTicket& t, gui::Window&, auto& cx) {
            if (quantity)
                normalize_quantity_text(t, cx);
            else
                normalize_price_text(t, cx);
        });
        EXPECT_EQ(h.text(field), left) << text;
    }
}

TEST(TicketExitAndChildFields, ReadTheirTextsAsWrittenAndRefuseWhatTheirFiltersRefuse)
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
        // What the field holds after the paste: the text, or the one it kept.
        std::string kept;
        std::optional<std::string> refused;
        std::optional<std::string> message;
    };
    for (auto const& [text, kept, refused, message] : std::vector<Case> {
             { "9.505", "9.505", std::nullopt, "Prices go in steps of $0.01" },
             { "-9", "9.505", "Paste refused: not a number", "Prices go in steps of $0.01" },
             { "9e1", "9.505", "Paste refused: not a number", "Prices go in steps of $0.01" },
             { "12345678", "9.505", "Paste refused: at most 7 digits before the point", "Prices go in steps of $0.01" },
             { "9.50", "9.50", std::nullopt, std::nullopt },
         }) {
        enter(h, h.read().stop_loss_input.input, text, Entry::Pasted);
        EXPECT_EQ(h.text(h.read().stop_loss_input.input), kept) << text;
        EXPECT_EQ(typing_refusal(h.read().stop_loss_input.input, h.app()), refused) << text;
        EXPECT_EQ(exit_input_error(h.read(), ExitKind::StopLoss, h.app()), message) << text;
    }
    // The exit's filter refuses a leading minus before the price filter is asked.
    enter(h, h.read().stop_loss_input.input, "-9", Entry::Typed);
    EXPECT_EQ(h.text(h.read().stop_loss_input.input), "9");

    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { set_order_class(t, core::LinkKind::Oto, w, cx); });
    ASSERT_EQ(h.read().linked_children.size(), 1u);
    enter(h, h.read().linked_children.front().quantity_input, "1,000,000", Entry::Typed);
    enter(h, h.read().linked_children.front().price_input, "10.125", Entry::Typed);
    {
        auto const& child = h.read().linked_children.front();
        EXPECT_EQ(h.text(child.quantity_input), "100000");
        EXPECT_EQ(typing_refusal(child.quantity_input, h.app()), "At most 6 digits before the point");
        EXPECT_EQ(child_quantity_error(child, h.app()), std::nullopt);
        EXPECT_EQ(child_price_error(child, h.app()), "Prices go in steps of $0.01");
    }
    // A text no key can type, written from code, is still read as written.
    h.type_into(h.read().linked_children.front().quantity_input, "1,000,000");
    EXPECT_EQ(child_quantity_error(h.read().linked_children.front(), h.app()), "Must be 999,999 or less");
}

} // namespace
} // namespace kovex::features::order_ticket

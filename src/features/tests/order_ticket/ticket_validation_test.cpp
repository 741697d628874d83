// The ticket's checks in the order they speak, the positions gate of option legs, and the
// quantity stepper.
#include "ticket_harness.h"

#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/features/order_ticket/ticket_validation.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::order_ticket {
namespace {

using testing::chain_leg;
using testing::position;
using testing::TicketHarness;

using Prepare = std::function<void(OrderTicket&, gui::App&)>;

// The field is a handle, so it can be passed as const while the state behind it changes.
void set_text(gui::Entity<kit::InputState> const& field, std::string_view text, gui::App& app)
{
    // The fields' filters keep some of these texts out; the checks still read them.
    field.update(app, [&](kit::InputState& state, auto&) { kit::set_input_text(state, text); });
}

// validate_ticket returns one message or nothing, so each case is set up to have a single problem,
// or none where nothing is expected.
TEST(ValidateTicket, SpeaksTheFirstProblem)
{
    struct Case {
        std::string_view name;
        std::string_view quantity;
        std::string_view price;
        // Runs last, after staging and both texts, and writes the ticket's fields directly. If it
        // ran earlier, staging XYZ would undo the blank symbol.
        Prepare prepare;
        std::optional<std::string_view> expected;
    };
    // Turns each lambda into the same Prepare type, so the table's rows can stay short.
    auto const with = [](auto change) { return Prepare(change); };
    // Three spaces count as no symbol. A limit order needs a price and a market order does not, so
    // an empty price is a problem only for the first. Shares may be fractional, so 0.5 passes,
    // while 999999.5 is over the cap by half a share.
    std::array<Case, 12> const cases { {
        { "blank symbol", "1", "10", with([](OrderTicket& t, gui::App&) { t.symbol = "   "; }), "No symbol selected" },
        { "five legs", "1", "10",
            with([](OrderTicket& t, gui::App&) { t.legs.resize(5, TicketLeg { .symbol = "X" }); }),
            "Too many legs (max 4)" },
        { "EXT market", "1", "", with([](OrderTicket& t, gui::App&) {
             // Only the market type is at fault here, because the limit order in the next row
             // passes with the same time in force.
             t.time_in_force = core::TimeInForce::Ext;
             t.order_type = core::OrderType::Market;
         }),
            "EXT is for limit orders on stocks only" },
        { "EXT limit", "1", "10", with([](OrderTicket& t, gui::App&) { t.time_in_force = core::TimeInForce::Ext; }),
            std::nullopt },
        { "no price", "1", "", with([](OrderTicket&, gui::App&) {}), "Enter a limit price" },
        { "lone point", "1", ".", with([](OrderTicket&, gui::App&) {}), "Enter a price, like 12.50" },
        { "zero price", "1", "0", with([](OrderTicket&, gui::App&) {}), "Price can't be zero" },
        { "negative stock price", "1", "-1.25", with([](OrderTicket&, gui::App&) {}), "Price must be above zero" },
        { "market without price", "1", "",
            with([](OrderTicket& t, gui::App&) { t.order_type = core::OrderType::Market; }), std::nullopt },
        { "no quantity", "", "10", with([](OrderTicket&, gui::App&) {}), "Enter how many shares" },
        { "half a share", "0.5", "10", with([](OrderTicket&, gui::App&) {}), std::nullopt },
        { "too many", "999999.5", "10", with([](OrderTicket&, gui::App&) {}), "Must be 999,999 or less" },
    } };
    for (auto const& [name, quantity, price, prepare, expected] : cases) {
        TicketHarness h;
        h.act([](OrderTicket& t, gui::Window& w, auto& cx) { stage_order(t, { .symbol = "XYZ" }, w, cx); });
        set_text(h.read().quantity_input, quantity, h.app());
        set_text(h.read().price_input, price, h.app());
        h.act([&](OrderTicket& t, gui::Window&, auto& cx) { prepare(t, cx.app()); });
        auto const message = validate_ticket(h.read(), h.app());
        // The expected text is copied into a string so that both sides are the same optional type,
        // and a missing message compares equal to nullopt.
        EXPECT_EQ(message, expected ? std::optional<std::string>(*expected) : std::nullopt) << name;
    }
}

TEST(ValidateTicket, OptionLegsWaitForThePositions)
{
    // Positions are neither loaded nor failed at first. The same ticket then goes through all
    // three states, so a change of message comes from the positions alone.
    TicketHarness h;
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        add_option_leg(t, chain_leg("AAPL", "AAPL250117C00150000", core::OrderSide::Sell), w, cx);
    });
    // Gives the leg a valid price, so the positions are the only thing left to complain about. No
    // quantity is typed, and the pass at the end shows that adding the leg left an acceptable one.
    h.type_into(h.read().price_input, "1.50");
    EXPECT_EQ(validate_ticket(h.read(), h.app()), std::optional<std::string>("Positions are still loading"));

    // A failed load has its own message and still blocks the ticket. It must not be treated as an
    // account that holds nothing.
    h.fail_positions_load();
    EXPECT_EQ(validate_ticket(h.read(), h.app()), std::optional<std::string>("Positions couldn't be loaded"));

    h.hold({ position("AAPL250117C00150000", 2) });
    EXPECT_EQ(validate_ticket(h.read(), h.app()), std::nullopt);
}

TEST(ValidateTicket, APriceOrQuantityFitsItsKindOfTicket)
{
    struct Case {
        std::size_t legs;
        std::string_view quantity;
        std::string_view price;
        std::optional<std::string_view> expected;
    };
    // With two legs the price is for the whole spread and may be negative, which a single stock
    // order may not. Contracts must be whole: 2.5 is refused for its fraction, but 0.5 hears of
    // the minimum first.
    for (auto [legs, quantity, price, expected] : std::array<Case, 4> { {
             { 2, "1", "-1.25", std::nullopt },
             { 1, "2.5", "1.25", "Whole contracts only" },
             { 1, "0.5", "1.25", "Must be at least 1" },
             { 1, "", "1.25", "Enter how many contracts" },
         } }) {
        TicketHarness h;
        // Loads an empty set of positions, since option legs would otherwise stop at the loading
        // message before any of these checks is reached.
        h.hold({});
        // Legs gather into a spread on the ticket on screen.
        h.act([](OrderTicket& t, gui::Window&, auto& cx) { set_ticket_shown(t, true, cx); });
        for (std::size_t i = 0; i < legs; ++i)
            h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
                // The loop index goes into the strike, so the legs are different contracts: 0
                // gives AAPL250117C00150000 and 1 gives AAPL250117C00151000.
                add_option_leg(
                    t, chain_leg("AAPL", "AAPL250117C0015" + std::to_string(i) + "000", core::OrderSide::Buy), w, cx);
            });
        set_text(h.read().quantity_input, quantity, h.app());
        set_text(h.read().price_input, price, h.app());
        EXPECT_EQ(validate_ticket(h.read(), h.app()), expected ? std::optional<std::string>(*expected) : std::nullopt)
            << legs << " legs, " << quantity << " at " << price;
    }
}

TEST(ValidateTicket, AProtectHoldsToThePosition)
{
    struct Case {
        std::string_view quantity;
        std::optional<std::string_view> expected;
    };
    // Selling all 100 shares is allowed, and even 100.0001 is too many, so the comparison must not
    // round to whole shares.
    for (auto [quantity, expected] : std::array<Case, 3> { {
             { "100", std::nullopt },
             { "100.0001", "More than the position holds" },
             { "0", "Must be more than 0" },
         } }) {
        TicketHarness h;
        // Position, orders and quote are all in place before the protect is loaded. The empty
        // order list means that no orders exist.
        h.hold({ position("XYZ", 100) });
        h.set_orders({});
        h.quote("XYZ", 49.90, 50.10, 50.00);
        h.act([](OrderTicket& t, gui::Window& w, auto& cx) { load_position_for_protect(t, { "XYZ" }, w, cx); });
        set_text(h.read().quantity_input, quantity, h.app());
        EXPECT_EQ(validate_ticket(h.read(), h.app()), expected ? std::optional<std::string>(*expected) : std::nullopt)
            << quantity;
    }
}

// An empty field counts as zero, so one step up gives 1. Stepping 0.5 down would fall below the
// minimum, and the text stays 0.5 instead of rising to 1. From 999999, a step of 5 stops at the
// cap.
TEST(StepTicketQuantity, StaysWithinOneAndWhatIsHeld)
{
    struct Case {
        std::string_view typed;
        double step;
        bool protect;
        std::string_view expected;
    };
    for (auto [typed, step, protect, expected] : std::array<Case, 5> { {
             { "", 1, false, "1" },
             { "0.5", -1, false, "0.5" },
             { "3", -1, false, "2" },
             { "10", 1, true, "10" },
             { "999999", 5, false, "999999" },
         } }) {
        TicketHarness h;
        h.hold({ position("XYZ", 10) });
        h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
            // Both kinds of ticket face the same holding of 10 shares, but only the protect is
            // limited by it: 10 stays 10 there, while a plain order may go far beyond.
            if (protect)
                load_position_for_protect(t, { "XYZ" }, w, cx);
            else
                stage_order(t, { .symbol = "XYZ" }, w, cx);
        });
        // Replaces whatever loading put into the field, so the step starts from exactly this text,
        // including the empty one.
        set_text(h.read().quantity_input, typed, h.app());
        h.act([&](OrderTicket& t, gui::Window&, auto& cx) { step_ticket_quantity(t, step, cx); });
        EXPECT_EQ(h.text(h.read().quantity_input), expected) << typed << " by " << step;
    }
}

TEST(CaptionIfInputFilled, WaitsForTextOrAFailedSubmit)
{
    TicketHarness h;
    // This copy is a handle to the ticket's own field, so it sees the text typed further down.
    auto const field = h.read().quantity_input;
    std::optional<std::string> const message("Enter how many shares");
    // The first argument tells whether a submit has failed. While it is false and the field is
    // empty, the message is held back, so a fresh ticket does not open with complaints.
    EXPECT_EQ(caption_if_input_filled(false, field, message, h.app()), std::nullopt);
    EXPECT_EQ(caption_if_input_filled(true, field, message, h.app()), message);
    // Any text is enough to bring the message out, even one that is not a number.
    h.type_into(field, "x");
    EXPECT_EQ(caption_if_input_filled(false, field, message, h.app()), message);
}

} // namespace
} // namespace kovex::features::order_ticket

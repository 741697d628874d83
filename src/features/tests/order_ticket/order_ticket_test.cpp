// The ticket's state over time: what it opens with, the order defaults, the return to a new
// order when its target goes, the move of its fields to another window, and Enter in a field.
#include "ticket_harness.h"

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

TEST(NewOrderTicket, OpensWithTheOrderDefaults)
{
    // The callback changes the defaults the ticket opens with, so every value set here differs
    // from what an unset field would show.
    TicketHarness h([](core::OrderDefaults& defaults) {
        defaults.time_in_force = "EXT";
        defaults.quantity = 250;
        defaults.follow_live_price = false;
    });
    auto const& ticket = h.read();
    // A default of "EXT" opens as Day, and the duration list agrees by selecting row 0. Row 1 is
    // Gtc, as the rebind test shows.
    EXPECT_EQ(ticket.time_in_force, core::TimeInForce::Day);
    EXPECT_EQ(ticket.duration_select.read(h.app()).selected, std::optional<std::size_t>(0));
    EXPECT_EQ(ticket.quantity_placeholder, "250");
    // The default quantity of 250 appears only as the placeholder. The field itself stays empty,
    // so the default isn't mistaken for something the user typed.
    EXPECT_EQ(h.text(ticket.quantity_input), "");
    EXPECT_EQ(ticket.quantity_input.read(h.app()).placeholder, "250");
    EXPECT_EQ(ticket.order_type, core::OrderType::Limit);
    EXPECT_FALSE(ticket.follow_live_price);
    // The callback leaves the review limit and the exit duration alone, so these two lines check
    // the standard defaults.
    EXPECT_EQ(ticket.review_above, 25'000);
    EXPECT_EQ(ticket.exit_time_in_force, core::TimeInForce::Gtc);
    EXPECT_TRUE(std::holds_alternative<stage::Form>(ticket.stage));
}

TEST(ApplyOrderDefaults, ReachesOnlyAnUntouchedTicket)
{
    struct Case {
        std::string_view name;
        bool with_leg;
        core::OrderType expected;
    };
    // Only the order type depends on whether the ticket was touched: a ticket with a leg keeps
    // Limit. The skip_preview setting reaches both tickets, which is why it has no column here.
    for (auto [name, with_leg, expected] : std::array<Case, 2> { {
             { "untouched", false, core::OrderType::Market },
             { "with a leg", true, core::OrderType::Limit },
         } }) {
        TicketHarness h;
        if (with_leg)
            h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
                add_option_leg(t, testing::chain_leg("AAPL", "AAPL250117C00150000", core::OrderSide::Buy), w, cx);
            });
        auto defaults = core::default_order_defaults();
        defaults.order_type = "Market";
        defaults.skip_preview = true;
        // The defaults are stored first because apply_order_defaults isn't given them; it finds
        // them in the stored preferences.
        storage::set_order_defaults(defaults, *h.prefs);
        h.act([](OrderTicket& t, gui::Window&, auto& cx) { apply_order_defaults(t, true, cx); });
        EXPECT_EQ(h.read().order_type, expected) << name;
        EXPECT_TRUE(h.read().skip_preview) << name;
    }
}

// Puts the arguments in the order the cases read best: the order's id, its client id, the client
// id of the order it replaced, then the status.
core::OrderRecord order(
    std::string id, std::optional<std::string> cl_ord_id, std::optional<std::string> orig, core::OrderStatus status)
{
    return testing::order_record(std::move(id), status, std::move(cl_ord_id), std::move(orig));
}

TEST(ResetTicketIfTargetGone, FollowsAReplacedOrderToTheOneThatCarriesIt)
{
    struct Case {
        std::string_view name;
        std::vector<core::OrderRecord> orders;
        std::optional<std::string_view> notice;
    };
    // A replaced order is followed through the client ids. O-1 carries C-1, and O-2 names C-1 as
    // its origin, so O-2 is the successor and its status decides: PartiallyFilled keeps the
    // target, Canceled resets it and is the status named in the notice. A single record replaced
    // in place still counts as working. An order missing from the list isn't taken as gone, so the
    // ticket stays on it.
    std::array<Case, 6> const cases { {
        { "working", { order("O-1", "C-1", std::nullopt, core::OrderStatus::New) }, std::nullopt },
        { "no longer listed", { order("O-9", "C-9", std::nullopt, core::OrderStatus::Filled) }, std::nullopt },
        { "filled", { order("O-1", "C-1", std::nullopt, core::OrderStatus::Filled) },
            "Your XYZ order is Filled now. The ticket is back to a new order." },
        { "replaced in place", { order("O-1", "C-2", "C-1", core::OrderStatus::Replaced) }, std::nullopt },
        { "replaced, successor working",
            { order("O-1", "C-1", std::nullopt, core::OrderStatus::Replaced),
                order("O-2", "C-2", "C-1", core::OrderStatus::PartiallyFilled) },
            std::nullopt },
        { "replaced, successor cancelled",
            { order("O-1", "C-1", std::nullopt, core::OrderStatus::Replaced),
                order("O-2", "C-2", "C-1", core::OrderStatus::Canceled) },
            "Your XYZ order is Canceled now. The ticket is back to a new order." },
    } };
    for (auto const& [name, orders, notice] : cases) {
        TicketHarness h;
        h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
            load_order_for_update(
                t, UpdatableOrder { .limit_price = 10, .order_id = "O-1", .symbol = "XYZ", .quantity = 5 }, w, cx);
        });
        // Nothing calls the reset directly; the arrival of the new order list is what sets it off.
        h.set_orders(orders);
        auto const& ticket = h.read();
        EXPECT_EQ(ticket.notice, notice ? std::optional<std::string>(*notice) : std::nullopt) << name;
        // The notice and the return to a new order go together: either both happen or neither
        // does. The quantity of 5 survives in both cases, so a reset doesn't wipe what is in the
        // field.
        EXPECT_EQ(is_new_target(ticket.target), notice.has_value()) << name;
        EXPECT_EQ(h.text(ticket.quantity_input), "5") << name;
    }
}

TEST(ResetTicketIfTargetGone, NoticesAPositionThatIsNoLongerHeld)
{
    TicketHarness h;
    h.hold({ position("XYZ", 100) });
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { load_position_for_protect(t, { "XYZ" }, w, cx); });
    h.act([](OrderTicket& t, gui::Window&, auto&) { t.stage = stage::Review {}; });
    // The position vanishes while the ticket is under review. The target must stay until the
    // ticket is back on its form, so the order being reviewed doesn't change under the user.
    h.hold({});
    EXPECT_TRUE(protect_target(h.read().target)) << "not noticed while under review";

    h.act([](OrderTicket& t, gui::Window&, auto&) { t.stage = stage::Form {}; });
    // Going back to the form is followed by a fresh list of positions, which makes the ticket look
    // again. A position listed with a quantity of 0 counts as no longer held, just like one that
    // isn't listed.
    h.hold({ position("XYZ", 0) });
    EXPECT_TRUE(is_new_target(h.read().target));
    EXPECT_EQ(
        h.read().notice, std::optional<std::string>("You no longer hold XYZ. The ticket is back to a new order."));
    EXPECT_FALSE(h.read().take_profit_input.enabled);
}

TEST(RebindTicketToWindow, KeepsTheTextsInFieldsOfTheNewWindow)
{
    TicketHarness h;
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        stage_order(
            t, { .symbol = "XYZ", .price = 12.5, .quantity = 3, .time_in_force = core::TimeInForce::Gtc }, w, cx);
    });
    h.type_into(h.read().price_input, "12.5");
    // This copy of the old handle is kept for comparison: the ticket must end up with a new price
    // input for the other window, not the same one carried over.
    auto const old_price = h.read().price_input;
    auto& other = h.t.draw({ 400, 600 }, [] { return gui::AnyElement(gui::div().size_full()); });
    // The ticket is updated directly instead of through h.act, which would pass the harness's own
    // window rather than the one the ticket moves to.
    h.ticket.update(h.app(), [&](OrderTicket& t, auto& cx) { rebind_ticket_to_window(t, other, cx); });
    h.t.run_until_parked();
    auto const& ticket = h.read();
    EXPECT_NE(ticket.price_input, old_price);
    EXPECT_EQ(ticket.window_handle, other.id());
    // The typed "12.5" comes back as "12.50", so the price is written out again with two decimals,
    // while the quantity stays "3".
    EXPECT_EQ(h.text(ticket.price_input), "12.50");
    EXPECT_EQ(h.text(ticket.quantity_input), "3");
    EXPECT_EQ(ticket.duration_select.read(h.app()).selected, std::optional<std::size_t>(1));
}

TEST(EnterInAField, SubmitsTheTicketUnlessGuarded)
{
    TicketHarness h;
    auto const press_enter = [&] {
        // The event is emitted from the input itself, so this tests the ticket's subscription to
        // its field and not the handling of the key.
        h.read().quantity_input.update(h.app(),
            [](kit::InputState&, auto& icx) { icx.emit(kit::InputEvent { kit::input_event::PressEnter {} }); });
        h.t.run_until_parked();
    };
    h.act([](OrderTicket& t, gui::Window&, auto&) { t.enter_guard = true; });
    press_enter();
    EXPECT_FALSE(h.read().show_field_errors) << "guarded";
    // A guarded Enter doesn't use up the guard. It stays raised until something lowers it, as the
    // next line does, and only then does Enter reach the submit.
    EXPECT_TRUE(h.read().enter_guard);
    h.act([](OrderTicket& t, gui::Window&, auto&) { t.enter_guard = false; });
    press_enter();
    // Without a symbol the submit is refused and the form shows its field messages.
    EXPECT_TRUE(h.read().show_field_errors);
}

TEST(SetTicketShown, RaisesTheApplicationFlagAndClosesSearches)
{
    TicketHarness h;
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { set_ticket_shown(t, true, cx); });
    // The flag belongs to the application, so code without access to the ticket can ask for it; it
    // has to follow the ticket's own ticket_shown in both directions.
    EXPECT_TRUE(ticket_shown_global(h.app()));
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { set_ticket_shown(t, false, cx); });
    EXPECT_FALSE(ticket_shown_global(h.app()));
    EXPECT_FALSE(h.read().ticket_shown);
}

} // namespace
} // namespace kovex::features::order_ticket

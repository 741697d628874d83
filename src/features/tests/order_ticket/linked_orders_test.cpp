// Linked child orders: the children each class makes, their instruments and quantities, their
// checks and steps, and the group they make with the ticket's own order.
#include "ticket_harness.h"

#include <kovex/features/order_ticket/child_contract.h>
#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_keys.h>
#include <kovex/features/order_ticket/ticket_staging.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::order_ticket {
namespace {

using testing::chain_leg;
using testing::position;
using testing::TicketHarness;

// An option symbol in the OCC form: root, expiry, C for a call, then the strike in thousandths, so
// 00150000 is 150. The tests dereference what normalize_ticket_symbol returns for it without a
// check, so it has to stay a symbol which that function accepts.
constexpr std::string_view call_150 = "AAPL250117C00150000";

// The ticket takes the class and its fewest children, as the class choice does.
void choose_class(TicketHarness& h, core::LinkKind kind, std::size_t children = 0)
{
    // new_linked_child_order is handed only the ticket and an index, so the class must be on the
    // ticket before the loop makes the first child.
    h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
        t.order_class = kind;
        // The class's minimum wins over a smaller request, so the default of 0 means "as few as
        // the class allows", which is one child for OCO.
        std::size_t const count = std::max(children, fewest_children(kind));
        // This loop only adds. Children already on the ticket stay, and each new one is given the
        // current size as its index, so it knows its place in the group.
        while (t.linked_children.size() < count)
            t.linked_children.push_back(new_linked_child_order(t, t.linked_children.size(), w, cx.app()));
        // Each new child brings inputs of its own, so the subscriptions are renewed once, after
        // the last child is in the vector.
        resubscribe_ticket_inputs(t, w, cx);
    });
}

// The quantity goes in as text through the field rather than with the staged order, so a test can
// also leave it empty. The fixed price of 10.0 gives the ticket's own order a limit price.
void stage_stock(TicketHarness& h, core::OrderSide side, std::string_view quantity)
{
    h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
        stage_order(t, { .symbol = "XYZ", .side = side, .price = 10.0 }, w, cx);
    });
    h.type_into(h.read().quantity_input, quantity);
}

TEST(NewLinkedChild, TakesTheTypeAndSideOfItsClass)
{
    TicketHarness h;
    stage_stock(h, core::OrderSide::Buy, "5");
    choose_class(h, core::LinkKind::Otoco, 3);
    auto const& children = h.read().linked_children;
    ASSERT_EQ(children.size(), 3u);
    // The expected type depends on the child's index: limit at 0, stop at 1, and limit again for
    // the third child.
    std::array<core::OrderType, 3> const types { core::OrderType::Limit, core::OrderType::Stop,
        core::OrderType::Limit };
    for (std::size_t i = 0; i < children.size(); ++i) {
        // The ticket buys 5, so each child sells, and each starts with the ticket's whole quantity
        // of 5 rather than a share of it.
        EXPECT_EQ(children[i].side, core::OrderSide::Sell) << i;
        EXPECT_EQ(children[i].order_type, types[i]) << i;
        EXPECT_EQ(h.text(children[i].quantity_input), "5") << i;
        // Id and index agree only because this ticket has never dropped a child; ids keep counting
        // after a clear, as the last test of this group shows.
        EXPECT_EQ(children[i].id, i) << i;
    }

    // In an OCO pair the ticket's own order is one of the two alternatives, so the child keeps the
    // ticket's side: Sell stays Sell. An empty ticket quantity leaves the child's field empty too,
    // with "0" showing only as its placeholder.
    TicketHarness sell;
    stage_stock(sell, core::OrderSide::Sell, "");
    choose_class(sell, core::LinkKind::Oco);
    ASSERT_EQ(sell.read().linked_children.size(), 1u);
    EXPECT_EQ(sell.read().linked_children[0].side, core::OrderSide::Sell);
    EXPECT_EQ(sell.read().linked_children[0].order_type, core::OrderType::Stop);
    EXPECT_EQ(sell.text(sell.read().linked_children[0].quantity_input), "");
    EXPECT_EQ(sell.read().linked_children[0].quantity_input.read(sell.app()).placeholder, "0");
}

TEST(SetChildInstrument, ConvertsBetweenSharesAndContracts)
{
    struct Case {
        std::string_view quantity;
        std::string_view from;
        std::string_view to;
        std::string_view expected;
    };
    // One contract stands for 100 shares. 250 shares are 2.5 contracts and become 3, 40 shares are
    // 0.4 and become 1, and 2 contracts become 200 shares. Moving between two stocks changes no
    // unit, so 7 stays 7.
    for (auto [quantity, from, to, expected] : std::array<Case, 4> { {
             { "250", "XYZ", call_150, "3" },
             { "40", "XYZ", call_150, "1" },
             { "2", call_150, "XYZ", "200" },
             { "7", "XYZ", "ABC", "7" },
         } }) {
        TicketHarness h;
        stage_stock(h, core::OrderSide::Buy, "1");
        choose_class(h, core::LinkKind::Oto);
        h.act([&](OrderTicket& t, gui::Window&, auto& cx) {
            // The first instrument is set before the quantity is typed. This call may itself
            // convert the staged "1", and the typing then replaces that result, so the second call
            // alone decides the expected text.
            set_child_instrument(t, 0, *normalize_ticket_symbol(from), std::nullopt, cx.app());
        });
        h.type_into(h.read().linked_children[0].quantity_input, quantity);
        h.act([&](OrderTicket& t, gui::Window&, auto& cx) {
            set_child_instrument(t, 0, *normalize_ticket_symbol(to), std::nullopt, cx.app());
        });
        EXPECT_EQ(h.text(h.read().linked_children[0].quantity_input), expected) << quantity << " " << from;
    }
}

TEST(FocusedTicketInput, FindsTheChildFieldHoldingTheFocusAndNothingForTheTicketsOwn)
{
    TicketHarness h;
    h.draw_focus_stops = true;
    stage_stock(h, core::OrderSide::Buy, "5");
    choose_class(h, core::LinkKind::Oto);
    // The child fields are gathered afresh on each call, so the answer reflects the children and
    // the focus of that moment.
    auto const focused = [&] {
        return h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
            auto const stops = linked_child_fields(t, cx.app());
            return focused_ticket_input(stops, w);
        });
    };
    EXPECT_FALSE(focused()) << "nothing focused";
    auto const child = h.read().linked_children[0].id;
    h.act([](OrderTicket& t, gui::Window& w, auto&) {
        kit::focus_input(t.linked_children[0].quantity_input.read(w.app()), w);
    });
    auto const found = focused();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->child_id, child);
    EXPECT_EQ(found->field, ChildField::Quantity);
    // Something does hold the focus now, but linked_child_fields lists only the children's inputs,
    // so the lookup must come back empty instead of falling back to some child.
    h.act([](OrderTicket& t, gui::Window& w, auto&) { kit::focus_input(t.price_input.read(w.app()), w); });
    EXPECT_FALSE(focused()) << "the ticket's own price input is not among the entries";
    EXPECT_TRUE(focused_ticket_input({}, *h.window) == std::nullopt);
}

TEST(PickChildContract, RefusesIndicesButNotTheirOptions)
{
    TicketHarness h;
    stage_stock(h, core::OrderSide::Buy, "1");
    choose_class(h, core::LinkKind::Oto);
    // The lambda returns a copy of the child, so a result kept in a local is not changed by a
    // later pick.
    auto const pick = [&](std::string symbol, std::optional<std::string> kind) {
        h.act([&](OrderTicket& t, gui::Window& w, auto& cx) { pick_child_contract(t, 0, symbol, kind, w, cx); });
        return h.read().linked_children[0];
    };
    // The first pick names the kind and uses lower case, the second gives no kind at all. Both are
    // refused, so the refusal can't depend on the caller passing the kind.
    EXPECT_EQ(pick("spx", "Index").message, std::optional<std::string>("Indices can't be traded"));
    EXPECT_EQ(pick("SPX", std::nullopt).message, std::optional<std::string>("Indices can't be traded"));
    // An option on the index is accepted even though the kind still says "index". Taking it also
    // clears the message that the refused picks left on the child.
    auto const taken = pick("SPX250117C05000000", "index");
    EXPECT_EQ(taken.message, std::nullopt);
    EXPECT_EQ(taken.instrument.symbol, "SPX250117C05000000");
}

TEST(ChildChecks, SpeakForQuantityAndPrice)
{
    struct Case {
        std::string_view symbol;
        core::OrderType type;
        std::string_view quantity;
        std::string_view price;
        std::optional<std::string_view> quantity_error;
        std::optional<std::string_view> price_error;
    };
    // The order of the checks shows in the contract rows: 0.5 fails the minimum of 1 before
    // wholeness is looked at, while 1.5 passes the minimum and fails as a fraction. Shares may be
    // fractional but must lie above 0 and at most at 999,999. A market order has no price to
    // check, so "abc" gives no price error. An empty field and an unreadable one get different
    // messages.
    for (auto [symbol, type, quantity, price, quantity_error, price_error] : std::array<Case, 6> { {
             { call_150, core::OrderType::Limit, "0.5", "1", "Must be at least 1", std::nullopt },
             { call_150, core::OrderType::Limit, "1.5", "0", "Whole contracts only", "Price must be above zero" },
             { "XYZ", core::OrderType::Limit, "0", "", "Must be more than 0", "Enter a limit price" },
             { "XYZ", core::OrderType::Stop, "1000000", "", "Must be 999,999 or less", "Enter a stop price" },
             { "XYZ", core::OrderType::Market, "", "abc", "Enter how many shares", std::nullopt },
             { "XYZ", core::OrderType::Limit, ".", "-", "Enter a number", "Enter a price, like 12.50" },
         } }) {
        TicketHarness h;
        stage_stock(h, core::OrderSide::Buy, "1");
        choose_class(h, core::LinkKind::Oto);
        h.act([&](OrderTicket& t, gui::Window&, auto& cx) {
            // The instrument comes first because changing it can convert the quantity between
            // shares and contracts, which would alter a text set earlier.
            set_child_instrument(t, 0, *normalize_ticket_symbol(symbol), std::nullopt, cx.app());
            t.linked_children[0].order_type = type;
        });
        auto const& child = h.read().linked_children[0];
        // The fields' filters keep such texts out; the checks still read them.
        child.quantity_input.update(h.app(), [&](kit::InputState& s, auto&) { kit::set_input_text(s, quantity); });
        child.price_input.update(h.app(), [&](kit::InputState& s, auto&) { kit::set_input_text(s, price); });
        EXPECT_EQ(child_quantity_error(child, h.app()), quantity_error) << symbol << " " << quantity;
        EXPECT_EQ(child_price_error(child, h.app()), price_error) << symbol << " " << price;
    }
}

TEST(StepChildPrice, StartsFromTheQuoteAndKeepsTheFloor)
{
    struct Case {
        std::string_view symbol;
        std::string_view typed;
        std::int32_t ticks;
        std::string_view expected;
    };
    // An empty price starts from the middle of the quote: (1.20 + 1.30) / 2 = 1.25, plus one tick
    // of 0.01, is 1.26. Going down from 1.00, a stock moves by 0.0001 to 0.9999. The option at
    // 0.01 is already at its floor and stays. NOQ has neither a typed price nor a quote, so there
    // is nothing to step from and the field stays empty.
    for (auto [symbol, typed, ticks, expected] : std::array<Case, 4> { {
             { "XYZ", "", 1, "1.26" },
             { "ABC", "1.00", -1, "0.9999" },
             { call_150, "0.01", -1, "0.01" },
             { "NOQ", "", 1, "" },
         } }) {
        TicketHarness h;
        h.quote("XYZ", 1.20, 1.30);
        stage_stock(h, core::OrderSide::Buy, "1");
        choose_class(h, core::LinkKind::Oto);
        h.act([&](OrderTicket& t, gui::Window&, auto& cx) {
            set_child_instrument(t, 0, *normalize_ticket_symbol(symbol), std::nullopt, cx.app());
        });
        h.type_into(h.read().linked_children[0].price_input, typed);
        h.act([&](OrderTicket& t, gui::Window&, auto& cx) { step_child_price(t, 0, ticks, cx); });
        EXPECT_EQ(h.text(h.read().linked_children[0].price_input), expected) << symbol << " " << typed;
    }
}

TEST(StepChildQuantity, NeverStepsBelowOne)
{
    struct Case {
        std::string_view typed;
        double amount;
        std::string_view expected;
    };
    // 1 - 1 would be 0, so the field stays at 1. A typed 0.5 is already below one and is left
    // alone, not raised to 1. An empty field becomes 1 even on a step down, and 999999 is the
    // ceiling.
    for (auto [typed, amount, expected] : std::array<Case, 4> { {
             { "1", -1, "1" },
             { "0.5", -1, "0.5" },
             { "", -1, "1" },
             { "999999", 1, "999999" },
         } }) {
        TicketHarness h;
        stage_stock(h, core::OrderSide::Buy, "1");
        choose_class(h, core::LinkKind::Oto);
        h.type_into(h.read().linked_children[0].quantity_input, typed);
        h.act([&](OrderTicket& t, gui::Window&, auto& cx) { step_child_quantity(t, 0, amount, cx); });
        EXPECT_EQ(h.text(h.read().linked_children[0].quantity_input), expected) << typed << " by " << amount;
    }
}

TEST(BuildChildOrder, ReckonsWithThePositionTheParentOpens)
{
    struct Case {
        core::LinkKind kind;
        core::PositionEffect effect;
    };
    // An OTO child goes to work after the parent has filled, so its sale closes the call the
    // parent bought. In an OCO pair only one of the two is meant to fill, so the child can't count
    // on the parent's purchase, and with nothing held its sale opens a position.
    for (auto [kind, effect] : std::array<Case, 2> { {
             { core::LinkKind::Oto, core::PositionEffect::Close },
             { core::LinkKind::Oco, core::PositionEffect::Open },
         } }) {
        TicketHarness h;
        // An empty list still counts as loaded positions. Without it the group would carry the
        // error "Positions are still loading".
        h.hold({});
        h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
            add_option_leg(t, chain_leg("AAPL", std::string(call_150), core::OrderSide::Buy), w, cx);
        });
        h.type_into(h.read().price_input, "1.50");
        choose_class(h, kind);
        h.act([&](OrderTicket& t, gui::Window&, auto&) {
            // An OCO child starts on the ticket's side, here Buy. Setting side and type by hand
            // makes the child the same sell limit in both cases, so only the class can change the
            // effect.
            t.linked_children[0].side = core::OrderSide::Sell;
            t.linked_children[0].order_type = core::OrderType::Limit;
        });
        h.type_into(h.read().linked_children[0].price_input, "2.00");
        auto const group = build_linked_group(h.read(), h.app());
        // The result has two layers, and both must hold a value before **group may be read below.
        ASSERT_TRUE(group && *group);
        auto const orders = core::group_orders_with_roles(**group);
        // The ticket's own order comes first and the child second, which is why the checks below
        // read index 1.
        ASSERT_EQ(orders.size(), 2u);
        ASSERT_TRUE(orders[1].second.get().contract);
        EXPECT_EQ(orders[1].second.get().contract->position_effect, effect) << static_cast<int>(kind);
    }
}

TEST(LinkedGroupErrors, ASpreadIsRefusedAlone)
{
    TicketHarness h;
    // Legs gather into a spread on the ticket on screen.
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { set_ticket_shown(t, true, cx); });
    for (auto contract : { call_150, std::string_view("AAPL250117C00155000") })
        h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
            add_option_leg(t, chain_leg("AAPL", std::string(contract), core::OrderSide::Buy), w, cx);
        });
    h.act([](OrderTicket& t, gui::Window&, auto&) { t.order_class = core::LinkKind::Oto; });
    // The ticket has no children and its positions were never loaded, yet the spread is the only
    // error listed: it hides the others.
    EXPECT_EQ(linked_group_errors(h.read(), h.app()),
        (std::vector<std::string> { "A spread can't be part of a linked order" }));

    TicketHarness stock;
    stage_stock(stock, core::OrderSide::Buy, "5");
    choose_class(stock, core::LinkKind::Oto);
    EXPECT_EQ(
        linked_group_errors(stock.read(), stock.app()), (std::vector<std::string> { "Positions are still loading" }));
    // The ticket itself is unchanged between the two checks; only the state of the positions
    // differs, and a failed load gets its own message instead of counting as still loading.
    stock.fail_positions_load();
    EXPECT_EQ(
        linked_group_errors(stock.read(), stock.app()), (std::vector<std::string> { "Positions couldn't be loaded" }));
}

TEST(ClearLinkedChildren, GivesTheFocusBackToTheTicket)
{
    TicketHarness h;
    stage_stock(h, core::OrderSide::Buy, "5");
    choose_class(h, core::LinkKind::Oto);
    kit::focus_input(h.read().linked_children[0].quantity_input.read(h.app()), *h.window);
    // The focus is read in the same update as the clear, so clear_linked_children has to move it
    // itself and can't leave that to a later draw.
    bool const focused_ticket = h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        clear_linked_children(t, w, cx);
        return t.focus_handle.is_focused(w);
    });
    EXPECT_TRUE(focused_ticket);
    EXPECT_TRUE(h.read().linked_children.empty());
    EXPECT_EQ(h.read().order_class, core::LinkKind::Single);

    choose_class(h, core::LinkKind::Oto);
    // The first child had id 0, and the one made after the clear gets 1. Since ids aren't reused,
    // something that still names child 0 can't be mistaken for the new child.
    EXPECT_EQ(h.read().linked_children[0].id, 1u);
}

} // namespace
} // namespace kovex::features::order_ticket

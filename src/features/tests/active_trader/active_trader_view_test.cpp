// The active trader widget over real stores: anchoring on the last trade, the quote and book
// filters, clicks on the price cells (single, double, from the keyboard, the window's activating
// click, also as its window's root recorded it), flatten and reverse, the EXT rule, the armed cancel with its
// prompt, confirmation and lapse, and moving a level's orders.
#include "ladder_harness.h"

#include "../shared/drawn_text.h"
#include "../shared/field_entry.h"

#include <kovex/app/shortcuts/shortcut_bindings.h>
#include <kovex/app/shortcuts/shortcut_keys.h>
#include <kovex/features/shared/activating_click.h>
#include <kovex/storage/prefs/prefs_store.h>
#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kovex::features::active_trader {
namespace {

using core::OrderSide;
using features::testing::FieldEntry;
using testing::LadderHarness;
using testing::working_order;

// Keeps the kind of each command and drops its fields, in the order given, so one comparison
// checks both how many commands went out and in what order. An empty result means nothing was
// sent.
std::vector<std::string> names(std::vector<net::NetCommand> const& commands)
{
    std::vector<std::string> found;
    for (auto const& command : commands)
        found.emplace_back(net::command_name(command));
    return found;
}

bool drew(LadderHarness& h, std::string const& text)
{
    return features::testing::drew_text(*h.window, h.app(), text);
}

// Levels are prices in whole cents, so 100.00 is level 10000. The test walks the last trade up to
// the edge of the range that leaves the ladder still, one cent past it, and then close to zero,
// where the usual offset no longer applies.
TEST(ActiveTraderView, AnchorsOnTheFirstLastTradeAndFollowsIt)
{
    LadderHarness h;
    EXPECT_TRUE(drew(h, "Waiting for a last trade"));
    h.quote(100.00);
    // The top row is 200 levels above the trade the ladder anchored on: 10000 + 200 = 10200.
    EXPECT_EQ(h.read().ladder_top, 10200);
    ASSERT_TRUE(h.t.bounds(*h.window, gui::ElementId("at-row-10000")));
    auto const list = h.t.bounds(*h.window, gui::ElementId("ladder-rows"));
    auto const centre = h.t.bounds(*h.window, gui::ElementId("at-row-10000"));
    ASSERT_TRUE(list && centre);
    // The middle of the list has to fall inside the row, not on an exact pixel, so the check holds
    // whatever the row height is.
    float const list_mid = list->origin.y + list->size.height / 2;
    EXPECT_LE(centre->origin.y, list_mid);
    EXPECT_GE(centre->origin.y + centre->size.height, list_mid) << "the 100.00 row is centred";
    h.quote(101.50);
    // 101.50 is level 10150, 150 above the anchor and 50 below the top, and the ladder stays where
    // it is. Following every tick would slide the rows under a pointer about to click.
    EXPECT_EQ(h.read().ladder_top, 10200);
    h.quote(101.51);
    // One cent more is 151 levels from the anchor, so the ladder anchors again on 10151 and the
    // top becomes 10151 + 200 = 10351.
    EXPECT_EQ(h.read().ladder_top, 10351);
    h.quote(0.50);
    // Here 50 + 200 would give a top of 250, but 401 is expected: near zero the top stops
    // following the trade down, which leaves 400 levels under it, to level 1.
    EXPECT_EQ(h.read().ladder_top, 401);
}

TEST(ActiveTraderView, AnOtherSymbolsTickDoesNotRedrawIt)
{
    LadderHarness h;
    h.quote(100);
    // The count is compared with itself and not with a fixed number, because the first quote has
    // already moved it.
    auto const revisions = h.read().quote_revisions;
    h.quote(5, std::nullopt, std::nullopt, "QQQ");
    EXPECT_EQ(h.read().quote_revisions, revisions);
    h.quote(100.01);
    EXPECT_NE(h.read().quote_revisions, revisions);
}

// Counts the view's notices rather than its drawn output, since a redraw that changes nothing
// would look the same on screen.
TEST(ActiveTraderView, OnlyABookChangeOfItsSymbolRedrawsIt)
{
    LadderHarness h;
    h.quote(100);
    int notices = 0;
    auto const counting = h.app().observe(h.view, [&](gui::Entity<ActiveTraderView>, gui::App&) { ++notices; });
    auto const book_of = [&](std::string_view symbol) {
        // The same single level is used for each symbol, so the symbol passed in is all that
        // differs between two updates.
        std::vector<net::BookLevel> const levels { { 9999, 100, 0 } };
        h.stores.dom.update(
            h.app(), [&](app::DomStore& s, auto& cx) { app::apply_book_levels(s, symbol, levels, cx); });
        h.redraw();
    };
    book_of("QQQ");
    EXPECT_EQ(notices, 0) << "another symbol's book";
    book_of("SPY");
    EXPECT_EQ(notices, 1);
    h.act([](ActiveTraderView& v, auto& cx) { set_active_trader_symbol(v, "IWM", cx); });
    // Zeroed after the symbol change, so that notices made by the change itself are not counted
    // with those of the book updates below.
    notices = 0;
    book_of("QQQ");
    EXPECT_EQ(notices, 1) << "the first depth notice after a symbol change, though IWM still has no book";
    book_of("QQQ");
    // The count stays at 1: the one extra redraw after a symbol change is used up, and from then
    // on QQQ is another symbol's book again.
    EXPECT_EQ(notices, 1);
}

// How a test clicks a price cell: one mouse click, a double click, or a click from the keyboard.
enum class CellClick : std::uint8_t { Single, Double, Keyboard };

std::string click_name(CellClick how)
{
    // The switch has no default; a value outside the three enumerators drops to the "?" below.
    switch (how) {
    case CellClick::Single: return "single click";
    case CellClick::Double: return "double click";
    case CellClick::Keyboard: return "keyboard click";
    }
    return "?";
}

// Staging and sending treat a double click differently. With auto send off its second click would
// only stage the same order again, so one stage is expected; with auto send on each click is an
// order of its own, so two are.
TEST(ActiveTraderView, APriceCellStagesOnEveryClickButADoubleClicksSecondAndSendsOnEachWithAutoSendOn)
{
    struct Case {
        bool auto_send;
        CellClick how;
        std::size_t staged;
        std::size_t sent;
    };
    // Each case runs on a new harness, so no stage, command or click count carries over from the
    // case before.
    for (auto const& c : std::vector<Case> {
             { false, CellClick::Single, 1, 0 },
             { false, CellClick::Double, 1, 0 },
             { false, CellClick::Keyboard, 1, 0 },
             { true, CellClick::Single, 0, 1 },
             { true, CellClick::Double, 0, 2 },
             { true, CellClick::Keyboard, 0, 1 },
         }) {
        auto const what = std::string(c.auto_send ? "auto send on, " : "auto send off, ") + click_name(c.how);
        LadderHarness h;
        h.quote(100);
        h.act([&](ActiveTraderView& v, auto& cx) {
            v.auto_send = c.auto_send;
            cx.notify();
        });
        // The ladder's first press is not one that activates its window.
        h.t.advance_clock(std::chrono::seconds(1));
        gui::ElementId const cell("at-bid", 9990);
        // Level 9990 is 10 cents under the last trade and must have a row on screen; without one
        // the clicks below would have no cell to hit.
        ASSERT_TRUE(h.t.bounds(*h.window, cell)) << what;
        if (c.how == CellClick::Keyboard) {
            // The cell's own handler, with the event a key that clicks it gives.
            gui::ClickEvent event;
            // A keyboard click has a click count of 1, so it is handled as a first click and never
            // as the second half of a double click.
            event.keyboard = true;
            event.up.click_count = 1;
            h.act([&](ActiveTraderView& v, auto& cx) { on_price_cell_click(v, event, 9990, OrderSide::Buy, cx); });
        } else {
            // The clock does not move between the two clicks, so the second one arrives as the
            // second of a double click.
            h.t.click(*h.window, cell);
            if (c.how == CellClick::Double)
                h.t.click(*h.window, cell);
        }
        // Both outlets are read in each case, so an order that was staged as well as sent would
        // fail the test.
        auto const staged = h.staged();
        auto const sent = h.take_sent();
        EXPECT_EQ(staged.size(), c.staged) << what;
        // Builds c.sent copies of "PlaceOrder"; with 0 the vector is empty, which checks that
        // nothing at all was sent.
        EXPECT_EQ(names(sent), std::vector<std::string>(c.sent, "PlaceOrder")) << what;
        for (auto const& stage : staged) {
            EXPECT_EQ(stage.side, OrderSide::Buy) << what;
            // Level 9990 read back as dollars. The quantity of 100 below is what the field holds
            // when nobody has edited it.
            EXPECT_EQ(stage.price, 99.90) << what;
            EXPECT_EQ(stage.quantity, 100) << what;
            EXPECT_EQ(stage.order_type, core::OrderType::Limit) << what;
        }
    }
}

// Typing and pasting the same text can end differently: typed keys are judged one at a time, so
// those accepted stay, while a paste is taken or refused as a whole.
TEST(ActiveTraderView, TheQuantityFieldsFilterSaysWhyItRefusedAKeyOrAPasteAndTheFieldSaysWhyItIsNoQuantity)
{
    // The field's filter takes 7 digits before the point and 4 after it: a refused
    // key or paste keeps the text and the field says why ("at-qty-refused"); what it holds is read
    // as written, and a text that is no quantity says so too ("at-qty-problem") while the ladder
    // sends nothing.
    struct Case {
        std::string text;
        FieldEntry entry;
        // What the field holds afterwards. refused is the filter's message about the last refused
        // entry, staged the quantity a click then gives, and problem the message about the kept
        // text; an empty optional means none is shown or staged.
        std::string kept;
        std::optional<std::string> refused;
        std::optional<double> staged;
        std::optional<std::string> problem;
    };
    // Typing "12345678" keeps the first seven digits and refuses the 8, and 1234567 is still over
    // 999,999, so both messages show. Pasting it leaves the initial 100, which is a valid quantity
    // and gets staged. In a typed "1,000" the comma is refused and the three zeros after it are
    // accepted, giving 1000, and the refusal is still shown at the end.
    for (auto const& c : std::vector<Case> {
             { "1000000", FieldEntry::Typed, "1000000", std::nullopt, std::nullopt, "Must be 999,999 or less" },
             { "1000000", FieldEntry::Pasted, "1000000", std::nullopt, std::nullopt, "Must be 999,999 or less" },
             { "12345678", FieldEntry::Typed, "1234567", "At most 7 digits before the point", std::nullopt,
                 "Must be 999,999 or less" },
             { "12345678", FieldEntry::Pasted, "100", "Paste refused: at most 7 digits before the point", 100,
                 std::nullopt },
             { "1,000", FieldEntry::Typed, "1000", "Digits only", 1000, std::nullopt },
             { "1,000", FieldEntry::Pasted, "100", "Paste refused: not a number", 100, std::nullopt },
             { "1e308", FieldEntry::Pasted, "100", "Paste refused: not a number", 100, std::nullopt },
             { "1.23456", FieldEntry::Typed, "1.2345", "At most 4 decimals", 1.2345, std::nullopt },
             { "1.23456", FieldEntry::Pasted, "100", "Paste refused: at most 4 decimals", 100, std::nullopt },
             { "250-", FieldEntry::Typed, "250", "Digits only", 250, std::nullopt },
         }) {
        auto const how = features::testing::field_entry_name(c.entry) + c.text;
        LadderHarness h;
        h.quote(100);
        features::testing::enter_field_text(h.app(), *h.window, h.read().qty_input, c.text, c.entry);
        h.redraw();
        EXPECT_EQ(*kit::input_text(h.read().qty_input.read(h.app())), c.kept) << how;
        // Compares presence with expectation in both directions, so a message that shows when it
        // should not fails as well as one that is missing.
        EXPECT_EQ(h.t.element(*h.window, gui::ElementId("at-qty-refused")) != nullptr, c.refused.has_value()) << how;
        if (c.refused) {
            EXPECT_TRUE(drew(h, *c.refused)) << how;
        }
        EXPECT_EQ(h.t.element(*h.window, gui::ElementId("at-qty-problem")) != nullptr, c.problem.has_value()) << how;
        if (c.problem) {
            EXPECT_TRUE(drew(h, *c.problem)) << how;
        }
        // The click shows what the ladder makes of the kept text: a quantity over the limit must
        // stage nothing, and must not fall back to the earlier 100.
        h.t.click(*h.window, gui::ElementId("at-bid", 9990));
        auto const staged = h.staged();
        EXPECT_EQ(staged.size(), c.staged ? 1U : 0U) << how;
        // The size check above does not stop the test when it fails, so the list is tested again
        // before its first element is read.
        if (c.staged && !staged.empty()) {
            EXPECT_EQ(staged[0].quantity, *c.staged) << how;
        }
    }
}

// With auto send on, a click made just to bring the window forward would place a real order if it
// reached the price cell. Two separate guards are checked: the time since the window became
// active, and a recorded click position.
TEST(ActiveTraderView, TheClickThatOnlyActivatesTheWindowSendsNothing)
{
    LadderHarness h;
    h.quote(100);
    h.act([](ActiveTraderView& v, auto& cx) {
        v.auto_send = true;
        cx.notify();
    });
    // The window goes inactive and active with no clock movement, so the next click falls in the
    // same instant as the activation.
    h.window->set_window_active(false);
    h.window->set_window_active(true);
    h.t.click(*h.window, gui::ElementId("at-bid", 9990));
    EXPECT_TRUE(h.take_sent().empty());
    // A second later the same click on the same cell counts, so the refusal is tied to the
    // activation and does not last.
    h.t.advance_clock(std::chrono::seconds(1));
    h.t.click(*h.window, gui::ElementId("at-bid", 9990));
    EXPECT_EQ(names(h.take_sent()), std::vector<std::string> { "PlaceOrder" });

    // In a pop-out window the window's root records the activating click.
    auto const cell = h.t.bounds(*h.window, gui::ElementId("at-bid", 9990));
    ASSERT_TRUE(cell);
    // The record names the window and the exact point of the press, and the click below repeats
    // that point.
    record_activating_click(ActivatingClick { h.window->id(), cell->center() });
    // The time guard has passed by now, as the click at 1 s above showed, so the recorded position
    // alone has to stop this one.
    h.t.advance_clock(std::chrono::seconds(1));
    h.t.click(*h.window, cell->center());
    EXPECT_TRUE(h.take_sent().empty()) << "the recorded activating click";
    // The record is set through a free function and not through the harness, so it would outlast
    // this test; clearing it keeps it from swallowing a click in a later one.
    record_activating_click(std::nullopt);
}

// The side comes from the sign of the position and the size from its amount: a long 150 is
// flattened by selling 150 and reversed by selling 300, 150 to close it and 150 to open the
// opposite one. A short position mirrors this with buys.
TEST(ActiveTraderView, FlattenAndReverseCloseThePositionAtMarket)
{
    LadderHarness h;
    h.quote(100);
    h.position(150);
    h.t.click(*h.window, gui::ElementId("at-flatten"));
    h.t.advance_clock(std::chrono::seconds(1));
    h.t.click(*h.window, gui::ElementId("at-reverse"));
    auto const staged = h.staged();
    // Stages add up until the events are cleared, so the flatten is at index 0 and the reverse at
    // index 1.
    ASSERT_EQ(staged.size(), 2U);
    EXPECT_EQ(staged[0].side, OrderSide::Sell);
    EXPECT_EQ(staged[0].quantity, 150);
    EXPECT_EQ(staged[0].order_type, core::OrderType::Market);
    EXPECT_FALSE(staged[0].may_route_to_entry) << "a closing order is for the ticket only";
    EXPECT_EQ(staged[1].quantity, 300);
    EXPECT_FALSE(staged[1].may_route_to_entry);
    EXPECT_TRUE(drew(h, "Sell Mkt"));
    h.act([](ActiveTraderView& v, auto& cx) {
        v.auto_send = true;
        cx.notify();
    });
    h.t.advance_clock(std::chrono::seconds(1));
    h.t.click(*h.window, gui::ElementId("at-flatten"));
    auto const sent = h.take_sent();
    ASSERT_EQ(names(sent), std::vector<std::string> { "PlaceOrder" });
    // This reference points into sent, so the commands have to stay in a named variable while it
    // is used.
    auto const& order = std::get<net::command::PlaceOrder>(sent[0]).order;
    EXPECT_EQ(order.side, "SELL");
    EXPECT_EQ(order.type, "MARKET");
    // The command carries side, type and quantity as text, unlike the staged order, which has
    // enums and a number.
    EXPECT_EQ(order.qty, "150");

    h.position(-150);
    // Drops the two earlier stages; otherwise the size and the indexes below would count them too.
    h.events.clear();
    h.act([](ActiveTraderView& v, auto& cx) {
        v.auto_send = false;
        // Calls the two functions directly, within one update, so this part checks the orders they
        // make and not the buttons.
        flatten_position(v, cx);
        reverse_position(v, cx);
    });
    ASSERT_EQ(h.staged().size(), 2U);
    EXPECT_EQ(h.staged()[0].side, OrderSide::Buy);
    EXPECT_EQ(h.staged()[1].quantity, 300);
    // The sell button's label follows the position: "Sell Mkt" while long, as checked above, and
    // "Short Mkt" while short.
    EXPECT_TRUE(drew(h, "Short Mkt"));
}

// The position is there so that flatten and reverse have something to close; without it their
// silence would prove nothing about the EXT rule.
TEST(ActiveTraderView, ExtAllowsLimitOrdersOnly)
{
    LadderHarness h;
    h.quote(100, 99.99, 100.01);
    h.position(150);
    h.t.click(*h.window, gui::ElementId("at-tif", 1));
    EXPECT_EQ(h.read().tif, core::TimeInForce::Ext);
    EXPECT_TRUE(drew(h, "EXT: limit orders only"));
    // Cleared after the duration is chosen, so that the empty list checked below speaks for the
    // market buttons alone.
    h.events.clear();
    for (auto const* id : { "at-buy-mkt", "at-sell-mkt", "at-flatten", "at-reverse" }) {
        h.t.advance_clock(std::chrono::seconds(1));
        h.t.click(*h.window, gui::ElementId(id));
    }
    // The shortcut has to refuse like the button does; false means the key was not taken.
    EXPECT_FALSE(h.key("buy_market"));
    EXPECT_TRUE(h.staged().empty()) << "the market buttons are disabled";
    h.t.advance_clock(std::chrono::seconds(1));
    h.t.click(*h.window, gui::ElementId("at-buy-ask"));
    ASSERT_EQ(h.staged().size(), 1U);
    // The limit price is the ask from the quote above, 100.01, not the last trade of 100.
    EXPECT_EQ(h.staged()[0].price, 100.01);
    EXPECT_EQ(h.staged()[0].time_in_force, core::TimeInForce::Ext);
    EXPECT_TRUE(h.staged()[0].may_route_to_entry) << "a linked order entry may take it";
}

// A cancel from the keyboard takes two steps: cancel_at_cursor arms it for the level and sends
// nothing, and confirm_cancel sends. Arming ends by confirmation, by 3 s without a key, or by
// another key.
TEST(ActiveTraderView, AnArmedCancelPromptsConfirmsBuyFirstAndLapses)
{
    LadderHarness h;
    h.quote(100);
    // The sells and the buy at 100.25 are interleaved, so the order of the cancels cannot simply
    // copy the order of the list. The order at 99 must not be touched.
    h.orders({ working_order("s1", OrderSide::Sell, 100.25, 10), working_order("b1", OrderSide::Buy, 100.25, 10),
        working_order("s2", OrderSide::Sell, 100.25, 10), working_order("x", OrderSide::Buy, 99, 10) });
    h.act([](ActiveTraderView& v, auto& cx) { set_ladder_keyboard_lock(v, true, cx); });
    // Turning the keyboard lock on puts the cursor on the last trade's level.
    EXPECT_EQ(h.read().cursor, 10000);
    EXPECT_FALSE(h.key("cancel_at_cursor")) << "nothing works at the cursor";
    // 25 steps of one cent take the cursor from 10000 to 10025, the level of the three orders.
    for (int i = 0; i < 25; ++i)
        h.key("cursor_up");
    ASSERT_TRUE(h.key("cancel_at_cursor"));
    EXPECT_TRUE(drew(h, "Cancel 3 orders at $100.25? Enter confirms, any other key dismisses"));
    ASSERT_TRUE(h.key("confirm_cancel"));
    auto const sent = h.take_sent();
    ASSERT_EQ(names(sent), (std::vector<std::string> { "CancelOrder", "CancelOrder", "CancelOrder" }));
    // The buy goes first although it is second in the list; the sells keep their list order, s1
    // before s2.
    EXPECT_EQ(std::get<net::command::CancelOrder>(sent[0]).order.id, "b1");
    EXPECT_EQ(std::get<net::command::CancelOrder>(sent[1]).order.id, "s1");
    EXPECT_EQ(std::get<net::command::CancelOrder>(sent[2]).order.id, "s2");

    // Arming works again because the store still holds the three orders as working; sending a
    // cancel does not change them.
    ASSERT_TRUE(h.key("cancel_at_cursor"));
    h.t.advance_clock(std::chrono::milliseconds(2900));
    EXPECT_TRUE(h.read().armed_cancel);
    // 2900 + 200 = 3100 ms, just past the 3 s limit, while the check before it was just short of
    // it.
    h.t.advance_clock(std::chrono::milliseconds(200));
    EXPECT_FALSE(h.read().armed_cancel) << "no key for 3 s disarms";
    EXPECT_FALSE(h.key("confirm_cancel"));

    ASSERT_TRUE(h.key("cancel_at_cursor"));
    // The key press goes to the quantity field, so dismissal has to work even while a text field
    // has the focus.
    kit::focus_input(h.read().qty_input.read(h.app()), *h.window);
    h.redraw();
    h.t.press(*h.window, "a");
    EXPECT_FALSE(h.read().armed_cancel) << "another key dismisses";
    // Covers the lapsed cancel as well as the dismissed one, since the list was last emptied after
    // the confirmation.
    EXPECT_TRUE(h.take_sent().empty());
}

// An order belongs to the level of its nearest cent: 101.014 is 10101.4 cents and goes to 10101,
// 101.016 is 10101.6 and goes to 10102. The sell at 101.01 shares the level but has a mark of its
// own.
TEST(ActiveTraderView, ALevelsCancelMarkCancelsOnlyTheOrdersOfItsWholeCentAndSide)
{
    LadderHarness h;
    h.quote(101);
    h.orders({ working_order("near", OrderSide::Buy, 101.014, 10), working_order("far", OrderSide::Buy, 101.016, 10),
        working_order("sell", OrderSide::Sell, 101.01, 10) });
    ASSERT_TRUE(h.t.bounds(*h.window, gui::ElementId("at-ord-x-BUY-10101")));
    h.t.click(*h.window, gui::ElementId("at-ord-x-BUY-10101"));
    h.redraw();
    auto const sent = h.take_sent();
    ASSERT_EQ(names(sent), std::vector<std::string> { "CancelOrder" });
    EXPECT_EQ(std::get<net::command::CancelOrder>(sent[0]).order.id, "near") << "101.016 is level 10102";
}

TEST(ActiveTraderView, ACancelMarkCancelsOnlyTheOrdersItShowedWhenPressed)
{
    // Between the press on the 101.01 buy level's mark and the release, the orders store changes
    // (or does not): the click cancels what the mark showed at the press, or nothing.
    struct Case {
        char const* change;
        std::vector<core::OrderRecord> after;
        std::vector<std::string> cancelled;
    };
    std::vector<core::OrderRecord> const before { working_order("b1", OrderSide::Buy, 101.01, 10),
        working_order("b2", OrderSide::Buy, 101.01, 20), working_order("s1", OrderSide::Sell, 101.01, 10) };
    // A change on the sell side leaves the buy mark as it was, so both buys are cancelled. Any
    // change to the level's buys, whether one joins, one leaves or all are replaced, cancels none,
    // even those that were showing at the press: b2 survives when b1 ends.
    for (auto const& c : std::vector<Case> {
             { "nothing", before, { "b1", "b2" } },
             { "a sell order arrives",
                 std::vector<core::OrderRecord> {
                     before[0], before[1], before[2], working_order("s2", OrderSide::Sell, 101.01, 5) },
                 { "b1", "b2" } },
             { "a buy order arrives at the level",
                 std::vector<core::OrderRecord> {
                     working_order("b0", OrderSide::Buy, 101.01, 5), before[0], before[1], before[2] },
                 {} },
             { "one of its orders ends", std::vector<core::OrderRecord> { before[1], before[2] }, {} },
             { "its orders end and another works there",
                 std::vector<core::OrderRecord> { working_order("b3", OrderSide::Buy, 101.01, 30) }, {} },
         }) {
        LadderHarness h;
        h.quote(101);
        h.orders(before);
        // Measured once before the press and used again for the release, so both halves of the
        // click hit the same point whatever the new orders draw there.
        auto const mark = h.t.bounds(*h.window, gui::ElementId("at-ord-x-BUY-10101"));
        ASSERT_TRUE(mark) << c.change;
        h.t.mouse_down(*h.window, mark->center());
        h.orders(c.after);
        h.t.mouse_up(*h.window, mark->center());
        h.redraw();
        std::vector<std::string> cancelled;
        for (auto const& command : h.take_sent())
            if (auto const* cancel = std::get_if<net::command::CancelOrder>(&command))
                cancelled.push_back(cancel->order.id);
        EXPECT_EQ(cancelled, c.cancelled) << c.change;
    }
}

// The arguments after the side are the level the orders leave and the level they go to. With auto
// send off the move is handed to the ticket as an update of one order; with it on a replace goes
// out at once.
TEST(ActiveTraderView, ADraggedLevelMovesByTheTicketOrByReplace)
{
    LadderHarness h;
    h.quote(100, 99.99, 100.01);
    h.positions_loaded();
    h.orders({ working_order("b1", OrderSide::Buy, 99.50, 100) });
    // A buy at 10001 would reach the ask of 100.01, so the move is refused with a notice.
    h.act([&](ActiveTraderView& v, auto& cx) { move_working_orders(v, OrderSide::Buy, 9950, 10001, *h.window, cx); });
    EXPECT_EQ(h.notices().back(),
        "$100.01 is across the spread, so the order would fill at once. Place a new order to take the market.");
    h.act([&](ActiveTraderView& v, auto& cx) { move_working_orders(v, OrderSide::Buy, 9950, 9940, *h.window, cx); });
    // One event after two moves: the refused one left nothing behind.
    ASSERT_EQ(h.events.size(), 1U);
    auto const& update = std::get<order_ticket::intent::UpdateOrder>(std::get<order_ticket::TicketIntent>(h.events[0]));
    EXPECT_EQ(update.order.limit_price, 99.40);
    EXPECT_EQ(update.order.order_id, "b1");

    h.act([](ActiveTraderView& v, auto& cx) {
        v.auto_send = true;
        cx.notify();
    });
    h.act([&](ActiveTraderView& v, auto& cx) { move_working_orders(v, OrderSide::Buy, 9950, 9940, *h.window, cx); });
    auto const sent = h.take_sent();
    ASSERT_EQ(names(sent), std::vector<std::string> { "ReplaceOrder" });
    auto const& replace = std::get<net::command::ReplaceOrder>(sent[0]).request;
    EXPECT_EQ(replace.orig_cl_ord_id, "b1");
    // The replace carries its price as text with two decimals, while the ticket's update has the
    // number 99.40.
    EXPECT_EQ(replace.price, "99.40");

    h.orders({ working_order("b1", OrderSide::Buy, 99.50, 100), working_order("b2", OrderSide::Buy, 99.50, 100) });
    h.act([](ActiveTraderView& v, auto& cx) {
        v.auto_send = false;
        cx.notify();
    });
    // The same move that worked for one order is refused for two while auto send is off.
    h.act([&](ActiveTraderView& v, auto& cx) { move_working_orders(v, OrderSide::Buy, 9950, 9940, *h.window, cx); });
    EXPECT_EQ(h.notices().back(),
        "2 orders rest at $99.50. Turn on Auto send to move them together, or change them one at a time in Order "
        "History.");
}

// Tooltip texts and the armed prompt must read the current bindings, not fixed key names. The
// prefs store and its folder are declared before the harness and so are destroyed after it, since
// the view holds a plain pointer to the store.
TEST(ActiveTraderView, TheTooltipsAndTheArmedPromptFollowTheKeysTheUserBound)
{
    kovex::testing::TempFolder folder { "ladder-keys" };
    storage::PrefsStoreOptions options;
    options.file_path = [path = folder.path() / "prefs.json"]() { return std::optional(path); };
    options.clock = &core::system_clock();
    storage::PrefsStore prefs(options);
    LadderHarness h;
    h.act([&](ActiveTraderView& v, auto& cx) {
        v.prefs = &prefs;
        cx.notify();
    });
    auto const rebind = [&](std::string_view id, std::string_view key) {
        // Updates the shared shortcut cache and the prefs store together; the view reads its keys
        // through these.
        app::update_shortcut_binding(app::ShortcutScope::ActiveTrader, id, app::parse_single_keystroke(key),
            app::shortcut_cache(h.app()), prefs);
    };
    // Dereferences the parse result unchecked, so it takes only keys that parse.
    auto const label = [](std::string_view key) { return app::key_display_label(*app::parse_single_keystroke(key)); };
    auto const hover = [&](gui::ElementId const& id) {
        h.t.mouse_move(*h.window, h.t.bounds(*h.window, id)->center());
        // The pointer has to rest on the element for a while before its tooltip opens, so the
        // clock moves before the redraw.
        h.t.advance_clock(std::chrono::milliseconds(800));
        h.redraw();
    };
    hover(gui::ElementId("at-buy-mkt"));
    EXPECT_TRUE(drew(h, "Buy market (" + label("shift-b") + ")")) << "the default while nothing is rebound";

    rebind("buy_market", "shift-m");
    rebind("toggle_tif", "alt-t");
    // Changes nothing in the view; the notice alone makes it draw again with the new keys.
    h.act([](ActiveTraderView&, auto& cx) { cx.notify(); });
    // Moves the pointer off and waits, so the tooltip with the old key is gone and the next hover
    // opens a new one.
    h.t.mouse_move(*h.window, { 1, 1 });
    h.t.advance_clock(std::chrono::seconds(1));
    hover(gui::ElementId("at-buy-mkt"));
    EXPECT_TRUE(drew(h, "Buy market (" + label("shift-m") + ")"));
    EXPECT_FALSE(drew(h, "Buy market (" + label("shift-b") + ")"));
    h.t.mouse_move(*h.window, { 1, 1 });
    h.t.advance_clock(std::chrono::seconds(1));
    hover(gui::ElementId("at-tif", 0));
    EXPECT_TRUE(drew(h, "Toggle DAY/GTC (" + label("alt-t") + ")")) << "the duration segments carry the tooltip";

    // With confirm_cancel on "y", Enter is any other key: it dismisses, "y" does not.
    rebind("confirm_cancel", "y");
    h.quote(100);
    h.orders({ working_order("b1", OrderSide::Buy, 100, 10) });
    h.act([](ActiveTraderView& v, auto& cx) { set_ladder_keyboard_lock(v, true, cx); });
    // No cursor steps are needed: the order is at 100, the level on which the lock puts the
    // cursor.
    ASSERT_TRUE(h.key("cancel_at_cursor"));
    kit::focus_input(h.read().qty_input.read(h.app()), *h.window);
    h.redraw();
    h.t.press(*h.window, "y");
    EXPECT_TRUE(h.read().armed_cancel) << "the bound key is left to the shortcut";
    h.t.press(*h.window, "enter");
    EXPECT_FALSE(h.read().armed_cancel);
}

} // namespace
} // namespace kovex::features::active_trader

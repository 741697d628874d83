// Chart trading on a native chart widget drawn through the kit's harness: the trade menu and the
// review card, the keys and shortcuts that reach them, keyboard moves, exits added and paired,
// drafts placed, flipped, dragged and dropped, and a close that waits for its exits before it
// sends the market order.
#include <kovex/features/chart_trading/busy_labels.h>
#include <kovex/features/chart_trading/chart_trade_actions.h>
#include <kovex/features/chart_trading/chart_trading_view.h>
#include <kovex/features/native_chart/chart_layout_menu.h>
#include <kovex/features/native_chart/chart_quote_line.h>
#include <kovex/features/native_chart/chart_shortcuts.h>
#include <kovex/features/native_chart/native_chart.h>
#include <kovex/features/order_ticket/draft_lines_store.h>
#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/kit/prim/root.h>

#include "../main_view/layout_check.h"
#include "../native_chart/chart_widget_fixture.h"
#include "chart_orders.h"
#include "chart_trading_fixture.h"
#include "kit_harness.h"

#include <kovex/app/stores/balance_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace kovex::features::chart_trading {
namespace {

using native_chart::NativeChartView;
using testing::aapl_order;
using testing::Trading;
using namespace std::chrono_literals;

// The state runs one way here: a selected line gives Enter a menu, a menu item gives a review, and
// the confirmed review sends the order. Each stage shows as an optional field of the chart's
// state, so the test checks that one field empties as the next fills. The steps depend on each
// other and can't be reordered.
TEST(ChartTradingView, ThePositionsMenuOpensFromTheKeyboardAndItsCloseIsReviewed)
{
    // The chart holds a long of 100 AAPL at an average of 120 and has no orders, so its one
    // trading line is the position's and a single step selects it.
    Trading t(100.0);
    ASSERT_TRUE(t.shortcut("select_next_line"));
    ASSERT_TRUE(t.state().selected);
    EXPECT_TRUE(std::holds_alternative<PositionLineRef>(*t.state().selected));

    t.press("enter");
    EXPECT_EQ(t.menu_labels(),
        (std::vector<std::string> { "Add take profit", "Add stop loss", "Close position", "Close half",
            "Reverse position", "Move stop to break-even" }));
    ASSERT_TRUE(t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-trade-menu")));
    // Index 5 is the last of the six items. Its bounds exist only if it was laid out, so this
    // covers the end of the list as well as the labels.
    ASSERT_TRUE(t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-trade-item", 5)));

    // Up from the first wraps to the last; Down from the last to the first; then down to "Close position".
    t.press("up");
    // The menu opens with item 0 selected, so Up goes round to 5.
    EXPECT_EQ(t.state().menu->selected, 5u);
    t.press("down");
    t.press("down");
    t.press("down");
    // The three presses go 5 to 0, 0 to 1 and 1 to 2, and 2 is the third label, "Close position".
    EXPECT_EQ(t.state().menu->selected, 2u);
    t.press("enter");
    EXPECT_FALSE(t.state().menu);
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->title, "Close position");
    EXPECT_EQ(t.state().review->detail, "Close: SELL 100 AAPL at market.");
    EXPECT_EQ(t.state().review->confirm_label, "Close");
    ASSERT_TRUE(t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-trade-review")));
    ASSERT_TRUE(t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-review-cancel")));

    // The shortcuts wait while the review shows, which takes their keys; an Enter at 0.2 s does nothing.
    EXPECT_FALSE(t.shortcut("add_take_profit"));
    t.press("shift-t");
    // Adding an exit by shortcut starts a keyboard move, so an empty keyboard_move shows that
    // Shift-T did not get past the review.
    EXPECT_FALSE(t.state().keyboard_move);
    EXPECT_TRUE(t.state().review);
    // The clock counts from the opening of the review. This 200 ms and the 150 ms below add up to
    // 350 ms, so the same review is tried on both sides of its guard time.
    t.w.t.advance_clock(200ms);
    t.press("enter");
    EXPECT_TRUE(t.state().review);
    EXPECT_TRUE(t.placed().empty());

    // At 0.35 s the confirm button sends the market order.
    t.w.t.advance_clock(150ms);
    t.w.t.click(*t.w.window, gui::ElementId("native-chart-review-confirm"));
    t.draw();
    EXPECT_FALSE(t.state().review);
    ASSERT_EQ(t.placed().size(), 1u);
    EXPECT_EQ(t.placed()[0].side, "SELL");
    EXPECT_EQ(t.placed()[0].type, "MARKET");
    // The whole position is sold: the long is 100, so the order is for 100. "Close half" is a
    // separate menu item.
    EXPECT_EQ(t.placed()[0].qty, "100");
    EXPECT_EQ(t.placed()[0].time_in_force, "DAY");
    EXPECT_FALSE(symbol_busy_label("AAPL")) << "a close without exits frees the symbol at once";
}

// An exit left working after the reversal could fill against the new position, so the market order
// waits until the cancel is confirmed. The test stops between the two: first the cancel alone is
// out and the symbol is busy, then the order's status changes and the market order follows.
TEST(ChartTradingView, AReverseCancelsTheExitsFirstAndHoldsTheSymbolMeanwhile)
{
    // The take profit sells the same 100 shares at 150, so it belongs to the long as an exit.
    Trading t(100.0, { aapl_order("tp", core::OrderSide::Sell, "LIMIT", 100, 150.0) });
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        handle_chart_trade_action(v, trade_action::ReversePosition {}, cx);
    });
    t.draw();
    ASSERT_TRUE(t.state().review);
    // Of the 200 shares, 100 close the long and the other 100 open the short.
    EXPECT_EQ(t.state().review->detail,
        "Reverse: SELL 200 AAPL at market, closing the long and opening a short of 100. The position's 1 exit is "
        "cancelled first.");
    t.w.t.advance_clock(350ms);
    t.press("enter");
    EXPECT_EQ(t.cancelled(), std::vector<std::string> { "tp" });
    // Only the cancel has been sent at this point. An order here would mean that the reversal did
    // not wait for the confirmation.
    EXPECT_TRUE(t.placed().empty());
    // Asked for in lower case although the position is in "AAPL": the busy label is found whatever
    // the case of the symbol.
    EXPECT_EQ(symbol_busy_label("aapl"), "the position to close");

    // Another request on the symbol waits for it.
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        run_chart_trade_request(v, BreakEvenRequest {}, cx);
    });
    // The notes are read with no draw after the request, because the next render shows them. A
    // draw placed in between could leave nothing to read here.
    ASSERT_FALSE(t.state().notes.empty());
    EXPECT_EQ(t.state().notes.back(), "Wait for the position to close to finish.");

    // The store's new status is what lets the operation go on. No key or click comes between the
    // cancel and the market order.
    t.set_order_status("tp", core::OrderStatus::Canceled);
    ASSERT_EQ(t.placed().size(), 1u);
    EXPECT_EQ(t.placed()[0].side, "SELL");
    EXPECT_EQ(t.placed()[0].type, "MARKET");
    EXPECT_EQ(t.placed()[0].qty, "200");
    // The symbol is freed once the market order has gone out, without waiting for its answer.
    EXPECT_FALSE(symbol_busy_label("AAPL"));
    EXPECT_TRUE(t.state().ops.empty());
}

TEST(ChartTradingView, AnOrderLineMovesWithTheArrowKeysAndItsMoveIsReviewed)
{
    Trading t(100.0, { aapl_order("buy", core::OrderSide::Buy, "LIMIT", 100, 110.0) });
    // By price, highest first: the position at 120, then the order at 110.
    ASSERT_TRUE(t.shortcut("select_next_line"));
    ASSERT_TRUE(t.shortcut("select_next_line"));
    // Two lines can be selected here, so the second step lands on the order. Its reference carries
    // the order's id, which lets the later move find it.
    ASSERT_EQ(t.state().selected, (ChartLineRef { OrderLineRef { "buy", true } }));
    t.press("enter");
    ASSERT_TRUE(t.state().keyboard_move);
    // Shift takes ten ticks of 0.01 and a plain arrow takes one: 110.00 goes up to 110.10, then
    // down to 110.09.
    t.press("shift-up");
    t.press("down");
    EXPECT_DOUBLE_EQ(t.state().keyboard_move->price, 110.09);
    auto const& engine_lines = t.w.primary().chart->engine().order_lines;
    // The price is a double built up by steps, so it is compared within 1e-9. Looking in the
    // engine's own lines shows that the preview reached the chart and not just the trading state.
    EXPECT_TRUE(std::ranges::any_of(engine_lines, [](chart::OrderLine const& line) {
        return line.label == "Move order" && std::abs(line.price - 110.09) < 1e-9;
    })) << "the moved line shows where it goes";

    // Enter ends the move and hands its price to the review. The replacement goes out only when
    // that review is confirmed.
    t.press("enter");
    EXPECT_FALSE(t.state().keyboard_move);
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->title, "Move order");
    EXPECT_EQ(t.state().review->detail, "Move BUY 100 AAPL Lmt to 110.09");
    // The first Escape closes the review and drops the move, while the selection stays. That is
    // why a second Escape is needed below.
    t.press("escape");
    EXPECT_FALSE(t.state().review);
    EXPECT_TRUE(t.replaced().empty());

    // Escape with the line still selected clears the selection.
    t.press("escape");
    EXPECT_FALSE(t.state().selected);
}

// One long press of Enter could otherwise run through two stages, ending the move and then
// confirming its review. The test gives the repeat a chance at both stages and follows it each
// time with a fresh press that works.
TEST(ChartTradingView, AHeldEntersRepeatsNeitherEndAKeyboardMoveNorConfirmItsReview)
{
    Trading t(100.0, { aapl_order("buy", core::OrderSide::Buy, "LIMIT", 100, 110.0) });
    ASSERT_TRUE(t.shortcut("select_next_line"));
    ASSERT_TRUE(t.shortcut("select_next_line"));
    t.press("enter");
    ASSERT_TRUE(t.state().keyboard_move);
    t.press("up");
    auto const repeat_enter = [&] {
        // The event is built by hand because its last argument, true, marks the key as held down,
        // and a fresh press does not carry that.
        t.w.window->dispatch_key_down(gui::KeyDownEvent { gui::Keystroke { {}, "enter", std::nullopt }, "", true });
        t.draw();
    };
    repeat_enter();
    EXPECT_TRUE(t.state().keyboard_move) << "the move goes on";
    EXPECT_FALSE(t.state().review);

    t.press("enter");
    ASSERT_TRUE(t.state().review);
    // The guard time is let run out first, so that it cannot be the reason the repeat is ignored.
    // What remains is the held flag.
    t.w.t.advance_clock(350ms);
    repeat_enter();
    EXPECT_TRUE(t.state().review) << "past its guard time, a repeat still confirms nothing";
    EXPECT_TRUE(t.replaced().empty());
    t.press("enter");
    EXPECT_FALSE(t.state().review);
    ASSERT_EQ(t.replaced().size(), 1u);
    // One plain arrow press moved the order from 110.00 to 110.01, and the replacement carries
    // that price as text with two decimals.
    EXPECT_EQ(t.replaced()[0].price, "110.01");
}

TEST(ChartTradingView, TheOrdersMenuCancelsItAndALetterClosesTheMenu)
{
    // With no position there is just the order's line, and its menu has two items in place of the
    // position's six.
    Trading t(std::nullopt, { aapl_order("buy", core::OrderSide::Buy, "LIMIT", 100, 110.0) });
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        open_chart_trade_menu(v, OrderLineRef { "buy", true }, 400, 200, cx);
    });
    t.draw();
    EXPECT_EQ(t.menu_labels(), (std::vector<std::string> { "Move with arrow keys", "Cancel order" }));
    // A letter typed on the chart would start the timeframe entry. The open menu takes the key and
    // closes instead, so the entry text has to stay empty.
    t.press("x");
    EXPECT_FALSE(t.state().menu);
    EXPECT_TRUE(t.w.primary().entry.text.empty()) << "the letter went to the menu, not to the timeframe entry";

    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        open_chart_trade_menu(v, OrderLineRef { "buy", true }, 400, 200, cx);
    });
    t.draw();
    // Index 1 is "Cancel order". The cancel goes out on the click itself, with no review in
    // between, unlike an order move or a market close.
    t.w.t.click(*t.w.window, gui::ElementId("native-chart-trade-item", 1));
    t.draw();
    EXPECT_FALSE(t.state().menu);
    EXPECT_EQ(t.cancelled(), std::vector<std::string> { "buy" });
}

TEST(ChartTradingView, TheMenuIsPlacedAtItsAnchorTimesTheZoom)
{
    Trading t(100.0);
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        // The zoom is set before the menu opens and before the draw, so the layout that is
        // measured uses it.
        v.canvas->zoom = 0.5f;
        open_chart_trade_menu(v, PositionLineRef {}, 400, 200, cx);
    });
    t.draw();
    auto const body = t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-body"));
    auto const menu = t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-trade-menu"));
    ASSERT_TRUE(body && menu);
    // The anchor is given in unzoomed chart units: 400 times 0.5 is 200 across, and 200 times 0.5
    // is 100 down. The body's origin is subtracted so that the chart's place in the window does
    // not count.
    EXPECT_FLOAT_EQ(static_cast<float>(menu->origin.x - body->origin.x), 200);
    EXPECT_FLOAT_EQ(static_cast<float>(menu->origin.y - body->origin.y), 100);
}

// The label is checked as it was drawn, by reading the text boxes and clips of the window. Two
// zooms and three average prices give six charts, each built anew so that no layout is carried
// over from the one before.
TEST(ChartTradingView, ThePositionLinesLabelLiesWhollyInsideThePlot)
{
    for (float const zoom : { 1.0f, 0.5f })
        for (double const average : { 120.0, 139.9, 100.2 }) {
            Trading t(100.0);
            t.positions.update(t.w.t.app(), [&](app::PositionsStore& s, gui::Context<app::PositionsStore>& cx) {
                // The average is changed in the shared store, and notify tells those who watch the
                // store. The chart is drawn only after that, so its line is at the new price.
                s.positions["AAPL"].average_price = average;
                cx.notify();
            });
            t.w.view.update(
                t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>&) { v.canvas->zoom = zoom; });
            t.draw();
            auto const body = t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-body"));
            ASSERT_TRUE(body);
            features::testing::GlyphReader const reader(t.w.t.app());
            // Without this flag a chart that drew no label at all would pass, since the loop would
            // then check nothing.
            bool found = false;
            for (auto const& text : features::testing::drawn_texts(*t.w.window, t.w.t.app(), reader)) {
                // The position is long, so its label starts with "LONG". Other texts in the window
                // are not part of this check.
                if (!text.text.starts_with("LONG"))
                    continue;
                found = true;
                EXPECT_GE(text.box.left(), body->left()) << text.text;
                // A text without a clip is not cut by one, so the overhang is measured only where
                // a clip exists. The slack allows for small rounding in the layout.
                if (text.clip) {
                    auto const out = features::testing::overhang(text.box, *text.clip);
                    EXPECT_LE(out.x, features::testing::layout_slack) << text.text << " is cut at the plot's edge";
                    EXPECT_LE(out.y, features::testing::layout_slack) << text.text << " is cut at the pane's edge";
                }
            }
            EXPECT_TRUE(found) << "the position line's label is drawn";
        }
}

// The same shortcut is tried in two settings. Without a position or draft it leaves a note and
// starts no move, and with a position it proposes a price that the user can still shift before the
// review.
TEST(ChartTradingView, AddingAnExitProposesItAndNeedsAPosition)
{
    Trading none(std::nullopt);
    // The note is read before the next render shows it.
    EXPECT_TRUE(none.w.view.update(none.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        return native_chart::handle_native_chart_shortcut(v, "add_stop_loss", *none.w.window, cx);
    }));
    ASSERT_FALSE(none.state().notes.empty());
    EXPECT_EQ(none.state().notes.back(), "No position in AAPL or chart draft to add a stop loss to.");
    // False means that the chart did not use the key, so it can be handled elsewhere.
    EXPECT_FALSE(none.shortcut("select_next_line")) << "no trading line: the key goes on";

    Trading t(100.0);
    EXPECT_TRUE(t.shortcut("add_stop_loss"));
    ASSERT_TRUE(t.state().keyboard_move);
    // 139 times 0.99 is 137.61, which already lies on a 0.01 tick.
    EXPECT_DOUBLE_EQ(t.state().keyboard_move->price, 137.61) << "1 % under the last close of 139";
    t.press("enter");
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->title, "Add stop loss");
    EXPECT_EQ(t.state().review->confirm_label, "Place");
}

// Pairing runs in steps: cancel the old exit, wait for the confirmation, send both exits as one
// OCO, and put the old exit back if the OCO is refused. The symbol stays busy throughout. The
// first run goes through the refusal, and the second stops at the wait, where the time limit ends
// it.
TEST(ChartTradingView, APairedExitWhoseOcoFailsPutsTheOldExitBackAndTheTimeLimitEndsAnUnconfirmedCancel)
{
    Trading t(100.0, { aapl_order("tp", core::OrderSide::Sell, "LIMIT", 100, 150.0) });
    // The existing take profit is what turns a plain new stop into a pairing. The request opens a
    // review, so the guard time has to pass before Enter confirms it, and the pairing's own clock
    // starts at that Enter.
    auto const add_stop = [&] {
        t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
            run_chart_trade_request(v, NewExitRequest { 110.0, ChartExitKind::StopLoss }, cx);
        });
        t.w.t.advance_clock(350ms);
        t.press("enter");
    };
    // This helper does not draw after the answer, so the notes are still there to be read.
    auto const answer = [&](net::NetEvent const& event) {
        t.w.view.update(t.w.t.app(),
            [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { apply_chart_order_outcome(v, event, cx); });
    };
    add_stop();
    EXPECT_EQ(t.cancelled(), std::vector<std::string> { "tp" });
    EXPECT_EQ(symbol_busy_label("AAPL"), "the exits being paired");

    // Cancelled 9.9 s after the start: the OCO goes in.
    t.w.t.advance_clock(9900ms);
    t.set_order_status("tp", core::OrderStatus::Canceled);
    std::optional<std::uint64_t> oco_id;
    // The commands sent so far include the cancel, so the OCO is picked out by its type. Its
    // request id is kept because the answer is matched to the operation by that id.
    for (auto const& command : t.w.sent)
        if (auto const* oco = std::get_if<net::command::PlaceAdvancedOrder>(&command))
            oco_id = oco->request_id;
    ASSERT_TRUE(oco_id);

    // Refused with nothing live: the take profit goes back as it was, and its answer ends the pairing.
    answer(net::event::OrderPlaced { *oco_id, false, std::nullopt, "Rejected.", {} });
    t.w.answer();
    ASSERT_EQ(t.placed().size(), 1u);
    EXPECT_EQ(t.placed()[0].side, "SELL");
    EXPECT_EQ(t.placed()[0].type, "LIMIT");
    EXPECT_EQ(t.placed()[0].qty, "100");
    EXPECT_EQ(t.placed()[0].price, "150.00");
    // The restored order is sent but not yet answered, so the position may still be without its
    // exit. The symbol must stay held until that answer comes.
    EXPECT_EQ(symbol_busy_label("AAPL"), "the exits being paired");
    // The restoring order has an id of its own, different from the OCO's, and the pairing now
    // waits for this one.
    auto const restore_id = t.last_placed_id();
    answer(net::event::OrderPlaced { restore_id, true, "tp2", std::nullopt, {} });
    ASSERT_FALSE(t.state().notes.empty());
    // The note joins the refusal's own message with what became of the old exit, so the user
    // learns both from one text.
    EXPECT_EQ(t.state().notes.back(), "Rejected. Your take profit was placed again as it was.");
    EXPECT_FALSE(symbol_busy_label("AAPL"));
    EXPECT_TRUE(t.state().ops.empty());

    // A second pairing whose cancel is confirmed only at 10.1 s places nothing.
    t.set_order_status("tp", core::OrderStatus::New);
    // Counting from here leaves out what the first run sent, so one more command means just the
    // new cancel.
    auto const sent_before = t.w.sent.size();
    add_stop();
    ASSERT_EQ(t.w.sent.size(), sent_before + 1) << "the cancel only";
    t.w.t.advance_clock(10100ms);
    // The time limit ended it (its note, shown at once, is the unconfirmed cancel's).
    EXPECT_TRUE(t.state().ops.empty());
    EXPECT_FALSE(symbol_busy_label("AAPL"));
    // The late confirmation is the same event that let the first run go on. Since the operation
    // has already ended, it must start nothing, and the count of commands stays as it was.
    t.set_order_status("tp", core::OrderStatus::Canceled);
    EXPECT_EQ(t.w.sent.size(), sent_before + 1) << "no OCO after the time limit";
    EXPECT_FALSE(symbol_busy_label("AAPL"));
}

// The point is worked out by hand from the pane's geometry. The same spot is pressed with both
// buttons, so the button alone decides between menu and selection.
TEST(ChartTradingView, ARightClickOnALineOpensItsMenuAndALeftPressSelectsIt)
{
    Trading t(100.0);
    auto const& engine = t.w.primary().chart->engine();
    auto const pane = chart_pane(engine);
    auto const y = price_to_y(pane, 120.0);
    ASSERT_TRUE(y) << "the position's line is on the chart";
    auto const body = t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-body"));
    ASSERT_TRUE(body);
    // The engine works in unzoomed units and the window in pixels, so offsets in the pane are
    // multiplied by the zoom and then added to the body's origin.
    float const zoom = native_chart::effective_canvas_zoom(t.w.primary().canvas->zoom);
    gui::Point<gui::Pixels> const at { body->origin.x + static_cast<float>(pane.left + pane.width / 3) * zoom,
        body->origin.y + static_cast<float>(*y + 2) * zoom };
    t.w.t.mouse_down(*t.w.window, at, gui::MouseButton::Right);
    t.w.t.mouse_up(*t.w.window, at, gui::MouseButton::Right);
    t.draw();
    ASSERT_TRUE(t.state().menu);
    // "Add take profit" comes first in the position's menu. A press that missed the line would
    // have offered to start a draft instead.
    EXPECT_EQ(t.menu_labels().front(), "Add take profit");
    t.press("escape");
    EXPECT_FALSE(t.state().menu);

    t.w.t.mouse_down(*t.w.window, at);
    t.w.t.mouse_up(*t.w.window, at);
    t.draw();
    EXPECT_EQ(t.state().selected, ChartLineRef { PositionLineRef {} });
    EXPECT_FALSE(t.state().drag) << "the position line is never dragged";
}

// A right press that the chart still counted as held would keep the crosshair from following the
// pointer. The menu is closed once by key and once by a press beside it, as the two ways out reach
// the chart differently.
TEST(ChartTradingView, AfterARightClickAndItsMenuTheCrosshairFollowsThePointerAgain)
{
    Trading t(std::nullopt);
    auto const pane = chart_pane(t.w.primary().chart->engine());
    struct Case {
        char const* closing;
        bool by_key;
    };
    for (auto const [closing, by_key] :
        std::array<Case, 2> { { { "escape", true }, { "a left press beside it", false } } }) {
        // There is no position and no draft, so this point is empty space and the menu offers a
        // new draft.
        t.click(t.point(130, pane.left + pane.width / 3), gui::MouseButton::Right);
        ASSERT_TRUE(t.state().menu) << closing;
        if (by_key)
            t.press("escape");
        else
            t.click(t.point(125, pane.left + pane.width * 0.8), gui::MouseButton::Left);
        ASSERT_FALSE(t.state().menu) << closing;
        // Two different places are tried, so a crosshair stuck at one of them would be caught at
        // the other.
        for (double const x : { pane.left + pane.width / 2, pane.left + pane.width / 4 }) {
            t.w.t.mouse_move(*t.w.window, t.point(120, x));
            t.draw();
            auto const& hover = t.w.primary().chart->engine().hover;
            ASSERT_TRUE(hover) << closing;
            // The position has passed through window pixels and back, so it is compared within 1
            // unit.
            EXPECT_NEAR(hover->x, x, 1) << closing;
        }
    }
}

TEST(ChartTradingView, CancellingOneOfAnOcoPairSaysItsPartnerGoesWithIt)
{
    auto take_profit = aapl_order("tp", core::OrderSide::Sell, "LIMIT", 100, 150.0);
    auto stop = aapl_order("sl", core::OrderSide::Sell, "STOP", 100, std::nullopt);
    // A stop order has its trigger in stop_price and no limit price, which is why the helper was
    // given no price above.
    stop.stop_price = 110.0;
    // The shared list id together with the Sibling role makes the two orders a pair. The note
    // below depends on finding the partner this way.
    take_profit.list_id = stop.list_id = "oco";
    take_profit.advanced_order_role = stop.advanced_order_role = core::AdvancedOrderRole::Sibling;
    Trading t(100.0, { take_profit, stop });
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        handle_chart_trade_action(v, trade_action::CancelWorkingOrder { "sl" }, cx);
    });
    // The list is compared whole, so this must be the one note. It is read before a draw shows it.
    EXPECT_EQ(t.state().notes,
        std::vector<std::string> { "Your take profit goes with it: the two are paired. Add a new "
                                   "one from the position line if you still want it." });
    t.w.answer();
    // Only the stop's cancel is sent. The partner's end is left to the pairing, so no second
    // cancel goes out for "tp".
    EXPECT_EQ(t.cancelled(), std::vector<std::string> { "sl" });
}

// The draft lives on the chart alone until it is placed: adding, moving and confirming its exit
// change its state and send nothing. Because it has an exit, it goes out as one advanced order.
// The answer then decides whether it stays for another try or leaves together with its lines and
// selection.
TEST(ChartTradingView, ADraftStartsOnEmptySpaceTakesAnExitAndGoesOutAsAnOto)
{
    Trading t(std::nullopt);
    // Nothing selected and no draft: the keyboard menu offers a draft at the current price.
    EXPECT_TRUE(t.shortcut("line_actions"));
    EXPECT_EQ(t.menu_labels(), (std::vector<std::string> { "Draft buy at 139.00", "Draft sell at 139.00" }));
    t.press("escape");

    // A right click on empty space, at 130 (under the last price of 139): a buy there is a limit.
    auto const pane = chart_pane(t.w.primary().chart->engine());
    t.click(t.point(130, pane.left + pane.width / 3), gui::MouseButton::Right);
    ASSERT_EQ(t.menu_labels().size(), 2u);
    // Only the first 13 characters are compared, because the price after them comes from a pixel
    // position and may be off the round 130 by a little.
    EXPECT_EQ(t.menu_labels()[0].substr(0, 13), "Draft buy at ");
    t.press("enter");
    ASSERT_TRUE(t.state().draft);
    // The entry is copied here, and the later expectations are worked out from this copy instead
    // of from 130.
    auto const entry = t.state().draft->entry_price;
    EXPECT_NEAR(entry, 130, 0.5);
    EXPECT_EQ(t.state().draft->order_type, core::OrderType::Limit);
    EXPECT_EQ(t.state().selected, ChartLineRef { DraftEntryRef {} });
    EXPECT_EQ(t.line_labels(), std::vector<std::string> { "Chart draft BUY 1 Lmt" });

    // With a draft, empty space opens the draft's menu; its take profit is proposed 2 % above.
    t.click(t.point(110, pane.left + pane.width / 3), gui::MouseButton::Right);
    EXPECT_EQ(t.menu_labels(),
        (std::vector<std::string> { "Place order\u2026", "Move with arrow keys", "Add take profit", "Add stop loss",
            "Flip to sell", "Discard draft" }));
    // From item 0, two steps down reach item 2, "Add take profit".
    t.press("down");
    t.press("down");
    t.press("enter");
    ASSERT_TRUE(t.state().keyboard_move);
    // With an entry of exactly 130.00 this would be 132.60. Rounding to the tick is needed because
    // 2 % of an arbitrary price need not fall on one.
    EXPECT_DOUBLE_EQ(t.state().keyboard_move->price, round_to_tick(entry * 1.02));
    ASSERT_TRUE(t.state().overlay->moving);
    EXPECT_EQ(t.state().overlay->moving->text, "Draft TP");
    // For a draft, Enter writes the price straight into it with no review, as no live order is
    // touched.
    t.press("enter");
    EXPECT_EQ(t.state().draft->take_profit, round_to_tick(entry * 1.02));
    // The exit of a buy draft is on the other side, so its line reads SELL, with the entry's
    // quantity of 1.
    EXPECT_EQ(t.line_labels(), (std::vector<std::string> { "Chart draft BUY 1 Lmt", "Chart draft TP SELL 1 LMT" }));
    EXPECT_TRUE(t.w.sent.empty()) << "nothing goes out while the draft is built";

    // Placing it is reviewed (preview is not skipped) and sends one one-triggers-other group.
    t.act(trade_action::PlaceDraft {});
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->title, "Place order");
    // The expected text is built with the same price format the review uses, since the clicked
    // entry price is not known in advance.
    EXPECT_EQ(t.state().review->detail,
        "BUY 1 AAPL Lmt at " + format_line_price(entry) + ", take profit "
            + format_line_price(*t.state().draft->take_profit) + " (OTO: the exits wait for the entry to fill)");
    t.w.t.advance_clock(350ms);
    t.press("enter");
    ASSERT_EQ(t.advanced().size(), 1u);
    EXPECT_TRUE(t.state().draft) << "the draft stays until the answer";

    // Refused with nothing live: the draft stays. Sent again and accepted: it leaves the chart.
    auto const answer = [&](net::NetEvent const& event) {
        t.w.view.update(t.w.t.app(),
            [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { apply_chart_order_outcome(v, event, cx); });
        t.draw();
    };
    answer(net::event::OrderPlaced { t.advanced()[0].request_id, false, std::nullopt, "Rejected.", {} });
    EXPECT_TRUE(t.state().draft);
    // A refused draft goes through a full review again, with a new guard time, before it is sent a
    // second time.
    t.act(trade_action::PlaceDraft {});
    t.w.t.advance_clock(350ms);
    t.press("enter");
    ASSERT_EQ(t.advanced().size(), 2u);
    // The list of sent orders keeps the refused one at index 0, so the second try's id is at index
    // 1. Answering with the first id would not match the request now waiting.
    answer(net::event::OrderPlaced { t.advanced()[1].request_id, true, "o1", std::nullopt, {} });
    EXPECT_FALSE(t.state().draft);
    EXPECT_FALSE(t.state().selected);
    EXPECT_TRUE(t.state().lines.empty());
    EXPECT_TRUE(t.state().ops.empty());
}

TEST(ChartTradingView, ANewDraftSaysHowToPlaceItAndItsMenuItemsClickedReviewAndSendIt)
{
    Trading t(std::nullopt);
    auto const pane = chart_pane(t.w.primary().chart->engine());
    t.click(t.point(130, pane.left + pane.width / 3), gui::MouseButton::Right);
    ASSERT_EQ(t.menu_labels().size(), 2u);
    // Item 0 is "Draft buy at" the clicked price. Press and release are sent as two events, as a
    // real click would arrive.
    t.w.t.mouse_down(*t.w.window, t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-trade-item", 0))->center(),
        gui::MouseButton::Left);
    t.w.t.mouse_up(*t.w.window, t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-trade-item", 0))->center(),
        gui::MouseButton::Left);
    ASSERT_TRUE(t.state().draft);
    t.draw();
    // The hint is looked for in the window's notification list and not in the state's notes,
    // because the draw above has already shown it.
    auto const list = kit::root_of(*t.w.window, t.w.t.app())->read(t.w.t.app()).notification_list;
    auto const& shown = list.read(t.w.t.app()).notifications;
    ASSERT_FALSE(shown.empty()) << "a new draft tells where its way out is";
    EXPECT_EQ(shown.back().read(t.w.t.app()).message, chart_draft_hint);

    // Its menu's first item, clicked, opens the review; its confirm button sends the order once.
    t.click(t.point(110, pane.left + pane.width / 3), gui::MouseButton::Right);
    ASSERT_EQ(t.menu_labels().at(0), "Place order\u2026");
    t.w.t.click(*t.w.window, gui::ElementId("native-chart-trade-item", 0));
    t.draw();
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->confirm_label, "Place");
    EXPECT_TRUE(t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-review-confirm")));
    EXPECT_TRUE(t.placed().empty());
    t.click_review_button("native-chart-review-confirm");
    // A draft without exits goes out as a plain order and so counts under placed, while one with
    // exits counts under advanced.
    ASSERT_EQ(t.placed().size(), 1u);
    EXPECT_EQ(t.placed()[0].symbol, "AAPL");
    EXPECT_FALSE(t.state().review);
}

// The order type follows from the side and from where the entry lies against the last price of
// 139. Flipping and dragging each change one of these, so the type has to be worked out again
// after both.
TEST(ChartTradingView, ADraftIsFlippedDraggedAndDiscardedAndAnUncertainSendDropsIt)
{
    Trading t(std::nullopt);
    t.act(trade_action::StartDraft { 140.5, core::OrderSide::Buy });
    ASSERT_TRUE(t.state().draft);
    EXPECT_EQ(t.state().draft->order_type, core::OrderType::Stop) << "a buy above the last price of 139";
    t.act(trade_action::FlipDraft {});
    EXPECT_EQ(t.state().draft->side, core::OrderSide::Sell);
    // The price is still 140.5, above the last price. A buy there waits for a rise as a stop,
    // while a sell there is a limit.
    EXPECT_EQ(t.state().draft->order_type, core::OrderType::Limit);

    // Dragging its entry line moves it; the position-less chart has no other line.
    auto const pane = chart_pane(t.w.primary().chart->engine());
    auto const x = pane.left + pane.width / 3;
    auto const from = t.point(140.5, x);
    auto to = t.point(130, x);
    t.w.t.mouse_down(*t.w.window, from);
    // The move names the left button as held. Without it the chart would take the button as
    // released and end the drag.
    t.w.t.mouse_move(*t.w.window, to, gui::MouseButton::Left);
    t.draw();
    ASSERT_TRUE(t.state().overlay->moving);
    EXPECT_EQ(t.state().overlay->moving->text, "Draft entry");
    t.w.t.mouse_up(*t.w.window, to);
    t.draw();
    // The drop price is read back from a pixel position, so it is near 130 and not exactly on it.
    EXPECT_NEAR(t.state().draft->entry_price, 130, 0.5);
    EXPECT_EQ(t.state().draft->order_type, core::OrderType::Stop) << "a sell at or below the last price";

    t.act(trade_action::DiscardDraft {});
    EXPECT_FALSE(t.state().draft);
    EXPECT_TRUE(t.state().lines.empty());

    // A send whose answer was lost may have gone in: the draft leaves and the user is told.
    t.act(trade_action::StartDraft { 120, core::OrderSide::Buy });
    t.act(trade_action::PlaceDraft {});
    t.w.t.advance_clock(350ms);
    t.press("enter");
    ASSERT_EQ(t.placed().size(), 1u);
    // A buy at 120 is under the last price of 139, so it goes out as a limit.
    EXPECT_EQ(t.placed()[0].type, "LIMIT");
    auto const id = t.last_placed_id();
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        apply_chart_order_outcome(
            v, net::event::OrderRequestFailed { id, net::OrderOperation::Place, "timed out", true }, cx);
    });
    EXPECT_FALSE(t.state().draft);
    ASSERT_FALSE(t.state().notes.empty());
    EXPECT_EQ(t.state().notes.back(), "The order may have gone in. Check your orders before placing the draft again.");
}

TEST(ChartTradingView, ADraftIsSentOnceAtATimeAndNeverFromAnotherSymbolsChart)
{
    Trading t(std::nullopt);
    // Placing may be turned down before a review opens. The helper then stops, since an Enter
    // without a review would go to the selected line or the chart instead.
    auto const place = [&] {
        t.act(trade_action::PlaceDraft {});
        if (!t.state().review)
            return;
        t.w.t.advance_clock(350ms);
        t.press("enter");
    };
    t.act(trade_action::StartDraft { 120, core::OrderSide::Buy });
    place();
    ASSERT_EQ(t.placed().size(), 1u);

    // Placed again before its answer: refused, so the same order never goes in twice.
    t.act_before_drawing(trade_action::PlaceDraft {});
    EXPECT_EQ(t.placed().size(), 1u);
    EXPECT_FALSE(t.state().review);
    ASSERT_FALSE(t.state().notes.empty());
    EXPECT_EQ(t.state().notes.back(), "The draft is still being placed. Wait for its answer.");
    t.draw();

    // Once refused it may be sent again.
    auto const id = t.last_placed_id();
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        apply_chart_order_outcome(v, net::event::OrderPlaced { id, false, std::nullopt, "Rejected.", {} }, cx);
    });
    t.draw();
    // The refusal released the wait and kept the draft, so it opens a review below. Escape then
    // closes that review and the count of sent orders stays at 1.
    ASSERT_TRUE(t.state().draft);
    t.act(trade_action::PlaceDraft {});
    EXPECT_TRUE(t.state().review);
    t.press("escape");

    // On another symbol the draft is neither drawn nor offered, placed or changed.
    auto const show = [&](std::string symbol) {
        t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
            set_native_chart_view_symbol(v, symbol, cx);
        });
        t.draw();
    };
    // The draft is kept in the state while the chart shows MSFT and only its lines disappear. This
    // is why it can come back unchanged with AAPL.
    show("MSFT");
    EXPECT_TRUE(t.state().lines.empty());
    EXPECT_TRUE(t.shortcut("line_actions"));
    // The offers for a new draft start with "Draft ", while the menu of an existing one starts
    // with "Place order". The prefix tells which of the two was opened.
    for (auto const& label : t.menu_labels())
        EXPECT_EQ(label.substr(0, 6), "Draft ") << label;
    t.press("escape");
    // These two actions are aimed at the hidden AAPL draft. The flip shows in its side, which must
    // still be Buy below, and the exit would show as a keyboard move.
    t.act(trade_action::FlipDraft {});
    t.act(trade_action::AddDraftExit { ChartExitKind::StopLoss });
    EXPECT_FALSE(t.state().keyboard_move);
    place();
    EXPECT_EQ(t.placed().size(), 1u);
    EXPECT_FALSE(t.state().review);
    ASSERT_TRUE(t.state().draft);
    EXPECT_EQ(t.state().draft->side, core::OrderSide::Buy);

    show("AAPL");
    EXPECT_EQ(t.line_labels(), std::vector<std::string> { "Chart draft BUY 1 Lmt" });
}

// A review shows the draft as it was when it opened, and confirming compares that with the draft
// as it is now. If they differ, nothing is sent and the user has to look again, so what goes out
// is what was shown.
TEST(ChartTradingView, ADraftChangedDuringItsReviewIsNotPlaced)
{
    Trading t(std::nullopt);
    t.act(trade_action::StartDraft { 120, core::OrderSide::Buy });
    t.act(trade_action::PlaceDraft {});
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->detail, "BUY 1 AAPL Lmt at " + format_line_price(120));
    // A drag that lands while the review is open moves the draft away from what it shows.
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        // The price is committed by a direct call, because an open review keeps the pointer from
        // starting a drag on the chart.
        commit_order_line_price(v, ChartLineRef { DraftEntryRef {} }, 110, cx);
    });
    t.draw();
    t.w.t.advance_clock(350ms);
    // The review is confirmed by a direct call with no draw after it, so the note is still there
    // for the check. The guard time has passed by now and can't be what holds the order back.
    t.w.view.update(
        t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { commit_pending_line_drag(v, cx); });
    EXPECT_TRUE(t.placed().empty());
    ASSERT_FALSE(t.state().notes.empty());
    EXPECT_EQ(
        t.state().notes.back(), "The draft changed during its review and was not placed. Place it again to review it.");
    t.draw();
    ASSERT_TRUE(t.state().draft);
    // The changed price is kept and only the placement is dropped, so the user can go on from 110.
    EXPECT_DOUBLE_EQ(t.state().draft->entry_price, 110);

    // Reviewed again as it now is, it goes in at its new price.
    t.act(trade_action::PlaceDraft {});
    t.w.t.advance_clock(350ms);
    t.press("enter");
    ASSERT_EQ(t.placed().size(), 1u);
    // The price is compared as a number, so its count of decimals does not matter. A missing price
    // becomes 0 and shows up as a mismatch.
    EXPECT_EQ(std::stod(t.placed()[0].price.value_or("0")), 110);
}

// Signing out is tried at two moments: with a review open but nothing sent, and with an order sent
// but not answered. Each leaves a different thing behind that could reach into the next session,
// namely a confirmable review or a waiting operation.
TEST(ChartTradingView, SigningOutDropsTheDraftItsReviewAndItsWaitForAnAnswer)
{
    Trading t(std::nullopt);
    auto const sign_out = [&] {
        t.w.view.update(t.w.t.app(),
            [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { end_chart_trading_session(v, cx.app()); });
        t.draw();
    };
    t.act(trade_action::StartDraft { 120, core::OrderSide::Buy });
    t.act(trade_action::PlaceDraft {});
    ASSERT_TRUE(t.state().review);
    sign_out();
    EXPECT_FALSE(t.state().draft);
    EXPECT_FALSE(t.state().review);
    EXPECT_FALSE(t.state().selected);
    EXPECT_TRUE(t.state().lines.empty());
    // The guard time is over when Enter comes, so the order would go out if the review had
    // outlived the session.
    t.w.t.advance_clock(350ms);
    t.press("enter");
    EXPECT_TRUE(t.placed().empty()) << "the old session's review sends nothing";

    // A placement whose answer the old session never got does not hold back the next draft.
    t.act(trade_action::StartDraft { 120, core::OrderSide::Buy });
    t.act(trade_action::PlaceDraft {});
    t.w.t.advance_clock(350ms);
    t.press("enter");
    ASSERT_EQ(t.placed().size(), 1u);
    sign_out();
    // A placement still listed here would make the next one be refused with the note that the
    // draft is still being placed.
    EXPECT_TRUE(t.state().ops.empty());
    t.act(trade_action::StartDraft { 121, core::OrderSide::Buy });
    t.act(trade_action::PlaceDraft {});
    t.w.t.advance_clock(350ms);
    t.press("enter");
    // The count includes the order sent before signing out, so 2 means that the new session's
    // draft at 121 went in.
    EXPECT_EQ(t.placed().size(), 2u);
}

TEST(ChartTradingView, APositionsChipIsDrawnAndDraggedIntoANewExit)
{
    Trading t(100.0);
    // The position at 120 has no exits: a take-profit and a stop-loss chip at its average.
    ASSERT_EQ(t.state().overlay->chips.size(), 2u);
    EXPECT_EQ(t.state().overlay->chips[0].kind, ChartExitKind::TakeProfit);
    EXPECT_DOUBLE_EQ(t.state().overlay->chips[0].price, 120);

    auto const pane = chart_pane(t.w.primary().chart->engine());
    // The stop-loss chip (the take profit's is 30 further left), dragged down to 115.
    auto const chip_x = pane.left + pane.width - 34 + 13;
    t.w.t.mouse_down(*t.w.window, t.point(120, chip_x));
    auto const to = t.point(115, chip_x);
    t.w.t.mouse_move(*t.w.window, to, gui::MouseButton::Left);
    t.draw();
    ASSERT_TRUE(t.state().overlay->moving);
    EXPECT_EQ(t.state().overlay->moving->text, "Add SL");
    t.w.t.mouse_up(*t.w.window, to);
    t.draw();
    // If no review opened, the last note is printed, as it is likely to give the reason.
    ASSERT_TRUE(t.state().review) << (t.state().notes.empty() ? "" : t.state().notes.back());
    EXPECT_EQ(t.state().review->title, "Add stop loss");
    // The first 30 characters end just after "STP a", before the price, which comes from a pixel
    // position and may differ a little from 115.
    EXPECT_EQ(t.state().review->detail.substr(0, 30), "Stop loss: SELL 100 AAPL STP a");

    // Selecting the position line marks it on the overlay.
    t.press("escape");
    ASSERT_TRUE(t.shortcut("select_next_line"));
    EXPECT_EQ(t.state().overlay->selection, 120);
}

// The order ticket keeps its draft lines in a store of its own, and the chart just displays those
// of its symbol. The test writes whole lists to that store and counts the chart's lines after each
// draw.
TEST(ChartTradingView, TheTicketsDraftLinesOfTheSymbolAreDrawnAndOthersRebuildNothing)
{
    Trading t(std::nullopt);
    auto& app = t.w.t.app();
    auto const store = order_ticket::draft_lines_store_global(app);
    core::DraftLine entry;
    entry.id = "entry";
    // The spaces and lower case are on purpose: the line must still be matched to the chart's
    // AAPL.
    entry.symbol = " aapl ";
    entry.order_type = "LMT";
    entry.price = 125;
    entry.quantity = 10;
    order_ticket::store_draft_lines(store, { entry }, app);
    t.draw();
    ASSERT_EQ(t.state().lines.size(), 1u);
    // The "draft:" prefix is added by the chart, since the stored id is just "entry".
    EXPECT_EQ(t.state().lines[0].id, "draft:entry");
    EXPECT_FALSE(t.shortcut("select_next_line")) << "the ticket's lines take no part in chart trading";

    auto other = entry;
    other.symbol = "MSFT";
    // The list given replaces the earlier one, so the AAPL entry is passed again next to the MSFT
    // line. The chart must still show one line.
    order_ticket::store_draft_lines(store, { entry, other }, app);
    t.draw();
    EXPECT_EQ(t.state().lines.size(), 1u);
    order_ticket::store_draft_lines(store, {}, app);
    t.draw();
    EXPECT_TRUE(t.state().lines.empty());
}

TEST(ChartTradingView, TheWidgetsOtherCellsTradeToo)
{
    Trading t(100.0);
    auto& app = t.w.t.app();
    auto const cell = t.second_cell();
    ASSERT_TRUE(cell.read(app).trading);
    // The second cell shows the position's line too, as the position comes from a store that both
    // cells read.
    EXPECT_EQ(cell.read(app).trading->lines.size(), 1u) << "the position's line";
    // The action is handled by the second cell's own view, so the draft is put in that cell's
    // state. The first cell is then checked for having none.
    cell.update(app, [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        handle_chart_trade_action(v, trade_action::StartDraft { 100, core::OrderSide::Buy }, cx);
    });
    EXPECT_TRUE(cell.read(app).trading->draft);
    EXPECT_FALSE(t.state().draft) << "each cell has a draft of its own";
}

// An open review covers the chart, so a press, a drag, a right click and a hover are each tried
// under it. Were any of them let through, the draft could change while its old details were still
// on show, or a pan could shift the chart.
TEST(ChartTradingView, AnOpenReviewTakesThePointerSoNothingOnTheChartMovesUnderIt)
{
    Trading t(std::nullopt);
    t.act(trade_action::StartDraft { 120, core::OrderSide::Buy });
    // This is a reference, so the checks further down read the engine's current values after each
    // pointer event.
    auto const& engine = t.w.primary().chart->engine();
    auto const pane = chart_pane(engine);
    auto const x = pane.left + pane.width / 3;
    t.w.t.mouse_move(*t.w.window, t.point(120, x));
    t.draw();
    // The hover has to be there before the review opens. Otherwise finding it empty later would
    // show nothing.
    ASSERT_TRUE(t.state().hover_line);
    t.act(trade_action::PlaceDraft {});
    ASSERT_TRUE(t.state().review);
    auto const detail = t.state().review->detail;

    // A press on the draft's line and a drag to 110: no drag starts, the draft stays at 120.
    t.w.t.mouse_down(*t.w.window, t.point(120, x));
    EXPECT_FALSE(t.state().drag);
    t.w.t.mouse_move(*t.w.window, t.point(110, x), gui::MouseButton::Left);
    t.w.t.mouse_up(*t.w.window, t.point(110, x));
    t.draw();
    EXPECT_DOUBLE_EQ(t.state().draft->entry_price, 120);
    EXPECT_FALSE(t.state().overlay->moving);

    // A press and drag on empty chart space pans nothing; a right click opens no menu.
    auto const offset = engine.right_offset;
    t.w.t.mouse_down(*t.w.window, t.point(130, x));
    EXPECT_FALSE(engine.pointer.pressed) << "the press never reached the chart";
    t.w.t.mouse_move(*t.w.window, t.point(130, x + 120), gui::MouseButton::Left);
    t.w.t.mouse_up(*t.w.window, t.point(130, x + 120));
    t.draw();
    EXPECT_DOUBLE_EQ(engine.right_offset, offset);
    t.click(t.point(130, x), gui::MouseButton::Right);
    EXPECT_FALSE(t.state().menu);

    // Over the line the pointer shows no move cursor, as no line can be taken.
    t.w.t.mouse_move(*t.w.window, t.point(120, x + 1));
    t.draw();
    EXPECT_FALSE(t.state().hover_line);

    // The review is the one that opened, and its own button still answers.
    ASSERT_TRUE(t.state().review);
    // The pointer events above must not have replaced the review, so its text is compared with the
    // copy taken when it opened.
    EXPECT_EQ(t.state().review->detail, detail);
    t.click_review_button("native-chart-review-confirm");
    EXPECT_FALSE(t.state().review);
    ASSERT_EQ(t.placed().size(), 1u);
    EXPECT_EQ(std::stod(t.placed()[0].price.value_or("0")), 120);
}

// A drag can outlive the state it began in, when a review opens or the button is released outside
// the chart. In both cases the next pointer move ends it, and the price it was showing is dropped
// because only a proper release commits one.
TEST(ChartTradingView, ADragUnderWayWhenAReviewOpensEndsWithoutMovingItsLine)
{
    Trading t(std::nullopt);
    t.act(trade_action::StartDraft { 120, core::OrderSide::Buy });
    auto const pane = chart_pane(t.w.primary().chart->engine());
    auto const x = pane.left + pane.width / 3;
    t.w.t.mouse_down(*t.w.window, t.point(120, x));
    t.w.t.mouse_move(*t.w.window, t.point(115, x), gui::MouseButton::Left);
    t.draw();
    // A press alone makes a drag that is not yet moving. Both parts are needed here, so the review
    // opens in the middle of a real move.
    ASSERT_TRUE(t.state().drag && t.state().drag->moving);

    // The review opens from the keys while the button is still held.
    t.act(trade_action::PlaceDraft {});
    ASSERT_TRUE(t.state().review);
    auto const detail = t.state().review->detail;
    // The button is still held, so the open review is what ends the drag here, not a release.
    t.w.t.mouse_move(*t.w.window, t.point(110, x), gui::MouseButton::Left);
    t.draw();
    EXPECT_FALSE(t.state().drag);
    EXPECT_FALSE(t.state().overlay->moving);
    t.w.t.mouse_up(*t.w.window, t.point(110, x));
    t.draw();
    EXPECT_DOUBLE_EQ(t.state().draft->entry_price, 120);
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->detail, detail);

    // Without a review, a drag whose button was let go elsewhere ends on the next move, unmoved.
    t.press("escape");
    t.w.t.mouse_down(*t.w.window, t.point(120, x));
    t.w.t.mouse_move(*t.w.window, t.point(115, x), gui::MouseButton::Left);
    // This move names no button, unlike the one before it, which is how the chart learns that the
    // button was let go elsewhere.
    t.w.t.mouse_move(*t.w.window, t.point(110, x));
    t.draw();
    EXPECT_FALSE(t.state().drag);
    // The late release finds no drag to finish, so 110 is not written to the draft.
    t.w.t.mouse_up(*t.w.window, t.point(110, x));
    t.draw();
    EXPECT_DOUBLE_EQ(t.state().draft->entry_price, 120);
}

// An answer is matched to the draft that was sent and not to whichever draft is on the chart when
// it comes. Otherwise the late answer to a discarded draft would remove the one the user has
// started since.
TEST(ChartTradingView, AnAnswerToAPlacementRemovesOnlyTheDraftItPlaced)
{
    Trading t(std::nullopt);
    auto const answer = [&](net::NetEvent const& event) {
        t.w.view.update(t.w.t.app(),
            [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { apply_chart_order_outcome(v, event, cx); });
        t.draw();
    };
    auto const place = [&] {
        t.act(trade_action::PlaceDraft {});
        t.w.t.advance_clock(350ms);
        t.press("enter");
    };
    t.act(trade_action::StartDraft { 120, core::OrderSide::Buy });
    place();
    ASSERT_EQ(t.placed().size(), 1u);
    // The id is copied now, because last_placed_id will name another order once the second draft
    // is sent.
    auto const first = t.last_placed_id();

    // Discarded and started anew while the first waits: the first's answer leaves the new one.
    t.act(trade_action::DiscardDraft {});
    // A sell at 145 is above the last price of 139, so the new draft is a limit, which its label
    // confirms below.
    t.act(trade_action::StartDraft { 145, core::OrderSide::Sell });
    answer(net::event::OrderPlaced { first, true, "o1", std::nullopt, {} });
    ASSERT_TRUE(t.state().draft);
    EXPECT_DOUBLE_EQ(t.state().draft->entry_price, 145);
    EXPECT_EQ(t.state().selected, ChartLineRef { DraftEntryRef {} });
    EXPECT_EQ(t.line_labels(), std::vector<std::string> { "Chart draft SELL 1 Lmt" });
    // The first operation still ends with its answer although its draft is gone. If it stayed,
    // placing the second draft would be refused as still waiting.
    EXPECT_TRUE(t.state().ops.empty());

    // The new draft goes out in its turn and its own answer removes it, also when uncertain.
    place();
    ASSERT_EQ(t.placed().size(), 2u);
    EXPECT_EQ(t.placed()[1].side, "SELL");
    auto const second = t.last_placed_id();
    // This answer carries the second order's id and is uncertain, so the draft it belongs to
    // leaves the chart, as it would if accepted.
    answer(net::event::OrderRequestFailed { second, net::OrderOperation::Place, "timed out", true });
    EXPECT_FALSE(t.state().draft);
    EXPECT_TRUE(t.state().lines.empty());
}

} // namespace
} // namespace kovex::features::chart_trading

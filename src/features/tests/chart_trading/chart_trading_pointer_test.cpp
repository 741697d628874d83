// Chart trading on a native chart widget drawn through the kit's harness: the pointer over and off
// the trading lines, the overlay's paint, what an open review or menu takes, operations that hold
// a symbol, answers reaching the cells and themes changing; and the Shift, Alt and Ctrl presses
// that reach the order ticket, the busy note, and the wheel, a pan and a press under an open menu
// or review.
#include <kovex/chart/axis_labels.h>
#include <kovex/chart/price_ticks.h>
#include <kovex/features/chart_trading/busy_labels.h>
#include <kovex/features/chart_trading/chart_trade_actions.h>
#include <kovex/features/chart_trading/chart_trading_view.h>
#include <kovex/features/native_chart/chart_layout_menu.h>
#include <kovex/features/native_chart/chart_quote_line.h>
#include <kovex/features/native_chart/chart_shortcuts.h>
#include <kovex/features/native_chart/native_chart.h>
#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/kit/prim/root.h>
#include <kovex/kit/theme/theme_presets.h>

#include "../native_chart/chart_widget_fixture.h"
#include "chart_orders.h"
#include "chart_trading_fixture.h"
#include "kit_harness.h"

#include <kovex/app/stores/balance_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/snapshot.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace kovex::features::chart_trading {
namespace {

using native_chart::NativeChartView;
using native_chart::chart_testing::Widget;
using testing::aapl_order;
using testing::held_bracket;
using testing::Trading;
using namespace std::chrono_literals;

// Each move is followed by a draw before the flag and the cursor are read. The held move starts
// from empty space, so a flag that stays false shows that it wasn't updated over the line.
TEST(ChartTradingView, ALineUnderThePointerShowsTheMoveCursorButAChipOrAHeldButtonDoesNot)
{
    Trading t(100.0);
    auto const pane = chart_pane(t.w.primary().chart->engine());
    // A third of the way across is well clear of the chips at the right edge.
    auto const x = pane.left + pane.width / 3;
    auto const move = [&](gui::Point<gui::Pixels> at, std::optional<gui::MouseButton> held = std::nullopt) {
        t.w.t.mouse_move(*t.w.window, at, held);
        t.draw();
    };
    // The position's line at 120, then empty space.
    move(t.point(120, x));
    EXPECT_TRUE(t.state().hover_line);
    EXPECT_EQ(t.w.window->cursor_style(), gui::CursorStyle::ResizeUpDown);
    // 130 is ten above the position's line and has no order on it.
    move(t.point(130, x));
    EXPECT_FALSE(t.state().hover_line);
    EXPECT_EQ(t.w.window->cursor_style(), gui::CursorStyle::Crosshair);

    // On the line with the left button held (a pan under way), the flag stays as it was.
    move(t.point(120, x), gui::MouseButton::Left);
    EXPECT_FALSE(t.state().hover_line);

    // The stop-loss chip at the pane's right edge is no line; dragging it shows the move cursor.
    auto const chip = t.point(120, pane.left + pane.width - 34 + 13);
    // The point lies 21 units left of the pane's right edge (34 less 13), level with the line, so
    // only the chip can keep the flag off.
    move(chip);
    EXPECT_FALSE(t.state().hover_line);
    t.w.t.mouse_down(*t.w.window, chip);
    t.draw();
    // The press on the chip has begun a drag of a new stop loss; without one the cursor check
    // below would say nothing about dragging.
    ASSERT_TRUE(t.state().drag);
    move(t.point(110, pane.left + pane.width - 34 + 13), gui::MouseButton::Left);
    EXPECT_EQ(t.w.window->cursor_style(), gui::CursorStyle::ResizeUpDown);
}

// The right clicks on the axis and in the pane are both level with 120, so only their x decides
// whether the menu opens.
TEST(ChartTradingView, OffTheMainPaneAPressGoesToTheChartAndTradesNothing)
{
    Trading t(100.0);
    auto const& engine = t.w.primary().chart->engine();
    auto const pane = chart_pane(engine);
    // The price axis right of the pane, level with the position's line at 120.
    auto const axis = t.point(120, pane.left + pane.width + 10);
    t.click(axis, gui::MouseButton::Right);
    EXPECT_FALSE(t.state().menu);
    // 80 units in from the edge is left of both chips, on the bare line.
    t.click(t.point(120, pane.left + pane.width - 80), gui::MouseButton::Right);
    EXPECT_TRUE(t.state().menu) << "the same click inside the pane opens the line's menu";
    t.press("escape");

    // A left press there reaches the chart and, hitting no line, ends a keyboard move.
    ASSERT_TRUE(t.shortcut("add_stop_loss"));
    // The keyboard move has to be running before the press, or its absence afterwards would prove
    // nothing.
    ASSERT_TRUE(t.state().keyboard_move);
    t.w.t.mouse_down(*t.w.window, axis);
    t.draw();
    // engine is a reference, so this reads the pointer state as the press left it.
    EXPECT_TRUE(engine.pointer.pressed);
    EXPECT_FALSE(t.state().keyboard_move);
    EXPECT_FALSE(t.state().drag);
    t.w.t.mouse_up(*t.w.window, axis);
    t.draw();
    // The release ends the press without committing the stop loss that was being keyed in.
    EXPECT_FALSE(t.state().review);
}

// Reads single pixels of a window snapshot and compares them with the colours of the theme preset
// the lines were built with, so the test holds under whichever preset is active.
TEST(ChartTradingView, TheChipsTheMovingTagAndTheSelectionMarkArePaintedOnTheChart)
{
    Trading t(100.0);
    // The position at 120 is selected and a stop loss is being keyed in below the last price.
    ASSERT_TRUE(t.shortcut("select_next_line"));
    ASSERT_TRUE(t.shortcut("add_stop_loss"));
    ASSERT_TRUE(t.state().keyboard_move);
    // A copy, so the prices and colours compared below stay those of this frame.
    auto const overlay = *t.state().overlay;
    // The position has no exit order yet, so it offers a chip for each kind.
    ASSERT_EQ(overlay.chips.size(), 2u);
    ASSERT_TRUE(overlay.selection && overlay.moving);
    auto const [up, down] = native_chart::preset_candle_colors(t.state().built_preset);

    auto const image = gui::snapshot(*t.w.window);
    float const scale = t.w.window->scale_factor();
    // Offsets are in chart units: they are scaled by the canvas zoom, then the sum by the window's
    // scale factor. From window x 100, an offset of 4 at zoom 1 and scale 2 reads image column
    // 208.
    auto const pixel = [&](gui::Point<gui::Pixels> at, double dx, double dy) {
        float const zoom = native_chart::effective_canvas_zoom(t.w.primary().canvas->zoom);
        return gui::pixel_at(image, static_cast<int>((at.x + static_cast<float>(dx) * zoom) * scale),
            static_cast<int>((at.y + static_cast<float>(dy) * zoom) * scale));
    };
    // The tolerance of 0.02 a channel is about 5 steps of 255, enough for rounding in the image.
    // Alpha isn't compared.
    auto const near = [](gui::Rgba got, chart::Rgba want) {
        return std::abs(got.r - want.r) < 0.02f && std::abs(got.g - want.g) < 0.02f && std::abs(got.b - want.b) < 0.02f;
    };
    auto const pane = chart_pane(t.w.primary().chart->engine());
    auto const right = pane.left + pane.width;
    struct Case {
        char const* what;
        double price;
        double x;
        double dy;
        chart::Rgba colour;
    };
    Case const cases[] = {
        // Clear of the chips' letters, the tag's text and the lines under them.
        { "stop-loss chip", 120, right - 34 + 4, -4, down },
        { "take-profit chip", 120, right - 64 + 4, -4, up },
        { "selection mark", 120, pane.left + 3, -3, overlay.selection_colour },
        { "moving tag", overlay.moving->price, pane.left + 8 + 3, -5, overlay.moving->colour },
    };
    for (auto const& c : cases) {
        // The point is taken at chart x 0, so the case's x is the whole distance across and its dy
        // moves up from the line.
        auto const got = pixel(t.point(c.price, 0), c.x, c.dy);
        EXPECT_TRUE(near(got, c.colour)) << c.what << ": " << got.r << " " << got.g << " " << got.b;
    }
    // Next to the chips (between the pane's edge and the stop-loss chip) the chart shows through.
    EXPECT_FALSE(near(pixel(t.point(120, 0), right - 4, -4), down));
}

// Tries each shortcut through the handler, which must decline it, and the zoom key as a real key
// press, which the review or menu must swallow.
TEST(ChartTradingView, AnOpenReviewOrMenuTakesTheKeysOfTheChartsOtherShortcuts)
{
    Trading t(100.0);
    // Taken before anything opens, and compared after each key that might have zoomed.
    auto const before = t.spacing();
    t.act(trade_action::ClosePosition {});
    ASSERT_TRUE(t.state().review);
    // No shortcut runs under the review: each key goes on to the chart's key handling, which
    // the review takes whole.
    for (auto const* id : { "zoom_in", "toggle_settings", "symbol_search", "select_next_line", "add_take_profit" })
        EXPECT_FALSE(t.shortcut(id)) << id;
    t.press("+");
    EXPECT_EQ(t.spacing(), before);
    EXPECT_FALSE(t.w.primary().settings_open);
    EXPECT_FALSE(t.w.primary().search_open);
    // select_next_line was among the shortcuts tried, so a selection here would mean that it ran.
    EXPECT_FALSE(t.state().selected);
    EXPECT_TRUE(t.state().review);
    t.press("escape");
    EXPECT_FALSE(t.state().review);

    // Under the menu the zoom key closes it, and zooms only once the menu is gone.
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        open_chart_trade_menu(v, PositionLineRef {}, 400, 200, cx);
    });
    t.draw();
    EXPECT_FALSE(t.shortcut("zoom_in"));
    ASSERT_TRUE(t.state().menu);
    t.press("+");
    // One key press does one thing: it closes the menu, and the spacing is still the one from the
    // start.
    EXPECT_FALSE(t.state().menu);
    EXPECT_EQ(t.spacing(), before);
    EXPECT_TRUE(t.shortcut("zoom_in"));
    // spacing() gives the zoom's target, so the growth shows at once.
    EXPECT_GT(t.spacing(), before);
}

// The review is opened on one position and confirmed on another, to show which quantity the order
// carries.
TEST(ChartTradingView, CloseHalfAndItsConfirmReadThePositionAsItIsThen)
{
    Trading t(3.0);
    t.act(trade_action::CloseHalf {});
    ASSERT_TRUE(t.state().review);
    // Half of 3 shares is 1.5.
    EXPECT_EQ(t.state().review->detail, "Close: SELL 1.5 AAPL at market.");

    // The position shrank to 1 share before the confirm: the close sends what is still held.
    t.positions.update(t.w.t.app(), [&](app::PositionsStore& store, gui::Context<app::PositionsStore>& cx) {
        store.positions["AAPL"].quantity = 1.0;
        cx.notify();
    });
    t.draw();
    // Passes the review's guard time, so that Enter confirms.
    t.w.t.advance_clock(350ms);
    t.press("enter");
    ASSERT_EQ(t.placed().size(), 1u);
    EXPECT_EQ(t.placed()[0].side, "SELL");
    // One share is less than the 1.5 reviewed, so the order is cut to what is held. It isn't
    // halved again, which would give 0.5.
    EXPECT_EQ(t.placed()[0].qty, "1");

    // Gone altogether: the confirm sends nothing and says why.
    t.act(trade_action::ClosePosition {});
    ASSERT_TRUE(t.state().review);
    t.positions.update(t.w.t.app(), [&](app::PositionsStore& store, gui::Context<app::PositionsStore>& cx) {
        store.positions.clear();
        cx.notify();
    });
    t.draw();
    t.w.t.advance_clock(350ms);
    // Commits directly instead of pressing Enter, because press() draws and the next frame would
    // turn the note into a notification before it could be read.
    t.w.view.update(
        t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { commit_pending_line_drag(v, cx); });
    EXPECT_FALSE(t.state().review);
    ASSERT_FALSE(t.state().notes.empty());
    EXPECT_EQ(t.state().notes.back(), "No open position in AAPL.");
    t.draw();
    // Still the one order from the first confirm.
    EXPECT_EQ(t.placed().size(), 1u);
}

// The inner scope stands for the other chart's lifetime: when its state is destroyed, its hold on
// the symbol goes too.
TEST(ChartTradingView, AnOperationOfAnotherChartHoldsTheSymbolUntilThatChartCloses)
{
    Trading t(100.0);
    // Leaves out the draw, so that a note raised by a refused request can still be read.
    auto const close = [&] {
        t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
            run_chart_trade_request(v, CloseRequest {}, cx);
        });
    };
    {
        ChartTradingState other;
        // Set in lower case, yet it holds the chart of AAPL: the symbol is matched without regard
        // to case.
        set_symbol_busy_label("aapl", other.owner, "the exits being paired");
        close();
        EXPECT_FALSE(t.state().review);
        ASSERT_FALSE(t.state().notes.empty());
        EXPECT_EQ(t.state().notes.back(), "Wait for the exits being paired to finish.");
    }
    // The other chart closed with its operation in flight: the symbol is free again.
    EXPECT_FALSE(symbol_busy_label("AAPL"));
    close();
    // The same request that was refused above now opens its review.
    EXPECT_TRUE(t.state().review);
}

// Two buy orders give the selection somewhere to go: the first is cancelled during a keyboard
// move, the second filled while merely selected.
TEST(ChartTradingView, ASelectionOrAKeyboardMoveEndsWhenItsOrderStopsWorking)
{
    Trading t(std::nullopt,
        { aapl_order("high", core::OrderSide::Buy, "LIMIT", 100, 110.0),
            aapl_order("low", core::OrderSide::Buy, "LIMIT", 50, 105.0) });
    ASSERT_TRUE(t.shortcut("select_next_line"));
    // The true in the reference marks the order's limit line, as opposed to its stop line.
    ASSERT_EQ(t.state().selected, (ChartLineRef { OrderLineRef { "high", true } }));
    t.press("enter");
    // Enter on a selected order line starts a keyboard move; the arrow key then makes it visible
    // as a moving tag.
    ASSERT_TRUE(t.state().keyboard_move);
    t.press("up");
    ASSERT_TRUE(t.state().overlay->moving);

    // Cancelled elsewhere: its keyboard move, its moving tag and its selection end with its line.
    t.set_order_status("high", core::OrderStatus::Canceled);
    EXPECT_FALSE(t.state().keyboard_move);
    EXPECT_FALSE(t.state().overlay->moving);
    EXPECT_FALSE(t.state().selected);
    t.press("enter");
    EXPECT_FALSE(t.state().review) << "nothing is left to commit";

    // A selected order that fills leaves no selection behind.
    ASSERT_TRUE(t.shortcut("select_next_line"));
    // With "high" no longer working, the next line is that of "low".
    ASSERT_EQ(t.state().selected, (ChartLineRef { OrderLineRef { "low", true } }));
    t.set_order_status("low", core::OrderStatus::Filled);
    EXPECT_FALSE(t.state().selected);
    EXPECT_FALSE(t.state().overlay->selection);
}

// The tag's text depends on whether the order is an exit of the position, its colour on the
// order's side. The stop for 300 shares separates the two: it sells, so it takes the down colour,
// but it exceeds the 100 held and gets the plain text.
TEST(ChartTradingView, AMovedOrdersTagNamesItsExitKindAndASellTakesTheStopLossColour)
{
    auto stop_loss = aapl_order("sl", core::OrderSide::Sell, "STOP", 100, std::nullopt);
    // Its 100 shares match the position, which makes it the position's stop loss.
    stop_loss.stop_price = 110.0;
    // Larger than the position: no exit of it.
    auto big_stop = aapl_order("big", core::OrderSide::Sell, "STOP", 300, std::nullopt);
    big_stop.stop_price = 105.0;
    auto buy = aapl_order("buy", core::OrderSide::Buy, "LIMIT", 10, 100.0);
    Trading t(100.0, { stop_loss, big_stop, buy });
    auto const [up, down] = native_chart::preset_candle_colors(t.state().built_preset);
    auto const same = [](chart::Rgba a, chart::Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    struct Case {
        char const* id;
        bool limit;
        char const* text;
        chart::Rgba colour;
    };
    Case const cases[] = {
        { "sl", false, "Move SL order", down },
        { "big", false, "Move order", down },
        { "buy", true, "Move order", up },
    };
    for (auto const& c : cases) {
        // The flag picks which of the order's lines is moved: the stop line for the two sells, the
        // limit line for the buy.
        t.act(trade_action::MoveWithArrowKeys { OrderLineRef { c.id, c.limit } });
        ASSERT_TRUE(t.state().overlay->moving) << c.id;
        EXPECT_EQ(t.state().overlay->moving->text, c.text) << c.id;
        EXPECT_TRUE(same(t.state().overlay->moving->colour, c.colour)) << c.id;
        // Ends this move before the next order's begins.
        t.press("escape");
    }
    // The position's stop loss is there: its line offers only the take-profit chip.
    ASSERT_EQ(t.state().overlay->chips.size(), 1u);
    EXPECT_EQ(t.state().overlay->chips[0].kind, ChartExitKind::TakeProfit);

    // An option position offers no chips.
    t.positions.update(t.w.t.app(), [&](app::PositionsStore& store, gui::Context<app::PositionsStore>& cx) {
        // Changes only this flag; quantity and symbol stay, so the loss of the last chip is due to
        // it alone.
        store.positions["AAPL"].is_option = true;
        cx.notify();
    });
    t.draw();
    EXPECT_TRUE(t.state().overlay->chips.empty());
}

// Follows one price from the drag through the review to the order sent, and checks at each stage
// that the axis shows that price and no other.
TEST(ChartTradingView, ADraggedOrdersLineWaitsForItsConfirmAtThePriceTheConfirmSends)
{
    Trading t(std::nullopt, { aapl_order("buy", core::OrderSide::Buy, "LIMIT", 100, 110.0) });
    auto const& engine = t.w.primary().chart->engine();
    auto const pane = chart_pane(engine);
    auto const x = pane.left + pane.width / 3;
    // Prices are compared as the axis would print them, because a price taken from a pointer
    // position need not be a round one.
    auto const label_of = [&](double price) {
        return chart::price_label(engine.displayed_range, pane.height, price, engine.price_increment);
    };
    // The prices the axis shows: the lines' tags and the crosshair's label.
    auto const axis = [&] {
        std::vector<std::string> texts;
        for (auto const& tag : chart::price_axis_labels(engine.displayed_range, pane.top, pane.height,
                 engine.order_lines, engine.price_increment, engine.chrome))
            texts.push_back(tag.text);
        // The crosshair adds an entry of its own when the pointer hovers, so a list of one text
        // below also shows that no crosshair label is left.
        if (engine.hover)
            texts.push_back(label_of(overlay_price_at_y(pane, engine.hover->y)));
        return texts;
    };
    // The pointer comes to the line from just above it, presses and drags it up to about 115.
    auto const drag_up = [&] {
        auto at = t.point(110, x);
        // Pressing two pixels off the line gives the press point a price of its own, which would
        // stand out on the axis if it lingered.
        at.y -= 2;
        t.w.t.mouse_move(*t.w.window, at);
        t.draw();
        t.w.t.mouse_down(*t.w.window, at);
        t.w.t.mouse_move(*t.w.window, t.point(113, x), gui::MouseButton::Left);
        t.w.t.mouse_move(*t.w.window, t.point(115, x), gui::MouseButton::Left);
        t.w.t.mouse_up(*t.w.window, t.point(115, x));
        t.draw();
        EXPECT_TRUE(t.state().review);
        // The expectation above doesn't stop the lambda, so a missing review gives 0 instead of
        // reading an empty optional.
        return t.state().review ? std::get<MoveOrderRequest>(t.state().review->request).price : 0.0;
    };
    auto const price = drag_up();
    // The drag must change the printed price, or the checks for old against new price couldn't
    // tell them apart.
    ASSERT_NE(label_of(price), label_of(110));
    ASSERT_EQ(engine.order_lines.size(), 1u);
    EXPECT_DOUBLE_EQ(engine.order_lines[0].price, price);
    EXPECT_EQ(axis(), std::vector { label_of(price) }) << "neither the old price nor the press point's";

    t.press("escape");
    EXPECT_FALSE(t.state().review);
    EXPECT_DOUBLE_EQ(engine.order_lines[0].price, 110);
    EXPECT_EQ(axis(), std::vector { label_of(110) });

    // Confirmed, the move sends that price and the line follows the order there.
    EXPECT_DOUBLE_EQ(drag_up(), price);
    t.w.t.advance_clock(350ms);
    t.press("enter");
    ASSERT_EQ(t.replaced().size(), 1u);
    EXPECT_EQ(t.replaced()[0].price, format_line_price(price));
    // The test writes the accepted price into the store itself; the review is closed by now, so
    // the line stands where the store says.
    t.orders.update(t.w.t.app(), [&](app::OrdersStore& store, gui::Context<app::OrdersStore>& cx) {
        store.orders[0].limit_price = price;
        cx.notify();
    });
    t.draw();
    EXPECT_DOUBLE_EQ(engine.order_lines[0].price, price);
    EXPECT_EQ(axis(), std::vector { label_of(price) });
}

// Cancels are sent in two steps: the user's own at once, and the remaining exit's only after the
// entry is reported as cancelled.
TEST(ChartTradingView, CancellingAHeldExitOrItsEntrySaysNothingOfPartnersAndTheEntryTakesItsExits)
{
    Trading t(std::nullopt, held_bracket(100.0, 150.0, 90.0));

    // A held exit of the entry has a partner in its group, but no note: it goes alone.
    t.act_before_drawing(trade_action::CancelWorkingOrder { "csl" });
    EXPECT_TRUE(t.state().notes.empty());
    t.draw();
    EXPECT_EQ(t.cancelled(), std::vector<std::string> { "csl" });
    // Takes the stop loss out of the working orders, so the entry's cancel later has just the take
    // profit left to follow it.
    t.set_order_status("csl", core::OrderStatus::Canceled);

    // The entry's menu names its exits; once it is cancelled without a fill they are cancelled too.
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        open_chart_trade_menu(v, OrderLineRef { "e", true }, 400, 200, cx);
    });
    t.draw();
    EXPECT_EQ(t.menu_labels(), (std::vector<std::string> { "Move with arrow keys", "Cancel order and its exits" }));
    // Moves to the second item, the cancel, which Enter then runs.
    t.press("down");
    t.press("enter");
    // Only the entry has gone out so far; "ctp" waits for the entry's status.
    EXPECT_EQ(t.cancelled(), (std::vector<std::string> { "csl", "e" }));
    t.set_order_status("e", core::OrderStatus::Canceled);
    EXPECT_EQ(t.cancelled(), (std::vector<std::string> { "csl", "e", "ctp" }));
    // With the last exit's cancel sent, nothing is left pending.
    EXPECT_TRUE(t.state().ops.empty());
}

// The order is placed from a cell while its answers go to the primary chart. The cell's own state
// is read throughout, since state() gives the primary's.
TEST(ChartTradingView, AnAnswerReachesTheCellsAndOneNobodyWaitsForChangesNothing)
{
    Trading t(std::nullopt);
    auto& app = t.w.t.app();
    auto const cell = t.second_cell();
    // Drafts a buy at 120 and asks to place it, which opens the review in the cell.
    cell.update(app, [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        handle_chart_trade_action(v, trade_action::StartDraft { 120, core::OrderSide::Buy }, cx);
        handle_chart_trade_action(v, trade_action::PlaceDraft {}, cx);
    });
    t.draw();
    ASSERT_TRUE(cell.read(app).trading->review);
    t.w.t.advance_clock(350ms);
    cell.update(app, [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { commit_pending_line_drag(v, cx); });
    t.draw();
    ASSERT_EQ(t.placed().size(), 1u);
    // Read from the command sent, so the answers below can be made to match it or miss it.
    auto const id = t.last_placed_id();

    // The main view hands every answer to the primary chart, which passes it on to its cells.
    auto const answer = [&](net::NetEvent const& event) {
        t.w.view.update(app,
            [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { apply_chart_order_outcome(v, event, cx); });
        t.draw();
    };
    // No order has this request id, so the draft and its pending operation must both survive.
    answer(net::event::OrderPlaced { id + 1000, true, "x", std::nullopt, {} });
    EXPECT_TRUE(cell.read(app).trading->draft);
    EXPECT_EQ(cell.read(app).trading->ops.size(), 1u);
    // The matching id completes the operation, and the draft it came from is dropped.
    answer(net::event::OrderPlaced { id, true, "o1", std::nullopt, {} });
    EXPECT_FALSE(cell.read(app).trading->draft);
    EXPECT_TRUE(cell.read(app).trading->ops.empty());
}

// Goes through the menu first and the review second, changing the symbol under each.
TEST(ChartTradingView, ANewSymbolClosesTheTradeMenuAndTheReview)
{
    Trading t(100.0);
    auto const show = [&](std::string symbol) {
        t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
            set_native_chart_view_symbol(v, std::move(symbol), cx);
        });
        t.draw();
    };
    ASSERT_TRUE(t.shortcut("select_next_line"));
    // On the position's line Enter opens the menu; on an order's line it would start a keyboard
    // move.
    t.press("enter");
    ASSERT_TRUE(t.state().menu);
    show("MSFT");
    EXPECT_FALSE(t.state().menu);
    EXPECT_FALSE(t.state().selected);

    // Back to the symbol that has the position, since the close needs one to review.
    show("AAPL");
    t.act(trade_action::ClosePosition {});
    ASSERT_TRUE(t.state().review);
    show("MSFT");
    EXPECT_FALSE(t.state().review);
    // The guard time has passed, so a review that had survived would be confirmed by this Enter
    // and show up as an order.
    t.w.t.advance_clock(350ms);
    t.press("enter");
    EXPECT_TRUE(t.placed().empty()) << "the old symbol's close is gone with its review";
}

// Compares both the spacing and the review's text, so neither a zoom nor a rebuilt review goes
// unnoticed.
TEST(ChartTradingView, TheWheelBesideAnOpenReviewLeavesTheChartAndTheReviewAsTheyWere)
{
    Trading t(100.0);
    t.act(trade_action::ClosePosition {});
    ASSERT_TRUE(t.state().review);
    // A copy, to compare after the wheel event.
    auto const detail = t.state().review->detail;
    auto const before = t.spacing();
    auto const pane = chart_pane(t.w.primary().chart->engine());
    // The point is near the pane's left edge, on the chart and beside the review.
    t.w.t.scroll_wheel(*t.w.window, t.point(130, pane.left + 20), gui::ScrollDelta::pixels({ 0, -120 }));
    t.draw();
    EXPECT_EQ(t.spacing(), before);
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->detail, detail);

    // Its Cancel button closes it and sends nothing.
    t.click_review_button("native-chart-review-cancel");
    EXPECT_FALSE(t.state().review);
    // Covers commands of every type, not just orders placed.
    EXPECT_TRUE(t.w.sent.empty());
}

// No order or position changes here: the new preset alone must make the next draw rebuild the
// lines.
TEST(ChartTradingView, TheLinesTakeANewThemesColoursAtTheNextDraw)
{
    Trading t(100.0, { aapl_order("sell", core::OrderSide::Sell, "LIMIT", 10, 150.0) });
    // Candle colours are looked up by the preset's number, the same form in which built_preset is
    // kept.
    auto const colours_of = [&](kit::ThemePreset preset) {
        return native_chart::preset_candle_colors(static_cast<std::uint8_t>(preset));
    };
    // A classic preset whose up colour differs from the one in use.
    kit::testing::ThemeGuard guard;
    kit::set_classic_themes(true);
    auto const now = kit::active_theme_preset(t.w.t.app());
    auto const next = kit::ThemePreset::Dracula;
    // If both presets shared an up colour, lines left in the old colours would pass.
    ASSERT_NE(colours_of(now).first, colours_of(next).first) << "the two presets must differ to tell";
    kit::set_theme_preset(next, t.w.t.app());
    t.draw();
    auto const [up, down] = colours_of(next);
    ASSERT_EQ(t.state().lines.size(), 2u);
    // Order lines come before the position's line, and a sell takes the down colour, a long
    // position the up colour.
    EXPECT_EQ(t.state().lines[0].line.color, down) << "the sell order";
    EXPECT_EQ(t.state().lines[1].line.color, up) << "the position";
    EXPECT_EQ(t.state().built_preset, static_cast<std::uint8_t>(next));
}

// Covers the three ways a trade can go with the preview off: an exit is sent whatever its size, a
// trade within the review limit is sent, and one above it is reviewed.
TEST(ChartTradingView, WithPreviewSkippedExitsAndSmallTradesGoAtOnceAndALargeOneIsStillReviewed)
{
    Trading t(100.0);
    auto defaults = storage::prefs_order_defaults(t.w.prefs);
    defaults.skip_preview = true;
    defaults.review_above = 20000;
    storage::set_order_defaults_unsaved(defaults, t.w.prefs);
    // Chart trading keeps a pointer to the prefs, so it reads the very object edited above.
    t.w.view.update(
        t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>&) { v.trading->prefs = &t.w.prefs; });

    // The position's take-profit chip dragged up above the last price: an exit is never reviewed.
    auto const pane = chart_pane(t.w.primary().chart->engine());
    // 51 units left of the pane's right edge (64 less 13), on the take-profit chip.
    auto const chip_x = pane.left + pane.width - 64 + 13;
    t.w.t.mouse_down(*t.w.window, t.point(120, chip_x));
    // 139.5 is just above the last price of 139, where a take profit of a long position belongs.
    t.w.t.mouse_move(*t.w.window, t.point(139.5, chip_x), gui::MouseButton::Left);
    t.w.t.mouse_up(*t.w.window, t.point(139.5, chip_x));
    // Read before the draw, while notes are still in the list. The message is evaluated only on
    // failure, when there is a first note to print.
    EXPECT_TRUE(t.state().notes.empty()) << t.state().notes.front();
    t.draw();
    EXPECT_FALSE(t.state().review);
    ASSERT_EQ(t.placed().size(), 1u);
    EXPECT_EQ(t.placed()[0].type, "LIMIT");
    EXPECT_EQ(t.placed()[0].time_in_force, "GTC");

    // Reversing at the last price of 139 trades 27,800: reviewed. Closing trades 13,900: sent.
    t.act(trade_action::ReversePosition {});
    // Going from 100 long to 100 short takes 200 shares: 200 times 139 is 27,800, above the limit
    // of 20,000.
    EXPECT_TRUE(t.state().review);
    // Dismissed unsent, so the close below is the second order and not the third.
    t.press("escape");
    t.act(trade_action::ClosePosition {});
    EXPECT_FALSE(t.state().review);
    ASSERT_EQ(t.placed().size(), 2u);
    EXPECT_EQ(t.placed()[1].type, "MARKET");
    EXPECT_EQ(t.placed()[1].qty, "100");
}

// Runs the same move twice, first accepted and then refused. The exits' replaces go out only on
// acceptance.
TEST(ChartTradingView, AnEntryMovedWithItsHeldExitsHoldsTheSymbolUntilItsReplaceIsAnswered)
{
    Trading t(std::nullopt, held_bracket(110.0, 130.0, 100.0));
    auto const answer = [&](net::NetEvent const& event) {
        t.w.view.update(t.w.t.app(),
            [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { apply_chart_order_outcome(v, event, cx); });
        t.draw();
    };
    // Moves the entry by keyboard and commits it with Enter, which opens the review; a second
    // Enter after the guard time confirms.
    auto const move_up = [&] {
        t.act(trade_action::MoveWithArrowKeys { OrderLineRef { "e", true } });
        t.press("shift-up");
        t.press("enter");
    };
    // The latest replace wins. It is called while the entry's is the newest, so the answer matches
    // the entry and not an exit.
    auto const replace_id = [&] {
        std::uint64_t id = 0;
        for (auto const& command : t.w.sent)
            if (auto const* replace = std::get_if<net::command::ReplaceOrder>(&command))
                id = replace->request_id;
        return id;
    };
    move_up();
    ASSERT_TRUE(t.state().review);
    // Shift with the arrow moved the entry by 0.10, from 110.00.
    EXPECT_EQ(t.state().review->detail, "Move BUY 100 AAPL Lmt to 110.10. Its 2 held exits move with it.");
    t.w.t.advance_clock(350ms);
    t.press("enter");
    ASSERT_EQ(t.replaced().size(), 1u) << "the exits wait for the entry's replace";
    EXPECT_EQ(t.replaced()[0].price, "110.10");
    EXPECT_EQ(symbol_busy_label("AAPL"), "the order and its exits being moved");

    // Accepted: both exits follow by the same distance, and the symbol is free again.
    answer(net::event::OrderReplaced { replace_id(), true, "e", std::nullopt, std::nullopt });
    ASSERT_EQ(t.replaced().size(), 3u);
    // 130 and 100 each rise by the entry's 0.10. The take profit carries it in its limit price,
    // the stop loss in its stop price.
    EXPECT_EQ(t.replaced()[1].price, "130.10");
    EXPECT_EQ(t.replaced()[2].stop_price, "100.10");
    // The symbol is released once the exits' replaces are sent; their answers aren't waited for.
    EXPECT_FALSE(symbol_busy_label("AAPL"));
    EXPECT_TRUE(t.state().ops.empty());

    // Refused: the exits stay and the user is told.
    move_up();
    t.w.t.advance_clock(350ms);
    t.press("enter");
    // Three from the first round and the entry's new one.
    ASSERT_EQ(t.replaced().size(), 4u);
    // Skips the answer helper, whose draw would turn the note into a notification before the
    // check.
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        apply_chart_order_outcome(
            v, net::event::OrderReplaced { replace_id(), false, std::nullopt, "Too late", std::nullopt }, cx);
    });
    ASSERT_FALSE(t.state().notes.empty());
    EXPECT_EQ(t.state().notes.back(), "The order didn't move, so its exits stayed where they were.");
    t.draw();
    EXPECT_EQ(t.replaced().size(), 4u);
    EXPECT_FALSE(symbol_busy_label("AAPL"));
}

// What the chart told the workspace: its exit clicks and its staged orders.
struct ChartEvents {
    // The callback captures this, so the object must stay where it was built: a copy or move would
    // leave the callback writing to the old one.
    explicit ChartEvents(Widget& w)
        : subscription(w.t.app().subscribe(
            w.view, [this](gui::Entity<NativeChartView>, native_chart::NativeChartEvent const& event, gui::App&) {
                // An intent is itself a variant, and std::get throws on any kind but StageOrder,
                // so an unexpected one can't pass unnoticed.
                if (auto const* exit = std::get_if<native_chart::NativeChartExitClick>(&event))
                    exits.push_back(*exit);
                else if (auto const* intent = std::get_if<order_ticket::TicketIntent>(&event))
                    staged.push_back(std::get<order_ticket::intent::StageOrder>(*intent));
            }))
    {
    }
    std::vector<native_chart::NativeChartExitClick> exits;
    std::vector<order_ticket::intent::StageOrder> staged;
    // Declared last, so it is made after the lists the callback fills and destroyed before them.
    gui::Subscription subscription;
};

// An order ticket shown docked: the state in which charts take Shift and Alt clicks as exits.
gui::Entity<order_ticket::OrderTicket> open_docked_ticket(Trading& t)
{
    auto& app = t.w.t.app();
    // Shares the fixture's market, positions, orders and prefs, so ticket and chart see the same
    // data; only the balance store is new.
    auto ticket = order_ticket::new_order_ticket(
        order_ticket::TicketServices { app::NetworkPort(t.w.handle), net::subscription_handle_new(t.w.registry),
            { t.w.market, app.new_entity(app::new_balance_store()), t.positions, t.orders }, &t.w.prefs },
        *t.w.window, app);
    ticket.update(app, [](order_ticket::OrderTicket& ticket, gui::Context<order_ticket::OrderTicket>& cx) {
        // Creating the ticket isn't enough: charts take the clicks as exits once it is shown.
        order_ticket::set_ticket_shown(ticket, true, cx);
    });
    t.draw();
    return ticket;
}

// The same press is tried without a ticket and then with one, so the difference in events comes
// from the ticket alone.
TEST(ChartTicketClicks, ShiftSetsTheOpenTicketsStopLossAndAltItsTakeProfitAtThePriceUnderThePointer)
{
    Trading t(std::nullopt);
    ChartEvents events(t.w);
    auto const pane = chart_pane(t.w.primary().chart->engine());
    auto const at = t.point(125, pane.left + pane.width / 3);
    auto const held = [](bool shift, bool alt) {
        gui::Modifiers modifiers;
        modifiers.shift = shift;
        modifiers.alt = alt;
        return modifiers;
    };
    t.w.t.mouse_down(*t.w.window, at, gui::MouseButton::Left, held(true, false));
    t.w.t.mouse_up(*t.w.window, at, gui::MouseButton::Left, held(true, false));
    t.draw();
    EXPECT_TRUE(events.exits.empty()) << "no ticket open: the press goes to the chart";

    // Kept to the end of the test although nothing reads it.
    auto const ticket = open_docked_ticket(t);
    struct Case {
        bool shift;
        bool alt;
        std::optional<core::ExitKind> kind;
    };
    for (auto const& c : std::vector<Case> { { true, false, core::ExitKind::StopLoss },
             { false, true, core::ExitKind::TakeProfit }, { true, true, std::nullopt } }) {
        // Cleared for each case, so a count of one belongs to this click.
        events.exits.clear();
        t.w.t.mouse_down(*t.w.window, at, gui::MouseButton::Left, held(c.shift, c.alt));
        t.w.t.mouse_up(*t.w.window, at, gui::MouseButton::Left, held(c.shift, c.alt));
        t.draw();
        // An assertion, because the first entry is read below. Shift and Alt together name no exit
        // and must report none.
        ASSERT_EQ(events.exits.size(), c.kind ? 1u : 0u) << c.shift << c.alt;
        if (!c.kind)
            continue;
        EXPECT_EQ(events.exits[0].symbol, "AAPL");
        EXPECT_EQ(events.exits[0].kind, *c.kind);
        // The price is worked back from a pointer position, so it is near 125 and not exactly on
        // it.
        EXPECT_NEAR(events.exits[0].price, 125, 0.5);
    }
    EXPECT_FALSE(t.state().drag);
}

// The side follows from the clicked price alone: below the last price it is a buy, above it a
// sell.
TEST(ChartTicketClicks, CtrlStagesALimitOrderAtTheClickedPriceOnItsSideOfTheLastPriceOnce)
{
    Trading t(std::nullopt);
    ChartEvents events(t.w);
    auto const pane = chart_pane(t.w.primary().chart->engine());
    double const x = pane.left + pane.width / 3;
    gui::Modifiers ctrl;
    ctrl.control = true;
    struct Case {
        double price;
        core::OrderSide side;
    };
    // The last bar closes at 139.
    for (auto const& c : std::vector<Case> { { 125, core::OrderSide::Buy }, { 139.5, core::OrderSide::Sell } }) {
        events.staged.clear();
        // The click takes the modifiers in place of a button, so this is a plain Ctrl click.
        t.w.t.click(*t.w.window, t.point(c.price, x), ctrl);
        t.draw();
        ASSERT_EQ(events.staged.size(), 1u) << c.price;
        auto const& order = events.staged[0];
        EXPECT_EQ(order.symbol, "AAPL");
        EXPECT_EQ(order.side, c.side);
        EXPECT_EQ(order.order_type, core::OrderType::Limit);
        ASSERT_TRUE(order.price);
        EXPECT_NEAR(*order.price, c.price, 0.5);
        // Rounding to hundredths must leave the price unchanged: 125.04 passes, while 125.037
        // would become 125.04 and fail.
        EXPECT_DOUBLE_EQ(*order.price, std::round(*order.price * 100) / 100) << "on the tick";
        EXPECT_TRUE(order.may_route_to_entry);
    }
    // A double click stages once: its second press goes on to the chart.
    events.staged.clear();
    auto const at = t.point(125, x);
    // Both presses are at one point with no time passing between them, which makes them a double
    // click.
    t.w.t.mouse_down(*t.w.window, at, gui::MouseButton::Left, ctrl);
    t.w.t.mouse_up(*t.w.window, at, gui::MouseButton::Left, ctrl);
    t.w.t.mouse_down(*t.w.window, at, gui::MouseButton::Left, ctrl);
    t.w.t.mouse_up(*t.w.window, at, gui::MouseButton::Left, ctrl);
    t.draw();
    EXPECT_EQ(events.staged.size(), 1u);
}

// Checks the note's text and its element on screen separately: the text is computed from the
// state, the element appears only with a draw.
TEST(ChartTicketClicks, TheBusyNoteShowsWhatChartTradingWorksOnUntilItEnds)
{
    Trading t(std::nullopt, { aapl_order("w", core::OrderSide::Buy, "LIMIT", 10, 120) });
    // An element that wasn't drawn has no bounds.
    auto const busy = [&] { return t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-busy-note")).has_value(); };
    EXPECT_FALSE(native_chart::chart_busy_note_text(t.w.primary()));
    EXPECT_FALSE(busy());
    set_symbol_busy_label("AAPL", t.state().owner, "the exits being paired");
    t.draw();
    EXPECT_EQ(native_chart::chart_busy_note_text(t.w.primary()), "Working on the exits being paired\u2026");
    EXPECT_TRUE(busy());
    // Taking the label ends the operation, and the next draw removes the note.
    take_symbol_busy_label("AAPL");
    t.draw();
    EXPECT_FALSE(native_chart::chart_busy_note_text(t.w.primary()));
    EXPECT_FALSE(busy());
    // Without a live order of the symbol on the chart, no note.
    set_symbol_busy_label("AAPL", t.state().owner, "the position to close");
    // The only order of the symbol is filled while the label is still set, so the missing note is
    // due to the order and not to the label.
    t.set_order_status("w", core::OrderStatus::Filled);
    EXPECT_FALSE(native_chart::chart_busy_note_text(t.w.primary()));
    // Labels are looked up by symbol, not through a view, so the test takes back the one it set.
    take_symbol_busy_label("AAPL");
}

// A review opened in the middle of a pan must end the pan, and until it closes it must hold off
// the wheel at two places.
TEST(ChartTicketClicks, TheWheelOverOrBesideAnOpenReviewDoesNotZoomAndAPanBegunBeforeItStops)
{
    Trading t(100.0);
    auto const pane = chart_pane(t.w.primary().chart->engine());
    // Empty space below the position's line at 120, so the press starts a pan and not a drag.
    auto const from = t.point(110, pane.left + pane.width / 3);
    t.w.t.mouse_down(*t.w.window, from);
    ASSERT_TRUE(t.w.primary().chart->engine().pointer.pressed) << "a pan begins";
    t.act(trade_action::ClosePosition {});
    ASSERT_TRUE(t.state().review);
    // The button is still down, so without the review this move would go on panning.
    t.w.t.mouse_move(*t.w.window, { from.x + 60, from.y }, gui::MouseButton::Left);
    t.draw();
    EXPECT_FALSE(t.w.primary().chart->engine().pointer.pressed) << "the pan ends under the review";

    // The review takes the wheel over its card and beside it; once it closes the chart zooms again.
    auto const before = t.spacing();
    auto const card = t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-trade-review"));
    ASSERT_TRUE(card);
    t.w.t.scroll_wheel(*t.w.window, card->center(), gui::ScrollDelta::pixels({ 0, -120 }));
    t.draw();
    EXPECT_EQ(t.spacing(), before);
    ASSERT_TRUE(t.state().review);
    t.w.t.scroll_wheel(*t.w.window, t.point(130, pane.left + 20), gui::ScrollDelta::pixels({ 0, -120 }));
    t.draw();
    EXPECT_EQ(t.spacing(), before);
    t.press("escape");
    ASSERT_FALSE(t.state().review);
    t.w.t.scroll_wheel(*t.w.window, t.point(130, pane.left + 20), gui::ScrollDelta::pixels({ 0, -120 }));
    t.draw();
    // The same wheel event at the same point now zooms, which shows that the earlier ones were
    // held back and not merely without effect.
    EXPECT_NE(t.spacing(), before);
}

// The menu is opened twice, because a press on the chart and one on the toolbar reach it by
// different elements.
TEST(ChartTicketClicks, APressOutsideTheTradeMenuClosesIt)
{
    Trading t(100.0);
    auto const open_menu = [&] {
        t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
            open_chart_trade_menu(v, PositionLineRef {}, 400, 200, cx);
        });
        t.draw();
        // Inside the lambda a failed assertion only leaves the lambda; the test itself goes on.
        ASSERT_TRUE(t.state().menu);
    };
    open_menu();
    auto const pane = chart_pane(t.w.primary().chart->engine());
    // 110 is off the line at 120, so the click that closes the menu also selects nothing.
    t.click(t.point(110, pane.left + 20), gui::MouseButton::Left);
    EXPECT_FALSE(t.state().menu) << "a press on the chart";
    EXPECT_FALSE(t.state().selected);

    open_menu();
    auto const toolbar = t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-toolbar"));
    ASSERT_TRUE(toolbar);
    // The press alone closes the menu; no release is sent.
    t.w.t.mouse_down(*t.w.window, toolbar->center());
    t.draw();
    EXPECT_FALSE(t.state().menu) << "a press off the chart";
}

} // namespace
} // namespace kovex::features::chart_trading

// Chart trading against the sandbox back end over real sockets: a working limit order's line is
// drawn on the native chart, and dragging it replaces the order once at the new price, after the
// review is confirmed; the line then follows the order the sandbox reports.
#include <kovex/features/chart_trading/chart_trade_actions.h>
#include <kovex/features/chart_trading/chart_trading_view.h>
#include <kovex/features/chart_trading/trade_plan.h>
#include <kovex/features/native_chart/chart_pointer.h>

#include "kit_harness.h"
#include "sandbox_app.h"

#include <kovex/app/stores/market_store.h>
#include <kovex/core/format.h>
#include <kovex/net/subscriptions.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace kovex::features::chart_trading {
namespace {

using app::testing::live_account;
using app::testing::SandboxApp;
using native_chart::NativeChartView;

// The chart, the orders and working_orders all use this symbol. The drag test's expected review
// text spells it out as a literal, so the two have to change together.
constexpr char const* symbol = "QQQN";

// A main view that hands the chart proxy's answers to the chart.
class ChartAnswersMainView final : public app::MainViewPort {
public:
    // Empty until open() sets it. Both routes below drop an answer that arrives before then.
    std::optional<gui::Entity<NativeChartView>> chart;
    void route_chart_http_response(gui::App& app, net::event::ChartHttpResponse const& answer) override
    {
        if (chart)
            chart->update(app, [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
                native_chart::route_native_chart_response(v, answer, cx);
            });
    }
    // Order results reach chart trading only by this route in the fixture; the orders store is
    // filled separately, so a test can see the store change and the chart's own notes or draft
    // react independently.
    void route_order_result(gui::App& app, net::NetEvent const& answer) override
    {
        if (chart)
            chart->update(app, [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
                apply_chart_order_outcome(v, answer, cx);
            });
    }
};

// The whole order list goes to is_live_chart_order along with each order, so an order is judged
// together with the others and not by its own fields alone. The result holds copies, which stay
// usable when the store changes.
std::vector<core::OrderRecord> working_orders(app::OrdersStore const& store)
{
    std::vector<core::OrderRecord> working;
    for (auto const& order : store.orders)
        if (order.symbol == symbol && is_live_chart_order(order, store.orders))
            working.push_back(order);
    return working;
}

// A signed-in sandbox app with the chart of the symbol open, its bars loaded and its trading
// attached to the application's stores.
struct SandboxChart {
    // Declared before run because members are initialised in order and run's initialiser captures
    // this pointer. Moving it below run would capture an unset pointer.
    std::shared_ptr<ChartAnswersMainView> main_view = std::make_shared<ChartAnswersMainView>();
    SandboxApp run { [view = main_view](SandboxApp&, app::AppStateOptions& options) {
        // Returns the same object the fixture keeps, so open() can give it the chart after the app
        // has already been built.
        options.views.main_view = [view](app::AppState const&, gui::App&) { return view; };
    } };
    kit::testing::ThemeGuard theme;
    gui::Entity<NativeChartView> view;
    // Null until open() gets as far as opening the window; draw() and close() dereference it
    // without a check, so the tests assert open() first.
    gui::Window* window { nullptr };

    ::testing::AssertionResult open()
    {
        kit::testing::load_fonts_and_icons(run.test);
        if (!run.sign_in())
            return ::testing::AssertionFailure() << "not signed in";
        run.choose_account(live_account);
        auto const& state = run.read();
        auto& app = run.test.app();
        // The snapshots come over a socket, so both stores are polled until filled. Trading is
        // attached only after that and starts from known orders and positions.
        if (!run.run_until([&] {
                return run.read(state.orders_store).snapshot_received
                    && run.read(state.positions_store).snapshot_received;
            }))
            return ::testing::AssertionFailure() << "no orders or positions";
        view = native_chart::new_native_chart_view(
            native_chart::NativeChartSetup { app::NetworkPort(state.net),
                net::subscription_handle_new(state.subscriptions), state.market_store, nullptr, std::nullopt, symbol },
            app);
        // Sets up the trading state that trading() dereferences, so it comes before the window's
        // first draw and before any test reads that state.
        attach_chart_trading(
            view, { state.orders_store, state.positions_store, app::NetworkPort(state.net), nullptr }, app);
        // Set before the wait for bars: the chart's HTTP answers pass through main_view, and
        // without this they would be dropped and the wait would end in "no bars".
        main_view->chart = view;
        window = &run.test.open_window({ 900, 500 }, gui::AnyView(view));
        // Each poll draws as well as checks. Requiring at least one bar also lets the tests call
        // bars.back(), which is undefined on an empty list.
        if (!run.run_until([&] {
                draw();
                return !chart().status_text() && !chart().engine().bars.empty();
            }))
            return ::testing::AssertionFailure() << "no bars";
        return ::testing::AssertionSuccess();
    }
    void draw()
    {
        // A refresh only asks for a redraw; running until parked carries it out along with any
        // other work that is ready.
        window->refresh();
        run.test.run_until_parked();
    }
    native_chart::NativeChart const& chart() { return *view.read(run.test.app()).chart; }
    ChartTradingState const& trading() { return *view.read(run.test.app()).trading; }
    // Enter as the chart's keys get it; held is an auto-repeat of a key kept down.
    void press_enter(bool held = false)
    {
        gui::Keystroke const enter { {}, "enter", std::nullopt };
        // Calls the chart's key handler directly, so the result does not depend on which element
        // has focus in the window.
        view.update(run.test.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
            native_chart::handle_chart_key(v, enter, held, cx);
        });
    }
    void close()
    {
        // The window is closed while the app still exists, and the work this sets off is run
        // before the fixture's members are destroyed.
        run.test.app().close_window(*window);
        run.test.run_until_parked();
    }
};

TEST(ChartTradingSandbox, DraggingAWorkingLimitsLineReplacesItOnceAndTheLineFollows)
{
    SandboxChart sandbox;
    ASSERT_TRUE(sandbox.open());
    auto& run = sandbox.run;
    auto const& state = run.read();
    auto& app = run.test.app();
    auto const& view = sandbox.view;
    auto& window = *sandbox.window;
    auto const draw = [&] { sandbox.draw(); };
    auto const chart = [&]() -> native_chart::NativeChart const& { return sandbox.chart(); };

    // A limit to buy 5 at 3 % below the last close, which the sandbox leaves working.
    auto const last = chart().engine().bars.back().close;
    // Rounded to a tick so that the price sent, the price reported and the line's price can be
    // compared. A last close of 500 gives 485.
    auto const from = round_to_tick(last * 0.97);
    core::PlaceOrdRequest order;
    order.account_id = live_account;
    order.symbol = symbol;
    order.side = "BUY";
    order.type = "LIMIT";
    order.price = core::format_opt_fixed(from, 2);
    order.qty = "5";
    order.time_in_force = "DAY";
    // Sent as a plain command and not through the chart, so the line can appear only by way of the
    // orders store.
    run.send(net::command::PlaceOrder { order, net::next_request_id() });
    // Only ids starting with "order:" count, so a position or draft line at the same price cannot
    // satisfy the check.
    auto const line_at = [&](double price) {
        for (auto const& line : view.read(app).trading->lines)
            if (line.id.starts_with("order:") && std::abs(line.line.price - price) < 1e-9)
                return true;
        return false;
    };
    // Waiting for the displayed range to reach its target matters for the drag: the pixel
    // positions below are worked out from that range and would be stale if the axis were still
    // moving.
    ASSERT_TRUE(run.run_until([&] {
        draw();
        auto const working = working_orders(run.read(state.orders_store));
        return working.size() == 1 && working[0].status == core::OrderStatus::New && line_at(from)
            && chart().engine().displayed_range == chart().engine().target_range;
    })) << "the working order's line, and the price range settled around it";
    // Compares the lines that trading built with those handed to the chart engine for drawing.
    ASSERT_EQ(chart().engine().order_lines.size(), view.read(app).trading->lines.size());
    EXPECT_EQ(view.read(app).trading->lines[0].line.label, "BUY 5 LMT");

    // Drag the line a third of the way towards the last price, in the body's coordinates.
    auto const body = *run.test.bounds(window, gui::ElementId("native-chart-body"));
    auto const rect = chart::main_pane_rect(chart().engine());
    auto const& range = chart().engine().displayed_range;
    PaneGeometry const pane { rect.x, rect.y, rect.w, rect.h, range.min, range.max, false, false };
    auto const line_y = price_to_y(pane, from);
    ASSERT_TRUE(line_y);
    // The pane's rectangle is relative to the chart body, so the body's origin is added to get
    // window coordinates for the mouse.
    gui::Point<gui::Pixels> const start { body.origin.x + static_cast<float>(rect.x + rect.w / 2),
        body.origin.y + static_cast<float>(*line_y) };
    // With 485 and a last close of 500 the target is 490, still under the market, so the replaced
    // buy limit keeps resting instead of filling.
    auto const target_y = price_to_y(pane, from + (last - from) / 3);
    // Y grows downwards, so a higher price has a smaller y. The target must lie more than 6 pixels
    // up, beyond the first small mouse move.
    ASSERT_TRUE(target_y && *target_y < *line_y - 6);
    gui::Point<gui::Pixels> const end { start.x, body.origin.y + static_cast<float>(*target_y) };
    // The expected price is read back from the pixel and rounded to a tick, the way a drop is
    // priced, and not taken from the fraction above.
    auto const to = round_to_tick(overlay_price_at_y(pane, *target_y));
    ASSERT_GT(to, from);
    ASSERT_LT(to, last);
    run.test.mouse_down(window, start);
    run.test.mouse_move(window, { start.x, start.y - 6 }, gui::MouseButton::Left);
    run.test.mouse_move(window, end, gui::MouseButton::Left);
    run.test.mouse_up(window, end);
    draw();

    // Preview is not skipped: the move waits for its review, which ignores an early Enter.
    ASSERT_TRUE(view.read(app).trading->review.has_value());
    EXPECT_EQ(view.read(app).trading->review->detail, "Move BUY 5 QQQN Lmt to " + format_line_price(to));
    auto const press_enter = [&](bool held) { sandbox.press_enter(held); };
    // Copied before any Enter, since the review and its opening time are gone once it is
    // confirmed.
    auto const opened = view.read(app).trading->review->opened;
    press_enter(false);
    auto const now = [&] { return std::chrono::time_point_cast<Instant::duration>(app.clock().now()); };
    ASSERT_FALSE(review_confirmable(opened, now()));
    EXPECT_TRUE(view.read(app).trading->review.has_value()) << "an Enter within 300 ms does nothing";
    // Moves the app's test clock, not real time: 350 ms is past the 300 ms during which Enter is
    // ignored.
    run.test.advance_clock(std::chrono::duration_cast<gui::Duration>(std::chrono::milliseconds(350)));
    ASSERT_TRUE(review_confirmable(opened, now()));
    // Sent after the delay has passed, so only the held flag can be what keeps the review open.
    press_enter(true);
    EXPECT_TRUE(view.read(app).trading->review.has_value()) << "a held Enter's repeat never confirms";
    press_enter(false);
    EXPECT_FALSE(view.read(app).trading->review.has_value());

    // All conditions must hold in the same poll. One working order at the new price with the old
    // line still drawn, or both orders live for a moment, keeps it waiting.
    ASSERT_TRUE(run.run_until([&] {
        draw();
        auto const working = working_orders(run.read(state.orders_store));
        return working.size() == 1 && working[0].limit_price == to && line_at(to) && !line_at(from);
    })) << "the order rests at the dragged price and its line with it: "
        << [&] {
               // Runs only when the assertion fails, and lists the orders, notes and lines as they
               // stood then.
               std::string seen = "to " + std::to_string(to) + " from " + std::to_string(from) + "; ";
               for (auto const& o : run.read(state.orders_store).orders)
                   seen += o.id + ":" + std::to_string(static_cast<int>(o.status)) + "@"
                       + std::to_string(o.limit_price.value_or(0)) + " ";
               for (auto const& note : view.read(app).trading->notes)
                   seen += "note " + note + "; ";
               for (auto const& line : view.read(app).trading->lines)
                   seen += line.id + "@" + std::to_string(line.line.price) + " ";
               return seen;
           }();
    // About 200 ms of real time, because the sandbox answers over sockets that the test clock does
    // not drive. A second replacement arriving late would show up in the count below.
    for (int i = 0; i < 20; ++i) {
        run.test.run_until_parked();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    draw();
    auto const working = working_orders(run.read(state.orders_store));
    ASSERT_EQ(working.size(), 1u) << "replaced once, not doubled";
    EXPECT_DOUBLE_EQ(working[0].quantity, 5);
    sandbox.close();
}

TEST(ChartTradingSandbox, ReversingALongFromThePositionsMenuSellsTwiceItsSize)
{
    SandboxChart sandbox;
    ASSERT_TRUE(sandbox.open());
    auto& run = sandbox.run;
    auto const& state = run.read();
    auto& app = run.test.app();
    // Signed size: positive for a long, negative for a short, and 0 when the symbol has no
    // position.
    auto const held = [&] {
        auto const position = app::position_for_symbol(run.read(state.positions_store), symbol);
        return position ? position->quantity : 0.0;
    };
    auto const start = held();
    core::PlaceOrdRequest order;
    order.account_id = live_account;
    order.symbol = symbol;
    order.side = "BUY";
    order.type = "MARKET";
    // Tops up whatever is already held to 100: a start of 0 buys 100, a start of 30 buys 70.
    order.qty = std::to_string(static_cast<int>(100 - start));
    order.time_in_force = "DAY";
    run.send(net::command::PlaceOrder { order, net::next_request_id() });
    ASSERT_TRUE(run.run_until([&] {
        sandbox.draw();
        // The store alone is not enough: the menu opened next is for the position's line, so the
        // chart must have built its position too.
        return held() == 100 && sandbox.view.read(app).trading->built_position;
    })) << "a long of 100, held "
        << held();

    sandbox.view.update(app, [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        open_chart_trade_menu(v, PositionLineRef {}, 300, 200, cx);
    });
    sandbox.draw();
    // The item is found by its index, so adding or reordering menu entries can make 4 a different
    // action; the review's title below catches that.
    ASSERT_TRUE(run.test.bounds(*sandbox.window, gui::ElementId("native-chart-trade-item", 4)));
    run.test.click(*sandbox.window, gui::ElementId("native-chart-trade-item", 4)); // "Reverse position"
    sandbox.draw();
    ASSERT_TRUE(sandbox.view.read(app).trading->review);
    EXPECT_EQ(sandbox.view.read(app).trading->review->title, "Reverse position");
    run.test.advance_clock(std::chrono::duration_cast<gui::Duration>(std::chrono::milliseconds(350)));
    run.test.click(*sandbox.window, gui::ElementId("native-chart-review-confirm"));
    // From 100, a sell of 200 ends at -100. A sell of 100 would only flatten to 0 and the wait
    // would fail.
    ASSERT_TRUE(run.run_until([&] {
        sandbox.draw();
        return held() == -100;
    })) << "short 100 after one sell of 200, held "
        << held();
    sandbox.close();
}

TEST(ChartTradingSandbox, AChartDraftWithAStopLossGoesInAsOneLinkedOrderAndLeavesTheChart)
{
    SandboxChart sandbox;
    ASSERT_TRUE(sandbox.open());
    auto& run = sandbox.run;
    auto const trading = [&]() -> ChartTradingState const& { return sandbox.trading(); };
    // Hands the action straight to the chart's handler, then draws, so the next check sees the
    // state after the work it set off.
    auto const act = [&](ChartTradeAction const& action) {
        sandbox.view.update(run.test.app(),
            [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { handle_chart_trade_action(v, action, cx); });
        sandbox.draw();
    };
    auto const working = [&] { return working_orders(run.read(run.read().orders_store)).size(); };
    // A baseline, so orders already resting in the symbol do not affect the result; the test looks
    // for a rise and not a fixed count.
    auto const before = working();

    // A buy 5 % under the last close rests as a limit; its stop loss 1 % under the entry.
    auto const last = sandbox.chart().engine().bars.back().close;
    act(trade_action::StartDraft { last * 0.95, core::OrderSide::Buy });
    ASSERT_TRUE(trading().draft);
    // Adding an exit starts a keyboard move; the stop loss is expected on the draft once Enter
    // ends that move.
    act(trade_action::AddDraftExit { ChartExitKind::StopLoss });
    ASSERT_TRUE(trading().keyboard_move);
    auto const press_enter = [&] {
        sandbox.press_enter();
        sandbox.draw();
    };
    press_enter();
    ASSERT_TRUE(trading().draft->stop_loss);
    // Opens a review and sends nothing yet. The Enter that placed the stop loss now confirms the
    // order, after the same delay as in the drag test.
    act(trade_action::PlaceDraft {});
    ASSERT_TRUE(trading().review);
    EXPECT_EQ(trading().review->title, "Place order");
    run.test.advance_clock(std::chrono::duration_cast<gui::Duration>(std::chrono::milliseconds(350)));
    press_enter();
    EXPECT_FALSE(trading().review);

    ASSERT_TRUE(run.run_until([&] {
        sandbox.draw();
        // Both parts are needed: a missing draft alone could mean it was discarded, and a new
        // order alone could leave the draft on the chart to be placed again.
        return !trading().draft && working() > before;
    })) << "the draft went in and left the chart; notes: "
        << [&] {
               std::string seen;
               for (auto const& note : trading().notes)
                   seen += note + "; ";
               return seen;
           }();
    // Draft lines have ids starting with "cdraft:", so none may remain beside the lines of the
    // real order.
    for (auto const& line : trading().lines)
        EXPECT_FALSE(line.id.starts_with("cdraft:")) << line.id;
    sandbox.close();
}

} // namespace
} // namespace kovex::features::chart_trading

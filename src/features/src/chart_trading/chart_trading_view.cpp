// The native chart's order lines and line drags against the stores and the order commands.
#include <kovex/features/chart_trading/chart_trading_view.h>
#include <kovex/features/chart_trading/line_move.h>
#include <kovex/features/chart_trading/trade_plan.h>

#include <kovex/features/native_chart/chart_pointer.h>
#include <kovex/features/native_chart/native_chart.h>
#include <kovex/kit/prim/notification.h>
#include <kovex/kit/theme/theme_palette.h>

#include <kovex/app/stores/market_store.h>
#include <kovex/chart/chart.h>
#include <kovex/core/text.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <cmath>

namespace kovex::features::chart_trading {

namespace {

using native_chart::NativeChartView;

std::vector<core::OrderRecord> orders_of_symbol(app::OrdersStore const& store, std::string_view symbol)
{
    std::vector<core::OrderRecord> orders;
    for (auto const* order : app::orders_sorted(store))
        if (same_chart_symbol(order->symbol, symbol))
            orders.push_back(*order);
    return orders;
}

std::optional<core::PositionRecord> position_of_symbol(app::PositionsStore const& store, std::string_view symbol)
{
    if (auto exact = app::position_for_symbol(store, symbol))
        return exact;
    return app::position_for_symbol(store, core::ascii_upper(symbol));
}

PaneGeometry pane_of(chart::ChartEngineState const& engine)
{
    auto const rect = chart::main_pane_rect(engine);
    return PaneGeometry { rect.x, rect.y, rect.w, rect.h, engine.displayed_range.min, engine.displayed_range.max, false,
        false };
}

void hand_lines_to_engine(NativeChartView& view, std::vector<ChartOrderLine> const& lines)
{
    std::vector<chart::OrderLine> engine_lines;
    engine_lines.reserve(lines.size());
    for (auto const& line : lines)
        engine_lines.push_back(line.line);
    chart::set_chart_order_lines(view.chart->engine(), std::move(engine_lines));
}

std::optional<double> current_price(NativeChartView const& view, gui::App& app)
{
    if (view.market) {
        auto const quote = app::market_store_quote(view.market.read(app), view.chart->symbol());
        if (quote && quote->quote.last && std::isfinite(*quote->quote.last) && *quote->quote.last > 0)
            return quote->quote.last;
    }
    auto const& bars = view.chart->engine().bars;
    if (!bars.empty())
        return bars.back().close;
    return std::nullopt;
}

PositionExitContext trade_context(ChartTradingState const& trading, std::string_view symbol)
{
    PositionSummary summary;
    if (trading.built_position && !trading.built_position->is_option && trading.built_position->quantity != 0) {
        summary.quantity = trading.built_position->quantity;
        summary.average_price = trading.built_position->average_price;
    }
    return collect_position_exits(symbol, trading.built_orders, summary);
}

std::optional<std::string> trading_blocker(NativeChartView const& view, ChartTradingState const& trading, gui::App& app)
{
    if (view.chart->engine().bars.empty())
        return "Wait for the chart to load.";
    if (core::parse_occ_symbol(view.chart->symbol()))
        return "Option contracts trade from the option chain, not the chart.";
    if (!trading.orders || !trading.positions || !trading.orders.read(app).snapshot_received
        || !trading.positions.read(app).snapshot_received)
        return "Orders and positions are still loading. Try again in a moment.";
    return std::nullopt;
}

Instant app_now(gui::App& app)
{
    return std::chrono::time_point_cast<Instant::duration>(app.clock().now());
}

void push_note(ChartTradingState& trading, std::string text)
{
    if (!text.empty())
        trading.notes.push_back(std::move(text));
}

// Plans the move again from the current state and sends it, or tells why not.
void send_order_move(NativeChartView& view, ChartTradingState& trading, std::string const& order_id, bool limit,
    double price, gui::App& app)
{
    if (auto blocker = trading_blocker(view, trading, app)) {
        push_note(trading, *blocker);
        return;
    }
    auto const context = trade_context(trading, view.chart->symbol());
    auto move = build_line_move_request(context, order_id, limit, price, current_price(view, app));
    if (auto const* failed = std::get_if<MoveFailed>(&move)) {
        push_note(trading, failed->text);
        return;
    }
    auto& planned = std::get<OrderMove>(move);
    if (!planned.child_replaces.empty()) {
        // Held exits may follow only once the order's own replace is confirmed, which this chart
        // does not track yet: nothing is sent rather than moving the order without its exits.
        push_note(trading, "The order didn't move, so its exits stayed where they were.");
        return;
    }
    if (trading.net)
        trading.net->send(
            net::command::ReplaceOrder { core::to_replace_request(planned.replace, {}), app::next_request_id() });
}

void commit_drag(NativeChartView& view, ChartTradingState& trading, LineDrag const& drag, gui::App& app)
{
    auto const price = drag_commit_price(drag);
    auto const* order = std::get_if<OrderLineRef>(&drag.target);
    if (!price || !order)
        return;
    if (auto blocker = trading_blocker(view, trading, app)) {
        push_note(trading, *blocker);
        return;
    }
    auto const context = trade_context(trading, view.chart->symbol());
    auto const move = build_line_move_request(context, order->order_id, order->limit, *price, current_price(view, app));
    if (auto const* failed = std::get_if<MoveFailed>(&move)) {
        push_note(trading, failed->text);
        return;
    }
    auto const& planned = std::get<OrderMove>(move);
    if (!planned.child_replaces.empty()) {
        push_note(trading, "The order didn't move, so its exits stayed where they were.");
        return;
    }
    bool is_exit = false;
    for (auto const& candidate : context.orders)
        if (candidate.order.id == order->order_id)
            is_exit = candidate.is_exit;
    auto defaults = trading.prefs ? storage::prefs_order_defaults(*trading.prefs) : core::default_order_defaults();
    ReviewSettings const settings { defaults.skip_preview, defaults.review_above };
    auto const value = is_exit ? std::nullopt : std::optional(planned.notional);
    if (!review_needed(settings, value)) {
        send_order_move(view, trading, order->order_id, order->limit, *price, app);
        return;
    }
    trading.review = ChartTradeReview { order->order_id, order->limit, *price, app_now(app), "Move order",
        planned.description, "Move" };
    push_note(trading, "Move order: " + planned.description + ". Enter confirms, Esc cancels.");
}

} // namespace

void attach_chart_trading(gui::Entity<NativeChartView> const& view, ChartTradingSetup setup, gui::App& app)
{
    view.update(app, [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        auto trading = std::make_shared<ChartTradingState>();
        trading->orders = setup.orders;
        trading->positions = setup.positions;
        trading->net = setup.net;
        trading->prefs = setup.prefs;
        v.trading = trading;
        auto const rebuild = [](NativeChartView& chart, auto, gui::Context<NativeChartView>& ccx) {
            if (sync_order_lines(chart, ccx.app()))
                ccx.notify();
        };
        if (setup.orders)
            v.observers.push_back(cx.observe(setup.orders, rebuild));
        if (setup.positions)
            v.observers.push_back(cx.observe(setup.positions, rebuild));
        sync_order_lines(v, cx.app(), true);
        cx.notify();
    });
}

bool sync_order_lines(NativeChartView& view, gui::App& app, bool force)
{
    if (!view.trading)
        return false;
    auto& trading = *view.trading;
    auto const& symbol = view.chart->symbol();
    auto orders
        = trading.orders ? orders_of_symbol(trading.orders.read(app), symbol) : std::vector<core::OrderRecord> {};
    auto position = trading.positions ? position_of_symbol(trading.positions.read(app), symbol) : std::nullopt;
    auto const preset = static_cast<std::uint8_t>(kit::active_theme_preset(app));
    if (!force && trading.built && trading.built_symbol == symbol && trading.built_preset == preset
        && trading.built_orders == orders && trading.built_position == position)
        return false;
    trading.built = true;
    trading.built_symbol = symbol;
    trading.built_preset = preset;
    trading.built_orders = std::move(orders);
    trading.built_position = std::move(position);

    auto const [up, down] = native_chart::preset_candle_colors(preset);
    std::vector<core::PositionRecord> positions;
    if (trading.built_position)
        positions.push_back(*trading.built_position);
    auto lines = build_order_lines({ symbol, trading.built_orders, positions, {}, nullptr, { up, down } });
    if (trading.drag && !find_line_price(lines, trading.drag->target))
        trading.drag.reset();
    if (lines == trading.lines)
        return false;
    trading.lines = std::move(lines);
    hand_lines_to_engine(view, trading.lines);
    return true;
}

bool trading_mouse_down(
    NativeChartView& view, chart::Point at, gui::MouseDownEvent const& event, gui::Context<NativeChartView>& cx)
{
    if (!view.trading || event.button != gui::MouseButton::Left || event.modifiers.control || event.modifiers.alt
        || event.modifiers.platform)
        return false;
    auto& trading = *view.trading;
    auto const pane = pane_of(view.chart->engine());
    auto hit = hit_test_order_lines(pane, trading.lines, at.x, at.y);
    // The position line is never dragged; the engine handles the press as usual.
    if (!hit || !std::holds_alternative<OrderLineRef>(*hit))
        return false;
    auto const price = find_line_price(trading.lines, *hit);
    trading.drag = LineDrag { std::move(*hit), at.y, price.value_or(0), false };
    cx.notify();
    return true;
}

bool trading_mouse_move(NativeChartView& view, gui::Point<float> position, gui::Context<NativeChartView>& cx)
{
    if (!view.trading || !view.trading->drag)
        return false;
    auto& trading = *view.trading;
    auto const at = native_chart::chart_position(*view.canvas, position);
    if (!at)
        return true;
    if (drag_to(*trading.drag, pane_of(view.chart->engine()), at->y)) {
        // The dragged line follows the pointer at the price under it, on the tick.
        auto lines = trading.lines;
        for (auto& line : lines)
            if (parse_order_line_id(line.id) == std::optional(trading.drag->target))
                line.line.price = round_to_tick(trading.drag->price);
        hand_lines_to_engine(view, lines);
        cx.notify();
    }
    return true;
}

bool trading_mouse_up(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    if (!view.trading || !view.trading->drag)
        return false;
    auto& trading = *view.trading;
    auto const drag = std::move(*trading.drag);
    trading.drag.reset();
    // Back to the lines of the stores; the answer's update moves the line for good.
    hand_lines_to_engine(view, trading.lines);
    commit_drag(view, trading, drag, cx.app());
    cx.notify();
    return true;
}

bool trading_key(NativeChartView& view, gui::Keystroke const& keystroke, bool repeat, gui::Context<NativeChartView>& cx)
{
    if (!view.trading || !view.trading->review)
        return false;
    auto& trading = *view.trading;
    if (keystroke.key == "escape") {
        trading.review.reset();
        cx.notify();
    } else if (keystroke.key == "enter" && !repeat && review_confirmable(trading.review->opened, app_now(cx.app()))) {
        auto const review = std::move(*trading.review);
        trading.review.reset();
        send_order_move(view, trading, review.order_id, review.limit, review.price, cx.app());
        cx.notify();
    }
    return true;
}

void chart_trading_on_render(NativeChartView& view, gui::Window& window, gui::App& app)
{
    if (!view.trading)
        return;
    if (view.trading->built_preset != static_cast<std::uint8_t>(kit::active_theme_preset(app)))
        sync_order_lines(view, app);
    if (view.trading->notes.empty())
        return;
    auto notes = std::move(view.trading->notes);
    view.trading->notes.clear();
    for (auto& note : notes)
        kit::push_notification(window, kit::info_notification(std::move(note)), app);
}

} // namespace kovex::features::chart_trading

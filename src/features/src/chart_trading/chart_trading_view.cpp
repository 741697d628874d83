// The native chart's order lines and line drags against the stores and the order commands.
#include <kovex/features/chart_trading/busy_labels.h>
#include <kovex/features/chart_trading/chart_trade_actions.h>
#include <kovex/features/chart_trading/chart_trading_view.h>
#include <kovex/features/chart_trading/line_keys.h>

#include <kovex/features/native_chart/chart_pointer.h>
#include <kovex/features/native_chart/native_chart.h>
#include <kovex/features/order_ticket/draft_lines_store.h>
#include <kovex/features/shared/draft_lines_match.h>
#include <kovex/kit/prim/notification.h>
#include <kovex/kit/theme/theme_palette.h>

#include <kovex/app/stores/market_store.h>
#include <kovex/chart/chart.h>
#include <kovex/core/orders/order_instant.h>
#include <kovex/core/symbol_key.h>
#include <kovex/core/text.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kovex::features::chart_trading {

namespace {

using native_chart::NativeChartView;

// Gathers the orders that match the chart's symbol. The result is an owned copy, so
// sync_order_lines can compare it with the last build and then keep it.
std::vector<core::OrderRecord> orders_of_symbol(app::OrdersStore const& store, std::string_view symbol)
{
    // Only the chart symbol's orders are copied and sorted (newest first, as the store sorts).
    std::vector<core::OrderRecord> orders;
    for (auto const& order : store.orders)
        if (core::same_symbol(order.symbol, symbol))
            orders.push_back(order);
    // A stable sort keeps orders that rank as equal in the store's sequence, so an unchanged store
    // gives an equal list and causes no rebuild.
    std::ranges::stable_sort(orders, [](auto const& a, auto const& b) { return core::order_newer(a, b); });
    return orders;
}

// Tries the symbol as the chart spells it, then its upper-case form, so a chart on "abc" still
// finds a position stored as "ABC".
std::optional<core::PositionRecord> position_of_symbol(app::PositionsStore const& store, std::string_view symbol)
{
    if (auto exact = app::position_for_symbol(store, symbol))
        return exact;
    return app::position_for_symbol(store, core::ascii_upper(symbol));
}

// The quote of the chart's symbol; read without tying a frame to the market store, whose every
// quote of any symbol would draw the chart again.
std::optional<core::Quote> symbol_quote(NativeChartView const& view, gui::App& app)
{
    // Without a market handle there is no quote, and callers go on without a price.
    if (!view.market)
        return std::nullopt;
    auto stored = app::market_store_quote(view.market.read_untracked(app), view.chart->symbol());
    return stored ? std::optional(stored->quote) : std::nullopt;
}

// Empty both when there is no quote and when the quote yields no price, so the two cases compare
// as equal in the rebuild checks.
std::optional<double> price_of(std::optional<core::Quote> const& quote)
{
    return quote ? core::quote_price(*quote) : std::nullopt;
}

// Passes on only the drawable part of each line. The ids stay on this side, so hits are tested
// against the ChartOrderLine list and not against the engine's copy.
void hand_lines_to_engine(NativeChartView& view, std::vector<ChartOrderLine> const& lines)
{
    std::vector<chart::OrderLine> engine_lines;
    engine_lines.reserve(lines.size());
    for (auto const& line : lines)
        engine_lines.push_back(line.line);
    chart::set_chart_order_lines(view.chart->engine(), std::move(engine_lines));
}

// What a line being moved says while it moves.
std::string moving_label(PositionExitContext const& context, ChartLineRef const& line)
{
    // The position line cannot be dragged, so it has no moving text.
    if (std::holds_alternative<PositionLineRef>(line))
        return {};
    if (std::holds_alternative<DraftEntryRef>(line))
        return "Draft entry";
    if (auto const* exit = std::get_if<DraftExitRef>(&line))
        return exit->kind == ChartExitKind::StopLoss ? "Draft SL" : "Draft TP";
    // The other alternatives have returned by now, so this get relies on an order line being the
    // one that is left.
    auto const& id = std::get<OrderLineRef>(line).order_id;
    std::string prefix;
    // An order that is no longer in the context leaves the prefix empty and the label reads "Move
    // order", as it does for an order that is no exit.
    for (auto const& order : context.orders)
        if (order.order.id == id)
            prefix = order.exit_kind == ChartExitKind::TakeProfit ? "TP "
                : order.exit_kind == ChartExitKind::StopLoss      ? "SL "
                                                                  : "";
    return "Move " + prefix + "order";
}

} // namespace

// The owner id is taken once per state and marks the busy labels that belong to this chart.
ChartTradingState::ChartTradingState()
    : owner(next_chart_owner_id())
{
}

// Busy labels are kept outside this object under the owner id, so they have to be dropped here or
// they would outlive the chart.
ChartTradingState::~ChartTradingState()
{
    drop_busy_labels_of(owner);
}

// Describes the main pane as the engine has it now. Both trailing flags are false, so prices are
// spread linearly with the highest at the top. Take it afresh for each use, since a pan, zoom or
// resize changes the values.
PaneGeometry chart_pane(chart::ChartEngineState const& engine)
{
    auto const rect = chart::main_pane_rect(engine);
    return PaneGeometry { rect.x, rect.y, rect.w, rect.h, engine.displayed_range.min, engine.displayed_range.max, false,
        false };
}

// Prefers the last trade from the market store and falls back to the close of the newest bar. A
// last price that is missing, not finite or not above zero counts as absent, so a last of 0 with a
// final close of 12.5 gives 12.5. Empty only when there are no bars either.
std::optional<double> chart_current_price(NativeChartView const& view, gui::App& app)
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

// Works from the orders and position saved by the last sync_order_lines, not from the live stores,
// so the exits it reports agree with the lines on screen. With no position, a zero quantity or an
// option contract the summary stays blank, but the symbol's orders are still passed on.
PositionExitContext chart_trade_context(NativeChartView const& view)
{
    auto const& trading = *view.trading;
    PositionSummary summary;
    if (trading.built_position && !trading.built_position->is_option && trading.built_position->quantity != 0
        && !core::parse_occ_symbol(trading.built_position->symbol)) {
        summary.quantity = trading.built_position->quantity;
        summary.average_price = trading.built_position->average_price;
    }
    return collect_position_exits(view.chart->symbol(), trading.built_orders, summary);
}

// Returns the text of the first reason why the chart cannot trade now, or nothing when it can.
// Unlike chart_trade_context it asks the live stores, because an empty order list means "no
// orders" only once a snapshot has arrived.
std::optional<std::string> chart_trading_blocker(NativeChartView const& view, gui::App& app)
{
    auto const& trading = *view.trading;
    if (view.chart->engine().bars.empty())
        return "Wait for the chart to load.";
    if (core::parse_occ_symbol(view.chart->symbol()))
        return "Option contracts trade from the option chain, not the chart.";
    if (!trading.orders || !trading.positions || !trading.orders.read(app).snapshot_received
        || !trading.positions.read(app).snapshot_received)
        return "Orders and positions are still loading. Try again in a moment.";
    return std::nullopt;
}

// Takes the time from the app's clock and cuts it to the resolution of Instant.
Instant chart_now(gui::App& app)
{
    return std::chrono::time_point_cast<Instant::duration>(app.clock().now());
}

// Notes wait in the state because showing one needs a window, which the callers may not have.
// chart_trading_on_render empties the queue, and an empty text is dropped here.
void push_chart_order_note(ChartTradingState& trading, std::string text)
{
    if (!text.empty())
        trading.notes.push_back(std::move(text));
}

// Collects what decides the chips: the position's average price with the exits it already has, and
// the draft if it is on this symbol. Both painting and pressing go through this function, so what
// is drawn and what can be hit follow the same rules.
std::vector<ExitChip> chart_exit_chips(NativeChartView const& view)
{
    auto const& trading = *view.trading;
    auto const context = chart_trade_context(view);
    ChipSources sources;
    if (context.qty && context.avg_price && !core::parse_occ_symbol(view.chart->symbol())) {
        sources.position_average = context.avg_price;
        // One top-level exit of a kind is enough to hide the position's chip of that kind,
        // whatever quantity that exit covers.
        for (auto const* exit : collect_top_level_exits(context)) {
            sources.position_has_take_profit |= exit->exit_kind == ChartExitKind::TakeProfit;
            sources.position_has_stop_loss |= exit->exit_kind == ChartExitKind::StopLoss;
        }
    }
    // The pointer leads into the trading state and is used only within this call.
    if (trading.draft && core::same_symbol(trading.draft->symbol, view.chart->symbol()))
        sources.draft = &*trading.draft;
    auto const [up, down] = native_chart::preset_candle_colors(trading.built_preset);
    sources.colours = { up, down };
    return build_exit_chips(sources);
}

// Rebuilds everything that depends on the selection or on a move under way, starting from the
// lines last built from the stores. Call it after each change to the selection, drag, keyboard
// move or review, since the canvas and the engine otherwise keep showing the former state.
void refresh_trade_overlay(NativeChartView& view, gui::App& app)
{
    if (!view.trading)
        return;
    auto& trading = *view.trading;
    // A selected line can vanish with its order or draft. The stale reference is dropped, so later
    // keys do not act on a line that is gone.
    if (trading.selected && !find_line_price(trading.lines, *trading.selected))
        trading.selected.reset();
    // A move of an existing line ends when that line vanishes. A target without a line, a new
    // exit, is left alone.
    if (trading.keyboard_move)
        if (auto const* line = target_line(trading.keyboard_move->target);
            line && !find_line_price(trading.lines, *line))
            trading.keyboard_move.reset();

    // The line being moved shows where it goes and what it does; the selected line is drawn wider.
    std::optional<MoveTarget> moving;
    // At most one move is shown, in this order: a drag past its start distance, a keyboard move,
    // then a reviewed order move. A press that has not travelled yet does not count.
    double moving_price = 0;
    if (trading.drag && trading.drag->moving) {
        moving = trading.drag->target;
        moving_price = trading.drag->price;
    } else if (trading.keyboard_move) {
        moving = trading.keyboard_move->target;
        moving_price = trading.keyboard_move->price;
    } else if (auto const* move = trading.review ? std::get_if<MoveOrderRequest>(&trading.review->request) : nullptr) {
        // A move waiting for its confirm keeps its line at the price the confirm sends.
        moving = ChartLineRef { OrderLineRef { move->order_id, move->limit } };
        moving_price = move->price;
    }
    auto const [up, down] = native_chart::preset_candle_colors(trading.built_preset);
    auto const context = chart_trade_context(view);
    // Filled aside and then assigned through the pointer. The canvas holds a copy of that pointer,
    // so putting a new object in its place would leave the canvas painting the old overlay.
    ChartTradeOverlay overlay;
    overlay.chips = chart_exit_chips(view);
    // Changes go into a copy. trading.lines must keep the prices of the stores, because hit tests
    // use them and a cancelled move returns to them.
    auto lines = trading.lines;
    for (auto& line : lines) {
        auto const ref = parse_order_line_id(line.id);
        // A line whose id does not parse is still drawn, but it can be neither selected nor moved.
        if (!ref)
            continue;
        if (trading.selected && *ref == *trading.selected) {
            line.line.width = 2.0;
            // The selection marker starts at the line's stored price; if the same line is also
            // moving, the block below replaces it with the moving price.
            overlay.selection = line.line.price;
            overlay.selection_colour = line.line.color.value_or(chart::Rgba { 0.5f, 0.5f, 0.5f, 1 });
            overlay.selection_colour.a = 1;
        }
        if (auto const* target = moving ? target_line(*moving) : nullptr; target && *target == *ref) {
            // The price is rounded here just as it is on commit, so the line stands where the
            // order would go and not at the raw pointer price.
            line.line.price = round_to_tick(moving_price);
            line.line.label = moving_label(context, *ref);
            if (trading.selected && *ref == *trading.selected)
                overlay.selection = line.line.price;
        }
    }
    if (moving) {
        // A target is either an existing line or a new exit, so exactly one of these two pointers
        // is set. The label text below relies on that when it reads the exit without a check.
        auto const* exit = std::get_if<NewExitTarget>(&*moving);
        auto const* line = target_line(*moving);
        // The moving label takes the down colour for a stop loss and the up colour otherwise. For
        // an order line the side decides instead: a sell order takes the down colour even when it
        // is a take profit.
        bool stop_colour = exit && exit->kind == ChartExitKind::StopLoss;
        if (line) {
            if (auto const* draft_exit = std::get_if<DraftExitRef>(line))
                stop_colour = draft_exit->kind == ChartExitKind::StopLoss;
            if (auto const* order_line = std::get_if<OrderLineRef>(line))
                for (auto const& order : context.orders)
                    if (order.order.id == order_line->order_id)
                        stop_colour = order.order.side == core::OrderSide::Sell;
        }
        auto const text = line
            ? moving_label(context, *line)
            : std::string(exit->draft ? "Draft " : "Add ") + (exit->kind == ChartExitKind::StopLoss ? "SL" : "TP");
        overlay.moving = MovingLabel { text, round_to_tick(moving_price), stop_colour ? down : up };
        overlay.moving->colour.a = 1;
        // A new exit has no line of its own until it is committed, so a temporary dashed one is
        // added. It goes only into the copy for the engine, so hit tests on trading.lines never
        // meet it.
        if (exit)
            lines.push_back(ChartOrderLine { "move:new-exit",
                chart::OrderLine { .price = round_to_tick(moving_price),
                    .width = 1.0,
                    .color = overlay.moving->colour,
                    .line_style = static_cast<std::uint8_t>(OrderLineStyle::Dashed),
                    .label = text,
                    .include_in_auto_scale = true,
                    .show_axis_label = true } });
    }
    *trading.overlay = std::move(overlay);
    (void)app;
    hand_lines_to_engine(view, lines);
}

// Hands the engine the lines as last built, without the wider selection, a moving price or the
// temporary exit line. The overlay is left as it is.
void restore_engine_lines(NativeChartView& view)
{
    if (view.trading)
        hand_lines_to_engine(view, view.trading->lines);
}

// Gives the view its trading state, connects the canvas and the stores to it, and builds the first
// lines. Until this has run view.trading is null, and the pointer, key and sync functions here do
// nothing.
void attach_chart_trading(gui::Entity<NativeChartView> const& view, ChartTradingSetup setup, gui::App& app)
{
    view.update(app, [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        auto trading = std::make_shared<ChartTradingState>();
        trading->orders = setup.orders;
        trading->positions = setup.positions;
        trading->net = setup.net;
        trading->prefs = setup.prefs;
        v.trading = trading;
        // The canvas paints the overlay as it stands at each paint, at the pane of that moment.
        v.canvas->overlay = [overlay = trading->overlay](chart::ChartEngineState const& engine,
                                chart::TextMeasurer const& measurer, chart::DisplayList& list) {
            // The captured overlay pointer and the engine passed in are both read at paint time,
            // so a pan moves the labels without a new call to refresh_trade_overlay.
            auto items = order_line_draw_commands(chart_pane(engine), *overlay, measurer);
            list.insert(list.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        };
        // The lines first, then the operations that wait for the store.
        auto const rebuild = [](NativeChartView& chart, auto, gui::Context<NativeChartView>& ccx) {
            // Redraws only if the lines really changed, since the stores also report changes to
            // other symbols.
            if (sync_order_lines(chart, ccx.app()))
                ccx.notify();
            // Waiting operations run even when no line changed, because a store update can be what
            // they wait for without altering a line.
            if (chart.trading && !chart.trading->ops.empty())
                run_exit_replace(chart, false, std::nullopt, ccx);
        };
        if (setup.orders)
            v.observers.push_back(cx.observe(setup.orders, rebuild));
        if (setup.positions)
            v.observers.push_back(cx.observe(setup.positions, rebuild));
        // The ticket's draft lines: only a change of this symbol's lines rebuilds.
        v.observers.push_back(cx.observe(order_ticket::draft_lines_store_global(cx.app()),
            [](NativeChartView& chart, auto, gui::Context<NativeChartView>& ccx) {
                if (sync_order_lines(chart, ccx.app()))
                    ccx.notify();
            }));
        // The first build is forced and does not wait for a store to change.
        sync_order_lines(v, cx.app(), true);
        cx.notify();
    });
}

// Brings the lines up to date with the stores and tells whether they changed, so the caller knows
// to redraw. It first compares all inputs with those of the last build, then compares the
// resulting lines. Any new input of build_order_lines must also be saved and compared here, or its
// changes would go unnoticed.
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
    auto const& ticket_lines = order_ticket::draft_lines_store_global(app).read(app).lines;
    // Only a held position's label reads the quote.
    auto const quote = position ? symbol_quote(view, app) : std::nullopt;
    auto const price = price_of(quote);
    if (!force && trading.built && trading.built_symbol == symbol && trading.built_preset == preset
        && trading.built_orders == orders && trading.built_position == position
        && draft_lines_match(ticket_lines, symbol, trading.draft_lines) && trading.built_draft == trading.draft
        && trading.built_price == price)
        return false;
    // Whatever was open or selected belongs to the former symbol; left in place, a review or move
    // could act on an order that this chart no longer shows.
    if (trading.built && trading.built_symbol != symbol) {
        // A new symbol closes the menu and the review of the old one.
        trading.menu.reset();
        trading.review.reset();
        trading.selected.reset();
        trading.keyboard_move.reset();
        trading.drag.reset();
        trading.hover_line = false;
    }
    // The inputs are saved before the lines are built. chart_trade_context and chart_exit_chips
    // read these saved values during the overlay refresh below, so they must already be the new
    // ones.
    trading.built = true;
    trading.built_symbol = symbol;
    trading.built_preset = preset;
    trading.built_orders = std::move(orders);
    trading.built_position = std::move(position);
    trading.draft_lines = core::lines_for_symbol_iter(ticket_lines, symbol);
    trading.built_draft = trading.draft;
    trading.built_price = price;

    auto const [up, down] = native_chart::preset_candle_colors(preset);
    std::vector<core::PositionRecord> positions;
    if (trading.built_position)
        positions.push_back(*trading.built_position);
    auto lines = build_order_lines({ symbol, trading.built_orders, positions, trading.draft_lines,
        trading.draft ? &*trading.draft : nullptr, { up, down }, quote });
    // A drag ends if its line is gone, for instance when the order fills while the button is down.
    // A new exit has no line to look for, so its drag goes on.
    if (auto const* dragged = trading.drag ? target_line(trading.drag->target) : nullptr;
        dragged && !find_line_price(lines, *dragged))
        trading.drag.reset();
    // Inputs can differ and still give the same lines, as with a price change too small to alter a
    // label. Then neither the overlay nor the engine is touched.
    if (lines == trading.lines)
        return false;
    trading.lines = std::move(lines);
    refresh_trade_overlay(view, app);
    return true;
}

// Keeps the position's label in step with the quote. The price check comes first because a full
// sync copies and sorts the symbol's orders, which would be wasteful on ticks that change nothing.
bool follow_position_price(NativeChartView& view, gui::App& app)
{
    if (!view.trading || !view.trading->built || !view.trading->built_position)
        return false;
    if (price_of(symbol_quote(view, app)) == view.trading->built_price)
        return false;
    return sync_order_lines(view, app);
}

void end_chart_trading_session(NativeChartView& view, gui::App& app)
{
    // The cells are charts of their own and end first, even when this view has no trading state.
    for (auto const& cell : view.cells)
        cell.update(app, [](NativeChartView& c, gui::Context<NativeChartView>& ccx) {
            end_chart_trading_session(c, ccx.app());
            ccx.notify();
        });
    if (!view.trading)
        return;
    auto& trading = *view.trading;
    trading.draft.reset();
    trading.review.reset();
    trading.menu.reset();
    trading.selected.reset();
    trading.keyboard_move.reset();
    trading.drag.reset();
    // Only waiting draft placements are dropped; operations of other kinds stay queued.
    std::erase_if(trading.ops, [](PendingChartOp const& op) { return std::holds_alternative<DraftPlaceOp>(op); });
    sync_order_lines(view, app);
    // The sync returns early when the lines came out the same, so the overlay is refreshed here in
    // any case to clear the selection and the move.
    refresh_trade_overlay(view, app);
}

// True means the press was used here and the chart must not also pan or select with it. The checks
// run from the most exclusive to the least: popup, modifiers, pane bounds, chips, lines.
bool trading_mouse_down(
    NativeChartView& view, chart::Point at, gui::MouseDownEvent const& event, gui::Context<NativeChartView>& cx)
{
    if (!view.trading)
        return false;
    auto& trading = *view.trading;
    // An open menu or review takes the pointer: only its rows or buttons answer, and a press
    // elsewhere on the chart does nothing (no drag, no pan, no new menu) but close the menu.
    if (trading.menu) {
        trading.menu.reset();
        cx.notify();
        return true;
    }
    if (trading.review)
        return true;
    auto const& modifiers = event.modifiers;
    // A press with a modifier key is left to the chart.
    if (modifiers.control || modifiers.alt || modifiers.platform || modifiers.shift || modifiers.function)
        return false;
    // Ends a keyboard move without committing it, and redraws only if there was one.
    auto const end_keyboard_move = [&] {
        if (!trading.keyboard_move)
            return;
        trading.keyboard_move.reset();
        refresh_trade_overlay(view, cx.app());
        cx.notify();
    };
    auto const pane = chart_pane(view.chart->engine());
    if (at.x < pane.left || at.x >= pane.left + pane.width || at.y < pane.top || at.y >= pane.top + pane.height) {
        // Off the main pane nothing trades: the press goes on to the chart (a right click too),
        // and a left one, hitting no line, ends a keyboard move.
        if (event.button == gui::MouseButton::Left)
            end_keyboard_move();
        return false;
    }
    auto const chips = chart_exit_chips(view);
    auto const chip = hit_test_chips(pane, chips, trading.draft ? &*trading.draft : nullptr, at.x, at.y);
    // Chips sit on the very line they belong to, so a point on a chip usually hits the line too.
    // The chip is asked first and wins.
    auto hit = chip ? std::nullopt : hit_test_order_lines(pane, trading.lines, at.x, at.y);
    if (event.button == gui::MouseButton::Right) {
        // An empty target stands for a right click on bare chart; the menu then has only the price
        // under the pointer to go by.
        auto const target = chip ? ChartMenuTarget { *chip } : hit ? ChartMenuTarget { *hit } : ChartMenuTarget {};
        open_chart_trade_menu(view, target, at.x, at.y, overlay_price_at_y(pane, at.y), cx);
        return true;
    }
    if (event.button != gui::MouseButton::Left)
        return false;
    if (chip) {
        // A chip drags a new take profit or stop loss off the position's or the draft's line.
        trading.keyboard_move.reset();
        // The drag begins as not moving, so a plain click on a chip places nothing. Only drag_to
        // can set it moving.
        trading.drag = LineDrag { NewExitTarget { chip->kind, chip->at_draft_entry }, at.y,
            overlay_price_at_y(pane, at.y), false };
        refresh_trade_overlay(view, cx.app());
        cx.notify();
        return true;
    }
    if (!hit) {
        // A press on bare chart gives up a keyboard move but keeps the selection, and the chart
        // gets the press for panning.
        end_keyboard_move();
        return false;
    }
    trading.selected = *hit;
    trading.keyboard_move.reset();
    // The position line is selected but never dragged.
    if (!std::holds_alternative<PositionLineRef>(*hit)) {
        // Starts from the line's own price and not the pointer's, which may be a few pixels off.
        auto const price = find_line_price(trading.lines, *hit);
        trading.drag = LineDrag { *hit, at.y, price.value_or(overlay_price_at_y(pane, at.y)), false };
    }
    refresh_trade_overlay(view, cx.app());
    cx.notify();
    return true;
}

// Follows a drag, or else keeps the hover flag current. True means the move belongs to a drag and
// the chart must not use it.
bool trading_mouse_move(
    NativeChartView& view, gui::Point<float> position, bool left_held, gui::Context<NativeChartView>& cx)
{
    if (!view.trading)
        return false;
    auto& trading = *view.trading;
    if (trading.drag && (trading.review || !left_held)) {
        // A drag still under way when a review opened, or whose button was let go outside the
        // chart, ends without moving anything.
        trading.drag.reset();
        refresh_trade_overlay(view, cx.app());
        cx.notify();
        return true;
    }
    if (!trading.drag) {
        // Whether a trading line (not a chip) lies under the pointer; the engine still gets the
        // move. A held left button keeps the flag as it was; under an open menu or review no line
        // can be pressed, so none shows as movable.
        if (left_held)
            return false;
        auto const at = native_chart::chart_position(*view.canvas, position);
        auto const pane = chart_pane(view.chart->engine());
        bool const hover = at && !trading.menu && !trading.review
            && !hit_test_chips(pane, trading.overlay->chips, trading.draft ? &*trading.draft : nullptr, at->x, at->y)
            && hit_test_order_lines(pane, trading.lines, at->x, at->y).has_value();
        // Redraws only when the flag flips, not on each pointer move.
        if (hover != trading.hover_line) {
            trading.hover_line = hover;
            cx.notify();
        }
        return false;
    }
    // With no chart position for the pointer the drag keeps its last price, and the move is still
    // held back from the chart.
    auto const at = native_chart::chart_position(*view.canvas, position);
    if (!at)
        return true;
    if (drag_to(*trading.drag, chart_pane(view.chart->engine()), at->y)) {
        // The dragged line follows the pointer at the price under it, on the tick.
        refresh_trade_overlay(view, cx.app());
        cx.notify();
    }
    return true;
}

bool trading_mouse_up(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    if (!view.trading || !view.trading->drag)
        return false;
    auto& trading = *view.trading;
    // Taken out before the reset, so the overlay refresh no longer sees a drag while the commit
    // still has its target and price.
    auto const drag = std::move(*trading.drag);
    trading.drag.reset();
    if (trading.review) {
        // Released under an open review: the drag commits nothing.
        refresh_trade_overlay(view, cx.app());
        cx.notify();
        return true;
    }
    // Back to the lines of the stores; the answer's update moves the line for good.
    refresh_trade_overlay(view, cx.app());
    // There is no price for a click that never became a drag, so selecting a line by mouse sends
    // nothing.
    if (auto const price = drag_commit_price(drag))
        commit_order_line_price(view, MoveTarget { drag.target }, *price, cx);
    cx.notify();
    return true;
}

bool trade_popup_open(NativeChartView const& view)
{
    return trade_review_open(view) || (view.trading && view.trading->menu);
}

bool trade_review_open(NativeChartView const& view)
{
    return view.trading && view.trading->review;
}

// Offers the key to the review, the menu, the keyboard move and the selected line, in that order.
// True means it was used; a false lets the chart handle it.
bool trading_key(NativeChartView& view, gui::Keystroke const& keystroke, bool repeat, gui::Context<NativeChartView>& cx)
{
    if (!view.trading)
        return false;
    auto& trading = *view.trading;
    auto const& key = keystroke.key;
    auto const& modifiers = keystroke.modifiers;
    // An open review takes every key, then an open menu.
    if (trading.review) {
        // Repeats are ignored, so holding the Enter that opened a review does not confirm it as
        // well.
        if (key == "enter" && !repeat)
            commit_pending_line_drag(view, cx);
        else if (key == "escape")
            cancel_chart_trade_review(view, cx);
        return true;
    }
    if (trading.menu) {
        auto& menu = *trading.menu;
        if (key == "up" || key == "down") {
            menu.selected = step_menu_selection(menu.selected, menu.items.size(), key == "down");
        } else if (key == "enter") {
            // The check covers an empty menu, where Enter does nothing.
            if (menu.selected < menu.items.size()) {
                // The action is copied out of the menu first, as handling it may close the menu
                // that holds it.
                auto const action = menu.items[menu.selected].action;
                handle_chart_trade_action(view, action, cx);
            }
        } else {
            // Any other key, Escape included, closes the menu and is used up by that.
            trading.menu.reset();
        }
        cx.notify();
        return true;
    }
    bool const plain = !modifiers.control && !modifiers.alt && !modifiers.platform && !modifiers.function;
    if (trading.keyboard_move) {
        auto& move = *trading.keyboard_move;
        if ((key == "up" || key == "down") && plain) {
            // When no further step is possible the result is empty and the price stays where it
            // is.
            if (auto const next = keyed_price_step(move.price, key == "up", modifiers.shift))
                move.price = *next;
            refresh_trade_overlay(view, cx.app());
            cx.notify();
            return true;
        }
        if (key == "enter" && !repeat) {
            // The reference leads into trading.keyboard_move, so the target and price are moved
            // out before the reset destroys them.
            auto const ended = std::move(move);
            trading.keyboard_move.reset();
            refresh_trade_overlay(view, cx.app());
            commit_order_line_price(view, ended.target, ended.price, cx);
            cx.notify();
            return true;
        }
        if (key == "escape") {
            trading.keyboard_move.reset();
            refresh_trade_overlay(view, cx.app());
            cx.notify();
            return true;
        }
    }
    // While text is being typed into the view's entry, Enter and Escape belong to it and not to
    // the selected line.
    if (!view.entry.text.empty() || !trading.selected)
        return false;
    if (key == "enter" && plain && !repeat) {
        // A copy, because opening the menu or starting a move may change the selection.
        auto const line = *trading.selected;
        if (std::holds_alternative<PositionLineRef>(line)) {
            // The position line cannot be moved, so Enter opens its menu at the line instead.
            auto const anchor = trade_menu_anchor(view.chart->engine(), find_line_price(trading.lines, line));
            open_chart_trade_menu(view, line, anchor.x, anchor.y, cx);
        } else {
            start_keyboard_line_move(view, line, cx);
        }
        return true;
    }
    if (key == "escape") {
        trading.selected.reset();
        refresh_trade_overlay(view, cx.app());
        cx.notify();
        return true;
    }
    return false;
}

// Does the work that needs a render: it picks up a changed theme, which no store observer here
// reports, and shows the queued notes.
void chart_trading_on_render(NativeChartView& view, gui::Window& window, gui::App& app)
{
    if (!view.trading)
        return;
    if (view.trading->built_preset != static_cast<std::uint8_t>(kit::active_theme_preset(app)))
        sync_order_lines(view, app);
    if (view.trading->notes.empty())
        return;
    // The queue is emptied before anything is shown, so each note appears once and one added
    // meanwhile waits for the next render.
    auto notes = std::move(view.trading->notes);
    view.trading->notes.clear();
    for (auto& note : notes)
        kit::push_notification(window, kit::info_notification(std::move(note)), app);
}

} // namespace kovex::features::chart_trading

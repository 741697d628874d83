// A native chart's trade menu, reviews, keyboard moves and the operations that wait for the
// server.
#include <kovex/features/chart_trading/chart_trade_actions.h>

#include <kovex/features/chart_trading/busy_labels.h>
#include <kovex/features/chart_trading/chart_draft.h>
#include <kovex/features/chart_trading/line_keys.h>

#include <kovex/chart/chart.h>
#include <kovex/core/linked_orders/advanced_order.h>
#include <kovex/core/symbol_key.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/executor.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::chart_trading {

namespace {

using native_chart::NativeChartView;

// Joins several lambdas into one visitor, so std::visit picks the handler by the type of the
// alternative held. A handler taking auto is the weaker match and runs only for alternatives that
// no other handler names.
template<class... F>
struct overloaded : F... {
    using F::operator()...;
};

std::uint64_t request_id()
{
    return app::next_request_id();
}

// Handed to the functions that advance an operation, so the follow-up requests they build draw
// their ids from the same source as requests sent directly here.
RequestIds const ids = [] { return request_id(); };

// The returned function keeps references to trading and app, so it must be used within the call
// that made it and not stored in an operation. It searches the order store by id and yields null
// when there is no store or no such order. A found pointer points into the store itself.
OrderLookup store_lookup(ChartTradingState const& trading, gui::App& app)
{
    return [&trading, &app](std::string_view id) -> core::OrderRecord const* {
        if (!trading.orders)
            return nullptr;
        for (auto const& order : trading.orders.read(app).orders)
            if (order.id == id)
                return &order;
        return nullptr;
    };
}

// Reduces the built position to what closing code may act on. No position, an option position and
// a quantity of 0 all come back as nullopt, so callers need no separate zero check.
std::optional<HeldPosition> held_position(ChartTradingState const& trading)
{
    auto const& position = trading.built_position;
    if (!position || position->is_option || position->quantity == 0)
        return std::nullopt;
    return HeldPosition { position->quantity };
}

// The caller draws the id and passes it in, because operations that wait for the answer must store
// the same number. Without net nothing is sent, so no answer to that id will follow.
void send_place(ChartTradingState& trading, core::StagedOrder const& order, std::uint64_t id)
{
    if (trading.net)
        trading.net->send(net::command::PlaceOrder {
            core::to_place_order_request(core::request_draft_for(order), {}, std::nullopt), id });
}

void send_replace(ChartTradingState& trading, core::ReplaceDraft const& replace, std::uint64_t id)
{
    if (trading.net)
        trading.net->send(net::command::ReplaceOrder { core::to_replace_request(replace, {}), id });
}

// A cancel carries no request id, unlike placing and replacing. Operations that depend on one
// therefore watch the order's record through the lookup instead of waiting for an answer.
void send_cancel(ChartTradingState& trading, core::OrderRecord const& order)
{
    if (trading.net)
        trading.net->send(net::command::CancelOrder { order });
}

// Sends the commands in list order. An OCO pair goes out as one linked group under a single
// request id, so one answer covers both of its orders.
void send_commands(ChartTradingState& trading, std::vector<ChartCommand> const& commands)
{
    for (auto const& command : commands)
        std::visit(
            overloaded {
                [&](SendPlaceOrder const& place) { send_place(trading, place.order, place.request_id); },
                [&](SendPlaceOco const& oco) {
                    if (trading.net)
                        trading.net->send(net::command::PlaceAdvancedOrder {
                            core::build_advanced_order_wire(core::LinkedGroup { oco.group }, {}, {}), oco.request_id });
                },
                [&](SendCancelOrder const& cancel) { send_cancel(trading, cancel.order); },
            },
            command);
}

// Sends what the step asks for and tells its notes; an ended operation frees its symbol.
void finish_step(ChartTradingState& trading, std::string_view symbol, OpStep const& step)
{
    send_commands(trading, step.commands);
    for (auto const& note : step.notes)
        push_chart_order_note(trading, note);
    // The symbol passed in is the one stored in the operation, not the one the chart shows now, so
    // a chart that changed symbol meanwhile still frees the right label.
    if (step.ended)
        take_symbol_busy_label(symbol);
}

// Waits out the limit, then runs a timed-out pass for the one operation with this sequence number.
// The view is held weakly, so a waiting timer does not keep a closed chart alive.
gui::Task<> op_time_limit(gui::WeakEntity<NativeChartView> view, gui::App& app, std::uint64_t sequence)
{
    co_await gui::timer(chart_op_time_limit);
    view.update(app, [&](NativeChartView& v, ChartContext& cx) { run_exit_replace(v, true, sequence, cx); });
}

// The timer is detached and is not cancelled when its operation ends early. It then wakes, finds
// no operation with its sequence number and changes none, which is why a sequence number must not
// be given to two timed operations.
void start_chart_op_timeout(std::uint64_t sequence, ChartContext& cx)
{
    cx.spawn([sequence](gui::WeakEntity<NativeChartView> self, gui::App& app) {
          return op_time_limit(std::move(self), app, sequence);
      }).detach();
}

// Builds the closing order from the position held at this moment rather than the one seen when the
// plan was made, since exits may have filled in between. The result is either an order to send or
// a text telling why there is none.
void send_position_close(ChartTradingState& trading, std::string_view symbol, ClosePlan const& plan)
{
    auto close = position_close_order(symbol, plan, held_position(trading), request_id());
    if (auto const* order = std::get_if<SendPlaceOrder>(&close))
        send_place(trading, order->order, order->request_id);
    else
        push_chart_order_note(trading, std::get<std::string>(close));
}

// Carries out a plan that has passed its checks and any review. Simple trades are sent and
// forgotten; those needing several server answers leave an entry in trading.ops, which
// apply_chart_order_outcome or run_exit_replace later moves on. Where a busy label is set, it
// keeps other requests for the symbol out until the operation ends.
void execute_chart_trade_plan(NativeChartView& view, ChartTradePlan plan, ChartContext& cx)
{
    auto& trading = *view.trading;
    auto& app = cx.app();
    auto const symbol = view.chart->symbol();
    std::visit(overloaded {
                   [&](OrderMove& move) {
                       auto const id = request_id();
                       send_replace(trading, move.replace, id);
                       // An order without exits needs no second step, so neither a label nor an
                       // operation is left behind. Otherwise the exits' replaces are held back
                       // until the answer to the parent's replace arrives under this id.
                       if (move.child_replaces.empty())
                           return;
                       set_symbol_busy_label(symbol, trading.owner, "the order and its exits being moved");
                       trading.ops.push_back(OrderMoveOp { symbol, std::move(move.child_replaces), id });
                   },
                   [&](SingleExit& exit) { send_place(trading, exit.request, request_id()); },
                   [&](PairedExit& pair) {
                       // The next sequence number is only lent here. It is taken by the increment
                       // below once an operation really starts, so the number inside the operation
                       // and the one given to its timer are the same. With trading.sequence at 4,
                       // the operation carries 5 and the timer gets 5.
                       auto start = start_exit_pair(
                           symbol, pair, store_lookup(trading, app), trading.sequence + 1, chart_now(app));
                       send_commands(trading, start.step.commands);
                       for (auto const& note : start.step.notes)
                           push_chart_order_note(trading, note);
                       if (!start.op)
                           return;
                       ++trading.sequence;
                       set_symbol_busy_label(symbol, trading.owner, "the exits being paired");
                       trading.ops.push_back(std::move(*start.op));
                       start_chart_op_timeout(trading.sequence, cx);
                   },
                   [&](DraftSend& send) {
                       // Leaves before an operation is recorded: a DraftPlaceOp with no request
                       // behind it would get no answer, and draft_being_placed would block every
                       // later send.
                       if (!trading.net)
                           return;
                       auto const id = request_id();
                       if (auto const* single = std::get_if<core::StagedOrder>(&send.order))
                           send_place(trading, *single, id);
                       else
                           trading.net->send(net::command::PlaceAdvancedOrder {
                               core::build_advanced_order_wire(std::get<core::LinkedGroup>(send.order), {}, {}), id });
                       // The draft number lets the answer tell this draft from one started after
                       // the send, so only the draft that was sent is removed.
                       trading.ops.push_back(DraftPlaceOp { symbol, id, trading.draft_number });
                   },
                   [&](PlannedClose& close) {
                       // Exits are dealt with before the closing order. Shrinking them waits for
                       // replace answers, cancelling them waits for their records to change, and
                       // with neither to do the close goes out at once and the label is lifted
                       // again.
                       set_symbol_busy_label(symbol, trading.owner, "the position to close");
                       auto const sequence = ++trading.sequence;
                       if (!close.shrinks.empty()) {
                           CloseShrinkOp op { symbol, {}, close.plan, sequence };
                           for (auto const& shrink : close.shrinks) {
                               // One id per replace is stored in the operation, so each answer can
                               // be matched whatever order they arrive in.
                               op.waiting.push_back(request_id());
                               send_replace(trading, shrink, op.waiting.back());
                           }
                           trading.ops.push_back(std::move(op));
                       } else if (!close.watched.empty()) {
                           // Watched orders and sent cancels are kept apart: the operation follows
                           // everything in watched, while cancels_sent records the orders for
                           // which a cancel has already gone out.
                           CloseWaitOp op { symbol, close.watched, {}, close.plan, sequence,
                               chart_now(app) + chart_op_time_limit };
                           for (auto const& order : close.cancels) {
                               send_cancel(trading, order);
                               op.cancels_sent.push_back(order.id);
                           }
                           trading.ops.push_back(std::move(op));
                           start_chart_op_timeout(sequence, cx);
                           // Takes a first look right away instead of waiting for the next order
                           // update. The operation must already be in trading.ops, since that is
                           // where the pass finds it.
                           run_exit_replace(view, false, std::nullopt, cx);
                       } else {
                           send_position_close(trading, symbol, close.plan);
                           take_symbol_busy_label(symbol);
                       }
                   },
               },
        plan.trade);
}

// The chart draft counts only on the chart of its symbol: one left from the symbol shown before is
// neither drawn nor offered, placed or changed here.
bool has_chart_draft(NativeChartView const& view)
{
    auto const& draft = view.trading->draft;
    return draft && core::same_symbol(draft->symbol, view.chart->symbol());
}

// Looks at the operations for all symbols, not just the one shown, so a draft sent before a symbol
// change still holds back the next send from this chart.
bool draft_being_placed(NativeChartView const& view)
{
    return std::ranges::any_of(
        view.trading->ops, [](PendingChartOp const& op) { return std::holds_alternative<DraftPlaceOp>(op); });
}

// Gives either a plan or the text to show the user, and sends nothing. A reviewed request passes
// through here twice, when the review opens and again on confirmation, so blockers, position and
// price are checked afresh before anything goes out.
std::variant<ChartTradePlan, std::string> plan_request(
    NativeChartView const& view, ChartTradeRequest const& request, gui::App& app)
{
    if (auto blocker = chart_trading_blocker(view, app))
        return std::move(*blocker);
    // A second send before the first one's answer would place the same order twice.
    if (auto const* send = std::get_if<SendDraftRequest>(&request)) {
        if (draft_being_placed(view))
            return std::string("The draft is still being placed. Wait for its answer.");
        // Only a request that went through a review carries a copy of the draft; a direct send
        // leaves it empty and skips this test. The whole draft is compared, so even a moved exit
        // price stops the send.
        if (send->reviewed && !(has_chart_draft(view) && *view.trading->draft == *send->reviewed))
            return std::string("The draft changed during its review and was not placed. Place it again to review it.");
    }
    // Points into the trading state and is used only during this call. A draft for another symbol
    // counts as none.
    auto const* draft = has_chart_draft(view) ? &*view.trading->draft : nullptr;
    return plan_chart_trade_request(chart_trade_context(view), request, chart_current_price(view, app), draft);
}

// Returns true when the caller must stop, after leaving a note that names what is running.
// Redrawing is left to the caller.
bool refuse_when_busy(NativeChartView& view)
{
    auto const label = symbol_busy_label(view.chart->symbol());
    if (label)
        push_chart_order_note(*view.trading, "Wait for " + *label + " to finish.");
    return label.has_value();
}

// Cancels one order and prepares for what goes with it: a paired exit is mentioned in the note,
// and the exits attached to the order are watched. It does not check the busy label, so an order
// can be cancelled while another operation runs.
void cancel_working_order(NativeChartView& view, std::string const& order_id, ChartContext& cx)
{
    auto& trading = *view.trading;
    auto const context = chart_trade_context(view);
    auto const order = std::ranges::find_if(
        context.orders, [&](ChartOrder const& candidate) { return candidate.order.id == order_id; });
    if (order == context.orders.end()) {
        push_chart_order_note(trading, "That order is no longer working.");
        return;
    }
    // A second cancel for an order already on its way out would only repeat the request, so the
    // user gets a note instead.
    if (order->order.status == core::OrderStatus::PendingCancel) {
        push_chart_order_note(trading, "That order is already being cancelled.");
        return;
    }
    std::string note;
    // Only a top-level order in a group can have a paired partner. An order with a parent is an
    // exit attached to an entry and is left out on both sides.
    if (order->group_id && !order->parent_id) {
        std::vector<ChartOrder const*> partners;
        for (auto const& other : context.orders)
            if (other.order.id != order_id && other.group_id == order->group_id && !other.parent_id)
                partners.push_back(&other);
        // The text names one partner, so it is written only when there is exactly one. With none
        // or with two or more the note stays empty.
        if (partners.size() == 1)
            note = "Your " + std::string(exit_kind_word(partners.front()->exit_kind))
                + " goes with it: the two are paired. Add a new one from the position line if you still want it.";
    }
    send_cancel(trading, order->order);
    push_chart_order_note(trading, std::move(note));
    // Tells a running exit pair on this symbol that the user cancelled an order meanwhile, so its
    // next step can take that into account.
    for (auto& op : trading.ops)
        if (auto* pair = std::get_if<ExitPairOp>(&op); pair && core::same_symbol(pair->symbol, view.chart->symbol()))
            pair->cancelled_meanwhile = true;
    auto const children = collect_child_orders(context, order_id);
    if (children.empty())
        return;
    // Ids are copied because the context they come from ends with this call. The watch sets no
    // busy label and has no timer; it moves on only in passes of run_exit_replace that are not
    // limited to one sequence number.
    CancelWatchOp watch { view.chart->symbol(), order_id, {} };
    for (auto const* child : children)
        watch.children.push_back(child->order.id);
    trading.ops.push_back(std::move(watch));
    (void)cx;
}

// One server event in the two shapes that operations read: placement for exit pairs and drafts,
// replace for order moves and shrinks. The shape that does not fit the event is filled as not
// successful.
struct OrderAnswer {
    std::uint64_t id { 0 };
    PlacementAnswer placement;
    ReplaceAnswer replace;
};

// Yields nullopt for events that do not answer an order request, which lets
// apply_chart_order_outcome drop them early.
std::optional<OrderAnswer> order_answer(net::NetEvent const& event)
{
    if (auto const* placed = std::get_if<net::event::OrderPlaced>(&event)) {
        // A placement counts as accepted when it is ok and its report either lists no orders or
        // says accepted. If ok is true but the listed orders were not accepted, accepted is false,
        // and went_in then decides whether part of the group is taken as live.
        bool const accepted = placed->ok && (placed->report.orders.empty() || placed->report.accepted);
        // An error on the event itself takes precedence over the report's text.
        auto reason = placed->error ? placed->error : placed->report.text;
        return OrderAnswer { placed->request_id,
            { placed->request_id, accepted, !accepted && placed->report.went_in, reason, false },
            { placed->request_id, false, reason } };
    }
    if (auto const* replaced = std::get_if<net::event::OrderReplaced>(&event))
        return OrderAnswer { replaced->request_id, { replaced->request_id, false, false, replaced->error, false },
            { replaced->request_id, replaced->ok, replaced->error } };
    if (auto const* failed = std::get_if<net::event::OrderRequestFailed>(&event))
        // A request whose answer was lost may have put part of the pair in: it is not retried.
        return OrderAnswer { failed->request_id,
            { failed->request_id, false, failed->may_have_reached_broker, failed->message, true },
            { failed->request_id, false, failed->message } };
    return std::nullopt;
}

// Used when an answer leads to new requests. Replaces go out before new orders, and finish_step
// comes last because it may free the symbol, which should happen only after everything has been
// handed over.
void send_follow_up(ChartTradingState& trading, std::string_view symbol, FollowUp const& follow)
{
    for (auto const& replace : follow.replaces)
        send_replace(trading, replace.replace, replace.request_id);
    for (auto const& place : follow.places)
        send_place(trading, place.order, place.request_id);
    finish_step(trading, symbol, follow.step);
}

// Replaces any draft already there with a new one at the given price and side, taking quantity and
// time in force from the saved defaults, or the built-in ones without prefs. Nothing is sent to
// the server.
void start_draft(NativeChartView& view, trade_action::StartDraft const& start, ChartContext& cx)
{
    auto& trading = *view.trading;
    auto const defaults
        = trading.prefs ? storage::prefs_order_defaults(*trading.prefs) : core::default_order_defaults();
    trading.draft = start_chart_draft(view.chart->symbol(), start.price, start.side,
        { core::order_defaults_quantity(defaults), core::order_defaults_tif(defaults) == core::TimeInForce::Gtc },
        chart_current_price(view, cx.app()));
    // The new number makes the answer to an earlier draft's send leave this draft alone.
    ++trading.draft_number;
    trading.selected = DraftEntryRef {};
    trading.keyboard_move.reset();
    // Runs after the draft and the selection are set, so the lines are rebuilt from the new state
    // and include the selected entry.
    sync_order_lines(view, cx.app());
    // The draft goes out only through its menu; say where that is.
    push_chart_order_note(trading, std::string(chart_draft_hint));
}

// A price given to the chart draft: its entry (the exits follow) or one of its exits.
void commit_draft_price(NativeChartView& view, std::optional<ChartExitKind> exit, double price, ChartContext& cx)
{
    // Changes the local draft only, so no busy check, plan or review is involved. An empty exit
    // means the entry line.
    auto& trading = *view.trading;
    if (!has_chart_draft(view))
        return;
    if (exit)
        set_draft_exit(*trading.draft, *exit, price);
    else
        move_draft_entry(*trading.draft, price, chart_current_price(view, cx.app()));
    sync_order_lines(view, cx.app());
    cx.notify();
}

} // namespace

// For a menu on a line, where no clicked price is needed; 0 stands in for it.
void open_chart_trade_menu(NativeChartView& view, ChartLineRef const& line, double x, double y, ChartContext& cx)
{
    open_chart_trade_menu(view, ChartMenuTarget { line }, x, y, 0, cx);
}

// Opens a menu only when trading is possible here. A blocker is told as a note instead, and when
// no items apply the call ends without touching a menu that is already open.
void open_chart_trade_menu(
    NativeChartView& view, ChartMenuTarget const& target, double x, double y, double price, ChartContext& cx)
{
    if (!view.trading)
        return;
    auto& trading = *view.trading;
    if (auto blocker = chart_trading_blocker(view, cx.app())) {
        push_chart_order_note(trading, std::move(*blocker));
        cx.notify();
        return;
    }
    auto const* draft = has_chart_draft(view) ? &*trading.draft : nullptr;
    auto items = chart_menu_items(chart_trade_context(view), draft, target, price);
    if (items.empty())
        return;
    trading.menu = ChartTradeMenu { std::move(items), x, y, 0 };
    cx.notify();
}

// Closes the menu first, whatever was chosen, then hands the action on. Trades go through
// run_chart_trade_request with its checks and review, while draft edits change local state and
// rebuild the lines.
void handle_chart_trade_action(NativeChartView& view, ChartTradeAction const& action, ChartContext& cx)
{
    if (!view.trading)
        return;
    auto& trading = *view.trading;
    trading.menu.reset();
    std::visit(
        overloaded {
            [&](trade_action::CancelWorkingOrder const& cancel) { cancel_working_order(view, cancel.order_id, cx); },
            [&](trade_action::MoveWithArrowKeys const& move) { start_keyboard_line_move(view, move.line, cx); },
            [&](trade_action::AddPositionExit const& add) { begin_exit_placement(view, add.kind, cx); },
            [&](trade_action::ClosePosition const&) {
                // An empty quantity asks for the whole position; the second value is what sets a
                // reversal apart from a plain close.
                run_chart_trade_request(view, CloseRequest { std::nullopt, false }, cx);
            },
            [&](trade_action::CloseHalf const&) {
                // A short position has a negative quantity, so the size is taken before halving:
                // -300 asks for 150, just as 300 does.
                auto const qty = chart_trade_context(view).qty;
                run_chart_trade_request(
                    view, CloseRequest { qty ? std::optional(std::abs(*qty) * 0.5) : std::nullopt, false }, cx);
            },
            [&](trade_action::ReversePosition const&) {
                run_chart_trade_request(view, CloseRequest { std::nullopt, true }, cx);
            },
            [&](trade_action::BreakEven const&) { run_chart_trade_request(view, BreakEvenRequest {}, cx); },
            [&](trade_action::PlaceDraft const&) { run_chart_trade_request(view, SendDraftRequest {}, cx); },
            [&](trade_action::AddDraftExit const& add) { begin_exit_placement(view, add.kind, cx); },
            [&](trade_action::StartDraft const& start) { start_draft(view, start, cx); },
            [&](trade_action::FlipDraft const&) {
                if (has_chart_draft(view)) {
                    flip_chart_draft(*trading.draft, chart_current_price(view, cx.app()));
                    sync_order_lines(view, cx.app());
                }
            },
            [&](trade_action::RemoveDraftExit const& remove) {
                if (has_chart_draft(view)) {
                    set_draft_exit(*trading.draft, remove.kind, std::nullopt);
                    sync_order_lines(view, cx.app());
                }
            },
            [&](trade_action::DiscardDraft const&) {
                trading.draft.reset();
                trading.selected.reset();
                sync_order_lines(view, cx.app());
            },
        },
        action);
    // Done once for every action, because some of them, such as a cancel, do not refresh the
    // overlay themselves.
    refresh_trade_overlay(view, cx.app());
    cx.notify();
}

// The way in for trades that start on the chart: refuse while the symbol is busy, plan, then
// either open a review or execute. The request is taken by value because an open review keeps it
// for later.
void run_chart_trade_request(NativeChartView& view, ChartTradeRequest request, ChartContext& cx)
{
    if (!view.trading)
        return;
    auto& trading = *view.trading;
    auto& app = cx.app();
    if (refuse_when_busy(view)) {
        cx.notify();
        return;
    }
    auto planned = plan_request(view, request, app);
    if (auto* text = std::get_if<std::string>(&planned)) {
        push_chart_order_note(trading, std::move(*text));
        cx.notify();
        return;
    }
    auto& plan = std::get<ChartTradePlan>(planned);
    auto const defaults
        = trading.prefs ? storage::prefs_order_defaults(*trading.prefs) : core::default_order_defaults();
    if (review_needed(ReviewSettings { defaults.skip_preview, defaults.review_above }, plan.value)) {
        // Freezes the draft as the user will see it in the review, so plan_request can refuse the
        // send if it has changed by the time of confirmation.
        if (auto* send = std::get_if<SendDraftRequest>(&request))
            send->reviewed = trading.draft;
        // The review keeps the request and the plan's texts but not the plan itself, which is
        // built again on confirmation. A review already open is replaced.
        trading.review = ChartTradeReview { std::move(request), chart_now(app), std::move(plan.title),
            std::move(plan.detail), std::move(plan.confirm_label) };
    } else {
        execute_chart_trade_plan(view, std::move(plan), cx);
    }
    refresh_trade_overlay(view, app);
    cx.notify();
}

// Confirms the open review, whatever kind of request it holds.
void commit_pending_line_drag(NativeChartView& view, ChartContext& cx)
{
    if (!view.trading || !view.trading->review)
        return;
    auto& trading = *view.trading;
    auto& app = cx.app();
    // Whether a confirmation counts depends on when the review opened. If it does not count, the
    // review stays open and nothing is sent.
    if (!review_confirmable(trading.review->opened, chart_now(app)))
        return;
    // The request is moved out before the reset destroys the review that holds it.
    auto const request = std::move(trading.review->request);
    trading.review.reset();
    // Another operation may have started while the review was open, so the busy check is made
    // again. The review is gone by now either way, and a refusal leaves just a note.
    if (!refuse_when_busy(view)) {
        auto planned = plan_request(view, request, app);
        if (auto* text = std::get_if<std::string>(&planned))
            push_chart_order_note(trading, std::move(*text));
        else
            execute_chart_trade_plan(view, std::get<ChartTradePlan>(std::move(planned)), cx);
    }
    refresh_trade_overlay(view, app);
    cx.notify();
}

// Nothing was sent while the review was open, so dropping it is enough. Without an open review
// there is no redraw.
void cancel_chart_trade_review(NativeChartView& view, ChartContext& cx)
{
    if (view.trading && view.trading->review) {
        view.trading->review.reset();
        refresh_trade_overlay(view, cx.app());
        cx.notify();
    }
}

// The common end of giving a line a price. Draft lines change locally, while working orders and
// new exits for a position become requests that may open a review.
void commit_order_line_price(NativeChartView& view, MoveTarget const& target, double price, ChartContext& cx)
{
    auto const rounded = round_to_tick(price);
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // prices.
    if (!(rounded > 0))
        return;
    if (!view.trading)
        return;
    if (auto const* exit = std::get_if<NewExitTarget>(&target)) {
        if (exit->draft)
            commit_draft_price(view, exit->kind, rounded, cx);
        else
            run_chart_trade_request(view, NewExitRequest { rounded, exit->kind }, cx);
        return;
    }
    auto const& line = std::get<ChartLineRef>(target);
    if (auto const* order = std::get_if<OrderLineRef>(&line))
        run_chart_trade_request(view, MoveOrderRequest { order->order_id, rounded, order->limit }, cx);
    else if (std::holds_alternative<DraftEntryRef>(line))
        commit_draft_price(view, std::nullopt, rounded, cx);
    else if (auto const* draft_exit = std::get_if<DraftExitRef>(&line))
        commit_draft_price(view, draft_exit->kind, rounded, cx);
}

// Only marks the line as being moved, starting at its current price rounded to a tick; nothing is
// sent. A line no longer in trading.lines is ignored.
void start_keyboard_line_move(NativeChartView& view, ChartLineRef const& line, ChartContext& cx)
{
    if (!view.trading)
        return;
    auto& trading = *view.trading;
    auto const price = find_line_price(trading.lines, line);
    if (!price)
        return;
    trading.keyboard_move = KeyboardMove { line, round_to_tick(*price) };
    refresh_trade_overlay(view, cx.app());
    cx.notify();
}

// Proposes a price for a new exit and leaves it as a keyboard move, to be adjusted before it is
// committed. A draft on this symbol takes precedence over a held position, so with both present
// the exit belongs to the draft.
void begin_exit_placement(NativeChartView& view, ChartExitKind kind, ChartContext& cx)
{
    if (!view.trading)
        return;
    auto& trading = *view.trading;
    auto const word = std::string(exit_kind_word(kind));
    if (has_chart_draft(view)) {
        // A draft that already has this exit gets a new proposal; committing it replaces the old price.
        trading.keyboard_move = KeyboardMove { NewExitTarget { kind, true },
            proposed_exit_price(trading.draft->entry_price, kind, trading.draft->side == core::OrderSide::Buy) };
        refresh_trade_overlay(view, cx.app());
        cx.notify();
        return;
    }
    auto const context = chart_trade_context(view);
    if (!context.qty || *context.qty == 0) {
        push_chart_order_note(
            trading, "No position in " + view.chart->symbol() + " or chart draft to add a " + word + " to.");
        cx.notify();
        return;
    }
    // A position gets at most one top-level exit of each kind this way. Exits attached to an entry
    // order do not count here.
    auto const exits = collect_top_level_exits(context);
    if (std::ranges::any_of(exits, [&](ChartOrder const* exit) { return exit->exit_kind == kind; })) {
        push_chart_order_note(trading, "The position already has a " + word + ": move its line instead.");
        cx.notify();
        return;
    }
    // The proposal starts from the current price, or from the position's average price when there
    // is none. With neither there is no basis for a proposal and nothing happens.
    auto base = chart_current_price(view, cx.app());
    if (!base)
        base = context.avg_price;
    if (!base)
        return;
    // The sign of the quantity tells long from short, which decides the side of the base price for
    // the proposal. Leaving out the draft flag makes the later commit send a request for the
    // position.
    trading.keyboard_move = KeyboardMove { NewExitTarget { kind }, proposed_exit_price(*base, kind, *context.qty > 0) };
    refresh_trade_overlay(view, cx.app());
    cx.notify();
}

// Places a menu opened by key, which has no pointer position: centred across the pane and 40%
// down. A pane at left 0, top 20, 800 wide and 500 high gives x 400 and y 220. A line's own height
// replaces y when its price can be mapped, and the default stays otherwise.
chart::Point trade_menu_anchor(chart::ChartEngineState const& engine, std::optional<double> line_price)
{
    auto const pane = chart_pane(engine);
    chart::Point anchor { pane.left + pane.width / 2, pane.top + pane.height * 0.4 };
    if (line_price)
        if (auto const y = price_to_y(pane, *line_price))
            anchor.y = *y;
    return anchor;
}

// Returns true when the key was used. False leaves it to other handlers, as for unknown ids, while
// a popup is open or when no line can be selected.
bool run_chart_trade_shortcut(NativeChartView& view, std::string_view id, ChartContext& cx)
{
    bool const exit = id == "add_take_profit" || id == "add_stop_loss";
    bool const select = id == "select_next_line" || id == "select_prev_line";
    if (!view.trading || (!exit && !select && id != "line_actions"))
        return false;
    auto& trading = *view.trading;
    // An open review or menu takes the key itself, in the chart's key handling.
    if (trade_popup_open(view))
        return false;
    // While the entry field holds text, keys belong to the typing and not to these shortcuts.
    if (!view.entry.text.empty())
        return false;
    if (exit) {
        begin_exit_placement(view, id == "add_take_profit" ? ChartExitKind::TakeProfit : ChartExitKind::StopLoss, cx);
        return true;
    }
    if (select) {
        auto const next = step_line_selection(
            trading.lines, trading.selected, id == "select_next_line" ? SelectStep::Next : SelectStep::Previous);
        if (!next)
            return false;
        trading.selected = next;
        // A move under way belongs to the line selected before, so it is dropped and does not
        // carry over to the new one.
        trading.keyboard_move.reset();
        refresh_trade_overlay(view, cx.app());
        cx.notify();
        return true;
    }
    // Without a selection the menu is that of empty chart space at the current price.
    auto const anchor = trade_menu_anchor(
        view.chart->engine(), trading.selected ? find_line_price(trading.lines, *trading.selected) : std::nullopt);
    auto const target = trading.selected ? ChartMenuTarget { *trading.selected } : ChartMenuTarget {};
    // The key counts as used even if no menu opens, since a blocker has then been told as a note
    // or there was nothing to offer.
    open_chart_trade_menu(view, target, anchor.x, anchor.y, chart_current_price(view, cx.app()).value_or(0), cx);
    return true;
}

// Matches a server answer to the operation waiting for it and moves that operation on. Cells are
// served first because each has its own trading state and the request may have come from any of
// them; a chart with no matching operation is left as it is.
void apply_chart_order_outcome(NativeChartView& view, net::NetEvent const& event, ChartContext& cx)
{
    for (auto const& cell : view.cells)
        cell.update(cx.app(), [&](NativeChartView& c, ChartContext& ccx) { apply_chart_order_outcome(c, event, ccx); });
    auto const answer = order_answer(event);
    if (!view.trading || !answer)
        return;
    auto& trading = *view.trading;
    // Operations that watch order records, such as CloseWaitOp and CancelWatchOp, wait for no
    // request id and fall to the last handler. They are advanced by run_exit_replace.
    auto const waits = [&](PendingChartOp const& op) {
        return std::visit(overloaded {
                              [&](OrderMoveOp const& move) { return move.request_id == answer->id; },
                              [&](ExitPairOp const& pair) { return exit_pair_waits_for(pair, answer->id); },
                              [&](CloseShrinkOp const& shrink) {
                                  return std::ranges::find(shrink.waiting, answer->id) != shrink.waiting.end();
                              },
                              [&](DraftPlaceOp const& place) { return place.request_id == answer->id; },
                              [](auto const&) { return false; },
                          },
            op);
    };
    auto const found = std::ranges::find_if(trading.ops, waits);
    if (found == trading.ops.end())
        return;
    // Taken out of the list before it is handled, since handlers may push to trading.ops and so
    // invalidate the iterator. An operation with more to wait for is put back at the end; an order
    // move is finished after its one answer.
    auto op = std::move(*found);
    trading.ops.erase(found);
    std::visit(overloaded {
                   [&](OrderMoveOp& move) {
                       send_follow_up(trading, move.symbol, answer_order_move(move, answer->replace, ids));
                   },
                   [&](ExitPairOp& pair) {
                       auto const step = answer_exit_pair(pair, answer->placement, ids);
                       finish_step(trading, pair.symbol, step);
                       if (!step.ended)
                           trading.ops.push_back(std::move(pair));
                   },
                   [&](CloseShrinkOp& shrink) {
                       // The held position is read now, because fills may have changed it since
                       // the shrinks were sent.
                       auto const follow = answer_close_shrink(shrink, answer->replace, held_position(trading), ids);
                       send_follow_up(trading, shrink.symbol, follow);
                       if (!follow.step.ended)
                           trading.ops.push_back(std::move(shrink));
                   },
                   [&](DraftPlaceOp& place) {
                       auto const& placement = answer->placement;
                       auto const outcome = draft_placement_answer(
                           placement.accepted, placement.part_live, placement.request_failed, placement.part_live);
                       push_chart_order_note(trading, outcome.note);
                       // A draft started after this one was sent is not the one that went in.
                       if (!outcome.remove || !trading.draft || trading.draft_number != place.draft_number)
                           return;
                       trading.draft.reset();
                       // A selection on one of the draft's lines would point at a line that is
                       // about to go, while a selected order line is kept.
                       if (trading.selected
                           && (std::holds_alternative<DraftEntryRef>(*trading.selected)
                               || std::holds_alternative<DraftExitRef>(*trading.selected)))
                           trading.selected.reset();
                       sync_order_lines(view, cx.app());
                   },
                   [](auto&) {},
               },
        op);
    refresh_trade_overlay(view, cx.app());
    cx.notify();
}

// Advances the operations that follow order records rather than answers. Without a sequence number
// it looks at all of them; with one, as from a timer, only at the matching operation. Operations
// not looked at are kept unchanged.
void run_exit_replace(NativeChartView& view, bool timed_out, std::optional<std::uint64_t> sequence, ChartContext& cx)
{
    if (!view.trading)
        return;
    auto& trading = *view.trading;
    auto& app = cx.app();
    // The list is emptied first, so the loop runs over its own copy and anything added to
    // trading.ops meanwhile cannot disturb it.
    auto ops = std::exchange(trading.ops, {});
    std::vector<PendingChartOp> kept;
    auto const lookup = store_lookup(trading, app);
    auto const now = chart_now(app);
    // With no sequence number everything matches; with 5, only the operation numbered 5 does.
    auto const looked_at = [&](std::uint64_t op_sequence) { return !sequence || op_sequence == *sequence; };
    for (auto& op : ops) {
        bool keep = true;
        if (auto* pair = std::get_if<ExitPairOp>(&op); pair && looked_at(pair->sequence)) {
            // On a timeout the time passed on is at least the deadline, so a timer waking slightly
            // early still ends the wait. With a deadline of 5000, a clock at 4990 is passed as
            // 5000 and one at 5010 as 5010.
            auto const step = advance_exit_pair(*pair, lookup, ids, timed_out ? std::max(now, pair->deadline) : now);
            finish_step(trading, pair->symbol, step);
            keep = !step.ended;
        } else if (auto* wait = std::get_if<CloseWaitOp>(&op); wait && looked_at(wait->sequence)) {
            auto const step = advance_close_wait(
                *wait, lookup, held_position(trading), ids, timed_out ? std::max(now, wait->deadline) : now);
            finish_step(trading, wait->symbol, step);
            // Cancel watches have no sequence number, so a pass meant for one timed operation
            // leaves them alone.
            keep = !step.ended;
        } else if (auto* watch = std::get_if<CancelWatchOp>(&op); watch && !sequence) {
            bool done = false;
            send_commands(trading, advance_cancel_watch(*watch, lookup, done).commands);
            keep = !done;
        }
        if (keep)
            kept.push_back(std::move(op));
    }
    // Operations begun meanwhile follow those that stay.
    for (auto& added : trading.ops)
        kept.push_back(std::move(added));
    trading.ops = std::move(kept);
    cx.notify();
}

} // namespace kovex::features::chart_trading

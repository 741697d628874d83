// The ladder's order actions: staging or sending an order, the market and quote buttons, price
// cells, cancels by level and all (Cancel all with one notice of what its cancels did), flatten
// and reverse, the keyboard commands with the armed cancel and its lapse, and moving a level's
// working orders to another price.
#include <kovex/features/active_trader/active_trader_view.h>

#include <kovex/core/format.h>
#include <kovex/core/orders/order_label.h>
#include <kovex/core/orders/order_request.h>
#include <kovex/core/orders/working_orders.h>
#include <kovex/features/order_ticket/window_click_watch.h>
#include <kovex/features/shared/activating_click.h>
#include <kovex/kit/prim/notification.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kovex::features::active_trader {

namespace {

// An absent value, NaN, an infinity, zero and a negative number all fail, so a caller may
// dereference the price after a true result.
bool positive_finite(std::optional<double> value)
{
    return value && std::isfinite(*value) && *value > 0;
}

void notify_user(gui::Window& window, std::string message, gui::App& app)
{
    auto notice = kit::new_notification();
    notice.message = std::move(message);
    kit::push_notification(window, std::move(notice), app);
}

std::string dollars(double price)
{
    return core::format_opt_fixed(price, 2);
}

// The armed cancel lapses unless something changed the view's revision in the meantime.
gui::Task<> lapse_armed_cancel(gui::WeakEntity<ActiveTraderView> view, std::uint64_t captured, gui::App& app)
{
    // The weak handle and the captured revision are parameters, so the coroutine frame holds its
    // own copies across the wait, and the timer does not keep the view alive.
    co_await gui::timer(armed_cancel_lapse);
    view.update(app, [&](ActiveTraderView& v, gui::Context<ActiveTraderView>& vcx) {
        // Say a cancel is armed at revision 7 and armed again later at revision 9. The first timer
        // still holds 7, so it cannot clear the newer cancel.
        if (v.revision != captured || !v.armed_cancel)
            return;
        v.armed_cancel.reset();
        ++v.revision;
        vcx.notify();
    });
}

// Call this after the revision has been raised for the arming; a later raise would make the timer
// ignore the cancel it was started for.
void start_lapse(ActiveTraderView& view, gui::Context<ActiveTraderView>& cx)
{
    auto const captured = view.revision;
    // The lambda is no coroutine itself: it hands its capture by value to lapse_armed_cancel. Were
    // it a coroutine, the capture would live in the lambda object and could be gone after the
    // wait.
    view.lapse_task = cx.spawn([captured](gui::WeakEntity<ActiveTraderView> weak, gui::App& app) {
        return lapse_armed_cancel(std::move(weak), captured, app);
    });
}

// Symbol and time in force come from the view, the rest from the caller. A market order passes no
// price, which leaves the limit price empty.
core::PlaceOrdRequest place_request(ActiveTraderView const& view, core::OrderSide side, core::OrderType type,
    std::optional<double> price, double quantity)
{
    core::OrderDraft draft;
    draft.symbol = view.symbol;
    draft.side = side;
    draft.order_type = type;
    draft.time_in_force = view.tif;
    draft.quantity = quantity;
    draft.limit_price = price;
    return core::to_place_order_request(draft, {}, std::nullopt);
}

// Copies the orders into commands before the first send, so the pointers into the orders store are
// no longer needed once sending begins. Nothing is entered in view.cancels, so the Cancel all
// tally does not count these.
void send_cancels(ActiveTraderView& view, std::vector<core::OrderRecord const*> const& orders)
{
    std::vector<net::NetCommand> commands;
    for (auto const* order : orders)
        commands.push_back(net::command::CancelOrder { core::clone_order(*order) });
    for (auto& command : commands)
        view.net.send(std::move(command));
}

// Fills the ticket's update form from the order and changes just the limit price. Empty when the
// order cannot be turned into an update draft.
std::optional<order_ticket::UpdatableOrder> ladder_update_form(core::OrderRecord const& order, double price)
{
    auto const draft = core::order_update_draft(order);
    if (!draft)
        return std::nullopt;
    return order_ticket::UpdatableOrder { .limit_price = price,
        .stop_price = draft->stop_price,
        .order_id = draft->id,
        .symbol = draft->symbol,
        .legs = {},
        .quantity = draft->quantity,
        .side = draft->side,
        .order_type = draft->order_type,
        .time_in_force = draft->time_in_force };
}

// An exit order hangs on the order by its client order id.
bool has_attached_exits(core::OrderRecord const& order, std::vector<core::OrderRecord> const& all)
{
    // Exits refer to their parent by client order id, so an order without one cannot be matched to
    // an exit.
    if (!order.cl_ord_id)
        return false;
    // Exits that are no longer working do not count, so a finished stop loss does not block a
    // move.
    for (auto const& other : all)
        if (other.parent_cl_ord_id && *other.parent_cl_ord_id == *order.cl_ord_id
            && ladder_working_status(other.status))
            return true;
    return false;
}

} // namespace

// The common gate for the ladder's market, quote, price cell, flatten and reverse orders. It
// either emits a ticket intent or sends the order to the network, and refuses silently if the
// order cannot stand.
void submit_ladder_order(ActiveTraderView& view, core::OrderSide side, core::OrderType type,
    std::optional<double> price, double quantity, LadderRoute route, gui::Context<ActiveTraderView>& cx)
{
    // Written as a negated comparison so that a NaN quantity is refused too. With the Ext time in
    // force, limit orders alone go through.
    if (!(quantity > 0) || view.symbol.empty()
        || (type != core::OrderType::Limit && view.tif == core::TimeInForce::Ext))
        return;
    // force_stage wins over auto send, so a caller can demand the ticket whatever the switch says.
    if (route.force_stage || !view.auto_send) {
        order_ticket::intent::StageOrder order;
        order.symbol = view.symbol;
        order.side = side;
        order.price = price;
        order.quantity = quantity;
        order.order_type = type;
        order.time_in_force = view.tif;
        order.may_route_to_entry = route.may_route_to_entry;
        cx.emit(ActiveTraderEvent { order_ticket::TicketIntent { std::move(order) } });
        return;
    }
    view.net.send(
        net::command::PlaceOrder { place_request(view, side, type, price, quantity), app::next_request_id() });
}

// The default route leaves the choice between staging and sending to the auto send switch.
void submit_market_order(ActiveTraderView& view, core::OrderSide side, gui::Context<ActiveTraderView>& cx)
{
    submit_ladder_order(view, side, core::OrderType::Market, std::nullopt, ladder_quantity(view, cx.app()), {}, cx);
}

// The order's side and the quote's side are independent, so a buy may be priced at the bid or at
// the ask. A missing or unusable price places no order.
void submit_quote_order(
    ActiveTraderView& view, core::OrderSide side, QuoteSide which, gui::Context<ActiveTraderView>& cx)
{
    auto const quote = ladder_quote(view, cx.app());
    if (!quote)
        return;
    auto const price = which == QuoteSide::Bid ? quote->quote.bid : quote->quote.ask;
    if (!positive_finite(price))
        return;
    submit_ladder_order(view, side, core::OrderType::Limit, price, ladder_quantity(view, cx.app()), {}, cx);
}

void click_price_cell(
    ActiveTraderView& view, std::int64_t cents, core::OrderSide side, gui::Context<ActiveTraderView>& cx)
{
    // Cents of 0 or less are no price to trade at.
    if (cents <= 0)
        return;
    submit_ladder_order(
        view, side, core::OrderType::Limit, cents_price(cents), ladder_quantity(view, cx.app()), {}, cx);
}

// Sends one cancel per linked list or single order and records which orders each cancel should
// end. apply_ladder_cancel_answer works through these records and shows one notice after the last
// answer.
void cancel_all_ladder_orders(ActiveTraderView& view, gui::WindowId window, gui::Context<ActiveTraderView>& cx)
{
    // A second press while answers are outstanding joins the running tally instead of starting a
    // new one. Orders already awaited are skipped below, so they are not cancelled or counted
    // twice.
    auto& cancels = view.cancels ? *view.cancels : view.cancels.emplace();
    cancels.window = window;
    auto const awaited = [&](core::OrderRecord const& order) {
        for (auto const& [request_id, ended] : cancels.awaited)
            if (std::find(ended.begin(), ended.end(), order.id) != ended.end())
                return true;
        return false;
    };
    // A linked list's entry or parent ends its members with it, so the list is cancelled
    // through it while it works, else through its first working member (the others one-cancel).
    std::vector<core::OrderRecord> heads;
    // Both vectors hold copies and must outlive the loop below, which works on references to their
    // records.
    std::vector<core::OrderRecord> others;
    auto const working = working_orders(view, cx.app());
    for (auto const* order : working) {
        if (awaited(*order))
            continue;
        bool const head = order->advanced_order_role == core::AdvancedOrderRole::Entry
            || order->advanced_order_role == core::AdvancedOrderRole::Parent;
        (head ? heads : others).push_back(*order);
    }
    for (auto const& order : core::working_orders_by_list(heads, others)) {
        std::vector<std::string> ended;
        // Collects the ids this one cancel accounts for. An entry with two working exits in the
        // same list gives one command and three ids. The list_id check comes first because two
        // orders without a list would otherwise compare equal.
        for (auto const* member : working)
            if (member->id == order.get().id || (order.get().list_id && member->list_id == order.get().list_id))
                ended.push_back(member->id);
        auto const request_id = app::next_request_id();
        // Recorded before the send, so the answer finds its entry.
        cancels.awaited.emplace(request_id, std::move(ended));
        view.net.send(net::command::CancelOrder { core::clone_order(order.get()), request_id });
    }
    // Nothing was sent and nothing is outstanding, so no answer would ever arrive to clear the
    // tally.
    if (cancels.awaited.empty())
        view.cancels.reset();
}

namespace {

// Brings both kinds of cancel outcome into one form. The refusal text is read only when ok is
// false.
struct CancelAnswer {
    std::uint64_t request_id { 0 };
    bool ok { false };
    std::string refusal;
};

// A rejected cancel and a request that failed both count as not ok. Failed requests for other
// operations, and unrelated events, give nullopt.
std::optional<CancelAnswer> cancel_answer(net::NetEvent const& event)
{
    if (auto const* result = std::get_if<net::event::OrderCancelResult>(&event))
        return CancelAnswer { result->request_id, result->ok, result->message.value_or("Cancel rejected") };
    if (auto const* failed = std::get_if<net::event::OrderRequestFailed>(&event);
        failed && failed->operation == net::OrderOperation::Cancel)
        return CancelAnswer { failed->request_id, false, "Cancel failed: " + failed->message };
    return std::nullopt;
}

std::string order_count(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " order" : " orders");
}

// Orders left working outrank the rest: 2 canceled and 1 left reads "Canceled 2 orders; 1 still
// working." followed by the first refusal. With none left and none canceled, the orders had ended
// by other means, so the notice is neutral.
kit::Notification cancels_notice(LadderCancels const& cancels)
{
    if (cancels.still_working > 0)
        return kit::error_notification("Canceled " + order_count(cancels.canceled) + "; "
            + std::to_string(cancels.still_working) + " still working. " + cancels.refusal.value_or(""));
    if (cancels.canceled == 0)
        return kit::info_notification("Those orders are no longer working.");
    return kit::success_notification("Canceled " + order_count(cancels.canceled));
}

} // namespace

// Settles one answer against the tally. Answers whose request id is not awaited, such as those to
// other cancels, are ignored.
void apply_ladder_cancel_answer(ActiveTraderView& view, net::NetEvent const& answer, gui::Context<ActiveTraderView>& cx)
{
    auto const read = cancel_answer(answer);
    if (!read || !view.cancels)
        return;
    auto& cancels = *view.cancels;
    auto const found = cancels.awaited.find(read->request_id);
    if (found == cancels.awaited.end())
        return;
    // The ids are moved out first because erase destroys the entry that holds them.
    auto const ended = std::move(found->second);
    cancels.awaited.erase(found);
    if (read->ok) {
        cancels.canceled += ended.size();
    } else {
        // An order its list's cancel, a fill or another cancel ended already is no failure.
        std::size_t left = 0;
        // Counts just those awaited orders that the store still shows as working.
        for (auto const* order : working_orders(view, cx.app()))
            left += static_cast<std::size_t>(std::count(ended.begin(), ended.end(), order->id));
        cancels.still_working += left;
        // The first refusal is kept, so later ones do not replace it in the notice.
        if (left > 0 && !cancels.refusal)
            cancels.refusal = read->refusal;
    }
    if (!cancels.awaited.empty())
        return;
    // Notice and window are copied out before the reset, which destroys the tally that the cancels
    // reference points to.
    auto const notice = cancels_notice(cancels);
    auto const window = cancels.window;
    view.cancels.reset();
    // The window may have closed while the answers were outstanding, in which case the notice is
    // dropped.
    if (auto* shown = cx.app().window(window))
        kit::push_notification(*shown, notice, cx.app());
    cx.notify();
}

// Cancels a level only if the press, the drawn cell and the store agree on the orders. Should an
// order join or leave the level between drawing and click, the ids differ and nothing is
// cancelled.
void cancel_ladder_level(ActiveTraderView& view, LadderCancelPress const& drawn, gui::Context<ActiveTraderView>& cx)
{
    // The exchange clears the recorded press on every path, so one press cannot serve two clicks.
    auto const pressed = std::exchange(view.cancel_press, std::nullopt);
    if (pressed != drawn)
        return;
    auto const orders = orders_at_level(working_orders(view, cx.app()), drawn.cents, drawn.side);
    if (order_ids(orders) != drawn.order_ids)
        return;
    send_cancels(view, orders);
}

namespace {

// Trades factor times the position's size against it at market. Long 300 with factor 1 sells 300;
// with factor 2 it sells 600, which leaves 300 short once filled. A zero position gives quantity
// 0, which submit_ladder_order refuses.
void close_position(ActiveTraderView& view, double factor, gui::Context<ActiveTraderView>& cx)
{
    auto const position = ladder_position(view, cx.app());
    if (!position)
        return;
    double const q = position->quantity;
    auto const side = q > 0 ? core::OrderSide::Sell : core::OrderSide::Buy;
    submit_ladder_order(
        view, side, core::OrderType::Market, std::nullopt, factor * std::abs(q), { .may_route_to_entry = false }, cx);
}

} // namespace

void flatten_position(ActiveTraderView& view, gui::Context<ActiveTraderView>& cx)
{
    close_position(view, 1, cx);
}

void reverse_position(ActiveTraderView& view, gui::Context<ActiveTraderView>& cx)
{
    close_position(view, 2, cx);
}

// Returns true when the command was taken and false for an unknown id or one that cannot act now,
// such as a cancel with no orders under the cursor.
bool handle_ladder_shortcut(ActiveTraderView& view, std::string_view id, gui::Context<ActiveTraderView>& cx)
{
    auto& app = cx.app();
    // Runs before the dispatch, so another command disarms the cancel even if it then returns
    // false. Pressing cancel_at_cursor again disarms and arms anew, with a fresh lapse.
    if (view.armed_cancel && id != "confirm_cancel")
        disarm_ladder_cancel(view, cx);
    if (id == "page_up" || id == "page_down" || id == "cursor_up" || id == "cursor_down") {
        std::int64_t const delta = id == "page_up" ? 10 : id == "page_down" ? -10 : id == "cursor_up" ? 1 : -1;
        move_ladder_cursor(view, delta, cx);
        return true;
    }
    if (id == "recenter") {
        recenter_ladder(view, cx);
        return true;
    }
    if (id == "toggle_tif") {
        // Any value other than Day, Ext included, turns into Day.
        view.tif = view.tif == core::TimeInForce::Day ? core::TimeInForce::Gtc : core::TimeInForce::Day;
        cx.notify();
        return true;
    }
    if (id == "buy_market" || id == "sell_market") {
        double const quantity = ladder_quantity(view, app);
        // Repeats the checks of submit_ladder_order because that method reports nothing back, and
        // the caller must learn that the key did nothing.
        if (!(quantity > 0) || view.symbol.empty() || view.tif == core::TimeInForce::Ext)
            return false;
        auto const side = id == "buy_market" ? core::OrderSide::Buy : core::OrderSide::Sell;
        // Keyboard market orders go to the ticket even with auto send on.
        submit_ladder_order(view, side, core::OrderType::Market, std::nullopt, quantity, { .force_stage = true }, cx);
        return true;
    }
    if (id == "buy_limit_at_cursor" || id == "sell_limit_at_cursor") {
        double const quantity = ladder_quantity(view, app);
        if (!view.ladder_top || !view.cursor || !(quantity > 0))
            return false;
        if (view.symbol.empty())
            return true;
        // Re-anchoring can leave the cursor outside the current rows, so the price is taken from
        // the nearest row that exists.
        auto const level = clamp_to_ladder(*view.cursor, *view.ladder_top);
        order_ticket::intent::StageOrder order;
        order.symbol = view.symbol;
        order.side = id == "buy_limit_at_cursor" ? core::OrderSide::Buy : core::OrderSide::Sell;
        order.price = cents_price(level);
        order.quantity = quantity;
        order.order_type = core::OrderType::Limit;
        order.time_in_force = view.tif;
        order.may_route_to_entry = true;
        cx.emit(ActiveTraderEvent { order_ticket::TicketIntent { std::move(order) } });
        return true;
    }
    if (id == "cancel_at_cursor") {
        if (!view.ladder_top || !view.cursor)
            return false;
        auto const level = clamp_to_ladder(*view.cursor, *view.ladder_top);
        auto const levels = working_order_levels(working_orders(view, app));
        // Levels hold only remaining quantity above 0, so a row without any cannot be armed.
        if (!levels.buy.contains(level) && !levels.sell.contains(level))
            return false;
        view.armed_cancel = level;
        // The revision rises before start_lapse captures it; in the other order the timer would
        // see a mismatch and the cancel would not lapse.
        ++view.revision;
        start_lapse(view, cx);
        cx.notify();
        return true;
    }
    if (id == "confirm_cancel") {
        // The cursor must still stand on the armed level, so the confirmation applies to the price
        // the user was asked about.
        if (!view.armed_cancel || !view.ladder_top || !view.cursor
            || *view.armed_cancel != clamp_to_ladder(*view.cursor, *view.ladder_top))
            return false;
        auto const level = *view.armed_cancel;
        view.armed_cancel.reset();
        ++view.revision;
        // Orders are read afresh, so the cancels go to what works at this level now, on both
        // sides, not to a list remembered from the arming.
        auto const working = working_orders(view, app);
        send_cancels(view, orders_at_level(working, level, core::OrderSide::Buy));
        send_cancels(view, orders_at_level(working, level, core::OrderSide::Sell));
        cx.notify();
        return true;
    }
    if (id == "qty_preset_next" || id == "qty_preset_prev") {
        step_qty_preset(view, id == "qty_preset_next" ? 1 : -1, cx);
        return true;
    }
    return false;
}

// Moves a level's limit orders on one side to another price. With auto send on, replacements go
// out for the whole group; with it off, a single order is handed to the ticket. A notice explains
// most refusals.
void move_working_orders(ActiveTraderView& view, core::OrderSide side, std::int64_t from, std::int64_t to,
    gui::Window& window, gui::Context<ActiveTraderView>& cx)
{
    auto& app = cx.app();
    if (to < 1 || from == to)
        return;
    auto const& orders_store = view.stores.orders.read(app);
    // Until both snapshots have arrived the order list may be incomplete, so an empty level would
    // prove nothing.
    if (!orders_store.snapshot_received || !view.stores.positions.read(app).snapshot_received) {
        notify_user(window, "Orders and positions are still loading. Try again in a moment.", app);
        return;
    }
    auto const moving = orders_at_level(working_orders(view, app), from, side);
    if (moving.empty()) {
        notify_user(window, "Those orders are no longer working.", app);
        return;
    }
    // One order of another type refuses the whole group, so a level is not split by a partial
    // move.
    for (auto const* order : moving)
        if (ladder_order_type(*order) != core::OrderType::Limit) {
            notify_user(window,
                "Only limit orders move on the ladder. Change stop orders from the chart or Order History.", app);
            return;
        }
    double const price = cents_price(to);
    if (auto const quote = ladder_quote(view, app)) {
        // A buy moved to 10.05 is across when the ask is 10.05 or lower; with the ask at 10.06 it
        // may rest. Sells mirror this against the bid. Without a usable price on the opposite side
        // the test does not stop the move.
        bool const across = side == core::OrderSide::Buy
            ? positive_finite(quote->quote.ask) && *quote->quote.ask <= price
            : positive_finite(quote->quote.bid) && price <= *quote->quote.bid;
        if (across) {
            notify_user(window,
                "$" + dollars(price)
                    + " is across the spread, so the order would fill at once. Place a new order to take the market.",
                app);
            return;
        }
    }
    if (!view.auto_send) {
        if (moving.size() > 1) {
            notify_user(window,
                std::to_string(moving.size()) + " orders rest at $" + dollars(cents_price(from))
                    + ". Turn on Auto send to move them together, or change them one at a time in Order History.",
                app);
            return;
        }
        auto form = ladder_update_form(*moving.front(), price);
        if (!form) {
            notify_user(window, "This order can't be changed. Cancel it and place a new one.", app);
            return;
        }
        cx.emit(ActiveTraderEvent {
            order_ticket::TicketIntent { order_ticket::intent::UpdateOrder { std::move(*form) } } });
        return;
    }
    // Replacements are built and checked in full before the first is sent, so a refusal at the
    // third order leaves the first two where they were.
    std::vector<net::command::ReplaceOrder> replaces;
    for (auto const* order : moving) {
        if (has_attached_exits(*order, orders_store.orders)) {
            notify_user(window,
                "This order has a take profit or stop loss attached. Move it on the chart so its exits move with it.",
                app);
            return;
        }
        auto const draft = core::order_update_draft(*order);
        if (!draft) {
            notify_user(window, "This order can't be changed. Cancel it and place a new one.", app);
            return;
        }
        if (draft->limit_price && price_cents(*draft->limit_price) == to)
            return;
        core::ReplaceDraft replace;
        replace.symbol = draft->symbol;
        replace.side = draft->side;
        replace.order_type = draft->order_type;
        replace.time_in_force = draft->time_in_force;
        replace.quantity = draft->quantity;
        replace.limit_price = price;
        replace.stop_price = draft->stop_price;
        replace.orig_cl_ord_id = draft->cl_ord_id;
        // The 0 is a placeholder; real request ids are drawn in the send loop, once no refusal is
        // possible.
        replaces.push_back({ core::to_replace_request(replace, {}), 0 });
    }
    for (auto& replace : replaces) {
        replace.request_id = app::next_request_id();
        view.net.send(std::move(replace));
    }
}

// Keyboard clicks pass. When staging, the second click of a double click is dropped so one order
// is not staged twice. When sending, quick repeated clicks count, but the click that activated the
// window does not.
bool ladder_click_passes(ActiveTraderView const& view, gui::ClickEvent const& event, bool activating)
{
    if (event.keyboard)
        return true;
    if (!view.auto_send)
        return event.click_count() <= 1;
    return !activating;
}

void on_price_cell_click(ActiveTraderView& view, gui::ClickEvent const& event, std::int64_t cents, core::OrderSide side,
    gui::Context<ActiveTraderView>& cx)
{
    // The flag was set by note_ladder_press on mouse down, which has to run before the click
    // arrives.
    if (ladder_click_passes(view, event, view.click_watch.activating))
        click_price_cell(view, cents, side, cx);
}

void note_ladder_press(ActiveTraderView& view, gui::MouseDownEvent const& event, gui::Window& window, gui::App& app)
{
    // Taken on its own line so that it runs on every press, whatever the second test says. The
    // flag is overwritten each time and does not carry over to a later press.
    bool const own = order_ticket::take_activating_click(view.click_watch, order_ticket::click_watch_now(app));
    // A popped-out ladder's window root has already recorded whether this press activated it.
    view.click_watch.activating = own || is_activating_click(window.id(), event.position);
}

} // namespace kovex::features::active_trader

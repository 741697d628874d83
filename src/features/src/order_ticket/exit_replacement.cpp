// The protect save: cancelling a held position's working exits, waiting for the orders store to
// confirm them, and placing the new exits.
#include <kovex/features/order_ticket/exit_replacement.h>

#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_submit.h>
#include <kovex/features/order_ticket/ticket_validation.h>

#include <kovex/core/linked_orders/advanced_order.h>
#include <kovex/core/orders/order_successor.h>
#include <kovex/core/orders/working_orders.h>

#include <algorithm>
#include <utility>

namespace kovex::features::order_ticket {

namespace {

// Fill quantities are doubles, so a difference of up to 1e-9 counts as no change: 2 against
// 2.0000000005 is the same fill, 2 against 3 is a new one.
constexpr double quantity_tolerance = 1e-9;

bool contains(std::vector<std::string> const& list, std::string const& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Compares with the filled quantity noted when the save began, so fills from before the save don't
// count. An exit noted at 40 that still shows 40 gives false, and one that shows 50 gives true.
// The Filled status is enough by itself.
bool has_filled(core::OrderRecord const& order, OldExit const& old)
{
    return order.status == core::OrderStatus::Filled
        || order.filled_quantity > old.filled_quantity + quantity_tolerance;
}

// Notes the order's id and its list's id along with the cancel. continue_wait reads both lists on
// its later passes, so without these notes it would send the same cancel again at each change of
// the orders store.
void send_cancel(ExitReplacement& replacement, core::OrderRecord const& order, app::NetworkPort const& net)
{
    replacement.cancelled_ids.push_back(order.id);
    if (order.list_id)
        replacement.cancelled_groups.push_back(*order.list_id);
    net.send(net::command::CancelOrder { core::clone_order(order) });
}

// Follows the exits that give_up_exit_replacement handed over. Each call judges them afresh and
// changes nothing until no exit found is still open; then the watch ends with at most one notice.
void watch_abandoned_exits(OrderTicket& ticket, gui::Context<OrderTicket>& cx)
{
    auto const& orders = ticket.stores.orders.read(cx.app()).orders;
    if (ticket.abandoned_exits->exits.empty() || orders.empty()) {
        ticket.abandoned_exits.reset();
        return;
    }
    bool filled = false;
    bool cancelled = false;
    for (auto const& old : ticket.abandoned_exits->exits) {
        // A replaced exit works on under its newer id: the watch follows it there.
        auto const* order = core::current_order(orders, old.order_id);
        if (!order)
            continue;
        // One exit still open keeps the whole watch for the next store change, so a pair of exits
        // is told about once and not one by one.
        if (!core::order_has_ended(order->status))
            return;
        filled = filled || has_filled(*order, old);
        cancelled = cancelled || order->status == core::OrderStatus::Canceled;
    }
    // Taken out before the reset, which destroys the string.
    auto const symbol = std::move(ticket.abandoned_exits->symbol);
    ticket.abandoned_exits.reset();
    std::string text;
    // A fill goes before a cancel, because it changes the position itself. With one exit filled
    // and the other cancelled, the user reads about the fill. Exits that ended in another way give
    // no notice.
    if (filled)
        text = "An old " + symbol + " exit filled after the save gave up waiting. Check the position.";
    else if (cancelled)
        text = "The old " + symbol
            + " exits have now been cancelled. The position has no exits until you save new ones.";
    else
        return;
    // The event gets a copy of the text and must be made first, as the next line moves the string
    // away.
    cx.emit(TicketEvent { ticket_event::Notification { text } });
    ticket.notice = std::move(text);
}

// One pass of the wait, run at each change of the orders store. A fill stops the replacement, then
// missing cancels go out, then an exit still open holds the wait, and only after that are the new
// exits checked and sent. The caller makes sure that exit_replacement is set.
void continue_wait(OrderTicket& ticket, gui::Context<OrderTicket>& cx)
{
    // The ticket has left the cancelling stage by another way, so the wait ends without a notice
    // and places nothing.
    if (!std::holds_alternative<stage::CancellingExits>(ticket.stage)) {
        ticket.exit_replacement.reset();
        return;
    }
    auto& replacement = *ticket.exit_replacement;
    auto const& orders = ticket.stores.orders.read(cx.app()).orders;
    bool filled = false;
    bool open = false;
    // Cancels are collected first and sent after the loop: a fill found on a later exit must stop
    // the pass before another cancel goes out.
    std::vector<core::OrderRecord const*> queued;
    for (auto const& old : replacement.old_exits) {
        // Followed through its replacing orders, so that a replaced exit's successor is
        // cancelled too and never works beside the new exits.
        auto const* order = core::current_order(orders, old.order_id);
        if (!order)
            continue;
        filled = filled || has_filled(*order, old);
        open = open || !core::order_has_ended(order->status);
        bool const grouped = order->list_id && contains(replacement.cancelled_groups, *order->list_id);
        // An exit that has neither ended nor a working status is waited for through open, but gets
        // no cancel.
        if (core::is_working_status(order->status) && !contains(replacement.cancelled_ids, order->id) && !grouped)
            queued.push_back(order);
    }
    if (filled) {
        ticket.exit_replacement.reset();
        fail_with_notice(ticket,
            "An exit filled while the old exits were being cancelled, so the new ones weren't placed. Check the "
            "position, then protect it again.",
            cx);
        return;
    }
    // The list is looked up again here because send_cancel adds to it during this loop. With two
    // queued members of list L1, the first sends the cancel and notes L1, and the second is
    // skipped.
    for (auto const* order : queued) {
        if (order->list_id && contains(replacement.cancelled_groups, *order->list_id))
            continue;
        send_cancel(replacement, *order, ticket.net);
    }
    if (open)
        return;
    // The plan is moved out and the replacement dropped before the check, so the timer's later
    // give_up_exit_replacement finds nothing to end.
    auto const plan = std::move(ticket.exit_replacement->plan);
    ticket.exit_replacement.reset();
    // Position and price may have moved during the wait, so the plan is checked once more just
    // before it is sent.
    if (auto const message = check_protect_exits(ticket, plan, cx.app())) {
        fail_with_notice(ticket,
            "The old exits were cancelled, but the new ones weren't placed: " + *message
                + ". The position has no exits.",
            cx);
        return;
    }
    ticket.replacing_exits = true;
    ticket.stage = stage::Sending {};
    send_new_exits(ticket, plan, cx);
}

} // namespace

// Takes the plan from the review or builds it from the fields, then either sends it at once or
// cancels the working exits first. In the second case continue_exit_replacement or the timer
// carries the save on.
void save_protect_exits(OrderTicket& ticket, gui::Context<OrderTicket>& cx)
{
    auto& app = cx.app();
    auto const* protect = protect_target(ticket.target);
    if (!protect)
        return;
    std::optional<ExitPlan> plan;
    // A save from the review sends the plan kept with it and doesn't read the fields again, but it
    // still checks that plan against the current position and price.
    if (std::holds_alternative<stage::Review>(ticket.stage) && ticket.pending_exit_plan) {
        plan = ticket.pending_exit_plan;
        if (auto message = check_protect_exits(ticket, *plan, app)) {
            ticket.stage = stage::Result { std::move(*message) };
            return;
        }
    } else {
        if (auto message = validate_ticket(ticket, app)) {
            ticket.stage = stage::Result { std::move(*message) };
            return;
        }
        plan = protect_exit_orders(ticket, app);
        if (!plan) {
            ticket.stage = stage::Result { "Turn on a take profit or a stop loss" };
            return;
        }
    }
    ticket.pending_exit_plan = plan;
    auto const exits = working_exits(ticket, app);
    // This save takes over the symbol's exits, so an older watch on them would give a notice out
    // of place. A watch on another symbol stays.
    if (ticket.abandoned_exits && ticket.abandoned_exits->symbol == protect->position.symbol)
        ticket.abandoned_exits.reset();
    if (exits.take_profits.empty() && exits.stop_losses.empty()) {
        ticket.stage = stage::Sending {};
        send_new_exits(ticket, *plan, cx);
        return;
    }
    ExitReplacement replacement { *plan, {}, {}, {} };
    for (auto const* list : { &exits.take_profits, &exits.stop_losses }) {
        // The filled quantity at this moment is the baseline that has_filled compares with later.
        for (auto const& order : *list)
            replacement.old_exits.push_back({ order.id, order.filled_quantity });
    }
    // One cancel per linked list: the broker ends the other members of an OCO pair with it.
    for (auto const& order : core::working_orders_by_list(exits.take_profits, exits.stop_losses))
        send_cancel(replacement, order.get(), ticket.net);
    // Each wait gets its own serial. If the timer of wait 4 fires during wait 5, the serials
    // differ and wait 5 goes on.
    ticket.replacement_counter += 1;
    ticket.replacement_serial = ticket.replacement_counter;
    ticket.exit_replacement = std::move(replacement);
    ticket.stage = stage::CancellingExits {};
    auto const serial = ticket.replacement_serial;
    // The timer isn't stopped when the wait ends early; give_up_exit_replacement then returns
    // without a change. The weak handle keeps the timer from holding the ticket alive.
    app.foreground().schedule_at(app.clock().now() + exit_cancel_wait, [weak = cx.weak_entity(), serial, &app] {
        weak.update(app,
            [serial](OrderTicket& t, gui::Context<OrderTicket>& tcx) { give_up_exit_replacement(t, serial, tcx); });
    });
}

// Returns the reason the plan can't be placed, or nothing when it can. The fixed texts have no
// full stop, since continue_wait puts one after the message and adds a sentence.
std::optional<std::string> check_protect_exits(OrderTicket const& ticket, ExitPlan const& plan, gui::App& app)
{
    auto const* protect = protect_target(ticket.target);
    if (!protect)
        return "The ticket was closed";
    auto const position = app::position_for_symbol(ticket.stores.positions.read(app), protect->position.symbol);
    // Goes by the positions store and not by the quantity kept in the target, so a position closed
    // since the ticket opened is noticed.
    if (!position || position->quantity == 0)
        return "You no longer hold this position";
    auto const price = ticket_quote_price(ticket, app);
    if (!price)
        return "There's no last trade for " + protect->position.symbol + " to check the exits against";
    core::PositionContext const context {
        .mark = price, .symbol = protect->position.symbol, .quantity = position->quantity
    };
    auto const issues = core::validate_ticket_order(plan, context);
    if (issues.empty())
        return std::nullopt;
    return core::fmt_advanced_order_issue(issues.front());
}

// A single protecting order and a linked group go out as different commands. std::get throws for a
// plan that is neither, so a new kind of plan needs its own branch here.
void send_new_exits(OrderTicket& ticket, ExitPlan const& plan, gui::Context<OrderTicket>& cx)
{
    auto const* protect = protect_target(ticket.target);
    if (!protect)
        return;
    ticket.sending_class = core::LinkKind::Single;
    auto const id = take_ticket_request_id(ticket, cx);
    if (auto const* single = std::get_if<core::ProtectingOrder>(&plan)) {
        auto const draft = core::request_draft_from_parts(protect->position, single->order);
        ticket.net.send(net::command::PlaceOrder { core::to_place_order_request(draft, {}, std::nullopt), id });
    } else {
        auto const& group = std::get<core::LinkedGroup>(plan);
        ticket.net.send(net::command::PlaceAdvancedOrder { core::build_advanced_order_wire(group, {}, {}), id });
    }
}

// Both can be present at once: a watch on one symbol's old exits may go on while the exits of
// another symbol are being replaced.
void continue_exit_replacement(OrderTicket& ticket, gui::Context<OrderTicket>& cx)
{
    if (ticket.abandoned_exits)
        watch_abandoned_exits(ticket, cx);
    if (ticket.exit_replacement)
        continue_wait(ticket, cx);
}

// Ends the wait only if it is still the one the timer was set for and the ticket is still
// cancelling.
void give_up_exit_replacement(OrderTicket& ticket, std::uint64_t serial, gui::Context<OrderTicket>& cx)
{
    if (!ticket.exit_replacement || ticket.replacement_serial != serial
        || !std::holds_alternative<stage::CancellingExits>(ticket.stage))
        return;
    auto replacement = std::move(*ticket.exit_replacement);
    ticket.exit_replacement.reset();
    std::string symbol;
    if (auto const* protect = protect_target(ticket.target))
        symbol = protect->position.symbol;
    // The watch gets the exits with their first baselines, so a fill that arrived during the wait
    // still counts. It takes the place of a watch already there.
    ticket.abandoned_exits = AbandonedExits { std::move(symbol), std::move(replacement.old_exits) };
    // The text says 10 seconds while the timer runs for exit_cancel_wait, so the two have to
    // change together.
    fail_with_notice(ticket,
        "The old exits haven't confirmed cancelled after 10 seconds, so the new ones weren't placed. Their cancels may "
        "still go through: check Orders before trying again.",
        cx);
    cx.notify();
}

} // namespace kovex::features::order_ticket

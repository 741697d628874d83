// The ticket's submit, review, preview and send flow and the handling of the answers.
#include <kovex/features/order_ticket/ticket_submit.h>

#include <kovex/features/order_ticket/child_contract.h>
#include <kovex/features/order_ticket/exit_replacement.h>
#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_labels.h>
#include <kovex/features/order_ticket/ticket_price_grid.h>
#include <kovex/features/order_ticket/ticket_pricing.h>
#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/features/order_ticket/ticket_validation.h>
#include <kovex/features/shared/order_labels.h>

#include <kovex/core/linked_orders/advanced_order.h>
#include <kovex/core/order_entry/order_entry_linked.h>
#include <kovex/core/orders/order_successor.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kovex::features::order_ticket {

namespace {

// The two stages in which a request is out. The timeout set by take_ticket_request_id acts only if
// the ticket is still in one of them.
bool waits_for_answer(TicketStage const& stage)
{
    return std::holds_alternative<stage::PreviewRequested>(stage) || std::holds_alternative<stage::Sending>(stage);
}

void show_review(OrderTicket& ticket, gui::Context<OrderTicket>& cx)
{
    ticket.stage = stage::Review {};
    // confirm_ticket_review measures its delay from this moment and refuses to act without it, so
    // each path into a review has to set it.
    ticket.review_shown_at = cx.app().clock().now();
    ticket.focus_review = true;
}

// The order as the server's bodies take it; the network side fills the account and client id.
core::PlaceOrdRequest place_request(core::OrderDraft const& draft)
{
    return core::to_place_order_request(draft, {}, std::nullopt);
}

// The problems show, and the first of them comes into view.
void refuse_submit(OrderTicket& ticket, gui::Window& window)
{
    ticket.show_field_errors = true;
    window.reveal(ticket.problem_anchor, problem_reveal_margin);
    // Only an old result is cleared, so that the form with its problems shows again; other stages
    // stay as they are.
    if (std::holds_alternative<stage::Result>(ticket.stage))
        ticket.stage = stage::Form {};
}

// The linked class's submission: the group's first order as the draft, the group to send.
tl::expected<PreparedSubmission, std::string> linked_submission(OrderTicket const& ticket, gui::App& app)
{
    if (auto const message = validate_ticket(ticket, app))
        return tl::unexpected(*message);
    auto group = build_linked_group(ticket, app);
    // The group must exist and be of the class the trader chose. A group that came out as another
    // kind, for instance because a child is missing, is refused instead of being sent as something
    // else.
    if (!group || !*group || linked_group_kind(**group) != ticket.order_class)
        return tl::unexpected(std::string("The linked order is not complete"));
    auto const orders = core::group_orders_with_roles(**group);
    if (orders.empty())
        return tl::unexpected(std::string("The linked order is not complete"));
    PreparedSubmission submission;
    // The draft is taken before the group is moved below, because the orders list refers to orders
    // inside the group.
    submission.draft = core::request_draft_for(orders.front().second.get());
    submission.advanced_group = std::move(**group);
    submission.order_class = ticket.order_class;
    return submission;
}

void close_child_searches(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    // The ids are gathered first and the searches closed afterwards, so the loop over the children
    // is not running while close_child_search changes the ticket.
    std::vector<std::uint64_t> open;
    for (auto const& child : ticket.linked_children)
        if (child.leg_search)
            open.push_back(child.id);
    for (auto const id : open)
        close_child_search(ticket, id, window, cx);
}

// The first problem of the group against the quotes as they are now.
std::optional<std::string> group_problem_now(
    OrderTicket const& ticket, core::LinkedGroup const& group, core::LinkKind order_class, gui::App& app)
{
    core::AdvancedOrderIssues issues;
    // An entry with exits is checked through the ticket's own exit plan; the other linked classes
    // are checked as a group against the ticket's quote book.
    if (order_class == core::LinkKind::Single || order_class == core::LinkKind::Bracket)
        issues = entry_group_plan(ticket, group, app);
    else
        issues = core::group_position_issues(group, ticket_quote_book(ticket, app));
    if (issues.empty())
        return std::nullopt;
    return core::fmt_advanced_order_issue(issues.front());
}

// Pairs the ticket's stage with the operation that failed. An empty label means the failure does
// not belong to what the ticket is waiting for, and apply_failed then ignores it.
std::string_view failure_label(TicketStage const& stage, net::OrderOperation operation)
{
    if (std::holds_alternative<stage::PreviewRequested>(stage) && operation == net::OrderOperation::Preview)
        return "Preview failed";
    if (std::holds_alternative<stage::Sending>(stage) && operation == net::OrderOperation::Place)
        return "Order failed";
    if (std::holds_alternative<stage::Sending>(stage) && operation == net::OrderOperation::Replace)
        return "Update failed";
    return {};
}

std::vector<MemberOutcome> member_outcomes(core::AdvancedOrderOutcome const& report)
{
    std::vector<MemberOutcome> members;
    for (auto const& line : report.orders)
        members.push_back({ line.role, line.status, line.detail });
    return members;
}

// Handles three outcomes: everything went in, only part of it went in, or nothing did. The middle
// one must not look like a plain rejection, or the trader might send the whole order again.
void apply_placed(
    OrderTicket& ticket, net::event::OrderPlaced const& placed, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    if (!std::holds_alternative<stage::Sending>(ticket.stage))
        return;
    // Both markers are taken and cleared before any branch, so whatever the outcome they cannot
    // colour the answer to a later order.
    bool const replacing = std::exchange(ticket.replacing_exits, false);
    auto const order_class = std::exchange(ticket.sending_class, core::LinkKind::Single);
    auto& app = cx.app();
    if (placed.ok) {
        ticket.stage = stage::Form {};
        // The snapshot also ends the building of a spread: while last_result is set,
        // add_option_leg gives the next contract a ticket of its own.
        ticket.last_result = snapshot_ticket(ticket, app);
        cx.emit(TicketEvent { ticket_event::Placed {} });
        return;
    }
    if (placed.report.went_in) {
        // For these two classes the group is either a position's exits or an entry with its exits,
        // so the target decides which message fits.
        if (order_class == core::LinkKind::Single || order_class == core::LinkKind::Bracket) {
            std::string const reason = placed.report.text.value_or(std::string(default_reject_reason()));
            if (protect_target(ticket.target)) {
                ticket.notice = "Only part of the exits went in (" + reason + "). Check Orders for what is working.";
            } else {
                ticket.notice = "The entry was placed, but its exits weren't (" + reason
                    + "). Protect the position once it fills.";
                // The entry is already in, so the exits are switched off and the children cleared;
                // submitting the form again would not carry them along.
                ticket.take_profit_input.enabled = false;
                ticket.stop_loss_input.enabled = false;
                clear_linked_children(ticket, window, cx);
            }
        } else {
            // Other classes have no fixed entry, so the message is put together from the status of
            // each member.
            auto const members = member_outcomes(placed.report);
            ticket.notice = partial_group_send_message(
                members, placed.report.text ? std::optional<std::string_view>(*placed.report.text) : std::nullopt);
            clear_linked_children(ticket, window, cx);
            sync_ticket_subscriptions(ticket, app);
        }
        ticket.stage = stage::Form {};
        ticket.last_result = snapshot_ticket(ticket, app);
        return;
    }
    std::string const message = placed.error.value_or("Order rejected");
    // By now the old exits are gone, so a rejection leaves the position bare. That is why it goes
    // through fail_with_notice, which reaches the trader even when the ticket is hidden.
    if (replacing) {
        fail_with_notice(ticket,
            "The old exits were cancelled, but the new ones were rejected: " + message + ". The position has no exits.",
            cx);
        return;
    }
    ticket.stage = stage::Result { message };
}

void apply_failed(OrderTicket& ticket, net::event::OrderRequestFailed const& failed, gui::Context<OrderTicket>& cx)
{
    auto const label = failure_label(ticket.stage, failed.operation);
    if (label.empty())
        return;
    // Cleared only after the label check, so a failure that is not the ticket's own leaves the
    // marker for the real answer.
    if (std::exchange(ticket.replacing_exits, false)) {
        fail_with_notice(ticket,
            "The old exits were cancelled, but the new ones failed: " + failed.message + ". The position has no exits.",
            cx);
        return;
    }
    std::string text = std::string(label) + ": " + failed.message;
    // The request went out and its answer was lost: sending again could order twice.
    if (failed.may_have_reached_broker)
        text += ". It may have gone in: check Orders before sending again.";
    ticket.stage = stage::Result { std::move(text) };
}

// The working order as an update changes it: its symbol, legs and side stay, the rest is the
// update's.
UpdatableOrder updated_terms(UpdatableOrder order, core::OrderDraft const& sent)
{
    // Works on its own copy, so the ticket's target keeps the old terms until the server accepts
    // the update.
    order.limit_price = sent.limit_price;
    order.stop_price = sent.stop_price;
    order.quantity = sent.quantity;
    order.order_type = sent.order_type;
    order.time_in_force = sent.time_in_force;
    return order;
}

// An accepted update: the ticket goes on changing the order as it now works, under the newer
// identifier when the orders store already knows the replacement.
void take_updated_terms(OrderTicket& ticket, gui::App& app)
{
    // The new terms travel inside the Sending stage, so this has to run before the stage is
    // replaced. A new order's Sending carries none and is left alone.
    auto* sending = std::get_if<stage::Sending>(&ticket.stage);
    if (!sending || !sending->update || !update_target(ticket.target))
        return;
    auto order = std::move(*sending->update);
    if (auto const* current = core::current_order(ticket.stores.orders.read(app).orders, order.order_id))
        order.order_id = current->id;
    ticket.target = target::Update { std::move(order) };
}

} // namespace

// Decides whether the settings allow a review to be left out. Saving exits needs no cost check;
// for anything else an unknown or non-finite estimate means the review stays.
bool review_may_be_skipped(OrderTicket const& ticket, std::optional<double> estimate)
{
    if (!ticket.skip_preview)
        return false;
    if (protect_target(ticket.target))
        return true;
    // The limit itself is still reviewed: with review_above at 1000, an estimate of 999.99 may
    // skip and 1000 may not.
    return estimate && std::isfinite(*estimate) && *estimate < ticket.review_above;
}

bool review_may_be_skipped(OrderTicket const& ticket, gui::App& app)
{
    if (!ticket.skip_preview)
        return false;
    // The estimate is worked out only when it matters; for a protect ticket the other overload
    // returns before it reads the value.
    return review_may_be_skipped(ticket, protect_target(ticket.target) ? std::nullopt : estimated_cost(ticket, app));
}

bool submit_skips_review(OrderTicket const& ticket, gui::App& app)
{
    // Two settings have to agree: the ticket is set to skip, and the order is one that may skip.
    return ticket.skips_review && review_may_be_skipped(ticket, app);
}

// Turns the form into a draft for a plain order, a spread or an update, or returns the first
// reason it cannot. The ticket is const and stays unchanged.
tl::expected<core::OrderDraft, std::string> build_single_order_draft(OrderTicket const& ticket, gui::App& app)
{
    if (auto const message = validate_ticket(ticket, app))
        return tl::unexpected(*message);
    auto const quantity = input_positive_number(ticket.quantity_input, app);
    if (!quantity)
        return tl::unexpected(std::string("Enter a quantity"));
    // Market and stop orders have no limit price, so text left in the price field does not reach
    // their draft.
    bool const priced = ticket.order_type == core::OrderType::Limit || ticket.order_type == core::OrderType::StopLimit;
    core::OrderDraft draft;
    draft.quantity = *quantity;
    draft.order_type = ticket.order_type;
    draft.time_in_force = ticket.time_in_force;
    if (priced)
        draft.limit_price = input_number(ticket.price_input, app);
    // An update takes its symbol, side and legs from the working order rather than the form, and
    // returns before the legs are marked again.
    if (auto const* update = update_target(ticket.target)) {
        auto const& order = update->order;
        draft.symbol = order.symbol;
        for (auto const& leg : order.legs)
            draft.legs.push_back(ticket_leg_draft(leg));
        draft.side = order.side;
        // The stop price is not editable here, so the order's own is carried over, and only while
        // the type still uses one. Changing a stop limit to a limit drops it.
        if ((ticket.order_type == core::OrderType::Stop || ticket.order_type == core::OrderType::StopLimit)
            && order.stop_price)
            draft.stop_price = order.stop_price;
        return draft;
    }
    // The legs are copied and marked against the positions held now, which may have changed since
    // the legs were added.
    auto legs = ticket.legs;
    mark_closing_legs(legs, ticket.stores.positions.read(app));
    draft.symbol = ticket.symbol;
    draft.side = legs.empty() ? ticket.side : legs.front().side;
    for (auto const& leg : legs)
        draft.legs.push_back(ticket_leg_draft(leg));
    if (legs.size() > 1)
        draft.routing_tag = "MNGD";
    return draft;
}

// Adds to the draft what the send and the later report need: the exits that go with the entry, and
// a reference price.
PreparedSubmission prepare_submission(core::OrderDraft draft, OrderTicket const& ticket, gui::App& app)
{
    PreparedSubmission submission;
    submission.draft = std::move(draft);
    submission.order_class = ticket.order_class;
    // Exits accompany new orders only. Once a group is set here, submit_ticket reviews the order
    // locally and send_prepared_order uses the advanced request.
    if (is_new_target(ticket.target)) {
        if (auto exits = entry_exit_orders(ticket, app)) {
            submission.advanced_group = std::move(exits->group);
            submission.take_profit_price = exits->take_profit_price;
            submission.stop_loss_price = exits->stop_loss_price;
        }
    }
    // The trader's own limit is the reference where there is one. Market and stop orders use the
    // live price, put on the price grid, and have no reference if there is no live price.
    bool const priced = ticket.order_type == core::OrderType::Limit || ticket.order_type == core::OrderType::StopLimit;
    if (priced) {
        submission.reference_price = input_number(ticket.price_input, app);
    } else if (auto const live = ticket_live_price(ticket, app)) {
        submission.reference_price = on_grid(*live, ticket_price_kind(ticket));
    }
    return submission;
}

// Makes a new id the one the ticket waits for and starts its time limit. A newer id replaces the
// older one, so answers to the earlier request no longer match.
std::uint64_t take_ticket_request_id(OrderTicket& ticket, gui::Context<OrderTicket>& cx)
{
    auto const id = app::next_request_id();
    ticket.pending_request_id = id;
    auto& app = cx.app();
    // The weak handle lets the ticket go away before the timer fires without being kept alive by
    // it.
    app.foreground().schedule_at(app.clock().now() + app::rest_time_limit(), [weak = cx.weak_entity(), id, &app] {
        weak.update(app, [id](OrderTicket& t, gui::Context<OrderTicket>& tcx) {
            // The timer is not cancelled when an answer arrives. It finds its id cleared or
            // replaced instead, and does nothing.
            if (t.pending_request_id != id || !waits_for_answer(t.stage))
                return;
            // Nothing is sent again: the request may have gone in.
            t.pending_request_id.reset();
            t.replacing_exits = false;
            t.sending_class = core::LinkKind::Single;
            fail_with_notice(t, std::string(no_answer_text), tcx);
            tcx.notify();
        });
    });
    return id;
}

void fail_with_notice(OrderTicket& ticket, std::string text, gui::Context<OrderTicket>& cx)
{
    // A hidden ticket cannot show its result, so the text also goes out as a notification. It is
    // copied there first, because the next step moves it into the stage.
    if (!ticket.ticket_shown)
        cx.emit(TicketEvent { ticket_event::Notification { text } });
    ticket.stage = stage::Result { std::move(text) };
}

// Handles the three targets in turn: a position's exits, an update, then a new order. Each either
// refuses with the field problems shown, sends at once, or stops at a review.
void submit_ticket(OrderTicket& ticket, bool skip_review, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    auto& app = cx.app();
    if (protect_target(ticket.target)) {
        // validate_ticket returns a message when something is wrong, so a value here means
        // refusal.
        if (validate_ticket(ticket, app)) {
            refuse_submit(ticket, window);
        } else {
            ticket.notice.reset();
            if (skip_review) {
                save_protect_exits(ticket, cx);
            } else {
                // The plan is kept for the review to show. Confirming does not pass it on;
                // save_protect_exits is called with the ticket alone.
                ticket.pending_exit_plan = protect_exit_orders(ticket, app);
                show_review(ticket, cx);
            }
        }
        cx.notify();
        return;
    }
    if (update_target(ticket.target)) {
        auto draft = build_single_order_draft(ticket, app);
        if (!draft) {
            refuse_submit(ticket, window);
        } else {
            ticket.notice.reset();
            auto submission = prepare_submission(std::move(*draft), ticket, app);
            if (skip_review) {
                send_order_update(ticket, std::move(submission), cx);
            } else {
                ticket.review_submission = std::move(submission);
                show_review(ticket, cx);
            }
        }
        cx.notify();
        return;
    }
    // Starts out as a failure, so a draft that cannot be built falls through to the refusal. The
    // error text is not used here; the trader sees the problems at the fields.
    tl::expected<PreparedSubmission, std::string> prepared = tl::unexpected(std::string());
    if (is_linked_class(ticket.order_class)) {
        prepared = linked_submission(ticket, app);
    } else if (auto draft = build_single_order_draft(ticket, app)) {
        prepared = prepare_submission(std::move(*draft), ticket, app);
    }
    if (!prepared) {
        refuse_submit(ticket, window);
        cx.notify();
        return;
    }
    ticket.notice.reset();
    // Done only once the order is accepted for sending or review. A refused submission leaves the
    // searches open for the trader to finish.
    close_child_searches(ticket, window, cx);
    if (skip_review) {
        send_prepared_order(ticket, std::move(*prepared), cx);
    } else if (!prepared->advanced_group) {
        ticket.stage = stage::PreviewRequested {};
        auto const id = take_ticket_request_id(ticket, cx);
        // The request is built from the draft before the next line moves the submission away. That
        // submission is kept so that confirming sends what was previewed, not what the form says
        // later.
        ticket.net.send(net::command::PreviewOrder { place_request(prepared->draft), id });
        ticket.review_submission = std::move(*prepared);
    } else {
        // A linked order is reviewed here; the server previews plain orders only.
        ticket.review_submission = std::move(*prepared);
        show_review(ticket, cx);
    }
    cx.notify();
}

// Sends what was reviewed, and is the common way out of both the server preview and the local
// review.
void confirm_ticket_review(OrderTicket& ticket, gui::Context<OrderTicket>& cx)
{
    auto& app = cx.app();
    // A confirm that comes too soon after the review appears is ignored, so a double click on
    // submit does not also confirm.
    if (!ticket.review_shown_at || app.clock().now() - *ticket.review_shown_at < review_confirm_delay)
        return;
    // Clearing the time makes a second confirm return at the check above, so one review sends at
    // most once.
    ticket.review_shown_at.reset();
    if (protect_target(ticket.target)) {
        save_protect_exits(ticket, cx);
        cx.notify();
        return;
    }
    // The submission is taken out of the ticket whichever branch follows; if it is already gone,
    // the trader is asked to review again and nothing is sent.
    auto submission = std::exchange(ticket.review_submission, std::nullopt);
    if (update_target(ticket.target)) {
        if (!submission)
            ticket.stage = stage::Result { "Review the update again before sending it" };
        else
            send_order_update(ticket, std::move(*submission), cx);
    } else if (!submission) {
        ticket.stage = stage::Result { "Review the order again before placing it" };
    } else if (submission->advanced_group) {
        // Prices may have moved while the review was open, so a group is checked again just before
        // it is sent.
        if (auto problem = group_problem_now(ticket, *submission->advanced_group, submission->order_class, app))
            ticket.stage = stage::Result { std::move(*problem) };
        else
            send_prepared_order(ticket, std::move(*submission), cx);
    } else {
        send_prepared_order(ticket, std::move(*submission), cx);
    }
    cx.notify();
}

void back_to_form(OrderTicket& ticket, gui::Context<OrderTicket>& cx)
{
    ticket.stage = stage::Form {};
    // Without a pending id, an answer or timeout for the abandoned request no longer matches and
    // is dropped.
    ticket.pending_request_id.reset();
    ticket.pending_exit_plan.reset();
    ticket.review_submission.reset();
    ticket.review_shown_at.reset();
    // A review left before it was drawn no longer takes the focus.
    ticket.focus_review = false;
    cx.notify();
}

// Sends a new order, plain or grouped. The stage and the record of what was sent are in place
// before the request leaves, since the answer is judged by them.
void send_prepared_order(OrderTicket& ticket, PreparedSubmission submission, gui::Context<OrderTicket>& cx)
{
    ticket.stage = stage::Sending {};
    // Kept apart from the form, whose fields can change after the send. A submission from
    // linked_submission sets no exit or reference prices, so only its quantity is filled.
    ticket.sent_prices = SentPrices { submission.take_profit_price, submission.stop_loss_price,
        submission.reference_price, submission.draft.quantity };
    ticket.sending_class = submission.order_class;
    auto const id = take_ticket_request_id(ticket, cx);
    // A group is sent as one advanced request and its draft is not sent separately.
    if (!submission.advanced_group)
        ticket.net.send(net::command::PlaceOrder { place_request(submission.draft), id });
    else
        ticket.net.send(net::command::PlaceAdvancedOrder {
            core::build_advanced_order_wire(*submission.advanced_group, {}, {}), id });
}

// Asks to replace a working order, after checking in the orders store that it can still be
// changed. It may have filled or been cancelled while the form was open.
void send_order_update(OrderTicket& ticket, PreparedSubmission submission, gui::Context<OrderTicket>& cx)
{
    auto const* update = update_target(ticket.target);
    if (!update)
        return;
    auto const& orders = ticket.stores.orders.read(cx.app()).orders;
    // A replaced order is judged, and changed, through the order that carries it now.
    auto const* current = core::current_order(orders, update->order.order_id);
    std::optional<core::OrderStatus> status;
    if (current)
        status = current->status;
    // An order the store does not know has no status and so counts as not workable.
    bool const workable = status
        && (*status == core::OrderStatus::PendingNew || *status == core::OrderStatus::New
            || *status == core::OrderStatus::PartiallyFilled || *status == core::OrderStatus::Replaced);
    if (!workable) {
        ticket.stage = stage::Result { order_not_updatable_reason(status) };
        return;
    }
    // A workable status implies that the order was found, so the pointer is not null from here on.
    // The client id is preferred and the order's id stands in when there is none.
    std::string const target_id = current->cl_ord_id.value_or(current->id);
    // The accepted terms are worked out now, while the draft is still whole; it is moved into the
    // request below.
    ticket.stage = stage::Sending { updated_terms(update->order, submission.draft) };
    ticket.sent_prices.reset();
    ticket.sending_class = core::LinkKind::Single;
    auto const id = take_ticket_request_id(ticket, cx);
    core::ReplaceDraft draft;
    // Fills only the OrderDraft part of the replacement; the field that names the order to replace
    // is set separately.
    static_cast<core::OrderDraft&>(draft) = std::move(submission.draft);
    draft.orig_cl_ord_id = target_id;
    ticket.net.send(net::command::ReplaceOrder { core::to_replace_request(draft, {}), id });
}

// Entry point for the network's answers. It first matches the request id and then checks the
// stage, so an answer changes the ticket only if the ticket still waits for it.
void apply_order_result(
    OrderTicket& ticket, net::NetEvent const& answer, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    // Stays empty for events other than the four order answers, and those are ignored.
    std::optional<std::uint64_t> answered;
    std::visit(
        [&](auto const& event) {
            using E = std::decay_t<decltype(event)>;
            if constexpr (
                std::is_same_v<E,
                    net::event::
                        OrderPreviewResult> || std::is_same_v<E, net::event::OrderPlaced> || std::is_same_v<E, net::event::OrderReplaced> || std::is_same_v<E, net::event::OrderRequestFailed>)
                answered = event.request_id;
        },
        answer);
    // A ticket with nothing pending compares unequal to any id, so late answers after a timeout or
    // a return to the form stop here.
    if (!answered || ticket.pending_request_id != answered)
        return;
    // Cleared before the answer is handled, so the same answer arriving twice is applied once and
    // the running timer has nothing left to do.
    ticket.pending_request_id.reset();
    if (auto const* preview = std::get_if<net::event::OrderPreviewResult>(&answer)) {
        if (std::holds_alternative<stage::PreviewRequested>(ticket.stage)) {
            ticket.stage = stage::Preview { preview->costs };
            // A preview is confirmed like a local review, so it starts the same delay.
            ticket.review_shown_at = cx.app().clock().now();
            ticket.focus_review = true;
        }
    } else if (auto const* placed = std::get_if<net::event::OrderPlaced>(&answer)) {
        apply_placed(ticket, *placed, window, cx);
    } else if (auto const* replaced = std::get_if<net::event::OrderReplaced>(&answer)) {
        if (std::holds_alternative<stage::Sending>(ticket.stage)) {
            if (replaced->ok) {
                // Must come before the stage changes, as the new terms are read out of Sending.
                // The next edit then starts from the order as it now works.
                take_updated_terms(ticket, cx.app());
                ticket.stage = stage::Form {};
                ticket.last_result = snapshot_ticket(ticket, cx.app());
                cx.emit(TicketEvent { ticket_event::Placed {} });
            } else {
                // A refused update leaves the target as it was, with the order's old terms.
                ticket.stage = stage::Result { replaced->error.value_or("The order could not be updated") };
            }
        }
    } else if (auto const* failed = std::get_if<net::event::OrderRequestFailed>(&answer)) {
        apply_failed(ticket, *failed, cx);
    }
    cx.notify();
}

} // namespace kovex::features::order_ticket

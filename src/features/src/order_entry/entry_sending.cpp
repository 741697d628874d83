// The order entry's review and sending, with the answers that come back onto the rows.
#include <kovex/features/order_entry/entry_sending.h>

#include <kovex/features/order_entry/entry_texts.h>
#include <kovex/features/shared/order_labels.h>

#include <kovex/core/linked_orders/advanced_order.h>
#include <kovex/core/order_entry/order_entry_linked.h>
#include <kovex/core/orders/order_defaults.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::order_entry {

namespace {

using core::EntryRow;

// Multi-leg plans list their rows here too, so this one test serves every kind of plan.
bool has_orders(SendPlan const& plan)
{
    return !plan.staged.rows.empty();
}

// Previews and placements both build their request here, so what is sent has the same form as what
// was previewed.
core::PlaceOrdRequest place_request(core::OrderDraft const& draft, std::string const& account)
{
    return core::to_place_order_request(draft, account, std::nullopt);
}

// The preview each order of a plan needs: one per row, or one for a multi-leg order.
std::vector<std::pair<RowId, core::OrderDraft const*>> previewed_orders(SendPlan const& plan)
{
    // The drafts are pointers into the plan, so the list must be used up before the plan is moved
    // or destroyed.
    std::vector<std::pair<RowId, core::OrderDraft const*>> orders;
    if (plan.staged.multileg_order) {
        // The single multi-leg draft is filed under its first row's id; review_send_allowed finds
        // its answer again under that same id.
        if (has_orders(plan))
            orders.emplace_back(plan.staged.rows.front().row_id, &*plan.staged.multileg_order);
        return orders;
    }
    for (auto const& sent : plan.staged.rows)
        orders.emplace_back(sent.row_id, &sent.order);
    return orders;
}

void problems_in_grid(OrderEntryView& view, gui::Context<OrderEntryView>& cx)
{
    // Returns to editing with the problems shown, which is where a plan without orders ends up.
    view.show_problems = true;
    view.stage = stage::Editing {};
    cx.notify();
}

// Every row whose contract the option data cannot confirm asks for it again at once.
void rerequest_missing_option_data(OrderEntryView& view, gui::App& app)
{
    for (auto const& [root, expiry] : entry_option_requests(view.rows, view.option_data))
        request_option_data(view, root, expiry ? std::optional<std::string_view>(*expiry) : std::nullopt,
            std::chrono::steady_clock::duration::zero(), app);
}

// Starts a review of the plan. `changed` marks a review opened again because the orders differ
// from those confirmed, and it travels through Previewing into Review.
void request_review(OrderEntryView& view, SendPlan plan, bool changed, gui::Context<OrderEntryView>& cx)
{
    if (!has_orders(plan)) {
        problems_in_grid(view, cx);
        return;
    }
    // Linked groups are not previewed: the review opens at once with no entries, and
    // review_send_allowed lets such a plan through without them.
    if (plan.staged.linked_group) {
        view.stage = stage::Review { std::move(plan), {}, cx.app().clock().now(), changed };
        view.focus_on_render = true;
        cx.notify();
        return;
    }
    RequestRows awaited;
    // Each request gets its own id, mapped to its row, so answers can arrive in any order. The
    // plan is moved into the stage only after this loop, as the drafts point into it.
    for (auto const& [row_id, draft] : previewed_orders(plan)) {
        auto const id = app::next_request_id();
        awaited.emplace(id, row_id);
        view.net.send(net::command::PreviewOrder { place_request(*draft, plan.staged.account_id), id });
    }
    view.stage = stage::Previewing { std::move(plan), std::move(awaited), {}, changed };
    cx.notify();
}

std::optional<core::EntryRow> row_copy(OrderEntryView const& view, RowId id)
{
    auto const* row = find_row(view, id);
    return row ? std::optional<core::EntryRow>(*row) : std::nullopt;
}

std::vector<EntryRow> plan_rows(OrderEntryView const& view, SendPlan const& plan)
{
    // Rows that are no longer in the entry are skipped, so the result can be shorter than the
    // plan.
    std::vector<EntryRow> rows;
    for (auto const& sent : plan.staged.rows)
        if (auto row = row_copy(view, sent.row_id))
            rows.push_back(std::move(*row));
    return rows;
}

// Applies all answers of a batch to the rows in one go and shows a summary if any row was left
// with a notice.
void finish_batch_send(OrderEntryView& view, std::vector<core::RowResult> const& results, std::size_t sent,
    gui::Context<OrderEntryView>& cx)
{
    view.stage = stage::Editing {};
    // Taken before the answers are applied, since applying them alters the rows and the refresh
    // compares against the state before.
    auto const before = resolve_entry_row_prices(view, cx.app());
    bool const were_empty = view.rows.empty();
    auto const counts = core::apply_row_results(view.rows, results);
    refresh_after_row_change(view, were_empty, before, cx);
    view.selected_row.reset();
    if (counts.noticed == 0) {
        view.show_problems = false;
        view.notice.reset();
    } else {
        view.show_problems = true;
        // The second figure is everything that did not go in: with 5 sent and 3 in, the summary
        // gets 3 and 2, along with how many are uncertain.
        view.notice = send_result_summary({ counts.went_in, sent - counts.went_in, counts.uncertain });
    }
    cx.notify();
}

// Writes the rows as they will be once the batch's answers so far are applied.
void stash_rows_after(OrderEntryView const& view, stage::SendingBatch const& batch, gui::App& app)
{
    // Works on a copy, because the view's own rows must stay untouched until the last answer, when
    // finish_batch_send applies all results at once. Only the stored panel runs ahead.
    auto rows = view.rows;
    (void)core::apply_row_results(rows, batch.results);
    store_entry_panel_rows(view, std::move(rows), app);
}

void record_batch_answer(
    OrderEntryView& view, std::uint64_t request_id, core::RowResult result, gui::Context<OrderEntryView>& cx)
{
    // Outside a batch the answer is dropped.
    auto* batch = std::get_if<stage::SendingBatch>(&view.stage);
    if (!batch)
        return;
    // The answered order leaves both the awaited list and the stash of sent entries, so neither
    // counts it as open any longer.
    batch->awaited.erase(request_id);
    batch->results.push_back(std::move(result));
    app::forget_sent_entry(app::entry_stash(cx.app()), request_id);
    stash_rows_after(view, *batch, cx.app());
    // Until the last answer the rows stay as sent: with three orders, the first two answers only
    // redraw and the third finishes the batch.
    if (!batch->awaited.empty()) {
        cx.notify();
        return;
    }
    // Taken out of the batch first, because finish_batch_send replaces the stage that holds it.
    auto const results = std::move(batch->results);
    auto const sent = batch->sent;
    finish_batch_send(view, results, sent, cx);
}

core::RowResult row_result(RowId row_id, core::SendOutcome const& outcome)
{
    auto const* failure = std::get_if<core::SendFailure>(&outcome);
    // Only a failure marked uncertain makes the row uncertain; a definite refusal or a success
    // does not.
    return core::RowResult { row_id, core::send_result_text(outcome), failure && failure->uncertain };
}

std::string group_notice_label(core::Grouping grouping)
{
    return std::string(core::grouping_name(grouping));
}

// Gives the text to show after a group's answer, or nothing when the whole group was placed.
std::optional<std::string> group_notice(SendPlan const& plan, net::NetEvent const& event)
{
    auto const label = group_notice_label(plan.staged.grouping);
    bool const multi_leg = plan.staged.multileg_order.has_value();
    if (auto const* failed = std::get_if<net::event::OrderRequestFailed>(&event)) {
        // A request that may have reached the broker is worded apart from one that was refused, as
        // its orders might be standing.
        if (failed->may_have_reached_broker)
            return group_send_failed_text(label, multi_leg, failed->message);
        return group_refused_text(label, multi_leg, failed->message);
    }
    // std::get throws on any other event. The caller comes here only once placement_outcome has
    // given a value, which leaves a placement as the sole remaining case.
    auto const& placed = std::get<net::event::OrderPlaced>(event);
    if (placed.ok)
        return std::nullopt;
    // Not ok and nothing in means a plain refusal. Not ok with something in means part of the
    // group stands, so each member is listed with its role, status and detail.
    if (!placed.report.went_in)
        return group_refused_text(label, multi_leg, std::nullopt);
    std::vector<MemberOutcome> members;
    for (auto const& line : placed.report.orders)
        members.push_back({ line.role, line.status, line.detail });
    return partial_group_send_message(
        members, placed.report.text ? std::optional<std::string_view>(*placed.report.text) : std::nullopt);
}

// After the group's answer (or the lack of one) was applied to the rows.
void finish_group_send(OrderEntryView& view, std::optional<std::string> notice, gui::Context<OrderEntryView>& cx)
{
    // Revalidated before storing, so the stored state follows the check of the changed rows.
    revalidate_entry_rows(view, false, cx.app());
    store_entry_panel_state(view, cx.app());
    sync_entry_subscriptions(view);
    request_missing_option_data(view, cx.app());
    // Read before the notice is moved away on the next step.
    view.show_problems = notice.has_value();
    view.notice = std::move(notice);
    view.selected_row.reset();
    cx.notify();
}

// The plan comes in separately because the stage that held it is replaced at once.
void apply_group_answer(OrderEntryView& view, SendPlan const& plan, core::SendOutcome const& outcome,
    std::optional<std::string> notice, gui::Context<OrderEntryView>& cx)
{
    view.stage = stage::Editing {};
    auto const applied = core::apply_send_outcome(view.rows, view.grouping, plan.staged, outcome);
    // Cells rewritten while applying the outcome are queued so that their editors load the new
    // text.
    view.pending_editor_refresh.insert(
        view.pending_editor_refresh.end(), applied.rewritten_cells.begin(), applied.rewritten_cells.end());
    // Uses the counts of the outcome just applied, so it has to follow that step.
    core::reset_multileg_after_send(view.leg_order, plan.staged, applied.counts, entry_order_defaults(view));
    finish_group_send(view, std::move(notice), cx);
}

// The answers still missing after the REST time limit: those rows may have gone in.
void give_up_waiting(OrderEntryView& view, std::uint64_t first_request_id, gui::Context<OrderEntryView>& cx)
{
    if (auto* batch = std::get_if<stage::SendingBatch>(&view.stage)) {
        // The first request id names the send. A timer left from an earlier send finds another id
        // here and does nothing.
        if (batch->first_request_id != first_request_id)
            return;
        // Copied because record_batch_answer erases from the original, and on the last answer
        // replaces the stage that holds it.
        auto const awaited = batch->awaited;
        for (auto const& [request_id, row_id] : awaited)
            record_batch_answer(view, request_id, core::RowResult { row_id, std::string(no_answer_text), true }, cx);
        return;
    }
    if (auto* group = std::get_if<stage::SendingGroup>(&view.stage)) {
        if (group->request_id != first_request_id)
            return;
        app::forget_sent_entry(app::entry_stash(cx.app()), group->request_id);
        std::vector<core::RowResult> results;
        // The results are collected while the group still exists; the assignment of Editing below
        // destroys it along with its plan. Each row is marked uncertain, since silence does not
        // show that an order stayed out.
        for (auto const& sent : group->plan.staged.rows)
            results.push_back({ sent.row_id, std::string(no_answer_text), true });
        view.stage = stage::Editing {};
        (void)core::apply_row_results(view.rows, results);
        finish_group_send(view, std::string(no_answer_text), cx);
    }
}

void watch_for_answers(std::uint64_t first_request_id, gui::Context<OrderEntryView>& cx)
{
    auto& app = cx.app();
    // The timer holds the view weakly, so a panel closed in the meantime is not kept alive. It
    // still fires after all answers have come, and give_up_waiting then finds no matching send.
    app.foreground().schedule_at(
        app.clock().now() + app::rest_time_limit(), [weak = cx.weak_entity(), first_request_id, &app] {
            weak.update(app, [first_request_id](OrderEntryView& view, gui::Context<OrderEntryView>& vcx) {
                give_up_waiting(view, first_request_id, vcx);
            });
        });
}

std::optional<core::SendOutcome> placement_outcome(net::NetEvent const& event)
{
    if (auto const* placed = std::get_if<net::event::OrderPlaced>(&event))
        return app::to_send_outcome(app::order_outcome::Placed { *placed });
    // Failures of other operations, such as a preview, give no outcome and are left alone.
    if (auto const* failed = std::get_if<net::event::OrderRequestFailed>(&event);
        failed && failed->operation == net::OrderOperation::Place)
        // A placement that failed on its way may stand at the broker.
        return core::SendOutcome(core::SendFailure { failed->message, true });
    return std::nullopt;
}

std::optional<std::uint64_t> placement_request_id(net::NetEvent const& event)
{
    // Accepts the same two events as placement_outcome, so the id and the outcome are found for
    // the same answers.
    if (auto const* placed = std::get_if<net::event::OrderPlaced>(&event))
        return placed->request_id;
    if (auto const* failed = std::get_if<net::event::OrderRequestFailed>(&event);
        failed && failed->operation == net::OrderOperation::Place)
        return failed->request_id;
    return std::nullopt;
}

void handle_preview_answer(OrderEntryView& view, net::NetEvent const& event, gui::Context<OrderEntryView>& cx)
{
    // Not tested for null: handle_entry_send_event calls this only in the Previewing stage.
    auto* previewing = std::get_if<stage::Previewing>(&view.stage);
    std::optional<std::uint64_t> request_id;
    std::optional<PreviewEntry> entry;
    if (auto const* result = std::get_if<net::event::OrderPreviewResult>(&event)) {
        request_id = result->request_id;
        // An id that is not awaited leaves the entry empty and the answer is ignored, for instance
        // one from a preview that was left earlier.
        if (auto found = previewing->awaited.find(*request_id); found != previewing->awaited.end())
            entry = PreviewEntry { found->second, result->costs };
    } else if (auto const* failed = std::get_if<net::event::OrderRequestFailed>(&event);
               failed && failed->operation == net::OrderOperation::Preview) {
        request_id = failed->request_id;
        // A failed preview counts as an answer too, with its message in place of costs. The review
        // can then open and show it, while review_send_allowed withholds the send.
        if (auto found = previewing->awaited.find(*request_id); found != previewing->awaited.end())
            entry = PreviewEntry { found->second, failed->message };
    }
    if (!entry)
        return;
    previewing->awaited.erase(*request_id);
    // Entries stand in order of arrival, not of rows, which is why they are looked up by row id
    // later.
    previewing->entries.push_back(std::move(*entry));
    if (previewing->awaited.empty()) {
        // Moved out first, because assigning the new stage destroys the object `previewing` points
        // to.
        auto done = std::move(*previewing);
        view.stage
            = stage::Review { std::move(done.plan), std::move(done.entries), cx.app().clock().now(), done.changed };
        view.focus_on_render = true;
    }
    cx.notify();
}

} // namespace

// Each order of the plan needs a preview that came back with costs and without errors. One
// missing, failed or faulty preview blocks the whole send.
bool review_send_allowed(stage::Review const& review)
{
    if (review.plan.staged.linked_group)
        return true;
    for (auto const& [row_id, draft] : previewed_orders(review.plan)) {
        auto const entry = std::find_if(review.entries.begin(), review.entries.end(),
            [&](PreviewEntry const& candidate) { return candidate.row_id == row_id; });
        if (entry == review.entries.end())
            return false;
        auto const* costs = std::get_if<core::PreviewCosts>(&entry->outcome);
        if (!costs || !costs->errors.empty())
            return false;
    }
    return true;
}

// Tells whether the send button may skip the review: one Single order without grouping problems,
// the preference to skip previews, and a known value below the limit. Whatever cannot be
// established falls back to the review.
bool quick_send_allowed(OrderEntryView const& view, gui::App& app)
{
    if (!rows_editable(view.stage) || view.grouping != core::Grouping::Single || view.rows.size() != 1
        || core::grouping_problems(view.grouping, view.rows))
        return false;
    auto const& row = view.rows.front();
    // A row marked this way has to go through the review.
    if (row.check_orders)
        return false;
    auto const& positions = view.stores.positions.read(app);
    // Option orders depend on the loaded positions; other kinds may go ahead without them.
    if ((!positions.snapshot_received || positions.load_failed) && core::is_option_kind(row.kind))
        return false;
    auto const defaults = entry_order_defaults(view);
    if (!defaults.skip_preview)
        return false;
    auto const reads = entry_market_reads(view, app);
    auto const contract = core::row_contract_symbol(row);
    if (!contract)
        return false;
    auto const order = core::row_order(row, reads.quote(*contract), reads.position(*contract), std::nullopt);
    if (!order)
        return false;
    auto const value = core::single_order_value(*order, build_quote_book(view.rows, reads));
    // A value that cannot be worked out, or is no number, is reviewed.
    if (!value || !std::isfinite(*value))
        return false;
    // The limit itself is reviewed: with a limit of 10,000 an order worth 9,999.99 goes straight
    // out and one worth 10,000 does not.
    return *value < core::order_defaults_review_above(defaults);
}

void refresh_quick_send(OrderEntryView& view, gui::App& app)
{
    // Keeps the answer in the view. press_entry_send asks for this stored answer and a fresh one,
    // so a quick send needs both to agree.
    view.quick_send = quick_send_allowed(view, app);
}

// Returns true when it has stopped the caller, with a Notice stage already set to say whether the
// positions are loading or failed.
bool positions_gate(OrderEntryView& view, gui::Context<OrderEntryView>& cx)
{
    auto const& positions = view.stores.positions.read(cx.app());
    if (positions.snapshot_received && !positions.load_failed)
        return false;
    // Linked groupings and option rows need the positions; a plain entry without either passes
    // even while they are missing.
    bool const needs = core::is_linked_grouping(view.grouping)
        || std::any_of(
            view.rows.begin(), view.rows.end(), [](EntryRow const& row) { return core::is_option_kind(row.kind); });
    if (!needs)
        return false;
    view.stage = stage::Notice { std::string(positions.load_failed ? positions_failed_text : positions_loading_text) };
    cx.notify();
    return true;
}

void press_entry_send(OrderEntryView& view, std::optional<ActivatingClick> click, gui::Context<OrderEntryView>& cx)
{
    // A click that only brought the window to the front does not send. Without a click, as when
    // called from elsewhere, the test is skipped.
    if (click && is_activating_click(click->window, click->press))
        return;
    // While a review is open, the same press confirms it.
    if (std::holds_alternative<stage::Review>(view.stage)) {
        confirm_entry_send(view, cx);
        return;
    }
    if (!rows_editable(view.stage))
        return;
    if (positions_gate(view, cx))
        return;
    // The fresh check catches prices or rows that changed since the stored answer; if either says
    // no, the press opens the review.
    if (view.quick_send && quick_send_allowed(view, cx.app())) {
        auto plan = build_send_plan(view, cx.app());
        if (!plan) {
            rerequest_missing_option_data(view, cx.app());
            view.show_problems = true;
            cx.notify();
            return;
        }
        send_entry_orders(view, std::move(*plan), cx);
        return;
    }
    open_entry_review(view, cx);
}

void open_entry_review(OrderEntryView& view, gui::Context<OrderEntryView>& cx)
{
    if (!rows_editable(view.stage))
        return;
    view.open_picker.reset();
    if (positions_gate(view, cx))
        return;
    auto plan = build_send_plan(view, cx.app());
    if (!plan) {
        rerequest_missing_option_data(view, cx.app());
        problems_in_grid(view, cx);
        return;
    }
    // The old notice goes only once a plan has been built.
    view.notice.reset();
    request_review(view, std::move(*plan), false, cx);
}

// Rebuilds the plan from the current rows and market and compares it with the reviewed one. If
// they match, the reviewed orders are sent; if not, a new review opens with the changed orders.
void confirm_entry_send(OrderEntryView& view, gui::Context<OrderEntryView>& cx)
{
    auto* review = std::get_if<stage::Review>(&view.stage);
    // A press within review_confirm_delay of the opening is ignored, so a second press made in
    // haste does not confirm an unread review.
    if (!review || cx.app().clock().now() - review->opened_at < review_confirm_delay)
        return;
    if (!review_send_allowed(*review))
        return;
    // A review opened again because prices moved shows the prices it will send: a feed that ticks
    // every second would otherwise move them again before any confirmation.
    bool const shows_moved_prices = review->changed;
    // Taken out before positions_gate, which may replace the stage and with it the review.
    auto reviewed = std::move(review->plan);
    if (positions_gate(view, cx))
        return;
    view.stage = stage::Editing {};
    // The rebuild uses the estimate of the reviewed plan, so the two plans are compared on the
    // same footing.
    auto const pin = plan_pinned_estimate(reviewed);
    auto rebuilt = build_send_plan(view, cx.app(), pin);
    // If the orders can no longer be built, nothing is sent: the reason is shown and the missing
    // option data is requested again.
    if (!rebuilt) {
        rerequest_missing_option_data(view, cx.app());
        view.stage = stage::Notice { plan_failure_text(rebuilt.error(), view.rows) };
        view.show_problems = true;
        cx.notify();
        return;
    }
    // What goes out is the reviewed plan and not the rebuilt one, so the orders sent are those
    // that were on screen.
    if (shows_moved_prices || core::same_send(reviewed.staged, rebuilt->staged)) {
        send_entry_orders(view, std::move(reviewed), cx);
        return;
    }
    // The new review should show current figures, so the plan is built once more without the pin.
    // If that fails, the pinned plan is kept.
    if (pin)
        if (auto unpinned = build_send_plan(view, cx.app()))
            rebuilt = std::move(unpinned);
    // Passing true lets the next confirmation send without another comparison of prices.
    request_review(view, std::move(*rebuilt), true, cx);
}

void leave_entry_review(OrderEntryView& view, gui::Context<OrderEntryView>& cx)
{
    // Stages that are sending cannot be left this way; they end with their answers or the time
    // limit.
    if (!std::holds_alternative<stage::Previewing>(view.stage) && !std::holds_alternative<stage::Review>(view.stage)
        && !std::holds_alternative<stage::Notice>(view.stage))
        return;
    view.stage = stage::Editing {};
    view.focus_on_render = false;
    cx.notify();
}

void send_entry_orders(OrderEntryView& view, SendPlan plan, gui::Context<OrderEntryView>& cx)
{
    if (!has_orders(plan)) {
        problems_in_grid(view, cx);
        return;
    }
    auto& app = cx.app();
    auto& stash = app::entry_stash(app);
    auto const now = app.clock().now();
    // This refers into the plan, so the plan may be moved only after the last use of it.
    auto const& account = plan.staged.account_id;
    if (plan.staged.linked_group || plan.staged.multileg_order) {
        auto const id = app::next_request_id();
        // The rows are stashed and the panel stored before the request goes out, so the record
        // exists by the time an answer can arrive.
        app::stash_sent_group(stash, view.panel_key, id, plan_rows(view, plan), plan.staged, view.leg_order, now);
        store_entry_panel_state(view, app);
        // A linked group goes out as one advanced order and a multi-leg order as one ordinary
        // order; both are answered under a single id.
        if (plan.staged.linked_group)
            view.net.send(net::command::PlaceAdvancedOrder {
                core::build_advanced_order_wire(*plan.staged.linked_group, account, std::nullopt), id });
        else
            view.net.send(net::command::PlaceOrder { place_request(*plan.staged.multileg_order, account), id });
        view.notice.reset();
        view.stage = stage::SendingGroup { std::move(plan), id };
        watch_for_answers(id, cx);
        cx.notify();
        return;
    }
    // Separate orders go out as one request per row, and the id of the first names the whole batch
    // for the timer.
    stage::SendingBatch batch;
    std::optional<std::uint64_t> first;
    for (auto const& sent : plan.staged.rows) {
        auto const id = app::next_request_id();
        if (!first) {
            first = id;
            batch.first_request_id = id;
        }
        batch.awaited.emplace(id, sent.row_id);
        if (auto row = row_copy(view, sent.row_id))
            app::stash_sent_row(stash, view.panel_key, id, std::move(*row), view.grouping, now);
        view.net.send(net::command::PlaceOrder { place_request(sent.order, account), id });
    }
    // Stays fixed while the awaited list shrinks, as the summary at the end needs the full count.
    batch.sent = plan.staged.rows.size();
    store_entry_panel_state(view, app);
    view.notice.reset();
    view.stage = std::move(batch);
    // `first` is set by now, because a plan without rows was turned away at the top.
    watch_for_answers(*first, cx);
    cx.notify();
}

void handle_entry_send_event(OrderEntryView& view, net::NetEvent const& event, gui::Context<OrderEntryView>& cx)
{
    // During a preview only preview answers matter, so the event goes no further.
    if (std::holds_alternative<stage::Previewing>(view.stage)) {
        handle_preview_answer(view, event, cx);
        return;
    }
    auto const request_id = placement_request_id(event);
    auto const outcome = placement_outcome(event);
    if (!request_id || !outcome)
        return;
    if (auto* batch = std::get_if<stage::SendingBatch>(&view.stage)) {
        auto const found = batch->awaited.find(*request_id);
        // An id this batch does not await belongs to another send and is ignored.
        if (found == batch->awaited.end())
            return;
        // The row id is read while the arguments are built, before record_batch_answer erases the
        // entry it comes from.
        record_batch_answer(view, *request_id, row_result(found->second, *outcome), cx);
        return;
    }
    if (auto* group = std::get_if<stage::SendingGroup>(&view.stage); group && group->request_id == *request_id) {
        app::forget_sent_entry(app::entry_stash(cx.app()), *request_id);
        // Moved out of the stage first, since apply_group_answer sets Editing and destroys the
        // group while the plan is still needed.
        auto const plan = std::move(group->plan);
        apply_group_answer(view, plan, *outcome, group_notice(plan, event), cx);
    }
}

} // namespace kovex::features::order_entry

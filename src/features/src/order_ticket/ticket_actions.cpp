// The ticket's user actions: class, side, type and duration choices, leg ratios, linked
// children and their searches, exit modes, the footer and review buttons and cancel.
#include <kovex/features/order_ticket/ticket_actions.h>

#include <kovex/features/order_ticket/child_contract.h>
#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_pricing.h>
#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/features/order_ticket/ticket_submit.h>
#include <kovex/features/shared/activating_click.h>
#include <kovex/features/shared/exit_offset_text.h>

#include <kovex/app/price/price_text_filter.h>
#include <kovex/core/accounts/positions.h>
#include <kovex/core/order_entry/price_input.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kovex::features::order_ticket {

namespace {

// Any side other than Buy comes back as Buy, so two calls in a row restore only Buy and Sell.
core::OrderSide flipped(core::OrderSide side)
{
    return side == core::OrderSide::Buy ? core::OrderSide::Sell : core::OrderSide::Buy;
}

// Acts only for the window recorded in window_handle; a call made with another window leaves the
// input subscriptions as they are.
void resubscribe_if_window(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    if (window.id() == ticket.window_handle)
        resubscribe_ticket_inputs(ticket, window, cx);
}

// The pointer points into the linked_children vector, so it must not be kept across an insertion
// or removal there. It is null when no child has the id.
LinkedChild* child_by_id(OrderTicket& ticket, std::uint64_t id)
{
    auto const found = std::find_if(ticket.linked_children.begin(), ticket.linked_children.end(),
        [id](LinkedChild const& child) { return child.id == id; });
    return found == ticket.linked_children.end() ? nullptr : &*found;
}

// The exit's value in mode `mode` that keeps its price; none without one.
std::optional<double> exit_offset_from_price(
    OrderTicket const& ticket, ExitKind kind, ExitMode mode, std::optional<double> price, std::optional<double> base)
{
    if (!price)
        return std::nullopt;
    auto const offset = core::offset_from_price(base, exit_side(ticket), kind, mode, *price);
    if (!offset.usable)
        return std::nullopt;
    return offset.value;
}

// The variant's position stands in for the stage, so a key press can remember where it began and
// be compared cheaply later.
std::size_t stage_index(TicketStage const& stage)
{
    return stage.index();
}

// These two numbers are positions in the TicketStage variant. Reordering or inserting alternatives
// there changes which stages accept a keyboard submit, so they must be updated together.
constexpr std::size_t form_index = 0;
constexpr std::size_t result_index = 4;

} // namespace

void set_order_class(
    OrderTicket& ticket, core::LinkKind order_class, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    if (!stage_is_editable(ticket.stage) || protect_target(ticket.target) || order_class == ticket.order_class)
        return;
    // A ticket with two or more legs can only be Single; every other class is turned down before
    // anything changes.
    if (ticket.legs.size() >= 2 && order_class != core::LinkKind::Single)
        return;
    ticket.order_class = order_class;
    // Keep is how many existing children survive, counted from the front. It is only a cap: the
    // later loop adds children if the class needs more than are left.
    std::size_t keep = 0;
    switch (order_class) {
    case core::LinkKind::Single: keep = 0; break;
    case core::LinkKind::Bracket:
        // A bracket uses the ticket's own two exit fields instead of linked children, so both are
        // switched on and keep stays 0.
        set_exit_enabled(ticket, ExitKind::TakeProfit, true, window, cx);
        set_exit_enabled(ticket, ExitKind::StopLoss, true, window, cx);
        keep = 0;
        break;
    case core::LinkKind::Oto:
    case core::LinkKind::Oco: keep = 1; break;
    case core::LinkKind::Otoco: keep = 3; break;
    }
    std::vector<LinkedChild> removed;
    // Children are taken from the back but put at the front of removed, which preserves their
    // order. With A, B, C and keep 1, C goes first, then B, leaving removed as B, C.
    while (ticket.linked_children.size() > keep) {
        removed.insert(removed.begin(), std::move(ticket.linked_children.back()));
        ticket.linked_children.pop_back();
    }
    // The removed children are already out of the ticket but still alive here, so focus held by
    // one of them can be moved before it is destroyed.
    keep_focus_in_ticket(ticket, removed, window, cx.app());
    // Fills up to the class minimum. The current size is passed as the new child's position, so it
    // grows by one on each pass.
    while (ticket.linked_children.size() < fewest_children(order_class))
        ticket.linked_children.push_back(
            new_linked_child_order(ticket, ticket.linked_children.size(), window, cx.app()));
    // Subscriptions are synced once the child list has its final contents, after both the removals
    // and the additions.
    sync_ticket_subscriptions(ticket, cx.app());
    resubscribe_if_window(ticket, window, cx);
    cx.notify();
    // The removed children go last, after the focus has left them.
    removed.clear();
}

void flip_ticket_side(OrderTicket& ticket, gui::Context<OrderTicket>& cx)
{
    // The side of an existing order being updated is fixed, so the flip is ignored for it.
    if (update_target(ticket.target))
        return;
    auto& app = cx.app();
    ticket.side = flipped(ticket.side);
    // With legs, the legs decide: each one flips and the ticket then takes the first leg's side,
    // replacing the value set just above. Closing marks are worked out again from the new sides
    // and the current positions.
    if (!ticket.legs.empty()) {
        for (auto& leg : ticket.legs)
            leg.side = flipped(leg.side);
        ticket.side = ticket.legs.front().side;
        mark_closing_legs(ticket.legs, ticket.stores.positions.read(app));
    }
    auto const instrument = ticket_instrument(ticket);
    // Only children on the ticket's own symbol follow the flip. If the ticket goes from Buy to
    // Sell, a Sell child on the same symbol becomes Buy, while a child on another symbol keeps its
    // side.
    for (auto& child : ticket.linked_children) {
        if (core::same_symbol_loose(child.instrument.symbol, instrument.symbol))
            child.side = flipped(child.side);
    }
    reprice_from_quote(ticket, cx);
    cx.notify();
}

void set_order_type(OrderTicket& ticket, core::OrderType type, gui::Context<OrderTicket>& cx)
{
    if (type == ticket.order_type)
        return;
    // A new order may be Limit or Market only. For an update the list is replaced by the choices
    // that the existing order's type permits, and a type outside the list is ignored.
    std::vector<core::OrderType> allowed { core::OrderType::Limit, core::OrderType::Market };
    if (auto const* update = update_target(ticket.target))
        allowed = core::allowed_ticket_choices(update->order.order_type);
    if (std::find(allowed.begin(), allowed.end(), type) == allowed.end())
        return;
    ticket.order_type = type;
    // Only the types with a limit price are repriced from the quote; switching to another type
    // leaves the price alone.
    if (type == core::OrderType::Limit || type == core::OrderType::StopLimit)
        reprice_from_quote(ticket, cx);
    cx.notify();
}

void set_duration_day(OrderTicket& ticket, gui::Context<OrderTicket>& cx)
{
    if (!stage_is_editable(ticket.stage) || update_target(ticket.target))
        return;
    ticket.time_in_force = core::TimeInForce::Day;
    show_ticket_duration(ticket, cx.app());
    cx.notify();
}

void toggle_ticket_details(OrderTicket& ticket, gui::Context<OrderTicket>& cx)
{
    ticket.details_open = !ticket.details_open;
    cx.notify();
}

void step_leg_ratio(OrderTicket& ticket, std::size_t index, bool up, gui::Context<OrderTicket>& cx)
{
    if (update_target(ticket.target) || index >= ticket.legs.size())
        return;
    auto& ratio = ticket.legs[index].ratio;
    // The ratio stays between 1 and 99: stepping up from 99 gives 99 and stepping down from 1
    // gives 1. Testing before subtracting keeps it from reaching 0.
    ratio = up ? std::min<std::uint32_t>(ratio + 1, 99) : (ratio > 1 ? ratio - 1 : 1);
    reprice_from_quote(ticket, cx);
    cx.notify();
}

void add_linked_child(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    if (!stage_is_editable(ticket.stage) || ticket.linked_children.size() >= most_children(ticket.order_class))
        return;
    ticket.linked_children.push_back(new_linked_child_order(ticket, ticket.linked_children.size(), window, cx.app()));
    sync_ticket_subscriptions(ticket, cx.app());
    resubscribe_if_window(ticket, window, cx);
    cx.notify();
}

void remove_linked_child(OrderTicket& ticket, std::uint64_t id, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    // A class never drops below its minimum number of children, so removal is refused once the
    // list is that short.
    if (!stage_is_editable(ticket.stage) || ticket.linked_children.size() <= fewest_children(ticket.order_class))
        return;
    auto const found = std::find_if(ticket.linked_children.begin(), ticket.linked_children.end(),
        [id](LinkedChild const& child) { return child.id == id; });
    if (found == ticket.linked_children.end())
        return;
    std::vector<LinkedChild> removed;
    // The child is moved out before its slot is erased, so it outlives the focus change and the
    // subscription sync and is destroyed only by the final clear.
    removed.push_back(std::move(*found));
    ticket.linked_children.erase(found);
    keep_focus_in_ticket(ticket, removed, window, cx.app());
    sync_ticket_subscriptions(ticket, cx.app());
    resubscribe_if_window(ticket, window, cx);
    cx.notify();
    removed.clear();
}

void set_linked_child_type(OrderTicket& ticket, std::uint64_t id, core::OrderType type, gui::Context<OrderTicket>& cx)
{
    if (!stage_is_editable(ticket.stage))
        return;
    auto* child = child_by_id(ticket, id);
    if (!child)
        return;
    child->order_type = type;
    cx.notify();
}

void set_linked_child_side(OrderTicket& ticket, std::uint64_t id, core::OrderSide side, gui::Context<OrderTicket>& cx)
{
    if (!stage_is_editable(ticket.stage))
        return;
    auto* child = child_by_id(ticket, id);
    if (!child || child->side == side)
        return;
    child->side = side;
    cx.notify();
}

void toggle_child_search(OrderTicket& ticket, std::uint64_t id, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    if (!stage_is_editable(ticket.stage))
        return;
    auto* child = child_by_id(ticket, id);
    if (!child)
        return;
    // A second toggle on the same child closes its search instead of opening a new one.
    if (child->leg_search) {
        close_child_search(ticket, id, window, cx);
        return;
    }
    if (!ticket.new_child_search)
        return;
    // At most one child search is open at a time, so the others are dropped before this one is
    // created.
    for (auto& other : ticket.linked_children)
        other.leg_search.reset();
    auto& app = cx.app();
    child->leg_search = ticket.new_child_search(window, app);
    if (!child->leg_search)
        return;
    child->leg_search->input_focus(app).focus(window);
    child->message.reset();
    resubscribe_if_window(ticket, window, cx);
    cx.notify();
}

void set_exit_mode(OrderTicket& ticket, ExitKind kind, ExitMode mode, gui::Context<OrderTicket>& cx)
{
    auto& field = exit_field(ticket, kind);
    if (field.mode == mode)
        return;
    auto& app = cx.app();
    // The price must be read while the field still has its old mode, because the text is
    // interpreted through that mode. Setting field.mode earlier would misread the old text.
    auto const price = exit_price(ticket, kind, app);
    auto const base = exit_base_price(ticket, app);
    auto const value = exit_offset_from_price(ticket, kind, mode, price, base);
    std::string text;
    // A missing, zero or negative offset leaves the text empty, which clears the field. Reading
    // *price inside is valid because a value exists only when price does.
    if (value && *value > 0) {
        ExitOffsetContext const context { .base = base,
            .exit_side = exit_side(ticket),
            .exit = kind,
            .mode = mode,
            .security = exit_price_kind(ticket),
            .target_price = *price };
        text = exit_offset_text(mode, *value, context);
    }
    field.mode = mode;
    set_field_text(field.input, text, app);
    cx.notify();
}

void submit_button_click(
    OrderTicket& ticket, gui::ClickEvent const& click, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    auto& app = cx.app();
    if (click.keyboard) {
        // The exchange consumes the recorded press, so one key press can submit at most once, even
        // when the checks below reject it.
        auto const press = std::exchange(ticket.submit_press, SubmitPress {});
        auto const index = stage_index(ticket.stage);
        // The stage must be the one where the press began. A press armed at index 0 is dropped if
        // the ticket has reached index 4 by the time the click arrives.
        if (!press.armed || press.stage_index != index || ticket.enter_guard
            || (index != form_index && index != result_index))
            return;
        submit_ticket(ticket, submit_skips_review(ticket, app), window, cx);
        return;
    }
    bool const skip = submit_skips_review(ticket, app);
    // Only a click that would place at once is examined: opening the review is harmless.
    if (skip && is_activating_click(window.id(), click.down.position))
        return;
    submit_ticket(ticket, skip, window, cx);
}

void confirm_button_click(
    OrderTicket& ticket, gui::ClickEvent const& click, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    if (click.keyboard) {
        // As with submit, the press is used up and counts only if the stage has not changed since.
        // The return below keeps keyboard clicks away from the pointer check.
        auto const press = std::exchange(ticket.submit_press, SubmitPress {});
        if (press.armed && press.stage_index == stage_index(ticket.stage))
            confirm_ticket_review(ticket, cx);
        return;
    }
    if (is_activating_click(window.id(), click.down.position))
        return;
    confirm_ticket_review(ticket, cx);
}

void cancel_ticket(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    bool const saving = std::holds_alternative<stage::Sending>(ticket.stage)
        || std::holds_alternative<stage::CancellingExits>(ticket.stage);
    // While a protect ticket is sending or cancelling exits, cancel only hides it. Its stage and
    // pending request id stay, so the work under way keeps its state.
    if (protect_target(ticket.target) && saving) {
        set_ticket_shown(ticket, false, cx);
        cx.notify();
        return;
    }
    ticket.stage = stage::Form {};
    ticket.pending_request_id.reset();
    ticket.review_submission.reset();
    ticket.review_shown_at.reset();
    // A cancelled order is over: the ticket opened again, from the title bar or its key, is empty.
    clear_ticket_order(ticket, window, cx);
    set_ticket_shown(ticket, false, cx);
    cx.notify();
}

bool quantity_text_filter(std::string_view text)
{
    return app::accept_unsigned_price_text(text);
}

bool price_text_filter(std::string_view text)
{
    return app::accept_signed_price_text(text);
}

// A leading minus is refused before the signed filter runs, so "-5" fails here while "5" is left
// to the price rules. Empty text also goes on to that filter.
bool exit_text_filter(std::string_view text)
{
    return !text.starts_with('-') && price_text_filter(text);
}

} // namespace kovex::features::order_ticket

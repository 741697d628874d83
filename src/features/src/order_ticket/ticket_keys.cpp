// The ticket's Tab order, focus cycle and key handling.
#include <kovex/features/order_ticket/ticket_keys.h>

#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_pricing.h>
#include <kovex/features/order_ticket/ticket_submit.h>
#include <kovex/features/order_ticket/ticket_validation.h>

#include <kovex/app/actions/app_actions.h>
#include <kovex/core/text.h>

#include <algorithm>

namespace kovex::features::order_ticket {

namespace {

gui::FocusHandle field_focus(gui::Entity<kit::InputState> const& field, gui::App& app)
{
    return kit::input_focus_handle(field.read(app));
}

// Trims first, so a symbol made only of spaces counts as none. Without a symbol or a position to
// protect there are no fields to reach.
bool has_symbol_or_protect(OrderTicket const& ticket)
{
    return protect_target(ticket.target) || !core::trim(ticket.symbol).empty();
}

// A protect ticket never counts its price field, whatever order type it still holds. Market and
// Stop have no limit price to edit.
bool price_field_used(OrderTicket const& ticket)
{
    return !protect_target(ticket.target)
        && (ticket.order_type == core::OrderType::Limit || ticket.order_type == core::OrderType::StopLimit);
}

// A protect ticket always has exits. Otherwise they need a new order with at most one leg whose
// class is Single or Bracket. This says only that the exits apply; ticket_tab_fields also checks
// that each one is enabled.
bool exit_fields_used(OrderTicket const& ticket)
{
    if (protect_target(ticket.target))
        return true;
    return ticket.legs.size() <= 1 && !update_target(ticket.target)
        && (ticket.order_class == core::LinkKind::Single || ticket.order_class == core::LinkKind::Bracket);
}

// The review or preview the Review / Place control confirms, when it may be confirmed.
bool review_confirmable(OrderTicket const& ticket)
{
    if (std::holds_alternative<stage::Review>(ticket.stage))
        return true;
    // A preview that came back with errors can't be confirmed. The control then drops out of the
    // Tab cycle and a key press on it isn't armed.
    if (auto const* preview = std::get_if<stage::Preview>(&ticket.stage))
        return preview->costs.errors.empty();
    return false;
}

// Lets Tab reach the control only in stages where pressing it can do something. In the other
// stages, and on a preview with errors, it is skipped.
bool control_is_a_stop(OrderTicket const& ticket)
{
    return std::holds_alternative<stage::Form>(ticket.stage) || std::holds_alternative<stage::Result>(ticket.stage)
        || review_confirmable(ticket);
}

bool press_may_arm(OrderTicket const& ticket, gui::App& app)
{
    if (stage_is_editable(ticket.stage))
        return true;
    // On a review, a press counts only once the review has been visible for review_confirm_delay.
    // Otherwise a quick second Enter, meant for the form, could confirm a review the user hasn't
    // read. With no time recorded the press is refused.
    if (!review_confirmable(ticket) || !ticket.review_shown_at)
        return false;
    return app.clock().now() - *ticket.review_shown_at >= review_confirm_delay;
}

bool contracts_for_child(LinkedChild const& child)
{
    return is_option_child(child);
}

bool arrow_step(
    OrderTicket& ticket, gui::Keystroke const& keystroke, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    auto& app = cx.app();
    auto const field = focused_ticket_field(ticket, window, app);
    if (!field)
        return false;
    // Anything but "up" counts as down, so the caller must pass these two keys only, as
    // handle_ticket_key_down does.
    int const direction = keystroke.key == "up" ? 1 : -1;
    bool const shift = keystroke.modifiers.shift;
    LinkedChild const* child = nullptr;
    if (field->kind == TicketFieldKind::Child)
        child = find_linked_child(ticket, field->child_id);
    // Alt jumps to a quoted price instead of stepping: up takes the ask, down the bid. This works
    // from the quantity field too, since the kind of field isn't checked.
    if (keystroke.modifiers.alt) {
        if (!child) {
            set_price_reference(ticket, direction > 0 ? PriceReference::Ask : PriceReference::Bid, cx);
        } else if (child->order_type != core::OrderType::Market) {
            auto const quote = child_quote(ticket, *child, app);
            // If the quote lacks that side, the child's price stays as it is. The key still counts
            // as handled, as it does for a Market child.
            if (auto const price = direction > 0 ? quote.ask : quote.bid)
                set_child_price(ticket, field->child_id, *price, cx);
        }
        return true;
    }
    if (field->kind == TicketFieldKind::Quantity) {
        // Shift makes the step larger, by 10 contracts or 100 shares. Shift with down on a share
        // quantity gives -1 * 100 = -100; without Shift it is -1.
        double const large = quantity_in_contracts(ticket) ? 10 : 100;
        step_ticket_quantity(ticket, direction * (shift ? large : 1), cx);
    } else if (child && field->child_field == ChildField::Quantity) {
        double const large = contracts_for_child(*child) ? 10 : 100;
        step_child_quantity(ticket, field->child_id, direction * (shift ? large : 1), cx);
    } else if (child) {
        step_child_price(ticket, field->child_id, direction * (shift ? 10 : 1), cx);
    } else {
        step_ticket_price(ticket, direction * (shift ? 10 : 1), cx);
    }
    return true;
}

} // namespace

// The order of these stops is the Tab order: for each child its search field if it has one, then
// quantity, then price. A Market child has no price stop. Children still held by a ticket whose
// class isn't linked are ignored.
std::vector<ChildFieldStop> linked_child_fields(OrderTicket const& ticket, gui::App& app)
{
    std::vector<ChildFieldStop> stops;
    if (!is_linked_class(ticket.order_class))
        return stops;
    for (auto const& child : ticket.linked_children) {
        if (child.leg_search)
            stops.push_back({ child.id, ChildField::Search, child.leg_search->input_focus(app) });
        stops.push_back({ child.id, ChildField::Quantity, field_focus(child.quantity_input, app) });
        if (child.order_type != core::OrderType::Market)
            stops.push_back({ child.id, ChildField::Price, field_focus(child.price_input, app) });
    }
    return stops;
}

// Lists the inputs from top to bottom, and this list is the Tab order. It is empty outside the
// editable stages, which leaves at most the Review / Place control in the cycle.
std::vector<TicketTabField> ticket_tab_fields(OrderTicket const& ticket, gui::App& app)
{
    std::vector<TicketTabField> fields;
    if (!stage_is_editable(ticket.stage) || !has_symbol_or_protect(ticket))
        return fields;
    auto const add = [&](gui::Entity<kit::InputState> const& input) {
        fields.push_back({ field_focus(input, app), input });
    };
    add(ticket.quantity_input);
    if (price_field_used(ticket))
        add(ticket.price_input);
    if (exit_fields_used(ticket)) {
        if (ticket.take_profit_input.enabled)
            add(ticket.take_profit_input.input);
        if (ticket.stop_loss_input.enabled)
            add(ticket.stop_loss_input.input);
    }
    // Child stops carry no input, so cycle_ticket_focus focuses them directly and doesn't go
    // through focus_input.
    for (auto& stop : linked_child_fields(ticket, app))
        fields.push_back({ std::move(stop.focus), std::nullopt });
    return fields;
}

// Tells arrow_step what the arrows should change. The take profit and stop loss inputs aren't
// looked at, so with the focus there it returns nothing and the arrow key is left unhandled.
std::optional<FocusedTicketField> focused_ticket_field(OrderTicket const& ticket, gui::Window& window, gui::App& app)
{
    if (!stage_is_editable(ticket.stage) || !has_symbol_or_protect(ticket))
        return std::nullopt;
    if (field_focus(ticket.quantity_input, app).is_focused(window))
        return FocusedTicketField { TicketFieldKind::Quantity };
    if (price_field_used(ticket) && field_focus(ticket.price_input, app).is_focused(window))
        return FocusedTicketField { TicketFieldKind::Price };
    auto const stops = linked_child_fields(ticket, app);
    if (auto const stop = focused_ticket_input(stops, window))
        return FocusedTicketField { TicketFieldKind::Child, stop->child_id, stop->field };
    return std::nullopt;
}

std::optional<ChildFieldStop> focused_ticket_input(std::span<ChildFieldStop const> entries, gui::Window& window)
{
    for (auto const& entry : entries)
        if (entry.focus.is_focused(window))
            return entry;
    return std::nullopt;
}

void cycle_ticket_focus(OrderTicket& ticket, bool backward, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    auto& app = cx.app();
    auto stops = ticket_tab_fields(ticket, app);
    if (control_is_a_stop(ticket))
        stops.push_back({ ticket.submit_focus, std::nullopt });
    // Moving the focus cancels a press begun on the control. It is done before the empty check, so
    // the press is dropped even when there is nowhere to go.
    ticket.submit_press.armed = false;
    if (stops.empty())
        return;
    auto const at = std::find_if(
        stops.begin(), stops.end(), [&](TicketTabField const& stop) { return stop.focus.is_focused(window); });
    std::size_t next = 0;
    // If the focus is on none of the stops, Tab enters at the first and Shift+Tab at the last.
    if (at == stops.end()) {
        next = backward ? stops.size() - 1 : 0;
    } else {
        auto const index = static_cast<std::size_t>(at - stops.begin());
        // The size is added before 1 is subtracted because the index is unsigned and would wrap
        // below zero. With 4 stops, going back from 0 gives (0 + 4 - 1) % 4 = 3, and going forward
        // from 3 gives 0.
        next = backward ? (index + stops.size() - 1) % stops.size() : (index + 1) % stops.size();
    }
    auto const& stop = stops[next];
    if (stop.input)
        kit::focus_input(stop.input->read(app), window);
    else
        stop.focus.focus(window);
    // The field reached may lie beyond the form's scrolled view, or in a part of it a frame
    // left out.
    window.reveal(stop.focus, field_reveal_margin);
    cx.notify();
}

// Returns true when the key has been dealt with and false to let it travel on. The control's own
// keys come first, then those of the editable stages, then those of a preview or review.
bool handle_ticket_key_down(OrderTicket& ticket, gui::KeyDownEvent const& event, bool own_window, gui::Window& window,
    gui::Context<OrderTicket>& cx)
{
    auto& app = cx.app();
    auto const& keystroke = event.keystroke;
    auto const& modifiers = keystroke.modifiers;
    // Only a fresh press lifts the guard. The repeats of an Enter held since an earlier step leave
    // it in place.
    if (keystroke.key == "enter" && !event.is_held)
        ticket.enter_guard = false;
    if (ticket.submit_focus.is_focused(window)) {
        if ((keystroke.key == "enter" || keystroke.key == "space") && modifiers.none()) {
            // Repeats are swallowed, so holding the key neither arms the press again nor waits out
            // the review delay.
            if (event.is_held)
                return true;
            // Written even when the press may not arm, which replaces any earlier press. The
            // stage's index is kept with it, so the press stays tied to the stage in which it
            // began.
            ticket.submit_press = { press_may_arm(ticket, app), ticket.stage.index() };
            // Not stopped: the window turns the key on the focused control into the click its
            // release delivers, and that click acts on the press armed here.
            return false;
        }
    } else if (!event.is_held) {
        ticket.submit_press.armed = false;
    }
    if (stage_is_editable(ticket.stage)) {
        if (keystroke.key == "escape" && modifiers.none()) {
            if (own_window) {
                window.dispatch_action(gui::AnyAction(app::actions::CloseWindow {}));
                return true;
            }
            // In a docked ticket the first Escape moves the focus from a field to the panel
            // itself. On a second one the panel already has the focus, so the key is passed on.
            if (ticket.focus_handle.contains_focused(window) && !ticket.focus_handle.is_focused(window)) {
                ticket.focus_handle.focus(window);
                cx.notify();
                return true;
            }
            return false;
        }
        // Shift and Alt are let through because arrow_step gives them a meaning. With Control or
        // the platform key the arrows are left to others.
        if ((keystroke.key == "up" || keystroke.key == "down") && !modifiers.control && !modifiers.platform)
            return arrow_step(ticket, keystroke, window, cx);
        return false;
    }
    bool const preview_or_review
        = std::holds_alternative<stage::Preview>(ticket.stage) || std::holds_alternative<stage::Review>(ticket.stage);
    if (!preview_or_review)
        return false;
    if (keystroke.key == "escape") {
        back_to_form(ticket, cx);
        // Back on the form, the Review control holds the focus, so that Enter reviews again.
        ticket.submit_focus.focus(window);
        return true;
    }
    if (keystroke.key == "enter") {
        // Keeps the repeats of the Enter that opened the review from confirming it as well.
        if (event.is_held)
            return true;
        // Confirms only when the panel itself holds the focus. An Enter on the control has already
        // returned above and acts through its click, so one press can't confirm twice.
        if (review_confirmable(ticket) && ticket.focus_handle.is_focused(window)) {
            confirm_ticket_review(ticket, cx);
            return true;
        }
    }
    return false;
}

} // namespace kovex::features::order_ticket

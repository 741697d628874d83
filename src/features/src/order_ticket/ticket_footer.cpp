// The ticket's footer: the main button with the face of the stage (Review / Place, confirm, or a
// busy text), the key hints while a field has focus, "Skip preview" and "Cancel".
#include <kovex/features/order_ticket/ticket_views.h>

#include <kovex/features/order_ticket/ticket_view_style.h>

#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/features/order_ticket/ticket_keys.h>
#include <kovex/features/order_ticket/ticket_submit.h>
#include <kovex/features/order_ticket/ticket_view_handlers.h>
#include <kovex/features/order_ticket/ticket_widgets.h>

#include <kovex/app/glue/prefs_skip_preview.h>
#include <kovex/core/log.h>
#include <kovex/features/shared/position_log_probe.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/checkbox.h>
#include <kovex/kit/prim/chips.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

namespace kovex::features::order_ticket {

namespace {

using kit::ThemePalette;
using namespace view_style;

// Changes the ticket first and then stores the choice in the preferences if the ticket has them;
// without them the choice lasts as long as this ticket.
void set_skip_preview(OrderTicket& ticket, bool skip, gui::Context<OrderTicket>& cx)
{
    ticket.skip_preview = skip;
    if (ticket.prefs)
        app::set_prefs_skip_preview(skip, *ticket.prefs);
    cx.notify();
}

// Returns nothing when the ticket cannot be edited, or when it has no symbol and protects no
// position, as Enter has nothing to review then. Otherwise a strip comes back, visible or not, so
// that the footer keeps its height.
std::optional<gui::AnyElement> key_hints(TicketDraw const& d)
{
    auto const& ticket = d.ticket;
    if (!stage_is_editable(ticket.stage) || (!protect_target(ticket.target) && blank(ticket.symbol)))
        return std::nullopt;
    // The exit inputs are tested by their own focus handles in addition to focused_ticket_field.
    // An exit that is switched off does not count, even if its input still has the focus.
    auto const field = focused_ticket_field(ticket, d.window, d.app);
    bool exit_focused = false;
    for (auto const* exit : { &ticket.take_profit_input, &ticket.stop_loss_input })
        exit_focused
            = exit_focused || (exit->enabled && kit::input_focus_handle(exit->input.read(d.app)).is_focused(d.window));
    auto strip = kit::row_box();
    if (!field && !exit_focused) {
        // Its room stays while no field has the focus: a press on the main button that takes
        // the focus off a field would otherwise move the button from under the pointer before
        // the release, and the click would be lost.
        strip.id("oet-key-hints-room").invisible().gap(gui::px(6)).text_size(kit::design_px(11));
        // One chip and one word are enough to give the hidden strip the height of the visible one.
        strip.child(kit::muted_chip("\u21b5", d.app)).child(std::string("Review"));
        return gui::AnyElement(std::move(strip));
    }
    strip.id("oet-key-hints")
        .gap(gui::px(6))
        .text_size(kit::design_px(11))
        .text_color(kit::theme_color(&ThemePalette::text_muted, d.app));
    bool first = true;
    // Puts a dot before each hint but the first, so callers can add hints conditionally without
    // caring about separators.
    auto const hint = [&](std::string key, std::string text) {
        if (!first)
            strip.child("\u00b7");
        first = false;
        strip.child(kit::muted_chip(std::move(key), d.app)).child(std::move(text));
    };
    bool const child = field && field->kind == TicketFieldKind::Child;
    // In the symbol search of a linked order Enter and Esc act on the search, so the strip ends
    // here and does not offer Review or Close.
    if (child && field->child_field == ChildField::Search) {
        hint("\u21b5", "Choose");
        hint("Esc", "Cancel");
        return gui::AnyElement(std::move(strip));
    }
    hint("\u21b5", d.frame.skip_now ? "Place" : "Review");
    bool const priced = ticket.order_type == core::OrderType::Limit || ticket.order_type == core::OrderType::StopLimit;
    // The Ask/Bid hint stands for a key that sets a price from the quote. It shows for a linked
    // order's price field unless that order is a market order, and for the ticket's own fields
    // when a limit price is in use, there is at most one leg and no position is being protected.
    // With the focus on an exit input it stays off.
    bool bid_ask = false;
    if (child) {
        // The linked order is looked up by id and may be gone, so the pointer is tested before its
        // type is read.
        auto const* linked = find_linked_child(ticket, field->child_id);
        bid_ask = field->child_field == ChildField::Price && linked && linked->order_type != core::OrderType::Market;
    } else if (field) {
        bid_ask = !protect_target(ticket.target) && ticket.legs.size() <= 1 && priced;
    }
    if (bid_ask)
        hint("Alt \u2191\u2193", "Ask/Bid");
    // Esc is offered as Close just for a ticket in its own window.
    if (d.frame.in_own_window)
        hint("Esc", "Close");
    return gui::AnyElement(std::move(strip));
}

// The main button's label, logged when it changes (for the tests that drive the real window).
void log_footer_face(FooterFace const& face)
{
    // UI thread only: the label last logged.
    static std::string logged;
    // Rendering runs far more often than the label changes, and this test keeps repeats out of the
    // log. The static is shared by the tickets of the process, so two open tickets with different
    // labels make it change back and forth.
    if (face.text == logged)
        return;
    logged = face.text;
    core::logger("kovex::features::order_ticket::panel")->debug("order ticket main button: {}", face.text);
}

} // namespace

// Draws the face that the frame has already worked out and adds no stage logic beyond choosing the
// click handler.
gui::AnyElement render_ticket_footer(TicketDraw const& d)
{
    auto const& ticket = d.ticket;
    auto const& face = d.frame.footer;
    log_footer_face(face);
    // The button takes its colour from the side, up for Buy and down otherwise, in both the review
    // and the confirm face.
    auto const fill
        = kit::palette_role(ticket.side == core::OrderSide::Buy ? &ThemePalette::up : &ThemePalette::down, d.app);
    // The face's id decides what a press does, and the result is captured by value because the
    // handler runs after this draw data is gone. A press therefore does what the button showed
    // when it was drawn, and renaming the id would turn a confirm into a submit.
    bool const confirm = face.id == "oet-confirm";
    gui::ClickListener click = on_ticket<gui::ClickEvent>(
        d.self, [confirm](OrderTicket& t, gui::ClickEvent const& event, gui::Window& w, gui::Context<OrderTicket>& cx) {
            if (confirm)
                confirm_button_click(t, event, w, cx);
            else
                submit_button_click(t, event, w, cx);
        });
    auto footer = kit::column_box();
    footer.id("oet-footer")
        .w_full()
        .p(gui::px(12))
        .gap(gui::px(10))
        .border_t(gui::px(1))
        .border_color(kit::theme_color(&ThemePalette::border, d.app))
        .child(ticket_action_button(gui::ElementId(face.id), face.text, fill, face.enabled, face.enter_hint,
            ticket.submit_focus, std::move(click), d.app)
                   .relative()
                   .child(position_log_probe("kovex::features::order_ticket::panel", "order ticket " + face.id)));
    if (auto hints = key_hints(d))
        footer.child(std::move(*hints));
    footer.child(
        kit::row_box()
            .w_full()
            .justify_between()
            .child(kit::new_checkbox("oet-skip-preview")
                       .with_label("Skip preview")
                       .with_checked(ticket.skip_preview)
                       .with_on_click([self = d.self](bool checked, gui::Window&, gui::App& app) {
                           // The checkbox hands over the app and not the ticket, so the change
                           // goes through the entity's update, which supplies the context that
                           // set_skip_preview needs to notify.
                           self.update(app, [&](OrderTicket& t, gui::Context<OrderTicket>& cx) {
                               set_skip_preview(t, checked, cx);
                           });
                       })
                       .into_element(d.window, d.app))
            .child(gui::div()
                       .relative()
                       .child(kit::button_size(kit::new_button("oet-cancel"), kit::ControlSize::Sm)
                                  .with_label("Cancel")
                                  .with_on_click(ticket_click(d.self,
                                      [](OrderTicket& t, gui::Window& w, gui::Context<OrderTicket>& cx) {
                                          cancel_ticket(t, w, cx);
                                      }))
                                  .into_element(d.window, d.app))
                       .child(position_log_probe("kovex::features::order_ticket::panel", "order ticket oet-cancel"))));
    return gui::AnyElement(std::move(footer));
}

} // namespace kovex::features::order_ticket

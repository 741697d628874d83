// The sections under the form body: the exits card (or its add buttons), the linked child
// orders, the cost line with the buying power, Details, and the problem chips.
#include <kovex/features/order_ticket/ticket_views.h>
#include <kovex/features/shared/position_log_probe.h>

#include <kovex/features/order_ticket/ticket_view_style.h>

#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_validation.h>
#include <kovex/features/order_ticket/ticket_view_handlers.h>
#include <kovex/features/order_ticket/ticket_widgets.h>

#include <kovex/features/shared/order_labels.h>
#include <kovex/features/shared/typing_filter.h>

#include <kovex/core/format.h>
#include <kovex/core/linked_orders/advanced_order.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/orders/order_vocabulary.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/checkbox.h>
#include <kovex/kit/prim/chips.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <array>

namespace kovex::features::order_ticket {

namespace {

using kit::ThemePalette;
using namespace view_style;

// The string roots the element ids of one exit row, such as "oet-tp-mode", "oet-tp-on" and
// "oet-tp-off". The take profit and stop loss rows can be on screen together, so the two prefixes
// must stay different or their controls would share ids. Anything that is not TakeProfit is
// treated as a stop loss.
char const* exit_prefix(ExitKind kind)
{
    return kind == ExitKind::TakeProfit ? "oet-tp" : "oet-sl";
}

// The result is also joined into longer texts, giving "+ Take profit" on the add button and
// "Remove Stop loss" in a tooltip, so a change of wording here has to read well in those places
// too.
std::string exit_label(ExitKind kind)
{
    return kind == ExitKind::TakeProfit ? "Take profit" : "Stop loss";
}

// A click only turns the exit on through set_exit_enabled. The row itself comes from
// render_ticket_exits, which reads the enabled flags on each draw and then puts render_exit_row in
// place of this button.
gui::AnyElement exit_add_button(TicketDraw const& d, ExitKind kind)
{
    auto button = kit::button_size(
        kit::new_button(kind == ExitKind::TakeProfit ? "oet-add-tp" : "oet-add-sl"), kit::ControlSize::Xs);
    // The handler captures the kind by value and receives the ticket as an argument, so it keeps
    // no reference to the draw data, which it may outlive.
    return std::move(button)
        .with_label("+ " + exit_label(kind))
        .with_variant(kit::ButtonVariant::Ghost)
        .with_tab_stop(false)
        .with_on_click(ticket_click(d.self,
            [kind](OrderTicket& t, gui::Window& w, gui::Context<OrderTicket>& cx) {
                set_exit_enabled(t, kind, true, w, cx);
            }))
        .into_element(d.window, d.app);
}

// Draws one chip per mode and marks the one equal to the current mode. The choice goes through
// set_exit_mode instead of being written to the field here, so whatever a change of mode involves
// stays in one place.
gui::AnyElement mode_chooser(TicketDraw const& d, ExitKind kind, ExitMode current)
{
    auto box = ticket_choice_box_style(d.app);
    box.w(gui::px(132));
    constexpr std::array<std::pair<ExitMode, char const*>, 3> modes { { { ExitMode::Price, "Price" },
        { ExitMode::Percent, "%" }, { ExitMode::Amount, "$" } } };
    // The id pairs this string with the chip's index, so the take profit chips are "oet-tp-mode"
    // 0, 1 and 2, and the stop loss chips use the same indexes under "oet-sl-mode".
    std::string const id = std::string(exit_prefix(kind)) + "-mode";
    for (std::size_t i = 0; i < modes.size(); ++i) {
        auto const mode = modes[i].first;
        bool const selected = mode == current;
        auto chip = ticket_choice_chip(gui::ElementId(id, i), modes[i].second, selected, std::nullopt, d.app);
        // The selected chip gets no handler, so clicking the mode already in use does not run
        // set_exit_mode again.
        if (!selected)
            chip.on_click(
                ticket_click(d.self, [kind, mode](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) {
                    set_exit_mode(t, kind, mode, cx);
                }));
        box.child(std::move(chip));
    }
    return gui::AnyElement(std::move(box));
}

// Builds the row from the top down: a header, then, for an exit that is on, the number field and
// one line of text below it. That line is either a problem or the expected outcome, not both.
gui::AnyElement render_exit_row(TicketDraw const& d, ExitKind kind)
{
    auto const& ticket = d.ticket;
    auto const& field = exit_field(ticket, kind);
    // The target pointer serves only as a flag here: a protect ticket turns its exits on and off
    // with checkboxes, while another ticket uses the add and remove buttons.
    bool const protect = protect_target(ticket.target) != nullptr;
    std::string const prefix = exit_prefix(kind);
    auto header = kit::row_box();
    header.w_full().h(gui::px(36)).justify_between().gap(gui::rems(0.5f));
    if (protect) {
        // The checkbox reports its new state as a bool, which does not match the signature
        // ticket_click wraps, so the handler keeps its own copy of the ticket's handle and updates
        // the ticket through it.
        header.child(kit::new_checkbox(gui::ElementId(prefix + "-on"))
                         .with_label(exit_label(kind))
                         .with_checked(field.enabled)
                         .with_on_click([self = d.self, kind](bool checked, gui::Window& w, gui::App& app) {
                             self.update(app, [&](OrderTicket& t, gui::Context<OrderTicket>& cx) {
                                 set_exit_enabled(t, kind, checked, w, cx);
                             });
                         })
                         .into_element(d.window, d.app));
    } else {
        header.child(gui::div()
                         .min_w(gui::px(0))
                         .text_size(kit::design_px(12))
                         .font_weight(500)
                         .text_color(color(&ThemePalette::text, d.app))
                         .child(exit_label(kind)));
    }
    if (field.enabled) {
        auto right = kit::row_box();
        right.flex_shrink_0().gap(gui::px(4)).child(mode_chooser(d, kind, field.mode));
        // On a protect ticket the checkbox already turns the exit off, so a remove button would be
        // a second control for the same thing. A bracket gets neither control, so its exits cannot
        // be removed from this row.
        if (!protect && ticket.order_class != core::LinkKind::Bracket)
            right.child(kit::button_size(kit::new_button_shared_id(prefix + "-off"), kit::ControlSize::Xs)
                            .with_icon(kit::new_button_icon(kit::IconName::Close))
                            .with_variant(kit::ButtonVariant::Ghost)
                            .with_tab_stop(false)
                            .with_tooltip("Remove " + exit_label(kind))
                            .with_on_click(ticket_click(d.self,
                                [kind](OrderTicket& t, gui::Window& w, gui::Context<OrderTicket>& cx) {
                                    set_exit_enabled(t, kind, false, w, cx);
                                }))
                            .into_element(d.window, d.app));
        header.child(std::move(right));
    }
    auto row = kit::column_box();
    row.w_full().gap(gui::px(6)).child(std::move(header));
    // An exit that is off ends with its header, so no field, error or outcome is worked out for
    // it. On a protect ticket this leaves just the unticked checkbox.
    if (!field.enabled)
        return gui::AnyElement(std::move(row));
    // Why a keystroke or paste was refused comes first, then the field's own check.
    auto message = typing_refusal(field.input, d.app);
    // Each later check runs only while no message has been found, so the user sees one message at
    // most. The order matters: a problem in this field hides one found in the exit plan as a
    // whole.
    if (!message)
        message = exit_input_error(ticket, kind, d.app);
    if (!message)
        message = first_exit_problem(d.frame.exit_plan_issues, kind);
    bool const focus = kit::input_focus_handle(field.input.read(d.app)).is_focused(d.window);
    // Price and Amount both show "$", and only Percent shows "%". The mode chooser beside the
    // label is therefore what tells a price from a dollar amount.
    auto built = ticket_number_input(field.input, std::string(field.mode == ExitMode::Percent ? "%" : "$"),
        inputs_locked(ticket.stage), d.window, d.app);
    // The first handler steps the value down and the second steps it up, matching ids 0 and 1
    // under the row's prefix. Swapping the two would reverse the buttons without any compile
    // error, since both have the same type.
    auto stepper = ticket_stepper_row(gui::ElementId(prefix, 0), gui::ElementId(prefix, 1), std::move(built),
        ticket_field_frame(message.has_value(), focus, d.app), focus,
        ticket_click(d.self,
            [kind](
                OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) { step_exit_value(t, kind, false, cx); }),
        ticket_click(d.self,
            [kind](
                OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) { step_exit_value(t, kind, true, cx); }),
        d.app);
    stepper.relative().child(
        position_log_probe("kovex::features::order_ticket::panel", "order ticket " + std::string(prefix)));
    row.child(std::move(stepper));
    // The outcome line is computed only when there is no message, so a field with a problem does
    // not also show a gain or loss. The anchor is the one the child fields and problem chips use
    // as well.
    if (message) {
        row.child(
            order_note_text(*message, rgb(&ThemePalette::down, d.app), d.app).reveal_anchor(ticket.problem_anchor));
    } else if (auto const outcome = exit_outcome_line(ticket, kind, d.app)) {
        // The colour follows the sign of the outcome: above zero takes the up colour, below zero
        // the down colour, and exactly zero the muted text colour.
        auto const tone = outcome->sign > 0 ? &ThemePalette::up
            : outcome->sign < 0             ? &ThemePalette::down
                                            : &ThemePalette::text_muted;
        row.child(order_note_text(outcome->text, rgb(tone, d.app), d.app));
    }
    return gui::AnyElement(std::move(row));
}

// Chooses the time in force of the exits, which is held apart from the entry's own. If the ticket
// holds a value other than Day or GTC, neither chip is marked and both can be clicked.
gui::AnyElement exits_good_for(TicketDraw const& d)
{
    auto box = ticket_choice_box_style(d.app);
    box.w(gui::px(120));
    constexpr std::array<std::pair<core::TimeInForce, char const*>, 2> choices { { { core::TimeInForce::Day, "Day" },
        { core::TimeInForce::Gtc, "GTC" } } };
    for (std::size_t i = 0; i < choices.size(); ++i) {
        auto const value = choices[i].first;
        bool const selected = d.ticket.exit_time_in_force == value;
        auto chip
            = ticket_choice_chip(gui::ElementId("oet-exit-tif", i), choices[i].second, selected, std::nullopt, d.app);
        if (!selected)
            chip.on_click(ticket_click(d.self, [value](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) {
                // This handler writes the field itself instead of calling a ticket action, so it
                // must also call notify; without it the view would not be told to redraw and the
                // old chip could stay marked.
                t.exit_time_in_force = value;
                cx.notify();
            }));
        box.child(std::move(chip));
    }
    return gui::AnyElement(kit::row_box()
                               .w_full()
                               .justify_between()
                               .child(gui::div()
                                          .text_size(kit::design_px(12))
                                          .text_color(color(&ThemePalette::text_muted, d.app))
                                          .child("Exits good for"))
                               .child(std::move(box)));
}

// What a link class means for its child orders, under each child's header.
std::optional<std::string_view> child_link_note(core::LinkKind kind)
{
    // There is no default label, so a compiler that checks enum switches can point out a link kind
    // added later. Single and Bracket have no note and fall through to the empty result.
    switch (kind) {
    case core::LinkKind::Oto: return "Starts when the parent fills completely";
    case core::LinkKind::Oco: return "Whichever fills first cancels the other";
    case core::LinkKind::Otoco: return "Start when the parent fills completely; the first to fill cancels the others";
    case core::LinkKind::Single:
    case core::LinkKind::Bracket: break;
    }
    return std::nullopt;
}

// The child's contract spelled out, for the chip's tooltip.
std::string child_contract_description(TicketInstrument const& instrument)
{
    auto const occ = core::parse_occ_symbol(instrument.symbol);
    // A symbol that does not parse as an option contract, such as a plain stock symbol, is shown
    // as it stands, so the tooltip still has text.
    if (!occ)
        return instrument.symbol;
    // The last value is the reverse of is_call: a call passes false and a put passes true.
    return order_symbol_text({ occ->root, occ->expiry_iso, occ->strike, !occ->is_call });
}

// The presence of leg_search is the open state: it picks the brighter border and the upward
// chevron. The chip only toggles the search; child_section draws it further down, under the
// header.
gui::Div child_contract_chip(TicketDraw const& d, LinkedChild const& child)
{
    auto const id = child.id;
    bool const open = child.leg_search != nullptr;
    auto chip = kit::row_box();
    // A zero basis and zero minimum width let the chip become narrower than its text, which then
    // ends in an ellipsis. The tooltip added at the end carries the contract in full, so a cut
    // label loses nothing.
    chip.flex_grow(1)
        .flex_shrink(1)
        .flex_basis(gui::px(0))
        .min_w(gui::px(0))
        .h(gui::px(24))
        .p_x(gui::px(8))
        .gap(gui::px(4))
        .rounded(gui::px(4))
        .border(gui::px(1))
        .border_color(color(open ? &ThemePalette::text_muted : &ThemePalette::border, d.app))
        .bg(color(&ThemePalette::elevated, d.app))
        .text_size(kit::design_px(12))
        .font_weight(500)
        .text_color(color(&ThemePalette::text, d.app))
        .cursor(gui::CursorStyle::PointingHand)
        .hover(gui::styled().border_color(color(&ThemePalette::text_muted, d.app)))
        .child(gui::div()
                   .flex_grow(1)
                   .min_w(gui::px(0))
                   .overflow_hidden()
                   .whitespace_nowrap()
                   .text_ellipsis()
                   .child(option_contract_label(child.instrument.symbol)))
        .child(
            gui::AnyElement(kit::render_icon(kit::new_icon(open ? kit::IconName::ChevronUp : kit::IconName::ChevronDown)
                                                 .with_size(kit::IconSize::Xs)
                                                 .with_color(color(&ThemePalette::text_muted, d.app)))))
        .on_click(ticket_click(d.self, [id](OrderTicket& t, gui::Window& w, gui::Context<OrderTicket>& cx) {
            toggle_child_search(t, id, w, cx);
        }));
    return with_ticket_tooltip(std::move(chip), "oet-leg-chip-" + std::to_string(id),
        child_contract_description(child.instrument), d.window, d.app);
}

// "Bid 1.25" or "Ask —"; a priced chip of a child that is not a market order takes its price.
gui::Div child_quote_chip(TicketDraw const& d, LinkedChild const& child, bool ask, std::optional<double> price)
{
    // Bid and ask chips share one id name, so each child takes two numbers: child 3 uses 6 for the
    // bid and 7 for the ask. A missing price shows a dash and leaves the chip without a click
    // handler.
    auto const id = child.id;
    auto const kind = is_option_child(child) ? core::SecurityKind::Option : core::SecurityKind::Stock;
    auto chip = gui::div();
    chip.id(gui::ElementId("oet-leg-quote", id * 2 + (ask ? 1 : 0)))
        .font_family(kit::data_font_family(d.app))
        .font_features(kit::tabular_nums_features())
        .child(std::string(ask ? "Ask " : "Bid ") + (price ? core::format_price(*price, kind) : "\u2014"));
    // A market child has no price field in child_section, so its quotes are plain text. The
    // handler copies the price at draw time, so a click takes the number the user saw even if the
    // quote has moved since.
    if (price && child.order_type != core::OrderType::Market)
        chip.cursor(gui::CursorStyle::PointingHand)
            .hover(gui::styled().text_color(color(&ThemePalette::text, d.app)))
            .on_click(
                ticket_click(d.self, [id, value = *price](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) {
                    set_child_price(t, id, value, cx);
                }));
    return chip;
}

// The index serves only to word the header label. Element ids and click handlers use the child's
// id instead, because an index would point at a different child once an earlier one is removed.
gui::AnyElement child_section(TicketDraw const& d, LinkedChild const& child, std::size_t index, bool removable)
{
    auto const& ticket = d.ticket;
    auto const id = child.id;
    // Each child takes two ids for its side switch, with the comparison adding 1 for Sell: child 5
    // gets 10 for Buy and 11 for Sell.
    auto const side = [&](core::OrderSide segment) {
        return side_toggle_segment(d, gui::ElementId("oet-linked-side", id * 2 + (segment == core::OrderSide::Sell)),
            segment, child.side,
            ticket_click(d.self, [id, segment](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) {
                set_linked_child_side(t, id, segment, cx);
            }));
    };
    auto header = kit::row_box();
    header.w_full()
        .gap(gui::rems(0.5f))
        .child(gui::div()
                   .flex_shrink_0()
                   .text_size(kit::design_px(12))
                   .font_weight(600)
                   .text_color(color(&ThemePalette::text, d.app))
                   .child(child_order_label(ticket.order_class, index, ticket.linked_children.size())))
        .child(child_contract_chip(d, child))
        .child(side_switch(d, side(core::OrderSide::Buy), side(core::OrderSide::Sell)));
    // The caller decides this from the child's position and the fewest children the order class
    // allows, so this function does not check the limit itself.
    if (removable)
        header.child(kit::button_size(kit::new_button_indexed_id("oet-linked-off", id), kit::ControlSize::Xs)
                         .with_icon(kit::new_button_icon(kit::IconName::Close))
                         .with_variant(kit::ButtonVariant::Ghost)
                         .with_tooltip("Remove this child order")
                         .with_tab_stop(false)
                         .with_on_click(ticket_click(d.self,
                             [id](OrderTicket& t, gui::Window& w, gui::Context<OrderTicket>& cx) {
                                 remove_linked_child(t, id, w, cx);
                             }))
                         .into_element(d.window, d.app));
    auto kinds = ticket_choice_box_style(d.app);
    kinds.flex_grow(1);
    constexpr std::array<std::pair<core::OrderType, char const*>, 3> types { { { core::OrderType::Limit, "Lmt" },
        { core::OrderType::Market, "Mkt" }, { core::OrderType::Stop, "Stp" } } };
    // Three types need three ids per child, and the factor of 4 keeps the ranges apart: child 2
    // uses 8 to 10 and child 3 starts at 12. A fifth type would make neighbouring children overlap
    // unless the factor grows too.
    for (std::size_t i = 0; i < types.size(); ++i) {
        auto const type = types[i].first;
        bool const selected = child.order_type == type;
        auto chip = ticket_choice_chip(
            gui::ElementId("oet-leg-kind", id * 4 + i), types[i].second, selected, std::nullopt, d.app);
        if (!selected)
            chip.on_click(ticket_click(d.self, [id, type](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) {
                set_linked_child_type(t, id, type, cx);
            }));
        kinds.child(std::move(chip));
    }
    // Builds either number field of the child. The price flag selects both the "$" sign and the
    // action the stepper buttons call, so it must agree with the input passed in.
    auto const field = [&](char const* name, gui::Entity<kit::InputState> const& state, bool price,
                           std::optional<std::string> error, std::string label) {
        // What comes back from this call drives both the note and the frame. When it is empty the
        // field looks normal, even if the check passed in had found an error.
        auto const message = caption_if_input_filled(ticket.show_field_errors, state, std::move(error), d.app);
        bool const focused = kit::input_focus_handle(state.read(d.app)).is_focused(d.window);
        auto const step = [&](int direction) {
            // The handler outlives this lambda call, so it copies the id, the flag and the
            // direction instead of capturing by reference as the enclosing lambdas do.
            return ticket_click(
                d.self, [id, price, direction](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) {
                    if (price)
                        step_child_price(t, id, direction, cx);
                    else
                        step_child_quantity(t, id, direction, cx);
                });
        };
        std::optional<FieldNote> note;
        if (message)
            note = FieldNote { *message, rgb(&ThemePalette::down, d.app), ticket.problem_anchor };
        auto row = ticket_field_row(std::move(label), std::nullopt,
            gui::AnyElement(ticket_stepper_row(gui::ElementId(name, id * 2), gui::ElementId(name, id * 2 + 1),
                ticket_number_input(state, price ? std::optional<std::string>("$") : std::nullopt,
                    inputs_locked(ticket.stage), d.window, d.app),
                ticket_field_frame(message.has_value(), focused, d.app), focused, step(-1), step(1), d.app)),
            std::move(note), d.app);
        // With a zero basis and equal growth, quantity and price split the row evenly whatever
        // their content. For a market child the quantity field is alone and takes the full width.
        row.flex_grow(1).flex_shrink(1).flex_basis(gui::px(0));
        return row;
    };
    auto fields = kit::row_box();
    fields.w_full()
        .gap(gui::px(8))
        .items_start()
        .child(field("oet-leg-qty", child.quantity_input, false, child_quantity_error(child, d.app),
            is_option_child(child) ? "Contracts" : "Quantity"));
    // A market order has no price to enter, so the field is left out and its error is not checked.
    // Of the types offered, only Stop changes the label; a limit order takes the other one.
    if (child.order_type != core::OrderType::Market)
        fields.child(field("oet-leg-price", child.price_input, true, child_price_error(child, d.app),
            child.order_type == core::OrderType::Stop ? "Stop price" : "Limit price"));
    // The quote is looked up once, so the bid and ask chips below come from the same reading.
    auto const quote = child_quote(ticket, child, d.app);
    auto section = kit::column_box();
    section.id(gui::ElementId("oet-linked", id))
        .w_full()
        .gap(gui::px(10))
        .p(gui::px(12))
        .rounded(gui::px(6))
        .border(gui::px(1))
        .border_color(color(&ThemePalette::border, d.app))
        .child(std::move(header));
    if (auto const note = child_link_note(ticket.order_class))
        section.child(order_note_text(std::string(*note), rgb(&ThemePalette::text_muted, d.app), d.app));
    // The open search sits between the header, whose chip toggles it, and the order fields,
    // pushing those down instead of covering them.
    if (child.leg_search)
        section.child(gui::div().w_full().child(child.leg_search->render(d.window, d.app)));
    if (child.message)
        section.child(order_note_text(*child.message, rgb(&ThemePalette::warning, d.app), d.app));
    section.child(kit::row_box().w_full().gap(gui::px(8)).child(std::move(kinds)))
        .child(std::move(fields))
        .child(kit::row_box()
                   .w_full()
                   .gap(gui::px(6))
                   .text_size(kit::design_px(11))
                   .text_color(color(&ThemePalette::text_muted, d.app))
                   .child(child_quote_chip(d, child, false, quote.bid))
                   .child("\u00b7")
                   .child(child_quote_chip(d, child, true, quote.ask)));
    return gui::AnyElement(std::move(section));
}

} // namespace

// Takes one of two shapes: a pair of add buttons when no exit is on, or a card with the rows, the
// reward to risk figure and a footer. A protect ticket gets the card in either case, because its
// checkboxes live there.
gui::AnyElement render_ticket_exits(TicketDraw const& d)
{
    auto const& ticket = d.ticket;
    bool const protect = protect_target(ticket.target) != nullptr;
    bool const take_profit = ticket.take_profit_input.enabled;
    bool const stop_loss = ticket.stop_loss_input.enabled;
    if (!protect && !take_profit && !stop_loss)
        return gui::AnyElement(kit::row_box()
                                   .w_full()
                                   .gap(gui::px(8))
                                   .child(exit_add_button(d, ExitKind::TakeProfit))
                                   .child(exit_add_button(d, ExitKind::StopLoss)));
    auto header = kit::row_box();
    header.w_full().justify_between().child(gui::div()
                                                .text_size(kit::design_px(12))
                                                .font_weight(500)
                                                .text_color(color(&ThemePalette::text, d.app))
                                                .child("Exits"));
    if (auto const badge = exits_structure_badge(ticket))
        header.child(kit::tone_badge(*badge, kit::Tone::Neutral, d.app));
    auto card = kit::column_box();
    card.w_full()
        .gap(gui::px(12))
        .p(gui::px(12))
        .rounded(gui::px(6))
        .border(gui::px(1))
        .border_color(color(&ThemePalette::border, d.app))
        .child(std::move(header));
    // A protect ticket draws both rows, so an exit that is off can still be ticked. Other tickets
    // draw a row only for an exit that is on.
    if (protect || take_profit)
        card.child(render_exit_row(d, ExitKind::TakeProfit));
    if (protect || stop_loss)
        card.child(render_exit_row(d, ExitKind::StopLoss));
    // The two flags differ only when exactly one exit is on, and the button then offers the
    // missing one. With take profit on and stop loss off, it adds a stop loss.
    if (!protect && take_profit != stop_loss)
        card.child(
            kit::row_box().w_full().child(exit_add_button(d, take_profit ? ExitKind::StopLoss : ExitKind::TakeProfit)));
    // The prices come from exit_price and exit_base_price, not from the raw inputs, since an input
    // may hold a percentage or a dollar amount. The row is left out when reward_risk_text gives no
    // result.
    ExitFigures figures;
    figures.take_profit = exit_price(ticket, ExitKind::TakeProfit, d.app);
    figures.stop_loss = exit_price(ticket, ExitKind::StopLoss, d.app);
    figures.base = exit_base_price(ticket, d.app);
    figures.exit_side = exit_side(ticket);
    if (auto const ratio = reward_risk_text(figures))
        card.child(order_control_field("Reward / risk", *ratio, false, d.app));
    if (protect) {
        // With both exits off there is nothing for a time in force to apply to, so the chooser is
        // hidden until one is ticked.
        if (take_profit || stop_loss)
            card.child(exits_good_for(d));
    } else {
        // Exits attached to an entry have no time in force chooser; the note names the entry's
        // value instead, so it changes when the user changes that of the entry.
        card.child(order_note_text("Exits wait for the entry to fill and are good for "
                + std::string(core::wire_text(ticket.time_in_force))
                + ", as the entry is. Offsets follow the entry price until you send.",
            rgb(&ThemePalette::text_muted, d.app), d.app));
    }
    return gui::AnyElement(std::move(card));
}

// Reads the submission under review, not the children on the form, so the text describes the
// orders in that submission. It returns nothing when there is no submission, when the submission
// has no group, or when its class is not a linked one.
std::optional<gui::AnyElement> render_linked_orders_help(TicketDraw const& d)
{
    auto const& submission = d.ticket.review_submission;
    if (!submission || !submission->advanced_group || !is_linked_class(submission->order_class))
        return std::nullopt;
    auto const kind = submission->order_class;
    auto box = kit::column_box();
    box.id("oet-linked-help")
        .w_full()
        .gap(gui::px(8))
        .p(gui::px(12))
        .rounded(gui::px(6))
        .border(gui::px(1))
        .border_color(color(&ThemePalette::border, d.app))
        .child(gui::div()
                   .text_size(kit::design_px(12))
                   .font_weight(500)
                   .text_color(color(&ThemePalette::text, d.app))
                   .child("Linked orders"));
    // Each row pairs an order's role with a one-line summary. The fixed width of the role column
    // keeps the summaries aligned, and each order is turned into a request draft first because
    // that is what the summary is built from.
    for (auto const& [role, order] : core::group_orders_with_roles(*submission->advanced_group))
        box.child(kit::row_box()
                      .w_full()
                      .items_start()
                      .gap(gui::rems(0.5f))
                      .child(gui::div()
                                 .w(gui::px(64))
                                 .flex_shrink_0()
                                 .text_size(kit::design_px(12))
                                 .text_color(color(&ThemePalette::text_muted, d.app))
                                 .child(order_role_label(kind, role.tag, role.index)))
                      .child(gui::div()
                                 .flex_grow(1)
                                 .min_w(gui::px(0))
                                 .text_size(kit::design_px(12))
                                 .font_weight(500)
                                 .text_color(color(&ThemePalette::text, d.app))
                                 .font_family(kit::data_font_family(d.app))
                                 .font_features(kit::tabular_nums_features())
                                 .child(order_summary_line(core::request_draft_for(order.get())))));
    // The view points at string literals, which live as long as the program, so it stays valid
    // until it is copied into the note below.
    std::string_view meaning;
    switch (kind) {
    case core::LinkKind::Oto:
        meaning = "The child order starts working once the parent order has filled completely.";
        break;
    case core::LinkKind::Oco: meaning = "Both orders work at once; whichever fills first cancels the other."; break;
    // Otoco ends up here, as would any other class the check at the top lets through. A new linked
    // class with different rules needs its own case, or it would be explained with this text.
    default:
        meaning = "The child orders start working together once the parent order has filled completely; the first of "
                  "them to fill cancels the others.";
        break;
    }
    auto const muted = rgb(&ThemePalette::text_muted, d.app);
    box.child(order_control_surface(d.app))
        .child(order_note_text(std::string(meaning), muted, d.app))
        .child(order_note_text("The broker checks the linked orders when they're placed.", muted, d.app));
    return gui::AnyElement(std::move(box));
}

// Draws the children in the order the ticket holds them. The lower and upper limits both come from
// the order class, so switching the class changes which remove buttons and whether the add button
// appear.
gui::AnyElement render_linked_orders(TicketDraw const& d)
{
    auto const& ticket = d.ticket;
    auto section = kit::column_box();
    section.w_full().gap(gui::px(12));
    auto const fewest = fewest_children(ticket.order_class);
    // Only children past the required number can be removed. If a class needs two and the ticket
    // holds three, indexes 0 and 1 have no remove button and index 2 has one.
    for (std::size_t i = 0; i < ticket.linked_children.size(); ++i)
        section.child(child_section(d, ticket.linked_children[i], i, i >= fewest));
    // At the upper limit the button disappears instead of being disabled, so a click cannot ask
    // for one child too many.
    if (ticket.linked_children.size() < most_children(ticket.order_class))
        section.child(kit::row_box().w_full().child(
            kit::button_size(kit::new_button("oet-add-child"), kit::ControlSize::Xs)
                .with_label("+ Add child")
                .with_on_click(ticket_click(d.self,
                    [](OrderTicket& t, gui::Window& w, gui::Context<OrderTicket>& cx) { add_linked_child(t, w, cx); }))
                .into_element(d.window, d.app)));
    return gui::AnyElement(std::move(section));
}

// The cost figures arrive ready in the frame; this function only lays them out and picks colours.
// The Details box is the exception, as it reads the account balance itself.
gui::AnyElement render_ticket_cost_section(TicketDraw const& d)
{
    auto const& cost = d.frame.cost;
    // The buying power goes under the cost when the two do not fit one line, so that a larger
    // font size cuts neither.
    auto left = kit::row_box();
    left.flex_grow(1)
        .flex_shrink(1)
        .flex_basis(gui::px(0))
        .min_w(gui::px(0))
        .overflow_hidden()
        .flex_wrap()
        .items_baseline()
        .gap(gui::px(4))
        .child(gui::div()
                   .flex_shrink_0()
                   .text_size(kit::design_px(12))
                   .text_color(color(&ThemePalette::text_muted, d.app))
                   .child(cost.label))
        .child(gui::div()
                   .flex_shrink_0()
                   .text_size(kit::design_px(12))
                   .font_weight(600)
                   .font_family(kit::data_font_family(d.app))
                   .font_features(kit::tabular_nums_features())
                   .text_color(color(cost.credit ? &ThemePalette::up : &ThemePalette::text, d.app))
                   .child(cost.amount));
    // Without a buying power the line ends after the amount. Unlike the label and the amount,
    // which are set not to shrink, this text may be cut with an ellipsis when even a line of its
    // own is too narrow.
    if (cost.buying_power)
        left.child(gui::div()
                       .id("oet-bp")
                       .min_w(gui::px(0))
                       .overflow_hidden()
                       .whitespace_nowrap()
                       .text_ellipsis()
                       .text_size(kit::design_px(11))
                       .font_family(kit::data_font_family(d.app))
                       .font_features(kit::tabular_nums_features())
                       .text_color(color(
                           cost.buying_power_negative ? &ThemePalette::warning : &ThemePalette::text_muted, d.app))
                       .child(*cost.buying_power));
    auto details = kit::row_box();
    // The button does not shrink, so the cost text to its left gives way first and the control
    // stays whole on a narrow panel.
    details.id("oet-details")
        .flex_shrink_0()
        .gap(gui::px(2))
        .h(kit::design_px(24))
        .p_x(kit::design_px(6))
        .rounded(gui::px(6))
        .cursor(gui::CursorStyle::PointingHand)
        .text_size(kit::design_px(11))
        .font_weight(500)
        .text_color(color(&ThemePalette::text_muted, d.app))
        .hover(kit::state_style::hover_bg_text(d.app))
        .on_click(ticket_click(
            d.self, [](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) { toggle_ticket_details(t, cx); }))
        .child("Details")
        .child(gui::div()
                   .text_size(kit::design_px(12))
                   .child(gui::AnyElement(kit::render_icon(
                       kit::new_icon(d.ticket.details_open ? kit::IconName::ChevronUp : kit::IconName::ChevronDown)))));
    auto section = kit::column_box();
    section.w_full()
        .gap(gui::px(8))
        .child(
            kit::row_box().w_full().justify_between().gap(gui::px(7)).child(std::move(left)).child(std::move(details)));
    // The chip sits outside the Details box, so the warning shows whether or not the box is open.
    if (cost.over_buying_power)
        section.child(order_control_chip("This order costs more than your buying power",
            rgb(&ThemePalette::warning, d.app), rgb(&ThemePalette::warning_bg, d.app), d.app));
    if (d.ticket.details_open) {
        // The balance store is read only while the box is open. The balance may not be there yet,
        // in which case an empty account number is passed to the masking function.
        auto const& balance = d.ticket.stores.balance.read(d.app).balance;
        // The exchange text depends only on the leg count: two or more legs read "Managed", one or
        // none "Smart route". The tax lot text is a fixed value and does not follow any ticket
        // state.
        section.child(kit::column_box()
                          .id("oet-details-box")
                          .w_full()
                          .gap(gui::px(6))
                          .p_y(gui::px(8))
                          .p_x(gui::px(12))
                          .rounded(gui::px(6))
                          .border(gui::px(1))
                          .border_color(color(&ThemePalette::border, d.app))
                          .child(order_control_field(
                              "Exchange", d.ticket.legs.size() >= 2 ? "Managed" : "Smart route", true, d.app))
                          .child(order_control_field("Account",
                              mask_account_number(balance ? balance->account_number : std::nullopt), true, d.app))
                          .child(order_control_field("Tax lot method", "Default", true, d.app)));
    }
    return gui::AnyElement(std::move(section));
}

// Returns the chips in the order they should be read: problems that need fixing, then the notice,
// then the result of the last send. The vector is empty when there is nothing to report.
std::vector<gui::AnyElement> render_ticket_problem_chips(TicketDraw const& d)
{
    std::vector<gui::AnyElement> chips;
    auto const down = rgb(&ThemePalette::down, d.app);
    auto const down_bg = rgb(&ThemePalette::down_bg, d.app);
    // These problems stay hidden until the ticket asks for field errors to be shown, so an
    // unfinished form is not covered in red. The notice and the result below do not depend on this
    // flag.
    if (d.ticket.show_field_errors) {
        // Problem chips carry the ticket's problem anchor, as the inline field errors do, so a
        // problem can be brought into view wherever it is drawn. The notice and result chips carry
        // no anchor.
        auto const problem = [&](std::string const& text) {
            chips.emplace_back(order_control_chip(text, down, down_bg, d.app).reveal_anchor(d.ticket.problem_anchor));
        };
        if (d.frame.ticket_problem)
            problem(*d.frame.ticket_problem);
        for (auto const& text : d.frame.exit_problems)
            problem(text);
        for (auto const& text : d.frame.linked_problems)
            problem(text);
    }
    if (d.ticket.notice)
        chips.emplace_back(order_control_chip(
            *d.ticket.notice, rgb(&ThemePalette::warning, d.app), rgb(&ThemePalette::warning_bg, d.app), d.app));
    // A Result stage shows its text in the error colours and rules out "Order placed". That chip
    // needs a stored last result and a ticket back on the form with no notice, so a later notice
    // replaces it instead of standing beside it.
    if (auto const* result = std::get_if<stage::Result>(&d.ticket.stage))
        chips.emplace_back(order_control_chip(result->text, down, down_bg, d.app));
    else if (d.ticket.last_result && std::holds_alternative<stage::Form>(d.ticket.stage) && !d.ticket.notice)
        chips.emplace_back(
            order_control_chip("Order placed", rgb(&ThemePalette::up, d.app), rgb(&ThemePalette::up_bg, d.app), d.app)
                .id("oet-placed"));
    return chips;
}

} // namespace kovex::features::order_ticket

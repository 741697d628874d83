// The form body: the quantity and price fields with their step buttons, the quantity presets,
// the live / held switch and the price reference chips; and the rows of a spread's legs with
// their ratio steppers, side switches and remove buttons.
#include <kovex/features/order_ticket/ticket_views.h>

#include <kovex/features/order_ticket/ticket_view_style.h>

#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/features/order_ticket/ticket_labels.h>
#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/features/order_ticket/ticket_validation.h>
#include <kovex/features/order_ticket/ticket_view_handlers.h>
#include <kovex/features/order_ticket/ticket_widgets.h>

#include <kovex/core/format.h>
#include <kovex/core/number_text.h>
#include <kovex/features/shared/position_log_probe.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/chips.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <array>
#include <cmath>

namespace kovex::features::order_ticket {

namespace {

using kit::ThemePalette;
using namespace view_style;

gui::Hsla side_color(core::OrderSide side, gui::App& app)
{
    return color(side_role(side), app);
}

// Reads the focus at draw time; the result sets the frame and the look of the stepper around the
// input.
bool focused(gui::Entity<kit::InputState> const& input, gui::Window& window, gui::App& app)
{
    return kit::input_focus_handle(input.read(app)).is_focused(window);
}

// Joins an input with its two step buttons in one frame. The buttons share the row's name and
// differ by index, 0 for down and 1 for up, so the name must be unique within the ticket.
gui::AnyElement stepper_row(std::string_view id, gui::AnyElement input, bool problem, bool focus,
    gui::ClickListener down, gui::ClickListener up, gui::App& app)
{
    auto row = ticket_stepper_row(gui::ElementId(std::string(id), 0), gui::ElementId(std::string(id), 1),
        std::move(input), ticket_field_frame(problem, focus, app), focus, std::move(down), std::move(up), app);
    row.relative().child(position_log_probe("kovex::features::order_ticket::panel", "order ticket " + std::string(id)));
    return gui::AnyElement(std::move(row));
}

void apply_quantity_preset(OrderTicket& ticket, double value, gui::Context<OrderTicket>& cx)
{
    // The presets are drawn in every stage, so the stage is tested at the click. Without this, a
    // press during a preview or while sending would change the quantity under it.
    if (!stage_is_editable(ticket.stage))
        return;
    set_quantity_text(ticket, core::format_decimal_trimmed(value), cx.app());
    cx.notify();
}

// Switching to live reprices at once, without waiting for the next quote. Switching to held leaves
// the field as it is, so the last price stays.
void toggle_follow_live_price(OrderTicket& ticket, gui::Context<OrderTicket>& cx)
{
    ticket.follow_live_price = !ticket.follow_live_price;
    if (ticket.follow_live_price)
        reprice_from_quote(ticket, cx);
    cx.notify();
}

void set_ticket_leg_side(OrderTicket& ticket, std::size_t index, core::OrderSide side, gui::Context<OrderTicket>& cx)
{
    // Legs of an order being updated keep their side. The index comes from the last draw and a leg
    // may have been removed since, so it is checked before use. Choosing the side a leg already
    // has does nothing and so does not reprice.
    if (update_target(ticket.target) || index >= ticket.legs.size() || ticket.legs[index].side == side)
        return;
    ticket.legs[index].side = side;
    // The new side is set before the marks and the price are refreshed, since both are worked out
    // from the legs. Repricing first would use the old direction of the leg.
    refresh_leg_marks(ticket, cx.app());
    reprice_from_quote(ticket, cx);
    cx.notify();
}

// Lays out the quantity field with its presets below. A ticket with legs counts contracts and gets
// smaller presets, 1 to 10, in place of 1 to 500 for shares.
gui::AnyElement quantity_column(TicketDraw const& d)
{
    auto const& ticket = d.ticket;
    // The same message drives the red frame and the note below the field, so the two appear and
    // vanish together. Validation runs on each draw, and show_field_errors is passed along to
    // decide whether its result is shown yet.
    auto const message = caption_if_input_filled(
        ticket.show_field_errors, ticket.quantity_input, validate_ticket_quantity(ticket, d.app), d.app);
    auto row = stepper_row("oet-qty",
        ticket_number_input(ticket.quantity_input, std::nullopt, inputs_locked(ticket.stage), d.window, d.app),
        message.has_value(), focused(ticket.quantity_input, d.window, d.app),
        ticket_click(d.self,
            [](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) { step_ticket_quantity(t, -1.0, cx); }),
        ticket_click(d.self,
            [](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) { step_ticket_quantity(t, 1.0, cx); }),
        d.app);
    std::optional<FieldNote> note;
    // The note carries problem_anchor, which the price column passes on too, so both fields report
    // their problem at the same place.
    if (message)
        note = FieldNote { *message, kit::palette_role(&ThemePalette::down, d.app), ticket.problem_anchor };
    bool const contracts = !ticket.legs.empty();
    auto const values = contracts ? std::array<double, 4> { 1, 2, 5, 10 } : std::array<double, 4> { 1, 10, 100, 500 };
    auto const typed = input_positive_number(ticket.quantity_input, d.app);
    auto presets = gui::div();
    presets.flex().flex_row().w_full().gap(gui::px(4));
    for (std::size_t i = 0; i < values.size(); ++i) {
        double const value = values[i];
        // The typed number is a double, so it is compared with a small tolerance. A text like 10.0
        // still marks the 10 preset, and an empty or non-positive field marks none.
        bool const selected = typed && std::fabs(*typed - value) < 1e-9;
        auto pill = kit::toggle_chip(gui::ElementId("oet-qty-preset", i), selected, false, d.app);
        // This comes to 24 pixels when a rem is 14 pixels, and scales with the text size. A zero
        // basis with equal growth gives the pills the same width whatever their label.
        pill.h(gui::rems(24.0f / 14.0f))
            .flex_grow(1)
            .flex_shrink(1)
            .flex_basis(gui::px(0))
            .min_w(gui::px(0))
            .p_x(gui::px(2))
            .child(core::format_decimal_trimmed(value))
            .on_click(ticket_click(d.self, [value](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) {
                apply_quantity_preset(t, value, cx);
            }));
        presets.child(std::move(pill));
    }
    return gui::AnyElement(kit::column_box()
                               .flex_grow(1)
                               .flex_shrink(1)
                               .flex_basis(gui::px(0))
                               .min_w(gui::px(0))
                               .gap(gui::px(6))
                               .child(ticket_field_row(contracts ? "Contracts" : "Quantity", std::nullopt,
                                   std::move(row), std::move(note), d.app))
                               .child(std::move(presets)));
}

// Shows whether the price follows the quote and toggles it on a click. The label names the present
// state, not what a click would do.
gui::AnyElement live_switch(TicketDraw const& d)
{
    bool const live = d.ticket.follow_live_price;
    auto pill = gui::div();
    // The border is one pixel wide in both states and has the colour of the background until the
    // pointer is over it, so hovering shows an outline without shifting the layout.
    pill.id("oet-price-lock")
        .flex()
        .flex_shrink_0()
        .items_center()
        .justify_center()
        .h(gui::px(20))
        .p_x(gui::px(8))
        .rounded(gui::px(9999))
        .border(gui::px(1))
        .text_size(kit::design_px(10))
        .font_weight(600)
        .cursor(gui::CursorStyle::PointingHand)
        .hover(gui::styled().border_color(color(&ThemePalette::border, d.app)))
        .on_click(ticket_click(d.self,
            [](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) { toggle_follow_live_price(t, cx); }));
    if (live)
        pill.bg(color(&ThemePalette::up_bg, d.app))
            .border_color(color(&ThemePalette::up_bg, d.app))
            .text_color(color(&ThemePalette::up, d.app))
            .child("\u25cf Live");
    else
        pill.bg(color(&ThemePalette::hover_bg, d.app))
            .border_color(color(&ThemePalette::hover_bg, d.app))
            .text_color(color(&ThemePalette::text_muted, d.app))
            .child("Held");
    return gui::AnyElement(std::move(pill));
}

// The switch has no default, so a compiler that warns about missing cases points here when a
// reference is added. The empty text is for a value outside the enum.
std::string_view reference_label(PriceReference reference)
{
    switch (reference) {
    case PriceReference::Bid: return "Bid";
    case PriceReference::Mid: return "Mid";
    case PriceReference::Ask: return "Ask";
    case PriceReference::Nat: return "Nat";
    }
    return "";
}

// Draws one chip for each reference price on offer and marks the one that matches the price field.
// A spread gets Mid and Nat, as it has no single bid and ask of its own; other tickets get Bid,
// Mid and Ask.
gui::AnyElement reference_chips(TicketDraw const& d)
{
    auto const& ticket = d.ticket;
    bool const spread = ticket.legs.size() >= 2;
    std::vector<PriceReference> references = spread
        ? std::vector<PriceReference> { PriceReference::Mid, PriceReference::Nat }
        : std::vector<PriceReference> { PriceReference::Bid, PriceReference::Mid, PriceReference::Ask };
    auto const kind = ticket_price_kind(ticket);
    // Typed and reference prices go through the same formatter, which the comparison further down
    // needs. Spread prices have two fixed decimals, the others follow the rules of their price
    // kind.
    auto const price_text
        = [&](double price) { return spread ? core::format_fixed(price, 2) : core::format_price(price, kind); };
    std::optional<std::string> typed;
    // Without a number in the field the text stays unset and no chip is marked.
    if (auto const number = input_number(ticket.price_input, d.app))
        typed = price_text(*number);
    auto row = gui::div();
    row.flex().flex_row().w_full();
    for (std::size_t i = 0; i < references.size(); ++i) {
        auto const reference = references[i];
        std::optional<double> price;
        // Mid and Nat come from the values worked out once for this frame; Bid and Ask are looked
        // up for the ticket. A missing quote leaves the price unset.
        if (reference == PriceReference::Mid)
            price = d.frame.mid_nat.mid;
        else if (reference == PriceReference::Nat)
            price = d.frame.mid_nat.nat;
        else
            price = price_for_reference(ticket, reference, d.app);
        std::optional<std::string> text;
        if (price)
            text = price_text(*price);
        // Texts are compared, not numbers, so a chip is marked when both look the same to the
        // user. On a spread, a mid of 1.504 shows as 1.50 and matches a typed 1.5.
        bool const selected = typed && text && *typed == *text;
        // More than seven characters do not fit at the normal size: 1234.56 has seven and stays at
        // 11, while 12345.67 has eight, drops to 10 and gets a tooltip with the full text in case
        // it is cut off.
        bool const long_text = text && text->size() > 7;
        // The id follows the place in the row and not the reference: index 0 is Bid on a single
        // order but Mid on a spread.
        auto pill = kit::toggle_chip(gui::ElementId("oet-price-chip", i), selected, !text, d.app);
        pill.flex_grow(1).flex_shrink(1).flex_basis(gui::px(0)).min_w(gui::px(0)).p_x(gui::px(0)).p_y(gui::px(2));
        pill.child(kit::column_box()
                       .min_w(gui::px(0))
                       .max_w(gui::relative(1))
                       .items_center()
                       .child(gui::div()
                                  .text_size(kit::design_px(10))
                                  .font_weight(500)
                                  .text_color(color(&ThemePalette::text_muted, d.app))
                                  .child(std::string(reference_label(reference))))
                       .child(gui::div()
                                  .max_w(gui::relative(1))
                                  .overflow_hidden()
                                  .whitespace_nowrap()
                                  .text_ellipsis()
                                  .font_family(kit::data_font_family(d.app))
                                  .text_size(kit::design_px(long_text ? 10 : 11))
                                  .child(text.value_or("\u2014"))));
        // A chip without a price shows a dash and gets no click handler, so it cannot put an empty
        // price in the field. The handler keeps the reference and not the price, so a click uses
        // the price of that moment and not the one drawn.
        if (text) {
            pill.on_click(
                ticket_click(d.self, [reference](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) {
                    set_price_reference(t, reference, cx);
                }));
            if (long_text)
                pill = with_ticket_tooltip(std::move(pill), "oet-price-chip-tip-" + std::to_string(i),
                    std::string(reference_label(reference)) + " " + *text, d.window, d.app);
        }
        row.child(std::move(pill));
    }
    return gui::AnyElement(std::move(row));
}

// Built like the quantity column, with the live switch beside the label and the reference chips
// below. Call it for order types that have a limit price; render_ticket_form_body makes that
// choice.
gui::AnyElement price_column(TicketDraw const& d)
{
    auto const& ticket = d.ticket;
    // An empty field is not flagged just for being empty while errors are held back; the helper
    // gets both the flag and the input to decide that.
    auto const message = caption_if_input_filled(
        ticket.show_field_errors, ticket.price_input, validate_ticket_price(ticket, d.app), d.app);
    auto row = stepper_row("oet-price",
        ticket_number_input(ticket.price_input, std::string("$"), inputs_locked(ticket.stage), d.window, d.app),
        message.has_value(), focused(ticket.price_input, d.window, d.app),
        ticket_click(
            d.self, [](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) { step_ticket_price(t, -1, cx); }),
        ticket_click(
            d.self, [](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) { step_ticket_price(t, 1, cx); }),
        d.app);
    std::optional<FieldNote> note;
    if (message)
        note = FieldNote { *message, kit::palette_role(&ThemePalette::down, d.app), ticket.problem_anchor };
    return gui::AnyElement(
        kit::column_box()
            .flex_grow(1)
            .flex_shrink(1)
            .flex_basis(gui::px(0))
            .min_w(gui::px(0))
            .gap(gui::px(6))
            .child(ticket_field_row("Limit price", live_switch(d), std::move(row), std::move(note), d.app))
            .child(reference_chips(d)));
}

// One half of a leg's ratio stepper. A disabled button is drawn in a fainter colour and returned
// without pointer, hover or click handler, so a press on it does nothing.
gui::Div ratio_button(TicketDraw const& d, std::size_t index, bool up, bool enabled)
{
    auto button = gui::div();
    // Two ids are set aside for each leg, so they do not collide: leg 0 has 0 for minus and 1 for
    // plus, leg 1 has 2 and 3.
    button.id(gui::ElementId("oet-ratio", 2 * index + (up ? 1 : 0)))
        .w(gui::px(24))
        .h(gui::px(24))
        .flex_none()
        .flex()
        .items_center()
        .justify_center()
        .text_size(kit::design_px(12))
        .child(up ? "+" : "\u2212");
    if (!enabled)
        return std::move(button).text_color(color(&ThemePalette::text_subtle, d.app));
    button.text_color(color(&ThemePalette::text_muted, d.app))
        .cursor(gui::CursorStyle::PointingHand)
        .hover(kit::state_style::hover_bg_text(d.app))
        .on_click(ticket_click(d.self, [index, up](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) {
            step_leg_ratio(t, index, up, cx);
        }));
    return button;
}

} // namespace

// Draws one half of a Buy/Sell switch. The id and the click handler come from the caller, so the
// switch is not tied to legs.
gui::Div side_toggle_segment(
    TicketDraw const& d, gui::ElementId id, core::OrderSide segment, core::OrderSide current, gui::ClickListener click)
{
    auto box = gui::div();
    box.id(std::move(id))
        .flex()
        .items_center()
        .justify_center()
        .h(gui::px(20))
        .p_x(gui::px(8))
        .rounded(gui::px(3))
        .text_size(kit::design_px(11))
        .font_weight(500)
        .child(segment == core::OrderSide::Buy ? "Buy" : "Sell");
    // The chosen half is coloured by its side and drops the click handler, as pressing it would
    // change nothing. The other half is muted and takes the click.
    if (segment == current) {
        box.bg(color(segment == core::OrderSide::Buy ? &ThemePalette::up_bg : &ThemePalette::down_bg, d.app))
            .text_color(side_color(segment, d.app))
            .font_weight(600);
    } else {
        box.text_color(color(&ThemePalette::text_muted, d.app))
            .cursor(gui::CursorStyle::PointingHand)
            .hover(kit::state_style::hover_text(d.app))
            .on_click(std::move(click));
    }
    return box;
}

// Puts two finished halves in a common frame with Buy on the left. It does not check which half is
// chosen; the caller must build both with the same current side.
gui::Div side_switch(TicketDraw const& d, gui::Div buy, gui::Div sell)
{
    auto box = kit::row_box();
    box.flex_shrink_0()
        .h(gui::px(24))
        .p(gui::px(2))
        .gap(gui::px(2))
        .rounded(gui::px(4))
        .bg(color(&ThemePalette::elevated, d.app))
        .border(gui::px(1))
        .border_color(color(&ThemePalette::border, d.app))
        .child(std::move(buy))
        .child(std::move(sell));
    return box;
}

// The columns share the width equally through their zero basis. Without a price column the
// quantity grows to fill the row, so a market order needs no layout of its own.
gui::AnyElement render_ticket_form_body(TicketDraw const& d)
{
    auto row = gui::div();
    // Aligning at the top keeps the two fields level when one column is taller, for instance
    // because of an error note.
    row.flex().flex_row().w_full().gap(gui::px(8)).items_start().child(quantity_column(d));
    if (d.ticket.order_type == core::OrderType::Limit || d.ticket.order_type == core::OrderType::StopLimit)
        row.child(price_column(d));
    return gui::AnyElement(std::move(row));
}

// Draws one leg of the ticket. The index must be below the number of legs, as it is not checked
// here. Locked turns the ratio and side controls into plain text, while removable is a separate
// choice of the caller.
gui::AnyElement render_ticket_leg_row(
    TicketDraw const& d, std::size_t index, bool multi_leg, bool locked, bool removable)
{
    auto const& leg = d.ticket.legs[index];
    auto row = kit::row_box();
    row.w_full().gap(gui::rems(0.5f)).p_x(gui::px(10)).p_y(gui::px(8));
    // The line goes between rows, so the last leg has none; testing index + 1 also avoids an
    // unsigned size minus one.
    if (index + 1 < d.ticket.legs.size())
        row.border_b(gui::px(1)).border_color(color(&ThemePalette::surface_muted, d.app));
    // The ratio relates legs to one another, so it is left out when the caller does not draw a
    // multi-leg ticket.
    if (multi_leg) {
        if (locked) {
            row.child(gui::div()
                          .flex_shrink_0()
                          .min_w(gui::px(22))
                          .text_size(kit::design_px(12))
                          .font_family(kit::data_font_family(d.app))
                          .text_color(color(&ThemePalette::text_muted, d.app))
                          .child(std::to_string(leg.ratio) + "\u00d7"));
        } else {
            auto const border = color(&ThemePalette::border, d.app);
            row.child(kit::row_box()
                          .flex_shrink_0()
                          .h(gui::px(24))
                          .rounded(gui::px(4))
                          .border(gui::px(1))
                          .border_color(border)
                          .overflow_hidden()
                          .child(ratio_button(d, index, false, leg.ratio >= 2))
                          .child(gui::div().w(gui::px(1)).h_full().bg(border))
                          .child(gui::div()
                                     .flex()
                                     .items_center()
                                     .justify_center()
                                     .min_w(gui::px(22))
                                     .h_full()
                                     .text_size(kit::design_px(12))
                                     .text_color(color(&ThemePalette::text, d.app))
                                     .child(std::to_string(leg.ratio)))
                          .child(gui::div().w(gui::px(1)).h_full().bg(border))
                          .child(ratio_button(d, index, true, true)));
        }
    }
    auto const parts = leg_contract_parts(leg);
    auto description = kit::column_box();
    // The zero minimum width lets this column shrink below its text. Without it a long contract
    // name would push the side switch and the remove button out of the row instead of being cut
    // with an ellipsis.
    description.flex_grow(1).flex_shrink(1).flex_basis(gui::px(0)).min_w(gui::px(0));
    description.child(gui::div()
                          .max_w(gui::relative(1))
                          .overflow_hidden()
                          .whitespace_nowrap()
                          .text_ellipsis()
                          .text_size(kit::design_px(12))
                          .font_weight(500)
                          .text_color(color(&ThemePalette::text, d.app))
                          .child(parts.label));
    // The second line appears just for a leg that has an expiry text, so other rows stay one line
    // high.
    if (parts.expiry)
        description.child(gui::div()
                              .max_w(gui::relative(1))
                              .overflow_hidden()
                              .whitespace_nowrap()
                              .text_ellipsis()
                              .text_size(kit::design_px(11))
                              .text_color(color(&ThemePalette::text_muted, d.app))
                              .child(*parts.expiry));
    row.child(kit::row_box()
                  .flex_grow(1)
                  .flex_shrink(1)
                  .flex_basis(gui::px(0))
                  .min_w(gui::px(0))
                  .gap(gui::rems(0.375f))
                  .child(std::move(description))
                  .child(kit::muted_chip(leg.closing ? "C" : "O", d.app)));
    if (locked) {
        row.child(gui::div()
                      .flex_shrink_0()
                      .text_size(kit::design_px(11))
                      .font_weight(600)
                      .text_color(side_color(leg.side, d.app))
                      .child(leg.side == core::OrderSide::Buy ? "Buy" : "Sell"));
    } else {
        auto const segment = [&](core::OrderSide side) {
            // As with the ratio buttons, each leg owns two ids: the comparison adds 1 for Sell, so
            // leg 1 has 2 for Buy and 3 for Sell.
            return side_toggle_segment(d, gui::ElementId("oet-leg-side", 2 * index + (side == core::OrderSide::Sell)),
                side, leg.side,
                ticket_click(d.self, [index, side](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) {
                    // Index and side are copied into the handler; set_ticket_leg_side checks the
                    // index again in case the legs have changed since this draw.
                    set_ticket_leg_side(t, index, side, cx);
                }));
        };
        // Both halves are built from the same leg.side, so exactly one of them is drawn as chosen
        // when the side is Buy or Sell.
        row.child(side_switch(d, segment(core::OrderSide::Buy), segment(core::OrderSide::Sell)));
    }
    if (removable)
        row.child(gui::div()
                      .id(gui::ElementId("oet-leg-rm", index))
                      .flex()
                      .flex_shrink_0()
                      .items_center()
                      .justify_center()
                      .w(gui::px(24))
                      .h(gui::px(24))
                      .rounded(gui::px(4))
                      .cursor(gui::CursorStyle::PointingHand)
                      .text_size(kit::design_px(14))
                      .text_color(color(&ThemePalette::text_muted, d.app))
                      .hover(kit::state_style::hover_bg_text(d.app))
                      .on_click(ticket_click(d.self,
                          [index](OrderTicket& t, gui::Window& w, gui::Context<OrderTicket>& cx) {
                              // Removal gets the window as well as the context, unlike the side
                              // and ratio handlers, which change just the ticket. The index is
                              // that of the last draw.
                              remove_ticket_leg(t, index, w, cx);
                          }))
                      .child("\u00d7"));
    return gui::AnyElement(std::move(row));
}

} // namespace kovex::features::order_ticket

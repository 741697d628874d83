// The screens that replace the form: the preview with the server's figures, the review of a
// linked group, the update's before and after, the exits summary they share, and the protect
// form and review of a held position.
#include <kovex/features/order_ticket/ticket_views.h>

#include <kovex/features/order_ticket/ticket_view_style.h>

#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/order_chip_items.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_labels.h>
#include <kovex/features/order_ticket/ticket_pricing.h>
#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/features/order_ticket/ticket_submit.h>
#include <kovex/features/order_ticket/ticket_validation.h>
#include <kovex/features/order_ticket/ticket_view_handlers.h>
#include <kovex/features/order_ticket/ticket_widgets.h>

#include <kovex/core/format.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/orders/order_reply.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/chips.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <cmath>

namespace kovex::features::order_ticket {

namespace {

using kit::ThemePalette;
using namespace view_style;

// The id comes from the caller so that each screen's button has its own. The click goes through
// d.self to back_to_form, which makes leaving a screen a change of the ticket's state rather than
// something the screen does itself.
gui::AnyElement back_button(TicketDraw const& d, char const* id, std::string label)
{
    return kit::button_size(kit::new_button(id), kit::ControlSize::Sm)
        .with_label(std::move(label))
        .with_on_click(ticket_click(
            d.self, [](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) { back_to_form(t, cx); }))
        .into_element(d.window, d.app);
}

gui::AnyElement header_row(TicketDraw const& d, char const* back_id, std::string badge)
{
    return gui::AnyElement(kit::row_box()
                               .w_full()
                               .justify_between()
                               .child(back_button(d, back_id, "\u2039 Edit order"))
                               .child(kit::tone_badge(std::move(badge), kit::Tone::Neutral, d.app)));
}

// The coloured bar follows the ticket's side, not a leg's, so a spread shows one direction. The
// bar is barred from shrinking and the title may shrink below its content width, so a long title
// gives way and the bar stays visible.
gui::AnyElement title_row(TicketDraw const& d)
{
    return gui::AnyElement(
        kit::row_box()
            .w_full()
            .gap(gui::px(8))
            .child(
                gui::div()
                    .flex_shrink_0()
                    .w(gui::px(3))
                    .h(gui::px(20))
                    .rounded(gui::px(2))
                    .bg(color(d.ticket.side == core::OrderSide::Buy ? &ThemePalette::up : &ThemePalette::down, d.app)))
            .child(gui::div()
                       .id("oet-title-line")
                       .min_w(gui::px(0))
                       .text_size(kit::design_px(16))
                       .font_weight(600)
                       .text_color(color(&ThemePalette::text, d.app))
                       .child(d.frame.title_line)));
}

// Read from the store on each draw, so a balance that arrives while a screen is open shows up the
// next time it is drawn. Empty means no balance is loaded, which callers must handle.
std::optional<core::AccountBalance> balance_of(TicketDraw const& d)
{
    return d.ticket.stores.balance.read(d.app).balance;
}

// Without a balance the row is still drawn and the masking helper gets an empty number, so the
// screen keeps its layout while the account loads.
gui::AnyElement account_line(TicketDraw const& d)
{
    auto const balance = balance_of(d);
    return gui::AnyElement(order_control_field(
        "Brokerage account", mask_account_number(balance ? balance->account_number : std::nullopt), true, d.app));
}

gui::Div screen_column()
{
    auto column = kit::column_box();
    column.w_full().gap(gui::px(12)).p(gui::px(12));
    return column;
}

// A protect ticket is named after the position it guards, with option symbols turned into their
// display form. Other tickets show their own symbol as it stands.
std::string instrument_text(OrderTicket const& ticket)
{
    auto const* protect = protect_target(ticket.target);
    if (!protect)
        return ticket.symbol;
    return protect->position.option ? core::display_symbol(protect->position.symbol) : protect->position.symbol;
}

} // namespace

// Draws what the frame has already worked out and calculates nothing itself. An empty result means
// the ticket has no exits to sum up, and the preview, the review and the protect review then leave
// the box out.
std::optional<gui::AnyElement> render_exits_summary(TicketDraw const& d)
{
    if (!d.frame.exits_summary)
        return std::nullopt;
    auto const& summary = *d.frame.exits_summary;
    auto box = kit::column_box();
    box.id("oet-exits-summary")
        .w_full()
        .p(gui::px(12))
        .gap(gui::px(8))
        .rounded(gui::px(6))
        .border(gui::px(1))
        .border_color(color(&ThemePalette::border, d.app));
    for (auto const& row : summary.exits)
        box.child(order_control_field(row.label, row.value, false, d.app));
    // This row appears just when the summary carries a ratio, so a missing one leaves no blank
    // line.
    if (summary.reward_risk)
        box.child(order_control_field("Reward / risk", *summary.reward_risk, false, d.app));
    box.child(order_control_surface(d.app)).child(order_control_field("Exits good for", summary.good_for, true, d.app));
    // Shown for exits that hang on an entry order. Exits for a position already held have no entry
    // to wait for, so the flag has to be right for this sentence to be true.
    if (summary.waits_for_entry)
        box.child(order_note_text("The exits are held until the entry fills, then cancel each other.",
            rgb(&ThemePalette::text_muted, d.app), d.app));
    return gui::AnyElement(std::move(box));
}

// Takes the server's costs as an argument and reads the balance from the store, so the two may be
// of different ages. Rows are added in reading order: total, breakdown, buying power, margin,
// account, exits, then warnings and errors.
gui::AnyElement render_preview_screen(TicketDraw const& d, core::PreviewCosts const& costs)
{
    auto const muted = color(&ThemePalette::text_muted, d.app);
    auto const balance = balance_of(d);
    // Applies the order's one buying power effect to whichever power is passed in, so the stock
    // and option rows stay consistent. Without a balance it returns empty and the row falls back
    // to the amount formatter's dash.
    auto const resulting = [&](std::optional<double> power) -> std::optional<double> {
        if (!balance)
            return std::nullopt;
        return core::resulting_buying_power(power, costs.buying_power_effect);
    };
    auto screen = screen_column();
    screen.id("oet-preview")
        .child(header_row(d, "oet-preview-back", review_class_badge(d.ticket)))
        .child(title_row(d))
        .child(gui::div()
                   .text_size(kit::design_px(11))
                   .font_weight(500)
                   .text_color(muted)
                   .child("Cost of trade + commission"))
        .child(gui::div()
                   .id("oet-preview-total")
                   .text_size(kit::design_px(24))
                   .font_weight(600)
                   .font_family(kit::data_font_family(d.app))
                   .font_features(kit::tabular_nums_features())
                   .text_color(color(&ThemePalette::text, d.app))
                   .child(preview_total_text(costs)))
        .child(gui::div()
                   .id("oet-preview-breakdown")
                   .text_size(kit::design_px(11))
                   .font_family(kit::data_font_family(d.app))
                   .text_color(muted)
                   .child(preview_breakdown_text(costs)))
        .child(order_control_surface(d.app))
        .child(
            order_control_field("Buying power effect", format_amount_or_dash(costs.buying_power_effect), false, d.app))
        .child(order_control_field("Resulting stock BP",
            format_amount_or_dash(resulting(balance ? balance->stock_buying_power : std::nullopt)), true, d.app))
        .child(order_control_field("Resulting options BP",
            format_amount_or_dash(resulting(balance ? balance->option_buying_power : std::nullopt)), true, d.app));
    // Unlike the buying power rows, which show a dash when empty, the margin row is left out when
    // the server sent no figure.
    if (costs.margin)
        screen.child(order_control_field("Margin requirement", format_amount_or_dash(costs.margin), true, d.app));
    screen.child(order_control_surface(d.app)).child(account_line(d));
    if (auto help = render_linked_orders_help(d))
        screen.child(std::move(*help));
    if (auto summary = render_exits_summary(d))
        screen.child(std::move(*summary));
    auto warnings = warning_chip_items(costs.warnings, d.app);
    // The index is part of the id, so several chips under one name stay distinct. Warnings and
    // errors use different names, so warning 0 and error 0 don't clash. Each chip is moved out
    // here, and the list must not be used afterwards.
    for (std::size_t i = 0; i < warnings.size(); ++i)
        screen.child(std::move(warnings[i]).id(gui::ElementId("oet-preview-warning", i)));
    auto errors = error_chip_items(costs.errors, d.app);
    for (std::size_t i = 0; i < errors.size(); ++i)
        screen.child(std::move(errors[i]).id(gui::ElementId("oet-preview-error", i)));
    return gui::AnyElement(std::move(screen));
}

// Has the same header, title, help, exits and account parts as the preview but takes no costs,
// since a linked group has no server figures to show. The note stands where the total would be, so
// the user knows why it is absent.
gui::AnyElement render_review_screen(TicketDraw const& d)
{
    auto screen = screen_column();
    screen.id("oet-review")
        .child(header_row(d, "oet-review-back", review_class_badge(d.ticket)))
        .child(title_row(d))
        .child(order_note_text("Advanced orders can't be previewed yet: the broker checks cost and buying power when "
                               "it's placed.",
            rgb(&ThemePalette::text_muted, d.app), d.app));
    if (auto help = render_linked_orders_help(d))
        screen.child(std::move(*help));
    if (auto summary = render_exits_summary(d))
        screen.child(std::move(*summary));
    screen.child(account_line(d));
    return gui::AnyElement(std::move(screen));
}

// Describes the working order and its replacement with the same label function, so any difference
// between the two lines comes from the order and not from the wording.
gui::AnyElement render_update_screen(TicketDraw const& d)
{
    auto const* update = update_target(d.ticket.target);
    auto const muted = color(&ThemePalette::text_muted, d.app);
    auto screen = screen_column();
    screen.id("oet-update")
        .child(kit::row_box()
                   .w_full()
                   .justify_between()
                   .child(back_button(d, "oet-update-back", "\u2039 Edit order"))
                   .child(kit::tone_badge("Update", kit::Tone::Neutral, d.app)));
    // The target may not be an update, in which case the pointer is null and the part about the
    // working order is skipped.
    if (update) {
        auto const& order = update->order;
        // Limit and stop limit orders are the ones with a limit price to show. For other types the
        // price is blanked, so a value left in the field can't appear in the sentence.
        bool const priced
            = order.order_type == core::OrderType::Limit || order.order_type == core::OrderType::StopLimit;
        OrderDescription now { order.quantity, priced ? order.limit_price : std::nullopt,
            legs_summary_label(order.symbol, order.legs), order.side, !order.legs.empty(), order.order_type,
            order.time_in_force };
        screen.child(
            kit::column_box()
                .gap(gui::px(2))
                .child(gui::div().text_size(kit::design_px(11)).text_color(muted).child("Working now"))
                .child(gui::div().text_size(kit::design_px(14)).text_color(muted).child(ticket_submit_label(now))));
    }
    auto after = kit::column_box();
    after.gap(gui::px(2)).child(gui::div().text_size(kit::design_px(11)).text_color(muted).child("After the update"));
    // The new order is read from the submission held for review, not from the form fields, so the
    // line describes what was staged. Without a submission just the caption is drawn.
    if (d.ticket.review_submission) {
        auto const& draft = d.ticket.review_submission->draft;
        bool const priced
            = draft.order_type == core::OrderType::Limit || draft.order_type == core::OrderType::StopLimit;
        // A draft with fewer than two legs has its own side. For a spread the direction comes from
        // the ticket, whose side also sets the sign of its net price. Symbol and legs come from
        // the ticket in both cases.
        OrderDescription next { draft.quantity, priced ? draft.limit_price : std::nullopt,
            legs_summary_label(d.ticket.symbol, d.ticket.legs), draft.legs.size() < 2 ? draft.side : d.ticket.side,
            !d.ticket.legs.empty(), draft.order_type, draft.time_in_force };
        after.child(gui::div()
                        .text_size(kit::design_px(16))
                        .font_weight(600)
                        .text_color(color(&ThemePalette::text, d.app))
                        .child(ticket_submit_label(next)));
    }
    screen.child(std::move(after)).child(account_line(d));
    return gui::AnyElement(std::move(screen));
}

gui::AnyElement render_protect_form(TicketDraw const& d)
{
    auto const& ticket = d.ticket;
    auto const* protect = protect_target(ticket.target);
    bool const option = protect && protect->position.option.has_value();
    // The size is looked up in the positions store on every draw rather than taken from the
    // target, so it follows fills and closes while the form is open. A symbol that is gone leaves
    // zero.
    double held = 0;
    std::optional<double> average;
    if (protect) {
        auto const& positions = ticket.stores.positions.read(d.app).positions;
        if (auto const found = positions.find(protect->position.symbol); found != positions.end()) {
            held = found->second.quantity;
            average = found->second.average_price;
        }
    }
    std::string line = "No longer held";
    // Zero covers both a missing position and one with no quantity left. Otherwise the sign picks
    // the word and the size loses it: -1 of an option reads "Short 1 contract" and 150 of a stock
    // "Long 150 shares".
    if (held != 0) {
        double const size = std::fabs(held);
        line = std::string(held > 0 ? "Long " : "Short ") + core::format_decimal_trimmed(size)
            + (option ? " contract" : " share") + (size == 1 ? "" : "s");
        if (average)
            line += " \u00b7 avg $" + ticket_price_text(*average, PriceTextMode::Price);
    }
    // The message depends on show_field_errors and on the input having text, so an untouched form
    // doesn't open with complaints.
    auto const message = caption_if_input_filled(
        ticket.show_field_errors, ticket.quantity_input, validate_ticket_quantity(ticket, d.app), d.app);
    bool const focus = kit::input_focus_handle(ticket.quantity_input.read(d.app)).is_focused(d.window);
    // An error outranks focus: the frame stays in the error colour while the user types, until the
    // quantity passes its check.
    auto const frame = message ? color(&ThemePalette::down, d.app)
                               : color(focus ? &ThemePalette::text_muted : &ThemePalette::border, d.app);
    // While a preview is being fetched or an order sent, the number input is drawn locked so that
    // its text keeps matching the request under way.
    bool const locked = std::holds_alternative<stage::PreviewRequested>(ticket.stage)
        || std::holds_alternative<stage::Sending>(ticket.stage);
    auto stepper = ticket_stepper_row(gui::ElementId("oet-qty", 0), gui::ElementId("oet-qty", 1),
        ticket_number_input(ticket.quantity_input, std::nullopt, locked, d.window, d.app), frame, focus,
        ticket_click(d.self,
            [](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) { step_ticket_quantity(t, -1, cx); }),
        ticket_click(d.self,
            [](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) { step_ticket_quantity(t, 1, cx); }),
        d.app);
    std::optional<FieldNote> note;
    if (message)
        note = FieldNote { *message, rgb(&ThemePalette::down, d.app) };
    auto form = kit::column_box();
    form.id("oet-protect")
        .w_full()
        .gap(gui::px(16))
        .p(gui::px(12))
        .child(kit::column_box()
                   .gap(gui::px(2))
                   .child(gui::div()
                              .text_size(kit::design_px(16))
                              .font_weight(600)
                              .text_color(color(&ThemePalette::text, d.app))
                              .child(instrument_text(ticket)))
                   .child(gui::div()
                              .text_size(kit::design_px(12))
                              .text_color(color(&ThemePalette::text_muted, d.app))
                              .child(line)))
        .child(ticket_field_row(option ? "Contracts to protect" : "Shares to protect", std::nullopt,
            gui::AnyElement(std::move(stepper)), std::move(note), d.app))
        .child(render_ticket_exits(d));
    // Tells the user beforehand that existing exits will be replaced. The same note appears again
    // on the review, so it is seen on both steps.
    if (auto const replacement = exit_replacement_note(ticket, d.app))
        form.child(order_control_chip(
            *replacement, rgb(&ThemePalette::warning, d.app), rgb(&ThemePalette::warning_bg, d.app), d.app));
    if (ticket.show_field_errors) {
        std::vector<std::string> problems;
        // The ticket's first problem goes in ahead of the frame's exit problems, because the check
        // below compares with the last text added.
        if (auto const first = protect_problem(ticket, d.app))
            problems.push_back(*first);
        for (auto const& text : d.frame.exit_problems)
            if (problems.empty() || problems.back() != text)
                problems.push_back(text);
        for (auto& chip : problem_chip_items(std::move(problems), d.app))
            form.child(std::move(chip));
    }
    if (ticket.notice)
        form.child(order_control_chip(
            *ticket.notice, rgb(&ThemePalette::warning, d.app), rgb(&ThemePalette::warning_bg, d.app), d.app));
    // A result in this form is drawn in the error colours, so this stage brings back the text of a
    // failed attempt and the user can correct the fields below the same heading.
    if (auto const* result = std::get_if<stage::Result>(&ticket.stage))
        form.child(order_control_chip(
            result->text, rgb(&ThemePalette::down, d.app), rgb(&ThemePalette::down_bg, d.app), d.app));
    return gui::AnyElement(std::move(form));
}

// Serves three moments: the review itself, the cancelling of old exits and the placing of new
// ones. The stage changes just the left side of the header, so the summary stays in place while
// the work runs.
gui::AnyElement render_protect_review(TicketDraw const& d)
{
    auto const& ticket = d.ticket;
    auto header = kit::row_box();
    header.w_full().justify_between();
    // The way back exists in the review stage alone. Once cancelling or placing has begun, a
    // progress text takes its place, since the form could no longer change what is being sent.
    if (std::holds_alternative<stage::Review>(ticket.stage))
        header.child(back_button(d, "oet-review-back", "\u2039 Edit exits"));
    else
        header.child(
            gui::div()
                .text_size(kit::design_px(12))
                .text_color(color(&ThemePalette::text_muted, d.app))
                .child(std::holds_alternative<stage::CancellingExits>(ticket.stage) ? "Cancelling the old exits\u2026"
                                                                                    : "Placing the exits\u2026"));
    // With both exits switched on they go as a pair in which one cancels the other. With one there
    // is nothing to link, and the badge says it is a single order.
    bool const both = ticket.take_profit_input.enabled && ticket.stop_loss_input.enabled;
    header.child(kit::tone_badge(both ? "OCO" : "Single order", kit::Tone::Neutral, d.app));
    auto const* protect = protect_target(ticket.target);
    // The quantity is read from the field again, and a text that isn't a positive number shows as
    // 0 rather than leaving a gap in the sentence.
    double const quantity = input_positive_number(ticket.quantity_input, d.app).value_or(0);
    std::string instrument = instrument_text(ticket);
    // The word follows the position, not the quantity, and is plural throughout: 1 contract reads
    // "1 ... contracts". A target that is no longer a protect target falls back to the ticket's
    // symbol and "shares".
    instrument = protect && protect->position.option ? instrument + " contracts" : instrument + " shares";
    auto screen = kit::column_box();
    screen.id("oet-protect-review")
        .w_full()
        .gap(gui::px(16))
        .p(gui::px(12))
        .child(std::move(header))
        .child(gui::div()
                   .w_full()
                   .text_size(kit::design_px(16))
                   .font_weight(600)
                   .text_color(color(&ThemePalette::text, d.app))
                   .child("Protect " + core::format_decimal_trimmed(quantity) + " " + instrument));
    // The exits come first, then the warning about the ones they replace, then the account, so the
    // replacement note is read next to the exits it concerns.
    if (auto summary = render_exits_summary(d))
        screen.child(std::move(*summary));
    if (auto const replacement = exit_replacement_note(ticket, d.app))
        screen.child(order_control_chip(
            *replacement, rgb(&ThemePalette::warning, d.app), rgb(&ThemePalette::warning_bg, d.app), d.app));
    screen.child(account_line(d));
    return gui::AnyElement(std::move(screen));
}

} // namespace kovex::features::order_ticket

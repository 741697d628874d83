// The ticket's editing form: the empty state, the class selector or the update header, the side
// chips, the title block with the legs of a spread, order type and duration, the quantity and
// price fields with their presets and reference chips, the price bar, and then the exits, the
// linked orders or the multi-leg note, the cost line and the problem chips.
#include <kovex/features/order_ticket/ticket_views.h>

#include <kovex/features/order_ticket/ticket_view_style.h>

#include <kovex/features/order_ticket/linked_orders.h>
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
#include <kovex/kit/prim/select/select_dropdown.h>
#include <kovex/kit/prim/slider.h>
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

// Yields the wording that type_and_duration puts on its chips. None leaves the switch and gets an
// empty string, so there is no placeholder word for an order without a type.
std::string_view type_label(core::OrderType type)
{
    switch (type) {
    case core::OrderType::Limit: return "Limit";
    case core::OrderType::Market: return "Market";
    case core::OrderType::Stop: return "Stop";
    case core::OrderType::StopLimit: return "Stop Limit";
    case core::OrderType::None: break;
    }
    return "";
}

// Chooses the badge that tells which part of a linked order this form edits. Single gives no
// value, and render_order_ticket_form then leaves the whole badge row out. Oto and Otoco share
// "Parent", because in both the form's order comes first and its linked orders follow from it.
std::optional<std::string_view> class_badge(core::LinkKind kind)
{
    switch (kind) {
    case core::LinkKind::Single: return std::nullopt;
    case core::LinkKind::Bracket: return "Entry";
    case core::LinkKind::Oto:
    case core::LinkKind::Otoco: return "Parent";
    case core::LinkKind::Oco: return "Order 1";
    }
    return std::nullopt;
}

// The order types offered: a working order's own choices while updating, else Limit and Market.
std::vector<core::OrderType> allowed_types(OrderTicket const& ticket)
{
    if (auto const* update = update_target(ticket.target)) {
        switch (update->order.order_type) {
        case core::OrderType::Limit: return { core::OrderType::Limit, core::OrderType::Market };
        case core::OrderType::StopLimit: return { core::OrderType::StopLimit, core::OrderType::Market };
        // A working Stop or Market order ends here and is offered its own type alone, so
        // type_and_duration draws a single chip and the type can't be switched. A Stop Limit order
        // can still be turned into Market, but not into Limit.
        default: return { update->order.order_type };
        }
    }
    return { core::OrderType::Limit, core::OrderType::Market };
}

// Stands in for the whole form while the ticket has no symbol. render_order_ticket_form returns it
// before any other part is built.
gui::AnyElement empty_state(gui::App& app)
{
    return gui::AnyElement(kit::column_box()
                               .w_full()
                               .items_center()
                               .gap(gui::px(6))
                               .p_y(gui::px(48))
                               .p_x(gui::px(24))
                               .child(gui::div()
                                          .text_size(kit::design_px(14))
                                          .font_weight(600)
                                          .text_color(color(&ThemePalette::text, app))
                                          .child("No order started"))
                               .child(gui::div()
                                          .text_size(kit::design_px(12))
                                          .text_center()
                                          .text_color(color(&ThemePalette::text_muted, app))
                                          .child("Pick a symbol in the watchlist or positions, or click a price in the "
                                                 "option chain or ladder, to start an order here.")));
}

gui::AnyElement class_selector(TicketDraw const& d)
{
    auto box = ticket_choice_box_style(d.app);
    // The position in this array is also the number in each chip's element id and in its tooltip
    // id, so reordering the entries changes the ids as well as the order on screen.
    constexpr std::array<core::LinkKind, 5> classes { core::LinkKind::Single, core::LinkKind::Bracket,
        core::LinkKind::Oto, core::LinkKind::Oco, core::LinkKind::Otoco };
    bool const spread = d.ticket.legs.size() >= 2;
    for (std::size_t i = 0; i < classes.size(); ++i) {
        auto const kind = classes[i];
        gui::ElementId id("oet-class", i);
        // With two or more legs only Single stays usable. The other four chips are still drawn, as
        // unavailable ones with a tooltip that gives the reason, and the continue skips both the
        // position probe and the click handler, so a spread can't be given a linked class from
        // here.
        if (spread && kind != core::LinkKind::Single) {
            box.child(with_ticket_tooltip(ticket_choice_chip_unavailable(id, std::string(link_kind_name(kind)), d.app),
                "oet-class-tip-" + std::to_string(i), "A spread can't be part of a linked order", d.window, d.app));
            continue;
        }
        bool const selected = d.ticket.order_class == kind;
        auto chip = ticket_choice_chip(id, std::string(link_kind_name(kind)), selected, std::nullopt, d.app);
        // The probe's text is built from link_kind_name, like the chip's label. A change to those
        // names therefore changes what appears in the position log too.
        chip.relative().child(position_log_probe(
            "kovex::features::order_ticket::panel", "order ticket oet-class-" + std::string(link_kind_name(kind))));
        // The selected chip gets no handler, so clicking it doesn't run set_order_class for the
        // class already in force. The lambda copies kind, since the click comes long after this
        // loop's variable is gone.
        if (!selected)
            chip.on_click(ticket_click(d.self, [kind](OrderTicket& t, gui::Window& w, gui::Context<OrderTicket>& cx) {
                set_order_class(t, kind, w, cx);
            }));
        box.child(std::move(chip));
    }
    return gui::AnyElement(
        ticket_field_row("Order class", std::nullopt, gui::AnyElement(std::move(box)), std::nullopt, d.app));
}

// "Working: " and the working order's terms; the end-to-end tests read the terms from the log.
gui::Div working_note(std::string const& summary, std::uint32_t color, gui::App& app)
{
    // The visible note and the probe are given the same summary, so the log carries the terms the
    // user sees. The two prefixes differ: "Working: " on screen, "order ticket working: " in the
    // log.
    auto note = order_note_text("Working: " + summary, color, app);
    note.relative().child(
        position_log_probe("kovex::features::order_ticket::panel", "order ticket working: " + summary));
    return note;
}

gui::AnyElement update_header(TicketDraw const& d, UpdatableOrder const& order)
{
    auto const muted = rgb(&ThemePalette::text_muted, d.app);
    // Filled from the working order and not from the ticket's inputs, so the header goes on
    // showing the terms now in the market while the user edits the fields below. The values are
    // matched to the members by position, so a change to the order of OrderDescription's members
    // must be carried over here.
    OrderDescription description { order.quantity, order.limit_price, legs_summary_label(order.symbol, order.legs),
        order.side, !order.legs.empty(), order.order_type, order.time_in_force };
    return gui::AnyElement(kit::column_box()
                               .w_full()
                               .gap(gui::px(2))
                               .child(kit::row_box()
                                          .gap(gui::px(7))
                                          .child(kit::tone_badge("Updating", kit::Tone::Neutral, d.app))
                                          .child(order_note_text("A working order", muted, d.app)))
                               .child(working_note(ticket_submit_label(description), muted, d.app)));
}

gui::AnyElement side_chips(TicketDraw const& d)
{
    auto box = ticket_choice_box_style(d.app);
    bool const updating = update_target(d.ticket.target) != nullptr;
    for (auto const side : { core::OrderSide::Buy, core::OrderSide::Sell }) {
        // The comparison becomes the id's number: false gives 0 for Buy, true gives 1 for Sell.
        auto const index = static_cast<std::uint64_t>(side == core::OrderSide::Sell);
        gui::ElementId id("oet-side", index);
        std::string label(side == core::OrderSide::Buy ? "Buy" : "Sell");
        bool const selected = d.ticket.side == side;
        // An update can't change the side of a working order, so the opposite side is drawn as
        // unavailable and gets no handler. The order's own side is still drawn as the selected
        // chip.
        if (!selected && updating) {
            box.child(ticket_choice_chip_unavailable(id, std::move(label), d.app));
            continue;
        }
        auto chip = ticket_choice_chip(id, std::move(label), selected, rgb(side_role(side), d.app), d.app);
        // The handler flips the side and doesn't set a given one. That is right only on the chip
        // that isn't selected: on the selected chip the same call would turn Buy into Sell.
        if (!selected)
            chip.on_click(ticket_click(
                d.self, [](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) { flip_ticket_side(t, cx); }));
        box.child(std::move(chip));
    }
    return gui::AnyElement(std::move(box));
}

gui::AnyElement title_block(TicketDraw const& d)
{
    auto const& ticket = d.ticket;
    auto const text = color(&ThemePalette::text, d.app);
    // A spread has its own layout and returns here, with the symbol, a badge such as "3-leg
    // spread" and one row for each leg. The code below therefore deals only with no leg (shares)
    // or one leg (a single option contract).
    if (ticket.legs.size() >= 2) {
        auto legs = kit::column_box();
        legs.w_full()
            .rounded(gui::px(6))
            .border(gui::px(1))
            .border_color(color(&ThemePalette::border, d.app))
            .overflow_hidden();
        // Passed to the leg rows twice, once as it is and once negated, so the last two arguments
        // are always opposites.
        bool const updating = update_target(ticket.target) != nullptr;
        for (std::size_t i = 0; i < ticket.legs.size(); ++i)
            legs.child(render_ticket_leg_row(d, i, true, updating, !updating));
        return gui::AnyElement(kit::column_box()
                                   .w_full()
                                   .gap(gui::px(6))
                                   .child(kit::row_box()
                                              .gap(gui::px(7))
                                              .child(gui::div()
                                                         .text_size(kit::design_px(16))
                                                         .font_weight(600)
                                                         .text_color(text)
                                                         .child(ticket.symbol))
                                              .child(kit::tone_badge(std::to_string(ticket.legs.size()) + "-leg spread",
                                                  kit::Tone::Neutral, d.app)))
                                   .child(std::move(legs)));
    }
    // An empty field, or one that doesn't hold a positive number, counts as 0 here, so the
    // subtitle reads "Buy 0 shares" and doesn't vanish while the user is typing.
    double const quantity = input_positive_number(ticket.quantity_input, d.app).value_or(0);
    auto const count = core::format_decimal_trimmed(quantity);
    // Only exactly 1 is singular. A quantity of 1 gives "Buy 1 share", while 0 and 3 give "Buy 0
    // shares" and "Buy 3 shares".
    std::string const plural = quantity == 1 ? "" : "s";
    std::string const side = ticket.side == core::OrderSide::Buy ? "Buy" : "Sell";
    std::string title = ticket.symbol;
    std::string subtitle = side + " " + count + " share" + plural;
    // One leg replaces both texts: the title becomes the leg's label, and the subtitle says
    // whether the position is opened or closed. Selling 2 contracts of a closing leg reads "Sell
    // to close · 2 contracts".
    if (ticket.legs.size() == 1) {
        title = ticket.legs.front().label;
        subtitle = side + " to " + (ticket.legs.front().closing ? "close" : "open") + " \u00b7 " + count + " contract"
            + plural;
    }
    return gui::AnyElement(
        kit::column_box()
            .w_full()
            .gap(gui::px(2))
            .child(gui::div().text_size(kit::design_px(16)).font_weight(600).text_color(text).child(std::move(title)))
            .child(gui::div()
                       .text_size(kit::design_px(12))
                       .text_color(color(&ThemePalette::text_muted, d.app))
                       .child(std::move(subtitle))));
}

// Has two forms. Each duration other than Ext uses the dropdown, while Ext is drawn as chips,
// where DAY is the way out. Because the choice rests on time_in_force, a click on DAY that changes
// the duration brings the dropdown back on the next draw.
gui::AnyElement duration_control(TicketDraw const& d)
{
    auto const& ticket = d.ticket;
    bool const locked = inputs_locked(ticket.stage);
    if (ticket.time_in_force != core::TimeInForce::Ext) {
        auto select = kit::select_size(kit::new_select(ticket.duration_select), kit::ControlSize::Md);
        select.w_full();
        return std::move(select).with_disabled(locked).into_element(d.window, d.app);
    }
    auto box = ticket_choice_box_style(d.app);
    // An update of an Ext order shows EXT alone and unavailable, so the duration can't be changed
    // from here.
    if (update_target(ticket.target)) {
        box.child(ticket_choice_chip_unavailable("oet-tif-ext", "EXT", d.app));
        return gui::AnyElement(std::move(box));
    }
    box.child(ticket_choice_chip("oet-tif-ext", "EXT", true, std::nullopt, d.app));
    auto day = ticket_choice_chip("oet-tif-day", "DAY", false, std::nullopt, d.app);
    // While the inputs are locked the DAY chip is still drawn but has no handler. The dropdown
    // above takes the same lock through with_disabled.
    if (!locked)
        day.on_click(ticket_click(
            d.self, [](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) { set_duration_day(t, cx); }));
    box.child(std::move(day));
    return gui::AnyElement(std::move(box));
}

gui::AnyElement type_and_duration(TicketDraw const& d)
{
    auto box = ticket_choice_box_style(d.app);
    // Since the choices come from allowed_types, a type missing from that list has no chip, and
    // none is shown as selected if the ticket's own type isn't in it.
    auto const types = allowed_types(d.ticket);
    for (std::size_t i = 0; i < types.size(); ++i) {
        auto const type = types[i];
        bool const selected = d.ticket.order_type == type;
        auto chip = ticket_choice_chip(
            gui::ElementId("oet-type", i), std::string(type_label(type)), selected, std::nullopt, d.app);
        // The lambda copies type, because it runs after the loop has ended. The selected chip gets
        // no handler, so set_order_type is called only for a real change.
        if (!selected)
            chip.on_click(ticket_click(d.self,
                [type](OrderTicket& t, gui::Window&, gui::Context<OrderTicket>& cx) { set_order_type(t, type, cx); }));
        box.child(std::move(chip));
    }
    auto type_field
        = ticket_field_row("Order type", std::nullopt, gui::AnyElement(std::move(box)), std::nullopt, d.app);
    // A basis of 0 with grow 1 gives the type field all the width that the fixed duration field
    // leaves. In a row 400 px wide that is 400 - 108 - 8 = 284 px, whatever the chips' own widths
    // are.
    type_field.flex_grow(1).flex_shrink(1).flex_basis(gui::px(0));
    auto duration = ticket_field_row("Duration", std::nullopt, duration_control(d), std::nullopt, d.app);
    duration.w(gui::px(108)).flex_shrink_0();
    return gui::AnyElement(gui::div()
                               .flex()
                               .flex_row()
                               .w_full()
                               .gap(gui::px(8))
                               .items_start()
                               .child(std::move(type_field))
                               .child(std::move(duration)));
}

// Always shows two decimals, so 1.5 becomes "1.50". A missing price becomes a dash, which keeps
// the label in its place and can't be mistaken for a price of zero.
std::string bar_price(std::optional<double> price)
{
    return price ? core::format_fixed(*price, 2) : std::string("\u2014");
}

gui::AnyElement price_bar(TicketDraw const& d)
{
    auto const& mid = d.frame.mid_nat.mid;
    auto const& nat = d.frame.mid_nat.nat;
    // Keeps the lower price on the left. When selling with a mid of 2.50 and a nat of 2.40 this is
    // true, so BID and 2.40 go to the left and MID and 2.50 to the right. When buying with a nat
    // of 2.60 it is false and MID stays on the left. It is also false when the two are equal or
    // when either is missing, so a missing quote leaves the bar in its normal order.
    bool const reversed = mid && nat && *nat < *mid;
    // Names the end of the bar that isn't the mid. A spread has no single bid or ask to name, so
    // it uses NAT; otherwise a buy is measured against the ask and a sell against the bid.
    std::string const far = d.ticket.legs.size() >= 2 ? "NAT" : d.ticket.side == core::OrderSide::Buy ? "ASK" : "BID";
    auto const muted = color(&ThemePalette::text_muted, d.app);
    auto const border = color(&ThemePalette::border, d.app);
    auto const label = [&](std::string text) {
        return gui::div()
            .w(gui::px(28))
            .flex_shrink_0()
            .text_size(kit::design_px(10))
            .font_weight(500)
            .text_color(muted)
            .child(std::move(text));
    };
    // Takes a fraction of the track's width, so the mark keeps its relative place when the panel
    // is resized. It is positioned absolutely and takes no room from the slider.
    auto const tick = [&](float at) {
        return gui::div().absolute().left(gui::relative(at)).top(gui::px(0)).w(gui::px(1)).h(gui::px(14)).bg(border);
    };
    // The slider works on the ticket's own price_bar state, so its position outlives this draw.
    // Its color follows the ticket's side.
    auto slider = kit::new_slider(d.ticket.price_bar);
    slider.bg(gui::rgb(rgb(side_role(d.ticket.side), d.app))).w_full();
    auto track = gui::div();
    // Being relative makes the track the frame that the ticks' fractions refer to. The zero
    // minimum width lets it shrink in a narrow row instead of pushing the end labels out.
    track.relative()
        .flex_grow(1)
        .min_w(gui::px(0))
        .h(gui::px(14))
        .flex()
        .items_center()
        .child(tick(0.2f))
        .child(tick(0.8f))
        .child(std::move(slider).into_element(d.window, d.app));
    // Centers a price under its tick: the box is 48 px wide and is pulled left by half of that. On
    // a track 200 px wide, 0.2 lies at 40 px, so the box runs from 16 to 64 px with its middle at
    // 40.
    auto const price_label = [&](float at, std::optional<double> price) {
        return gui::div()
            .absolute()
            .left(gui::relative(at))
            .ml(gui::px(-24))
            .w(gui::px(48))
            .text_center()
            .text_size(kit::design_px(10))
            .text_color(muted)
            .child(bar_price(price));
    };
    // Uses the same fractions as the ticks, 0.2 and 0.8, and both must be changed together. The
    // two prices swap under the same flag as the end labels, so a name and its price stay on the
    // same side.
    auto prices = gui::div();
    prices.relative()
        .flex_grow(1)
        .min_w(gui::px(0))
        .h(gui::px(14))
        .child(price_label(0.2f, reversed ? nat : mid))
        .child(price_label(0.8f, reversed ? mid : nat));
    // The lower row has empty 28 px boxes where the upper one has its labels, and the same 7 px
    // gap. This gives the prices exactly the track's width; with other sizes the fractions would
    // fall at different places and the prices would drift from their ticks.
    return gui::AnyElement(kit::column_box()
                               .w_full()
                               .gap(gui::px(2))
                               .child(kit::row_box()
                                          .w_full()
                                          .gap(gui::px(7))
                                          .child(label(reversed ? far : "MID"))
                                          .child(std::move(track))
                                          .child(label(reversed ? "MID" : far)))
                               .child(kit::row_box()
                                          .w_full()
                                          .gap(gui::px(7))
                                          .child(gui::div().w(gui::px(28)).flex_shrink_0())
                                          .child(std::move(prices))
                                          .child(gui::div().w(gui::px(28)).flex_shrink_0())));
}

// Takes the place of the exit fields for a new spread outside a linked order. exit_fields_used in
// the key handling leaves those fields out for spreads as well, so Tab doesn't stop at inputs that
// aren't drawn.
gui::AnyElement multi_leg_exits_note(gui::App& app)
{
    return gui::AnyElement(gui::div()
                               .w_full()
                               .p_y(gui::px(8))
                               .p_x(gui::px(10))
                               .rounded(gui::px(6))
                               .border(gui::px(1))
                               .border_color(color(&ThemePalette::border, app))
                               .text_size(kit::design_px(11))
                               .text_color(color(&ThemePalette::text_muted, app))
                               .child("Take profit and stop loss aren't available on multi-leg orders. Once the order "
                                      "fills, use Protect on each position."));
}

} // namespace

// Picks the layout in a fixed order: the protect form, then the empty state, then the order form.
// Protect is tested first, so that a ticket protecting a position is drawn even if its symbol is
// blank; has_symbol_or_protect applies the same rule to the keys.
gui::AnyElement render_order_ticket_form(TicketDraw const& d)
{
    auto const& ticket = d.ticket;
    if (protect_target(ticket.target))
        return render_protect_form(d);
    if (blank(ticket.symbol))
        return empty_state(d.app);
    // Null for a new order. It decides several parts below: the update header or the class
    // selector, the stop price line, and whether exits or linked orders are drawn at all.
    auto const* update = update_target(ticket.target);
    auto form = kit::column_box();
    form.w_full().gap(gui::px(12)).p(gui::px(12));
    if (update)
        form.child(update_header(d, update->order));
    else
        form.child(class_selector(d));
    if (auto const badge = class_badge(ticket.order_class))
        form.child(kit::row_box()
                       .w_full()
                       .gap(gui::px(7))
                       .child(kit::tone_badge(std::string(*badge), kit::Tone::Neutral, d.app))
                       .child(order_note_text("This form's order", rgb(&ThemePalette::text_muted, d.app), d.app)));
    form.child(side_chips(d));
    form.child(title_block(d));
    form.child(type_and_duration(d));
    form.child(render_ticket_form_body(d));
    // Tests the type now chosen in the ticket, not the one the order was placed with. If the user
    // switches a working Stop Limit order to Market, the line goes away, because the new terms
    // have no stop.
    if (update && update->order.stop_price
        && (ticket.order_type == core::OrderType::Stop || ticket.order_type == core::OrderType::StopLimit))
        form.child(order_control_field("Stop price (unchanged)",
            "$" + ticket_format_price(*update->order.stop_price, ticket_price_kind(ticket)), false, d.app));
    // Only these two types carry a limit price, so the bar is left out for Market and Stop.
    // price_field_used follows the same rule for the price field's Tab stop.
    if (ticket.order_type == core::OrderType::Limit || ticket.order_type == core::OrderType::StopLimit)
        form.child(price_bar(d));
    // An update shows none of these three parts. For a new order the linked class is tested before
    // the number of legs, so exactly one part is added.
    if (!update) {
        if (is_linked_class(ticket.order_class))
            form.child(render_linked_orders(d));
        else if (ticket.legs.size() >= 2)
            form.child(multi_leg_exits_note(d.app));
        else
            form.child(render_ticket_exits(d));
    }
    form.child(render_ticket_cost_section(d));
    // Each chip is moved into the form. The returned list lives until the loop ends and isn't used
    // again, so nothing reads the emptied elements.
    for (auto& chip : render_ticket_problem_chips(d))
        form.child(std::move(chip));
    return gui::AnyElement(std::move(form));
}

} // namespace kovex::features::order_ticket

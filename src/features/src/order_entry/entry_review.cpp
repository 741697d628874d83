// The order entry's review screen, built from the Review stage and the account's balances.
#include <kovex/features/order_entry/entry_review.h>

#include <kovex/features/order_entry/entry_sending.h>
#include <kovex/features/order_entry/entry_texts.h>
#include <kovex/features/order_ticket/order_chip_items.h>
#include <kovex/features/order_ticket/ticket_widgets.h>
#include <kovex/features/shared/order_labels.h>
#include <kovex/features/shared/position_log_probe.h>

#include <kovex/core/format.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/order_entry/order_entry_send.h>
#include <kovex/core/orders/order_reply.h>
#include <kovex/core/price_grid.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/chips.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::order_entry {

namespace {

using core::Grouping;
using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

constexpr std::string_view advanced_note
    = "Advanced orders can't be previewed yet: the broker checks the linked orders, their cost and buying power "
      "when they're placed.";

gui::AnyElement note_text(std::string text, gui::App& app)
{
    return gui::AnyElement(gui::div()
                               .text_size(design_px(11))
                               .text_color(theme_color(&ThemePalette::text_muted, app))
                               .child(std::move(text)));
}

// The colours are passed as pointers to palette members and looked up here, so callers name a role
// in the theme and not a fixed colour.
gui::AnyElement chip(std::string text, std::uint32_t ThemePalette::*fg, std::uint32_t ThemePalette::*bg, gui::App& app)
{
    return gui::AnyElement(gui::div()
                               .p_x(design_px(8))
                               .p_y(design_px(4))
                               .rounded(design_px(4))
                               .text_size(design_px(11))
                               .text_color(theme_color(fg, app))
                               .bg(theme_color(bg, app))
                               .child(std::move(text)));
}

// One line with a muted label on the left and its value on the right. The compact form differs
// only in text size, 11 instead of 12.
gui::AnyElement field(std::string label, std::string value, bool compact, gui::App& app)
{
    auto line = kit::row_box();
    line.w_full().justify_between().gap(design_px(8)).text_size(design_px(compact ? 11 : 12));
    line.child(gui::div().text_color(theme_color(&ThemePalette::text_muted, app)).child(std::move(label)));
    line.child(gui::div().text_color(theme_color(&ThemePalette::text, app)).child(std::move(value)));
    return gui::AnyElement(std::move(line));
}

gui::AnyElement divider(gui::App& app)
{
    return gui::AnyElement(gui::div().w_full().h(gui::px(1)).bg(theme_color(&ThemePalette::border, app)));
}

// True only for a single-leg order whose leg is an option. A spread of two options gives false,
// and an order without legs is turned away by the size test before front() is reached.
bool is_option_order(core::OrderDraft const& order)
{
    return order.legs.size() == 1 && order.legs.front().is_option;
}

// Judges by the first leg alone, which is enough for the single-leg orders it is used on; an order
// without legs counts as not closing.
bool order_closes_position(core::OrderDraft const& order)
{
    return !order.legs.empty() && order.legs.front().position_effect == core::PositionEffect::Close;
}

} // namespace

// Builds the text for a price cell. A price with no source is just the formatted value. One with a
// source reads "label · value", and one that also rests on a parent's price reads "label of est.
// ask P · value", where P is that parent price.
std::string price_input_text(core::PricedInput const& cell, bool option)
{
    auto const security = option ? core::SecurityKind::Option : core::SecurityKind::Stock;
    auto value = core::format_price(cell.price, security);
    if (!cell.input.source)
        return value;
    auto label = core::price_input_label(cell.input);
    if (cell.parent) {
        std::string estimate;
        // Only the ask and bid kinds are marked as estimates; another kind of parent price is
        // shown without a prefix.
        if (cell.parent->kind == core::ParentPriceKind::Ask)
            estimate = "est. ask ";
        else if (cell.parent->kind == core::ParentPriceKind::Bid)
            estimate = "est. bid ";
        label += " of " + estimate + core::format_price(cell.parent->price, security);
    }
    return label + " \u00b7 " + value;
}

// The counterpart of price_input_text for a spread's net price. The sign is formatted with the
// side in mind, and the source label is added only when the plan has multi-leg pricing whose net
// price came from a source.
std::string net_price_text(SendPlan const& plan, double price, bool sell)
{
    auto value = format_signed_offset(price, sell);
    if (!plan.multi_leg || !plan.multi_leg->net_input.source)
        return value;
    return core::price_input_label(plan.multi_leg->net_input) + " \u00b7 " + value;
}

namespace {

// Finds a row's preview by its id, as the entries need not stand in the order of the rows. The
// result is null when no preview has arrived, and it points into the vector, so it must not
// outlive a change to it.
PreviewEntry const* entry_for(std::vector<PreviewEntry> const& entries, RowId row_id)
{
    auto const found = std::find_if(
        entries.begin(), entries.end(), [&](PreviewEntry const& entry) { return entry.row_id == row_id; });
    return found == entries.end() ? nullptr : &*found;
}

// Adds one preview's result to a card. A missing entry adds nothing, so a caller can pass
// entry_for's result straight in.
void preview_part(gui::Div& column, PreviewEntry const* entry, bool credit, gui::App& app)
{
    if (!entry)
        return;
    // The outcome is either a failure text or the costs. After a failure there are no costs to
    // show, and the early return keeps the std::get below from meeting the wrong alternative.
    if (auto const* failure = std::get_if<std::string>(&entry->outcome)) {
        column.child(chip("Preview failed: " + *failure, &ThemePalette::down, &ThemePalette::down_bg, app));
        return;
    }
    auto const& costs = std::get<core::PreviewCosts>(entry->outcome);
    // The direction is told by the label, so the sign is dropped: an estimated cost of -125.50 on
    // a credit is passed on as 125.50. An absent cost stays absent instead of turning into 0.
    auto const cost = costs.estimated_cost ? std::optional<double>(std::fabs(*costs.estimated_cost)) : std::nullopt;
    column.child(field(credit ? "Est. credit" : "Est. cost", format_amount_or_dash(cost), false, app));
    column.child(field("Commission", format_amount_or_dash(costs.commission), true, app));
    // A preview that came back with costs can still carry warnings and errors, so they are listed
    // below the figures.
    for (auto& warning : order_ticket::warning_chip_items(costs.warnings, app))
        column.child(std::move(warning));
    for (auto& error : order_ticket::error_chip_items(costs.errors, app))
        column.child(std::move(error));
}

// Returns the shared shell of an order card: a row holding a narrow stripe, coloured by side. The
// caller adds its own column beside the stripe. The indent sets child orders off from their
// parent.
gui::Div card_frame(bool sell, bool indented, gui::App& app)
{
    auto card = kit::row_box();
    card.w_full().gap(design_px(8));
    if (indented)
        card.pl(design_px(16));
    card.child(gui::div()
                   .w(gui::px(3))
                   .flex_shrink_0()
                   .rounded(design_px(2))
                   .bg(theme_color(sell ? &ThemePalette::down : &ThemePalette::up, app)));
    return card;
}

// Draws the card for one staged row. The index must be within plan.staged.rows; it also selects
// the row's role and gives the number in the title.
gui::AnyElement order_card(
    std::size_t index, SendPlan const& plan, std::vector<PreviewEntry> const& entries, gui::App& app)
{
    auto const& sent = plan.staged.rows[index];
    // The roles may be fewer than the rows; a row beyond their end gets a default role, not a read
    // past the vector.
    auto const role = index < plan.roles.size() ? plan.roles[index] : PlanRoleOf {};
    bool const sell = sent.order.side == core::OrderSide::Sell;
    bool const option = is_option_order(sent.order);
    auto card = card_frame(sell, role.role == PlanRole::Child, app);
    auto column = kit::column_box();
    column.flex_grow().gap(design_px(4));
    auto title = kit::row_box();
    title.gap(design_px(8)).items_center();
    title.child(gui::div()
                    .text_size(design_px(11))
                    .text_color(theme_color(&ThemePalette::text_muted, app))
                    .child(review_card_title(index, plan.staged.grouping, role)));
    if (option)
        title.child(order_ticket::position_effect_badge(order_closes_position(sent.order), app));
    column.child(std::move(title));
    column.child(gui::div().text_size(design_px(13)).font_weight(600).child(single_order_line(sent.order)));
    // The price that matters most comes first and is named by order type: a stop order shows
    // "Stop", a stop-limit order "Limit", another order with a limit "Price". With neither a limit
    // nor a stop there is no price line.
    if (sent.limit || (sent.stop && sent.order.order_type == core::OrderType::Stop)) {
        auto const& cell = sent.order.order_type == core::OrderType::Stop ? *sent.stop : *sent.limit;
        std::string label = sent.order.order_type == core::OrderType::StopLimit ? "Limit"
            : sent.order.order_type == core::OrderType::Stop                    ? "Stop"
                                                                                : "Price";
        column.child(field(std::move(label), price_input_text(cell, option), true, app));
    }
    // A stop-limit order has two prices; its limit is shown above and its trigger gets this second
    // line. A plain stop order has shown its only price already.
    if (sent.stop && sent.order.order_type == core::OrderType::StopLimit)
        column.child(field("Stop", price_input_text(*sent.stop, option), true, app));
    auto const* entry = entry_for(entries, sent.row_id);
    // A received preview takes precedence over the note about the parent. A row with no preview
    // that is not a child gets neither.
    if (entry) {
        preview_part(column, entry, sell, app);
    } else if (role.role == PlanRole::Child) {
        // Under FirstTriggersOco the children work as a pair, hence the plural wording and the
        // part about cancelling.
        column.child(note_text(plan.staged.grouping == Grouping::FirstTriggersOco
                ? "Start when the parent fills completely; the first to fill cancels the others"
                : "Starts when the parent fills completely",
            app));
    }
    card.child(std::move(column));
    return gui::AnyElement(std::move(card));
}

// A multi-leg order is a credit when its price (at market, the legs' natural price now) is
// below 0 for a buy or above 0 for a sale.
bool multi_leg_credit(SendPlan const& plan)
{
    // Relies on the caller having checked that multileg_order is set.
    auto const& order = *plan.staged.multileg_order;
    // The limit is used when there is one, then the natural price from the net quote, then 0. Zero
    // is not a credit on either side. For example, a buy at -0.35 and a sale at 1.20 are credits,
    // while a buy at 1.20 is a cost.
    double const price = order.limit_price.value_or(
        plan.multi_leg && plan.multi_leg->net_quote ? plan.multi_leg->net_quote->natural : 0);
    return order.side == core::OrderSide::Sell ? price > 0 : price < 0;
}

// Draws a spread as a single card, as it goes out as one order. It needs
// plan.staged.multileg_order to be set; the quotes in plan.multi_leg are optional, and the lines
// built from them are left out without them.
gui::AnyElement multi_leg_card(SendPlan const& plan, std::vector<PreviewEntry> const& entries, gui::App& app)
{
    auto const& order = *plan.staged.multileg_order;
    bool const sell = order.side == core::OrderSide::Sell;
    auto card = card_frame(sell, false, app);
    auto column = kit::column_box();
    column.flex_grow().gap(design_px(4));
    column.child(gui::div().text_size(design_px(13)).font_weight(600).child(multi_leg_order_line(order)));
    column.child(
        field("Net price", order.limit_price ? net_price_text(plan, *order.limit_price, sell) : "Market", true, app));
    std::string ratios;
    // Joins the leg ratios with colons, with none before the first: ratios 1, 2 and 1 give
    // "1:2:1".
    for (auto const& leg : order.legs)
        ratios += (ratios.empty() ? "" : ":") + std::to_string(leg.ratio);
    column.child(
        field("Order quantity", core::format_decimal_trimmed(order.quantity) + " (" + ratios + ")", true, app));
    if (plan.multi_leg && plan.multi_leg->net_quote)
        column.child(field("Mid · Natural now",
            format_signed_offset(plan.multi_leg->net_quote->mid, sell) + " · "
                + format_signed_offset(plan.multi_leg->net_quote->natural, sell),
            true, app));
    // Order legs, leg quotes and staged rows are matched by position, so their order has to agree.
    // The loop ends at the shorter of the legs and quotes, so a leg without a quote gets no line.
    if (plan.multi_leg)
        for (std::size_t i = 0; i < plan.multi_leg->leg_quotes.size() && i < order.legs.size(); ++i) {
            auto const& leg = order.legs[i];
            auto const& quote = plan.multi_leg->leg_quotes[i];
            bool const leg_sell = leg.side == core::OrderSide::Sell;
            auto line = kit::row_box();
            line.w_full().gap(design_px(8)).items_center();
            line.child(gui::div()
                           .flex_shrink_0()
                           .text_size(design_px(11))
                           .text_color(theme_color(&ThemePalette::text_muted, app))
                           .child("Leg " + std::to_string(i + 1)));
            // The staged rows have a length of their own and are checked separately. The open or
            // close badge is taken from the row's order, the side and symbol from the leg.
            if (i < plan.staged.rows.size() && is_option_order(plan.staged.rows[i].order))
                line.child(order_ticket::position_effect_badge(order_closes_position(plan.staged.rows[i].order), app));
            line.child(gui::div()
                           .flex_grow()
                           .text_size(design_px(12))
                           .text_color(theme_color(leg_sell ? &ThemePalette::down : &ThemePalette::up, app))
                           .child(std::string(leg_sell ? "SELL" : "BUY") + " \u00d7" + std::to_string(quote.ratio) + " "
                               + core::display_symbol(leg.contract_symbol)));
            line.child(gui::div()
                           .text_size(design_px(11))
                           .text_color(theme_color(&ThemePalette::text_muted, app))
                           .child(core::format_bid_ask(quote.quote)));
            column.child(std::move(line));
        }
    // The spread has one preview for all its legs, and it is looked up under the first row's id.
    // The test for empty rows keeps front() valid.
    if (!plan.staged.rows.empty())
        preview_part(column, entry_for(entries, plan.staged.rows.front().row_id), multi_leg_credit(plan), app);
    card.child(std::move(column));
    return gui::AnyElement(std::move(card));
}

// The whole send's cost, commission, fees and buying-power effect from the previews received.
core::ReviewCosts review_totals(SendPlan const& plan, std::vector<PreviewEntry> const& entries)
{
    std::vector<core::RowPreview> previews;
    for (auto const& entry : entries) {
        auto const* costs = std::get_if<core::PreviewCosts>(&entry.outcome);
        // A row whose preview failed stays in the list with no costs instead of being left out, so
        // review_costs is told of it.
        previews.push_back({ entry.row_id, costs ? std::optional<core::PreviewCosts>(*costs) : std::nullopt });
    }
    return core::review_costs(plan.staged, previews);
}

// Draws the closing card with the headline amount, the details and the account. It works from the
// previews received so far, so the figures change as more come in.
gui::AnyElement summary_card(SendPlan const& plan, std::vector<PreviewEntry> const& entries,
    std::optional<core::AccountBalance> const& balance, gui::App& app)
{
    auto const totals = review_totals(plan, entries);
    auto const scenario = review_scenario(plan.staged.grouping, plan.staged.rows.size());

    auto card = kit::column_box();
    card.w_full()
        .p(design_px(12))
        .gap(design_px(8))
        .rounded(design_px(6))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app));
    // A linked group is not previewed, so its headline is the staged value estimate, worded as "up
    // to". Otherwise it is cost plus commission: 250 and 1.30 give 251.30. In this sum a part that
    // is absent counts as 0.
    bool const linked = plan.staged.linked_group.has_value();
    double const total = linked ? plan.staged.value_estimate.value_or(0)
                                : core::money_sum(totals.cost.value_or(0), totals.commission.value_or(0));
    auto head = kit::column_box();
    head.gap(design_px(2));
    head.child(gui::div()
                   .text_size(design_px(11))
                   .font_weight(500)
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .child(scenario + (linked ? ": up to" : ": cost + commission")));
    head.child(gui::div()
                   .text_size(design_px(24))
                   .font_weight(600)
                   .font_family(kit::data_font_family(app))
                   .font_features(kit::tabular_nums_features())
                   .child(format_amount_or_dash(total)));
    card.child(std::move(head));
    // All these lines are drawn from preview results, which a linked group does not have, so they
    // are left out for it.
    if (!linked) {
        card.child(divider(app));
        card.child(field("Commission", format_amount_or_dash(totals.commission), false, app));
        card.child(field("Fees", format_amount_or_dash(totals.fees), false, app));
        card.child(field("Buying power effect", format_amount_or_dash(totals.buying_power_effect), false, app));
        // Takes the account's buying power for stocks, and the next line that for options, through
        // the same calculation. Without a balance an absent value is passed on.
        card.child(field("Resulting stock BP",
            format_amount_or_dash(
                review_resulting_power(balance ? balance->stock_buying_power : std::nullopt, plan, entries)),
            true, app));
        card.child(field("Resulting options BP",
            format_amount_or_dash(
                review_resulting_power(balance ? balance->option_buying_power : std::nullopt, plan, entries)),
            true, app));
    }
    card.child(divider(app));
    // Drawn for linked groups too, so the user can see which account the orders go to; the number
    // is masked before it is shown.
    card.child(
        field("Brokerage account", mask_account_number(balance ? balance->account_number : std::nullopt), true, app));
    return gui::AnyElement(std::move(card));
}

} // namespace

// Works the totals out again from the same plan and entries as the summary card, so the resulting
// power agrees with the effect shown there. An absent power or effect is handed on as it is, not
// replaced by 0.
std::optional<double> review_resulting_power(
    std::optional<double> power, SendPlan const& plan, std::vector<PreviewEntry> const& entries)
{
    return core::resulting_buying_power(power, review_totals(plan, entries).buying_power_effect);
}

// Names the outcome the headline amount stands for; summary_card appends the rest, as in "If
// either fills: up to". The order count matters only for groupings without a case of their own.
std::string review_scenario(Grouping grouping, std::size_t order_count)
{
    switch (grouping) {
    case Grouping::Oco: return "If either fills";
    case Grouping::FirstTriggersSecond: return "If both fill";
    case Grouping::FirstTriggersOco: return "If the parent and one child fill";
    case Grouping::MultiLeg: return "If it fills";
    // One order gives "If it fills" and three give "If every order fills". A spread has its own
    // case above because its several rows are a single order.
    default: return order_count == 1 ? "If it fills" : "If every order fills";
    }
}

// The returned views point at string literals and stay valid for good. An empty result means that
// the review shows no explanation for this mode.
std::optional<std::string_view> review_mode_note(Grouping grouping)
{
    switch (grouping) {
    case Grouping::BlastAll: return "Each row is sent as its own order; some may be accepted and others rejected.";
    case Grouping::Oco: return "Both orders work at once; whichever fills first cancels the other.";
    case Grouping::FirstTriggersSecond:
        return "The child order starts working once the parent order has filled completely.";
    case Grouping::FirstTriggersOco:
        return "The child orders start working together once the parent order has filled completely; the first of "
               "them to fill cancels the others.";
    default: return std::nullopt;
    }
}

// Both indexes count from 0 and are shown from 1. The third row of a FirstTriggersOco group, with
// child index 1, becomes "Row 3 · Child 2"; the first order of an Oco pair becomes "Row 1 · Order
// 1".
std::string review_card_title(std::size_t index, Grouping grouping, PlanRoleOf role)
{
    std::string title = "Row " + std::to_string(index + 1);
    // Outside linked groupings the role is ignored, so even a row that has one is titled by its
    // number alone.
    if (!core::is_linked_grouping(grouping) || role.role == PlanRole::None)
        return title;
    switch (role.role) {
    case PlanRole::Parent: return title + " · Parent";
    case PlanRole::Child:
        // Only FirstTriggersOco numbers its children; with a single child a number would tell
        // nothing.
        return title
            + (grouping == Grouping::FirstTriggersOco ? " · Child " + std::to_string(role.index + 1)
                                                      : std::string(" · Child"));
    case PlanRole::OcoMember: return title + " · Order " + std::to_string(role.index + 1);
    default: return title;
    }
}

// Builds the screen from the plan stored in the Review stage, not from the editable rows, so the
// cards show what was staged for sending.
gui::AnyElement render_entry_review(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    // Called in another stage, it gives an empty element. The pointer leads into view.stage, so
    // the stage must not be replaced while the screen is being built.
    auto* review = std::get_if<stage::Review>(&view.stage);
    if (!review)
        return gui::AnyElement(gui::div());
    auto& app = cx.app();
    auto const& balance = view.stores.balance.read(app).balance;
    auto const& plan = review->plan;

    auto column = kit::column_box();
    column.w_full().p(design_px(12)).gap(design_px(12));

    auto header = kit::row_box();
    header.w_full().items_center().justify_between();
    header.child(
        kit::button_size(kit::new_button("oe-review-back").with_label("\u2039 Edit orders"), kit::ControlSize::Xs)
            .with_on_click([self = cx.weak_entity()](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                // Leaving replaces the stage that this screen was drawn from, so it happens only
                // on a click, with the view reached through the weak handle and no reference to
                // the plan captured.
                self.update(
                    a, [](OrderEntryView& v, gui::Context<OrderEntryView>& vcx) { leave_entry_review(v, vcx); });
            })
            .into_element(window, app));
    header.child(kit::tone_badge(std::string(core::grouping_name(plan.staged.grouping)), kit::Tone::Neutral, app));
    column.child(std::move(header));

    // Tells the user that the prices differ from those seen before. It stands above the cards, so
    // it is met before the new figures.
    if (review->changed) {
        auto moved = gui::div();
        moved.relative()
            .child(chip(std::string(prices_moved_text), &ThemePalette::warning, &ThemePalette::warning_bg, app))
            .child(position_log_probe("kovex::features::order_entry::panel", "order entry prices moved"));
        column.child(std::move(moved));
    }
    // The legs of a would-be spread are single orders here, each its own card below.
    if (auto singly = core::sent_singly_note(plan.staged.grouping, view.rows))
        column.child(gui::div()
                         .id("oe-review-singly")
                         .child(chip(std::move(*singly), &ThemePalette::warning, &ThemePalette::warning_bg, app)));
    // Every mode with a note, apart from BlastAll, also gets advanced_note. A grouping newly given
    // a note in review_mode_note would therefore be described as not open to preview as well.
    if (auto note = review_mode_note(plan.staged.grouping)) {
        if (plan.staged.grouping == Grouping::BlastAll) {
            column.child(note_text(std::string(*note), app));
        } else {
            auto notes = kit::column_box();
            notes.gap(design_px(4));
            notes.child(note_text(std::string(*note), app));
            notes.child(note_text(std::string(advanced_note), app));
            column.child(std::move(notes));
        }
    }
    // A spread gets one card for all its rows; otherwise each staged row gets its own, in row
    // order. With no staged rows neither path draws a card, and only the summary follows.
    if (plan.staged.multileg_order && !plan.staged.rows.empty())
        column.child(multi_leg_card(plan, review->entries, app));
    else
        for (std::size_t index = 0; index < plan.staged.rows.size(); ++index)
            column.child(order_card(index, plan, review->entries, app));
    column.child(summary_card(plan, review->entries, balance, app));

    auto screen = gui::div();
    screen.id("oe-review").size_full().child(std::move(column));
    return gui::AnyElement(std::move(screen));
}

} // namespace kovex::features::order_entry

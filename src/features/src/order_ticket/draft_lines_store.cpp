// The draft lines store and the ticket's lines: entry, exits and linked children, by stage.
#include <kovex/features/order_ticket/draft_lines_store.h>

#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_price_grid.h>
#include <kovex/features/order_ticket/ticket_pricing.h>

#include <cmath>
#include <utility>

namespace kovex::features::order_ticket {

namespace {

// The store's handle, kept as the application's global.
struct DraftLinesGlobal {
    gui::Entity<DraftLinesStore> store;
};

// The numbers behind the exit lines, whichever stage they come from. Each may be absent on its
// own, and base is the price that gains and losses are measured from.
struct ExitFigures {
    std::optional<double> take_profit;
    std::optional<double> stop_loss;
    std::optional<double> quantity;
    std::optional<double> base;
};

// Picks one source by stage: the fields while they can be edited, then the exit plan when
// protecting a position, then the submission under review, then the prices kept while sending. The
// order matters, as the first match returns.
ExitFigures exit_figures(OrderTicket const& ticket, gui::App& app)
{
    bool const editable = stage_is_editable(ticket.stage);
    if (editable)
        return { exit_price(ticket, ExitKind::TakeProfit, app), exit_price(ticket, ExitKind::StopLoss, app),
            input_positive_number(ticket.quantity_input, app), exit_cost_basis_price(ticket, app) };
    if (protect_target(ticket.target)) {
        // A protect ticket without a plan gives no figures and does not fall through to the order
        // sources below, which describe an entry.
        if (!ticket.pending_exit_plan)
            return {};
        auto const planned = planned_exits(*ticket.pending_exit_plan);
        return { planned.take_profit, planned.stop_loss, planned.quantity, exit_cost_basis_price(ticket, app) };
    }
    if (ticket.review_submission) {
        auto const& submission = *ticket.review_submission;
        return { submission.take_profit_price, submission.stop_loss_price, submission.draft.quantity,
            submission.reference_price };
    }
    // The sent prices count only during the Sending stage, so values left from an earlier send do
    // not draw lines later.
    if (std::holds_alternative<stage::Sending>(ticket.stage) && ticket.sent_prices) {
        auto const& sent = *ticket.sent_prices;
        return { sent.take_profit, sent.stop_loss, sent.quantity, sent.reference };
    }
    return {};
}

// When protecting, the direction comes from the position held, not from the side on the ticket.
bool position_long(OrderTicket const& ticket)
{
    if (auto const* protect = protect_target(ticket.target))
        return protect->is_long;
    return ticket.side == core::OrderSide::Buy;
}

core::DraftExitAmount exit_amount(
    OrderTicket const& ticket, ExitFigures const& figures, std::optional<double> price, std::int64_t multiplier)
{
    // The exit counts as on as soon as it has a price. A missing quantity or base leaves only the
    // amount empty, so the line can still be shown without money on it.
    core::DraftExitAmount amount { .on = price.has_value(), .amount = std::nullopt };
    if (!price || !figures.quantity || !figures.base)
        return amount;
    // A long position gains as the price rises; a short one as it falls.
    amount.amount = position_long(ticket) ? money_between(*figures.quantity, *figures.base, *price, multiplier)
                                          : money_between(*figures.quantity, *price, *figures.base, multiplier);
    return amount;
}

core::DraftInstrumentKind instrument_kind(OrderTicket const& ticket)
{
    if (ticket.legs.empty())
        return core::DraftInstrumentKind::Stock;
    return ticket.legs.size() == 1 ? core::DraftInstrumentKind::SingleOption
                                   : core::DraftInstrumentKind::MultiLegOption;
}

core::DraftLinesRequest draft_request(OrderTicket const& ticket, gui::App& app)
{
    auto const figures = exit_figures(ticket, app);
    auto const* protect = protect_target(ticket.target);
    // Both cases are priced per share of one contract, so money is multiplied by 100. An order
    // with several legs keeps a multiplier of 1.
    bool const option_exits = ticket.legs.size() == 1 || (protect && protect->position.option);
    std::int64_t const multiplier = option_exits ? 100 : 1;

    core::DraftLinesRequest request;
    request.quantity = figures.quantity;
    // Market and stop orders have no limit price, so text left in the price field is not passed on
    // for them.
    if (ticket.order_type != core::OrderType::Market && ticket.order_type != core::OrderType::Stop)
        request.entry_price = input_number(ticket.price_input, app);
    // An absent price becomes 0 here, so it is the amount's on flag that tells a missing exit from
    // a real one.
    request.tp_price = figures.take_profit.value_or(0);
    request.tp_amount = exit_amount(ticket, figures, figures.take_profit, multiplier);
    request.sl_price = figures.stop_loss.value_or(0);
    request.sl_amount = exit_amount(ticket, figures, figures.stop_loss, multiplier);
    request.symbol = ticket.symbol;
    if (protect) {
        request.protected_symbol = protect->position.symbol;
        // A contract's exits are premiums, not prices on the underlying's chart.
        request.protected_hidden = protect->position.option.has_value();
    }
    request.entry_side = ticket.side;
    // Following the live price counts only while the ticket can be edited; from review on, the
    // entry is no longer marked live.
    request.entry_live = stage_is_editable(ticket.stage) && ticket.follow_live_price;
    request.exit_side = exit_side(ticket);
    request.instrument_kind = instrument_kind(ticket);
    request.has_linked_orders = is_linked_class(ticket.order_class);
    request.order_type = ticket.order_type;
    for (auto const& child : ticket.linked_children) {
        request.linked_orders.push_back(core::DraftLinkedOrder {
            .quantity = input_positive_number(child.quantity_input, app),
            .price = input_number(child.price_input, app),
            .symbol = child.instrument.symbol,
            .number = static_cast<std::uint32_t>(child.id),
            .side = child.side,
            .order_type = child.order_type,
            .hidden = false,
        });
    }
    return request;
}

} // namespace

// Creates the store on the first call and registers it as a global, so later calls return the same
// one and all users share its lines.
gui::Entity<DraftLinesStore> draft_lines_store_global(gui::App& app)
{
    if (auto const* global = app.try_global<DraftLinesGlobal>())
        return global->store;
    auto store = app.new_entity(DraftLinesStore {});
    app.set_global(DraftLinesGlobal { store });
    return store;
}

void store_draft_lines(gui::Entity<DraftLinesStore> const& store, std::vector<core::DraftLine> lines, gui::App& app)
{
    store.update(app, [&](DraftLinesStore& state, gui::Context<DraftLinesStore>& cx) {
        // Equal lines return before the notify, so observers are not woken when nothing they draw
        // has changed.
        if (state.lines == lines)
            return;
        state.lines = std::move(lines);
        cx.notify();
    });
}

// Brings the store up to date with the ticket. It first settles whether a finished result still
// stands, then clears the lines or rebuilds them if the request differs from the last one.
void publish_draft_lines(OrderTicket& ticket, gui::App& app)
{
    // A result lasts while the ticket still equals the snapshot taken with it. The first edit
    // drops it, and the lines come back in the same call.
    if (ticket.last_result && *ticket.last_result != snapshot_ticket(ticket, app))
        ticket.last_result.reset();
    if (ticket.last_result || !ticket.ticket_shown) {
        // The snapshot is dropped along with the lines; if it stayed, the same request later could
        // look unchanged and the lines would not return.
        ticket.draft_snapshot.reset();
        store_draft_lines(ticket.draft_lines_store, {}, app);
        return;
    }
    auto request = draft_request(ticket, app);
    if (!core::draft_snapshot_changed(ticket.draft_snapshot, request, true))
        return;
    store_draft_lines(ticket.draft_lines_store, core::build_draft_lines(request), app);
    // Comes last because it moves the request away, and the lines above are built from it.
    core::set_draft_snapshot(ticket.draft_snapshot, std::move(request));
}

} // namespace kovex::features::order_ticket

// The ticket's exits: prices from the fields, checks, switching, steps, the exit plans and the
// working exits of a protected position.
#include <kovex/features/order_ticket/ticket_exits.h>

#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_labels.h>
#include <kovex/features/order_ticket/ticket_pricing.h>
#include <kovex/features/order_ticket/ticket_validation.h>
#include <kovex/features/shared/order_check_routing.h>

#include <kovex/core/market/quote.h>
#include <kovex/core/order_entry/price_input.h>
#include <kovex/core/orders/order_successor.h>
#include <kovex/core/orders/working_orders.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kovex::features::order_ticket {

namespace {

// With four decimals one unit is 0.0001, so steps such as 0.25 and 0.05 are whole numbers and
// repeated steps add up without binary rounding drift. The step values in exit_step_units and both
// conversions in step_exit_value rest on this scale, so change them together.
constexpr unsigned step_decimals = 4;

// Exit steps in ten-thousandths: 0.01 in Price mode, 0.25 in Percent mode, 0.05 in DollarOffset.
std::int64_t exit_step_units(ExitMode mode)
{
    switch (mode) {
    case ExitMode::Price: return 100;
    case ExitMode::Percent: return 2'500;
    case ExitMode::Amount: return 500;
    }
    return 100;
}

// Words the exit for the message in exit_input_error. Whatever is not TakeProfit reads as a stop
// loss, so ExitKind::None must not be passed here.
std::string_view exit_name(ExitKind kind)
{
    return kind == ExitKind::TakeProfit ? "take profit" : "stop loss";
}

// Looks the position up in the positions store at call time instead of using the details kept in
// the target, so quantity and average price follow the store. Empty when the ticket protects
// nothing or the store has no position for the symbol.
std::optional<core::PositionRecord> protected_position(OrderTicket const& ticket, gui::App& app)
{
    auto const* protect = protect_target(ticket.target);
    if (!protect)
        return std::nullopt;
    return app::position_for_symbol(ticket.stores.positions.read(app), protect->position.symbol);
}

// A zero or negative average counts as missing, and so does NaN, because the test is written as
// not greater than zero. Callers can then fall back to the quote instead of offsetting from a
// useless price.
std::optional<double> average_price(OrderTicket const& ticket, gui::App& app)
{
    auto const position = protected_position(ticket, app);
    if (!position || !position->average_price || !(*position->average_price > 0))
        return std::nullopt;
    return position->average_price;
}

// Gives the price a new order's exits are measured from. Limit and StopLimit use the typed limit
// price and do not fall back to the live price when the field has no number; other order types use
// the live price.
std::optional<double> entry_base_price(OrderTicket const& ticket, gui::App& app)
{
    if (ticket.order_type == core::OrderType::Limit || ticket.order_type == core::OrderType::StopLimit)
        return input_number(ticket.price_input, app);
    return ticket_live_price(ticket, app);
}

// An order is still working as an exit; a REPLACED one works on under its newer id.
bool exit_status_working(core::OrderStatus status)
{
    // PendingCancel and PendingReplace count as working because such an order can still fill until
    // the request is confirmed. A status not listed here drops the order from working_exits.
    switch (status) {
    case core::OrderStatus::Sent:
    case core::OrderStatus::PendingNew:
    case core::OrderStatus::Pending:
    case core::OrderStatus::New:
    case core::OrderStatus::PartiallyFilled:
    case core::OrderStatus::PendingCancel:
    case core::OrderStatus::PendingReplace:
    case core::OrderStatus::Replaced: return true;
    default: return false;
    }
}

// For an option position the side is read from the order's first leg when it has legs; otherwise
// the side of the order itself counts. working_exits compares the result with the side that closes
// the position.
core::OrderSide order_exit_side(core::OrderRecord const& order, bool option_position)
{
    if (option_position && !order.legs.empty())
        return order.legs.front().side;
    return order.side;
}

// Turns freshly built exit orders into the form that gets validated: a single exit becomes a
// ProtectingOrder, two become an Oco pair. The caller must rule out NoExitOrders first, since
// std::get throws when the variant does not hold BothExitOrders.
ExitPlan exit_plan_of(core::NewExitOrders orders)
{
    if (auto* one = std::get_if<core::OneExitOrder>(&orders))
        return core::ProtectingOrder { std::move(one->order),
            one->kind == ExitKind::TakeProfit ? core::ExitTest::Limit : core::ExitTest::Stop };
    auto& both = std::get<core::BothExitOrders>(orders);
    // The take profit goes first and the stop loss second; planned_exits reads the pair back by
    // that position.
    return core::LinkedGroup { core::Oco { std::move(both.take_profit), std::move(both.stop_loss) } };
}

} // namespace

ExitField const& exit_field(OrderTicket const& ticket, ExitKind kind)
{
    return kind == ExitKind::TakeProfit ? ticket.take_profit_input : ticket.stop_loss_input;
}

ExitField& exit_field(OrderTicket& ticket, ExitKind kind)
{
    return kind == ExitKind::TakeProfit ? ticket.take_profit_input : ticket.stop_loss_input;
}

// A protect ticket can have exits whatever its legs or order class. A new order needs at most one
// leg and class Single or Bracket, so a two-leg spread has none, and exit_price and
// exit_input_error then return nothing even for a field that is switched on.
bool exits_apply(OrderTicket const& ticket)
{
    if (protect_target(ticket.target))
        return true;
    return is_new_target(ticket.target) && ticket.legs.size() <= 1
        && (ticket.order_class == core::LinkKind::Single || ticket.order_class == core::LinkKind::Bracket);
}

// The side that closes the holding: Sell for a long position or a Buy entry, Buy for a short
// position or a Sell entry.
core::OrderSide exit_side(OrderTicket const& ticket)
{
    if (auto const* protect = protect_target(ticket.target))
        return protect->is_long ? core::OrderSide::Sell : core::OrderSide::Buy;
    return ticket.side == core::OrderSide::Buy ? core::OrderSide::Sell : core::OrderSide::Buy;
}

// Chooses which price rules the exits are checked against. A ticket with two or more legs would
// fall to Stock here, but exits_apply has already ruled such a new order out for exit_price and
// exit_input_error.
core::SecurityKind exit_price_kind(OrderTicket const& ticket)
{
    if (auto const* protect = protect_target(ticket.target))
        return protect->position.option ? core::SecurityKind::Option : core::SecurityKind::Stock;
    return ticket.legs.size() == 1 ? core::SecurityKind::Option : core::SecurityKind::Stock;
}

std::optional<double> exit_input_number(OrderTicket const& ticket, ExitKind kind, gui::App& app)
{
    return input_number(exit_field(ticket, kind).input, app);
}

// Looks up the quote of what the exits act on: the protected position's symbol, the contract
// symbol of a single leg, or else the ticket's own symbol. The view points into the ticket, which
// outlives this call.
std::optional<double> ticket_quote_price(OrderTicket const& ticket, gui::App& app)
{
    std::string_view symbol = ticket.symbol;
    if (auto const* protect = protect_target(ticket.target))
        symbol = protect->position.symbol;
    else if (ticket.legs.size() == 1)
        symbol = ticket.legs.front().symbol;
    auto const stored = app::market_store_quote(ticket.stores.market.read(app), symbol);
    if (!stored)
        return std::nullopt;
    return core::quote_price(stored->quote);
}

// Gives the starting point for offsets. For a protected position the quote comes first and the
// average price is the fallback; exit_cost_basis_price asks for the same two in the opposite
// order.
std::optional<double> exit_base_price(OrderTicket const& ticket, gui::App& app)
{
    if (protect_target(ticket.target)) {
        if (auto const price = ticket_quote_price(ticket, app))
            return price;
        return average_price(ticket, app);
    }
    return entry_base_price(ticket, app);
}

// Prefers what the position cost over what it trades at now. For a new order both functions give
// the same entry price, as nothing has been paid yet.
std::optional<double> exit_cost_basis_price(OrderTicket const& ticket, gui::App& app)
{
    if (protect_target(ticket.target)) {
        if (auto const price = average_price(ticket, app))
            return price;
        return ticket_quote_price(ticket, app);
    }
    return entry_base_price(ticket, app);
}

// Resolves one exit field to an absolute price, whichever mode it is in. The plans, the checks and
// the step from offset to price go through here, so they agree on the number. An empty result can
// mean switched off, not applicable, no number, a zero offset or no usable price.
std::optional<double> exit_price(OrderTicket const& ticket, ExitKind kind, gui::App& app)
{
    auto const& field = exit_field(ticket, kind);
    if (!field.enabled || !exits_apply(ticket))
        return std::nullopt;
    auto const value = exit_input_number(ticket, kind, app);
    // A zero offset would put the exit on the base price itself, so it counts as no exit. In Price
    // mode a zero goes on to apply_price_offset.
    if (!value || (field.mode != ExitMode::Price && *value == 0))
        return std::nullopt;
    return core::apply_price_offset(
        exit_base_price(ticket, app), field.mode, *value, exit_side(ticket), kind, exit_price_kind(ticket));
}

// Checks run from the simplest cause to the most derived one, so the user sees the first thing to
// correct. An empty result means either that the field passes or that the exit is off or does not
// apply.
std::optional<std::string> exit_input_error(OrderTicket const& ticket, ExitKind kind, gui::App& app)
{
    auto const& field = exit_field(ticket, kind);
    if (!field.enabled || !exits_apply(ticket))
        return std::nullopt;
    bool const price_mode = field.mode == ExitMode::Price;
    if (trimmed_field_text(field.input, app).empty())
        return price_mode ? "Enter a price" : "Enter an offset";
    // The typed form is needed here, not just the value, because the price checks also look at how
    // many decimals were entered.
    auto const value = input_typed_number(field.input, app);
    if (!value)
        return "Enter a number, like 2.50";
    if (value->value <= 0)
        return price_mode ? "Price must be above zero" : "Offset must be above zero";
    auto const price_kind = exit_price_kind(ticket);
    if (price_mode) {
        if (auto message = typed_price_error(*value, price_kind))
            return message;
    }
    // The field itself holds a positive number by now, so a missing price comes from the
    // conversion. If a base price exists, the offset was too large for it; if not, there was
    // nothing to offset from.
    auto const price = exit_price(ticket, kind, app);
    if (!price) {
        if (exit_base_price(ticket, app))
            return "That puts the " + std::string(exit_name(kind)) + " at or below zero";
        return "No price to offset from yet";
    }
    // An offset gives a price within the field's bound; a money distance goes in that price's
    // steps (a percentage lands on them).
    if (!price_mode) {
        // The typed decimals carry over for Amount: an offset of 0.125 has three, and the
        // resulting price is checked as one with three. Percent passes 0, so the digits of the
        // percentage are not held against the price.
        auto const decimals = field.mode == ExitMode::Amount ? value->decimals : 0;
        return typed_price_error(app::TypedNumber { *price, decimals }, price_kind);
    }
    return std::nullopt;
}

void set_exit_enabled(OrderTicket& ticket, ExitKind kind, bool on, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    // While a preview is requested or an order is being sent, the exits must stay as they were
    // when the request was made.
    if (std::holds_alternative<stage::PreviewRequested>(ticket.stage)
        || std::holds_alternative<stage::Sending>(ticket.stage))
        return;
    // A new bracket keeps both exits.
    if (!on && ticket.order_class == core::LinkKind::Bracket && !protect_target(ticket.target))
        return;
    auto& app = cx.app();
    auto& field = exit_field(ticket, kind);
    field.enabled = on;
    // Switching on an empty field fills in a starting offset, 2 percent for the take profit and 1
    // percent for the stop loss. Text already there is kept along with its mode, so switching off
    // and on again loses nothing.
    if (on && trimmed_field_text(field.input, app).empty()) {
        field.mode = ExitMode::Percent;
        set_field_text(field.input, kind == ExitKind::TakeProfit ? "2" : "1", app);
    }
    // A field that is switched off must not keep the keyboard focus, so the focus moves to the
    // ticket and its keys go on working.
    if (!on && kit::input_focus_handle(field.input.read(app)).is_focused(window))
        ticket.focus_handle.focus(window);
    cx.notify();
}

void step_exit_value(OrderTicket& ticket, ExitKind kind, bool up, gui::Context<OrderTicket>& cx)
{
    auto& app = cx.app();
    auto const& field = exit_field(ticket, kind);
    auto const step = exit_step_units(field.mode);
    // Text that is empty, not a number or not above zero counts as 0, so the first step up gives
    // exactly one step.
    std::int64_t current = 0;
    if (auto const value = exit_input_number(ticket, kind, app); value && *value > 0)
        current = core::decimal_units(*value, step_decimals).value_or(0);
    std::int64_t next = up ? current + step : current - step;
    // A step down stops at one step and does not reach zero, which exit_input_error would reject.
    // In Percent mode 0.30 is 3000 units; less 2500 leaves 500, which is raised to 2500, so the
    // field shows 0.25.
    if (!up && next <= step)
        next = step;
    set_field_text(field.input, format_exit_value(field.mode, core::from_decimal_units(next, step_decimals)), app);
    cx.notify();
}

// Step results are written in the text form of their mode, through the same ticket_price_text call
// for the three modes. Amount is handled after the switch, so that path also serves a value
// outside the enum.
std::string format_exit_value(ExitMode mode, double value)
{
    switch (mode) {
    case ExitMode::Price: return ticket_price_text(value, PriceTextMode::Price);
    case ExitMode::Percent: return ticket_price_text(value, PriceTextMode::Percent);
    case ExitMode::Amount: break;
    }
    return ticket_price_text(value, PriceTextMode::Amount);
}

// Builds the entry that the exit orders hang on. Without a positive quantity or, for a priced
// order, a usable limit price there is no entry and so no plan.
std::optional<core::StagedOrder> ticket_entry_order(OrderTicket const& ticket, gui::App& app)
{
    auto const quantity = input_positive_number(ticket.quantity_input, app);
    if (!quantity)
        return std::nullopt;
    auto const instrument = ticket_instrument(ticket);
    core::StagedOrder order;
    order.symbol = instrument.symbol;
    order.quantity = *quantity;
    order.side = ticket.side;
    order.order_type = core::OrderType::Market;
    order.time_in_force = ticket.time_in_force;
    // Both priced types become a Limit entry at the typed price; other order types keep the Market
    // type set above.
    if (ticket.order_type == core::OrderType::Limit || ticket.order_type == core::OrderType::StopLimit) {
        auto const price = input_number(ticket.price_input, app);
        // NaN is tested separately because an optional that holds NaN still counts as filled.
        if (!price || std::isnan(*price))
            return std::nullopt;
        order.order_type = core::OrderType::Limit;
        order.limit_price = price;
    }
    if (!is_option_instrument(instrument))
        return order;
    // The expiry is dereferenced unchecked, so is_option_instrument must hold true just for
    // instruments that have one.
    return core::with_option_contract(std::move(order),
        core::ContractFields { .expiry = *instrument.expiry,
            .strike = instrument.strike,
            .put_call = instrument.put ? core::PutCall::Put : core::PutCall::Call,
            .position_effect = instrument.closing ? core::PositionEffect::Close : core::PositionEffect::Open });
}

// Builds the entry and its exits as one group, and returns the two exit prices beside it so that
// callers need not work them out again.
std::optional<EntryExitOrders> entry_exit_orders(OrderTicket const& ticket, gui::App& app)
{
    bool const applies = is_new_target(ticket.target) && ticket.legs.size() <= 1
        && (ticket.order_class == core::LinkKind::Single || ticket.order_class == core::LinkKind::Bracket)
        && (ticket.take_profit_input.enabled || ticket.stop_loss_input.enabled);
    if (!applies)
        return std::nullopt;
    auto const entry = ticket_entry_order(ticket, app);
    if (!entry)
        return std::nullopt;
    auto const take_profit = exit_price(ticket, ExitKind::TakeProfit, app);
    auto const stop_loss = exit_price(ticket, ExitKind::StopLoss, app);
    // A bracket needs both exits. With a Single order one price is enough, and the other is passed
    // on empty.
    if (ticket.order_class == core::LinkKind::Bracket && !(take_profit && stop_loss))
        return std::nullopt;
    auto group = core::build_exit_orders(*entry, { take_profit, stop_loss });
    if (!group)
        return std::nullopt;
    return EntryExitOrders { std::move(*group), take_profit, stop_loss };
}

// Validates the group in the Entry role, giving the rules the current quote as mark and the
// quantity already held in the same symbol.
core::AdvancedOrderIssues entry_group_plan(OrderTicket const& ticket, core::LinkedGroup const& group, gui::App& app)
{
    auto const symbol = ticket_instrument(ticket).symbol;
    core::PositionContext const context {
        .mark = ticket_quote_price(ticket, app),
        .symbol = symbol,
        .quantity = held_quantity(ticket, symbol, app),
    };
    return core::validate_exit_group(group, core::GroupRole { core::GroupRoleTag::Entry }, context);
}

std::optional<ExitPlan> protect_exit_orders(OrderTicket const& ticket, gui::App& app)
{
    auto const* protect = protect_target(ticket.target);
    // positions_gate blocks the plan first: the position size read below is needed to cap the
    // exit, so the store has to be usable.
    if (!protect || positions_gate(ticket.stores.positions.read(app)))
        return std::nullopt;
    auto const position = protected_position(ticket, app);
    auto const quantity = input_positive_number(ticket.quantity_input, app);
    if (!position || position->quantity == 0 || !quantity)
        return std::nullopt;
    // An exit must not close more than is held, or it would open a position on the other side.
    // Short positions have a negative quantity, hence fabs: 150 typed against -100 held gives 100.
    double const capped = std::min(*quantity, std::fabs(position->quantity));
    auto orders = core::exit_orders_of_draft(protect->position, exit_side(ticket), capped,
        { exit_price(ticket, ExitKind::TakeProfit, app), exit_price(ticket, ExitKind::StopLoss, app) },
        ticket.exit_time_in_force);
    // This test also guards exit_plan_of, which cannot take the empty alternative.
    if (std::holds_alternative<core::NoExitOrders>(orders))
        return std::nullopt;
    return exit_plan_of(std::move(orders));
}

// Runs the plan that fits the target and returns the issues found. An empty list can also mean
// that no plan could be built, so it does not prove that the fields are complete; exit_input_error
// reports those problems.
core::AdvancedOrderIssues plan_exits(OrderTicket const& ticket, gui::App& app)
{
    if (is_new_target(ticket.target)) {
        auto const plan = entry_exit_orders(ticket, app);
        return plan ? entry_group_plan(ticket, plan->group, app) : core::AdvancedOrderIssues {};
    }
    auto const* protect = protect_target(ticket.target);
    if (!protect)
        return {};
    auto const plan = protect_exit_orders(ticket, app);
    if (!plan)
        return {};
    core::PositionContext const context {
        .mark = ticket_quote_price(ticket, app),
        .symbol = protect->position.symbol,
        .quantity = held_quantity(ticket, protect->position.symbol, app),
    };
    return core::validate_ticket_order(*plan, context);
}

std::optional<std::string> first_exit_problem(core::AdvancedOrderIssues const& issues, ExitKind kind)
{
    auto const wanted = kind == ExitKind::TakeProfit ? core::GroupRoleTag::TakeProfit : core::GroupRoleTag::StopLoss;
    // Index 0 is enough because these plans hold at most one take profit and one stop loss.
    auto const issue = first_issue_for_order(issues, core::GroupRole { wanted, 0 });
    if (!issue)
        return std::nullopt;
    return core::fmt_advanced_order_issue(*issue);
}

// Reads quantity and prices back out of a plan, the reverse of exit_plan_of. A take profit has its
// price in limit_price and a stop loss in stop_price; a group that is not an Oco leaves the result
// empty.
PlannedExits planned_exits(ExitPlan const& plan)
{
    PlannedExits planned;
    if (auto const* one = std::get_if<core::ProtectingOrder>(&plan)) {
        planned.quantity = one->order.quantity;
        if (one->kind == core::ExitTest::Limit)
            planned.take_profit = one->order.limit_price;
        else
            planned.stop_loss = one->order.stop_price;
    } else if (auto const* pair = std::get_if<core::Oco>(&std::get<core::LinkedGroup>(plan))) {
        planned.quantity = pair->first.quantity;
        planned.take_profit = pair->first.limit_price;
        planned.stop_loss = pair->second.stop_price;
    }
    return planned;
}

// Collects the orders that already act as exits for the protected position, sorted into take
// profits and stop losses. The result holds clones, so it does not depend on the store's list
// after the call.
WorkingExits working_exits(OrderTicket const& ticket, gui::App& app)
{
    WorkingExits exits;
    auto const* protect = protect_target(ticket.target);
    if (!protect)
        return exits;
    auto const& orders = ticket.stores.orders.read(app).orders;
    auto const& position = protect->position;
    bool const option_position = position.option.has_value();
    auto const side = exit_side(ticket);
    for (auto const& order : orders) {
        // A replaced order is counted once, through the order that carries it now.
        if (core::replacing_order(orders, order))
            continue;
        if (!exit_status_working(order.status) || !core::order_matches_position(order, position))
            continue;
        if (order.list_id) {
            // An order in a list counts only if the whole list belongs to this position. One
            // member on something else, such as another contract, means the list is more than a
            // pair of exits, and its orders are left out.
            bool const whole_group = std::all_of(orders.begin(), orders.end(), [&](core::OrderRecord const& member) {
                return member.list_id != order.list_id || core::order_matches_position(member, position);
            });
            if (!whole_group)
                continue;
        }
        // An order on the same side as the position adds to it and is no exit, even when its type
        // is a limit or a stop.
        if (order_exit_side(order, option_position) != side)
            continue;
        switch (core::exit_kind_from_type_text(order.order_type)) {
        case ExitKind::TakeProfit: exits.take_profits.push_back(core::clone_order(order)); break;
        case ExitKind::StopLoss: exits.stop_losses.push_back(core::clone_order(order)); break;
        case ExitKind::None: break;
        }
    }
    return exits;
}

} // namespace kovex::features::order_ticket

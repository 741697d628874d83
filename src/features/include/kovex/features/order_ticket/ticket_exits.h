// The ticket's take profit and stop loss: their prices from the fields, their checks, switching
// and stepping them, the exit plan of a new entry or of a held position, and the exits that
// already work for a protected position.
#pragma once

#include <kovex/features/order_ticket/order_ticket.h>

#include <kovex/core/linked_orders/advanced_checks.h>
#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/orders/order_record.h>

#include <optional>
#include <string>
#include <vector>

namespace kovex::features::order_ticket {

ExitField const& exit_field(OrderTicket const& ticket, ExitKind kind);
ExitField& exit_field(OrderTicket& ticket, ExitKind kind);

// A protected position, or a new order of at most one leg in the Single or Bracket class.
bool exits_apply(OrderTicket const& ticket);

// The side of the exit orders: opposite the entry, or closing the protected position.
core::OrderSide exit_side(OrderTicket const& ticket);

// Options (one leg, or a protected contract) price exits in cents.
core::SecurityKind exit_price_kind(OrderTicket const& ticket);

std::optional<double> exit_input_number(OrderTicket const& ticket, ExitKind kind, gui::App& app);

// The last price of the instrument's quote: the protected symbol, the one leg, or the symbol.
std::optional<double> ticket_quote_price(OrderTicket const& ticket, gui::App& app);

// What Percent and DollarOffset exits move from: the market for a protected position (its
// average price without a quote), the entry price for a new order.
std::optional<double> exit_base_price(OrderTicket const& ticket, gui::App& app);
// The same with a protected position's average price first: what profit and risk are shown against.
std::optional<double> exit_cost_basis_price(OrderTicket const& ticket, gui::App& app);

std::optional<double> exit_price(OrderTicket const& ticket, ExitKind kind, gui::App& app);

std::optional<std::string> exit_input_error(OrderTicket const& ticket, ExitKind kind, gui::App& app);

// Off is refused on a new bracket; switching on an empty exit fills it in Percent mode (2 for
// the take profit, 1 for the stop loss).
void set_exit_enabled(OrderTicket& ticket, ExitKind kind, bool on, gui::Window& window, gui::Context<OrderTicket>& cx);

// One step of 0.01 (Price), 0.25 (Percent) or 0.05 (DollarOffset), never below one step.
void step_exit_value(OrderTicket& ticket, ExitKind kind, bool up, gui::Context<OrderTicket>& cx);

// Price: on the grid, 4 decimals only below 1.00 and off whole cents; Percent: 2 decimals
// trimmed; DollarOffset: 2 decimals.
std::string format_exit_value(ExitMode mode, double value);

// The ticket's own order: its instrument, side and time in force, a limit at the price field
// for LIMIT and STOP_LIMIT.
std::optional<core::StagedOrder> ticket_entry_order(OrderTicket const& ticket, gui::App& app);

struct EntryExitOrders {
    core::LinkedGroup group;
    std::optional<double> take_profit_price;
    std::optional<double> stop_loss_price;
};

// A new order of at most one leg with at least one exit on, as its exit group.
std::optional<EntryExitOrders> entry_exit_orders(OrderTicket const& ticket, gui::App& app);
core::AdvancedOrderIssues entry_group_plan(OrderTicket const& ticket, core::LinkedGroup const& group, gui::App& app);

// The exits of a held position, for the typed quantity capped at what is held.
std::optional<ExitPlan> protect_exit_orders(OrderTicket const& ticket, gui::App& app);

// The problems of the ticket's exit plan; empty without one.
core::AdvancedOrderIssues plan_exits(OrderTicket const& ticket, gui::App& app);

// The first of the plan's problems that concerns that exit's own field.
std::optional<std::string> first_exit_problem(core::AdvancedOrderIssues const& issues, ExitKind kind);

// What a held position's exit plan places: its exits' prices and its quantity.
struct PlannedExits {
    std::optional<double> take_profit;
    std::optional<double> stop_loss;
    double quantity { 0 };

    bool operator==(PlannedExits const&) const = default;
};

PlannedExits planned_exits(ExitPlan const& plan);

struct WorkingExits {
    std::vector<core::OrderRecord> take_profits;
    std::vector<core::OrderRecord> stop_losses;
};

// The working exits of the protected position, in store order; a replaced order counts through
// the order that replaced it.
WorkingExits working_exits(OrderTicket const& ticket, gui::App& app);

} // namespace kovex::features::order_ticket

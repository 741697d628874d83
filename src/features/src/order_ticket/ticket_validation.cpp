// The ticket's whole-ticket, price and quantity checks, and the quantity stepper.
#include <kovex/features/order_ticket/ticket_validation.h>

#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_pricing.h>
#include <kovex/features/shared/typing_filter.h>

#include <kovex/core/format.h>
#include <kovex/core/number_text.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::order_ticket {

namespace {

// Each check returns the text to show the user, or nothing when it passes, and the first message
// found ends the run. validate_ticket sets the order: symbol and legs, then price, quantity, exits
// and linked orders. Typed values are parsed afresh from the ticket's inputs, while the held
// quantity comes from the positions store, so an answer can change as the stores load. The checks
// take the ticket as const; step_ticket_quantity alone takes it as mutable, and rewrites the
// quantity text.
constexpr double held_tolerance = 1e-9;

// Looks the symbol up in the store again instead of using the position carried by the target, so
// the checks see the quantity held now. It gives nothing for a ticket that isn't protecting a
// position.
std::optional<core::PositionRecord> protected_position(OrderTicket const& ticket, gui::App& app)
{
    auto const* protect = protect_target(ticket.target);
    if (!protect)
        return std::nullopt;
    return app::position_for_symbol(ticket.stores.positions.read(app), protect->position.symbol);
}

bool any_exit_on(OrderTicket const& ticket)
{
    return ticket.take_profit_input.enabled || ticket.stop_loss_input.enabled;
}

std::optional<std::string> first_issue_text(core::AdvancedOrderIssues const& issues)
{
    if (issues.empty())
        return std::nullopt;
    return core::fmt_advanced_order_issue(issues.front());
}

std::optional<std::string> exit_checks(OrderTicket const& ticket, gui::App& app)
{
    // Switched-on exits wait for the positions on a new ticket too, not just on a protecting one.
    if (any_exit_on(ticket)) {
        if (auto const gate = positions_gate(ticket.stores.positions.read(app)))
            return gate;
    }
    // This must come before the per-exit checks, so a lost position or a missing quote is reported
    // ahead of an error in one exit's field.
    if (protect_target(ticket.target)) {
        if (auto const message = protect_problem(ticket, app))
            return message;
    }
    for (auto const kind : { ExitKind::TakeProfit, ExitKind::StopLoss }) {
        if (auto const message = exit_input_error(ticket, kind, app))
            return message;
    }
    // The bracket message waits until an entry order can be built; until then the missing exits
    // are not what holds the ticket back.
    if (is_new_target(ticket.target) && ticket.order_class == core::LinkKind::Bracket && ticket_entry_order(ticket, app)
        && !entry_exit_orders(ticket, app))
        return "A bracket needs both a take profit and a stop loss";
    return first_issue_text(plan_exits(ticket, app));
}

std::optional<std::string> linked_checks(OrderTicket const& ticket, gui::App& app)
{
    if (!is_linked_class(ticket.order_class))
        return std::nullopt;
    auto const count = ticket.linked_children.size();
    // Children are checked in order, quantity before price, and the label tells the user which
    // order the message belongs to. The group as a whole is checked only once each child passes by
    // itself.
    for (std::size_t index = 0; index < count; ++index) {
        auto const& child = ticket.linked_children[index];
        auto message = child_quantity_error(child, app);
        if (!message)
            message = child_price_error(child, app);
        if (message)
            return child_order_label(ticket.order_class, index, count) + ": " + *message;
    }
    auto const errors = linked_group_errors(ticket, app);
    if (!errors.empty())
        return errors.front();
    return first_issue_text(linked_group_checks(ticket, app));
}

} // namespace

// Decides whether quantities must be whole contracts. A protecting ticket may have no legs, so its
// position is asked whether it is an option.
bool quantity_in_contracts(OrderTicket const& ticket)
{
    if (!ticket.legs.empty())
        return true;
    auto const* protect = protect_target(ticket.target);
    return protect && protect->position.option.has_value();
}

// No message means a snapshot has arrived and the load didn't fail. Callers ask this before they
// trust a lookup, since a position absent from an unloaded store proves nothing.
std::optional<std::string> positions_gate(app::PositionsStore const& positions)
{
    if (!positions.snapshot_received)
        return "Positions are still loading";
    if (positions.load_failed)
        return "Positions couldn't be loaded";
    return std::nullopt;
}

// The ticket must have a protect target: it is dereferenced without a test, and exit_checks tests
// for it first.
std::optional<std::string> protect_problem(OrderTicket const& ticket, gui::App& app)
{
    auto const& protect = *protect_target(ticket.target);
    if (auto const gate = positions_gate(ticket.stores.positions.read(app)))
        return gate;
    if (!ticket.stores.orders.read(app).snapshot_received)
        return "Orders are still loading";
    // Runs after both loading checks, because before them an empty store would read as a position
    // that is gone.
    auto const position = protected_position(ticket, app);
    if (!position || position->quantity == 0)
        return "You no longer hold this position";
    if (!any_exit_on(ticket))
        return "Turn on a take profit or a stop loss";
    if (!ticket_quote_price(ticket, app))
        return "No last trade for " + protect.position.symbol + " yet";
    return std::nullopt;
}

std::optional<std::string> validate_ticket(OrderTicket const& ticket, gui::App& app)
{
    // The symbol is trimmed first, so one made of spaces counts as missing.
    if (core::trim(ticket.symbol).empty())
        return "No symbol selected";
    if (ticket.legs.size() > max_ticket_legs)
        return std::string(too_many_legs_text);
    // A ticket without legs passes, as all_of is true for an empty range.
    if (!std::all_of(ticket.legs.begin(), ticket.legs.end(), leg_is_complete_contract))
        return "A leg is missing contract details";
    // Whether a leg opens or closes depends on what is held: a sell of a held contract must
    // never go out as a sell to open.
    if (is_new_target(ticket.target) && !ticket.legs.empty()) {
        if (auto const gate = positions_gate(ticket.stores.positions.read(app)))
            return gate;
    }
    if (ticket.time_in_force == core::TimeInForce::Ext
        && (!ticket.legs.empty() || ticket.order_type != core::OrderType::Limit))
        return "EXT is for limit orders on stocks only";
    if (auto const message = validate_ticket_price(ticket, app))
        return message;
    if (auto const message = validate_ticket_quantity(ticket, app))
        return message;
    bool const linked_new = is_new_target(ticket.target) && is_linked_class(ticket.order_class);
    // Tickets with two or more legs, updates and new linked orders skip the take profit and stop
    // loss checks. linked_checks still runs for every ticket that gets this far, and returns at
    // once when the order class isn't a linked one.
    bool const straight_to_links = ticket.legs.size() >= 2 || update_target(ticket.target) || linked_new;
    if (!straight_to_links) {
        if (auto const message = exit_checks(ticket, app))
            return message;
    }
    return linked_checks(ticket, app);
}

std::optional<std::string> validate_ticket_price(OrderTicket const& ticket, gui::App& app)
{
    // These tickets have no limit price to type, so whatever is left in the field is ignored.
    if (ticket.order_type == core::OrderType::Market || ticket.order_type == core::OrderType::Stop
        || protect_target(ticket.target))
        return std::nullopt;
    // Emptiness is tested before parsing so that a blank field asks for a price, while text that
    // isn't a number gets an example of one.
    if (trimmed_field_text(ticket.price_input, app).empty())
        return "Enter a limit price";
    auto const price = input_typed_number(ticket.price_input, app);
    if (!price)
        return "Enter a price, like 12.50";
    // Zero is refused even for spreads. Below zero, -0.35 passes this stage on a new ticket with
    // two legs, but not with one leg or on an update.
    if (price->value == 0)
        return "Price can't be zero";
    // A spread may be priced as a credit.
    if (price->value < 0 && (update_target(ticket.target) || ticket.legs.size() < 2))
        return "Price must be above zero";
    return typed_price_error(*price, ticket_price_kind(ticket));
}

// Gives a number only for the two order types that carry a limit, and only when
// validate_ticket_price has no message, so callers needn't repeat its checks.
std::optional<double> checked_limit_price(OrderTicket const& ticket, gui::App& app)
{
    if (ticket.order_type != core::OrderType::Limit && ticket.order_type != core::OrderType::StopLimit)
        return std::nullopt;
    if (validate_ticket_price(ticket, app))
        return std::nullopt;
    return input_number(ticket.price_input, app);
}

std::optional<std::string> typed_price_error(app::TypedNumber const& price, core::SecurityKind kind)
{
    // The size is compared without its sign, so a credit of -10,000,000 is refused just like the
    // same debit.
    if (std::fabs(price.value) > app::most_typed_price)
        return "Must be 9,999,999.99 or less";
    // The number of decimals allowed depends on the price and the kind of security. Where it is 2,
    // a typed 12.345 has 3 and gets the $0.01 message.
    if (price.decimals > core::price_decimals(price.value, kind))
        return core::price_decimals(price.value, kind) == 2 ? "Prices go in steps of $0.01"
                                                            : "Prices go in steps of $0.0001";
    return std::nullopt;
}

std::optional<std::string> quantity_text_error(std::string_view text, bool contracts)
{
    if (text.empty())
        return contracts ? "Enter how many contracts" : "Enter how many shares";
    auto const quantity = app::read_typed_number(text);
    if (!quantity)
        return "Enter a number";
    // For contracts this comes before the whole-number test: 0.5 reads "Must be at least 1" and
    // 1.5 reads "Whole contracts only". For shares 0.5 passes.
    if (contracts && quantity->value < 1)
        return "Must be at least 1";
    if (contracts && quantity->decimals > 0)
        return "Whole contracts only";
    if (quantity->value <= 0)
        return "Must be more than 0";
    return std::nullopt;
}

std::optional<std::string> quantity_size_error(app::TypedNumber const& quantity)
{
    if (quantity.value > most_ticket_quantity)
        return "Must be 999,999 or less";
    if (quantity.decimals > most_quantity_decimals)
        return "Use at most 4 decimals";
    return std::nullopt;
}

// Text errors come first, then the held quantity, then the general size limits.
std::optional<std::string> validate_ticket_quantity(OrderTicket const& ticket, gui::App& app)
{
    auto const text = trimmed_field_text(ticket.quantity_input, app);
    if (auto message = quantity_text_error(text, quantity_in_contracts(ticket)))
        return message;
    // quantity_text_error has already parsed this same text, so the value is present here. Moving
    // this line above that check would dereference an empty optional.
    auto const quantity = *app::read_typed_number(text);
    if (auto const position = protected_position(ticket, app)) {
        double const held = std::fabs(position->quantity);
        // The tolerance absorbs floating-point error: a holding summed as 0.1 + 0.7 is stored just
        // under 0.8, and a typed 0.8 must still pass. Shorts count by their absolute size. A
        // holding of zero is left to protect_problem, which has its own message.
        if (held > 0 && quantity.value > held + held_tolerance)
            return "More than the position holds";
    }
    return quantity_size_error(quantity);
}

// Keeps an untouched form quiet: a message for an empty field shows only when forced. A refusal of
// what was just typed comes before both.
std::optional<std::string> caption_if_input_filled(
    bool force, gui::Entity<kit::InputState> const& input, std::optional<std::string> message, gui::App& app)
{
    if (auto refused = typing_refusal(input, app))
        return refused;
    if (force || !trimmed_field_text(input, app).empty())
        return message;
    return std::nullopt;
}

void step_ticket_quantity(OrderTicket& ticket, double step, gui::Context<OrderTicket>& cx)
{
    auto& app = cx.app();
    auto const typed = input_positive_number(ticket.quantity_input, app);
    // Empty or unusable text counts as 0, so the first step up starts from there.
    double const quantity = typed.value_or(0);
    double upper = most_ticket_quantity;
    if (protect_target(ticket.target)) {
        auto const position = protected_position(ticket, app);
        double const held = position ? std::fabs(position->quantity) : 0;
        // Keeps the cap from pulling a typed quantity below one share, or below itself if it is
        // already a fraction. With 10 held and 12 typed, a step up gives 10; with 0.5 held and 2
        // typed, a step up of 1 gives 1.
        double const least = typed ? std::min(quantity, 1.0) : 0;
        upper = std::min(std::max(held, least), most_ticket_quantity);
    }
    double const moved = step + quantity;
    // Steps up land on at least 1. Steps down stop at 1, or stay put on a smaller fraction: 5 less
    // 10 gives 1, and 0.5 less 1 stays 0.5.
    double next = step >= 0 ? std::max(moved, 1.0) : std::max(moved, std::min(quantity, 1.0));
    // Written as a negation so that NaN also falls back to 1, as does a step down from an empty
    // field.
    if (!(next > 0))
        next = 1;
    if (!std::isnan(upper))
        next = std::min(next, upper);
    // Rounding to 4 decimals keeps binary noise from the addition out of the field.
    set_quantity_text(ticket, core::format_decimal_trimmed(core::round_half_away(next, 4)), app);
    cx.notify();
}

} // namespace kovex::features::order_ticket

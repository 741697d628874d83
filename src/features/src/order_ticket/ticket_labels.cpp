// The ticket's small texts: leg labels, order summaries, price texts and update refusals.
#include <kovex/features/order_ticket/ticket_labels.h>

#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_pricing.h>
#include <kovex/features/order_ticket/ticket_validation.h>

#include <kovex/core/civil_date.h>
#include <kovex/core/format.h>
#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/number_text.h>
#include <kovex/core/price_grid.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kovex::features::order_ticket {

namespace {

// Turns ticket state, staged orders and order statuses into the short strings shown on legs, the
// submit text, the footer and the order summary. The footer route copies the ticket into an
// OrderDescription first, and ticket_submit_label words that description without seeing the
// ticket. The summary line takes a separate route: it describes the first order of a linked group
// when one can be built, and otherwise the ticket's own fields. Both routes take the ticket's
// limit price from checked_limit_price, so a refused price appears in neither.
constexpr std::array<std::string_view, 12> month_names { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep",
    "Oct", "Nov", "Dec" };

// std::from_chars stops at the first character that is not a digit and still reports success, so
// "1a" is refused only by comparing the end pointer. For an unsigned value it accepts no sign or
// leading space either.
std::optional<unsigned> read_digits(std::string_view text)
{
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "2024-03-15" as "Mar 15 '24"; none for a text that is not a real date of that form.
std::optional<std::string> short_expiry(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    auto const year = read_digits(text.substr(0, 4));
    auto const month = read_digits(text.substr(5, 2));
    auto const day = read_digits(text.substr(8, 2));
    // The month must be within 1 to 12 before it is used as an index into the two tables below.
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1)
        return std::nullopt;
    static constexpr std::array<unsigned, 12> days_in_month { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // February gains its 29th day only in a leap year: "2024-02-29" passes with a last day of 29,
    // while "2023-02-29" is refused at 28.
    unsigned const last = days_in_month[*month - 1] + (*month == 2 && core::is_leap_year(*year) ? 1 : 0);
    if (*day > last)
        return std::nullopt;
    // The day is printed from its number, so "05" becomes "5", while the year is cut from the
    // text, so 2005 keeps its zero as '05.
    return std::string(month_names[*month - 1]) + " " + std::to_string(*day) + " '" + std::string(text.substr(2, 2));
}

std::string_view side_word(core::OrderSide side)
{
    return side == core::OrderSide::Buy ? "Buy" : "Sell";
}

// The switch has no default, so a compiler can warn when a new order type is added without a word
// here.
std::string_view type_word(core::OrderType type)
{
    switch (type) {
    case core::OrderType::Limit: return "Lmt";
    case core::OrderType::Market: return "Mkt";
    case core::OrderType::Stop: return "Stp";
    case core::OrderType::StopLimit: return "Stp Lmt";
    case core::OrderType::None: break;
    }
    return "";
}

std::string_view duration_word(core::TimeInForce time_in_force)
{
    switch (time_in_force) {
    case core::TimeInForce::Day: return "Day";
    case core::TimeInForce::Gtc: return "GTC";
    case core::TimeInForce::Ioc: return "IOC";
    case core::TimeInForce::Fok: return "FOK";
    case core::TimeInForce::Ext: return "EXT";
    case core::TimeInForce::None: break;
    }
    return "";
}

// A plain stop is not counted, so ticket_submit_label leaves the price out for it even when the
// description carries one.
bool priced_type(core::OrderType type)
{
    return type == core::OrderType::Limit || type == core::OrderType::StopLimit;
}

// The sign goes before the dollar sign and only the magnitude is formatted, so a negative price
// starts with "-$" and has no second minus inside.
std::string dollars(double price, core::SecurityKind kind)
{
    return (price < 0 ? "-$" : "$") + core::format_price(std::fabs(price), kind);
}

std::string staged_price_part(core::StagedOrder const& order)
{
    auto const kind = core::security_kind_of(order);
    switch (order.order_type) {
    case core::OrderType::Stop: return order.stop_price ? "stop at " + dollars(*order.stop_price, kind) : "at market";
    case core::OrderType::StopLimit:
        // With only the limit known, a stop limit is worded like a plain limit order.
        if (order.limit_price && order.stop_price)
            return "at " + dollars(*order.limit_price, kind) + ", stop " + dollars(*order.stop_price, kind);
        return order.limit_price ? "at " + dollars(*order.limit_price, kind) : "at market";
    case core::OrderType::Limit: return order.limit_price ? "at " + dollars(*order.limit_price, kind) : "at market";
    default: return "at market";
    }
}

// A stop order is titled by its stop, a stop limit by both prices; only a market order (or a
// stop without a known stop price) reads "at market".
std::string ticket_price_part(OrderTicket const& ticket, gui::App& app)
{
    auto const kind = ticket_price_kind(ticket);
    // The stop is read from the order being updated, so a ticket with any other target has none
    // here and its wording rests on the limit alone.
    std::optional<double> stop;
    if (auto const* update = update_target(ticket.target))
        stop = update->order.stop_price;
    auto const limit = checked_limit_price(ticket, app);
    switch (ticket.order_type) {
    case core::OrderType::Limit: return limit ? "at " + dollars(*limit, kind) : "at market";
    case core::OrderType::Stop: return stop ? "stop at " + dollars(*stop, kind) : "at market";
    case core::OrderType::StopLimit:
        if (limit && stop)
            return "at " + dollars(*limit, kind) + ", stop " + dollars(*stop, kind);
        if (stop)
            return "stop at " + dollars(*stop, kind);
        return limit ? "at " + dollars(*limit, kind) : "at market";
    default: return "at market";
    }
}

// One leg is named by its own contract symbol, several by the ticket's symbol and their count,
// such as "XYZ 4-leg spread", and none by the ticket's symbol.
std::string plain_instrument(OrderTicket const& ticket)
{
    if (ticket.legs.size() == 1)
        return ticket.legs.front().symbol;
    if (ticket.legs.size() > 1)
        return ticket.symbol + " " + std::to_string(ticket.legs.size()) + "-leg spread";
    return ticket.symbol;
}

// An enabled exit is mentioned only while exits apply to this ticket, so a switch left on from
// another setup is ignored. Each text begins with its own space because the caller appends it
// directly, and an empty one leaves the line unchanged.
std::string exits_part(OrderTicket const& ticket)
{
    bool const applies = exits_apply(ticket);
    bool const take_profit = applies && ticket.take_profit_input.enabled;
    bool const stop_loss = applies && ticket.stop_loss_input.enabled;
    if (take_profit && stop_loss)
        return " with take profit and stop loss";
    if (take_profit)
        return " with take profit";
    if (stop_loss)
        return " with stop loss";
    return "";
}

} // namespace

std::string_view link_kind_name(core::LinkKind kind)
{
    switch (kind) {
    case core::LinkKind::Single: return "Single";
    case core::LinkKind::Bracket: return "Bracket";
    case core::LinkKind::Oto: return "OTO";
    case core::LinkKind::Oco: return "OCO";
    case core::LinkKind::Otoco: return "OTOCO";
    }
    return "";
}

// Needs both a strike and a side of the chain; a 172.5 call reads "172.5C".
std::optional<std::string> leg_strike_label(TicketLeg const& leg)
{
    if (!leg.strike || leg.put_call == core::PutCall::None)
        return std::nullopt;
    return core::format_number(*leg.strike, { .decimals = core::Decimals::at_most(3) })
        + (leg.put_call == core::PutCall::Call ? "C" : "P");
}

// Strike and expiry are returned together or not at all. If either is missing or the expiry is not
// a real date, the leg's own label stands in, with no expiry beside it.
LegContractParts leg_contract_parts(TicketLeg const& leg)
{
    auto strike = leg_strike_label(leg);
    auto expiry = leg.expiry ? short_expiry(*leg.expiry) : std::nullopt;
    if (strike && expiry)
        return { std::move(*strike), std::move(expiry) };
    return { leg.label, std::nullopt };
}

std::string legs_summary_label(std::string_view symbol, std::span<TicketLeg const> legs)
{
    if (legs.empty())
        return std::string(symbol);
    if (legs.size() > 1)
        return std::string(symbol) + " " + std::to_string(legs.size()) + "-leg";
    // A single option leg reads as symbol and strike, such as "XYZ 150C". One without a usable
    // strike label falls through to the leg's own symbol, as does a leg that is not an option.
    if (legs.front().security_type == core::SecurityKind::Option) {
        if (auto const strike = leg_strike_label(legs.front()))
            return std::string(symbol) + " " + *strike;
    }
    return legs.front().symbol;
}

std::string ticket_submit_label(OrderDescription const& description)
{
    std::string label(side_word(description.side));
    // Each word brings its own leading space, so an optional part that is skipped leaves no double
    // gap. A full label reads like "Buy 2 XYZ 150C @ 1.25 Lmt Day".
    auto const add = [&](std::string_view word) {
        label += ' ';
        label += word;
    };
    // An unknown quantity is left out rather than shown as zero.
    if (description.quantity)
        add(core::format_decimal_trimmed(*description.quantity));
    if (!description.legs_label.empty())
        add(description.legs_label);
    if (description.price && priced_type(description.order_type))
        add("@ "
            + core::format_price(
                *description.price, description.two_decimals ? core::SecurityKind::Option : core::SecurityKind::Stock));
    add(type_word(description.order_type));
    add(duration_word(description.time_in_force));
    return label;
}

OrderDescription ticket_description(OrderTicket const& ticket, gui::App& app)
{
    OrderDescription description;
    description.quantity = input_positive_number(ticket.quantity_input, app);
    // A price its check refuses is not shown as another one.
    description.price = checked_limit_price(ticket, app);
    description.legs_label = legs_summary_label(ticket.symbol, ticket.legs);
    description.side = ticket.side;
    // The presence of legs decides the price format here, not the security type of any one of
    // them.
    description.two_decimals = !ticket.legs.empty();
    description.order_type = ticket.order_type;
    description.time_in_force = ticket.time_in_force;
    return description;
}

std::string ticket_footer_text(std::string_view leading, OrderTicket const& ticket, gui::App& app)
{
    return std::string(leading) + " \u00b7 " + ticket_submit_label(ticket_description(ticket, app));
}

// The number at the end counts the linked children only, not the parent: a bracket with two exits
// ends in "+ 2".
std::string linked_footer_text(std::string_view leading, OrderTicket const& ticket, gui::App& app)
{
    auto text = std::string(leading) + " \u00b7 " + std::string(link_kind_name(ticket.order_class)) + " \u00b7 "
        + ticket_submit_label(ticket_description(ticket, app));
    if (!ticket.linked_children.empty())
        text += " + " + std::to_string(ticket.linked_children.size());
    return text;
}

std::string ticket_submit_summary(OrderTicket const& ticket, gui::App& app)
{
    // A linked class without children yet is worded as a plain ticket, so no class name appears
    // until there is something linked.
    if (is_linked_class(ticket.order_class) && !ticket.linked_children.empty())
        return linked_footer_text("Submit", ticket, app);
    return ticket_footer_text("Submit", ticket, app);
}

std::string ticket_price_text(double price, PriceTextMode mode)
{
    // Percentages drop trailing zeros, so 5 reads "5", while the remaining non-price modes keep
    // two decimals and read "5.00".
    if (mode == PriceTextMode::Percent)
        return core::format_number(core::round_half_away(price, 2), { .decimals = core::Decimals::at_most(2) });
    if (mode != PriceTextMode::Price)
        return core::format_fixed(core::round_half_away(price, 2), 2);
    // The magnitude is compared, so a price of -0.5 gets the same finer scale as 0.5.
    bool const below_one = std::fabs(price) < 1;
    auto const units = core::decimal_units(price, below_one ? 4 : 2);
    if (!units)
        return core::format_fixed(price, 2);
    // Four decimals are shown only when the last two matter. 0.1234 is 1234 units with remainder
    // 34 and stays "0.1234"; 0.5 is 5000 units with remainder 0 and goes on to read "0.50".
    if (below_one && *units % 100 != 0)
        return core::format_fixed(core::from_decimal_units(*units, 4), 4);
    // The division loses nothing, since units that are not a multiple of 100 have already
    // returned.
    auto const cents = below_one ? *units / 100 : *units;
    return core::format_fixed(core::from_decimal_units(cents, 2), 2);
}

// Only words the refusal; it does not test whether the status permits an update, so the caller
// must have decided that first. No status at all is taken to mean the order is no longer working.
std::string order_not_updatable_reason(std::optional<core::OrderStatus> status)
{
    if (!status)
        return "This order isn't working any more, so it can't be updated.";
    if (*status == core::OrderStatus::PendingCancel)
        return "This order is being cancelled, so it can't be updated.";
    if (*status == core::OrderStatus::PendingReplace)
        return "The last update to this order is still going through. Try again in a moment.";
    return "This order is " + std::string(core::order_status_label(*status)) + " now, so it can't be updated.";
}

std::string ticket_order_summary_line(OrderTicket const& ticket, gui::App& app)
{
    // The first test asks whether a result exists and the second whether it holds a group; both
    // must pass before the double dereference.
    if (auto const group = build_linked_group(ticket, app); group && *group) {
        auto const orders = core::group_orders_with_roles(**group);
        // This is a reference, not a copy, so the text is built while the group is still in scope.
        auto const& first = orders.front().second.get();
        return std::string(side_word(first.side)) + " " + core::format_decimal_trimmed(first.quantity) + " "
            + first.symbol + " " + staged_price_part(first) + " \u00b7 "
            + std::string(core::wire_text(first.time_in_force));
    }
    // A quantity that cannot be read as a positive number shows as 0 here, unlike in the submit
    // label, which omits it.
    double const quantity = input_positive_number(ticket.quantity_input, app).value_or(0);
    auto const price_part = ticket_price_part(ticket, app);
    return std::string(side_word(ticket.side)) + " " + core::format_decimal_trimmed(quantity) + " "
        + plain_instrument(ticket) + " " + price_part + " \u00b7 " + std::string(core::wire_text(ticket.time_in_force))
        + exits_part(ticket);
}

} // namespace kovex::features::order_ticket

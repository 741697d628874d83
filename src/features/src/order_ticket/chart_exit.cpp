// Exits set from a chart's exit click: the refusals, then the price written into the exit.
#include <kovex/features/order_ticket/chart_exit.h>

#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_labels.h>

#include <kovex/app/price/price_text_filter.h>
#include <kovex/app/price/typed_number.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/symbol_key.h>
#include <kovex/core/text.h>

#include <cmath>

namespace kovex::features::order_ticket {

namespace {

// The option contract the ticket trades or protects, when it holds one.
std::optional<std::string> held_contract(OrderTicket const& ticket)
{
    if (auto const* protect = protect_target(ticket.target))
        return protect->position.option ? std::optional(protect->position.symbol) : std::nullopt;
    if (ticket.legs.size() == 1 && ticket.legs.front().security_type == core::SecurityKind::Option)
        return ticket.legs.front().symbol;
    return std::nullopt;
}

std::string option_refusal(bool through_root)
{
    // Matched through the contract's root: the chart shows the contract; otherwise it shows
    // the underlying, whose price is not the premium.
    return through_root ? "Option exits can't be set from a chart yet."
                        : "Option exits are priced in premium, not the chart's price.";
}

} // namespace

std::optional<std::string> chart_exit_refusal(
    OrderTicket const& ticket, std::string_view chart_symbol, ExitKind, double price)
{
    // Exit clicks reach only an open ticket; any other is dropped without a word.
    if (!ticket.ticket_shown)
        return std::string();
    if (!stage_is_editable(ticket.stage))
        return "Finish the order under review first.";
    if (!std::isfinite(price) || !(price > 0))
        return std::string();
    // Chart trading's price goes through the signed price filter and the bound of
    // the ticket's price fields.
    auto const text = ticket_price_text(price, PriceTextMode::Price);
    auto const typed = app::read_typed_number(text);
    if (!app::accept_signed_price_text(text) || !typed || typed->value > app::most_typed_price)
        return "That price is outside what the ticket can take.";
    if (core::trim(ticket.symbol).empty())
        return "Choose a symbol on the ticket first.";

    auto const ours = core::normalize_symbol_key(ticket.symbol);
    auto const theirs = core::normalize_symbol_key(chart_symbol);
    auto const contract = held_contract(ticket);
    bool const direct = core::same_symbol(ticket.symbol, chart_symbol);
    bool const through_root = !direct && contract
        && core::ascii_upper(core::underlying_root(*contract)) == core::ascii_upper(core::underlying_root(theirs));
    if (!direct && !through_root)
        return "The ticket is on " + ours + ", not " + theirs + ".";

    if (update_target(ticket.target))
        return "An update changes the order alone. Protect the position for exits.";
    if (protect_target(ticket.target)) {
        if (!contract)
            return std::nullopt;
        return option_refusal(through_root);
    }
    if (ticket.legs.size() >= 2)
        return "A multi-leg order takes its exits once it fills.";
    if (is_linked_class(ticket.order_class))
        return "A linked order sets exits as its own orders.";
    if (contract)
        return option_refusal(through_root);
    return std::nullopt;
}

std::optional<std::string> set_exit_from_chart(OrderTicket& ticket, ExitKind kind, std::string_view chart_symbol,
    double price, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    if (auto refusal = chart_exit_refusal(ticket, chart_symbol, kind, price))
        return refusal;
    set_exit_enabled(ticket, kind, true, window, cx);
    auto& field = exit_field(ticket, kind);
    field.mode = ExitMode::Price;
    set_field_text(field.input, ticket_price_text(price, PriceTextMode::Price), cx.app());
    cx.notify();
    return std::nullopt;
}

} // namespace kovex::features::order_ticket

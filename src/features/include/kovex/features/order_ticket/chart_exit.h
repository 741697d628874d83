// A take profit or stop loss set from a chart's exit click: whether the ticket takes the price,
// and writing it in when it does.
#pragma once

#include <kovex/features/order_ticket/order_ticket.h>

#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::order_ticket {

// None: accepted. An empty text: refused without a word. Otherwise the refusal to show.
std::optional<std::string> chart_exit_refusal(
    OrderTicket const& ticket, std::string_view chart_symbol, ExitKind kind, double price);

// On acceptance the exit is switched on in Price mode with the price on its tick.
std::optional<std::string> set_exit_from_chart(OrderTicket& ticket, ExitKind kind, std::string_view chart_symbol,
    double price, gui::Window& window, gui::Context<OrderTicket>& cx);

} // namespace kovex::features::order_ticket

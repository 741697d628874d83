// A linked child's contract: the pick of its symbol search, the change of instrument with the
// conversion between shares and contracts, the search's close, and the hand-over of answers.
#pragma once

#include <kovex/features/order_ticket/order_ticket.h>

#include <kovex/app/ports/network_port.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features::order_ticket {

// An index is refused ("Indices can't be traded") unless it is an option contract.
void pick_child_contract(OrderTicket& ticket, std::uint64_t id, std::string symbol, std::optional<std::string> kind,
    gui::Window& window, gui::Context<OrderTicket>& cx);

// `index` names an existing child. Changing between shares and contracts converts the quantity.
void set_child_instrument(
    OrderTicket& ticket, std::size_t index, TicketInstrument instrument, std::optional<double> price, gui::App& app);

void close_child_search(OrderTicket& ticket, std::uint64_t id, gui::Window& window, gui::Context<OrderTicket>& cx);

// Each open search gets its own copy of the answer.
void forward_child_search_results(OrderTicket const& ticket, std::string const& query,
    std::vector<net::SymbolSearchResult> const& results, gui::App& app);

} // namespace kovex::features::order_ticket

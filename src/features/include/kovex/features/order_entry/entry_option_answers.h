// The option data answers the main view hands to an order entry view: an option root's
// expiries, one expiry's contracts, or a failed request, each kept in the view's option cache.
#pragma once

#include <kovex/features/order_entry/entry_view.h>

#include <kovex/app/ports/network_port.h>

namespace kovex::features::order_entry {

// Stored when the view asked for the root; the option data still missing is asked for.
void receive_entry_option_expiries(
    OrderEntryView& view, net::event::OptionExpiries const& answer, gui::Context<OrderEntryView>& cx);
void receive_entry_option_contracts(
    OrderEntryView& view, net::event::OptionContracts const& answer, gui::Context<OrderEntryView>& cx);
// The request becomes an empty answer, so the pickers stop saying they are loading.
void receive_entry_option_failure(
    OrderEntryView& view, net::event::OptionRequestFailed const& failure, gui::Context<OrderEntryView>& cx);

} // namespace kovex::features::order_entry

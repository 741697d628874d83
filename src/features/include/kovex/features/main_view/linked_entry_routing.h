// A widget's staged order or option leg handed to an order entry of the widget's link group
// instead of the order ticket: which order entry takes it, and the row it becomes.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>
#include <kovex/features/order_ticket/ticket_intent.h>

#include <kovex/core/order_entry/order_entry_row.h>

#include <optional>

namespace kovex::features {

// The row a linked intent becomes; none for the intents that never go to an order entry. A
// staged order keeps its quantity only when it is above 0; a leg is a limit order at its price.
std::optional<core::EntryRowRequest> entry_request_of(order_ticket::TicketIntent const& intent);

// Whether the ticket is waiting for the option leg of one of its linked orders.
bool ticket_waits_for_leg(MainView const& view, gui::App& app);

// Stages the intent of the widget `source`: a staged order allowed to, or an option leg while
// the ticket waits for none, goes to the linked order entry when the source has a colour and
// its group holds one (a repeat click's leg then does nothing); everything else goes to the
// ticket, which is shown in its host.
void route_ticket_intent(
    MainView& view, WidgetRef const& source, order_ticket::TicketIntent intent, gui::Context<MainView>& cx);

} // namespace kovex::features

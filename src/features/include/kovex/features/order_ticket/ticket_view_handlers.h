// How the ticket's drawn elements reach the ticket: a listener that updates it through a weak
// handle, and does nothing once the ticket is gone.
#pragma once

#include <kovex/features/order_ticket/order_ticket.h>

#include <gui/app.h>
#include <gui/window.h>

#include <utility>

namespace kovex::features::order_ticket {

template<typename Event, typename F>
auto on_ticket(gui::WeakEntity<OrderTicket> self, F fn)
{
    return [self = std::move(self), fn = std::move(fn)](Event const& event, gui::Window& window, gui::App& app) {
        self.update(app, [&](OrderTicket& ticket, gui::Context<OrderTicket>& cx) { fn(ticket, event, window, cx); });
    };
}

// A click that runs `fn(ticket, window, cx)`.
template<typename F>
gui::ClickListener ticket_click(gui::WeakEntity<OrderTicket> self, F fn)
{
    return on_ticket<gui::ClickEvent>(std::move(self),
        [fn = std::move(fn)](OrderTicket& ticket, gui::ClickEvent const&, gui::Window& window,
            gui::Context<OrderTicket>& cx) { fn(ticket, window, cx); });
}

} // namespace kovex::features::order_ticket

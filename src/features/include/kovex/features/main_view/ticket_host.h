// The main view's order ticket: made with the main view, staged by the widgets' trading intents
// and shown in its host (the order sidebar, or a floating window of its own where the platform
// has one), hidden, moved between its hosts, and handed the order answers and the symbol search
// answers meant for it.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/order_ticket/ticket_intent.h>
#include <kovex/features/order_ticket/ticket_window_placement.h>

#include <kovex/app/ports/network_port.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <optional>
#include <string>
#include <vector>

namespace kovex::features {

// Makes the ticket in the main window and listens to its placed and notification events.
void create_order_ticket(MainView& view, gui::Window& window, gui::Context<MainView>& cx);

// The host the preference names, where the platform gives the ticket a window of its own;
// the sidebar otherwise.
bool ticket_hosted_floating(MainView const& view);

// Stages the intent in the ticket and shows the ticket in its host.
void route_ticket_intent(MainView& view, order_ticket::TicketIntent intent, gui::Context<MainView>& cx);

void show_order_ticket(MainView& view, std::optional<order_ticket::PlacementAnchor> anchor, gui::Context<MainView>& cx);
void hide_order_ticket(MainView& view, gui::Context<MainView>& cx);
// The toggles: only while a user is signed in.
void toggle_order_ticket(MainView& view, gui::Context<MainView>& cx);
void toggle_ticket_floating(MainView& view, gui::Context<MainView>& cx);

// The floating window closed: forgotten, and the ticket hidden unless it moves to the sidebar.
void ticket_window_closed(MainView& view, gui::WindowId closed, gui::Context<MainView>& cx);

void route_ticket_order_result(MainView& view, net::NetEvent const& answer, gui::Context<MainView>& cx);
void route_ticket_search_results(MainView& view, std::string const& query,
    std::vector<net::SymbolSearchResult> const& results, gui::Context<MainView>& cx);

// On each notice of the ticket: when its shown flag changed, the main view keeps the new value
// and redraws.
void mirror_ticket_shown(MainView& view, gui::Context<MainView>& cx);

// The ticket's panel for the sidebar slot; none before the ticket exists.
std::optional<gui::AnyElement> ticket_sidebar_content(MainView const& view);

} // namespace kovex::features

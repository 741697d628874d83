// The event dispatcher: each network event goes to every store and view it belongs to, on the
// UI thread, inside the event pump's update of the application state; market data nobody wants
// any more is dropped, and the notifications that belong to events are queued.
#pragma once

#include <kovex/net/events.h>

#include <gui/app.h>

namespace kovex::app {

struct AppState;

// The event is consumed: its payload moves into the stores.
void dispatch_net_event(AppState& state, net::NetEvent&& event, gui::Context<AppState>& cx);

} // namespace kovex::app

// The event pump: the one task on the UI thread that takes the network's events off the queue
// and dispatches them in batches, each batch one update of the application state, and then
// removes the market data of the symbols no view wants any more.
#pragma once

#include <kovex/net/events.h>
#include <kovex/net/net_handle.h>

#include <gui/app.h>
#include <gui/executor.h>

#include <cstddef>
#include <cstdint>

namespace kovex::app {

struct AppState;

// Events dispatched in one update at most: the first and up to 1,023 more.
inline constexpr std::uint64_t event_batch_limit = 1024;

// Runs until the queue closes (after dispatching what was waiting) or the state is gone (the
// event in hand is then dropped). Holds the state only weakly.
gui::Task<void> run_event_pump(gui::WeakEntity<AppState> state, net::NetHandle net, gui::App& app);

// One batch: dispatches `first` and what waits behind it, up to the limit, counting them in
// `batch_count`, then removes the released market data.
void drain_event_batch(AppState& state, net::NetEvent first, std::uint64_t& batch_count, gui::Context<AppState>& cx);

} // namespace kovex::app

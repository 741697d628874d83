// The draft order lines of the ticket, the one place the charts read them from, and the ticket's
// step that works them out and publishes them.
#pragma once

#include <kovex/core/order_entry/draft_lines.h>

#include <gui/app.h>

#include <vector>

namespace kovex::features::order_ticket {

struct OrderTicket;

struct DraftLinesStore {
    std::vector<core::DraftLine> lines; // empty while the ticket has nothing to draw
};

// The application's store: made empty and registered by the first call.
gui::Entity<DraftLinesStore> draft_lines_store_global(gui::App& app);

// Replaces the lines and notifies only when they differ from the stored ones.
void store_draft_lines(gui::Entity<DraftLinesStore> const& store, std::vector<core::DraftLine> lines, gui::App& app);

// Publishes what the ticket would draw now: nothing while hidden or while it still shows exactly
// the order last placed (that snapshot is dropped at the first change). The lines are rebuilt
// only when the ticket's summary differs from the one last drawn.
void publish_draft_lines(OrderTicket& ticket, gui::App& app);

} // namespace kovex::features::order_ticket

// The order ticket where a trader sees it: the signed-in main window at a screen's size, the
// ticket staged from the watchlist (a limit buy of AAPL, quoted, the account holding nothing)
// and drawn docked in the sidebar or in its own window of 340 × 640, in a theme, at a font size.
#pragma once

#include "workspace_harness.h"

#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/kit/prim/input/input_state.h>
#include <kovex/kit/theme/theme_presets.h>

#include <gui/geometry.h>
#include <gui/window.h>

#include <string>
#include <string_view>

namespace kovex::features::testing {

enum class TicketHost { Sidebar, OwnWindow };

std::string host_name(TicketHost host);

class TicketOnScreen {
public:
    TicketOnScreen(gui::Size<float> screen, TicketHost host, kit::ThemePreset theme = kit::ThemePreset::Dark,
        float font_scale = 1);

    // The window the ticket is drawn in.
    gui::Window& window();
    order_ticket::OrderTicket const& ticket();
    // Runs `fn` inside an update of the ticket with the ticket's window, then redraws.
    void act(
        std::function<void(order_ticket::OrderTicket&, gui::Window&, gui::Context<order_ticket::OrderTicket>&)> fn);
    // As typing does: the text, then the field's change event.
    void type_into(gui::Entity<kit::InputState> const& field, std::string_view text);
    // Draws the ticket's window until nothing is left to draw.
    void redraw();
    // Where the ticket's form is scrolled to: its top, or its end.
    void scroll_form(bool to_end);
    // Whether the element lies wholly inside the ticket's scrolled form.
    bool inside_form(gui::Bounds bounds);

    Workspace w;
    TicketHost host;
};

} // namespace kovex::features::testing

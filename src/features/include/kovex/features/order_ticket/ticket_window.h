// The floating order ticket: the view of its own window (its title bar with pin, dock and close,
// the ticket's panel and the root's dialog and notification layers), the opening of that window
// at the placement rule's bounds, and the remembered placement it keeps up to date.
#pragma once

#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/features/order_ticket/ticket_window_placement.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/focus.h>
#include <gui/window.h>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kovex::features::order_ticket {

inline constexpr std::string_view ticket_window_os_title = "Order Ticket";

struct TicketWindow {
    gui::FocusHandle focus_handle;
    gui::Entity<OrderTicket> ticket;
    PlacementCell last_placement;
    // The window's activations, which the next press may have caused, and their observer.
    ClickWatchEntry click_watch {};
    std::vector<gui::Subscription> subscriptions {};

    gui::AnyElement render(gui::Window& window, gui::Context<TicketWindow>& cx);
};

// The displays the platform knows, as the placement rule reads them.
std::vector<DisplayArea> platform_display_areas(gui::App& app);

// Writes the window's display and bounds into the cell when its display is known.
void record_ticket_placement(PlacementCell const& cell, gui::Window& window);

// The pin: `ticket.pinned` flipped and saved.
void toggle_ticket_pinned(storage::PrefsStore* prefs);

// Keeps left-button presses inside `content` from reaching the window's handlers around it (the
// title bar's drag region); other buttons go on.
gui::AnyElement stop_left_press_wrapper(gui::AnyElement content);

// Shows a hidden ticket window without taking the keyboard first, then activates it; nothing
// for a window that has gone.
void raise_ticket_window(gui::WindowId id, gui::App& app);

// Opens the window at `placed` with the ticket in it, owned by `owner` (the main window: kept
// above it, no taskbar entry of its own) when given, remembers its place from then on and
// activates it; none when the platform could not open it.
std::optional<gui::WindowId> open_ticket_window(gui::Entity<OrderTicket> const& ticket, PlacementCell const& cell,
    PlacedTicketWindow const& placed, std::optional<gui::WindowId> owner, gui::App& app);

} // namespace kovex::features::order_ticket

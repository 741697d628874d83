// Saving new exits for a held position: the working exits are cancelled first, the new ones go
// out only once the orders store shows every old one ended, a fill of an old one stops the save,
// and after 10 seconds the save gives up and keeps watching the old exits to report how they
// ended. A replaced old exit is followed through the order that carries it now.
#pragma once

#include <kovex/features/order_ticket/order_ticket.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace kovex::features::order_ticket {

inline constexpr auto exit_cancel_wait = std::chrono::seconds(10);

void save_protect_exits(OrderTicket& ticket, gui::Context<OrderTicket>& cx);

// Whether the plan may still go for the protected position; none when it may.
std::optional<std::string> check_protect_exits(OrderTicket const& ticket, ExitPlan const& plan, gui::App& app);

void send_new_exits(OrderTicket& ticket, ExitPlan const& plan, gui::Context<OrderTicket>& cx);

// The orders store changed: the watch of abandoned exits, then the running wait.
void continue_exit_replacement(OrderTicket& ticket, gui::Context<OrderTicket>& cx);

// The wait's time is up: only the save with this serial, still waiting, gives up.
void give_up_exit_replacement(OrderTicket& ticket, std::uint64_t serial, gui::Context<OrderTicket>& cx);

} // namespace kovex::features::order_ticket

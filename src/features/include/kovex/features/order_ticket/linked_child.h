// One linked child order of the ticket: the other orders of an OTO, OCO or OTOCO group, each a
// small order form with its own instrument, side, type, quantity and price.
#pragma once

#include <kovex/features/order_ticket/child_search.h>
#include <kovex/features/order_ticket/ticket_leg.h>

#include <kovex/core/orders/order_vocabulary.h>
#include <kovex/kit/prim/input/input_state.h>

#include <gui/app.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kovex::features::order_ticket {

struct LinkedChild {
    TicketInstrument instrument;
    // A refusal shown with the child; only "Indices can't be traded" is ever put here.
    std::optional<std::string> message;
    std::optional<std::string> refused_symbol; // the symbol last refused as an index
    gui::Entity<kit::InputState> quantity_input; // shares, or contracts for an option child
    gui::Entity<kit::InputState> price_input; // the limit or stop price
    std::uint64_t id { 0 };
    std::shared_ptr<ChildContractSearch> leg_search; // at most one child has one open
    core::OrderSide side { core::OrderSide::Buy };
    core::OrderType order_type { core::OrderType::Limit }; // a STOP_LIMIT child makes no order
};

inline bool is_option_child(LinkedChild const& child)
{
    return is_option_instrument(child.instrument);
}

} // namespace kovex::features::order_ticket

// The ticket's small texts: a leg's strike label and contract parts, the one-line order summary
// and the footer and review lines built on it, price texts, and why a working order cannot be
// updated.
#pragma once

#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/features/order_ticket/ticket_leg.h>

#include <kovex/core/orders/order_vocabulary.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace kovex::features::order_ticket {

// "Single", "Bracket", "OTO", "OCO" or "OTOCO".
std::string_view link_kind_name(core::LinkKind kind);

// "150.5C", "150P"; none without a strike or a call/put.
std::optional<std::string> leg_strike_label(TicketLeg const& leg);

struct LegContractParts {
    std::string label;
    std::optional<std::string> expiry; // "Mar 15 '24"

    bool operator==(LegContractParts const&) const = default;
};

// The strike label with the expiry as "%b %-d '%y"; otherwise the leg's label alone.
LegContractParts leg_contract_parts(TicketLeg const& leg);

// The symbol; "AAPL 150C" for one option leg; "SPY 3-leg" for several.
std::string legs_summary_label(std::string_view symbol, std::span<TicketLeg const> legs);

// What the one-line summary describes.
struct OrderDescription {
    std::optional<double> quantity;
    std::optional<double> price;
    std::string legs_label;
    core::OrderSide side { core::OrderSide::Buy };
    bool two_decimals { false };
    core::OrderType order_type { core::OrderType::Limit };
    core::TimeInForce time_in_force { core::TimeInForce::Day };
};

// "Buy 100 AAPL @ 187.25 Lmt Day".
std::string ticket_submit_label(OrderDescription const& description);

// The ticket as it is being edited.
OrderDescription ticket_description(OrderTicket const& ticket, gui::App& app);

std::string ticket_footer_text(std::string_view leading, OrderTicket const& ticket, gui::App& app);
std::string linked_footer_text(std::string_view leading, OrderTicket const& ticket, gui::App& app);
std::string ticket_submit_summary(OrderTicket const& ticket, gui::App& app);

enum class PriceTextMode : std::uint8_t { Price = 0, Percent = 1, Amount = 2 };

// Price: on the tick, 4 decimals below 1.00 off whole cents; Percent: trimmed; else 2 decimals.
std::string ticket_price_text(double price, PriceTextMode mode);

// None: the order is no longer in the store.
std::string order_not_updatable_reason(std::optional<core::OrderStatus> status);

// "Buy 100 AAPL at $187.25 · DAY with take profit and stop loss".
std::string ticket_order_summary_line(OrderTicket const& ticket, gui::App& app);

} // namespace kovex::features::order_ticket

// The option legs of the order ticket, what a typed symbol or a picked contract trades, and
// the legs staged from held positions.
#pragma once

#include <kovex/app/stores/positions_store.h>
#include <kovex/core/orders/order_request.h>
#include <kovex/core/orders/order_vocabulary.h>
#include <kovex/core/security_kind.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::order_ticket {

inline constexpr std::size_t max_ticket_legs = 4;
// What the ticket says of a leg past max_ticket_legs.
inline constexpr std::string_view too_many_legs_text = "Too many legs (max 4)";

struct TicketLeg {
    std::optional<double> strike {};
    std::optional<double> price {}; // the price the leg was staged with (a chain's bid or ask)
    std::string symbol {}; // the contract symbol, the key of its quote
    std::string label {};
    std::optional<std::string> expiry {}; // YYYY-MM-DD
    std::uint32_t ratio { 1 };
    core::OrderSide side { core::OrderSide::Buy };
    core::SecurityKind security_type { core::SecurityKind::Option };
    bool closing { false }; // the leg reduces a held position
    core::PutCall put_call { core::PutCall::None };

    bool operator==(TicketLeg const&) const = default;
};

// A leg with a contract symbol, an expiry, a strike and a call or put.
bool leg_is_complete_contract(TicketLeg const& leg);

// What an order trades: a plain symbol, or an option contract when `expiry` is present.
struct TicketInstrument {
    std::string symbol {};
    std::optional<std::string> expiry {}; // YYYY-MM-DD
    double strike { 0 };
    bool put { false };
    bool closing { false };

    bool operator==(TicketInstrument const&) const = default;
};

bool is_option_instrument(TicketInstrument const& instrument);

// White space removed and ASCII letters upper-cased; an OCC option symbol also gives its
// expiry, strike and put flag. None when nothing is left.
std::optional<TicketInstrument> normalize_ticket_symbol(std::string_view text);

// Each leg's `closing` from the held quantity of its exact symbol (rounded to 1/10,000): set
// when a sell meets a long position or a buy a short one. Nothing changes before the first
// snapshot or while the last load failed; with no positions at all every leg opens.
void mark_closing_legs(std::span<TicketLeg> legs, app::PositionsStore const& positions);

// The leg as an order body's leg: a closing leg closes, any other opens.
core::LegDraft ticket_leg_draft(TicketLeg const& leg);

// One leg of a held multi-leg position, as the positions view stages it for closing.
struct StageLegSpec {
    std::string symbol {};
    std::string expiry {}; // YYYY-MM-DD
    std::string label {};
    double strike { 0 };
    std::uint32_t ratio { 1 };
    core::OrderSide side { core::OrderSide::Buy };
    core::PutCall right { core::PutCall::Call };

    bool operator==(StageLegSpec const&) const = default;
};

// The first `limit` specs as closing option legs without a staged price, in order.
std::vector<TicketLeg> ticket_leg_from_spec(std::vector<StageLegSpec> specs, std::size_t limit = max_ticket_legs);

} // namespace kovex::features::order_ticket

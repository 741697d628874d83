// The ticket's legs, typed symbols, closing marks and legs staged from positions.
#include <kovex/features/order_ticket/ticket_leg.h>

#include <kovex/core/option_symbol.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <utility>

namespace kovex::features::order_ticket {

// Builds and classifies ticket legs, from typed text or staged specs, and converts them to drafts
// for the core library. The closing flag links the steps: staging sets it, mark_closing_legs
// recomputes it from held positions, and ticket_leg_draft turns it into the position effect, so
// marks must be current before drafting.
bool leg_is_complete_contract(TicketLeg const& leg)
{
    return !leg.symbol.empty() && leg.expiry && leg.strike && leg.put_call != core::PutCall::None;
}

// The expiry alone decides, which works because normalize_ticket_symbol fills it only for text
// that parses as an OCC symbol.
bool is_option_instrument(TicketInstrument const& instrument)
{
    return instrument.expiry.has_value();
}

std::optional<TicketInstrument> normalize_ticket_symbol(std::string_view text)
{
    // Spaces and case are removed before parsing, so " xyz " becomes "XYZ" and a blank entry gives
    // none.
    auto symbol = core::ascii_upper(core::remove_white_space(text));
    if (symbol.empty())
        return std::nullopt;
    TicketInstrument instrument { .symbol = std::move(symbol) };
    if (auto const occ = core::parse_occ_symbol(instrument.symbol)) {
        instrument.expiry = occ->expiry_iso;
        instrument.strike = occ->strike;
        instrument.put = !occ->is_call;
    }
    return instrument;
}

void mark_closing_legs(std::span<TicketLeg> legs, app::PositionsStore const& positions)
{
    // Without loaded positions the marks stay as they were; reading missing data as nothing held
    // would turn every leg into an opening one.
    if (!positions.snapshot_received || positions.load_failed)
        return;
    for (auto& leg : legs) {
        double held = 0;
        if (auto const position = app::position_for_symbol(positions, leg.symbol))
            held = core::round_half_away(position->quantity, 4);
        // Holding 3, a sell closes and a buy opens; holding -3, the reverse. A holding that rounds
        // to zero closes nothing.
        leg.closing = (held > 0 && leg.side == core::OrderSide::Sell) || (held < 0 && leg.side == core::OrderSide::Buy);
    }
}

std::vector<TicketLeg> ticket_leg_from_spec(std::vector<StageLegSpec> specs, std::size_t limit)
{
    std::vector<TicketLeg> legs;
    // Specs beyond the limit are dropped from the end.
    std::size_t const count = std::min(specs.size(), limit);
    legs.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto& spec = specs[i];
        legs.push_back(TicketLeg {
            .strike = spec.strike,
            .price = std::nullopt,
            .symbol = std::move(spec.symbol),
            .label = std::move(spec.label),
            .expiry = spec.expiry.empty() ? std::nullopt : std::optional(std::move(spec.expiry)),
            .ratio = spec.ratio,
            .side = spec.side,
            .security_type = core::SecurityKind::Option,
            .closing = true,
            .put_call = spec.right,
        });
    }
    return legs;
}

core::LegDraft ticket_leg_draft(TicketLeg const& leg)
{
    return core::LegDraft {
        .strike = leg.strike,
        .contract_symbol = leg.symbol,
        .display_text = core::display_symbol(leg.symbol),
        .expiry = leg.expiry,
        .ratio = leg.ratio,
        .side = leg.side,
        .is_option = leg.security_type == core::SecurityKind::Option,
        .position_effect = leg.closing ? core::PositionEffect::Close : core::PositionEffect::Open,
        .put_call = leg.put_call,
    };
}

} // namespace kovex::features::order_ticket

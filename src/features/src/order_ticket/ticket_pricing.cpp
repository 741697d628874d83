// The ticket's prices: MID and NAT, the live price, references, the bar, steps, following the
// market, the estimated cost and tidied texts, all worked on exact decimal counts.
#include <kovex/features/order_ticket/ticket_pricing.h>

#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_price_grid.h>
#include <kovex/features/order_ticket/ticket_validation.h>

#include <kovex/app/price/step_price.h>
#include <kovex/app/price/typed_number.h>
#include <kovex/core/format.h>
#include <kovex/core/number_text.h>
#include <kovex/core/order_entry/order_entry_linked.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kovex::features::order_ticket {

namespace {

constexpr float bar_mid_mark = 0.2f;
constexpr float bar_nat_mark = 0.8f;
constexpr float bar_snap = 0.02f;
// The distance between the two marks, 0.8 - 0.2, so it has to change with them. The bar runs past
// both marks, which lets a position ask for a price beyond MID or NAT.
constexpr float bar_span = 0.6f;
constexpr double spread_tolerance = 1e-9;

struct QuoteSides {
    std::optional<double> bid;
    std::optional<double> ask;
};

// A symbol with no stored quote gives two empty sides, the same as a quote that lacks both, so
// callers test the sides alone.
QuoteSides quote_sides(app::MarketStore const& market, std::string_view symbol)
{
    auto const stored = app::market_store_quote(market, symbol);
    if (!stored)
        return {};
    return { stored->quote.bid, stored->quote.ask };
}

// The one quote a ticket of at most one leg prices from.
std::string_view priced_symbol(OrderTicket const& ticket)
{
    // Both branches borrow text owned by the ticket, so the view must not outlive the ticket or a
    // change to its legs.
    return ticket.legs.size() == 1 ? std::string_view(ticket.legs.front().symbol) : std::string_view(ticket.symbol);
}

std::int64_t signed_ratio(TicketLeg const& leg)
{
    auto const ratio = static_cast<std::int64_t>(leg.ratio);
    return leg.side == core::OrderSide::Sell ? -ratio : ratio;
}

struct UnitsMidNat {
    std::optional<PriceUnits> mid;
    std::optional<PriceUnits> nat;
};

// MID needs both sides but NAT needs just the one the ticket would trade against, the ask for a
// buy and the bid for a sell. A buy with an ask and no bid therefore has a NAT and no MID.
UnitsMidNat single_mid_nat(OrderTicket const& ticket, app::MarketStore const& market)
{
    auto const kind = ticket_price_kind(ticket);
    auto const sides = quote_sides(market, priced_symbol(ticket));
    auto const bid = sides.bid ? fine_units(*sides.bid) : std::nullopt;
    auto const ask = sides.ask ? fine_units(*sides.ask) : std::nullopt;
    UnitsMidNat result;
    if (bid && ask)
        result.mid = fine_onto_grid(*bid + *ask, 2, kind);
    auto const nat = ticket.side == core::OrderSide::Buy ? ask : bid;
    if (nat)
        result.nat = fine_onto_grid(*nat, 1, kind);
    return result;
}

// Sums signed leg prices in fine units and rounds once at the end, so rounding errors don't add up
// over the legs. Buying a leg quoted 2.00 / 2.10 and selling one quoted 1.00 / 1.06 gives MID
// (4.10 - 2.06) / 2 = 1.02 and NAT 2.10 - 1.00 = 1.10.
UnitsMidNat spread_mid_nat(OrderTicket const& ticket, app::MarketStore const& market)
{
    std::int64_t mid_sum = 0;
    std::int64_t nat_sum = 0;
    for (auto const& leg : ticket.legs) {
        auto const sides = quote_sides(market, leg.symbol);
        auto const bid = sides.bid ? fine_units(*sides.bid) : std::nullopt;
        auto const ask = sides.ask ? fine_units(*sides.ask) : std::nullopt;
        // One leg without a full quote voids both prices, since a net over the remaining legs
        // would be the price of a different spread.
        if (!bid || !ask)
            return {};
        auto const ratio = signed_ratio(leg);
        // Bid plus ask is twice the leg's middle. The halving waits for the divisor of 2 below, so
        // no half unit is lost here.
        mid_sum += ratio * (*bid + *ask);
        nat_sum += ratio * (leg.side == core::OrderSide::Buy ? *ask : *bid);
    }
    // A spread whose first leg sells shows its credit as a positive price.
    if (ticket.side == core::OrderSide::Sell) {
        mid_sum = -mid_sum;
        nat_sum = -nat_sum;
    }
    return { fine_onto_grid(mid_sum, 2, core::SecurityKind::Option),
        fine_onto_grid(nat_sum, 1, core::SecurityKind::Option) };
}

UnitsMidNat units_mid_nat(OrderTicket const& ticket, gui::App& app)
{
    auto const& market = ticket.stores.market.read(app);
    return ticket.legs.size() >= 2 ? spread_mid_nat(ticket, market) : single_mid_nat(ticket, market);
}

// Fraction 0 is MID and 1 is NAT, and values outside that range carry on along the same line. With
// MID 12300, NAT 12500 and fraction 0.25 the result is 12350 units, which an option rounds to
// 12400, or 1.24.
std::optional<PriceUnits> live_units(OrderTicket const& ticket, UnitsMidNat const& prices)
{
    if (!prices.mid || !prices.nat)
        return std::nullopt;
    double const units
        = static_cast<double>(*prices.mid) + static_cast<double>(*prices.nat - *prices.mid) * ticket.price_fraction;
    return onto_grid(units, ticket_price_kind(ticket));
}

// Drops a zero but lets negative prices through, because a spread's net may fall on either side of
// zero.
std::optional<double> nonzero(std::optional<PriceUnits> units)
{
    if (!units || *units == 0)
        return std::nullopt;
    return price_of_units(*units);
}

void write_live_price(OrderTicket const& ticket, PriceUnits units, gui::App& app)
{
    set_price_text(ticket, ticket_format_price(price_of_units(units), ticket_price_kind(ticket)), app);
}

// The spread's staged prices netted by ratio, when every leg has one.
std::optional<PriceUnits> staged_net_price(OrderTicket const& ticket)
{
    std::int64_t sum = 0;
    for (auto const& leg : ticket.legs) {
        auto const price = leg.price ? fine_units(*leg.price) : std::nullopt;
        if (!price)
            return std::nullopt;
        sum += signed_ratio(leg) * *price;
    }
    if (ticket.side == core::OrderSide::Sell)
        sum = -sum;
    return fine_onto_grid(sum, 1, core::SecurityKind::Option);
}

} // namespace

std::optional<app::TypedNumber> input_typed_number(gui::Entity<kit::InputState> const& field, gui::App& app)
{
    return app::read_typed_number(field_text(field, app));
}

std::optional<double> input_number(gui::Entity<kit::InputState> const& field, gui::App& app)
{
    auto const typed = input_typed_number(field, app);
    if (!typed)
        return std::nullopt;
    return typed->value;
}

// The negated comparison turns away NaN as well as zero and negative numbers.
std::optional<double> input_positive_number(gui::Entity<kit::InputState> const& field, gui::App& app)
{
    auto const value = input_number(field, app);
    if (!value || !(*value > 0))
        return std::nullopt;
    return value;
}

// The legs decide the grid: a ticket without legs prices as a stock, with four decimals under a
// dollar, and one leg is enough to put it on whole cents.
core::SecurityKind ticket_price_kind(OrderTicket const& ticket)
{
    return ticket.legs.empty() ? core::SecurityKind::Stock : core::SecurityKind::Option;
}

MidNat ticket_mid_nat(OrderTicket const& ticket, gui::App& app)
{
    auto const units = units_mid_nat(ticket, app);
    MidNat result;
    if (units.mid)
        result.mid = price_of_units(*units.mid);
    if (units.nat)
        result.nat = price_of_units(*units.nat);
    return result;
}

std::optional<double> ticket_live_price(OrderTicket const& ticket, gui::App& app)
{
    auto const units = live_units(ticket, units_mid_nat(ticket, app));
    if (!units)
        return std::nullopt;
    return price_of_units(*units);
}

std::optional<double> price_for_reference(OrderTicket const& ticket, PriceReference reference, gui::App& app)
{
    auto const prices = units_mid_nat(ticket, app);
    // A spread has no single bid or ask, so those two references give nothing. Its MID and NAT may
    // be negative but not zero.
    if (ticket.legs.size() >= 2) {
        switch (reference) {
        case PriceReference::Mid: return nonzero(prices.mid);
        case PriceReference::Nat: return nonzero(prices.nat);
        case PriceReference::Bid:
        case PriceReference::Ask: return std::nullopt;
        }
        return std::nullopt;
    }
    auto const kind = ticket_price_kind(ticket);
    auto const sides = quote_sides(ticket.stores.market.read(app), priced_symbol(ticket));
    switch (reference) {
    case PriceReference::Bid: return positive_on_grid(sides.bid, kind);
    case PriceReference::Ask: return positive_on_grid(sides.ask, kind);
    case PriceReference::Mid: {
        // On a ticket of at most one leg MID has to be positive, as BID and ASK do through
        // positive_on_grid.
        if (!prices.mid || !(*prices.mid > 0))
            return std::nullopt;
        return price_of_units(*prices.mid);
    }
    case PriceReference::Nat: return nonzero(prices.nat);
    }
    return std::nullopt;
}

std::optional<double> price_position_in_spread(double price, std::optional<double> low, std::optional<double> high)
{
    if (!low || !high)
        return std::nullopt;
    double const width = *high - *low;
    // With no width the division below would blow up, so a price that matches the one point counts
    // as position 0 and other prices have no position.
    if (std::fabs(width) < spread_tolerance) {
        if (std::fabs(price - *low) < spread_tolerance)
            return 0.0;
        return std::nullopt;
    }
    double const t = (price - *low) / width;
    // Lets through rounding noise just past either end, which the clamp then removes. The negated
    // form also rejects NaN.
    if (!(t >= -spread_tolerance && t <= 1 + spread_tolerance))
        return std::nullopt;
    return std::clamp(t, 0.0, 1.0);
}

void set_price_reference(OrderTicket& ticket, PriceReference reference, gui::Context<OrderTicket>& cx)
{
    auto& app = cx.app();
    bool const priced_type
        = ticket.order_type == core::OrderType::Limit || ticket.order_type == core::OrderType::StopLimit;
    if (!stage_is_editable(ticket.stage) || protect_target(ticket.target) || !priced_type)
        return;
    auto const price = price_for_reference(ticket, reference, app);
    if (!price)
        return;
    // Choosing a reference is a choice by hand, so following stops. This comes after the price is
    // known: a reference without a price leaves the ticket as it was.
    ticket.follow_live_price = false;
    set_price_text(ticket, ticket_format_price(*price, ticket_price_kind(ticket)), app);
    bool const buy = ticket.side == core::OrderSide::Buy;
    // NAT is the ask for a buy and the bid for a sell, so picking that side by name sets the same
    // fraction as picking NAT.
    bool const nat_side = (reference == PriceReference::Ask && buy) || (reference == PriceReference::Bid && !buy);
    if (reference == PriceReference::Mid) {
        ticket.price_fraction = 0;
    } else if (reference == PriceReference::Nat || nat_side) {
        ticket.price_fraction = 1;
    } else {
        auto const prices = ticket_mid_nat(ticket, app);
        // A price outside the stretch from MID to NAT has no position and leaves price_fraction
        // unchanged. For a buy with MID 1.23 and NAT 1.26, a bid of 1.20 works out at -1 and is
        // not stored.
        if (auto const fraction = price_position_in_spread(*price, prices.mid, prices.nat))
            ticket.price_fraction = *fraction;
    }
    cx.notify();
}

void price_from_bar_position(OrderTicket& ticket, float x, gui::Context<OrderTicket>& cx)
{
    // Positions within 0.02 of a mark jump onto it, so a pointer at 0.21 lands on 0.2 and gives
    // that mark's price rather than one slightly beside it.
    if (std::fabs(x - bar_mid_mark) <= bar_snap)
        x = bar_mid_mark;
    else if (std::fabs(x - bar_nat_mark) <= bar_snap)
        x = bar_nat_mark;
    auto const prices = units_mid_nat(ticket, cx.app());
    bool const nat_below_mid = prices.mid && prices.nat && *prices.nat < *prices.mid;
    // The lower price sits on the left, so a sell's NAT is at the MID mark's side.
    float const fraction = nat_below_mid ? (bar_nat_mark - x) / bar_span : (x - bar_mid_mark) / bar_span;
    ticket.price_fraction = static_cast<double>(fraction);
    ticket.follow_live_price = false;
    if (auto const units = live_units(ticket, prices))
        write_live_price(ticket, *units, cx.app());
    cx.notify();
}

void step_ticket_price(OrderTicket& ticket, std::int32_t steps, gui::Context<OrderTicket>& cx)
{
    auto& app = cx.app();
    // An empty or unreadable field steps from zero.
    double start = input_number(ticket.price_input, app).value_or(0);
    if (!std::isfinite(start))
        start = 0;
    auto const grid = ticket.legs.empty() ? app::TickGrid::ByPrice : app::TickGrid::WholeCents;
    // A spread's net price can pass through zero into negative numbers, so it steps without a
    // floor, while a single instrument stops at one tick.
    auto const floor = ticket.legs.size() >= 2 ? app::StepFloor::None : app::StepFloor::OneTick;
    double const stepped = app::step_price(start, steps, grid, floor);
    ticket.follow_live_price = false;
    set_price_text(ticket, ticket_format_price(stepped, ticket_price_kind(ticket)), app);
    cx.notify();
}

// Market and stop orders carry no limit price to write. The method doesn't look at
// follow_live_price, so whether the typed text may be overwritten is up to the caller, and it
// leaves notifying to the caller too.
void reprice_from_quote(OrderTicket& ticket, gui::Context<OrderTicket>& cx)
{
    if (ticket.order_type == core::OrderType::Market || ticket.order_type == core::OrderType::Stop)
        return;
    auto& app = cx.app();
    if (auto const units = live_units(ticket, units_mid_nat(ticket, app))) {
        write_live_price(ticket, *units, app);
        return;
    }
    if (ticket.legs.empty())
        return;
    // Without live prices a ticket with legs falls back to the prices staged on them. If a leg has
    // none, the field keeps its text.
    if (auto const staged = staged_net_price(ticket))
        write_live_price(ticket, *staged, app);
}

std::optional<double> estimated_cost(OrderTicket const& ticket, gui::App& app)
{
    if (is_linked_class(ticket.order_class)) {
        auto const group = build_linked_group(ticket, app);
        // Two things can be missing, the outer result and the group inside it, and either one
        // means there is no estimate.
        if (!group || !*group)
            return std::nullopt;
        return core::estimate_order_value(**group, ticket_quote_book(ticket, app));
    }
    auto const quantity = input_positive_number(ticket.quantity_input, app);
    if (!quantity)
        return std::nullopt;
    std::optional<double> price;
    // These types have no limit to cost with, so the live price stands in. Other types use the
    // checked limit, and a limit that fails its check gives no estimate.
    if (ticket.order_type == core::OrderType::Market || ticket.order_type == core::OrderType::Stop)
        price = ticket_live_price(ticket, app);
    else
        price = checked_limit_price(ticket, app);
    if (!price)
        return std::nullopt;
    // An option contract covers 100 shares, so two contracts at 1.23 come to 2 * 1.23 * 100 = 246
    // dollars.
    return order_money(*quantity, *price, ticket.legs.empty() ? 1 : 100);
}

void set_quantity_text(OrderTicket const& ticket, std::string_view text, gui::App& app)
{
    set_field_text(ticket.quantity_input, text, app);
}

void set_price_text(OrderTicket const& ticket, std::string_view text, gui::App& app)
{
    set_field_text(ticket.price_input, text, app);
}

void show_ticket_duration(OrderTicket const& ticket, gui::App& app)
{
    ticket.duration_select.update(app, [&](kit::SelectState& state, gui::Context<kit::SelectState>& scx) {
        kit::select_choose_value(state, core::wire_text(ticket.time_in_force), scx);
    });
}

void normalize_quantity_text(OrderTicket& ticket, gui::Context<OrderTicket>& cx)
{
    auto& app = cx.app();
    if (auto const tidy = tidy_quantity_text(trimmed_field_text(ticket.quantity_input, app)))
        set_quantity_text(ticket, *tidy, app);
}

void normalize_price_text(OrderTicket& ticket, gui::Context<OrderTicket>& cx)
{
    auto& app = cx.app();
    // The field text is trimmed before the call, so blanks around a typed price don't stop it from
    // being tidied. A text that can't be tidied stays as typed.
    if (auto const tidy = parse_price_text(trimmed_field_text(ticket.price_input, app)))
        set_price_text(ticket, *tidy, app);
}

std::optional<std::string> tidy_quantity_text(std::string_view text)
{
    return app::tidy_typed_quantity(text);
}

std::optional<std::string> parse_price_text(std::string_view text)
{
    // Nothing is trimmed: a text with a blank at either end is left alone.
    if (core::trim(text) != text)
        return std::nullopt;
    return app::tidy_typed_price(text);
}

std::string ticket_format_price(double price, core::SecurityKind kind)
{
    return core::format_price(price, kind);
}

} // namespace kovex::features::order_ticket

// The ticket's price arithmetic: numbers read from its fields, MID and NAT from the quotes, the
// live price between them, the reference chips, the price bar, tick steps, following the market,
// the estimated cost and the tidying of typed texts.
#pragma once

#include <kovex/features/order_ticket/order_ticket.h>

#include <kovex/app/price/typed_number.h>
#include <kovex/core/security_kind.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::order_ticket {

// The field's text read as written (app::read_typed_number); a value past a double's range is
// an infinity.
std::optional<app::TypedNumber> input_typed_number(gui::Entity<kit::InputState> const& field, gui::App& app);
std::optional<double> input_number(gui::Entity<kit::InputState> const& field, gui::App& app);
// input_number when it is above 0.
std::optional<double> input_positive_number(gui::Entity<kit::InputState> const& field, gui::App& app);

// Options (any leg) price in cents; stocks in ten-thousandths below 1.00.
core::SecurityKind ticket_price_kind(OrderTicket const& ticket);

struct MidNat {
    std::optional<double> mid;
    std::optional<double> nat; // the side the ticket trades against: the ask for a buy
};

// From the quote of the symbol (no legs) or of the one leg; a spread nets its legs' quotes by
// ratio, sells negative, and is negated for a SELL ticket so that a credit shows positive.
MidNat ticket_mid_nat(OrderTicket const& ticket, gui::App& app);

// MID + (NAT − MID) × price_fraction on the grid; none without both.
std::optional<double> ticket_live_price(OrderTicket const& ticket, gui::App& app);

enum class PriceReference : std::uint8_t { Bid = 0, Mid = 1, Ask = 2, Nat = 3 };

std::optional<double> price_for_reference(OrderTicket const& ticket, PriceReference reference, gui::App& app);

// Where a price lies from `low` (0) to `high` (1), clamped; none outside them or without both.
std::optional<double> price_position_in_spread(double price, std::optional<double> low, std::optional<double> high);

void set_price_reference(OrderTicket& ticket, PriceReference reference, gui::Context<OrderTicket>& cx);

// A press or drag on the price bar at relative position x (MID and NAT sit at 0.2 and 0.8).
void price_from_bar_position(OrderTicket& ticket, float x, gui::Context<OrderTicket>& cx);

// Moves the typed price by whole ticks; following the live price goes off.
void step_ticket_price(OrderTicket& ticket, std::int32_t steps, gui::Context<OrderTicket>& cx);

// Writes the live price into the price field (a spread without quotes nets its staged prices);
// nothing for MARKET and STOP.
void reprice_from_quote(OrderTicket& ticket, gui::Context<OrderTicket>& cx);

std::optional<double> estimated_cost(OrderTicket const& ticket, gui::App& app);

void set_quantity_text(OrderTicket const& ticket, std::string_view text, gui::App& app);
void set_price_text(OrderTicket const& ticket, std::string_view text, gui::App& app);

// The dropdown shows the ticket's time in force (nothing selected for EXT).
void show_ticket_duration(OrderTicket const& ticket, gui::App& app);

// As typed texts are tidied when the field is left: "10.50" becomes "10.5", "2.0000"
// becomes "2"; "12.5" becomes "12.50", "1.23456" becomes "1.2346", "3" becomes "3.00". The text's
// own digits are rewritten, never a binary float's, so no digit changes but by the rounding to
// four decimals.
void normalize_quantity_text(OrderTicket& ticket, gui::Context<OrderTicket>& cx);
void normalize_price_text(OrderTicket& ticket, gui::Context<OrderTicket>& cx);

// The decimals a quantity takes.
inline constexpr std::size_t most_quantity_decimals = 4;

// The quantity as the ticket writes it ("10.50" becomes "10.5", "1,000" becomes "1000", "2.00001"
// becomes "2"); none when the text is not a number or would not change (app::tidy_typed_quantity).
std::optional<std::string> tidy_quantity_text(std::string_view text);

// The number with as many decimals as typed after the point, at least 2 and at most 4 ("1.23456"
// becomes "1.2346"); none when the text is not a number or would not change
// (app::tidy_typed_price).
std::optional<std::string> parse_price_text(std::string_view text);

// The price as the ticket writes it: cents for options, 4 decimals for stocks below 1.00.
std::string ticket_format_price(double price, core::SecurityKind kind);

} // namespace kovex::features::order_ticket

// The checks every order passes before it goes to the broker, whichever view built it (the
// ticket, the order entry, the ladder and level 2, chart trading, the positions' actions, the
// web chart page, linked and multi-leg orders): quantity range and decimals, prices on their
// increment and within what the ticket's price field holds, the price members the order type
// uses (no others), legs and their ratios, and the duration the order type allows, with the
// ticket's texts. Decimals are counted on the text that is sent. Each answers none when the
// order may go.
#pragma once

#include <kovex/core/json.h>
#include <kovex/core/linked_orders/advanced_order.h>
#include <kovex/core/orders/order_request.h>

#include <tl/expected.hpp>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kovex::core {

// The most one order takes, in shares or contracts, and the most legs of one order.
inline constexpr double most_order_quantity = 999'999;
inline constexpr std::size_t most_order_legs = 4;

// The terms of one order; `contracts` when it counts option contracts, `legs` its legs. The
// requests below count contracts when they have legs, say securityType "OPT" or name an option
// contract by its symbol.
std::optional<std::string> order_terms_problem(
    OrderTermsWire const& terms, bool contracts, std::span<OrdLegWire const> legs = {});

std::optional<std::string> order_problem(PlaceOrdRequest const& request);
std::optional<std::string> order_problem(ReplaceOrdRequest const& request);
std::optional<std::string> order_problem(AdvancedOrderWire const& order);

// A place or replace body as JSON (the web chart page's), its members named as on the wire.
std::optional<std::string> order_body_problem(Json const& body);

// An order body's text read once into its value, or the text it is refused with when it would
// not be sent as it was checked: a member given twice at any depth (which reader takes which?)
// or a number, plain or with an exponent, whose digits its reading changes.
tl::expected<Json, std::string> read_order_text(std::string_view text);

// The body's type, duration and side in the forms the wire names them ("limit" as "LIMIT",
// " ext" as "EXT"), as the checks read them; unknown words are left for the checks to refuse.
void write_order_words(Json& body);

} // namespace kovex::core

// The option chain's strike window: which contracts of an expiry are shown around the
// underlying's price, where the price line stands among them, the strike-count choices, and the
// texts a strike is written in (element ids, the strike cell, leg labels).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kovex::features::option_chain {

// The strikes dropdown's choices, in order; "All" (index 9) shows every strike.
inline constexpr std::array<std::string_view, 10> strike_count_labels { "2", "4", "6", "8", "10", "12", "14", "16",
    "18", "All" };

struct StrikeWindow {
    std::size_t start { 0 };
    std::size_t end { 0 };
    // The contract nearest the price; none without a price or contracts.
    std::optional<std::size_t> atm_index;
    // The contract the window is centred on; none without contracts.
    std::optional<std::size_t> centre;
    // The centre came from the at-the-money contract (a new centring, not a kept anchor).
    bool centred_on_atm { false };
    // Shown rows before the price line (meaningful only with a price).
    std::size_t price_line { 0 };
};

// `strikes` are the contracts' strikes in list order, ascending or descending; `count` none
// means "All".
StrikeWindow compute_strike_window(std::span<double const> strikes, std::optional<double> price,
    std::optional<std::size_t> count, std::optional<std::size_t> anchor);

// Rows, counted from the first, whose strike lies at or below the price (at or above it for a
// descending list), stopping at the first that does not.
std::size_t price_line_position(std::span<double const> shown, double price);

// Where exactly that strike stands in the sorted list; none when it is not listed.
std::optional<std::size_t> strike_position(std::span<double const> strikes, double strike);

// "All" gives an inner none; an unsigned decimal (one leading "+" allowed) its value; any other
// text, or a value that overflows, none.
std::optional<std::optional<std::size_t>> parse_strike_count(std::string_view text);

// The dropdown position of a count: its label's index, 9 for "All", none for a count not listed.
std::optional<std::size_t> strike_count_position(std::optional<std::size_t> count);

// The shortest decimal text of the strike, as element ids carry it: 450, 452.5.
std::string strike_id_text(double strike);
// The strike cell: a whole strike in plain digits, otherwise one decimal.
std::string strike_cell_text(double strike);
// Three decimals with trailing zeros and a trailing point removed: 450, 452.5, 12.125.
std::string leg_strike_text(double strike);

// Whether a strike matches a choice: both rounded to thousandths.
bool same_strike_thousandths(double strike, double choice);

} // namespace kovex::features::option_chain

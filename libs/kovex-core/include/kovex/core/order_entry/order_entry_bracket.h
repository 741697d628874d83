// "Add bracket" on an order-entry row: when it applies, and the take-profit and stop-loss rows
// it stages behind the entry under 1st triggers OCO.
#pragma once

#include <kovex/core/order_entry/order_entry_row.h>
#include <kovex/core/order_entry/order_entry_send.h>
#include <kovex/core/orders/order_vocabulary.h>
#include <kovex/core/result.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

enum class BracketChild : std::uint8_t { TakeProfit = 0, StopLoss = 1 };

struct BracketRowIds {
    std::uint64_t take_profit { 0 };
    std::uint64_t stop_loss { 0 };
};

// Why the action does not apply to the row `entry_id` under `grouping`, or nothing.
std::optional<std::string> add_bracket_block_reason(
    std::span<EntryRow const> rows, Grouping grouping, std::uint64_t entry_id);

// Appends the take-profit and stop-loss rows, with ids from `next_row_id` (the id the next new
// row gets), and switches `grouping` to 1st triggers OCO. On a refusal nothing changes and the
// error carries the message for the user.
Result<BracketRowIds> add_bracket(
    std::vector<EntryRow>& rows, Grouping& grouping, std::uint64_t entry_id, std::uint64_t& next_row_id);

// A copy of the entry's contract, quantity and time in force, priced as a percentage from TRG:
// a long entry's take profit 2% above and its stop 1% below.
EntryRow make_bracket_child(EntryRow const& entry, OrderSide side, BracketChild child, std::uint64_t new_id);

// Both contract symbols absent, or both present and equal byte for byte.
bool row_contract_equals(EntryRow const& row, std::optional<std::string_view> contract_symbol);

// The trimmed text as a number above 0 and finite.
std::optional<double> parse_positive(std::string_view text);

} // namespace kovex::core

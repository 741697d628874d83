// The order entry's number cells as the trader types or pastes them: each text is kept as it was
// given and read as written (app::read_typed_number), the row's checks say why one cannot be
// taken, and the rows' checks and orders read the plain form of those that can.
#pragma once

#include <kovex/app/price/typed_number.h>
#include <kovex/core/order_entry/order_entry_row.h>
#include <kovex/core/order_entry/price_input.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::order_entry {

// An offset from a price source, or a Multi-leg net price: an optional "+" or "-", a number
// read as written and, after a percentage, "%" ("+0.05", "-2%", "+1,000").
struct TypedOffset {
    app::TypedNumber amount;
    bool percent { false };

    bool operator==(TypedOffset const&) const = default;
};
std::optional<TypedOffset> read_typed_offset(std::string_view text);

// "Enter a number", "Must be 999,999 or less", "Use at most 4 decimals"; none for a quantity in
// range, and for the empty text, 0 and below, which the row's own checks name.
std::optional<std::string> typed_quantity_problem(std::string_view text);

// A price cell: without a source an absolute price ("Enter a price, like 12.50"), with one an
// offset ("Enter an offset like +0.05 or -2%"); then "Must be 9,999,999.99 or less" and "Use at
// most 4 decimals". None for the empty text and for what reads in range.
std::optional<std::string> typed_price_problem(core::PriceInput const& input);

// The Multi-leg net price: Static a signed price ("Enter a net price like 0.85 or -0.85 (a credit
// keeps its sign)"), from MARK or NAT a $ offset ("Enter a $ offset like +0.05"), then the bounds
// of a price cell. None for the empty text and for what reads in range.
std::optional<std::string> typed_net_price_problem(core::PriceInput const& input);

// The problems of the number cells the row's order type uses: the quantity, the price and the
// aux price of a STP LMT row.
std::vector<core::CellProblem> typed_row_problems(core::EntryRow const& row);

// What reads as written, trimmed and without its group separators ("1,000" is "1000"), the form
// the rows' checks and orders read; any other text stays as it is, for the checks to refuse.
core::PriceInput price_input_as_read(core::PriceInput input);
std::vector<core::EntryRow> entry_rows_as_read(std::span<core::EntryRow const> rows);

} // namespace kovex::features::order_entry

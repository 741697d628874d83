// The tape's rows as the time-and-sales table shows them, newest first, each with its tick
// direction against the print before it, and the cursor that names a print rather than a row.
#pragma once

#include <kovex/app/stores/dom_store.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features::time_and_sales {

enum class TickDirection : std::uint8_t { Up = 0, Down = 1, Unchanged = 2 };

struct TapeRow {
    std::string time;
    std::string date;
    double price { 0 };
    double size { 0 };
    std::uint64_t seq { 0 };
    TickDirection direction { TickDirection::Unchanged };

    bool operator==(TapeRow const&) const = default;
};

struct TapeCursor {
    bool set { false };
    std::uint64_t seq { 0 }; // 0: the print has none
    std::uint64_t from_oldest { 0 }; // row count - 1 - row index

    bool operator==(TapeCursor const&) const = default;
};

// Rewrites `rows` in place from the prints of a tape (newest first), with their directions,
// reusing the rows' texts' storage.
void fill_tape_rows(std::vector<TapeRow>& rows, std::deque<net::TradePrint> const& tape);

// The row the cursor is on: the one with its sequence number (the last row when none has it),
// or by its distance from the oldest row for a print without one. None without rows or cursor.
std::optional<std::size_t> cursor_row(std::vector<TapeRow> const& rows, TapeCursor const& cursor);

// The cursor's new row after a move by `delta` from `selected`; none when the move is not taken.
std::optional<std::size_t> moved_cursor_row(std::size_t count, std::optional<std::size_t> selected, std::int64_t delta);

// "2024-03-05 09:30:01\t12.50\t300": the print for the clipboard.
std::string tape_row_copy_text(TapeRow const& row);

// The price with the decimals it needs, two at least, six at most.
std::string tape_price_text(double price, bool grouped);

// A print's size as a whole number; "—" for no number.
std::string tape_size_text(double size);

} // namespace kovex::features::time_and_sales

// The rows that come back to an order entry after a send: those whose order the broker refused,
// each with its problem, their prices taken from the parent row frozen to what was sent.
#pragma once

#include <kovex/core/order_entry/order_entry_row.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kovex::core {

// One entry of the answer's problem list: no text means the row's order went in.
struct RowProblem {
    std::uint64_t row_id { 0 };
    std::optional<std::string> problem;
};

// The prices the request sent for a row.
struct SentRowPrices {
    std::uint64_t row_id { 0 };
    std::optional<double> price;
    std::optional<double> stop;
};

struct ReturnedRow {
    EntryRow row;
    std::string problem;
    bool operator==(ReturnedRow const&) const = default;
};

// The row comes back when the first problem entry for its id carries a text. An input priced
// from the parent row (TRG) then holds the price sent for the row, to 2 decimals (4 for a stock
// below 1.00, rounded half away from zero), or nothing when none was sent, and loses its source.
std::optional<ReturnedRow> keep_failed_row(
    EntryRow const& row, std::span<RowProblem const> problems, std::span<SentRowPrices const> sent);

// keep_failed_row over the request's rows, in their order.
std::vector<ReturnedRow> returned_rows(
    std::span<EntryRow const> rows, std::span<RowProblem const> problems, std::span<SentRowPrices const> sent);

} // namespace kovex::core

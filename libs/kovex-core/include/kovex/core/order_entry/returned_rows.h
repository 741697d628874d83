// The rows that come back to an order entry after a send: those whose order the broker refused,
// each with its problem, their prices taken from the parent row frozen to what was sent.
#pragma once

#include <kovex/core/order_entry/order_entry_review.h>
#include <kovex/core/order_entry/order_entry_row.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kovex::core {

struct ReturnedRow {
    EntryRow row;
    std::string problem;
    bool operator==(ReturnedRow const&) const = default;
};

// The row comes back when the first result for its id carries a notice. An input priced from
// the parent row (TRG) then holds the price sent for the row (`fix_trigger_prices`), or nothing
// when none was sent, and loses its source.
std::optional<ReturnedRow> keep_failed_row(
    EntryRow const& row, std::span<RowResult const> problems, StagedSend const& sent);

// keep_failed_row over the request's rows, in their order.
std::vector<ReturnedRow> returned_rows(
    std::span<EntryRow const> rows, std::span<RowResult const> problems, StagedSend const& sent);

} // namespace kovex::core

// The rows an order entry gets back after a send.
#include <kovex/core/order_entry/returned_rows.h>

#include <algorithm>

namespace kovex::core {

// Only the first problem carrying the row's id counts, and without a notice it yields nothing. The
// trigger prices are fixed on a copy, so the caller's rows stay as they were.
std::optional<ReturnedRow> keep_failed_row(
    EntryRow const& row, std::span<RowResult const> problems, StagedSend const& sent)
{
    auto const entry
        = std::find_if(problems.begin(), problems.end(), [&](RowResult const& p) { return p.row_id == row.id; });
    if (entry == problems.end() || !entry->notice)
        return std::nullopt;
    ReturnedRow returned { row, *entry->notice };
    fix_trigger_prices(returned.row, sent);
    return returned;
}

// Rows without a noticed problem drop out; the rest keep their order in the entry.
std::vector<ReturnedRow> returned_rows(
    std::span<EntryRow const> rows, std::span<RowResult const> problems, StagedSend const& sent)
{
    std::vector<ReturnedRow> kept;
    for (auto const& row : rows)
        if (auto returned = keep_failed_row(row, problems, sent))
            kept.push_back(std::move(*returned));
    return kept;
}

} // namespace kovex::core

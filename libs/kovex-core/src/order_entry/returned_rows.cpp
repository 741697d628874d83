// The rows an order entry gets back after a send.
#include <kovex/core/order_entry/returned_rows.h>

#include <kovex/core/number_text.h>
#include <kovex/core/price_grid.h>

#include <algorithm>
#include <cmath>

namespace kovex::core {

namespace {

// The sent price as the input's text: 2 decimals, or 4 for a stock row below 1.00 in size.
std::string frozen_text(std::optional<double> sent, bool option)
{
    if (!sent || !std::isfinite(*sent))
        return {};
    unsigned const decimals = !option && std::abs(*sent) < 1.0 ? 4 : 2;
    return format_fixed(round_half_away(*sent, decimals), decimals);
}

void freeze_trigger_price(PriceInput& input, std::optional<double> sent, bool option)
{
    if (input.source != PriceSource::Trg)
        return;
    input.text = frozen_text(sent, option);
    input.source = std::nullopt;
}

} // namespace

std::optional<ReturnedRow> keep_failed_row(
    EntryRow const& row, std::span<RowProblem const> problems, std::span<SentRowPrices const> sent)
{
    auto const entry
        = std::find_if(problems.begin(), problems.end(), [&](RowProblem const& p) { return p.row_id == row.id; });
    if (entry == problems.end() || !entry->problem)
        return std::nullopt;
    ReturnedRow returned { clone_order_entry_row(row), *entry->problem };
    auto const order
        = std::find_if(sent.begin(), sent.end(), [&](SentRowPrices const& s) { return s.row_id == row.id; });
    bool const option = is_option_kind(row.kind);
    freeze_trigger_price(returned.row.price, order != sent.end() ? order->price : std::nullopt, option);
    freeze_trigger_price(returned.row.stop, order != sent.end() ? order->stop : std::nullopt, option);
    return returned;
}

std::vector<ReturnedRow> returned_rows(
    std::span<EntryRow const> rows, std::span<RowProblem const> problems, std::span<SentRowPrices const> sent)
{
    std::vector<ReturnedRow> kept;
    for (auto const& row : rows)
        if (auto returned = keep_failed_row(row, problems, sent))
            kept.push_back(std::move(*returned));
    return kept;
}

} // namespace kovex::core

// The option chain's column fitting and the shift and cut of each side.
#include <kovex/features/option_chain/column_fit.h>

#include <algorithm>
#include <vector>

namespace kovex::features::option_chain {

namespace {

using core::ChainColumn;

// Lists the columns from the strike outwards. The calls' last slot is the one beside the strike,
// so their list is reversed, while each entry keeps its original slot for the hidden marks.
std::vector<ShownColumn> shown_columns(
    core::ChainColumnOrder const& order, ColumnFit const& fit, float scale, bool strike_last)
{
    std::vector<ShownColumn> shown;
    for (std::size_t slot = 0; slot < order.size(); ++slot) {
        if (column_dropped(order[slot], fit.show_oi, fit.show_volume, fit.show_last))
            continue;
        shown.push_back({ slot, order[slot], chain_column_width(order[slot]) * scale });
    }
    if (strike_last)
        std::reverse(shown.begin(), shown.end());
    return shown;
}

float total_width(std::span<ShownColumn const> entries)
{
    float total = 0;
    for (auto const& entry : entries)
        total += entry.width;
    return total;
}

} // namespace

// Widths at a rem of 14; callers scale them by rem / 14.
float chain_column_width(ChainColumn column)
{
    return column == ChainColumn::OpenInterest || column == ChainColumn::Volume ? 80.0F : 64.0F;
}

bool column_dropped(ChainColumn column, bool show_oi, bool show_volume, bool show_last)
{
    return (column == ChainColumn::OpenInterest && !show_oi) || (column == ChainColumn::Volume && !show_volume)
        || (column == ChainColumn::Last && !show_last);
}

// Counts the columns to take off the front until the rest fits, always leaving one. Five columns
// of 64 in a space of 200 go 320, 256, 192, so two are dropped. The half pixel absorbs rounding.
std::size_t side_drop_count(std::span<ShownColumn const> entries, float available)
{
    if (available <= 0 || entries.empty())
        return 0;
    auto remaining = total_width(entries);
    std::size_t dropped = 0;
    while (dropped < entries.size() && remaining > available + 0.5F) {
        remaining -= entries[dropped].width;
        ++dropped;
    }
    return std::min(dropped, entries.size() - 1);
}

// With the same five columns, a space of 200 and an offset of 1, the side shifts by 64 and shows
// 64 to 264: the first column lies before that and the last, ending at 320, goes past it, so both
// are hidden.
SideFit fit_side_columns(std::span<ShownColumn const> entries, float available, std::size_t column_offset)
{
    SideFit fit;
    if (available <= 0 || available + 0.5F >= total_width(entries))
        return fit;
    // The offset is shared by both sides, so each side limits it to its own drop count.
    auto const k = std::min(column_offset, side_drop_count(entries, available));
    for (std::size_t i = 0; i < k; ++i)
        fit.offset += entries[i].width;
    float x = 0;
    for (auto const& entry : entries) {
        fit.hidden[entry.slot] = x < fit.offset - 0.5F || x + entry.width > fit.offset + available + 0.5F;
        x += entry.width;
    }
    return fit;
}

ColumnFit fit_chain_columns(ColumnFitInput const& input, ColumnFit const& previous)
{
    ColumnFit fit;
    fit.show_oi = previous.show_oi;
    fit.show_volume = previous.show_volume;
    fit.show_last = previous.show_last;
    fit.column_offset = input.column_offset;
    // Before the first measurement the earlier column choice is kept, and the offset passes
    // through without a limit.
    if (input.width <= 0 || input.measured_rem <= 0)
        return fit;
    // Brings the width to a rem of 14, using the rem it was measured with, so the limits below
    // hold at any text size: 858 at rem 14 and 1718 at rem 28 both give 860.
    auto const normalised = (input.width + 2.0F) / (input.measured_rem / 14.0F);
    fit.show_oi = normalised + 0.5F >= 860.0F;
    fit.show_volume = normalised + 0.5F >= 720.0F;
    fit.show_last = normalised + 0.5F >= 580.0F;
    auto const scale = input.rem / 14.0F;
    auto const calls = shown_columns(input.columns.calls, fit, scale, true);
    auto const puts = shown_columns(input.columns.puts, fit, scale, false);
    // Space for one side after the padding and the strike cell: for 858 at rem 14 it is (860 - 2 -
    // 14 - 72) / 2 = 386.
    auto const available = std::max(0.0F, (normalised * scale - 2.0F - input.rem - 72.0F * scale) * 0.5F);
    // The side that needs more steps sets the range, so its outermost columns can be reached too.
    fit.max_column_offset = std::max(side_drop_count(calls, available), side_drop_count(puts, available));
    fit.column_offset = std::min(input.column_offset, fit.max_column_offset);
    auto const call_fit = fit_side_columns(calls, available, fit.column_offset);
    auto const put_fit = fit_side_columns(puts, available, fit.column_offset);
    fit.calls_offset = call_fit.offset;
    fit.calls_hidden = call_fit.hidden;
    fit.puts_offset = put_fit.offset;
    fit.puts_hidden = put_fit.hidden;
    return fit;
}

// Fits again only when the input changes, passing the last result on as the previous one. The
// returned reference shows the new values after a later fit.
ColumnFit const& ColumnFitter::fit(ColumnFitInput const& input)
{
    if (m_done && input == m_input)
        return m_fit;
    m_fit = fit_chain_columns(input, m_fit);
    m_input = input;
    m_done = true;
    ++m_fits;
    return m_fit;
}

} // namespace kovex::features::option_chain

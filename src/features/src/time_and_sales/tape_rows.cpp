// The tape's rows, directions, cursor moves and copied text.
#include <kovex/features/time_and_sales/tape_rows.h>

#include <kovex/core/format.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::time_and_sales {

namespace {

void set_directions(std::vector<TapeRow>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto& row = rows[i];
        row.direction = TickDirection::Unchanged;
        if (i + 1 >= rows.size())
            continue;
        auto const older = rows[i + 1].price;
        // A missing price on either side leaves the row Unchanged.
        if (std::isnan(row.price) || std::isnan(older))
            continue;
        if (row.price > older)
            row.direction = TickDirection::Up;
        else if (row.price < older)
            row.direction = TickDirection::Down;
    }
}

} // namespace

void fill_tape_rows(std::vector<TapeRow>& rows, std::deque<net::TradePrint> const& tape)
{
    // Rows are reused from call to call, and assign can keep the strings' memory.
    rows.resize(tape.size());
    for (std::size_t i = 0; i < tape.size(); ++i) {
        auto const& print = tape[i];
        auto& row = rows[i];
        row.time.assign(print.time);
        row.date.assign(print.date);
        row.price = print.price;
        row.size = print.size;
        row.seq = print.seq;
    }
    // Needs all prices in place, since each row reads the one after it.
    set_directions(rows);
}

std::optional<std::size_t> cursor_row(std::vector<TapeRow> const& rows, TapeCursor const& cursor)
{
    if (rows.empty() || !cursor.set)
        return std::nullopt;
    // Sequence 0 means a position counted from the oldest row: with 5 rows, from_oldest 1 gives
    // index 3, and anything above 4 gives 0.
    if (cursor.seq == 0) {
        auto const last = rows.size() - 1;
        return cursor.from_oldest > last ? 0 : last - cursor.from_oldest;
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].seq == cursor.seq)
            return i;
    // A print no longer on the tape falls back to the oldest row.
    return rows.size() - 1;
}

std::optional<std::size_t> moved_cursor_row(std::size_t count, std::optional<std::size_t> selected, std::int64_t delta)
{
    if (count == 0)
        return std::nullopt;
    auto const last = static_cast<std::int64_t>(count - 1);
    // With nothing selected, the first step lands on row 0: a delta of 1 becomes 0, and 3 becomes
    // 2.
    if (!selected)
        delta += delta > 0 ? -1 : (delta < 0 ? 1 : 0);
    auto const start = selected ? std::min(static_cast<std::int64_t>(*selected), last) : 0;
    // The inner clamp keeps a huge delta from overflowing the sum.
    auto const target
        = std::clamp(start + std::clamp<std::int64_t>(delta, -last - 1, last + 1), std::int64_t { 0 }, last);
    // No value means that the cursor did not move.
    if (selected && target == static_cast<std::int64_t>(*selected))
        return std::nullopt;
    return static_cast<std::size_t>(target);
}

std::string tape_price_text(double price, bool grouped)
{
    return core::format_number(core::finite_or_absent(price),
        { .decimals = core::Decimals::automatic(),
            .grouping = grouped ? core::DigitGrouping::Thousands : core::DigitGrouping::None });
}

std::string tape_row_copy_text(TapeRow const& row)
{
    // Fields are parted by tabs and the price has no thousands separators, so the text pastes into
    // separate cells.
    auto const when = row.date.empty() ? row.time : row.date + " " + row.time;
    return when + "\t" + tape_price_text(row.price, false) + "\t" + tape_size_text(row.size);
}

std::string tape_size_text(double size)
{
    return core::format_opt_int(core::finite_or_absent(size));
}

} // namespace kovex::features::time_and_sales

// The watchlist table's columns at the widths their values need, laid end to end; the quote pane
// scrolls sideways where they are wider than it.
#include <kovex/features/watchlist/watchlist_column_prefs.h>

#include <kovex/features/watchlist/watchlist_layout.h>

#include <algorithm>
#include <utility>

namespace kovex::features::watchlist {

// Places each column where the previous one ended and ends with the running sum as the total
// width. Fitted widths of 50 and 80 at a table_scale of 1.5 become 75 and 120, placed at x 0 and
// 75, with a total of 195. No columns give an empty layout of width 0.
kit::TableLayout fit_watchlist_table(WatchlistView const& view, std::span<WatchlistColumn const> columns)
{
    kit::TableLayout layout;
    layout.reorderable = false;
    float x = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        auto const column = columns[i];
        float const fitted = watchlist_column_width(view, column);
        float const width = fitted * view.table_scale;
        kit::ColumnDef def {
            .key = std::string(watchlist_column_variant(column)),
            .title = watchlist_column_title(column),
            .width = width,
            .frozen = false,
            .align = kit::column_align_end,
        };
        // The stored i is the column's position in the given span, which drawn_watchlist_columns
        // uses to get back from layout to column.
        layout.columns.push_back(kit::ColumnLayout { std::move(def), x, width, i });
        x += width;
    }
    layout.total_width = x;
    return layout;
}

// Pass the same span the layout was fitted from: the stored index is an unchecked subscript into
// it, so a shorter span would be read out of bounds and a reordered one would give the wrong
// columns.
std::vector<WatchlistColumn> drawn_watchlist_columns(
    kit::TableLayout const& layout, std::span<WatchlistColumn const> columns)
{
    std::vector<WatchlistColumn> drawn;
    drawn.reserve(layout.columns.size());
    for (auto const& column : layout.columns)
        drawn.push_back(columns[column.index]);
    return drawn;
}

// The widths already include table_scale and keep the layout's order, so entry n belongs to entry
// n of drawn_watchlist_columns.
std::vector<float> drawn_watchlist_widths(kit::TableLayout const& layout)
{
    std::vector<float> widths;
    widths.reserve(layout.columns.size());
    for (auto const& column : layout.columns)
        widths.push_back(column.width);
    return widths;
}

} // namespace kovex::features::watchlist

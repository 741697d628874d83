// The records the host reads out of the web chart page's messages: the multi-chart grid of a
// chart widget (in its chart-state message) and the page's watchlists (in its watchlist-save
// message). Any value of the wrong kind makes the whole record, and any list holding it,
// unreadable; reading reports nothing.
#pragma once

#include <kovex/core/market/watchlist.h>
#include <kovex/storage/codec.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kovex::storage {

// One cell of the page's chart grid.
struct GridCell {
    std::uint64_t cell { 0 }; // 0-based position in the grid
    std::optional<std::string> symbol; // without the data-provider prefix
    std::optional<std::string> interval; // as the page names it
    std::optional<std::string> style; // as the page names it

    bool operator==(GridCell const&) const = default;
};

// One chart widget's grid.
struct GridState {
    std::string layout; // the page's layout id, "1" for a single chart
    bool unlinked { false }; // the cells do not all follow the widget's symbol
    std::vector<GridCell> cells; // the saved cells after the first

    bool operator==(GridState const&) const = default;
};

// "layout" is required; none when the value does not read.
std::optional<GridState> read_grid_state(Value const& value);

// The page's "lists": an array of watchlists, each with an optional integer "id" (null for a
// list just created), a text "name" (empty when missing) and an array of text "symbols"; none
// when any of them does not read.
std::optional<std::vector<core::Watchlist>> read_page_watchlists(Value const& value);

} // namespace kovex::storage

// The scroll position of the news list in rows: the first visible row and how far it is scrolled,
// over the framework's list of rows of differing heights (so that new stories do not move the
// rows being read).
#pragma once

#include <gui/elements/div.h>
#include <gui/elements/variable_list.h>

#include <cstddef>

namespace kovex::features::news {

struct NewsListPosition {
    std::size_t row { 0 };
    float offset { 0 }; // px into that row
    bool operator==(NewsListPosition const&) const = default;
};

struct NewsListState {
    NewsListState();

    gui::VariableListState rows;
    // The rows' scroll position, shared with `rows`.
    gui::ScrollHandle scroll;
    std::size_t item_count { 0 };
};

// The first row whose bottom lies below the top of the view, and the px scrolled into it; row 0
// at offset 0 while nothing is laid out.
NewsListPosition news_list_first_visible(NewsListState const& state);

// Forgets the rows' heights, for rows of another count.
void reset_news_list(NewsListState& state, std::size_t count);
// Scrolls there when the rows are next laid out.
void scroll_news_list_to(NewsListState& state, NewsListPosition position);
// Scrolls just enough to show the row when the rows are next laid out.
void reveal_news_list_row(NewsListState& state, std::size_t row);

} // namespace kovex::features::news

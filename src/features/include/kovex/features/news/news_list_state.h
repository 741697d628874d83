// The scroll position of the news list in rows: where each row was laid out in the last frame,
// which row is first visible and by how much it is scrolled, and a position to scroll to once
// the next rows are laid out (so that new stories do not move the rows being read).
#pragma once

#include <gui/elements/canvas.h>
#include <gui/elements/div.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace kovex::features::news {

struct NewsListPosition {
    std::size_t row { 0 };
    float offset { 0 }; // px into that row
    bool operator==(NewsListPosition const&) const = default;
};

// How a row is brought to view once laid out.
enum class NewsScrollTarget : std::uint8_t { Exact, Reveal };

struct NewsListLayout {
    float content_top { 0 }; // window y of the list's content
    std::vector<float> row_tops; // window y of each row
    std::vector<float> row_heights;
    std::optional<NewsListPosition> pending;
    NewsScrollTarget target { NewsScrollTarget::Exact };
};

struct NewsListState {
    gui::ScrollHandle scroll;
    std::shared_ptr<NewsListLayout> layout { std::make_shared<NewsListLayout>() };
    std::size_t item_count { 0 };
};

// The first row whose bottom lies below the top of the view, and the px scrolled into it; row 0
// at offset 0 while nothing is laid out.
NewsListPosition news_list_first_visible(NewsListState const& state);

// Forgets the laid-out rows of another count.
void reset_news_list(NewsListState& state, std::size_t count);
// Scrolls there when the rows are next laid out.
void scroll_news_list_to(NewsListState& state, NewsListPosition position);
// Scrolls just enough to show the row when the rows are next laid out.
void reveal_news_list_row(NewsListState& state, std::size_t row);

// Laid over the list's content: records where it starts and applies a pending position.
gui::Canvas news_list_content_probe(NewsListState const& state);
// Laid over row `row`: records where it was laid out.
gui::Canvas news_list_row_probe(NewsListState const& state, std::size_t row);

} // namespace kovex::features::news

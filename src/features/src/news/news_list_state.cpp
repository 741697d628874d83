// The news list's position in rows, kept by the list of rows of differing heights.
#include <kovex/features/news/news_list_state.h>

namespace kovex::features::news {

namespace {
// A story row with a two-line title, until rows are measured.
constexpr gui::Pixels row_estimate = 72;
} // namespace

NewsListState::NewsListState()
    : rows(0, row_estimate)
    , scroll(rows.scroll())
{
}

NewsListPosition news_list_first_visible(NewsListState const& state)
{
    if (state.item_count == 0)
        return {};
    auto const anchor = state.rows.anchor();
    return { anchor.item, anchor.offset };
}

void reset_news_list(NewsListState& state, std::size_t count)
{
    state.item_count = count;
    state.rows.reset(count);
}

void scroll_news_list_to(NewsListState& state, NewsListPosition position)
{
    state.rows.set_anchor({ position.row, position.offset });
}

void reveal_news_list_row(NewsListState& state, std::size_t row)
{
    state.rows.reveal_item(row);
}

} // namespace kovex::features::news

// The news list's position in rows, measured from the last frame's layout.
#include <kovex/features/news/news_list_state.h>

#include <gui/window.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::news {

namespace {

bool laid_out(NewsListLayout const& layout, std::size_t count)
{
    return count > 0 && layout.row_tops.size() == count && layout.row_heights.size() == count;
}

// Where the view's top lies in the content, in px.
float scroll_top(NewsListState const& state)
{
    return -state.scroll.offset().y;
}

void apply_pending(NewsListState const& state, gui::Window& window)
{
    auto& layout = *state.layout;
    if (!layout.pending || !laid_out(layout, state.item_count))
        return;
    auto const position = *layout.pending;
    layout.pending.reset();
    if (position.row >= state.item_count)
        return;
    float const top = layout.row_tops[position.row] - layout.content_top;
    float target = top + position.offset;
    if (layout.target == NewsScrollTarget::Reveal) {
        float const view_height = state.scroll.viewport_size().height;
        float const current = scroll_top(state);
        float const bottom = top + layout.row_heights[position.row];
        target = current;
        if (top < current)
            target = top;
        else if (bottom > current + view_height)
            target = bottom - view_height;
    }
    auto const before = state.scroll.offset();
    auto handle = state.scroll;
    handle.set_offset({ before.x, -target });
    if (handle.offset() != before)
        window.refresh();
}

} // namespace

NewsListPosition news_list_first_visible(NewsListState const& state)
{
    auto const& layout = *state.layout;
    if (!laid_out(layout, state.item_count))
        return {};
    float const top = scroll_top(state);
    for (std::size_t row = 0; row < state.item_count; ++row) {
        float const row_top = layout.row_tops[row] - layout.content_top;
        if (row_top + layout.row_heights[row] > top)
            return { row, std::max(0.0f, top - row_top) };
    }
    return { state.item_count - 1, 0 };
}

void reset_news_list(NewsListState& state, std::size_t count)
{
    state.item_count = count;
    state.layout->row_tops.clear();
    state.layout->row_heights.clear();
}

void scroll_news_list_to(NewsListState& state, NewsListPosition position)
{
    if (position == NewsListPosition {}) {
        // The top needs no layout: row 0 starts the content.
        auto const before = state.scroll.offset();
        state.scroll.set_offset({ before.x, 0 });
        state.layout->pending.reset();
        return;
    }
    state.layout->pending = position;
    state.layout->target = NewsScrollTarget::Exact;
}

void reveal_news_list_row(NewsListState& state, std::size_t row)
{
    state.layout->pending = NewsListPosition { row, 0 };
    state.layout->target = NewsScrollTarget::Reveal;
}

gui::Canvas news_list_content_probe(NewsListState const& state)
{
    return gui::canvas(
        [layout = state.layout](gui::Bounds bounds, gui::Window&, gui::App&) { layout->content_top = bounds.origin.y; },
        // Painting comes after every row's prepaint recorded its place.
        [state](gui::Bounds, gui::Window& window, gui::App&) { apply_pending(state, window); });
}

gui::Canvas news_list_row_probe(NewsListState const& state, std::size_t row)
{
    return gui::canvas(
        [layout = state.layout, row, count = state.item_count](gui::Bounds bounds, gui::Window&, gui::App&) {
            if (row >= count)
                return;
            if (layout->row_tops.size() != count) {
                layout->row_tops.assign(count, 0);
                layout->row_heights.assign(count, 0);
            }
            layout->row_tops[row] = bounds.origin.y;
            layout->row_heights[row] = bounds.size.height;
        },
        [](gui::Bounds, gui::Window&, gui::App&) {});
}

} // namespace kovex::features::news

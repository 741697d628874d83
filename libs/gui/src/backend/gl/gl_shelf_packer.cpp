// The atlas's shelf packer.
#include "gl_shelf_packer.h"

#include <algorithm>

namespace gui::gl {

// Places rectangles left to right on shelves stacked down the page, first fit by shelf and then by
// span. Allocating cuts a span from a shelf and records it under an id; freeing looks the id up,
// returns the span and may drop shelves from the bottom. Each shelf's count of live rectangles
// decides when it can go.
ShelfPacker::ShelfPacker(Size<int> size)
    : m_size(size)
{
}

std::optional<int> ShelfPacker::take_span(Shelf& shelf, int width)
{
    for (auto it = shelf.free_spans.begin(); it != shelf.free_spans.end(); ++it) {
        if (it->width < width)
            continue;
        int const x = it->x;
        it->x += width;
        it->width -= width;
        if (it->width == 0)
            shelf.free_spans.erase(it);
        ++shelf.used;
        return x;
    }
    return std::nullopt;
}

std::optional<PackedRect> ShelfPacker::allocate(Size<int> size)
{
    if (size.width <= 0 || size.height <= 0 || size.width > m_size.width || size.height > m_size.height)
        return std::nullopt;
    // A shelf much taller than the rectangle would waste its height; a half more is allowed.
    for (std::size_t i = 0; i < m_shelves.size(); ++i) {
        auto& shelf = m_shelves[i];
        // For a height of 10, shelves 10 to 16 high qualify (10 + 5 + 1).
        if (shelf.height < size.height || shelf.height > size.height + size.height / 2 + 1)
            continue;
        if (auto const x = take_span(shelf, size.width)) {
            std::uint32_t const id = m_next_id++;
            m_placed.emplace(id, Placed { i, { *x, size.width } });
            return PackedRect { id, { *x, shelf.y } };
        }
    }
    int const top = m_shelves.empty() ? 0 : m_shelves.back().y + m_shelves.back().height;
    if (top + size.height > m_size.height)
        return std::nullopt;
    m_shelves.push_back({ top, size.height, { { 0, m_size.width } }, 0 });
    auto& shelf = m_shelves.back();
    // Always finds room at x 0: the new shelf is one span of the page's full width, which the
    // width was checked against above.
    int const x = *take_span(shelf, size.width);
    std::uint32_t const id = m_next_id++;
    m_placed.emplace(id, Placed { m_shelves.size() - 1, { x, size.width } });
    return PackedRect { id, { x, shelf.y } };
}

void ShelfPacker::free(std::uint32_t id)
{
    auto found = m_placed.find(id);
    // An unknown or already freed id is ignored.
    if (found == m_placed.end())
        return;
    auto const placed = found->second;
    m_placed.erase(found);
    auto& shelf = m_shelves[placed.shelf];
    auto& spans = shelf.free_spans;
    auto at = std::lower_bound(
        spans.begin(), spans.end(), placed.span.x, [](Span const& span, int x) { return span.x < x; });
    at = spans.insert(at, placed.span);
    // Joins the span with its neighbours where they touch.
    if (auto next = std::next(at); next != spans.end() && at->x + at->width == next->x) {
        at->width += next->width;
        spans.erase(next);
    }
    if (at != spans.begin()) {
        auto previous = std::prev(at);
        if (previous->x + previous->width == at->x) {
            previous->width += at->width;
            spans.erase(at);
        }
    }
    --shelf.used;
    // Only trailing shelves go, as placed rectangles hold shelf indices; one emptied in the middle
    // stays until those after it are gone.
    while (!m_shelves.empty() && m_shelves.back().used == 0)
        m_shelves.pop_back();
}

} // namespace gui::gl

// The backdrop grid: a clear sets the tiles it covers whole and keeps those it covers in part
// only where they already held its colour; anything else drawn makes the tiles it touches
// unknown.
#include "gl_backdrop_grid.h"

#include <algorithm>
#include <cmath>

namespace gui::gl {

// Tracks which flat colour lies behind each part of the frame, so that color_under can answer
// without reading pixels. Each tile holds one byte: 0 for unknown, or n for m_colors[n - 1]. reset
// sizes the grid and records the first clear, fill records later ones, and cover marks what other
// drawing touches as unknown. They must be called in drawing order, since each call changes what
// the ones before it left.
BackdropGrid::BackdropGrid(Size<int> size, Rect part, Color clear)
{
    reset(size, part, clear);
}

void BackdropGrid::reset(Size<int> size, Rect part, Color clear)
{
    m_size = { std::max(0, size.width), std::max(0, size.height) };
    // Rounded up: a width of 2 * kTileWidth + 1 gives 3 columns, the last one cut by the frame's
    // edge.
    m_columns = (m_size.width + kTileWidth - 1) / kTileWidth;
    m_rows = (m_size.height + kTileHeight - 1) / kTileHeight;
    m_tiles.assign(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows), 0);
    m_colors.clear();
    // Outside the part the frame buffer keeps the last frame's pixels: unknown.
    fill(part, clear);
}

// Finds the colour or adds it, counting from 1 as 0 means unknown. With the list full it returns
// 0, so fill then marks its tiles unknown. Colours stay until reset, which keeps the stored
// indices valid.
std::uint8_t BackdropGrid::index_of(Color const& color)
{
    for (std::size_t i = 0; i < m_colors.size(); ++i)
        if (m_colors[i] == color)
            return static_cast<std::uint8_t>(i + 1);
    if (m_colors.size() >= kMaxColors)
        return 0;
    m_colors.push_back(color);
    return static_cast<std::uint8_t>(m_colors.size());
}

// Gives a half-open range of columns and rows after clipping to the frame. An empty rect gives all
// zeros, so loops over the range do nothing.
std::array<int, 4> BackdropGrid::touched(int left, int top, int right, int bottom) const
{
    left = std::clamp(left, 0, m_size.width);
    right = std::clamp(right, 0, m_size.width);
    top = std::clamp(top, 0, m_size.height);
    bottom = std::clamp(bottom, 0, m_size.height);
    if (left >= right || top >= bottom)
        return { 0, 0, 0, 0 };
    return { left / kTileWidth, top / kTileHeight, (right + kTileWidth - 1) / kTileWidth,
        (bottom + kTileHeight - 1) / kTileHeight };
}

void BackdropGrid::fill(Rect rect, Color const& color)
{
    auto const [first_column, first_row, end_column, end_row] = touched(rect[0], rect[1], rect[2], rect[3]);
    if (first_column >= end_column)
        return;
    auto const index = index_of(color);
    // A tile is a pixel tall: the rect covers every row it touches, and across a row it covers
    // whole the tiles between its edges (the frame's last tile ends at the frame's edge).
    auto const covers = [&](int column) {
        int const left = column * kTileWidth, right = std::min(left + kTileWidth, m_size.width);
        return rect[0] <= left && right <= rect[2];
    };
    // Narrows the range from both ends to the tiles covered whole. Well inside the frame, a rect
    // from kTileWidth + 1 to 3 * kTileWidth + 1 touches columns 1 to 3 and covers only column 2.
    int full_first = first_column;
    while (full_first < end_column && !covers(full_first))
        ++full_first;
    int full_end = end_column;
    while (full_end > full_first && !covers(full_end - 1))
        --full_end;
    for (int row = first_row; row < end_row; ++row) {
        auto* tiles = m_tiles.data() + static_cast<std::ptrdiff_t>(row) * m_columns;
        for (int column = first_column; column < full_first; ++column)
            if (tiles[column] != index)
                tiles[column] = 0;
        std::fill(tiles + full_first, tiles + full_end, index);
        for (int column = std::max(full_end, full_first); column < end_column; ++column)
            if (tiles[column] != index)
                tiles[column] = 0;
    }
}

void BackdropGrid::cover(Area const& area)
{
    if (!(area[0] < area[2]) || !(area[1] < area[3]))
        return;
    // Rounded outwards, so a tile touched by a fraction of a pixel counts: 10.2 to 11.5 becomes 10
    // to 12.
    auto const [first_column, first_row, end_column, end_row]
        = touched(static_cast<int>(std::floor(area[0])), static_cast<int>(std::floor(area[1])),
            static_cast<int>(std::ceil(area[2])), static_cast<int>(std::ceil(area[3])));
    for (int row = first_row; row < end_row; ++row)
        std::fill_n(m_tiles.begin() + static_cast<std::ptrdiff_t>(row) * m_columns + first_column,
            end_column - first_column, std::uint8_t { 0 });
}

std::optional<BackdropGrid::Color> BackdropGrid::color_under(Area const& area) const
{
    if (!(area[0] < area[2]) || !(area[1] < area[3]))
        return std::nullopt;
    auto const [first_column, first_row, end_column, end_row]
        = touched(static_cast<int>(std::floor(area[0])), static_cast<int>(std::floor(area[1])),
            static_cast<int>(std::ceil(area[2])), static_cast<int>(std::ceil(area[3])));
    // Needed before the read below: an area outside the frame touches no tile, and an empty grid
    // has no first tile.
    if (first_column >= end_column)
        return std::nullopt;
    auto const index = m_tiles[static_cast<std::size_t>(first_row) * static_cast<std::size_t>(m_columns)
        + static_cast<std::size_t>(first_column)];
    if (index == 0)
        return std::nullopt;
    for (int row = first_row; row < end_row; ++row)
        for (int column = first_column; column < end_column; ++column)
            if (m_tiles[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns)
                    + static_cast<std::size_t>(column)]
                != index)
                return std::nullopt;
    return m_colors[index - 1];
}

} // namespace gui::gl

#include "gl_text_run_page.h"

#include <algorithm>
#include <cstring>

namespace gui::gl {

void TextRunPage::reset()
{
    // What the last frame used is cleared at once, so that every run is placed on no coverage.
    if (!m_texels.empty())
        std::memset(m_texels.data(), 0, static_cast<std::size_t>(used_height()) * kWidth);
    m_x = 0;
    m_shelf_y = 0;
    m_shelf_height = 0;
}

std::optional<Point<int>> TextRunPage::place(Size<int> size)
{
    if (size.width <= 0 || size.height <= 0 || size.width > kWidth || size.height > kMostHeight)
        return std::nullopt;
    if (m_x + size.width > kWidth) {
        m_shelf_y += m_shelf_height;
        m_x = 0;
        m_shelf_height = 0;
    }
    if (m_shelf_y + size.height > kHeight)
        return std::nullopt;
    if (m_texels.empty())
        m_texels.resize(static_cast<std::size_t>(kWidth) * kHeight);
    Point<int> const at { m_x, m_shelf_y };
    m_x += size.width;
    m_shelf_height = std::max(m_shelf_height, size.height);
    return at;
}

namespace {

// Blocks of texels taken at once; spelled apart, as the vector size of a type that depends on a
// template argument is not kept.
using Block16 = std::uint8_t __attribute__((vector_size(16)));
using Block8 = std::uint8_t __attribute__((vector_size(8)));
using Block4 = std::uint8_t __attribute__((vector_size(4)));

// The greater of each texel of two blocks.
template<typename Block>
Block greater_of(std::uint8_t const* to, std::uint8_t const* from)
{
    Block a, b;
    std::memcpy(&a, to, sizeof(Block));
    std::memcpy(&b, from, sizeof(Block));
    return a > b ? a : b;
}

// The greater coverage over a row of `width` texels, at least a block, a block at a time, the
// last block ending at the row's end. That block may go over texels a block before it took; it
// is read before any is written (a read of bytes just written in part waits for the write) and
// written last, with the same greater coverage for the texels both took.
template<typename Block>
void keep_greater_row(std::uint8_t* to, std::uint8_t const* from, std::size_t width)
{
    constexpr std::size_t N = sizeof(Block);
    static_assert(N > 1);
    Block const last = greater_of<Block>(to + width - N, from + width - N);
    for (std::size_t x = 0; x + N < width; x += N) {
        Block const block = greater_of<Block>(to + x, from + x);
        std::memcpy(to + x, &block, N);
    }
    std::memcpy(to + width - N, &last, N);
}

} // namespace

void TextRunPage::lay(Point<int> at, std::uint8_t const* source, Size<int> size, int stride)
{
    // A glyph's rows are mostly narrower than sixteen texels: they are taken in the widest
    // blocks that fit, never reading or writing past a row.
    auto const width = static_cast<std::size_t>(std::max(0, size.width));
    for (int y = 0; y < size.height; ++y) {
        auto* to = m_texels.data() + static_cast<std::size_t>(at.y + y) * kWidth + at.x;
        auto const* from = source + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        if (width >= 16)
            keep_greater_row<Block16>(to, from, width);
        else if (width >= 8)
            keep_greater_row<Block8>(to, from, width);
        else if (width >= 4)
            keep_greater_row<Block4>(to, from, width);
        else
            for (std::size_t x = 0; x < width; ++x)
                to[x] = std::max(to[x], from[x]);
    }
}

} // namespace gui::gl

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

void TextRunPage::lay(Point<int> at, std::uint8_t const* source, Size<int> size, int stride)
{
    // Sixteen texels at a time, then one by one.
    using Block = std::uint8_t __attribute__((vector_size(16)));
    auto const width = static_cast<std::size_t>(size.width);
    for (int y = 0; y < size.height; ++y) {
        auto* to = m_texels.data() + static_cast<std::size_t>(at.y + y) * kWidth + at.x;
        auto const* from = source + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        std::size_t x = 0;
        for (; x + sizeof(Block) <= width; x += sizeof(Block)) {
            Block a, b;
            std::memcpy(&a, to + x, sizeof(Block));
            std::memcpy(&b, from + x, sizeof(Block));
            Block const greater = a > b ? a : b;
            std::memcpy(to + x, &greater, sizeof(Block));
        }
        for (; x < width; ++x)
            to[x] = std::max(to[x], from[x]);
    }
}

} // namespace gui::gl

/*
 * Turns a colour over a known backdrop into a row of 256 ready shades, and keeps up to 256 such
 * rows between frames. A caller starts each frame with begin_frame, asks row() for the row to draw
 * with, and uploads the span take_changed() gives from texels(). Rows are stamped with the frame
 * that used them, and only rows with an older stamp are given to new keys.
 */
#include "gl_glyph_shades.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace gui::gl {

std::size_t GlyphShades::KeyHash::operator()(Key const& key) const
{
    std::size_t hash = 0;
    for (auto const* part : { &key.color, &key.gamma_color, &key.below })
        for (float const value : *part)
            hash = hash * 1'000'003u ^ std::bit_cast<std::uint32_t>(value);
    return hash;
}

void GlyphShades::begin_frame()
{
    ++m_frame;
    m_last.reset();
}

std::optional<int> GlyphShades::row(Key const& key, float gamma)
{
    // Shades worked out under another gamma are wrong under this one, and the key does not hold
    // the gamma.
    if (gamma != m_gamma) {
        clear();
        m_gamma = gamma;
    }
    if (m_last && m_last->first == key) {
        m_used[static_cast<std::size_t>(m_last->second)] = m_frame;
        return m_last->second;
    }
    if (m_texels.empty()) {
        m_texels.resize(static_cast<std::size_t>(kRows) * kCoverages * 4);
        m_used.assign(kRows, 0);
        m_keys.resize(kRows);
    }
    int row = -1;
    if (auto const found = m_rows.find(key); found != m_rows.end()) {
        row = found->second;
    } else {
        if (m_taken < kRows) {
            row = m_taken++;
        } else {
            // The row least lately used, unless this frame uses it.
            auto const oldest = std::min_element(m_used.begin(), m_used.end());
            // The smallest stamp being this frame's means that all rows are in use by it;
            // overwriting one would change glyphs already given that row.
            if (*oldest == m_frame)
                return std::nullopt;
            row = static_cast<int>(oldest - m_used.begin());
            m_rows.erase(m_keys[static_cast<std::size_t>(row)]);
        }
        m_rows.emplace(key, row);
        m_keys[static_cast<std::size_t>(row)] = key;
        work_out(row, key, gamma);
        // The span is half open and covers what lies between: new rows 3 and 7 give 3 to 8.
        m_changed_first = std::min(m_changed_first, row);
        m_changed_last = std::max(m_changed_last, row + 1);
    }
    m_used[static_cast<std::size_t>(row)] = m_frame;
    m_last = { key, row };
    return row;
}

std::optional<std::pair<int, int>> GlyphShades::take_changed()
{
    if (m_changed_first >= m_changed_last)
        return std::nullopt;
    std::pair<int, int> const changed { m_changed_first, m_changed_last };
    // An empty span is first = kRows, last = 0, so that min and max take the next row as it is.
    m_changed_first = kRows;
    m_changed_last = 0;
    return changed;
}

void GlyphShades::mark_all_changed()
{
    if (m_taken > 0) {
        m_changed_first = 0;
        m_changed_last = m_taken;
    }
}

void GlyphShades::clear()
{
    m_rows.clear();
    m_taken = 0;
    m_last.reset();
    m_changed_first = kRows;
    m_changed_last = 0;
    std::fill(m_used.begin(), m_used.end(), 0);
}

void GlyphShades::work_out(int row, Key const& key, float gamma)
{
    // The blend the glyph programs do at a pixel, done here for every coverage: over an opaque
    // pixel an opaque colour mixes with it in the gamma's space and is raised back; elsewhere the
    // colour goes over what lies below.
    auto* texel = m_texels.data() + static_cast<std::size_t>(row) * kCoverages * 4;
    bool const in_gamma = key.below[3] > 1.5f;
    for (int coverage = 0; coverage < kCoverages; ++coverage, texel += 4) {
        float const c = static_cast<float>(coverage) / 255.0f;
        std::array<float, 4> shade {};
        if (in_gamma) {
            for (std::size_t i = 0; i < 3; ++i)
                shade[i] = std::pow(key.below[i] * (1 - c) + key.gamma_color[i] * c, 1 / gamma);
            shade[3] = 1;
        } else {
            // With opaque black over opaque white, coverage 51 gives c = 0.2: each colour channel
            // is 0 + 1 × 0.8, stored as 204, and alpha is 0.2 + 0.8, stored as 255.
            for (std::size_t i = 0; i < 4; ++i)
                shade[i] = key.color[i] * c + key.below[i] * (1 - key.color[3] * c);
        }
        for (std::size_t i = 0; i < 4; ++i)
            texel[i] = static_cast<std::uint8_t>(std::lround(std::clamp(shade[i], 0.0f, 1.0f) * 255.0f));
    }
}

} // namespace gui::gl

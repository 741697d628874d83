// Feature tags, and a font's features, the first few inline.
#include <gui/text.h>

#include <algorithm>

namespace gui {

// A tag longer than max_length is silently cut to its first max_length characters.
FeatureTag::FeatureTag(std::string_view tag)
    : m_size(static_cast<std::uint8_t>(std::min(tag.size(), max_length)))
{
    std::copy_n(tag.begin(), m_size, m_chars.begin());
}

FontFeatures::FontFeatures(std::initializer_list<FontFeature> features)
{
    for (auto const& feature : features)
        push_back(feature);
}

void FontFeatures::push_back(FontFeature feature)
{
    if (m_spilled.empty() && m_count < inline_capacity) {
        m_inline[m_count++] = std::move(feature);
        return;
    }
    // The first feature that doesn't fit inline moves the earlier ones over ahead of it, keeping
    // their order; a non-empty m_spilled then sends later ones straight there.
    if (m_spilled.empty()) {
        m_spilled.assign(m_inline.begin(), m_inline.begin() + m_count);
        m_inline = {};
        m_count = 0;
    }
    m_spilled.push_back(std::move(feature));
}

// Order counts: the same features in a different order compare unequal.
bool FontFeatures::operator==(FontFeatures const& other) const
{
    return std::equal(begin(), end(), other.begin(), other.end());
}

} // namespace gui

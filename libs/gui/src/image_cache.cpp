// The cache of decoded pictures: least recently used first, sparing the last two frames'.
#include <gui/image_cache.h>

#include <algorithm>

namespace gui {

ImageCache::ImageCache(std::size_t capacity_bytes)
    : m_capacity(capacity_bytes)
{
}

std::shared_ptr<Image const> ImageCache::get(std::string const& key)
{
    auto const found = m_entries.find(key);
    if (found == m_entries.end())
        return nullptr;
    found->second.used_tick = ++m_tick;
    found->second.used_frame = m_frame;
    return found->second.image;
}

void ImageCache::insert(std::string key, std::shared_ptr<Image const> image)
{
    if (!image)
        return;
    remove(key);
    auto const bytes = image->rgba.size();
    m_bytes += bytes;
    // Not yet drawn, but it stays while room is made: it is what was just asked for.
    auto const [at, inserted]
        = m_entries.insert_or_assign(std::move(key), Entry { std::move(image), bytes, ++m_tick, 0 });
    make_room(at->first);
}

void ImageCache::remove(std::string const& key)
{
    auto const found = m_entries.find(key);
    if (found == m_entries.end())
        return;
    m_bytes -= found->second.bytes;
    m_entries.erase(found);
}

void ImageCache::make_room(std::string const& keep)
{
    while (m_bytes > m_capacity) {
        auto oldest = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->second.used_frame + 1 >= m_frame || it->first == keep)
                continue; // drawn in this frame or the last
            if (oldest == m_entries.end() || it->second.used_tick < oldest->second.used_tick)
                oldest = it;
        }
        if (oldest == m_entries.end())
            return;
        m_bytes -= oldest->second.bytes;
        m_entries.erase(oldest);
    }
}

} // namespace gui

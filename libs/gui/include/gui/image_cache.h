// Decoded pictures kept by their source (an address, a path), the least recently used going
// first once they take more than the cache's room, but never one drawn in this frame or the
// last. The App keeps one (`app.image_cache()`), and `cached_img(key)` draws from it.
#pragma once

#include <gui/scene.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace gui {

class ImageCache {
public:
    explicit ImageCache(std::size_t capacity_bytes = std::size_t { 128 } << 20);

    // The image under the key, counted as used now; none when absent.
    std::shared_ptr<Image const> get(std::string const& key);
    bool contains(std::string const& key) const { return m_entries.contains(key); }
    // Keeps the image under the key (replacing one there), then makes room.
    void insert(std::string key, std::shared_ptr<Image const> image);
    void remove(std::string const& key);
    // A frame was drawn: what it used is kept through the next one too.
    void end_frame() { ++m_frame; }

    std::size_t size() const { return m_entries.size(); }
    std::size_t bytes() const { return m_bytes; }
    std::size_t capacity() const { return m_capacity; }

private:
    struct Entry {
        std::shared_ptr<Image const> image;
        std::size_t bytes;
        std::uint64_t used_tick;
        std::uint64_t used_frame;
    };
    // Evicts the least recently used entries not used in this frame or the last (and not
    // `keep`), while the cache holds more than its room.
    void make_room(std::string const& keep);

    std::unordered_map<std::string, Entry> m_entries;
    std::size_t m_capacity;
    std::size_t m_bytes { 0 };
    std::uint64_t m_tick { 0 };
    std::uint64_t m_frame { 2 };
};

} // namespace gui

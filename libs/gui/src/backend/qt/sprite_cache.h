// Rasterised SVG icons and decoded pictures for the Qt painter, kept between frames.
#pragma once

#include <gui/scene.h>

#include <QColor>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace gui {

class SpriteCache {
public:
    // The SVG rendered into `pixel_size` device pixels (its aspect ratio kept, centred), every
    // painted pixel taking `color`. A null image when the bytes are not a readable SVG.
    QImage const& monochrome(std::shared_ptr<AssetData const> const& svg, QSize pixel_size, QColor color);
    // An encoded picture (PNG, JPEG, …) decoded once per asset. A null image when the bytes
    // cannot be decoded.
    QImage const& decoded(std::shared_ptr<AssetData const> const& asset);

    // Ends a frame: entries not used in this frame or the one before are dropped.
    void finish_frame();

    // How many SVGs were rasterised, and how many requests were served from the cache.
    std::uint64_t rasterise_count() const { return m_rasterised; }
    std::uint64_t hit_count() const { return m_hits; }

private:
    struct Entry {
        // The asset the image was made from: an entry under the same key answers only for
        // the same bytes, so two sources using one key never share a picture.
        std::shared_ptr<AssetData const> asset;
        QImage image;
        std::uint64_t last_used { 0 };
    };
    using MonochromeKey = std::tuple<std::string, int, int, QRgb>;

    static bool same_asset(Entry const& entry, std::shared_ptr<AssetData const> const& asset);

    std::map<MonochromeKey, Entry> m_monochrome;
    std::map<std::string, Entry> m_decoded;
    std::uint64_t m_frame { 0 };
    std::uint64_t m_rasterised { 0 };
    std::uint64_t m_hits { 0 };
};

} // namespace gui

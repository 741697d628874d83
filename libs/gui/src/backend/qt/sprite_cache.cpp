// Sprites for the Qt painter: SVG icons rasterised and tinted per size and colour, and encoded
// pictures decoded once, kept by asset key.
#include "sprite_cache.h"

#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace gui {

namespace {

// Both lookups work alike: an entry found under its key counts only if same_asset agrees, and is
// then stamped with the current frame; otherwise the image is made anew and replaces what the key
// held. Failures are stored too, as null images, so unreadable bytes are not parsed again while
// their entry lives. The references handed out point into the maps and hold only until that entry
// is replaced or finish_frame erases it.
QByteArray bytes_of(AssetData const& asset)
{
    // Wraps the asset's bytes without copying them, so the asset must outlive the array.
    return QByteArray::fromRawData(
        reinterpret_cast<char const*>(asset.bytes.data()), static_cast<qsizetype>(asset.bytes.size()));
}

QImage const& null_image()
{
    static QImage const image;
    return image;
}

} // namespace

bool SpriteCache::same_asset(Entry const& entry, std::shared_ptr<AssetData const> const& asset)
{
    // The pointer test comes first and spares comparing the bytes when the same asset object
    // returns.
    return entry.asset == asset || (entry.asset && entry.asset->bytes == asset->bytes);
}

QImage const& SpriteCache::monochrome(std::shared_ptr<AssetData const> const& svg, QSize pixel_size, QColor color)
{
    if (!svg || pixel_size.isEmpty())
        return null_image();
    MonochromeKey key { svg->key, pixel_size.width(), pixel_size.height(), color.rgba() };
    auto found = m_monochrome.find(key);
    if (found != m_monochrome.end() && same_asset(found->second, svg)) {
        ++m_hits;
        found->second.last_used = m_frame;
        return found->second.image;
    }

    ++m_rasterised;
    QImage image;
    QSvgRenderer renderer(bytes_of(*svg));
    if (renderer.isValid()) {
        image = QImage(pixel_size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixel_size)));
        // Every painted pixel takes the colour, keeping its coverage.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    auto& entry = m_monochrome.insert_or_assign(key, Entry { svg, std::move(image), m_frame }).first->second;
    return entry.image;
}

QImage const& SpriteCache::decoded(std::shared_ptr<AssetData const> const& asset)
{
    if (!asset)
        return null_image();
    auto found = m_decoded.find(asset->key);
    if (found != m_decoded.end() && same_asset(found->second, asset)) {
        ++m_hits;
        found->second.last_used = m_frame;
        return found->second.image;
    }
    QImage image = QImage::fromData(bytes_of(*asset));
    if (!image.isNull())
        image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    auto& entry = m_decoded.insert_or_assign(asset->key, Entry { asset, std::move(image), m_frame }).first->second;
    return entry.image;
}

void SpriteCache::finish_frame()
{
    // In frame 7 an entry last used in 6 stays (6 + 1 < 7 is false) and one from 5 goes. Adding on
    // the left avoids the unsigned wrap that m_frame - 1 would have in frame 0.
    auto const stale = [this](auto const& entry) { return entry.second.last_used + 1 < m_frame; };
    std::erase_if(m_monochrome, stale);
    std::erase_if(m_decoded, stale);
    ++m_frame;
}

} // namespace gui

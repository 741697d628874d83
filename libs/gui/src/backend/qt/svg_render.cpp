// SVG drawings rendered to pictures by Qt's SVG renderer, once the Qt platform runs.
#include <gui/image_decode.h>

#include "backend/qt/rgba_image.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace gui {

// Checks the platform, the size and the drawing in turn, each failure returning its message as the
// string alternative, then paints onto a transparent picture and converts that to an Image.
std::variant<Image, std::string> render_svg(std::span<std::uint8_t const> bytes, Size<int> size)
{
    // The cast gives null both without an application and with a plain QCoreApplication.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return std::string("no platform is running to render the drawing");
    // The limit also bounds the allocation below: 4096 × 4096 pixels of 4 bytes are 64 MiB.
    if (size.width <= 0 || size.height <= 0 || size.width > 4096 || size.height > 4096)
        return std::string("the drawing's size is out of range");
    QSvgRenderer renderer(QByteArray(reinterpret_cast<char const*>(bytes.data()),
        static_cast<qsizetype>(std::min<std::size_t>(bytes.size(), 0x7FFFFFFF))));
    if (!renderer.isValid())
        return std::string("not an SVG drawing");
    QImage picture(size.width, size.height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(0, 0, size.width, size.height));
    // Painting must be finished before the picture's pixels are read.
    painter.end();
    return qt::rgba_image(picture);
}

} // namespace gui

// Pictures decoded by Qt's image readers, the format chosen from the bytes, the size checked
// from the header before any pixel is read.
#include <gui/image_decode.h>

#include "backend/qt/rgba_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstring>

namespace gui {

namespace qt {

// Decodes picture bytes into RGBA rows of exactly four bytes a pixel, or says why it cannot.
// decode_image picks the format by signature, holds the header's size against the limits, and only
// then has the pixels read. The result is copied row by row out of Qt's picture, so it owns its
// pixels; 3 by 2 pixels fill 24 bytes.
Image rgba_image(QImage const& picture)
{
    auto const rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    Image image { { rgba.width(), rgba.height() }, {} };
    auto const row = static_cast<std::size_t>(rgba.width()) * 4;
    image.rgba.resize(row * static_cast<std::size_t>(rgba.height()));
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(image.rgba.data() + row * static_cast<std::size_t>(y), rgba.constScanLine(y), row);
    return image;
}

} // namespace qt

std::optional<ImageFormat> sniff_image_format(std::span<std::uint8_t const> bytes)
{
    // The length is tested first, so input shorter than a signature is no match and is not read
    // past its end.
    auto const starts = [&](std::initializer_list<std::uint8_t> prefix, std::size_t at = 0) {
        return bytes.size() >= at + prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin() + at);
    };
    if (starts({ 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A }))
        return ImageFormat::Png;
    if (starts({ 0xFF, 0xD8, 0xFF }))
        return ImageFormat::Jpeg;
    if (starts({ 'G', 'I', 'F', '8', '7', 'a' }) || starts({ 'G', 'I', 'F', '8', '9', 'a' }))
        return ImageFormat::Gif;
    // RIFF also holds other kinds of content, so the type at byte 8 must match; the four bytes
    // between are a length and are skipped.
    if (starts({ 'R', 'I', 'F', 'F' }) && starts({ 'W', 'E', 'B', 'P' }, 8))
        return ImageFormat::Webp;
    return std::nullopt;
}

namespace {

char const* reader_format(ImageFormat format)
{
    switch (format) {
    case ImageFormat::Png: return "png";
    case ImageFormat::Jpeg: return "jpeg";
    case ImageFormat::Gif: return "gif";
    case ImageFormat::Webp: return "webp";
    }
    // Reached only by a value outside the enumerators.
    return "png";
}

} // namespace

std::variant<Image, std::string> decode_image(std::span<std::uint8_t const> bytes, ImageLimits limits)
{
    auto const format = sniff_image_format(bytes);
    if (!format)
        return std::string("not a PNG, JPEG, GIF or WebP picture");
    // Wraps the caller's bytes without copying them, so they must stay in place until decoding
    // ends. The length is capped at 2147483647 bytes.
    QByteArray const data = QByteArray::fromRawData(reinterpret_cast<char const*>(bytes.data()),
        static_cast<qsizetype>(std::min<std::size_t>(bytes.size(), 0x7FFFFFFF)));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, reader_format(*format));
    // The reader goes by the format named above instead of deciding from the content again.
    reader.setDecideFormatFromContent(false);
    auto const size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::string("the picture's header cannot be read");
    // Values equal to the limits pass. The product is taken in 64 bits: 65536 by 65536 is
    // 4294967296, too much for an int.
    if (size.width() > limits.max_side || size.height() > limits.max_side
        || static_cast<std::int64_t>(size.width()) * size.height() > limits.max_pixels)
        return "the picture is " + std::to_string(size.width()) + " by " + std::to_string(size.height())
            + " pixels, more than is allowed";
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
        return "the picture cannot be decoded: " + reader.errorString().toStdString();
    // The limits were checked on the header's size, so a picture that decodes to another size has
    // not passed them.
    if (decoded.size() != size)
        return std::string("the picture cannot be decoded: its size changed while it was read");
    return qt::rgba_image(decoded);
}

} // namespace gui

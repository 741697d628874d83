// Pictures decoded by their bytes: the four formats at their sizes, a misnamed file, damaged
// and oversized pictures refused.
#include <gui/image_decode.h>

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gui {
namespace {

// Fills a picture with one colour and has Qt write it into memory in the named format. A format Qt
// cannot write is reported with EXPECT, since ASSERT needs a function returning void, and the
// bytes written so far are returned.
std::vector<std::uint8_t> encoded(char const* format, int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(QColor(30, 100, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return { bytes.begin(), bytes.end() };
}

// A GIF of one red pixel (Qt writes no GIFs).
std::vector<std::uint8_t> const one_pixel_gif { 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
    0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B };

TEST(ImageDecode, TheFourFormatsDecodeToTheirSizesByTheirBytes)
{
    struct Case {
        char const* format;
        ImageFormat sniffed;
    };
    for (auto const& [format, sniffed] : std::array<Case, 3> { {
             { "PNG", ImageFormat::Png },
             { "JPEG", ImageFormat::Jpeg },
             { "WEBP", ImageFormat::Webp },
         } }) {
        // Width and height differ, so swapped dimensions would be noticed.
        auto const bytes = encoded(format, 7, 3);
        EXPECT_EQ(sniff_image_format(bytes), sniffed) << format;
        auto const decoded = decode_image(bytes);
        // The streamed std::get runs only when the assertion fails, which is when the variant
        // holds the message; on success it would throw.
        ASSERT_TRUE(std::holds_alternative<Image>(decoded)) << format << ": " << std::get<std::string>(decoded);
        auto const& image = std::get<Image>(decoded);
        EXPECT_EQ(image.size, (Size<int> { 7, 3 })) << format;
        // Four bytes a pixel with no padding between rows: 84 bytes for 7 by 3.
        EXPECT_EQ(image.rgba.size(), 7u * 3u * 4u);
    }
    auto const gif = decode_image(one_pixel_gif);
    ASSERT_TRUE(std::holds_alternative<Image>(gif)) << std::get<std::string>(gif);
    EXPECT_EQ(std::get<Image>(gif).size, (Size<int> { 1, 1 }));
    // The decoded order is red, green, blue, alpha, and the pixel comes out opaque.
    EXPECT_EQ(std::get<Image>(gif).rgba, (std::vector<std::uint8_t> { 0xFF, 0, 0, 0xFF }));
    // What a server or a file name says does not count: these are JPEG bytes.
    EXPECT_EQ(sniff_image_format(encoded("JPEG", 2, 2)), ImageFormat::Jpeg);
}

TEST(ImageDecode, DamagedOversizedAndForeignBytesAreRefused)
{
    // Half of the file still begins with the PNG signature, so the refusal has to come from
    // decoding and not from sniffing the format.
    auto png = encoded("PNG", 64, 64);
    png.resize(png.size() / 2);
    EXPECT_TRUE(std::holds_alternative<std::string>(decode_image(png))) << "truncated";
    EXPECT_EQ(std::get<std::string>(decode_image(std::vector<std::uint8_t> { 'h', 'i' })),
        "not a PNG, JPEG, GIF or WebP picture");
    EXPECT_TRUE(std::holds_alternative<std::string>(decode_image({})));

    // The first limit holds for a side and the second for the whole picture. Here 300 exceeds 256
    // although 600 pixels are far below a million; below, 100 by 100 passes the side limit but its
    // 10000 pixels exceed 5000.
    auto const wide = encoded("PNG", 300, 2);
    auto const refused = decode_image(wide, ImageLimits { 256, 1'000'000 });
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_EQ(std::get<std::string>(refused), "the picture is 300 by 2 pixels, more than is allowed");
    EXPECT_TRUE(std::holds_alternative<std::string>(decode_image(encoded("PNG", 100, 100), ImageLimits { 256, 5000 })))
        << "too many pixels in all";
    // A header that claims 30000 by 30000 pixels is refused before anything is allocated.
    std::vector<std::uint8_t> huge { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0,
        0x75, 0x30, 0, 0, 0x75, 0x30, 8, 6, 0, 0, 0 };
    huge.insert(huge.end(), { 0, 0, 0, 0 });
    // At four bytes a pixel the claimed size would take 3.6 billion bytes, so the default limits
    // have to stop it from the header alone.
    EXPECT_TRUE(std::holds_alternative<std::string>(decode_image(huge)));
}

} // namespace
} // namespace gui

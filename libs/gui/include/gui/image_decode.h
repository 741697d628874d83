// Encoded pictures (PNG, JPEG, GIF, WebP) decoded into images. Any thread may decode.
#pragma once

#include <gui/scene.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace gui {

enum class ImageFormat : std::uint8_t { Png, Jpeg, Gif, Webp };

// The format the first bytes say, whatever a file's name or a server says; none for anything
// else.
std::optional<ImageFormat> sniff_image_format(std::span<std::uint8_t const> bytes);

// What a picture may be: no side above `max_side` pixels and no more than `max_pixels` in
// all, so that a hostile header cannot make the program allocate gigabytes.
struct ImageLimits {
    int max_side { 16384 };
    std::int64_t max_pixels { 40'000'000 };
};

// The picture decoded to RGBA (a GIF gives its first frame), or why it cannot be: not one of
// the four formats, larger than the limits, or damaged (truncated data included).
std::variant<Image, std::string> decode_image(std::span<std::uint8_t const> bytes, ImageLimits limits = {});

// An SVG drawing rendered to RGBA at `size` pixels, its aspect kept and centred, or why it
// cannot be: not a drawing, or no platform running (rendering needs the backend's application).
std::variant<Image, std::string> render_svg(std::span<std::uint8_t const> bytes, Size<int> size);

} // namespace gui

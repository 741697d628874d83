// Fuzz target: any bytes as an encoded picture. Decoding never crashes; a picture it gives
// holds the pixels of its size, within the limits, in a format its first bytes name.
#include "fuzz_support.h"

#include <gui/image_decode.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

using kovex::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::span<std::uint8_t const> const bytes(data, size);
    // Small limits keep each run quick; the checks are the same at any size.
    gui::ImageLimits const limits { 1024, 1'000'000 };
    auto const decoded = gui::decode_image(bytes, limits);
    if (auto const* image = std::get_if<gui::Image>(&decoded)) {
        check(gui::sniff_image_format(bytes).has_value(), "only the four formats decode");
        check(image->size.width > 0 && image->size.height > 0, "a picture has pixels");
        check(image->size.width <= limits.max_side && image->size.height <= limits.max_side, "within the side limit");
        check(static_cast<std::int64_t>(image->size.width) * image->size.height <= limits.max_pixels,
            "within the pixel limit");
        check(image->rgba.size() == static_cast<std::size_t>(image->size.width) * image->size.height * 4,
            "four bytes a pixel");
    } else {
        check(!std::get<std::string>(decoded).empty(), "a refusal says why");
    }
    return 0;
}

// The asset files the build placed in the program image: the application's own drawings and the
// kit's icon drawings, each a path with the bytes between two symbols of the image.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kovex::app {

struct EmbeddedAsset {
    std::string_view path;
    std::uint8_t const* start;
    std::uint8_t const* end;

    std::span<std::uint8_t const> bytes() const { return { start, end }; }
};

// The application's own drawings ("logo/mark.svg", "icons/pin.svg", ...), sorted by path.
std::span<EmbeddedAsset const> app_own_assets();
// The files of the kit's icon folder ("icons/check.svg", ...), sorted by path.
std::span<EmbeddedAsset const> kit_icon_files();
// The web pages' files as the build put them together ("web/chart/index.html", ...), sorted by path.
std::span<EmbeddedAsset const> web_page_files();

// The bytes of the entry whose path equals `path` byte for byte, or nothing.
std::optional<std::span<std::uint8_t const>> find_embedded_asset(
    std::span<EmbeddedAsset const> table, std::string_view path);

} // namespace kovex::app

// Where the framework loads assets (SVG icons, pictures) by path: the program gives the App
// an asset source; loaded assets are kept for the App's lifetime.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace gui {

class AssetSource {
public:
    virtual ~AssetSource() = default;
    // The bytes of the asset at `path`, or nothing when there is none.
    virtual std::optional<std::vector<std::uint8_t>> load(std::string_view path) = 0;
};

} // namespace gui

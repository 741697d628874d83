// What the cover snapshot tests of the chart and the TV share: a page's picture as its capture
// gives it, and where a frame drew decoded pictures.
#pragma once

#include <gui/scene.h>
#include <gui/snapshot.h>
#include <gui/window.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kovex::features::web_chart::testing {

// A plain grey picture of the size, as PNG bytes.
inline std::vector<std::uint8_t> png_picture(int width, int height)
{
    gui::Image const image { { width, height },
        std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 200) };
    return gui::encode_png(image).value_or(std::vector<std::uint8_t> {});
}

// The bounds of every decoded picture the window's last frame drew.
inline std::vector<gui::Bounds> drawn_pictures(gui::Window const& window)
{
    std::vector<gui::Bounds> found;
    for (auto const& primitive : window.scene().primitives)
        if (auto const* sprite = std::get_if<gui::PolychromeSprite>(&primitive.kind))
            if (std::holds_alternative<std::shared_ptr<gui::Image const>>(sprite->image))
                found.push_back(sprite->bounds);
    return found;
}

} // namespace kovex::features::web_chart::testing

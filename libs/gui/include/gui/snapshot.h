// Scenes drawn into images by the Qt painter, without a display: window snapshots for tests,
// surfaces redrawn only where frames differ, PNG files, and pixel reads.
#pragma once

#include <gui/color.h>
#include <gui/geometry.h>
#include <gui/scene.h>
#include <gui/text.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gui {

class Window;

// The scene drawn over a transparent background into an image of `logical_size` times
// `scale_factor` device pixels (rounded). Shadows and sprites are kept in caches shared by every
// render in the process, so rendering the same scene again reuses them.
Image render_scene(Scene const& scene, Size<int> logical_size, float scale_factor, TextSystem const& text_system);

// The window's last finished frame at its size and scale factor.
Image snapshot(Window& window);

// An image that keeps its pixels from one render to the next, as a window's backing store does,
// so that a frame can be drawn only where it differs from the one before. A whole render gives
// the pixels render_scene gives. Like a window, it keeps its own caches (fonts, shadows,
// sprites) from one render to the next.
class SceneSurface {
public:
    SceneSurface(Size<int> logical_size, float scale_factor);
    ~SceneSurface();
    SceneSurface(SceneSurface&&) noexcept;
    SceneSurface& operator=(SceneSurface&&) noexcept;

    // Clears the surface to transparent and draws the scene.
    void render(Scene const& scene, TextSystem const& text_system);
    // Clears only the device pixels that the rectangles (logical pixels) touch and draws the
    // scene's primitives that reach them, cut to them; every other pixel keeps its value.
    // `extents` may give the primitives' painted extents inside a window of the surface's size,
    // as RepaintTracker::shown_extents keeps them, so that they are not measured again.
    void render_inside(Scene const& scene, std::span<Bounds const> rectangles, TextSystem& text_system,
        std::span<Bounds const> extents = {});

    // Device pixels per logical pixel, and the size in device pixels.
    float scale_factor() const;
    Size<int> device_size() const;
    // The pixels, not premultiplied, as render_scene gives them.
    Image image() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Writes the image as a PNG file, creating the folders on the way; false when that fails.
bool write_png(Image const& image, std::string const& path);
// The image as the bytes of a PNG file; none for an empty or short image.
std::optional<std::vector<std::uint8_t>> encode_png(Image const& image);

// The colour of the device pixel at (x, y), channels 0..1, not premultiplied; transparent
// outside the image.
Rgba pixel_at(Image const& image, int x, int y);

// What the caches behind render_scene did so far in this process.
struct RenderCacheStats {
    std::uint64_t shadow_blurs { 0 }; // shadow masks blurred
    std::uint64_t shadow_hits { 0 }; // shadows drawn from a cached mask
    std::uint64_t sprite_rasterisations { 0 }; // SVGs rasterised
    std::uint64_t sprite_hits { 0 }; // sprites drawn from a cached raster or decoded picture
};
RenderCacheStats render_cache_stats();

} // namespace gui

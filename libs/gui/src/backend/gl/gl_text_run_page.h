// One frame's text runs, each composed on the CPU from its glyphs' coverage into a rectangle of
// a page of its own, so that a run is drawn as one sprite rather than one a glyph. A software
// rasterizer pays for every primitive it sets up far more than for the pixels it covers; a row
// of a price table holds a dozen runs and a hundred glyphs. The page is filled from the top
// again every frame and uploaded once, as far down as it was used.
#pragma once

#include <gui/geometry.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace gui::gl {

class TextRunPage {
public:
    static constexpr int kWidth = 2048;
    static constexpr int kHeight = 1024;
    // A run higher than this is drawn glyph by glyph: it would take a shelf's worth of the page.
    static constexpr int kMostHeight = 128;

    // Empties the page for a new frame, clearing what the last one used and keeping its storage.
    void reset();

    // A rectangle of `size` cleared to no coverage, or nothing when the page has no room left.
    std::optional<Point<int>> place(Size<int> size);

    // The coverage of `source` (`size`, rows `stride` bytes apart) laid over the page at `at`,
    // keeping the greater coverage where glyphs of a run meet.
    void lay(Point<int> at, std::uint8_t const* source, Size<int> size, int stride);

    std::uint8_t const* texels() const { return m_texels.data(); }
    // How many rows from the top hold this frame's runs.
    int used_height() const { return m_shelf_y + m_shelf_height; }
    bool empty() const { return used_height() == 0; }

private:
    std::vector<std::uint8_t> m_texels;
    int m_x { 0 };
    int m_shelf_y { 0 };
    int m_shelf_height { 0 };
};

} // namespace gui::gl

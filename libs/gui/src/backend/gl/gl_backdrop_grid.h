// What the frame buffer holds under a part of the frame being built, as far as what was drawn
// so far tells: one colour where a clear left it and nothing else was drawn over it since,
// nothing known elsewhere. Text blends with what lies below it; where that is known, a glyph
// takes the colour with its record instead of reading a copy of the frame buffer.
#pragma once

#include <gui/geometry.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace gui::gl {

class BackdropGrid {
public:
    using Color = std::array<float, 4>; // premultiplied
    using Area = std::array<float, 4>; // device pixels: left, top, right, bottom
    using Rect = std::array<int, 4>; // whole device pixels, the same order

    BackdropGrid() = default;
    // A frame buffer of `size` of which `part` is drawn, cleared there to `clear`.
    BackdropGrid(Size<int> size, Rect part, Color clear);

    // Starts again for a new frame as the constructor does, keeping the storage.
    void reset(Size<int> size, Rect part, Color clear);

    // The pixels of `rect` cleared to `color`.
    void fill(Rect rect, Color const& color);
    // Something whose pixels are not known drawn over `area`.
    void cover(Area const& area);
    // The colour of every pixel `area` touches, when one is known for all of them.
    std::optional<Color> color_under(Area const& area) const;

private:
    // Tiles of kTileWidth × kTileHeight pixels, each of one known colour (an index into m_colors,
    // from 1) or unknown (0); a pixel tall, so that a horizontal rule (a table's row line) leaves
    // the text beside it known.
    static constexpr int kTileWidth = 4;
    static constexpr int kTileHeight = 1;
    static_assert(kTileHeight == 1, "fill covers every row it touches");
    static constexpr std::size_t kMaxColors = 255;

    std::uint8_t index_of(Color const& color);
    // The tiles touched by the pixels [left, right) × [top, bottom), clamped to the frame.
    std::array<int, 4> touched(int left, int top, int right, int bottom) const;

    Size<int> m_size {};
    int m_columns { 0 };
    int m_rows { 0 };
    std::vector<std::uint8_t> m_tiles;
    std::vector<Color> m_colors;
};

} // namespace gui::gl

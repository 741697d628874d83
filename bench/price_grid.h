// The prices the frame and drawing benchmarks show: a grid of 12 columns 120 pixels wide and
// rows 18 pixels tall in a 1600 × 900 window, each cell's price changing as frames go by.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace price_grid {

inline constexpr int columns = 12, column_width = 120, row_height = 18, table_rows = 500;
inline constexpr int window_width = 1600, window_height = 900;

// The price of a cell changes every `every` frames, the cells taking turns: with 1 every price
// changes each frame, with 97 about one visible cell in a hundred does.
inline std::uint64_t price_tick(int row, int column, std::uint64_t frame, std::uint64_t every)
{
    auto const turn = static_cast<std::uint64_t>(row * columns + column) * 37 % every;
    return (frame + turn) / every;
}

inline std::string price_text(int row, int column, std::uint64_t frame)
{
    std::array<char, 32> buffer {};
    auto const cents = 10'000 + (row * 131 + column * 17 + static_cast<int>(frame) * 7) % 90'000;
    std::snprintf(buffer.data(), buffer.size(), "%d.%02d", cents / 100, cents % 100);
    return buffer.data();
}

// How far a list of `count` rows is scrolled in a frame: to another place each frame.
inline float list_offset(std::size_t count, std::uint64_t frame)
{
    return static_cast<float>((frame * 37) % (count * row_height / 2));
}

} // namespace price_grid

// A shelf packer over a page of the atlas: rectangles go on horizontal shelves of about their
// height; a freed rectangle's span returns to its shelf, and an emptied last shelf gives its
// height back.
#pragma once

#include <gui/geometry.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace gui::gl {

struct PackedRect {
    std::uint32_t id { 0 };
    Point<int> origin;
};

class ShelfPacker {
public:
    explicit ShelfPacker(Size<int> size);

    // Nothing when no shelf has room and no new shelf fits.
    std::optional<PackedRect> allocate(Size<int> size);
    void free(std::uint32_t id);

private:
    struct Span {
        int x { 0 };
        int width { 0 };
    };
    struct Shelf {
        int y { 0 };
        int height { 0 };
        std::vector<Span> free_spans; // sorted by x, never touching
        int used { 0 };
    };
    struct Placed {
        std::size_t shelf { 0 };
        Span span;
    };

    std::optional<int> take_span(Shelf& shelf, int width);

    Size<int> m_size;
    std::vector<Shelf> m_shelves;
    std::unordered_map<std::uint32_t, Placed> m_placed;
    std::uint32_t m_next_id { 1 };
};

} // namespace gui::gl

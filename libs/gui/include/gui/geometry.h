// Geometry in logical pixels: points, sizes, bounds, per-side edges and per-corner values.
#pragma once

#include <algorithm>

namespace gui {

// Logical pixels; all layout math is in these.
using Pixels = float;

template<typename T>
struct Point {
    T x {};
    T y {};

    bool operator==(Point const&) const = default;
};

template<typename T>
struct Size {
    T width {};
    T height {};

    bool operator==(Size const&) const = default;
};

// Brace initialisation fills the sides clockwise from the top, so reordering the fields would
// silently change what four positional values mean.
template<typename T>
struct Edges {
    T top {};
    T right {};
    T bottom {};
    T left {};

    static Edges all(T value) { return { value, value, value, value }; }
    bool operator==(Edges const&) const = default;
};

// Clockwise from the top left, which positional initialisation relies on.
template<typename T>
struct Corners {
    T top_left {};
    T top_right {};
    T bottom_right {};
    T bottom_left {};

    static Corners all(T value) { return { value, value, value, value }; }
    bool operator==(Corners const&) const = default;
};

// Only origin and size are stored; the far edges are derived, so changing the origin moves the
// whole box.
struct Bounds {
    Point<Pixels> origin;
    Size<Pixels> size;

    Pixels left() const { return origin.x; }
    Pixels top() const { return origin.y; }
    Pixels right() const { return origin.x + size.width; }
    Pixels bottom() const { return origin.y + size.height; }
    Point<Pixels> center() const { return { origin.x + size.width / 2, origin.y + size.height / 2 }; }
    // Half-open: with left 10 and width 20, x = 10 is inside but x = 30 is not, so boxes sharing
    // an edge don't both claim a point there, and an empty box contains nothing.
    bool contains(Point<Pixels> point) const
    {
        return point.x >= left() && point.x < right() && point.y >= top() && point.y < bottom();
    }
    bool operator==(Bounds const&) const = default;
};

// Defined for Pixels only, so a Point<int> has no arithmetic here.
inline Point<Pixels> operator+(Point<Pixels> a, Point<Pixels> b)
{
    return { a.x + b.x, a.y + b.y };
}

inline Point<Pixels> operator-(Point<Pixels> a, Point<Pixels> b)
{
    return { a.x - b.x, a.y - b.y };
}

} // namespace gui

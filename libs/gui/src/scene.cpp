// Paths, comparisons of shared sprite data and rectangle helpers of the scene.
#include <gui/scene.h>

#include "overloaded.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace gui {

// Commands are kept in call order, and returning the path itself lets calls be chained.
Path& Path::move_to(Point<Pixels> to)
{
    m_commands.emplace_back(PathMoveTo { to });
    return *this;
}

Path& Path::line_to(Point<Pixels> to)
{
    m_commands.emplace_back(PathLineTo { to });
    return *this;
}

Path& Path::curve_to(Point<Pixels> control_a, Point<Pixels> control_b, Point<Pixels> to)
{
    m_commands.emplace_back(PathCurveTo { control_a, control_b, to });
    return *this;
}

Path& Path::close()
{
    m_commands.emplace_back(PathClose {});
    return *this;
}

Bounds Path::bounds() const
{
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // Starting inside out lets the first point set both corners: (2, 5) then (7, 1) gives low (2,
    // 1) and high (7, 5), so a box of 5 by 4 at (2, 1).
    Point<Pixels> low { infinity, infinity };
    Point<Pixels> high { -infinity, -infinity };
    auto const take = [&](Point<Pixels> p) {
        low = { std::min(low.x, p.x), std::min(low.y, p.y) };
        high = { std::max(high.x, p.x), std::max(high.y, p.y) };
    };
    for (auto const& command : m_commands) {
        std::visit(overloaded {
                       [&](PathMoveTo const& c) { take(c.to); },
                       [&](PathLineTo const& c) { take(c.to); },
                       [&](PathCurveTo const& c) {
                           // A curve stays within the hull of its ends and control points, so the
                           // box holds it without solving for its extremes, though it may be
                           // larger than the curve.
                           take(c.control_a);
                           take(c.control_b);
                           take(c.to);
                       },
                       [](PathClose const&) {},
                   },
            command);
    }
    // Still inside out means no command gave a point; the subtraction below would then yield
    // infinite negative sizes. A single point passes and gives a box of zero size there.
    if (low.x > high.x)
        return {};
    return { low, { high.x - low.x, high.y - low.y } };
}

namespace {

// Shared data is equal when it is the same object or holds equal values.
template<typename T>
bool same_shared(std::shared_ptr<T const> const& a, std::shared_ptr<T const> const& b)
{
    // The same pointer, or two nulls, settles it without comparing values; one null against an
    // object is unequal.
    return a == b || (a && b && *a == *b);
}

} // namespace

bool MonochromeSprite::operator==(MonochromeSprite const& other) const
{
    return bounds == other.bounds && color == other.color && rotation == other.rotation && same_shared(svg, other.svg);
}

bool PolychromeSprite::operator==(PolychromeSprite const& other) const
{
    // The alternatives must match before the visit below, where std::get would throw on another
    // one.
    if (bounds != other.bounds || corner_radii != other.corner_radii || opacity != other.opacity
        || image.index() != other.image.index())
        return false;
    return std::visit(
        [&](auto const& mine) { return same_shared(mine, std::get<std::decay_t<decltype(mine)>>(other.image)); },
        image);
}

Bounds intersect(Bounds a, Bounds b)
{
    float const left = std::max(a.left(), b.left());
    float const top = std::max(a.top(), b.top());
    float const right = std::min(a.right(), b.right());
    float const bottom = std::min(a.bottom(), b.bottom());
    // Boxes that only touch count as apart: spans 0 to 10 and 10 to 20 give left 10, right 10 and
    // an empty box, never a negative size.
    if (right <= left || bottom <= top)
        return { { left, top }, { 0, 0 } };
    return { { left, top }, { right - left, bottom - top } };
}

} // namespace gui

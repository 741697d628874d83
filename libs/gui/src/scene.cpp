// Paths and rectangle helpers of the scene.
#include <gui/scene.h>

#include "overloaded.h"

#include <algorithm>
#include <limits>

namespace gui {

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
    constexpr float inf = std::numeric_limits<float>::infinity();
    Point<Pixels> low { inf, inf };
    Point<Pixels> high { -inf, -inf };
    auto const take = [&](Point<Pixels> p) {
        low = { std::min(low.x, p.x), std::min(low.y, p.y) };
        high = { std::max(high.x, p.x), std::max(high.y, p.y) };
    };
    for (auto const& command : m_commands) {
        std::visit(overloaded {
                       [&](PathMoveTo const& c) { take(c.to); },
                       [&](PathLineTo const& c) { take(c.to); },
                       [&](PathCurveTo const& c) {
                           take(c.control_a);
                           take(c.control_b);
                           take(c.to);
                       },
                       [](PathClose const&) {},
                   },
            command);
    }
    if (low.x > high.x)
        return {};
    return { low, { high.x - low.x, high.y - low.y } };
}

Bounds intersect(Bounds a, Bounds b)
{
    float const left = std::max(a.left(), b.left());
    float const top = std::max(a.top(), b.top());
    float const right = std::min(a.right(), b.right());
    float const bottom = std::min(a.bottom(), b.bottom());
    if (right <= left || bottom <= top)
        return { { left, top }, { 0, 0 } };
    return { { left, top }, { right - left, bottom - top } };
}

} // namespace gui

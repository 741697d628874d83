// Point mappings of the logo's path elements: into unit space, onto the badge, and one pixel
// down for the shadow.
#include <kovex/chart/badge.h>

namespace kovex::chart {

namespace {

// Builds a new list with the same kinds of element in the same order, passing every point through
// map. Control points are mapped like end points, which is exact for the scalings and shifts used
// below, as they carry a Bézier curve onto the curve of its mapped points.
template<typename Map>
std::vector<PathElement> map_points(std::span<PathElement const> elements, Map const& map)
{
    struct Mapper {
        Map const& map;
        PathElement operator()(MoveTo const& e) const
        {
            auto const p = map(Point { e.x, e.y });
            return MoveTo { p.x, p.y };
        }
        PathElement operator()(LineTo const& e) const
        {
            auto const p = map(Point { e.x, e.y });
            return LineTo { p.x, p.y };
        }
        PathElement operator()(QuadTo const& e) const
        {
            auto const c = map(Point { e.cx, e.cy });
            auto const p = map(Point { e.x, e.y });
            return QuadTo { c.x, c.y, p.x, p.y };
        }
        PathElement operator()(CubicTo const& e) const
        {
            auto const c1 = map(Point { e.c1x, e.c1y });
            auto const c2 = map(Point { e.c2x, e.c2y });
            auto const p = map(Point { e.x, e.y });
            return CubicTo { c1.x, c1.y, c2.x, c2.y, p.x, p.y };
        }
        // Close has no coordinates to map, but std::visit needs an overload for it to compile.
        PathElement operator()(Close const& e) const { return e; }
    };
    std::vector<PathElement> mapped;
    mapped.reserve(elements.size());
    for (auto const& element : elements)
        mapped.push_back(std::visit(Mapper { map }, element));
    return mapped;
}

} // namespace

// The origin is subtracted before dividing, so it lands on (0, 0): with origin (10, 20) and unit
// 100, the point (60, 70) becomes (0.5, 0.5). The unit must not be 0.
std::vector<PathElement> normalise_path(std::span<PathElement const> elements, Point origin, double unit)
{
    return map_points(elements, [&](Point p) { return Point { (p.x - origin.x) / unit, (p.y - origin.y) / unit }; });
}

// Scaling comes first, so the offset is in target units: (0.5, 0.5) at scale 40 with offset (8, 8)
// gives (28, 28).
std::vector<PathElement> transform_path(std::span<PathElement const> elements, double scale, Point offset)
{
    return map_points(elements, [&](Point p) { return Point { p.x * scale + offset.x, p.y * scale + offset.y }; });
}

std::vector<PathElement> shift_path_down(std::span<PathElement const> elements)
{
    return map_points(elements, [](Point p) { return Point { p.x, p.y + 1 }; });
}

std::vector<PlacedGlyph> place_logo_glyphs(
    std::span<LogoGlyph const> glyphs, double scale, Point offset, Rgba logo_color)
{
    std::vector<PlacedGlyph> placed;
    placed.reserve(glyphs.size());
    for (auto const& glyph : glyphs) {
        // A fresh copy for each glyph keeps opacities from multiplying up across glyphs: alpha 0.8
        // with opacity 0.5 gives 0.4.
        Rgba color = logo_color;
        color.a *= glyph.opacity;
        placed.push_back({ transform_path(glyph.elements, scale, offset), color });
    }
    return placed;
}

} // namespace kovex::chart

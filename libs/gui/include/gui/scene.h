// The scene: what one frame paints, as backend-neutral primitives in paint order. Colours are
// final (the opacity of every enclosing element already applied) and every primitive carries
// the clip rectangle in force when it was painted.
#pragma once

#include <gui/color.h>
#include <gui/geometry.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace gui {

enum class BorderStyle : std::uint8_t { Solid, Dashed };

// A rectangle with per-corner radii, a background and per-side borders drawn inside its bounds.
struct Quad {
    Bounds bounds;
    Corners<Pixels> corner_radii;
    Fill background { transparent_black() };
    Edges<Pixels> border_widths;
    Hsla border_color { transparent_black() };
    BorderStyle border_style { BorderStyle::Solid };

    bool operator==(Quad const&) const = default;
};

// A blurred box shadow; `bounds` already moved by the offset and grown by the spread.
struct Shadow {
    Bounds bounds;
    Corners<Pixels> corner_radii;
    Hsla color;
    Pixels blur_radius { 0 };

    bool operator==(Shadow const&) const = default;
};

struct PathMoveTo {
    Point<Pixels> to;
    bool operator==(PathMoveTo const&) const = default;
};
struct PathLineTo {
    Point<Pixels> to;
    bool operator==(PathLineTo const&) const = default;
};
// A cubic Bézier segment.
struct PathCurveTo {
    Point<Pixels> control_a;
    Point<Pixels> control_b;
    Point<Pixels> to;
    bool operator==(PathCurveTo const&) const = default;
};
struct PathClose {
    bool operator==(PathClose const&) const = default;
};
using PathCommand = std::variant<PathMoveTo, PathLineTo, PathCurveTo, PathClose>;

// A path in window coordinates, built step by step.
class Path {
public:
    Path& move_to(Point<Pixels> to);
    Path& line_to(Point<Pixels> to);
    Path& curve_to(Point<Pixels> control_a, Point<Pixels> control_b, Point<Pixels> to);
    Path& close();

    std::vector<PathCommand> const& commands() const { return m_commands; }
    bool empty() const { return m_commands.empty(); }
    // The box around every point of the path, control points included.
    Bounds bounds() const;
    bool operator==(Path const&) const = default;

private:
    std::vector<PathCommand> m_commands;
};

struct StrokeStyle {
    Pixels width { 1 };
    // Lengths in pixels, on and off alternately; empty draws a solid line.
    std::vector<Pixels> dash_pattern;

    bool operator==(StrokeStyle const&) const = default;
};

// A filled path, or a stroked one when `stroke` is set. A gradient spans the path's bounds.
struct PathPrimitive {
    Path path;
    Fill paint { black() };
    std::optional<StrokeStyle> stroke;

    bool operator==(PathPrimitive const&) const = default;
};

// A font face registered with the text system.
struct FontId {
    std::uint32_t index { 0 };
    bool operator==(FontId const&) const = default;
};

// Shaped glyphs of one font at one size; positions are the glyphs' baseline origins.
struct GlyphRun {
    FontId font;
    Pixels font_size { 16 };
    Hsla color;
    std::vector<std::uint32_t> glyphs;
    std::vector<Point<Pixels>> positions;

    bool operator==(GlyphRun const&) const = default;
};

// Bytes of an asset (an SVG, an encoded picture) under the key that names it, so that painters
// can cache what they make of it.
struct AssetData {
    std::string key;
    std::vector<std::uint8_t> bytes;

    bool operator==(AssetData const&) const = default;
};

// A decoded colour picture, 8-bit RGBA rows without padding, not premultiplied.
struct Image {
    Size<int> size;
    std::vector<std::uint8_t> rgba;

    bool operator==(Image const&) const = default;
};

// A monochrome SVG drawn into `bounds`, every painted pixel taking `color`.
struct MonochromeSprite {
    Bounds bounds;
    std::shared_ptr<AssetData const> svg;
    Hsla color;
    float rotation { 0 }; // radians, clockwise, about the centre of the bounds

    // The same asset object or equal bytes under the same key.
    bool operator==(MonochromeSprite const&) const;
};

// A colour picture scaled into `bounds`: either encoded bytes of an asset or a decoded image.
struct PolychromeSprite {
    Bounds bounds;
    Corners<Pixels> corner_radii;
    std::variant<std::shared_ptr<AssetData const>, std::shared_ptr<Image const>> image;
    float opacity { 1 };

    // The same picture object or equal contents.
    bool operator==(PolychromeSprite const&) const;
};

using PrimitiveKind = std::variant<Quad, Shadow, PathPrimitive, GlyphRun, MonochromeSprite, PolychromeSprite>;

struct Primitive {
    PrimitiveKind kind;
    // Nothing outside this rectangle is drawn; absent when no clip is in force.
    std::optional<Bounds> clip;

    bool operator==(Primitive const&) const = default;
};

struct Scene {
    std::vector<Primitive> primitives;

    void clear() { primitives.clear(); }
};

// The intersection of two rectangles; an empty one when they do not meet.
Bounds intersect(Bounds a, Bounds b);

} // namespace gui

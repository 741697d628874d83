// The per-window GPU renderer: the frame buffer, the scene turned into batches of instance
// records, the atlas pages uploaded as textures, and recovery from a lost context.
#include "gl_renderer.h"

#include "gl_device.h"
#include "gl_shelf_packer.h"
#include "overloaded.h"

#include "../qt/painter.h"

#include <gui/log.h>

#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QOpenGLExtraFunctions>
#include <QPainter>
#include <QStyleHints>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace gui::gl {

namespace {

constexpr std::string_view kLogTarget = "gui::gl::renderer";
// A large finite number stands for an open side, so clip arithmetic needs no special case:
// max(left, -1e9) and min(right, 1e9) leave an area as it was. It must stay far beyond any frame
// size.
constexpr float kNoClip = 1e9f;
// Glyphs are placed at quarters of a device pixel across, whole pixels down.
constexpr int kGlyphPhases = 4;

// Clamps each channel before multiplying, with NaN and infinities turned into 0, so that a broken
// colour draws as nothing instead of spreading NaN through the blending. Full red at half alpha
// gives 0.5, 0, 0, 0.5. The blend function set in draw expects colours in this form.
std::array<float, 4> premultiplied(Hsla color)
{
    auto const rgba = color.to_rgba();
    auto channel = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    float const a = channel(rgba.a);
    return { channel(rgba.r) * a, channel(rgba.g) * a, channel(rgba.b) * a, a };
}

// A colour as an 8-bit frame buffer keeps it once cleared to it.
std::array<float, 4> stored_color(std::array<float, 4> color)
{
    // Rounds to the nearest 255th, half upwards: 0.5 becomes 128 / 255, about 0.502. The backdrop
    // grid has to hold what the frame buffer really stores, or glyph shades would be worked out
    // against a slightly different colour.
    for (auto& channel : color)
        channel = std::round(std::clamp(channel, 0.0f, 1.0f) * 255.0f) / 255.0f;
    return color;
}

// The clip in device pixels, its edges rounded to whole pixels as the Qt painter rounds them.
std::array<float, 4> device_clip(std::optional<Bounds> const& clip, float scale)
{
    // Without a clip the record still carries one, wide open on all four sides, so the code after
    // this point intersects with it unconditionally.
    if (!clip)
        return { -kNoClip, -kNoClip, kNoClip, kNoClip };
    return { std::round(clip->left() * scale), std::round(clip->top() * scale), std::round(clip->right() * scale),
        std::round(clip->bottom() * scale) };
}

std::array<float, 4> device_rect(Bounds const& bounds, float scale)
{
    return { bounds.origin.x * scale, bounds.origin.y * scale, bounds.size.width * scale, bounds.size.height * scale };
}

// Widths that are NaN, infinite or negative count as 0. They go into extents and borders, where
// such a value would make every later comparison useless.
Pixels finite_width(Pixels width)
{
    return std::isfinite(width) ? std::max(0.0f, width) : 0.0f;
}

// The size in whole device pixels at which an icon is rasterised, and so part of its atlas key.
// Each side is at least 1, as a picture with no pixels cannot be made: 15.9 logical pixels at
// scale 1.5 are 23.85 and give 24, while 0.2 gives 1.
Size<int> device_size(Bounds const& bounds, float scale)
{
    return { std::max(1, static_cast<int>(std::lround(bounds.size.width * scale))),
        std::max(1, static_cast<int>(std::lround(bounds.size.height * scale))) };
}

// Written as greater than 0, so a NaN size counts as no area and is left out too.
bool has_area(Bounds const& bounds)
{
    return bounds.size.width > 0 && bounds.size.height > 0;
}

// What the pipelines cannot draw yet is drawn by the Qt painter into an atlas tile: shadows
// (their blur), paths (their coverage and strokes) and dashed borders.
bool is_painted_piece(PrimitiveKind const& kind)
{
    if (std::holds_alternative<Shadow>(kind) || std::holds_alternative<PathPrimitive>(kind))
        return true;
    // A dashed quad is painted whole, its background included, because the test looks at the
    // border style alone. build relies on the same function as paint_pieces, so a primitive is
    // either painted as a piece or turned into records, not both.
    auto const* quad = std::get_if<Quad>(&kind);
    return quad && quad->border_style == BorderStyle::Dashed;
}

// How far a painted piece reaches, in logical pixels.
std::optional<Bounds> piece_extent(PrimitiveKind const& kind)
{
    // Grows the box on all four sides, so its size gains twice the distance. A shadow with a blur
    // of 8 reaches 8 * 3 + 2 = 26 pixels past its bounds; a path with a stroke of 3 reaches 3 * 2
    // + 2 = 8. Whatever lies beyond the extent is cut off, as the tile is no larger than it.
    auto grown = [](Bounds b, Pixels by) {
        return Bounds { { b.origin.x - by, b.origin.y - by }, { b.size.width + 2 * by, b.size.height + 2 * by } };
    };
    return std::visit(overloaded {
                          [&](Shadow const& shadow) -> std::optional<Bounds> {
                              return grown(shadow.bounds, finite_width(shadow.blur_radius) * 3 + 2);
                          },
                          [&](PathPrimitive const& path) -> std::optional<Bounds> {
                              if (path.path.empty())
                                  return std::nullopt;
                              Pixels const width = path.stroke ? finite_width(path.stroke->width) : 0;
                              return grown(path.path.bounds(), width * 2 + 2);
                          },
                          [&](Quad const& quad) -> std::optional<Bounds> { return grown(quad.bounds, 2); },
                          [](auto const&) -> std::optional<Bounds> { return std::nullopt; },
                      },
        kind);
}

Point<Pixels> moved(Point<Pixels> point, Point<Pixels> by)
{
    return { point.x + by.x, point.y + by.y };
}

// Works on its own copy, so the scene is left as it was. A path keeps its position in the points
// of its commands, so it is rebuilt command by command, control points included. Kinds other than
// quads, shadows and paths come back unmoved; is_painted_piece lets none of them get here.
PrimitiveKind translated(PrimitiveKind kind, Point<Pixels> by)
{
    std::visit(overloaded {
                   [&](Quad& quad) { quad.bounds.origin = moved(quad.bounds.origin, by); },
                   [&](Shadow& shadow) { shadow.bounds.origin = moved(shadow.bounds.origin, by); },
                   [&](PathPrimitive& primitive) {
                       Path path;
                       for (auto const& command : primitive.path.commands()) {
                           std::visit(overloaded {
                                          [&](PathMoveTo const& c) { path.move_to(moved(c.to, by)); },
                                          [&](PathLineTo const& c) { path.line_to(moved(c.to, by)); },
                                          [&](PathCurveTo const& c) {
                                              path.curve_to(
                                                  moved(c.control_a, by), moved(c.control_b, by), moved(c.to, by));
                                          },
                                          [&](PathClose const&) { path.close(); },
                                      },
                               command);
                       }
                       primitive.path = std::move(path);
                   },
                   [](auto&) {},
               },
        kind);
    return kind;
}

} // namespace

// One frame's records in batches. A record joins the latest batch of its pipeline and page that
// nothing drawn after that batch overlaps, so that a table's rows of backgrounds and text draw
// in two batches rather than two a row; where records overlap, paint order is kept.
struct GlRenderer::FrameBuilder {
    // Device pixels: left, top, right, bottom.
    using Area = std::array<float, 4>;
    // Each kind is drawn by its own branch in draw. Fills are the cheapest, opaque and on whole
    // pixels; PlainQuads have one colour, square corners and no border; Quads take the rest, with
    // gradients, rounded corners or borders.
    enum class Kind { Quads, PlainQuads, Sprites, Fills };
    // An opaque rectangle on whole device pixels, drawn by clearing it.
    struct FillRecord {
        std::array<int, 4> rect {}; // left, top, right, bottom
        std::array<float, 4> color {};
    };
    // Consecutive work for one pipeline. Only the record vector that fits the kind is filled:
    // fill_records for Fills, quad_records for both quad kinds, sprite_records for Sprites. The
    // texture and the two flags matter for Sprites alone, where they choose the page and one of
    // three programs.
    struct Batch {
        Kind kind { Kind::Quads };
        AtlasTextureId texture;
        bool glyphs { false };
        bool known_backdrop { false };
        Area area { kNoClip, kNoClip, -kNoClip, -kNoClip };
        std::vector<QuadRecord> quad_records;
        std::vector<SpriteRecord> sprite_records;
        std::vector<FillRecord> fill_records;
    };
    struct PieceTile {
        AtlasTile tile;
        Point<int> origin; // device pixels
    };
    // How many batches back a record may move.
    static constexpr std::size_t kLookBack = 16;

    GlRenderer& renderer;
    TextSystem const& text_system;
    float scale;
    // What the frame draws; records wholly outside it are left out.
    Area limit;
    // In paint order: draw goes through them from first to last, and a record may only join an
    // earlier one under the rule in batch_for.
    std::vector<Batch> batches;
    std::unordered_map<std::size_t, PieceTile> pieces; // by primitive index
    // What the records so far leave in the frame buffer, for the glyphs that blend with it; the
    // areas of the glyph run being added, which cover what lies below only once the whole run
    // has asked (a run's glyphs blend with what was there before the run, as the batch's copy
    // of the frame buffer gives them).
    BackdropGrid* backdrop { nullptr };
    std::vector<Area> run_areas;
    // The glyphs of the run being added: their tiles and where each tile's top-left goes.
    struct RunGlyph {
        AtlasTile tile;
        Point<int> at;
    };
    // Filled and emptied by the add for glyph runs and read by add_composed_run. It is a member so
    // that its storage is reused from run to run.
    std::vector<RunGlyph> run_glyphs;
    // The newest pair comes first. The starting keys are -1 in every channel, which no clamped
    // colour equals, so an empty slot never matches in in_gamma.
    std::array<std::pair<std::array<float, 4>, std::array<float, 4>>, 2> gamma_colors { { { { -1, -1, -1, -1 }, {} },
        { { -1, -1, -1, -1 }, {} } } };

    // Strict comparisons: areas that merely share an edge do not overlap. Boxes spanning 0 to 10
    // and 10 to 20 can therefore change places in the drawing order without any pixel changing.
    static bool overlaps(Area const& a, Area const& b)
    {
        return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
    }

    // The result may come out inverted, left beyond right, when the two do not meet. Callers test
    // for that before they use it.
    static Area clipped(Area area, std::array<float, 4> const& clip)
    {
        return { std::max(area[0], clip[0]), std::max(area[1], clip[1]), std::min(area[2], clip[2]),
            std::min(area[3], clip[3]) };
    }

    // Finds the batch a record goes into, or opens a new one at the end. The reference it returns
    // points into the batches vector, so it holds only until the next call.
    Batch& batch_for(Kind kind, AtlasTextureId texture, bool glyphs, Area const& area, bool known_backdrop = false)
    {
        // Anything but a plain fill leaves colours here that are not known in advance, so the grid
        // marks the area as covered. Fills are left out as add_quad enters their exact colour
        // itself, and glyphs because their whole run must first ask what lies below it.
        if (kind != Kind::Fills && !glyphs && backdrop)
            backdrop->cover(area);
        std::optional<std::size_t> found;
        // Walks back from the newest batch, at most kLookBack of them. The match is noted before
        // the overlap test, since a record appended to a batch is still painted after what that
        // batch already holds. The walk goes on past a match, so the oldest one it can reach wins.
        // With batches Fills, Sprites, Fills and a new fill that touches none of them, the first
        // is taken; if it overlaps the Sprites batch, the walk stops there and the last is taken.
        for (std::size_t n = batches.size(), looked = 0; n-- > 0 && looked < kLookBack; ++looked) {
            auto const& batch = batches[n];
            if (batch.kind == kind
                && (kind != Kind::Sprites
                    || (batch.texture == texture && batch.glyphs == glyphs && batch.known_backdrop == known_backdrop)))
                found = n;
            if (overlaps(batch.area, area))
                break;
        }
        if (!found) {
            batches.push_back({ kind, texture, glyphs, known_backdrop, {}, {}, {}, {} });
            found = batches.size() - 1;
        }
        auto& batch = batches[*found];
        // One box around all the batch's records, not a list of them. The overlap test may thus
        // report a hit in a gap between records, which costs an extra batch but never breaks the
        // paint order.
        batch.area = { std::min(batch.area[0], area[0]), std::min(batch.area[1], area[1]),
            std::max(batch.area[2], area[2]), std::max(batch.area[3], area[3]) };
        return batch;
    }

    // Sorts a box into the cheapest way to draw it: a fill, a plain quad, up to four border sides,
    // or the full quad program. The order of the tests matters, as each one takes cases that the
    // later ones would also accept at a higher cost.
    void add_quad(QuadRecord const& record)
    {
        auto const& b = record.bounds;
        // A pixel is added on each side before clipping, so boxes whose soft edges could touch the
        // same pixel count as overlapping and keep their order.
        Area const area = clipped({ b[0] - 1, b[1] - 1, b[0] + b[2] + 1, b[1] + b[3] + 1 }, record.clip);
        if (area[0] >= area[2] || area[1] >= area[3] || !overlaps(area, limit))
            return;
        // An opaque box on whole pixels costs a clear of its pixels.
        auto whole = [](float v) { return std::abs(v - std::round(v)) < 1e-3f; };
        // All four radii must be exactly zero; a single rounded corner sends the box to the full
        // program.
        bool const square = record.radii == std::array<float, 4> {};
        // A border is missing when its colour is transparent or when all four widths are zero.
        // Either is enough, so a transparent border does not keep a box from becoming a fill.
        bool const borderless = record.border_color[3] <= 0 || record.borders == std::array<float, 4> {};
        if (square && borderless && record.stops[2] == 0 && record.color_from[3] >= 1 && whole(b[0]) && whole(b[1])
            && whole(b[0] + b[2]) && whole(b[1] + b[3])) {
            // Clips the rectangle here, once, since a fill record carries no clip. Bounds of 10,
            // 20 with size 30 by 40 and a clip starting at x 15 give 15, 20, 40, 60. Rounding only
            // removes float noise: the edges were found whole within a thousandth, and device_clip
            // rounds the clip.
            std::array<int, 4> rect { static_cast<int>(std::round(std::max(b[0], record.clip[0]))),
                static_cast<int>(std::round(std::max(b[1], record.clip[1]))),
                static_cast<int>(std::round(std::min(b[0] + b[2], record.clip[2]))),
                static_cast<int>(std::round(std::min(b[1] + b[3], record.clip[3]))) };
            if (rect[0] >= rect[2] || rect[1] >= rect[3])
                return;
            Area const filled { static_cast<float>(rect[0]), static_cast<float>(rect[1]), static_cast<float>(rect[2]),
                static_cast<float>(rect[3]) };
            // The batch comes from the exact rectangle instead of the one grown by a pixel, as a
            // fill has no soft edge. Neighbouring fills therefore do not count as overlapping.
            batch_for(Kind::Fills, {}, false, filled).fill_records.push_back({ rect, record.color_from });
            // Enters the colour for the glyphs to come, cut to the part of the frame being drawn
            // because the grid was reset for that part only.
            if (backdrop)
                backdrop->fill(
                    { std::max(rect[0], static_cast<int>(limit[0])), std::max(rect[1], static_cast<int>(limit[1])),
                        std::min(rect[2], static_cast<int>(limit[2])), std::min(rect[3], static_cast<int>(limit[3])) },
                    stored_color(record.color_from));
            return;
        }
        if (square && borderless && record.stops[2] == 0) {
            batch_for(Kind::PlainQuads, {}, false, area).quad_records.push_back(record);
            return;
        }
        // A square box's borders are drawn side by side, so that its inside costs nothing; each
        // side is a plain box (a clear where it is opaque on whole pixels).
        if (square && record.color_from[3] <= 0 && record.stops[2] == 0 && !borderless) {
            auto const& w = record.borders;
            float const left = b[0], top = b[1], right = b[0] + b[2], bottom = b[1] + b[3];
            // Adds one side as a box of its own through add_quad. The piece has neither border
            // widths nor a border colour, so it counts as borderless and the recursion ends after
            // one step, in a fill or a plain quad. Sides without width or height are left out.
            auto side = [&](float x0, float y0, float x1, float y1) {
                if (x1 <= x0 || y1 <= y0)
                    return;
                QuadRecord piece = record;
                piece.bounds = { x0, y0, x1 - x0, y1 - y0 };
                piece.borders = {};
                piece.color_from = record.border_color;
                piece.border_color = {};
                add_quad(piece);
            };
            // Top and bottom take the full width, corners included, and the left and right sides
            // run between them, so a translucent border is not blended twice in its corners. A box
            // of 100 by 50 with borders of 1 gives rows 0 to 1 and 49 to 50, and sides from 1 to
            // 49. The max keeps the bottom side from starting above the end of the top one: with
            // height 10 and two widths of 8, the top is 0 to 8 and the bottom 8 to 10.
            float const inner_top = std::min(bottom, top + w[0]);
            float const inner_bottom = std::max(inner_top, bottom - w[2]);
            side(left, top, right, inner_top);
            side(left, inner_bottom, right, bottom);
            side(left, inner_top, std::min(right, left + w[3]), inner_bottom);
            side(std::max(left, right - w[1]), inner_top, right, inner_bottom);
            return;
        }
        batch_for(Kind::Quads, {}, false, area).quad_records.push_back(record);
    }

    // Puts a sprite into its batch and, for glyphs, first decides how they blend: with shades
    // worked out for a known colour below, or with a copy of the frame buffer. That choice is part
    // of the batch's identity, so the two kinds of glyph never share a draw.
    void add_sprite(AtlasTextureId texture, SpriteRecord const& record, bool glyphs)
    {
        auto const& t = record.target;
        // A rotated sprite reaches as far as its diagonal; a glyph's tile has a pixel of room
        // more than its ink on every side.
        float const reach = record.rotation[0] != 0 ? std::max(t[2], t[3]) / 2 : (glyphs ? -1.0f : 0.0f);
        Area const area
            = clipped({ t[0] - reach, t[1] - reach, t[0] + t[2] + reach, t[1] + t[3] + reach }, record.clip);
        if (area[0] >= area[2] || area[1] >= area[3] || !overlaps(area, limit))
            return;
        if (!glyphs) {
            batch_for(Kind::Sprites, texture, false, area).sprite_records.push_back(record);
            return;
        }
        // Only what the frame draws of the glyph blends.
        Area const drawn = clipped(area, limit);
        run_areas.push_back(drawn);
        std::optional<int> shades;
        if (auto const below = backdrop ? backdrop->color_under(drawn) : std::nullopt) {
            // Over an opaque pixel an opaque colour blends in the gamma's space: the colour below
            // goes there once, with the shades.
            GlyphShades::Key key { record.color, record.radii, *below };
            // An alpha of 2 marks a colour below that is already in the gamma's space. Real alphas
            // end at 1, so such a key cannot be taken for one whose colour still has to be
            // converted.
            if ((*below)[3] >= 0.999f && record.color[3] >= 0.999f) {
                key.below = in_gamma(*below);
                key.below[3] = 2;
            }
            // With no row left for them the glyph blends with a copy of what lies below.
            shades = renderer.m_glyph_shades.row(key, renderer.m_text_gamma);
        }
        auto& batch = batch_for(Kind::Sprites, texture, true, area, shades.has_value());
        // The record is cut to its clip only now, after the area and the shades were worked out
        // from the whole tile. The row of shades then goes into the backdrop slot, where the
        // shaded glyph program looks for it.
        batch.sprite_records.push_back(clipped_glyph(record));
        if (shades)
            batch.sprite_records.back().backdrop = { static_cast<float>(*shades), 0, 0, 0 };
    }

    // A glyph's tile and its texels cut to its clip: both lie on whole pixels, a texel to a
    // pixel, so the cut is the clip's test at every pixel done once.
    static SpriteRecord clipped_glyph(SpriteRecord record)
    {
        auto& t = record.target;
        // A tile at x 10 with width 8 and a clip starting at 13 becomes a target at 13 with width
        // 5, and its texels start 3 further right. Moving the target without the texels would
        // shift the letter inside its clip. A tile wholly outside gets size 0, not a negative one.
        float const left = std::max(t[0], record.clip[0]), top = std::max(t[1], record.clip[1]);
        float const right = std::min(t[0] + t[2], record.clip[2]), bottom = std::min(t[1] + t[3], record.clip[3]);
        record.texels = { record.texels[0] + (left - t[0]), record.texels[1] + (top - t[1]),
            std::max(0.0f, right - left), std::max(0.0f, bottom - top) };
        t = { left, top, record.texels[2], record.texels[3] };
        return record;
    }

    // A colour's channels raised to the text gamma; a run's glyphs and the clears below them
    // repeat a few colours, so the last two are kept.
    std::array<float, 4> in_gamma(std::array<float, 4> const& color)
    {
        for (auto const& [from, to] : gamma_colors)
            if (from == color)
                return to;
        // Only the three colour channels are raised; alpha is coverage and stays linear. The
        // values are premultiplied, so they lie between 0 and 1 and pow is defined for them.
        float const gamma = renderer.m_text_gamma;
        std::array<float, 4> const raised { std::pow(color[0], gamma), std::pow(color[1], gamma),
            std::pow(color[2], gamma), color[3] };
        gamma_colors[1] = gamma_colors[0];
        gamma_colors[0] = { color, raised };
        return raised;
    }

    // The common end of all sprites: fills a record from a tile and hands it to add_sprite. The
    // target is in device pixels and the texels are in pixels of the page, so a picture may be
    // stretched, while glyphs and painted pieces pass a target of exactly the tile's size.
    void add_tile(AtlasTile const& tile, std::array<float, 4> target, std::array<float, 4> color,
        std::optional<Bounds> const& clip, std::array<float, 4> radii = {}, float rotation = 0, bool glyphs = false)
    {
        // Glyphs have no corners: the slot carries their colour in the text gamma's space.
        if (glyphs)
            radii = in_gamma(color);
        SpriteRecord record;
        record.target = target;
        record.texels = { static_cast<float>(tile.bounds.origin.x), static_cast<float>(tile.bounds.origin.y),
            static_cast<float>(tile.bounds.size.width), static_cast<float>(tile.bounds.size.height) };
        record.color = color;
        record.clip = device_clip(clip, scale);
        record.radii = radii;
        record.rotation = { rotation, 0, 0, 0 };
        add_sprite(tile.texture_id, record, glyphs);
    }

    // Turns a quad into a record in device pixels and lets add_quad choose how it is drawn. The
    // stops' third value stays 0 for a plain colour; add_quad reads it to tell the two backgrounds
    // apart.
    void add(Quad const& quad, std::optional<Bounds> const& clip)
    {
        if (!has_area(quad.bounds))
            return;
        QuadRecord record;
        record.bounds = device_rect(quad.bounds, scale);
        record.clip = device_clip(clip, scale);
        // The radii are fitted to the box in logical pixels and scaled afterwards, together with
        // the bounds, so the corners keep their shape at every scale.
        auto const radii = fitted_radii(quad.corner_radii, QSizeF(quad.bounds.size.width, quad.bounds.size.height));
        record.radii = { radii.top_left * scale, radii.top_right * scale, radii.bottom_right * scale,
            radii.bottom_left * scale };
        record.borders = { finite_width(quad.border_widths.top) * scale, finite_width(quad.border_widths.right) * scale,
            finite_width(quad.border_widths.bottom) * scale, finite_width(quad.border_widths.left) * scale };
        record.border_color = premultiplied(quad.border_color);
        if (auto const* color = std::get_if<Hsla>(&quad.background)) {
            record.color_from = premultiplied(*color);
        } else {
            auto const& gradient = std::get<LinearGradient>(quad.background);
            // The gradient's line as the painter draws it: 0 degrees up, clockwise, as long as
            // the box's extent along it.
            double const angle = (std::isfinite(gradient.angle) ? gradient.angle : 180.0) * std::numbers::pi / 180.0;
            double const dx = std::sin(angle), dy = -std::cos(angle);
            // The box's extent along the direction. At 90 degrees dx is 1 and dy about 0, so a box
            // of 200 by 100 has a length of 200, starts at its left edge's middle and gets a
            // direction of 1 / 200. The offset from the start times that direction runs from 0 to
            // 1 across the box: 50 pixels in, it is 0.25. The lower limit on the device length
            // keeps the division from being one by zero.
            double const length = std::abs(quad.bounds.size.width * dx) + std::abs(quad.bounds.size.height * dy);
            double const cx = quad.bounds.origin.x + quad.bounds.size.width / 2.0;
            double const cy = quad.bounds.origin.y + quad.bounds.size.height / 2.0;
            double const device_length = std::max(length * scale, 1e-6);
            record.gradient = { static_cast<float>((cx - dx * length / 2) * scale),
                static_cast<float>((cy - dy * length / 2) * scale), static_cast<float>(dx / device_length),
                static_cast<float>(dy / device_length) };
            // Stops are held between 0 and 1, a non-finite one counts as 0, and the second never
            // lies before the first: 0.6 and 0.4 become 0.6 and 0.6, a hard edge.
            auto stop = [](float p) { return std::isfinite(p) ? std::clamp(p, 0.0f, 1.0f) : 0.0f; };
            float const from = stop(gradient.from.percentage);
            record.stops = { from, std::max(from, stop(gradient.to.percentage)), 1, 0 };
            record.color_from = premultiplied(gradient.from.color);
            record.color_to = premultiplied(gradient.to.color);
        }
        // Dropped only when both gradient ends and the border are transparent. For a plain colour
        // color_to is all zero, so the test comes down to the background and the border.
        if (record.color_from[3] <= 0 && record.color_to[3] <= 0 && record.border_color[3] <= 0)
            return;
        add_quad(record);
    }

    // Turns a run into sprites in three steps: find or rasterise each glyph's tile, compose the
    // tiles into one sprite or add them one by one, and last mark the run's areas as covered. The
    // size test is written so that a NaN font size returns as well.
    void add(GlyphRun const& run, std::optional<Bounds> const& clip)
    {
        if (run.glyphs.empty() || !(run.font_size > 0))
            return;
        auto const color = premultiplied(run.color);
        if (color[3] <= 0)
            return;
        Pixels const pixel_size = run.font_size * scale;
        // The font at the run's own size drawn through the scale, as the painter draws it.
        QRawFont const* font = renderer.m_caches->fonts.font(text_system, run.font, run.font_size);
        if (!font)
            return;
        // The two lists may differ in length; a glyph without a position is not drawn.
        auto const count = std::min(run.glyphs.size(), run.positions.size());
        run_glyphs.clear();
        for (std::size_t i = 0; i < count; ++i) {
            double const x = run.positions[i].x * scale;
            // Splits x into a whole pixel and a quarter. At 10.6 the whole part is 10 and 0.6 * 4
            // = 2.4 gives phase 2, so the glyph is drawn at 10.5. floor, unlike a cast, keeps the
            // fraction positive left of the frame: -0.3 gives -1 and phase 2. The clamp guards
            // against a fraction that is not a number between 0 and 1.
            double const whole_x = std::floor(x);
            int const phase = std::clamp(static_cast<int>((x - whole_x) * kGlyphPhases), 0, kGlyphPhases - 1);
            double const y = std::round(run.positions[i].y * scale);
            // The size is kept in 64ths of a device pixel, so nearly equal float sizes share a
            // tile: 13 at scale 1.5 is 19.5 and gives 1248. The phase is in the key because each
            // quarter has its own raster.
            GlyphKey const glyph_key { run.font.index, std::llround(pixel_size * 64.0), run.glyphs[i],
                static_cast<std::uint8_t>(phase) };
            // This map spares a search of the atlas for glyphs already met and also keeps their
            // offset. The offset is written only while rasterise_glyph runs, so an atlas that
            // still held the tile would leave it unset. The map and the atlas's glyphs must
            // therefore be dropped together, as draw does when the atlas reports them invalidated.
            auto known = renderer.m_glyph_tiles.find(glyph_key);
            if (known == renderer.m_glyph_tiles.end()) {
                AtlasKey const key = glyph_key;
                Point<int> offset;
                auto const tile = tile_for(key, "a glyph", [&] { return rasterise_glyph(*font, key, phase, offset); });
                if (!tile)
                    continue;
                known = renderer.m_glyph_tiles.emplace(glyph_key, GlyphTile { *tile, offset }).first;
            }
            auto const& [tile, offset] = known->second;
            run_glyphs.push_back({ tile, { static_cast<int>(whole_x) + offset.x, static_cast<int>(y) + offset.y } });
        }
        if (!add_composed_run(color, clip))
            for (auto const& [tile, at] : run_glyphs)
                add_tile(tile,
                    { static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(tile.bounds.size.width),
                        static_cast<float>(tile.bounds.size.height) },
                    color, clip, {}, 0, true);
        // Now that the whole run has looked at what lies below, its areas become unknown to later
        // records. The list is emptied for the next run even when there is no grid.
        if (backdrop)
            for (auto const& area : run_areas)
                backdrop->cover(area);
        run_areas.clear();
    }

    // The run's glyphs composed into one tile of the frame's text run page and added as one
    // sprite; false when the run is drawn glyph by glyph (a lone glyph, a glyph not of a
    // coverage page, no room left on the page).
    bool add_composed_run(std::array<float, 4> const& color, std::optional<Bounds> const& clip)
    {
        if (run_glyphs.size() < 2)
            return false;
        // The box around all tiles starts inverted, so the first glyph sets all four edges. A tile
        // from a page that is not monochrome ends the attempt before anything is placed.
        int left = std::numeric_limits<int>::max(), top = left;
        int right = std::numeric_limits<int>::min(), bottom = right;
        for (auto const& [tile, at] : run_glyphs) {
            if (tile.texture_id.kind != AtlasTextureKind::Monochrome)
                return false;
            left = std::min(left, at.x);
            top = std::min(top, at.y);
            right = std::max(right, at.x + tile.bounds.size.width);
            bottom = std::max(bottom, at.y + tile.bounds.size.height);
        }
        Size<int> const size { right - left, bottom - top };
        auto& page = renderer.m_text_runs;
        auto const spot = page.place(size);
        if (!spot)
            return false;
        // A run's glyphs lie on a page or two of the atlas: each page is opened once.
        for (std::size_t first = 0; first < run_glyphs.size(); ++first) {
            auto const id = run_glyphs[first].tile.texture_id;
            bool seen = false;
            for (std::size_t i = 0; i < first && !seen; ++i)
                seen = run_glyphs[i].tile.texture_id == id;
            if (seen)
                continue;
            renderer.m_atlas->with_page(id, [&](AtlasPage const* atlas_page) {
                if (!atlas_page)
                    return;
                for (std::size_t i = first; i < run_glyphs.size(); ++i) {
                    auto const& [tile, at] = run_glyphs[i];
                    if (!(tile.texture_id == id))
                        continue;
                    auto const& b = tile.bounds;
                    // Each glyph keeps its place within the run: with the run's left at 10, a
                    // glyph at 17 and a spot at x 100, it is laid at 107. The source is the tile's
                    // first byte, row times page width plus column, at one byte a texel; the page
                    // width is passed as the stride from row to row.
                    page.lay({ spot->x + at.x - left, spot->y + at.y - top },
                        atlas_page->texels.data()
                            + static_cast<std::size_t>(b.origin.y) * static_cast<std::size_t>(atlas_page->size.width)
                            + static_cast<std::size_t>(b.origin.x),
                        b.size, atlas_page->size.width);
                }
            });
        }
        ++renderer.m_stats.composed_runs;
        // The composed run looks like any other glyph tile from here on. Its texture id is a
        // special one that page_texture answers with the text run texture instead of asking the
        // atlas.
        AtlasTile run_tile;
        run_tile.texture_id = kTextRunTexture;
        run_tile.bounds = { *spot, size };
        add_tile(run_tile,
            { static_cast<float>(left), static_cast<float>(top), static_cast<float>(size.width),
                static_cast<float>(size.height) },
            color, clip, {}, 0, true);
        return true;
    }

    // The glyph's coverage drawn by Qt at the phase, with a pixel of room on every side; `offset`
    // is where the tile's top-left lies from the glyph's origin.
    GlResult<std::optional<AtlasPixels>> rasterise_glyph(
        QRawFont const& font, AtlasKey const& key, int phase, Point<int>& offset)
    {
        auto const glyph = std::get<GlyphKey>(key).glyph;
        QRectF const logical_box = font.boundingRect(glyph);
        // A glyph without ink, such as a space, gives an empty value and not an error, so tile_for
        // logs nothing and the caller goes on to the next glyph.
        if (logical_box.isEmpty())
            return std::optional<AtlasPixels> {};
        QRectF const box(logical_box.topLeft() * scale, logical_box.size() * scale);
        // The right side gets one pixel more than the others because the phase can move the ink by
        // up to three quarters of a pixel. A box from 0.3 to 7.2 runs from -1 to 10, a tile 11
        // wide.
        int const left = static_cast<int>(std::floor(box.left())) - 1;
        int const top = static_cast<int>(std::floor(box.top())) - 1;
        int const right = static_cast<int>(std::ceil(box.right())) + 2;
        int const bottom = static_cast<int>(std::ceil(box.bottom())) + 1;
        QImage image(right - left, bottom - top, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            painter.setPen(Qt::white);
            painter.scale(scale, scale);
            QGlyphRun run;
            run.setRawFont(font);
            quint32 const index = glyph;
            // The painter is scaled, so the position is given in device pixels divided by the
            // scale. Taking away left and top moves the glyph's origin to where it lies inside the
            // tile, and the phase adds its quarter.
            QPointF const position((static_cast<double>(phase) / kGlyphPhases - left) / scale, -top / scale);
            run.setRawData(&index, &position, 1);
            painter.drawGlyphRun(QPointF(0, 0), run);
        }
        offset = { left, top };
        return std::optional<AtlasPixels>(rows_of(image, QImage::Format_Alpha8, 1));
    }

    void add(MonochromeSprite const& sprite, std::optional<Bounds> const& clip)
    {
        if (!sprite.svg || !has_area(sprite.bounds))
            return;
        auto const color = premultiplied(sprite.color);
        if (color[3] <= 0)
            return;
        auto const size = device_size(sprite.bounds, scale);
        // The icon is drawn in white and only its alpha kept, so the tile is pure coverage and the
        // colour goes into the record. One tile thus serves an icon of a given size in every
        // colour.
        auto const tile = tile_for(SvgKey { sprite.svg->key, size }, "an icon", [&] {
            return pixels_of(
                renderer.m_caches->sprites.monochrome(sprite.svg, QSize(size.width, size.height), Qt::white),
                QImage::Format_Alpha8, 1);
        });
        if (!tile)
            return;
        float const rotation = std::isfinite(sprite.rotation) ? sprite.rotation : 0.0f;
        add_tile(*tile, device_rect(sprite.bounds, scale), color, clip, {}, rotation);
    }

    // The key's tile, built when the atlas has none; nothing (logged) when it cannot be made.
    std::optional<AtlasTile> tile_for(AtlasKey const& key, std::string_view what, GlAtlas::Build const& build)
    {
        // Three outcomes: an error is logged and becomes nothing, an empty value from the build
        // passes through silently, and a tile is returned. Callers just skip what they have no
        // tile for, so one failed picture does not end the frame.
        auto tile = renderer.m_atlas->get_or_insert_with(key, build);
        if (!tile) {
            log(LogLevel::Error, kLogTarget, std::string(what) + " is not drawn: " + tile.error());
            return std::nullopt;
        }
        return *tile;
    }

    // The image's rows in `format`, `bytes_per_pixel` a pixel, without padding; nothing for a
    // null image.
    static GlResult<std::optional<AtlasPixels>> pixels_of(
        QImage const& image, QImage::Format format, std::size_t bytes_per_pixel)
    {
        if (image.isNull())
            return std::optional<AtlasPixels> {};
        return std::optional<AtlasPixels>(rows_of(image, format, bytes_per_pixel));
    }

    // The image's rows in `format`, `bytes_per_pixel` a pixel, without padding.
    static AtlasPixels rows_of(QImage const& image, QImage::Format format, std::size_t bytes_per_pixel)
    {
        QImage const converted = image.convertToFormat(format);
        AtlasPixels pixels { { converted.width(), converted.height() }, {} };
        auto const row = static_cast<std::size_t>(converted.width()) * bytes_per_pixel;
        pixels.bytes.resize(row * static_cast<std::size_t>(converted.height()));
        // Qt may pad its scan lines, so the rows are copied one by one into a tight buffer, the
        // layout AtlasPixels is given everywhere here. An 11 pixel wide coverage image has rows of
        // 11 bytes here and of 12 in a QImage.
        for (int y = 0; y < converted.height(); ++y)
            std::memcpy(pixels.bytes.data() + static_cast<std::size_t>(y) * row, converted.constScanLine(y), row);
        return pixels;
    }

    void add(PolychromeSprite const& sprite, std::optional<Bounds> const& clip)
    {
        if (!has_area(sprite.bounds) || !(sprite.opacity > 0))
            return;
        ImageKey key;
        // Runs only if the atlas has to build the tile, so a picture that is already there is not
        // decoded again.
        std::function<QImage()> picture;
        if (auto const* asset = std::get_if<std::shared_ptr<AssetData const>>(&sprite.image)) {
            if (!*asset)
                return;
            key.asset = (*asset)->key;
            picture = [&, asset] { return renderer.m_caches->sprites.decoded(*asset); };
        } else {
            auto const& decoded = std::get<std::shared_ptr<Image const>>(sprite.image);
            // The buffer must hold at least width * height * 4 bytes, since the QImage below reads
            // it in place without knowing its size. The product is taken in size_t, which keeps
            // large dimensions from overflowing an int.
            if (!decoded || decoded->size.width <= 0 || decoded->size.height <= 0
                || decoded->rgba.size() < static_cast<std::size_t>(decoded->size.width)
                        * static_cast<std::size_t>(decoded->size.height) * 4)
                return;
            key.image = decoded.get();
            // Captures the shared pointer itself, so the pixels outlive the QImage that only
            // borrows them. pixels_of converts that image into bytes of its own before the lambda
            // goes away.
            picture = [decoded] {
                return QImage(decoded->rgba.data(), decoded->size.width, decoded->size.height, decoded->size.width * 4,
                    QImage::Format_RGBA8888);
            };
        }
        auto const tile = tile_for(
            key, "a picture", [&] { return pixels_of(picture(), QImage::Format_RGBA8888_Premultiplied, 4); });
        if (!tile)
            return;
        auto const radii
            = fitted_radii(sprite.corner_radii, QSizeF(sprite.bounds.size.width, sprite.bounds.size.height));
        // A picture keeps its own colours, so the record's colour is zero except for alpha, which
        // carries the opacity, cut at 1.
        add_tile(*tile, device_rect(sprite.bounds, scale), { 0, 0, 0, std::min(1.0f, sprite.opacity) }, clip,
            { radii.top_left * scale, radii.top_right * scale, radii.bottom_right * scale, radii.bottom_left * scale });
    }

    // Draws every painted piece of the scene with the Qt painter into a scratch image, a
    // shelf of pieces at a time, and stores each as a tile.
    void paint_pieces(Scene const& scene, Size<int> target)
    {
        struct Piece {
            std::size_t index { 0 };
            QRect device;
        };
        std::vector<Piece> wanted;
        // Only what the frame draws: the frame buffer, or the part of it drawn.
        Bounds const shown { { std::max(0.0f, limit[0]) / scale, std::max(0.0f, limit[1]) / scale },
            { (std::min(static_cast<float>(target.width), limit[2]) - std::max(0.0f, limit[0])) / scale,
                (std::min(static_cast<float>(target.height), limit[3]) - std::max(0.0f, limit[1])) / scale } };
        if (!has_area(shown))
            return;
        for (std::size_t i = 0; i < scene.primitives.size(); ++i) {
            auto const& primitive = scene.primitives[i];
            if (!is_painted_piece(primitive.kind))
                continue;
            auto extent = piece_extent(primitive.kind);
            if (!extent)
                continue;
            // A piece is cut to the part drawn and to its own clip before it gets any room. A
            // shadow reaching far outside the window thus takes up only its visible pixels, and
            // one wholly outside gets no tile.
            Bounds area = intersect(*extent, shown);
            if (primitive.clip)
                area = intersect(area, *primitive.clip);
            if (!has_area(area))
                continue;
            // Rounded outwards so that partly covered pixels at the edges are kept. The QRect made
            // from two points includes its last pixel, hence the - 1: 10 to 15 covers pixels 10 to
            // 14 and is 5 wide.
            int const left = static_cast<int>(std::floor(area.left() * scale));
            int const top = static_cast<int>(std::floor(area.top() * scale));
            int const right = static_cast<int>(std::ceil(area.right() * scale));
            int const bottom = static_cast<int>(std::ceil(area.bottom() * scale));
            if (right > left && bottom > top)
                wanted.push_back({ i, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) });
        }
        if (wanted.empty())
            return;
        int const width = std::max(256, target.width);
        int const height = std::max(256, std::min(2048, target.height));
        std::size_t next = 0;
        // Kept from frame to frame: a new image would cost its pages again every frame.
        auto& scratch = renderer.m_scratch;
        if (!scratch || scratch->width() != width || scratch->height() != height)
            scratch = std::make_unique<QImage>(width, height, QImage::Format_RGBA8888_Premultiplied);
        // Each round packs as many pieces as fit, paints them together and copies them out, after
        // which the scratch image is free again. next moves on in every round, either past the
        // pieces placed or past one that does not fit even an empty image, so the loop ends.
        while (next < wanted.size()) {
            ShelfPacker packer({ width, height });
            Scene chunk;
            std::vector<std::pair<Piece, Point<int>>> placed;
            for (; next < wanted.size(); ++next) {
                auto const& piece = wanted[next];
                auto const spot = packer.allocate({ piece.device.width(), piece.device.height() });
                if (!spot)
                    break;
                auto const& primitive = scene.primitives[piece.index];
                // The shift is a whole number of device pixels turned into logical ones, so the
                // piece keeps its position within a pixel and its antialiasing. At scale 2, a
                // piece at 300, 40 with a spot at 10, 0 moves by -145, -20.
                Point<Pixels> const by { (spot->origin.x - piece.device.left()) / scale,
                    (spot->origin.y - piece.device.top()) / scale };
                Bounds const spot_bounds { { spot->origin.x / scale, spot->origin.y / scale },
                    { piece.device.width() / scale, piece.device.height() / scale } };
                // Every piece is clipped to its spot, even if the primitive has no clip.
                // Neighbours lie side by side in the scratch image, and a blur running over the
                // edge would show up in the next tile. The primitive's own clip moves along with
                // it.
                std::optional<Bounds> clip = spot_bounds;
                if (primitive.clip)
                    clip = intersect(Bounds { moved(primitive.clip->origin, by), primitive.clip->size }, spot_bounds);
                chunk.primitives.push_back({ translated(primitive.kind, by), clip });
                placed.emplace_back(piece, spot->origin);
            }
            if (placed.empty()) {
                ++next; // wider or taller than the scratch image
                continue;
            }
            {
                QPainter painter(scratch.get());
                // Only the spots are cleared: the pieces are cut to them.
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                for (auto const& [piece, spot] : placed)
                    painter.fillRect(QRect(QPoint(spot.x, spot.y), piece.device.size()), Qt::transparent);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                paint_scene(painter, chunk, text_system, *renderer.m_caches, scale);
            }
            for (auto const& [piece, spot] : placed)
                store_piece(*scratch, piece.index, piece.device, spot);
        }
    }

    // Copies the piece's rectangle out of the wider scratch image, row by row at 4 bytes a pixel.
    // The key is a fresh number each time, so the atlas never finds an older tile for it; draw
    // removes these tiles again at the end of the frame. The origin kept beside the tile is where
    // add_piece puts it in the frame.
    void store_piece(QImage const& scratch, std::size_t index, QRect device, Point<int> spot)
    {
        PaintedKey const key { renderer.m_next_painted++ };
        auto tile = renderer.m_atlas->get_or_insert_with(key, [&]() -> GlResult<std::optional<AtlasPixels>> {
            AtlasPixels pixels { { device.width(), device.height() }, {} };
            auto const row = static_cast<std::size_t>(device.width()) * 4;
            pixels.bytes.resize(row * static_cast<std::size_t>(device.height()));
            for (int y = 0; y < device.height(); ++y)
                std::memcpy(pixels.bytes.data() + static_cast<std::size_t>(y) * row,
                    scratch.constScanLine(spot.y + y) + static_cast<std::size_t>(spot.x) * 4, row);
            return std::optional<AtlasPixels>(std::move(pixels));
        });
        if (tile && *tile)
            pieces[index] = { **tile, { device.left(), device.top() } };
        else if (!tile)
            log(LogLevel::Error, kLogTarget, "a painted piece is not drawn: " + tile.error());
    }

    void add_piece(std::size_t index)
    {
        auto found = pieces.find(index);
        if (found == pieces.end())
            return;
        auto const& [tile, origin] = found->second;
        // The clip, colours and opacity were already applied when the piece was painted, so it is
        // drawn unclipped, with full alpha, pixel for pixel.
        add_tile(tile,
            { static_cast<float>(origin.x), static_cast<float>(origin.y), static_cast<float>(tile.bounds.size.width),
                static_cast<float>(tile.bounds.size.height) },
            { 0, 0, 0, 1 }, std::nullopt);
    }

    // Paints the pieces first, since their tiles must exist when the loop reaches them, then adds
    // all primitives in scene order. Overlaps are settled by that order, so a painted piece is
    // added at its own place in it and not up front.
    void build(Scene const& scene, Size<int> target)
    {
        paint_pieces(scene, target);
        for (std::size_t i = 0; i < scene.primitives.size(); ++i) {
            auto const& primitive = scene.primitives[i];
            if (primitive.clip && !has_area(*primitive.clip))
                continue;
            if (is_painted_piece(primitive.kind)) {
                add_piece(i);
                continue;
            }
            std::visit(overloaded {
                           [&](Quad const& quad) { add(quad, primitive.clip); },
                           [&](GlyphRun const& run) { add(run, primitive.clip); },
                           [&](MonochromeSprite const& sprite) { add(sprite, primitive.clip); },
                           [&](PolychromeSprite const& sprite) { add(sprite, primitive.clip); },
                           [](auto const&) {},
                       },
                primitive.kind);
        }
    }
};

GlRenderer::GlRenderer(std::shared_ptr<GlDevice> device)
    : m_device(std::move(device))
    , m_atlas(std::make_shared<GlAtlas>())
    , m_caches(std::make_unique<PainterCaches>())
{
}

// GL names mean something only in the context that made them. After a loss or a recreation the
// same numbers may belong to another renderer's objects, so they are deleted only while the
// generation still matches.
GlRenderer::~GlRenderer()
{
    if (m_device && !m_device->is_lost() && m_device->make_current() && m_generation == m_device->generation())
        drop_objects();
}

// The pipelines and the frame buffer are made here, so a failure shows up before the first draw.
// If a step fails, the unique pointer destroys the renderer, which frees whatever had been made by
// then.
GlResult<std::unique_ptr<GlRenderer>> GlRenderer::create(std::shared_ptr<GlDevice> device)
{
    if (!device)
        return gl_fail("creating the GL renderer: devices missing");
    std::unique_ptr<GlRenderer> renderer(new GlRenderer(std::move(device)));
    // The gamma the Qt painter blends text with over opaque pixels.
    if (auto const* hints = QGuiApplication::styleHints(); hints && hints->fontSmoothingGamma() > 0)
        renderer->m_text_gamma = static_cast<float>(hints->fontSmoothingGamma());
    if (!renderer->m_device->make_current())
        return gl_fail("creating the GL renderer: the context cannot be made current");
    if (auto made = renderer->make_objects(); !made)
        return gl_fail(in_context("creating the GL renderer", made.error()));
    return renderer;
}

// Needs the context to be current. The generation is stored as soon as the pipelines exist and
// before the target is made, so a failed target alone does not look like a lost context: draw then
// only tries the target again.
GlResult<void> GlRenderer::make_objects()
{
    auto pipelines = GlPipelines::create(*m_device);
    if (!pipelines)
        return gl_fail(in_context("creating the render pipelines", pipelines.error()));
    m_pipelines = std::move(*pipelines);
    m_generation = m_device->generation();
    return make_target();
}

// The caller must have made the right context current. Names are set to 0 after deletion, so
// calling it twice does no harm, and the textures made on first use come back when they are next
// asked for.
void GlRenderer::drop_objects()
{
    auto& gl = m_device->functions();
    if (m_pipelines)
        m_pipelines->destroy(gl);
    m_pipelines.reset();
    for (auto& [id, page] : m_textures)
        gl.glDeleteTextures(1, &page.texture);
    m_textures.clear();
    if (m_text_run_texture)
        gl.glDeleteTextures(1, &m_text_run_texture);
    m_text_run_texture = 0;
    if (m_shades_texture)
        gl.glDeleteTextures(1, &m_shades_texture);
    m_shades_texture = 0;
    drop_target();
    m_target_valid = false;
}

void GlRenderer::drop_target()
{
    auto& gl = m_device->functions();
    if (m_framebuffer)
        gl.glDeleteFramebuffers(1, &m_framebuffer);
    if (m_color)
        gl.glDeleteTextures(1, &m_color);
    if (m_backdrop)
        gl.glDeleteTextures(1, &m_backdrop);
    m_framebuffer = 0;
    m_color = 0;
    m_backdrop = 0;
}

// Makes two textures of the frame's size: one is the frame buffer's colour, the other receives
// copies of it for glyphs to read, as GL does not define sampling a texture that is being drawn
// into. The old pair is dropped first.
GlResult<void> GlRenderer::make_target()
{
    drop_target();
    auto& gl = m_device->functions();
    auto const make_texture = [&](GLuint& texture) {
        gl.glGenTextures(1, &texture);
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_size.width, m_size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Nearest filtering also makes the texture usable at all: the default minifying filter
        // expects mipmaps, which are never made here.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    };
    make_texture(m_backdrop);
    make_texture(m_color);
    gl.glGenFramebuffers(1, &m_framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
    ++m_targets_made;
    // The new texture has no defined contents, so the next draw must ignore its `within` and paint
    // the whole frame.
    m_target_fresh = true;
    m_target_valid = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!m_target_valid)
        return gl_fail("the frame buffer of " + std::to_string(m_size.width) + "x" + std::to_string(m_size.height)
            + " is incomplete");
    return {};
}

// Keeps the size even when there is no usable context, so that draw can make the target at the
// right size later. Both sides are at least 1, as a minimised window may report 0 and an empty
// texture gives no complete frame buffer.
void GlRenderer::resize(int width, int height)
{
    Size<int> const size { std::max(1, width), std::max(1, height) };
    if (size == m_size)
        return;
    m_size = size;
    if (m_device->is_lost() || !m_device->make_current() || m_generation != m_device->generation()) {
        m_target_valid = false; // the next frame makes the context and the target again
        return;
    }
    if (auto made = make_target(); !made)
        log(LogLevel::Error, kLogTarget,
            "Failed to resize renderer, it is made again at the next frame: " + made.error());
}

// Forgets the old names, makes the context again if that is still needed, and rebuilds the
// objects. When another renderer sharing the device has already recreated the context, it can be
// made current and recreate is skipped; doing it again would take that renderer's new objects
// away.
GlResult<void> GlRenderer::recover()
{
    // The objects went with the old context; only their names are forgotten here.
    m_pipelines.reset();
    m_textures.clear();
    m_text_run_texture = 0;
    m_shades_texture = 0;
    m_framebuffer = 0;
    m_color = 0;
    m_backdrop = 0;
    m_target_valid = false;
    if (m_device->is_lost() || !m_device->make_current()) {
        if (auto made = m_device->recreate(); !made)
            return gl_fail(in_context("recovering from a lost GL context", made.error()));
    }
    m_atlas->handle_context_lost();
    // The tiles remembered for glyphs point into the atlas as it was before the loss, so they go
    // as well and are looked up or rasterised again.
    m_glyph_tiles.clear();
    ++m_recoveries;
    if (auto made = make_objects(); !made)
        return gl_fail(in_context("recovering from a lost GL context", made.error()));
    log(LogLevel::Info, kLogTarget, "the GL renderer recovered from a lost context");
    return {};
}

// Returns the page's texture, brought up to date first, and writes its size; 0 means the page does
// not exist and `size` is left alone. Needs the context to be current. Uploads happen here, at the
// first batch that uses a page, so a page that no batch draws from costs nothing.
unsigned GlRenderer::page_texture(AtlasTextureId id, Size<int>& size)
{
    auto& gl = m_device->functions();
    if (id == kTextRunTexture)
        return text_run_texture(size);
    unsigned texture = 0;
    m_atlas->with_page(id, [&](AtlasPage const* page) {
        if (!page)
            return;
        auto& entry = m_textures[id];
        bool const mono = id.kind == AtlasTextureKind::Monochrome;
        GLenum const format = mono ? GL_RED : GL_RGBA;
        // Rows of single bytes need not be a multiple of four long, which is what GL assumes
        // unless told otherwise.
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Two levels of change: another serial means a different page under the same id, so the
        // texture is made anew at its size; another version means new texels on the same page, so
        // they are uploaded into the existing texture.
        if (entry.serial != page->serial) {
            if (entry.texture)
                gl.glDeleteTextures(1, &entry.texture);
            gl.glGenTextures(1, &entry.texture);
            gl.glBindTexture(GL_TEXTURE_2D, entry.texture);
            gl.glTexImage2D(GL_TEXTURE_2D, 0, mono ? GL_R8 : GL_RGBA8, page->size.width, page->size.height, 0, format,
                GL_UNSIGNED_BYTE, page->texels.data());
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            entry.serial = page->serial;
            entry.version = page->version;
            entry.size = page->size;
        } else if (entry.version != page->version) {
            gl.glBindTexture(GL_TEXTURE_2D, entry.texture);
            gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, page->size.width, page->size.height, format, GL_UNSIGNED_BYTE,
                page->texels.data());
            entry.version = page->version;
        }
        texture = entry.texture;
        size = entry.size;
    });
    return texture;
}

// Uploads at most once a frame, and only the rows in use. That is enough because the whole scene
// is built, with all runs laid, before the first batch is drawn; draw clears the flag together
// with the page. A newly made texture clears it as well, having no texels yet.
unsigned GlRenderer::text_run_texture(Size<int>& size)
{
    auto& gl = m_device->functions();
    size = { TextRunPage::kWidth, TextRunPage::kHeight };
    if (!m_text_run_texture) {
        gl.glGenTextures(1, &m_text_run_texture);
        gl.glBindTexture(GL_TEXTURE_2D, m_text_run_texture);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size.width, size.height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        m_text_runs_uploaded = false;
    }
    if (!m_text_runs_uploaded && !m_text_runs.empty()) {
        gl.glBindTexture(GL_TEXTURE_2D, m_text_run_texture);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.width, m_text_runs.used_height(), GL_RED, GL_UNSIGNED_BYTE,
            m_text_runs.texels());
        m_text_runs_uploaded = true;
    }
    return m_text_run_texture;
}

// Brings the table of shades up to date: a row for each pair of text colour and backdrop, a column
// for each coverage. A new texture has none of the rows that were worked out earlier, so all are
// marked as changed.
unsigned GlRenderer::shades_texture()
{
    auto& gl = m_device->functions();
    if (!m_shades_texture) {
        gl.glGenTextures(1, &m_shades_texture);
        gl.glBindTexture(GL_TEXTURE_2D, m_shades_texture);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GlyphShades::kCoverages, GlyphShades::kRows, 0, GL_RGBA,
            GL_UNSIGNED_BYTE, nullptr);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        m_glyph_shades.mark_all_changed();
    }
    if (auto const changed = m_glyph_shades.take_changed()) {
        // Whole rows are uploaded, from first up to but not including last, so the source pointer
        // skips first * kCoverages texels of 4 bytes each.
        auto const [first, last] = *changed;
        gl.glBindTexture(GL_TEXTURE_2D, m_shades_texture);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, GlyphShades::kCoverages, last - first, GL_RGBA, GL_UNSIGNED_BYTE,
            m_glyph_shades.texels() + static_cast<std::size_t>(first) * GlyphShades::kCoverages * 4);
    }
    return m_shades_texture;
}

// Draws a batch in one of three ways: glyphs over known colours with the shades, other glyphs with
// a copy of the frame, and everything else as plain sprites. A batch whose page is gone is counted
// and skipped without failing the frame.
GlResult<void> GlRenderer::draw_sprite_batch(SpriteBatch const& batch)
{
    Size<int> page_size;
    unsigned const texture = page_texture(batch.texture, page_size);
    if (!texture) {
        ++m_stats.skipped_batches;
        return {};
    }
    ++m_stats.sprite_batches;
    auto& gl = m_device->functions();
    auto const width = static_cast<float>(m_size.width), height = static_cast<float>(m_size.height);
    if (batch.glyphs && batch.known_backdrop)
        return m_pipelines->draw_shaded_glyphs(gl, batch.sprites, texture, shades_texture(), width, height);
    if (batch.glyphs) {
        ++m_stats.copied_glyph_batches;
        // Copies what lies under the glyphs, which their blending reads.
        float left = width, top = height, right = 0, bottom = 0;
        for (auto const& sprite : batch.sprites) {
            left = std::min(left, std::max(sprite.target[0], sprite.clip[0]));
            top = std::min(top, std::max(sprite.target[1], sprite.clip[1]));
            right = std::max(right, std::min(sprite.target[0] + sprite.target[2], sprite.clip[2]));
            bottom = std::max(bottom, std::min(sprite.target[1] + sprite.target[3], sprite.clip[3]));
        }
        // One pixel of room on each side, then cut to the frame, as copying from outside the frame
        // buffer gives undefined texels. A box from 10 to 30 copies 9 to 31.
        int const x0 = std::clamp(static_cast<int>(std::floor(left)) - 1, 0, m_size.width);
        int const y0 = std::clamp(static_cast<int>(std::floor(top)) - 1, 0, m_size.height);
        int const x1 = std::clamp(static_cast<int>(std::ceil(right)) + 1, 0, m_size.width);
        int const y1 = std::clamp(static_cast<int>(std::ceil(bottom)) + 1, 0, m_size.height);
        if (x1 <= x0 || y1 <= y0)
            return {};
        gl.glBindTexture(GL_TEXTURE_2D, m_backdrop);
        // Reads from the frame buffer bound in draw, so earlier batches must already be drawn
        // there, and they are. Source and destination have the same position, so a glyph finds the
        // colour below a pixel at that pixel's own coordinates.
        gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x0, y0, x1 - x0, y1 - y0);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        return m_pipelines->draw_glyphs(gl, batch.sprites, texture, m_backdrop, m_text_gamma, width, height);
    }
    return m_pipelines->draw_sprites(m_device->functions(), batch.sprites, texture, static_cast<float>(page_size.width),
        static_cast<float>(page_size.height), batch.texture.kind == AtlasTextureKind::Monochrome,
        static_cast<float>(m_size.width), static_cast<float>(m_size.height));
}

namespace {

// The device pixels that `within` touches, inside the frame buffer: left, top, right, bottom.
std::array<int, 4> device_pixels(Bounds const& within, float scale, Size<int> size)
{
    // Clamped as a float before the cast, since turning a float too large for an int into one is
    // undefined. Edges go outwards: 10.4 to 20.1 at scale 1.5 is 15.6 to 30.15 and touches pixels
    // 15 to 31.
    auto edge = [](float v, int most) {
        return std::isfinite(v) ? static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(most))) : 0;
    };
    return { edge(std::floor(within.left() * scale), size.width), edge(std::floor(within.top() * scale), size.height),
        edge(std::ceil(within.right() * scale), size.width), edge(std::ceil(within.bottom() * scale), size.height) };
}

} // namespace

// Draws one frame into the renderer's own frame buffer; copy_to or read_pixels takes it from
// there. It first makes sure of the context, the target and the glyph tiles, then clears early,
// builds the batches, draws them in order, and finally drops the tiles and textures that are no
// longer needed. The steps up to build must keep this order, since building reads the backdrop
// grid, the run page and the shades reset here.
GlResult<void> GlRenderer::draw(Scene const& scene, TextSystem const& text_system, float scale_factor,
    Transparency transparency, std::optional<Bounds> within)
{
    if (!(scale_factor > 0) || !std::isfinite(scale_factor))
        scale_factor = 1;
    if (m_device->is_lost() || !m_device->make_current()) {
        log(LogLevel::Error, kLogTarget, "the GL context was lost; making it again");
        if (auto recovered = recover(); !recovered)
            return recovered;
    } else if (m_generation != m_device->generation()) {
        // Another renderer made the shared context again.
        if (auto recovered = recover(); !recovered)
            return recovered;
    }
    if (!m_target_valid) {
        if (auto made = make_target(); !made)
            return made;
    }
    // Done before the frame is built, because building trusts every remembered tile without asking
    // the atlas again.
    if (m_atlas->take_glyphs_invalidated())
        m_glyph_tiles.clear();
    m_stats = {};
    auto& gl = m_device->functions();
    // A part of the frame is drawn under a scissor; a new frame buffer is drawn whole.
    std::array<int, 4> part { 0, 0, m_size.width, m_size.height };
    // Everything outside `within` keeps the pixels of the previous frame, which only works if
    // there was one; a fresh target has none.
    if (within && !m_target_fresh)
        part = device_pixels(*within, scale_factor, m_size);
    bool const partial = part != std::array<int, 4> { 0, 0, m_size.width, m_size.height };
    if (part[0] >= part[2] || part[1] >= part[3])
        return {};
    m_target_fresh = false;
    FrameBuilder::Area const limit { static_cast<float>(part[0]), static_cast<float>(part[1]),
        static_cast<float>(part[2]), static_cast<float>(part[3]) };
    FrameBuilder frame { *this, text_system, scale_factor, limit, {}, {}, {}, {}, {} };
    // The grid starts with the colour the part will be cleared to, so glyphs drawn straight onto
    // the cleared frame already have a known colour below them.
    m_backdrop_grid.reset(m_size, part,
        transparency == Transparency::Transparent ? BackdropGrid::Color { 0, 0, 0, 0 }
                                                  : BackdropGrid::Color { 1, 1, 1, 1 });
    frame.backdrop = &m_backdrop_grid;
    m_text_runs.reset();
    m_text_runs_uploaded = false;
    m_glyph_shades.begin_frame();
    auto const scissor_to_part = [&] {
        // Clears obey the scissor too, so a partial frame clears its own part and nothing else.
        // The rectangle needs no flip, because the frame buffer keeps its top row first.
        if (partial) {
            gl.glEnable(GL_SCISSOR_TEST);
            gl.glScissor(part[0], part[1], part[2] - part[0], part[3] - part[1]);
        } else {
            gl.glDisable(GL_SCISSOR_TEST);
        }
    };
    auto const bind_target = [&] {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        gl.glViewport(0, 0, m_size.width, m_size.height);
        gl.glDisable(GL_DEPTH_TEST);
        scissor_to_part();
    };
    // The frame is cleared, with the colour the last one was, and that clear sent off before the
    // frame is built: a software rasterizer clears while the frame is built, instead of after.
    // A frame cleared to another colour is cleared again below.
    std::optional<std::array<float, 4>> const cleared = m_last_clear;
    if (cleared) {
        bind_target();
        gl.glClearColor((*cleared)[0], (*cleared)[1], (*cleared)[2], (*cleared)[3]);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glFlush();
    }
    frame.build(scene, m_size);
    m_stats.painted_pieces = frame.pieces.size();
    // What the frame is cleared to: its first fill where that covers the part drawn (nothing of
    // the clear below it is left to see), else the colour of its transparency.
    std::array<float, 4> clear = transparency == Transparency::Transparent ? std::array<float, 4> { 0, 0, 0, 0 }
                                                                           : std::array<float, 4> { 1, 1, 1, 1 };
    auto const in_part = [&](std::array<int, 4> const& rect) {
        return std::array { std::max(rect[0], part[0]), std::max(rect[1], part[1]), std::min(rect[2], part[2]),
            std::min(rect[3], part[3]) };
    };
    // Only the very first batch can replace the clear, since anything before it would be painted
    // over. For a part of 0, 0, 800, 600, a first fill of -5, 0, 900, 600 is cut to exactly the
    // part, becomes the clear colour and leaves the list.
    if (!frame.batches.empty() && frame.batches.front().kind == FrameBuilder::Kind::Fills) {
        auto& fills = frame.batches.front().fill_records;
        if (!fills.empty() && in_part(fills.front().rect) == part) {
            clear = fills.front().color;
            fills.erase(fills.begin()); // drawn by the clear
        }
    }
    m_last_clear = clear;

    bind_target();
    // An empty optional differs from every colour, so the first frame is cleared here as well.
    // When the guess was right, the early clear stands and this one is saved.
    if (clear != cleared) {
        gl.glClearColor(clear[0], clear[1], clear[2], clear[3]);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    // Premultiplied source over.
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    GlResult<void> result;
    auto const width = static_cast<float>(m_size.width), height = static_cast<float>(m_size.height);
    // The order of the batches is the paint order. The first one that fails ends the loop, but the
    // clean-up below still runs, so the GL state and the atlas are left as after a good frame.
    for (auto const& batch : frame.batches) {
        if (batch.kind == FrameBuilder::Kind::Fills) {
            // A fill of the whole part is a clear; the others are drawn by the fill program, all
            // in one draw, as a clear of less than the frame buffer costs a draw of its own (a
            // software rasterizer's a change of its whole state and back).
            m_fill_quads.clear();
            for (auto const& fill : batch.fill_records) {
                auto const [left, top, right, bottom] = in_part(fill.rect);
                if (left >= right || top >= bottom)
                    continue;
                // A fill over the whole part hides the fills collected before it in this batch, so
                // they are thrown away instead of drawn. The clear happens at once and the fills
                // after it are drawn on top; glClear does not blend, which is right for an opaque
                // colour.
                if (std::array { left, top, right, bottom } == part) {
                    m_fill_quads.clear(); // all covered
                    gl.glClearColor(fill.color[0], fill.color[1], fill.color[2], fill.color[3]);
                    gl.glClear(GL_COLOR_BUFFER_BIT);
                    continue;
                }
                // The rectangle is already cut to the part, so the clip is simply the part itself.
                QuadRecord quad;
                quad.bounds = { static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
                    static_cast<float>(bottom - top) };
                quad.clip = limit;
                quad.color_from = fill.color;
                m_fill_quads.push_back(quad);
            }
            if (!m_fill_quads.empty()) {
                ++m_stats.fill_draws;
                result = m_pipelines->draw_fills(gl, m_fill_quads, width, height);
            }
        } else if (batch.kind == FrameBuilder::Kind::Quads) {
            ++m_stats.quad_batches;
            result = m_pipelines->draw_quads(gl, batch.quad_records, width, height);
        } else if (batch.kind == FrameBuilder::Kind::PlainQuads) {
            ++m_stats.plain_quad_batches;
            result = m_pipelines->draw_plain_quads(gl, batch.quad_records, width, height);
        } else {
            result = draw_sprite_batch({ batch.texture, batch.sprite_records, batch.glyphs, batch.known_backdrop });
        }
        if (!result)
            break;
    }
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glBindVertexArray(0);
    gl.glUseProgram(0);
    // The painted pieces were this frame's only.
    m_atlas->remove_matching([](AtlasKey const& key) { return std::holds_alternative<PaintedKey>(key); });
    // Frees the textures of pages that have gone or been replaced under the same id. It runs after
    // the painted pieces are removed, as that may have emptied pages. `gone` starts as true, so an
    // entry is kept only if its page is found with the same serial.
    std::erase_if(m_textures, [&](auto& entry) {
        bool gone = true;
        m_atlas->with_page(
            entry.first, [&](AtlasPage const* page) { gone = !page || page->serial != entry.second.serial; });
        if (gone)
            gl.glDeleteTextures(1, &entry.second.texture);
        return gone;
    });
    if (!result)
        return gl_fail(
            "scene too large: " + std::to_string(scene.primitives.size()) + " primitives: " + result.error());
    return {};
}

// Leaves framebuffer 0 bound and the scissor off, which would otherwise cut the copy too. The
// target's two y values are swapped, which makes the blit turn the picture over. Both sides have
// the same size, so no filtering takes place.
GlResult<void> GlRenderer::copy_to(unsigned framebuffer)
{
    if (!m_target_valid || m_generation != m_device->generation())
        return gl_fail("copying the frame: no frame buffer");
    auto& gl = m_device->functions();
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    gl.glDisable(GL_SCISSOR_TEST);
    // The frame's first row is its top; the window's is its bottom.
    gl.glBlitFramebuffer(
        0, 0, m_size.width, m_size.height, 0, m_size.height, m_size.width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return {};
}

// Waits until the GPU has carried out everything sent so far. Without a usable context there is
// nothing to wait for and it returns at once.
void GlRenderer::finish()
{
    if (!m_device->is_lost() && m_device->make_current())
        m_device->functions().glFinish();
}

// Returns the frame with straight alpha, top row first as the frame buffer keeps it. glReadPixels
// waits for the drawing to finish, so this stalls the caller.
GlResult<Image> GlRenderer::read_pixels()
{
    if (m_device->is_lost() || !m_device->make_current() || !m_target_valid)
        return gl_fail("reading the frame: no frame buffer");
    auto& gl = m_device->functions();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    Image image { m_size, {} };
    image.rgba.resize(static_cast<std::size_t>(m_size.width) * static_cast<std::size_t>(m_size.height) * 4);
    gl.glReadPixels(0, 0, m_size.width, m_size.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        unsigned const a = image.rgba[i + 3];
        // Opaque pixels are the same in both forms, and at alpha 0 there is nothing to divide by.
        // For the rest, a / 2 makes the division round to the nearest: a stored 64 at alpha 128
        // gives (16320 + 64) / 128 = 128. The min catches a channel that ended up slightly above
        // its alpha.
        if (a == 0 || a == 255)
            continue;
        for (std::size_t c = 0; c < 3; ++c)
            image.rgba[i + c] = static_cast<std::uint8_t>(std::min(255u, (image.rgba[i + c] * 255u + a / 2) / a));
    }
    return image;
}

} // namespace gui::gl

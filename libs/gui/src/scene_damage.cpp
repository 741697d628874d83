// Damage between two frames' scenes: painted extents of primitives, their comparison in paint
// order, the merging of the damaged rectangles, and the repaint tracker of a window.
#include <gui/damage.h>

#include <gui/window.h>

#include "overloaded.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

// Glyph ink may reach beyond the font's ascent and descent (stacked accents) and before the
// first glyph's origin (italic overhangs); the last glyph's advance is not in the run.
constexpr float glyph_overhang_em = 0.5f;
constexpr float last_glyph_advance_em = 1.5f;
// Used when a font gives no metrics.
constexpr FontMetrics fallback_metrics_per_em { 1.0f, 0.5f };
// A mismatch looks this many primitives ahead on each side for the pair again.
constexpr std::size_t resync_window = 16;

bool finite(Bounds const& b)
{
    return std::isfinite(b.origin.x) && std::isfinite(b.origin.y) && std::isfinite(b.size.width)
        && std::isfinite(b.size.height);
}

bool has_area(Bounds const& b)
{
    return b.size.width > 0 && b.size.height > 0;
}

Bounds grown(Bounds b, Pixels by)
{
    return { { b.origin.x - by, b.origin.y - by }, { b.size.width + 2 * by, b.size.height + 2 * by } };
}

Bounds from_edges(Pixels left, Pixels top, Pixels right, Pixels bottom)
{
    return { { left, top }, { right - left, bottom - top } };
}

Bounds united(Bounds a, Bounds b)
{
    return from_edges(std::min(a.left(), b.left()), std::min(a.top(), b.top()), std::max(a.right(), b.right()),
        std::max(a.bottom(), b.bottom()));
}

double area_of(Bounds const& b)
{
    return has_area(b) ? static_cast<double>(b.size.width) * b.size.height : 0.0;
}

// A positive box, or an empty one when the primitive draws nothing.
Bounds positive(Bounds b)
{
    return has_area(b) || !finite(b) ? b : Bounds {};
}

Bounds glyph_run_extent(GlyphRun const& run, FontExtents& fonts)
{
    auto const count = std::min(run.glyphs.size(), run.positions.size());
    if (count == 0 || !(run.font_size > 0))
        return {};
    Pixels left = run.positions[0].x, right = left, top = run.positions[0].y, bottom = top;
    for (std::size_t i = 1; i < count; ++i) {
        left = std::min(left, run.positions[i].x);
        right = std::max(right, run.positions[i].x);
        top = std::min(top, run.positions[i].y);
        bottom = std::max(bottom, run.positions[i].y);
    }
    auto const metrics = fonts.metrics(run.font, run.font_size);
    Pixels const em = run.font_size;
    Pixels const overhang = glyph_overhang_em * em;
    // The face's glyph box holds every glyph's ink, wide ligatures and marks that reach back
    // included; the margins in em stand when the face gives none.
    return from_edges(left - std::max(overhang, metrics.ink_before),
        top - std::max(metrics.ascent + overhang, metrics.ink_above),
        right + std::max(last_glyph_advance_em * em + overhang, metrics.ink_after),
        bottom + std::max(metrics.descent + overhang, metrics.ink_below));
}

// The primitive's own box before its clip, antialiasing and snapping.
Bounds raw_extent(PrimitiveKind const& kind, FontExtents& fonts)
{
    return std::visit(
        overloaded {
            [](Quad const& quad) { return positive(quad.bounds); },
            [](Shadow const& shadow) {
                // The blurred mask reaches one and a half blur radii past the box, and a few
                // device pixels (below).
                Pixels const blur = std::isfinite(shadow.blur_radius) ? std::max(0.0f, shadow.blur_radius) : 0.0f;
                auto const box = positive(shadow.bounds);
                return has_area(box) ? grown(box, 2 * blur) : box;
            },
            [](PathPrimitive const& path) {
                if (path.path.empty())
                    return Bounds {};
                // Béziers stay inside their control points, which the path's box holds.
                auto const box = path.path.bounds();
                if (!path.stroke)
                    return box;
                Pixels const width = path.stroke->width;
                if (!(width > 0))
                    return Bounds {};
                // Mitred joins reach up to twice the width from the join (Qt's default limit).
                return grown(box, 2 * width);
            },
            [&](GlyphRun const& run) { return glyph_run_extent(run, fonts); },
            [](MonochromeSprite const& sprite) {
                auto const box = positive(sprite.bounds);
                if (!has_area(box) || sprite.rotation == 0)
                    return box;
                // Turned about its centre, the picture stays inside its circumscribed circle.
                Pixels const radius = std::hypot(box.size.width, box.size.height) / 2;
                auto const centre = box.center();
                return from_edges(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
            },
            [](PolychromeSprite const& sprite) { return positive(sprite.bounds); },
        },
        kind);
}

// Whole logical pixels around the box.
Bounds rounded_out(Bounds b)
{
    return from_edges(std::floor(b.left()), std::floor(b.top()), std::ceil(b.right()), std::ceil(b.bottom()));
}

bool near(Bounds const& a, Bounds const& b, Pixels gap)
{
    return a.left() - gap <= b.right() && b.left() <= a.right() + gap && a.top() - gap <= b.bottom()
        && b.top() <= a.bottom() + gap;
}

// Rectangles that merge as they are added: one that comes near another takes it in when the
// box around both adds little to their own areas. One that overlaps another it would not merge
// with keeps only its parts outside it, so the rectangles stay apart: a thin line and a wide
// label across it stay a strip and a label, not the box around both. Past the cap, near
// rectangles merge whatever it costs and a new one joins the rectangle it enlarges least.
class RectangleSet {
public:
    RectangleSet(DamageOptions const& options)
        : m_options(options)
    {
    }

    void add(Bounds box)
    {
        if (!has_area(box))
            return;
        for (;;) {
            auto const close = std::find_if(m_rectangles.begin(), m_rectangles.end(),
                [&](Bounds const& r) { return near(r, box, m_options.merge_gap) && worth_merging(r, box); });
            if (close == m_rectangles.end())
                break;
            box = united(box, *close);
            m_rectangles.erase(close);
        }
        std::vector<Bounds> pieces { box };
        for (auto const& r : m_rectangles) {
            std::vector<Bounds> apart;
            for (auto const& piece : pieces) {
                if (!overlap(piece, r)) {
                    apart.push_back(piece);
                    continue;
                }
                auto const parts = outside(piece, r);
                apart.insert(apart.end(), parts.begin(), parts.end());
            }
            pieces = std::move(apart);
        }
        if (m_rectangles.size() + pieces.size() <= std::max<std::size_t>(1, m_options.max_rectangles)) {
            m_rectangles.insert(m_rectangles.end(), pieces.begin(), pieces.end());
            return;
        }
        add_capped(box);
    }

    std::vector<Bounds> take() { return std::move(m_rectangles); }

private:
    // Near rectangles merge whatever the box around them costs; past the cap the box joins the
    // rectangle it enlarges least.
    void add_capped(Bounds box)
    {
        for (;;) {
            auto const close = std::find_if(m_rectangles.begin(), m_rectangles.end(),
                [&](Bounds const& r) { return near(r, box, m_options.merge_gap); });
            if (close != m_rectangles.end()) {
                box = united(box, *close);
                m_rectangles.erase(close);
                continue;
            }
            if (m_rectangles.size() < std::max<std::size_t>(1, m_options.max_rectangles)) {
                m_rectangles.push_back(box);
                return;
            }
            auto const cheapest = std::min_element(m_rectangles.begin(), m_rectangles.end(),
                [&](Bounds const& a, Bounds const& b) { return growth(a, box) < growth(b, box); });
            box = united(box, *cheapest);
            m_rectangles.erase(cheapest);
        }
    }

    static double growth(Bounds const& a, Bounds const& b) { return area_of(united(a, b)) - area_of(a); }

    // The box around both repaints at most half as much again as the two and a band of the
    // merge gap along the longer side of the smaller.
    bool worth_merging(Bounds const& a, Bounds const& b) const
    {
        Bounds const& smaller = area_of(a) < area_of(b) ? a : b;
        double const band
            = static_cast<double>(m_options.merge_gap) * std::max(smaller.size.width, smaller.size.height);
        return area_of(united(a, b)) <= 1.5 * (area_of(a) + area_of(b)) + band;
    }

    // More than a rounding error in common (a piece cut off one may touch it by a float's last bit).
    static bool overlap(Bounds const& a, Bounds const& b)
    {
        auto const common = intersect(a, b);
        return common.size.width > 0.01f && common.size.height > 0.01f;
    }

    // The parts of `box` outside `cut`: bands above and below it, and beside it between them.
    static std::vector<Bounds> outside(Bounds const& box, Bounds const& cut)
    {
        std::vector<Bounds> pieces;
        Pixels const top = std::max(box.top(), cut.top()), bottom = std::min(box.bottom(), cut.bottom());
        auto keep = [&](Pixels left, Pixels upper, Pixels right, Pixels lower) {
            if (right > left && lower > upper)
                pieces.push_back(from_edges(left, upper, right, lower));
        };
        keep(box.left(), box.top(), box.right(), top);
        keep(box.left(), bottom, box.right(), box.bottom());
        keep(box.left(), top, std::min(box.right(), cut.left()), bottom);
        keep(std::max(box.left(), cut.right()), top, box.right(), bottom);
        return pieces;
    }

    DamageOptions const& m_options;
    std::vector<Bounds> m_rectangles;
};

struct Visible {
    Primitive const* primitive;
    Bounds extent;

    bool operator==(Visible const& other) const { return extent == other.extent && *primitive == *other.primitive; }
};

Bounds window_bounds(Size<Pixels> size)
{
    return from_edges(0, 0, std::ceil(std::max(0.0f, size.width)), std::ceil(std::max(0.0f, size.height)));
}

Damage whole(Bounds window)
{
    Damage damage;
    if (has_area(window)) {
        damage.rectangles.push_back(window);
        damage.whole_window = true;
    }
    return damage;
}

} // namespace

FontMetrics FontExtents::metrics(FontId font, Pixels font_size)
{
    if (m_per_em.size() <= font.index)
        m_per_em.resize(font.index + 1);
    auto& slot = m_per_em[font.index];
    if (!slot) {
        slot = m_text_system.metrics(font, 1);
        if (!(slot->ascent > 0) && !(slot->descent > 0))
            slot = fallback_metrics_per_em;
    }
    FontMetrics scaled = *slot;
    scaled.ascent = std::max(0.0f, slot->ascent) * font_size;
    scaled.descent = std::max(0.0f, slot->descent) * font_size;
    scaled.ink_before = std::max(0.0f, slot->ink_before) * font_size;
    scaled.ink_after = std::max(0.0f, slot->ink_after) * font_size;
    scaled.ink_above = std::max(0.0f, slot->ink_above) * font_size;
    scaled.ink_below = std::max(0.0f, slot->ink_below) * font_size;
    return scaled;
}

namespace {

// A primitive's box before its clip, as the painter may touch it: antialiasing and snapping
// added, cut to the clip and the surface.
Bounds finished_extent(Bounds box, Primitive const& primitive, Bounds surface, float scale_factor)
{
    // The painter draws nothing under an empty clip.
    if (primitive.clip && !has_area(*primitive.clip))
        return {};
    // A box the painter cannot place may land anywhere.
    if (!finite(box))
        box = surface;
    if (!has_area(box))
        return {};
    // A pixel each side for antialiasing and for snapping to device pixels (larger than a
    // logical pixel below a scale of 1). A shadow's mask reaches up to three device pixels
    // further than its blur, rounds its size up a pixel, snaps to device pixels and is filtered.
    Pixels const pixel = scale_factor > 0 && std::isfinite(scale_factor) ? std::max(1.0f, 1.0f / scale_factor) : 1.0f;
    bool const shadow = std::holds_alternative<Shadow>(primitive.kind);
    box = grown(box, shadow ? 6 * pixel : pixel);
    if (primitive.clip && finite(*primitive.clip))
        box = intersect(box, *primitive.clip);
    box = intersect(box, surface);
    return has_area(box) ? box : Bounds {};
}

// The points of a path made only of moves and straight lines, or none.
std::optional<std::vector<Point<Pixels>>> polyline_points(Path const& path)
{
    std::vector<Point<Pixels>> points;
    points.reserve(path.commands().size());
    for (auto const& command : path.commands()) {
        if (auto const* move = std::get_if<PathMoveTo>(&command))
            points.push_back(move->to);
        else if (auto const* line = std::get_if<PathLineTo>(&command))
            points.push_back(line->to);
        else
            return std::nullopt;
    }
    return points;
}

// Where a solid stroke of straight lines that moved some of its points may paint otherwise:
// around each segment that has a moved end, in either path. The rest of the outline is the same
// in both, and a stroke's coverage changes only between its old and new outline, which the
// boxes of those segments (with their joins and ends) hold. None when the two are not such a
// pair: another paint, clip, width, dash or shape of path, or a gradient, which spans the bounds.
std::optional<std::vector<Bounds>> moved_stroke_extents(
    Primitive const& before, Primitive const& after, Bounds surface, float scale_factor)
{
    auto const* old_path = std::get_if<PathPrimitive>(&before.kind);
    auto const* new_path = std::get_if<PathPrimitive>(&after.kind);
    if (!old_path || !new_path || before.clip != after.clip || !(old_path->paint == new_path->paint)
        || !std::holds_alternative<Hsla>(new_path->paint) || !old_path->stroke || old_path->stroke != new_path->stroke
        || !old_path->stroke->dash_pattern.empty() || !(old_path->stroke->width > 0))
        return std::nullopt;
    auto const& old_commands = old_path->path.commands();
    auto const& new_commands = new_path->path.commands();
    if (old_commands.size() != new_commands.size())
        return std::nullopt;
    for (std::size_t k = 0; k < old_commands.size(); ++k)
        if (old_commands[k].index() != new_commands[k].index())
            return std::nullopt;
    auto const old_points = polyline_points(old_path->path);
    auto const new_points = polyline_points(new_path->path);
    if (!old_points || !new_points)
        return std::nullopt;
    // Mitred joins reach up to twice the width from the join (Qt's default limit).
    Pixels const reach = 2 * old_path->stroke->width;
    std::vector<Bounds> extents;
    auto const add_segment = [&](std::vector<Point<Pixels>> const& points, std::size_t end) {
        auto const a = points[end - 1], b = points[end];
        auto const box
            = grown(from_edges(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)), reach);
        if (!finite(box))
            return false;
        extents.push_back(finished_extent(box, after, surface, scale_factor));
        return true;
    };
    for (std::size_t k = 0; k < old_commands.size(); ++k) {
        if ((*old_points)[k] == (*new_points)[k])
            continue;
        // The segments that end at the moved point and that start at it.
        for (std::size_t end : { k, k + 1 }) {
            if (end == 0 || end >= old_commands.size() || !std::holds_alternative<PathLineTo>(new_commands[end]))
                continue;
            if (!add_segment(*old_points, end) || !add_segment(*new_points, end))
                return std::nullopt;
        }
    }
    return extents;
}

} // namespace

Bounds painted_extent(Primitive const& primitive, Bounds surface, float scale_factor, FontExtents& fonts)
{
    return finished_extent(raw_extent(primitive.kind, fonts), primitive, surface, scale_factor);
}

bool meets_any(Bounds extent, std::span<Bounds const> rectangles)
{
    if (!has_area(extent))
        return false;
    return std::any_of(
        rectangles.begin(), rectangles.end(), [&](Bounds const& r) { return has_area(intersect(extent, r)); });
}

double Damage::area() const
{
    double total = 0;
    for (auto const& r : rectangles)
        total += area_of(r);
    return total;
}

std::vector<Bounds> painted_extents(
    Scene const& scene, Size<Pixels> window_size, float scale_factor, TextSystem& text_system)
{
    Bounds const window = window_bounds(window_size);
    FontExtents fonts(text_system);
    std::vector<Bounds> extents;
    extents.reserve(scene.primitives.size());
    for (auto const& primitive : scene.primitives)
        extents.push_back(has_area(window) ? painted_extent(primitive, window, scale_factor, fonts) : Bounds {});
    return extents;
}

Damage scene_damage(Scene const& previous, Scene const& next, Size<Pixels> window_size, float scale_factor,
    TextSystem& text_system, DamageOptions const& options)
{
    return scene_damage(previous, painted_extents(previous, window_size, scale_factor, text_system), next,
        painted_extents(next, window_size, scale_factor, text_system), window_size, scale_factor, options);
}

Damage scene_damage(Scene const& previous, std::span<Bounds const> previous_extents, Scene const& next,
    std::span<Bounds const> next_extents, Size<Pixels> window_size, float scale_factor, DamageOptions const& options)
{
    Bounds const window = window_bounds(window_size);
    if (!has_area(window))
        return {};
    // The primitives that draw inside the window: the others cannot change a pixel, so they take
    // no part in the comparison.
    auto const visible = [](Scene const& scene, std::span<Bounds const> extents) {
        std::vector<Visible> kept;
        kept.reserve(scene.primitives.size());
        for (std::size_t i = 0; i < scene.primitives.size() && i < extents.size(); ++i)
            if (has_area(extents[i]))
                kept.push_back({ &scene.primitives[i], extents[i] });
        return kept;
    };
    auto const before = visible(previous, previous_extents);
    auto const after = visible(next, next_extents);

    RectangleSet rectangles(options);
    auto const damage = [&](Visible const& v) { rectangles.add(intersect(rounded_out(v.extent), window)); };
    std::size_t i = 0, j = 0;
    while (i < before.size() && j < after.size()) {
        if (before[i] == after[j]) {
            ++i;
            ++j;
            continue;
        }
        // Any order-keeping pairing of equal primitives is exact: a pixel outside the damage is
        // touched by the same primitives in the same order in both scenes. Look for the pair a
        // removal or an insertion would leave.
        std::size_t removed = 0, inserted = 0;
        for (std::size_t k = 1; k <= resync_window && removed == 0 && inserted == 0; ++k) {
            if (i + k < before.size() && before[i + k] == after[j])
                removed = k;
            else if (j + k < after.size() && before[i] == after[j + k])
                inserted = k;
        }
        for (std::size_t k = 0; k < removed; ++k)
            damage(before[i++]);
        for (std::size_t k = 0; k < inserted; ++k)
            damage(after[j++]);
        if (removed == 0 && inserted == 0) {
            // A line whose points moved repaints only around the segments that moved.
            if (auto const moved
                = moved_stroke_extents(*before[i].primitive, *after[j].primitive, window, scale_factor)) {
                for (auto const& extent : *moved)
                    rectangles.add(intersect(rounded_out(extent), window));
                ++i;
                ++j;
                continue;
            }
            damage(before[i++]);
            damage(after[j++]);
        }
    }
    for (; i < before.size(); ++i)
        damage(before[i]);
    for (; j < after.size(); ++j)
        damage(after[j]);

    Damage result;
    result.rectangles = rectangles.take();
    if (result.area() >= options.whole_window_share * area_of(window))
        return whole(window);
    return result;
}

Damage RepaintTracker::next_frame(Window const& window, TextSystem& text_system, DamageOptions const& options)
{
    ++m_stats.frames;
    Size<Pixels> const window_size = window.viewport_size();
    float const scale_factor = window.scale_factor();
    // The window still holds the scene shown when the frame shown is the one before the last.
    bool const follows_shown = m_shown && m_shown->frame + 1 == window.frame_count()
        && m_shown->window_size == window_size && m_shown->scale_factor == scale_factor
        && m_shown->extents.size() == window.previous_scene().primitives.size();
    auto extents = painted_extents(window.scene(), window_size, scale_factor, text_system);
    Damage damage = follows_shown ? scene_damage(window.previous_scene(), m_shown->extents, window.scene(), extents,
                        window_size, scale_factor, options)
                                  : whole(window_bounds(window_size));
    m_shown = Shown { window.frame_count(), window_size, scale_factor, std::move(extents) };
    if (damage.empty())
        ++m_stats.unchanged_frames;
    if (damage.whole_window)
        ++m_stats.whole_repaints;
    m_stats.rectangles += damage.rectangles.size();
    m_stats.area += damage.area();
    return damage;
}

} // namespace gui

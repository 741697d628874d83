// The visible slice, holes and page layout of a placed web view.
#include <kovex/features/web_chart/webview_placement.h>

#include <kovex/core/text.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kovex::features::web_chart {

namespace {

// Works out which part of a web view shows and what its page must be told about it. visible_slice
// clips the body and pulls its edges in past occluders, slice_holes records what occluders still
// cover inside that slice, and page_layout converts both into page units. placement_update
// compares the results with the stored AppliedPlacement and passes on just the differences. A
// separate pair of functions reads a move delay from the environment.
double non_negative(double value)
{
    return value > 0 ? value : 0; // NaN fails the test and counts as 0
}

struct Edges {
    double left;
    double top;
    double right;
    double bottom;
    // Exact comparison lets visible_slice see that a pass moved no edge.
    bool operator==(Edges const&) const = default;
};

// Disjoint rectangles leave right below left or bottom below top; visible_slice repairs that after
// both clips.
void clip_to(Edges& edges, Rect const& clip)
{
    edges.left = std::max(edges.left, clip.x);
    edges.top = std::max(edges.top, clip.y);
    edges.right = std::min(edges.right, clip.x + clip.width);
    edges.bottom = std::min(edges.bottom, clip.y + clip.height);
}

// One occluder's shrink of the edges it covers whole.
void shrink_from(Edges& e, Rect const& r)
{
    // Strict comparisons, so an occluder that merely touches an edge does not count.
    bool const overlaps = r.y < e.bottom && r.x < e.right && r.x + r.width > e.left && r.y + r.height > e.top;
    if (!overlaps)
        return;
    bool const spans_width = r.x <= e.left && r.x + r.width >= e.right;
    bool const reaches_bottom = r.y + r.height >= e.bottom;
    // An edge moves only if the remainder is still one rectangle. In a slice of 100 by 100, an
    // occluder over the full width and the first 20 units moves top to 20, while one in the middle
    // changes nothing here and is left to slice_holes.
    if (e.top >= r.y) {
        if (spans_width) {
            if (reaches_bottom) {
                e.right = e.left;
                e.bottom = e.top;
            } else {
                e.top = r.y + r.height;
            }
        } else if (reaches_bottom && r.x <= e.left) {
            e.left = r.x + r.width;
        } else if (reaches_bottom && r.x + r.width >= e.right) {
            e.right = r.x;
        }
    } else if (spans_width && reaches_bottom) {
        e.bottom = r.y;
    }
}

// to_chars ignores the locale, so the decimal mark is a dot as script numbers need, and the text
// is the shortest that reads back to the same float.
std::string float_text(float value)
{
    char buffer[32];
    auto const result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

Rect visible_slice(
    Rect body, std::optional<Rect> canvas_clip, std::optional<Rect> content_mask, std::vector<Rect> const& occluders)
{
    Edges e { body.x, body.y, body.x + non_negative(body.width), body.y + non_negative(body.height) };
    if (canvas_clip)
        clip_to(e, *canvas_clip);
    if (content_mask)
        clip_to(e, *content_mask);
    // Clips that missed the body collapse the slice to zero size instead of leaving it inverted.
    e.right = std::max(e.right, e.left);
    e.bottom = std::max(e.bottom, e.top);
    // Each pass can uncover another occluder's edge; stop once a pass changes nothing.
    for (;;) {
        // In a 100 by 100 slice, take occluders at 0,0 sized 20 by 80 and at 0,80 sized 100 by 20.
        // The first pass only lifts bottom to 80; now the first occluder spans the full height, so
        // the second pass moves left to 20.
        auto const before = e;
        for (auto const& occluder : occluders)
            shrink_from(e, occluder);
        if (e == before)
            break;
    }
    return Rect { e.left, e.top, std::max(e.right - e.left, 0.0), std::max(e.bottom - e.top, 0.0) };
}

std::vector<Rect> slice_holes(Rect slice, std::vector<Rect> const& occluders)
{
    std::vector<Rect> holes;
    for (auto const& r : occluders) {
        double const left = std::max(slice.x, r.x);
        double const top = std::max(slice.y, r.y);
        double const right = std::min(slice.x + slice.width, r.x + r.width);
        double const bottom = std::min(slice.y + slice.height, r.y + r.height);
        // Holes are measured from the slice's own corner: with the slice at x 50, an occluder at x
        // 60 gives a hole at x 10. Empty overlaps are dropped.
        if (right > left && bottom > top)
            holes.push_back(Rect { left - slice.x, top - slice.y, right - left, bottom - top });
    }
    return holes;
}

PageLayout page_layout(Rect body, Rect slice, double canvas_zoom)
{
    // The floor keeps the divisions below away from zero.
    double const z = std::max(canvas_zoom, 0.0001);
    // Zooming in goes to page_zoom and zooming out to scale; their product is z. A body 800 wide
    // at zoom 2 gives full width 400, scale 1, page zoom 2; at zoom 0.5 it gives 1600, 0.5 and 1.
    double const page_zoom = std::max(canvas_zoom, 1.0);
    return PageLayout { static_cast<float>(non_negative(body.width) / z),
        static_cast<float>(non_negative(body.height) / z), static_cast<float>((slice.x - body.x) / z),
        static_cast<float>((slice.y - body.y) / z), static_cast<float>(z / page_zoom), static_cast<float>(page_zoom) };
}

std::string set_layout_script(PageLayout const& layout)
{
    return "window.setLayout({fullW:" + float_text(layout.full_width) + ",fullH:" + float_text(layout.full_height)
        + ",clipLeft:" + float_text(layout.clip_left) + ",clipTop:" + float_text(layout.clip_top)
        + ",scale:" + float_text(layout.scale) + ",pageZoom:" + float_text(layout.page_zoom) + "})";
}

// The stored state is overwritten while the differences are taken, so the caller must carry out
// the returned update: a later call with the same input will not repeat it.
NativeUpdate placement_update(
    AppliedPlacement& applied, Rect body, Rect slice, std::vector<Rect> const& occluders, double canvas_zoom)
{
    NativeUpdate update;
    auto holes = slice_holes(slice, occluders);
    if (holes != applied.holes) {
        // Stored by copy first, because the next line moves the vector away.
        applied.holes = holes;
        update.holes = std::move(holes);
    }
    if (applied.bounds != slice) {
        applied.bounds = slice;
        update.bounds = slice;
    }
    auto const layout = page_layout(body, slice, canvas_zoom);
    if (applied.layout != layout) {
        applied.layout = layout;
        update.script = set_layout_script(layout);
    }
    return update;
}

// Absent, malformed or overflowing text gives 1. "+5" gives 5 and "0" gives 0, while "-5", "5x"
// and "4294967296" give 1.
std::uint32_t parse_move_delay(std::optional<std::string_view> text)
{
    if (!text)
        return 1;
    auto digits = core::trim(*text);
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    // Needs a digit after at most one plus sign, so "++5" is refused.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9')
        return 1;
    std::uint32_t value = 0;
    auto const [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc {} || end != digits.data() + digits.size())
        return 1;
    return value;
}

std::uint32_t move_delay()
{
    // Read once, on the first call; later changes to the variable have no effect.
    static std::uint32_t const delay = [] {
        char const* value = std::getenv("KOVEX_CHART_MOVE_DELAY");
        return parse_move_delay(value ? std::optional<std::string_view>(value) : std::nullopt);
    }();
    return delay;
}

} // namespace kovex::features::web_chart

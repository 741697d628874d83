// Damage between frames: painted extents, the rectangles two scenes differ in, the repaint
// tracker of a window, and redraws inside the damage that give the pixels of a whole redraw.
#include <gui/damage.h>
#include <gui/elements/canvas.h>
#include <gui/elements/div.h>
#include <gui/snapshot.h>
#include <gui/test.h>
#include <gui/text.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

using namespace gui;

namespace {

// Both statics are set up on the first call, in this order, so the tests share one text system and
// the font is added once. A true result from add_font_file means failure, hence the negation. The
// check runs on each call, so a font that did not load fails each test that uses it, not just the
// first.
TextSystem& inter()
{
    static TextSystem text_system;
    static bool const added = !text_system.add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-Regular.otf");
    EXPECT_TRUE(added);
    return text_system;
}

Size<Pixels> const window_size { 400, 300 };
Bounds const window_bounds { {}, window_size };

// Leaving the clip out means unclipped. That is not the same as passing an empty Bounds, which
// hides the quad completely.
Primitive quad(Bounds bounds, Hsla colour, std::optional<Bounds> clip = std::nullopt)
{
    Quad q;
    q.bounds = bounds;
    q.background = colour;
    return { q, clip };
}

// Builds a run from raw glyph ids without shaping. FontId 0 refers to the font that inter() adds,
// so the run must be measured and drawn with that text system. Glyph origins are 0.6 of the size
// apart: at 14 pixels, 8.4 each.
Primitive text(Point<Pixels> baseline, std::vector<std::uint32_t> glyphs, Pixels size = 14)
{
    GlyphRun run;
    run.font = FontId { 0 };
    run.font_size = size;
    run.color = black();
    // Has to run before the glyphs are moved into the run, because it reads their count.
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        run.positions.push_back({ baseline.x + static_cast<Pixels>(i) * size * 0.6f, baseline.y });
    run.glyphs = std::move(glyphs);
    return { run, std::nullopt };
}

Scene scene_of(std::vector<Primitive> primitives)
{
    Scene scene;
    scene.primitives = std::move(primitives);
    return scene;
}

// Compares at scale factor 1, so pixels in the scene and pixels on the surface are the same and
// the expected rectangles can be written directly.
Damage damage_between(Scene const& a, Scene const& b, DamageOptions const& options = {})
{
    return scene_damage(a, b, window_size, 1, inter(), options);
}

// Measures with the same window, scale and fonts as damage_between, so the extent of a primitive
// can be compared directly with the damage it causes.
Bounds extent_of(Primitive const& primitive)
{
    FontExtents fonts(inter());
    return painted_extent(primitive, window_bounds, 1, fonts);
}

// Stricter than asking whether the union covers the box: one rectangle must hold it alone. A box
// split between two adjoining rectangles gives false.
bool covers(std::vector<Bounds> const& rectangles, Bounds box)
{
    for (auto const& r : rectangles) {
        if (r.left() <= box.left() && r.top() <= box.top() && r.right() >= box.right() && r.bottom() >= box.bottom())
            return true;
    }
    return false;
}

// A row of quads and prices, the kind of scene a quote board paints.
std::vector<Primitive> board()
{
    std::vector<Primitive> primitives;
    primitives.push_back(quad({ {}, window_size }, rgb(0xF4F5F7)));
    // Index 0 is the background. Row r then takes index 1 + 3r for its quad and 2 + 3r and 3 + 3r
    // for its two texts, 19 primitives in all. Tests below pick primitives by these indices, so
    // adding one here shifts them.
    for (int row = 0; row < 6; ++row) {
        auto const y = 20 + 40.0f * static_cast<float>(row);
        primitives.push_back(quad({ { 10, y }, { 380, 30 } }, white()));
        primitives.push_back(text({ 20, y + 20 }, { 20, 21, 22 }));
        primitives.push_back(text({ 200, y + 20 }, { 30, 31, 32, 33 }));
    }
    return primitives;
}

} // namespace

TEST(PaintedExtent, CoversWhatEachPrimitiveMayTouch)
{
    // Antialiasing takes a pixel beyond the box.
    EXPECT_EQ(extent_of(quad({ { 10, 10 }, { 20, 20 } }, white())), (Bounds { { 9, 9 }, { 22, 22 } }));

    Shadow shadow;
    shadow.bounds = { { 100, 100 }, { 40, 20 } };
    shadow.color = black();
    shadow.blur_radius = 10;
    auto const blurred = extent_of({ shadow, std::nullopt });
    // A lower limit, not an exact extent: with a blur radius of 10 the shadow must reach at least
    // 15 pixels past its box on the left and right.
    EXPECT_LE(blurred.left(), 100 - 15);
    EXPECT_GE(blurred.right(), 140 + 15);

    PathPrimitive stroke;
    stroke.path.move_to({ 50, 50 }).line_to({ 100, 80 });
    stroke.stroke = StrokeStyle { 6, {} };
    auto const stroked = extent_of({ stroke, std::nullopt });
    // A stroke lies centred on its path, so a width of 6 reaches 3 pixels to either side.
    EXPECT_LE(stroked.left(), 50 - 3);
    EXPECT_GE(stroked.bottom(), 80 + 3);

    // A glyph run reaches the font's ascent above its baseline and its descent below.
    auto const metrics = inter().metrics(FontId { 0 }, 14);
    // With an ascent of zero the check of the top edge below would prove next to nothing.
    ASSERT_GT(metrics.ascent, 0);
    auto const line = extent_of(text({ 20, 100 }, { 20, 21 }));
    EXPECT_LE(line.top(), 100 - metrics.ascent);
    EXPECT_GE(line.bottom(), 100 + metrics.descent);
    EXPECT_LT(line.left(), 20);
    // The second glyph starts at 20 + 8.4 = 28.4, and the extent must go more than a whole font
    // size past that, beyond 42.4.
    EXPECT_GT(line.right(), 20 + 14 * 0.6f + 14);
}

TEST(PaintedExtent, IsCutToTheClipAndTheWindow)
{
    // The quad would touch 9 to 111 both ways, so the clip decides all four edges. The extra
    // antialiasing pixel must not leak out of the clip.
    EXPECT_EQ(extent_of(quad({ { 10, 10 }, { 100, 100 } }, white(), Bounds { { 50, 50 }, { 10, 10 } })),
        (Bounds { { 50, 50 }, { 10, 10 } }));
    // Clipped away, outside the window, or an empty clip: nothing.
    EXPECT_EQ(extent_of(quad({ { 10, 10 }, { 20, 20 } }, white(), Bounds { { 200, 200 }, { 10, 10 } })), Bounds {});
    EXPECT_EQ(extent_of(quad({ { 500, 10 }, { 20, 20 } }, white())), Bounds {});
    // An empty clip has a value and so hides the quad; only a missing clip leaves it whole.
    EXPECT_EQ(extent_of(quad({ { 10, 10 }, { 20, 20 } }, white(), Bounds {})), Bounds {});
}

TEST(SceneDamage, UnchangedSceneHasNone)
{
    auto const scene = scene_of(board());
    // Passing the same scene on both sides rules out differences from building it twice.
    auto const damage = damage_between(scene, scene);
    EXPECT_TRUE(damage.empty());
    EXPECT_FALSE(damage.whole_window);
}

TEST(SceneDamage, OneChangedTextDamagesOnlyItsExtent)
{
    auto const before = scene_of(board());
    auto after = before;
    auto& price = after.primitives[3 * 2 + 3]; // the price of the third row
    // Changes the glyph id 31 to 40 and leaves the positions alone, so the old and the new text
    // stand in the same place.
    std::get<GlyphRun>(price.kind).glyphs[1] = 40;
    auto const damage = damage_between(before, after);
    // Must stop the test on failure, since the first rectangle is read below.
    ASSERT_EQ(damage.rectangles.size(), 1u);
    auto const extent = extent_of(price);
    EXPECT_TRUE(covers(damage.rectangles, extent));
    // Whole pixels around the extent, nothing more.
    auto const& r = damage.rectangles[0];
    // Rounding outwards to whole pixels moves an edge by less than one pixel, hence the strict
    // comparisons. An edge a full pixel out would mean that the damage was padded.
    EXPECT_GT(r.left(), extent.left() - 1);
    EXPECT_GT(r.top(), extent.top() - 1);
    EXPECT_LT(r.right(), extent.right() + 1);
    EXPECT_LT(r.bottom(), extent.bottom() + 1);
    EXPECT_FALSE(damage.whole_window);
}

TEST(SceneDamage, ChangedCountOrOrderDamagesWhatMayDiffer)
{
    auto const primitives = board();
    auto const before = scene_of(primitives);
    struct Case {
        char const* what;
        std::function<void(std::vector<Primitive>&)> change;
        std::vector<Bounds> must_cover;
    };
    // Stands just below the last row, whose quad ends at y = 250, so the damage it causes is not
    // simply that of a row that changed.
    Primitive const note = quad({ { 300, 250 }, { 30, 20 } }, rgb(0xFF0000));
    std::vector<Case> const cases {
        { "appended", [&](auto& p) { p.push_back(note); }, { extent_of(note) } },
        { "inserted in the middle", [&](auto& p) { p.insert(p.begin() + 5, note); }, { extent_of(note) } },
        { "removed from the middle", [](auto& p) { p.erase(p.begin() + 4); }, { extent_of(primitives[4]) } },
        { "last removed", [](auto& p) { p.pop_back(); }, { extent_of(primitives.back()) } },
        // The text goes under its row's quad: where they overlap pixels change (swapping
        // primitives that do not overlap changes none).
        { "two overlapping swapped", [](auto& p) { std::swap(p[1], p[2]); },
            { intersect(extent_of(primitives[1]), extent_of(primitives[2])) } },
        { "everything after the first shifted by many",
            [&](auto& p) {
                // The later primitives look the same but sit 40 places further on in the list. The
                // case expects the first and the last of them to be covered all the same.
                p.insert(p.begin() + 1, 40, quad({ { 0, 0 }, { 2, 2 } }, white()));
            },
            { extent_of(primitives[1]), extent_of(primitives.back()) } },
    };
    for (auto const& c : cases) {
        // Each case starts from a fresh copy, so the changes do not add up and the indices in the
        // table hold.
        auto changed = primitives;
        c.change(changed);
        auto const damage = damage_between(before, scene_of(changed));
        EXPECT_FALSE(damage.empty()) << c.what;
        // The boxes are a minimum. Damage that takes in more than these does not fail the case.
        for (auto const& box : c.must_cover)
            EXPECT_TRUE(covers(damage.rectangles, box)) << c.what;
    }
}

TEST(SceneDamage, ChangesOutsideTheClipOrTheWindowDamageNothing)
{
    // The first quad moves from x = 150 to 160, outside a clip that ends at 100, and the second
    // from 500 to 510, outside a window 400 wide. Position and colour both differ, yet the painted
    // extents are empty before and after.
    Bounds const clip { { 0, 0 }, { 100, 100 } };
    auto const before
        = scene_of({ quad({ { 150, 150 }, { 20, 20 } }, white(), clip), quad({ { 500, 20 }, { 9, 9 } }, white()) });
    auto const after
        = scene_of({ quad({ { 160, 150 }, { 20, 20 } }, black(), clip), quad({ { 510, 20 }, { 9, 9 } }, black()) });
    EXPECT_TRUE(damage_between(before, after).empty());
}

TEST(SceneDamage, MergesNearbyRectanglesCapsTheirCountAndTakesTheWholeWindowWhenMostOfItChanged)
{
    // Both lists hold the same boxes and differ only in colour. With its antialiasing pixel each
    // dot touches 4 by 4 pixels, and the dots are 9 apart across, spread over seven rows, so there
    // are 40 separate small changes to report.
    std::vector<Primitive> dots, moved;
    for (int i = 0; i < 40; ++i) {
        auto const x = 5 + 9.0f * static_cast<float>(i);
        dots.push_back(quad({ { x, 5 + static_cast<float>(i % 7) * 40 }, { 2, 2 } }, white()));
        moved.push_back(quad({ { x, 5 + static_cast<float>(i % 7) * 40 }, { 2, 2 } }, black()));
    }
    DamageOptions options;
    // Far below the 40 changes, so rectangles have to be merged. Merging may enlarge the damage
    // but must not drop a dot, which the loop below checks.
    options.max_rectangles = 6;
    auto const capped = damage_between(scene_of(dots), scene_of(moved), options);
    EXPECT_LE(capped.rectangles.size(), 6u);
    for (auto const& p : moved)
        EXPECT_TRUE(covers(capped.rectangles, extent_of(p)));

    // Two quads a pixel apart damage one rectangle.
    auto const pair_before
        = scene_of({ quad({ { 10, 10 }, { 10, 10 } }, white()), quad({ { 21, 10 }, { 10, 10 } }, white()) });
    auto const pair_after
        = scene_of({ quad({ { 10, 10 }, { 10, 10 } }, black()), quad({ { 21, 10 }, { 10, 10 } }, black()) });
    // With the antialiasing pixel the extents run from 9 to 21 and from 20 to 32, so they overlap
    // by one pixel even though the quads do not touch.
    EXPECT_EQ(damage_between(pair_before, pair_after).rectangles.size(), 1u);

    // The quad covers 400 by 200 of a window of 400 by 300, two thirds of it. The result is then
    // the full window and not just the changed part.
    auto const big = damage_between(scene_of({ quad({ { 0, 0 }, { 400, 200 } }, white()) }),
        scene_of({ quad({ { 0, 0 }, { 400, 200 } }, black()) }));
    EXPECT_TRUE(big.whole_window);
    ASSERT_EQ(big.rectangles.size(), 1u);
    EXPECT_EQ(big.rectangles[0], window_bounds);
}

TEST(SceneDamage, AThinLineAndAWideLabelAcrossItStayApartNotTheBoxAroundBoth)
{
    // A crosshair's line and its axis label move together: the damage is a strip and the
    // label's parts beside it, apart from each other, not the box around line and label.
    auto const frame = [](Pixels x) {
        // The line is one pixel wide and 280 high, with a label of 100 by 16 centred under it.
        // Moving x by 7 moves both.
        return scene_of({ quad({ { x, 0 }, { 1, 280 } }, white()), quad({ { x - 50, 280 }, { 100, 16 } }, white()) });
    };
    auto const before = frame(150), after = frame(157);
    auto const damage = damage_between(before, after);
    ASSERT_FALSE(damage.whole_window);
    // Both frames count: the old place has to be repainted to remove the line and label, the new
    // one to draw them.
    for (auto const* scene : { &before, &after }) {
        for (auto const& primitive : scene->primitives) {
            auto const extent = extent_of(primitive);
            // Goes pixel by pixel because an extent may be split between several rectangles, which
            // covers() would reject.
            for (auto y = std::floor(extent.top()); y < extent.bottom(); ++y) {
                for (auto x = std::floor(extent.left()); x < extent.right(); ++x) {
                    Point<Pixels> const centre { x + 0.5f, y + 0.5f };
                    EXPECT_TRUE(std::any_of(damage.rectangles.begin(), damage.rectangles.end(),
                        [&](Bounds const& r) { return r.contains(centre); }))
                        << "pixel " << x << ", " << y << " is not repainted";
                }
            }
        }
    }
    for (std::size_t i = 0; i < damage.rectangles.size(); ++i) {
        for (std::size_t j = i + 1; j < damage.rectangles.size(); ++j) {
            // Rectangles may share an edge, where the common part has no width or no height, but
            // must not share a pixel, or it would be repainted twice.
            auto const common = intersect(damage.rectangles[i], damage.rectangles[j]);
            EXPECT_FALSE(common.size.width > 0 && common.size.height > 0) << i << " and " << j;
        }
    }
    // The line's strip and the label's row: far less than the box around both (110 x 300).
    EXPECT_LT(damage.area(), 12.0 * 300 + 110.0 * 18);
}

TEST(RepaintTracker, RepaintsEverythingFirstNothingForAnUnchangedFrameAndOnlyWhatChangedAfter)
{
    TestApp t;
    ASSERT_FALSE(t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-Regular.otf"));
    std::string price = "101.25";
    // The callback holds price by reference, so a new value reaches the scene only when the window
    // is refreshed and drawn again.
    auto& window = t.draw(window_size, [&] {
        return div().size_full().p(px(20)).flex().flex_col().gap_y(px(8)).text_size(px(14)).child("AAPL").child(
            div().id("price").child(price));
    });
    auto& text_system = t.app().text_system();
    RepaintTracker tracker;
    // Each call compares the window's present scene with the frame of the call before and then
    // takes its place as the one to compare with. Draw first, then call it once per frame.
    auto next = [&] { return tracker.next_frame(window, text_system); };

    auto const first = next();
    // With no earlier frame to compare with, the whole window is the only correct answer.
    EXPECT_TRUE(first.whole_window);

    window.refresh();
    t.app().draw_windows();
    EXPECT_TRUE(next().empty()) << "an unchanged frame repaints nothing";
    // The counters run on over the frames. The first frame added one rectangle and 400 * 300 of
    // area; the unchanged one raises the frame counts but adds nothing to those two.
    EXPECT_EQ(tracker.stats().frames, 2u);
    EXPECT_EQ(tracker.stats().unchanged_frames, 1u);
    EXPECT_EQ(tracker.stats().rectangles, 1u);
    EXPECT_EQ(tracker.stats().area, 400.0 * 300.0);

    price = "101.50";
    window.refresh();
    t.app().draw_windows();
    auto const changed = next();
    ASSERT_FALSE(changed.empty());
    EXPECT_FALSE(changed.whole_window);
    auto const cell = t.bounds(window, "price");
    // The cell is dereferenced below, so a missing element has to end the test here.
    ASSERT_TRUE(cell);
    // The cell is as wide as the column; its text is at its start.
    EXPECT_TRUE(covers(changed.rectangles, { cell->origin, { 30, cell->size.height } }));
    // A tenth of the window is 12000 square pixels, enough for the line of text but not for a
    // repaint that spreads to the rest of the layout.
    EXPECT_LT(changed.area(), 0.1 * 400 * 300);
    EXPECT_EQ(tracker.stats().rectangles, 1u + changed.rectangles.size());

    // A new scale factor repaints everything; so does forgetting what is shown.
    window.set_scale_factor(2);
    t.app().draw_windows();
    EXPECT_TRUE(next().whole_window);
    // The window is not drawn again here, so without this call the next frame would count as
    // unchanged and be empty.
    tracker.invalidate();
    EXPECT_TRUE(next().whole_window);
    // The three are the first frame, the new scale factor and the frame after invalidate().
    EXPECT_EQ(tracker.stats().whole_repaints, 3u);
}

namespace {

// What a frame of the board shows; each case changes one thing.
struct Board {
    std::string price { "101.25" };
    Hsla swatch { rgb(0x2F6FEB) };
    Pixels shadow_blur { 8 };
    // Distance of the path's second point from the top of the chart, so a larger value lowers the
    // peak.
    Pixels path_peak { 10 };
    Pixels badge_left { 20 };
    bool alert { true };
    bool mark { true }; // a small box over the stroked path, which itself stays
};

AnyElement render_board(Board const& b)
{
    // The order of the children sets both the layout and the order of painting, so a later child
    // is drawn over an earlier one where they overlap.
    auto column = div()
                      .size_full()
                      .bg(rgb(0xF4F5F7))
                      .p(px(12))
                      .flex()
                      .flex_col()
                      .gap_y(px(10))
                      .text_size(px(14))
                      .text_color(rgb(0x1A1F2B));
    column.child(div().flex().gap_x(px(8)).child(div().w(px(80)).child("AAPL")).child(div().w(px(80)).child(b.price)));
    // Absolute, so that taking it away moves nothing but shifts the primitives after it.
    if (b.alert)
        column.child(div()
                         .absolute()
                         .left(px(200))
                         .top(px(12))
                         .p(px(4))
                         .bg(rgb(0xC8321E))
                         .text_color(white())
                         .rounded(px(4))
                         .child("Margin"));
    column.child(div().w(px(40)).h(px(20)).bg(b.swatch));
    column.child(div().w(px(120)).h(px(30)).bg(white()).rounded(px(6)).shadow(
        { BoxShadow { hsla(0, 0, 0, 0.3f), { 0, 3 }, b.shadow_blur, 1 } }));
    // Copied so that the paint callback, which runs after this function has returned, does not
    // depend on the reference b.
    Pixels const peak = b.path_peak;
    // The first callback has nothing to prepare; the second does the painting. It builds the path
    // from the bounds it is given, so the path follows the layout.
    auto chart = div().w(px(160)).h(px(40)).child(canvas([](Bounds, Window&, App&) {},
        [peak](Bounds bounds, Window& window, App&) {
            Path path;
            // Measured from the chart's corner and with the default peak, the first segment runs
            // from (0, 40) to (40, 10). It passes (20, 25), the middle of the 12 by 12 mark placed
            // at (14, 19).
            path.move_to({ bounds.left(), bounds.bottom() })
                .line_to({ bounds.left() + 40, bounds.top() + peak })
                .curve_to({ bounds.left() + 70, bounds.top() }, { bounds.left() + 90, bounds.bottom() },
                    { bounds.left() + 150, bounds.top() + 5 });
            PathPrimitive stroke;
            stroke.path = std::move(path);
            stroke.paint = rgb(0x1E9B5A);
            stroke.stroke = StrokeStyle { 2, {} };
            window.paint_path(std::move(stroke));
        }).size_full());
    // Where the path's first segment runs, so that taking it away repaints the stroke under it.
    if (b.mark)
        chart.child(div().absolute().left(px(14)).top(px(19)).w(px(12)).h(px(12)).bg(rgb(0xE0A020)));
    column.child(std::move(chart));
    column.child(div().h(px(24)).child(
        div().absolute().left(px(b.badge_left)).w(px(30)).h(px(16)).bg(rgb(0x8090A0)).rounded(px(4))));
    column.child("Footer line");
    return column;
}

// Counts pixels, not channels: four bytes are compared at a time, and one differing byte makes the
// pixel count once. There is no tolerance. Images of different size give the sum of their byte
// counts, so a mismatch in size cannot pass for equal pictures unless both are empty.
std::size_t differing_pixels(Image const& a, Image const& b)
{
    if (a.size != b.size || a.rgba.size() != b.rgba.size())
        return a.rgba.size() + b.rgba.size();
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        count += !std::equal(a.rgba.begin() + static_cast<std::ptrdiff_t>(i),
            a.rgba.begin() + static_cast<std::ptrdiff_t>(i + 4), b.rgba.begin() + static_cast<std::ptrdiff_t>(i));
    return count;
}

} // namespace

TEST(PartialRedraw, InsideTheDamageGivesThePixelsOfAWholeRedrawWithOrWithoutTheTrackersExtents)
{
    struct Case {
        char const* what;
        std::function<void(Board&)> change;
    };
    std::vector<Case> const cases {
        { "price text", [](Board& b) { b.price = "101.50"; } },
        { "coloured quad", [](Board& b) { b.swatch = rgb(0xC8321E); } },
        { "shadowed box", [](Board& b) { b.shadow_blur = 14; } },
        { "path", [](Board& b) { b.path_peak = 30; } },
        { "moved element", [](Board& b) { b.badge_left = 140; } },
        { "removed element", [](Board& b) { b.alert = false; } },
        { "box taken off an unchanged stroke", [](Board& b) { b.mark = false; } },
    };
    // At 1.5 whole scene coordinates can fall between device pixels, for instance 3 at 4.5, which
    // tests the rounding of the damage.
    for (float const scale : { 1.0f, 2.0f, 1.5f }) {
        for (auto const& c : cases) {
            // A new app for each case and scale keeps windows and loaded fonts from carrying over.
            // The font has to be added before the first draw, which lays out text.
            TestApp t;
            ASSERT_FALSE(t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-Regular.otf"));
            Board board;
            auto& window = t.draw({ 320, 260 }, [&] { return render_board(board); });
            // The window was first drawn at its initial scale, so it is drawn again to have a
            // scene for this one before that scene is used.
            window.set_scale_factor(scale);
            t.app().draw_windows();
            auto& text_system = t.app().text_system();

            // Holds the old frame. Later only the damage is redrawn on it, so a changed pixel that
            // the damage misses keeps its old value and shows up in the comparison.
            SceneSurface surface({ 320, 260 }, scale);
            surface.render(window.scene(), text_system);
            // Drawn again with the extents a repaint tracker keeps for the window's frame.
            SceneSurface reusing({ 320, 260 }, scale);
            reusing.render(window.scene(), text_system);
            // Taken before the change, to prove at the end that the change was visible.
            auto const shown = surface.image();
            // A copy, because the window's own scene is replaced when it is drawn again.
            Scene const before = window.scene();
            c.change(board);
            window.refresh();
            t.app().draw_windows();
            auto const damage = scene_damage(before, window.scene(), window.viewport_size(), scale, text_system);
            ASSERT_FALSE(damage.empty()) << c.what;
            EXPECT_FALSE(damage.whole_window) << c.what;
            // Half of the window is 41600 square pixels. Without a limit, repainting nearly
            // everything would pass the pixel comparison as well.
            EXPECT_LT(damage.area(), 0.5 * 320 * 260) << c.what;

            surface.render_inside(window.scene(), damage.rectangles, text_system);
            auto const partial = surface.image();
            auto const whole = render_scene(window.scene(), { 320, 260 }, scale, text_system);
            // Measured from the new scene, at the same viewport and scale as the damage, since
            // that is the scene about to be drawn.
            auto const extents = painted_extents(window.scene(), window.viewport_size(), scale, text_system);
            reusing.render_inside(window.scene(), damage.rectangles, text_system, extents);
            EXPECT_EQ(differing_pixels(reusing.image(), whole), 0u) << c.what << " at scale " << scale;
            // A change without a visible effect would let the comparisons succeed without testing
            // anything.
            EXPECT_GT(differing_pixels(shown, whole), 0u) << c.what << " changes no pixel";
            auto const differing = differing_pixels(partial, whole);
            EXPECT_EQ(differing, 0u) << c.what << " at scale " << scale;
            // On a mismatch both pictures are written for inspection. The scale goes into the name
            // times ten, so the path case at 1.5 gives partial-15-path.png and
            // partial-15-path-whole.png.
            if (differing != 0) {
                auto const name
                    = std::string("test-artefacts/partial-") + std::to_string(static_cast<int>(scale * 10)) + "-";
                EXPECT_TRUE(write_png(partial, name + c.what + ".png"));
                EXPECT_TRUE(write_png(whole, name + c.what + "-whole.png"));
            }
        }
    }
}

// Strokes, which the painter draws a little differently under a clip, come out the same drawn
// whole or inside one rectangle as large as the window.
TEST(PartialRedraw, StrokedPathsDrawnInsideTheWholeWindowMatchAWholeRedraw)
{
    TextSystem text_system;
    // A fixed start makes the 200 strokes the same on each run, so a failure can be repeated.
    std::uint32_t seed = 7;
    auto const next = [&](float low, float high) {
        // Unsigned arithmetic wraps at 32 bits by definition. Dropping the low 8 bits leaves 24,
        // which a float holds exactly, and dividing by 2 to the 24th gives a fraction from 0 to
        // just below 1.
        seed = seed * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    Bounds const window { { 0, 0 }, { 200, 150 } };
    std::size_t failing = 0;
    for (int i = 0; i < 200; ++i) {
        // The ranges start at -20 and for the second point go 20 past the window of 200 by 150, so
        // strokes also cross its edges. Braces evaluate from left to right, which keeps the
        // sequence of numbers fixed.
        Point<Pixels> const a { next(-20, 180), next(-20, 130) };
        Point<Pixels> const b { next(-20, 220), next(-20, 170) };
        PathPrimitive stroke;
        // The last point shares its y with b and its x with a, so the path has a slanting segment,
        // a corner and a level one.
        stroke.path.move_to(a).line_to(b).line_to({ a.x, b.y });
        stroke.paint = rgb(0x1E9B5A);
        stroke.stroke = StrokeStyle { next(0.5f, 6), {} };
        Scene scene;
        scene.primitives.push_back({ std::move(stroke), std::nullopt });
        for (float const scale : { 1.0f, 1.5f, 2.0f }) {
            SceneSurface surface({ 200, 150 }, scale);
            surface.render_inside(scene, std::span(&window, 1), text_system);
            // Adds one for each stroke and scale that differs, whatever the number of pixels, so
            // the total can reach 600.
            failing += differing_pixels(surface.image(), render_scene(scene, { 200, 150 }, scale, text_system)) != 0;
        }
    }
    EXPECT_EQ(failing, 0u);
}

// A glyph whose ink reaches far past its origin (the font's arrow that "--->" forms) is
// damaged and redrawn whole: recoloured, and beside a change that only its tip reaches.
TEST(PartialRedraw, WideGlyphsAreDamagedAndRedrawnWhole)
{
    TextSystem text_system;
    ASSERT_FALSE(text_system.add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-Regular.otf"));
    TextRun run;
    // The run has to span the four characters of the string passed to shape_line.
    run.length = 4;
    auto const line = text_system.shape_line("--->", 40, std::span(&run, 1));
    ASSERT_FALSE(line.layout().runs.empty());
    auto const arrow = [&](Hsla color) {
        // Uses the glyph ids and positions that shaping gave, not ids looked up for single
        // characters, since the arrow exists only as a result of shaping.
        GlyphRun glyphs { line.layout().runs[0].font, 40, color, {}, {} };
        for (auto const& glyph : line.layout().runs[0].glyphs) {
            glyphs.glyphs.push_back(glyph.id);
            // Moves the shaped line to start at x = 10 with its baseline offset by 60, clear of
            // the surface's left and top edges.
            glyphs.positions.push_back({ 10 + glyph.position.x, 60 + glyph.position.y });
        }
        return Primitive { std::move(glyphs), std::nullopt };
    };
    auto const box = [](Pixels x) {
        Quad quad;
        quad.bounds = { { x, 50 }, { 4, 4 } };
        quad.background = rgb(0xC8321E);
        return Primitive { quad, std::nullopt };
    };
    struct Case {
        char const* what;
        Scene before;
        Scene after;
    };
    // In the second case the arrow is the same in both scenes and only the box moves, from 150 to
    // 102. Damage around the box must still bring back the part of the arrow lying inside it.
    std::vector<Case> const cases {
        { "recoloured", Scene { { arrow(black()) } }, Scene { { arrow(rgb(0x2F6FEB)) } } },
        { "a box moved by its tip", Scene { { arrow(black()), box(150) } }, Scene { { arrow(black()), box(102) } } },
    };
    for (float const scale : { 1.0f, 2.0f }) {
        for (auto const& c : cases) {
            SceneSurface surface({ 200, 100 }, scale);
            surface.render(c.before, text_system);
            auto const damage = scene_damage(c.before, c.after, { 200, 100 }, scale, text_system);
            surface.render_inside(c.after, damage.rectangles, text_system);
            EXPECT_EQ(differing_pixels(surface.image(), render_scene(c.after, { 200, 100 }, scale, text_system)), 0u)
                << c.what << " at scale " << scale;
        }
    }
}

// A long line of a chart whose newest point moves (or one in its middle, or its first) repaints
// only around the segments at that point, and the pixels come out as a whole redraw gives them;
// a dashed line or one that changes colour repaints whole.
TEST(PartialRedraw, ALineWhosePointsMoveRepaintsAroundThoseSegmentsOnly)
{
    TextSystem text_system;
    // Makes a wave of 120 points, 5 pixels apart, from x = 10 to 605. Only the point with index
    // moved is shifted, by the given amount downwards, or upwards when negative. A shift of 0
    // gives the plain line whatever the index.
    auto const line = [](std::size_t moved, Pixels by, Hsla color, std::vector<Pixels> dashes) {
        PathPrimitive stroke;
        for (std::size_t i = 0; i < 120; ++i) {
            Point<Pixels> const point { 10 + 5.0f * static_cast<Pixels>(i),
                150 + 60 * std::sin(static_cast<Pixels>(i) / 9) + (i == moved ? by : 0) };
            if (i == 0)
                stroke.path.move_to(point);
            else
                stroke.path.line_to(point);
        }
        stroke.paint = color;
        stroke.stroke = StrokeStyle { 1.5f, std::move(dashes) };
        return Scene { { Primitive { std::move(stroke), std::nullopt } } };
    };
    Hsla const green = rgb(0x1E9B5A);
    struct Case {
        char const* what;
        Scene after;
        bool small;
    };
    std::vector<Case> const cases {
        { "the newest point", line(119, 9, green, {}), true },
        { "a point in the middle", line(60, -14, green, {}), true },
        { "the first point", line(0, 20, green, {}), true },
        { "a dashed line's point", line(119, 9, green, { 4, 3 }), false },
        { "another colour", line(119, 0, rgb(0xC8321E), {}), false },
    };
    // The same extent in two types: whole pixels for the surfaces and Pixels for the damage.
    Size<int> const size { 640, 300 };
    Size<Pixels> const window { 640, 300 };
    for (float const scale : { 1.0f, 1.5f, 2.0f }) {
        for (auto const& c : cases) {
            // The earlier line needs the same dashes as the later one, or the dashes would count
            // as a second change. Wrapping one side in std::string compares the text and not two
            // pointers.
            auto const before = c.what == std::string("a dashed line's point") ? line(119, 0, green, { 4, 3 })
                                                                               : line(119, 0, green, {});
            SceneSurface surface(size, scale);
            surface.render(before, text_system);
            auto const damage = scene_damage(before, c.after, window, scale, text_system);
            ASSERT_FALSE(damage.empty()) << c.what;
            // The limits are 9600 and 57600 square pixels. The box around the whole wave is about
            // 595 by 120, or 71400, so a full repaint of the line passes the second limit and
            // fails the first.
            if (c.small)
                EXPECT_LT(damage.area(), 0.05 * window.width * window.height) << c.what;
            else
                EXPECT_GT(damage.area(), 0.3 * window.width * window.height) << c.what;
            surface.render_inside(c.after, damage.rectangles, text_system);
            EXPECT_EQ(differing_pixels(surface.image(), render_scene(c.after, size, scale, text_system)), 0u)
                << c.what << " at scale " << scale;
        }
    }
}

// A long dashed straight line repainted inside narrow strips across it (as a moved crosshair
// damages a chart) comes out as a whole redraw draws it: each dash keeps its place.
TEST(PartialRedraw, DashedStraightLinesRepaintedInStripsMatchAWholeRedraw)
{
    TextSystem text_system;
    auto const dashed = [](Point<Pixels> from, Point<Pixels> to, std::vector<Pixels> dashes, Pixels width) {
        PathPrimitive stroke;
        stroke.path.move_to(from);
        stroke.path.line_to(to);
        stroke.paint = rgb(0x808890);
        stroke.stroke = StrokeStyle { width, std::move(dashes) };
        return Primitive { std::move(stroke), std::nullopt };
    };
    // The background comes first so that the lines lie on top. Two of the lines run backwards,
    // from right to left and from bottom to top, because dashes are counted from the start of the
    // path.
    Scene const scene = scene_of({
        quad({ {}, { 640, 300 } }, rgb(0x101418)),
        dashed({ 0, 100.5f }, { 630, 100.5f }, { 4, 4 }, 1),
        dashed({ 633.25f, 140 }, { 3.5f, 140 }, { 6, 4 }, 1.5f),
        dashed({ 310.5f, 0 }, { 310.5f, 290 }, { 2, 3 }, 1),
        dashed({ 420.5f, 297 }, { 420.5f, 7.25f }, { 5 }, 2),
    });
    // The first two strips hold the upright lines, the third runs along the upper level line, and
    // the last cuts across both level lines. The third also crosses the others, so some pixels lie
    // in two strips.
    std::vector<Bounds> const strips { { { 301, 0 }, { 14, 300 } }, { { 415, 0 }, { 9, 300 } },
        { { 0, 96 }, { 640, 9 } }, { { 517, 20 }, { 7, 260 } } };
    Size<int> const size { 640, 300 };
    for (float const scale : { 1.0f, 1.5f, 2.0f }) {
        SceneSurface surface(size, scale);
        surface.render(scene, text_system);
        // The surface already shows this same scene, so the strips must come out unchanged. A dash
        // pattern that started afresh at a strip's edge would leave shifted dashes.
        surface.render_inside(scene, strips, text_system);
        EXPECT_EQ(differing_pixels(surface.image(), render_scene(scene, size, scale, text_system)), 0u)
            << "at scale " << scale;
    }
}

TEST(PartialRedraw, WholeSurfaceRenderMatchesRenderSceneAndEmptyDamageKeepsThePixels)
{
    auto const scene = scene_of(board());
    SceneSurface surface({ 400, 300 }, 1);
    surface.render(scene, inter());
    auto const image = surface.image();
    EXPECT_EQ(differing_pixels(image, render_scene(scene, { 400, 300 }, 1, inter())), 0u);
    // The scene passed in is a black quad as large as the window, so a single painted pixel would
    // stand out against the light board. With no rectangles nothing may be drawn.
    surface.render_inside(scene_of({ quad({ {}, window_size }, black()) }), {}, inter());
    EXPECT_EQ(differing_pixels(surface.image(), image), 0u);
}

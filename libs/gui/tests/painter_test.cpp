// The Qt painter, through render_scene: hand-built scenes checked pixel by pixel, the caches
// behind it, and a card snapshot through a real frame.
#include <gui/assets.h>
#include <gui/elements/div.h>
#include <gui/elements/svg.h>
#include <gui/scene.h>
#include <gui/snapshot.h>
#include <gui/test.h>
#include <gui/text.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <ostream>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace gui {

// Failure messages show colours as rgba(…).
void PrintTo(Rgba const& c, std::ostream* os)
{
    *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

} // namespace gui

using namespace gui;

namespace {

// Colours hold channels from 0 to 1 with alpha kept separate from them, not multiplied in:
// half-transparent red is { 1, 0, 0, 0.5 }, as the probes further down write it.
Rgba const clear { 0, 0, 0, 0 };
Rgba const red_px { 1, 0, 0, 1 };
Rgba const blue_px { 0, 0, 1, 1 };
Rgba const green_px { 0, 1, 0, 1 };

// Stands in where a scene holds no glyph runs but render_scene still wants a text system. It is
// built on first use and shared by the renders that go through render(), so a test that needs
// fonts makes its own TextSystem instead of registering a face here.
TextSystem& no_fonts()
{
    static TextSystem text_system;
    return text_system;
}

// Primitives are painted in vector order, later ones over earlier ones. The size is in logical
// pixels and the image comes out in device pixels, so { 20, 20 } at scale 2 gives 40 × 40.
Image render(std::vector<Primitive> primitives, Size<int> size = { 60, 60 }, float scale = 1)
{
    Scene scene;
    scene.primitives = std::move(primitives);
    return render_scene(scene, size, scale, no_fonts());
}

// Compares channel by channel with an absolute tolerance on the 0 to 1 scale; 0.06 is about 15
// steps of an 8-bit channel. The early exit needs both pixels to be nearly transparent: if just
// one is, the alpha comparison below decides.
bool near(Rgba a, Rgba b, float tolerance)
{
    // Colour channels mean nothing where the pixel is transparent.
    if (a.a < 0.02f && b.a < 0.02f)
        return true;
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance
        && std::abs(a.a - b.a) <= tolerance;
}

// One pixel to look at. The coordinates are device pixels of the finished image, so a test that
// renders at scale 2 has to double its logical positions.
struct Probe {
    char const* where;
    int x;
    int y;
    Rgba expected;
};

// Uses EXPECT and not ASSERT, so one run reports all the wrong probes of an image, each with its
// label, place and both colours.
void expect_pixels(Image const& image, std::vector<Probe> const& probes, float tolerance = 0.06f)
{
    for (auto const& probe : probes) {
        auto const actual = pixel_at(image, probe.x, probe.y);
        EXPECT_TRUE(near(actual, probe.expected, tolerance))
            << probe.where << " at (" << probe.x << ", " << probe.y << "): " << testing::PrintToString(actual)
            << ", expected " << testing::PrintToString(probe.expected);
    }
}

// The bytes are copied into the new asset through the iterator pair, so the string passed in may
// be a temporary. The result is shared and const, which lets several sprites or renders hold the
// same one.
std::shared_ptr<AssetData const> asset(std::string key, std::string const& bytes)
{
    return std::make_shared<AssetData const>(AssetData { std::move(key), { bytes.begin(), bytes.end() } });
}

// Paints the left half of its box.
std::string const left_half_svg
    = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2 2"><rect x="0" y="0" width="1" height="2" fill="#000"/></svg>)";

// A folder of this test process under the temporary folder, removed afterwards.
struct ScratchFolder {
    // The process id keeps parallel runs apart and the test name keeps tests of one run apart.
    // current_test_info() is null outside a running test, so this struct can be created only
    // inside one. The folder itself is not made here; write_png creates the folders it needs.
    std::filesystem::path path = std::filesystem::temp_directory_path()
        / ("kovex-painter-test-" + std::to_string(::getpid()) + "-"
            + testing::UnitTest::GetInstance()->current_test_info()->name());
    // The error_code overload reports failure without throwing. An exception leaving a destructor
    // would end the process, and a folder that was never created must not matter here.
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Sets bounds and background alone; radii and borders keep the defaults of Quad until a test sets
// them.
Quad box(Bounds bounds, Fill background)
{
    Quad quad;
    quad.bounds = bounds;
    quad.background = background;
    return quad;
}

QColor qt_colour(Hsla colour)
{
    auto const c = colour.to_rgba();
    return QColor::fromRgbF(c.r, c.g, c.b, c.a);
}

// What `draw` paints with QPainter set up as the scene painter sets itself up, one primitive at a
// time: the reference a faster way of drawing the same thing must match pixel for pixel.
template<typename Draw>
Image qt_reference(Size<int> size, float scale, Draw draw)
{
    // Rounds the device size to whole pixels the way the tests expect of the scene's image: 110
    // logical pixels at 1.5 become 165. If the two sizes differed, differing_pixels would count
    // the whole image.
    QImage target(static_cast<int>(std::lround(size.width * scale)), static_cast<int>(std::lround(size.height * scale)),
        QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted, so that all drawing has
        // reached the image by then.
        QPainter painter(&target);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        // The clip is set after scaling, so it is in logical pixels: 1,048,576 of them in each
        // direction, far beyond the surfaces used here. It cuts nothing off but puts the painter
        // in the clipped state in which the scene painter draws.
        qreal const reach = 1 << 20;
        painter.setClipRect(QRectF(-reach, -reach, 2 * reach, 2 * reach), Qt::IntersectClip);
        painter.setPen(Qt::NoPen);
        draw(painter);
    }
    // Drawing happens with premultiplied alpha, while Image holds straight RGBA bytes. The
    // conversion rounds, so it has to run on the reference as well for an exact comparison to make
    // sense.
    QImage const straight = target.convertToFormat(QImage::Format_RGBA8888);
    Image image;
    image.size = { straight.width(), straight.height() };
    // Copies width × 4 bytes from the start of each scan line, so the result is tightly packed
    // whatever the line stride of the QImage is.
    for (int y = 0; y < straight.height(); ++y)
        image.rgba.insert(
            image.rgba.end(), straight.constScanLine(y), straight.constScanLine(y) + straight.width() * 4);
    return image;
}

// The number of pixels that differ.
std::size_t differing_pixels(Image const& a, Image const& b)
{
    // Images of different size cannot be compared pixel by pixel; the pixel count of the larger
    // one is returned, which makes an expectation of zero fail.
    if (a.size != b.size || a.rgba.size() != b.rgba.size())
        return std::max(a.rgba.size(), b.rgba.size()) / 4;
    std::size_t count = 0;
    // Steps through four bytes at a time and counts a pixel once however many of its channels
    // differ. The comparison is exact, with no tolerance.
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        count += !std::equal(a.rgba.begin() + i, a.rgba.begin() + i + 4, b.rgba.begin() + i);
    return count;
}

} // namespace

TEST(PaintQuad, DrawsBackgroundBorderAndRoundedCornersInsideTheBounds)
{
    // The box covers pixels 10 to 49 across and 10 to 39 down, and the 2 px border lies inside it,
    // in rows 10 and 11 at the top. The centre of corner pixel (10, 10) is about 10.6 px from the
    // arc's centre at (18, 18), beyond the radius of 8, so it stays clear.
    auto quad = box({ { 10, 10 }, { 40, 30 } }, rgb(0xFF0000));
    quad.corner_radii = Corners<Pixels>::all(8);
    quad.border_widths = Edges<Pixels>::all(2);
    quad.border_color = rgb(0x0000FF);
    auto const image = render({ { quad, std::nullopt } });
    expect_pixels(image,
        {
            { "inside", 30, 25, red_px },
            { "top border", 30, 10, blue_px },
            { "top border, inner row", 30, 11, blue_px },
            { "below the top border", 30, 12, red_px },
            { "left border", 10, 25, blue_px },
            { "right border", 49, 25, blue_px },
            { "bottom border", 30, 39, blue_px },
            { "rounded-off corner", 10, 10, clear },
            { "rounded-off corner", 49, 39, clear },
            { "outside left", 9, 25, clear },
            { "outside below", 30, 40, clear },
        });
}

TEST(PaintQuad, TallTranslucentBoxCoversEachRowAlikeAsOneFillWould)
{
    // A narrow box this tall is filled in bands of rows: no seam may show where they meet, and
    // its end rows match those of a box short enough to be filled at once. Fractional edges,
    // at two scales and under a gradient.
    struct Case {
        float scale;
        Fill fill;
    };
    // Half transparent on purpose: a row painted by two overlapping bands would reach an alpha of
    // 0.75 instead of 0.5, and a gap between bands would fall below 0.5.
    Hsla const half_red = hsla(0, 1, 0.5f, 0.5f);
    for (auto const& [scale, fill] : { Case { 1, half_red }, Case { 1.5f, half_red },
             Case { 1, LinearGradient { 90, { hsla(0, 1, 0.5f, 0.4f), 0 }, { hsla(0.6f, 1, 0.5f, 0.7f), 1 } } } }) {
        SCOPED_TRACE(scale);
        // The short boxes share the tall one's width and sit 20 px to its right. The first starts
        // at the same 3.4; the second ends at the same 153.6 (143.0 + 10.6 = 3.4 + 150.2). The end
        // rows therefore cover the same fraction of a pixel and must have equal colours.
        Bounds const tall { { 10.3f, 3.4f }, { 5.3f, 150.2f } };
        Bounds const short_top { { 30.3f, 3.4f }, { 5.3f, 9.6f } };
        Bounds const short_bottom { { 30.3f, 143.0f }, { 5.3f, 10.6f } };
        auto const image = render({ { box(tall, fill), std::nullopt }, { box(short_top, fill), std::nullopt },
                                      { box(short_bottom, fill), std::nullopt } },
            { 60, 160 }, scale);
        // Gives the device pixel that contains a logical coordinate. At scale 1.5 the tall box
        // runs from 5.1 to 230.4, so its end rows are 5 and 230.
        auto const device = [&](float v) { return static_cast<int>(std::floor(v * scale)); };
        int const first = device(tall.top()), last = device(tall.bottom());
        // Starts one column before the box and ends one after it, so paint that spills over the
        // sides is compared too.
        for (int x = device(tall.left()) - 1; x <= device(tall.right()) + 1; ++x) {
            // The offset of 20 logical pixels is a whole number of device pixels at both scales
            // (20 and 30), so the columns compared have the same horizontal coverage.
            int const beside = x + device(20);
            EXPECT_EQ(pixel_at(image, x, first), pixel_at(image, beside, first)) << "top row, x " << x;
            EXPECT_EQ(pixel_at(image, x, last), pixel_at(image, beside, last)) << "bottom row, x " << x;
            // The rows between the two ends are fully covered vertically, so they must all equal
            // the second row exactly; a seam would show up as a row that differs.
            for (int y = first + 1; y < last; ++y) {
                // A gradient across the box changes along x only.
                if (pixel_at(image, x, y) != pixel_at(image, x, first + 1)) {
                    ADD_FAILURE() << "row " << y << " differs from the second row at x " << x;
                    // One failure per column is enough; without the break a shifted band would
                    // print a message for many rows.
                    break;
                }
            }
        }
    }
}

TEST(PaintQuad, ShrinksRadiiThatOverrunTheirSides)
{
    // Radii of 100 on a 20 × 20 box shrink to 10: a circle.
    auto quad = box({ { 0, 0 }, { 20, 20 } }, rgb(0xFF0000));
    // With the radius cut to 10 the shape is a circle around (10, 10). The centre of pixel (2, 2)
    // lies 7.5 px away along both axes, about 10.6 px in all, and so falls outside it.
    quad.corner_radii = Corners<Pixels>::all(100);
    auto const image = render({ { quad, std::nullopt } }, { 20, 20 });
    expect_pixels(image,
        {
            { "centre", 10, 10, red_px },
            { "top middle", 10, 1, red_px },
            { "left middle", 1, 10, red_px },
            { "corner", 2, 2, clear },
            { "corner", 17, 17, clear },
        });
}

TEST(PaintQuad, BordersHaveTheirOwnWidthPerSideAndFractionalWidthsCoverPartOfAPixel)
{
    auto quad = box({ { 10, 10 }, { 20, 20 } }, transparent_black());
    // The order is top, right, bottom, left. The bottom border reaches from 29.5 to 30 and covers
    // half of row 29, hence the expected alpha of 0.5; the right side has width 0 and must leave
    // column 29 clear.
    quad.border_widths = { 4, 0, 0.5f, 1 };
    quad.border_color = rgb(0x0000FF);
    auto const image = render({ { quad, std::nullopt } });
    expect_pixels(image,
        {
            { "top border, fourth row", 20, 13, blue_px },
            { "below the top border", 20, 14, clear },
            { "left border", 10, 20, blue_px },
            { "no right border", 29, 20, clear },
            { "half-pixel bottom border", 20, 29, { 0, 0, 1, 0.5f } },
        });
}

TEST(PaintQuad, SidesWithoutABorderStayClearAtFractionalEdgesAndScales)
{
    // A tab underlined by a 2 px bottom border, its edges between pixels as text widths put them,
    // square and with rounded top corners, at one and at one and a half device pixels per pixel.
    struct Case {
        Corners<Pixels> radii;
        float scale;
    };
    // A zero-width side at a fractional edge is where a faint line could appear, if the outer and
    // inner outline were antialiased separately and did not cancel. The four cases combine both
    // corner shapes with both scales.
    for (auto const& [radii, scale] : std::array<Case, 4> { {
             { {}, 1 },
             { {}, 1.5f },
             { { 4, 4, 0, 0 }, 1 },
             { { 4, 4, 0, 0 }, 1.5f },
         } }) {
        // The right edge falls at 30.8 and the bottom edge at 22.85, so the 2 px border takes up
        // 20.85 to 22.85. The background is transparent, so any alpha elsewhere comes from the
        // border.
        auto quad = box({ { 10.5f, 10.25f }, { 20.3f, 12.6f } }, transparent_black());
        quad.border_widths = { 0, 0, 2, 0 };
        quad.corner_radii = radii;
        quad.border_color = rgb(0x0000FF);
        auto const image = render({ { quad, std::nullopt } }, { 40, 30 }, scale);
        // Truncation equals rounding down here because the coordinates are positive.
        auto const device = [scale](float logical) { return static_cast<int>(logical * scale); };
        auto const trace = ::testing::Message() << "radius " << radii.top_left << ", scale " << scale;
        // Every device pixel the box's left, top and right edges cross, above the bottom border.
        for (int y = device(10.25f); y < device(20.5f); ++y)
            for (int x : { device(10.5f), device(30.8f) })
                EXPECT_LT(pixel_at(image, x, y).a, 0.02f) << trace << " side at (" << x << ", " << y << ")";
        // Walks the row that the top edge crosses, including both corner pixels.
        for (int x = device(10.5f); x <= device(30.8f); ++x)
            EXPECT_LT(pixel_at(image, x, device(10.25f)).a, 0.02f) << trace << " top at (" << x << ")";
        // Picks a row that the border covers completely: row 21 at scale 1, and row 32 at scale
        // 1.5, where the border runs from 31.275 to 34.275.
        EXPECT_TRUE(near(pixel_at(image, device(20), device(21.8f)), blue_px, 0.06f)) << trace << " bottom border";
    }
}

TEST(PaintQuad, DashedBorderAlternatesDashesAndGapsAlongEverySide)
{
    struct Case {
        Pixels radius;
        Probe corner; // square corners end in a dash, rounded ones are drawn solid
    };
    for (auto const& c : std::array<Case, 2> { {
             { 0, { "square corner", 10, 10, blue_px } },
             { 8, { "middle of a rounded corner", 13, 13, blue_px } },
         } }) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius);
        auto quad = box({ { 10, 10 }, { 50, 40 } }, transparent_black());
        quad.corner_radii = Corners<Pixels>::all(c.radius);
        quad.border_widths = Edges<Pixels>::all(3);
        quad.border_color = rgb(0x0000FF);
        quad.border_style = BorderStyle::Dashed;
        auto const image = render({ { quad, std::nullopt } });

        // A line of sample pixels along one side: the start, the step and the number of samples.
        struct Side {
            char const* name;
            int x0, y0, dx, dy, steps;
        };
        // Sampling begins 10 px from the corner and ends before the next corner starts, so even
        // with a radius of 8 it touches just the straight part of a side. The box spans 10 to 60
        // across and 10 to 50 down; columns 11 and 58 are the middle of the 3 px side borders.
        for (auto side : std::array<Side, 4> { {
                 { "top", 20, 10, 1, 0, 30 },
                 { "bottom", 20, 49, 1, 0, 30 },
                 { "left", 11, 20, 0, 1, 20 },
                 { "right", 58, 20, 0, 1, 20 },
             } }) {
            // Counts clearly painted and clearly empty samples. Pixels that a dash end covers
            // partly fall into neither group.
            int dash = 0, gap = 0;
            for (int i = 0; i < side.steps; ++i) {
                auto const alpha = pixel_at(image, side.x0 + i * side.dx, side.y0 + i * side.dy).a;
                dash += alpha > 0.95f;
                gap += alpha < 0.05f;
            }
            // The thresholds are loose so that dash lengths may be fitted to the side: of 30
            // samples at least 10 must be painted and 6 empty, of 20 samples at least 6 and 4. A
            // solid border fails the second check, a missing one the first.
            EXPECT_GE(dash, side.steps / 3) << side.name;
            EXPECT_GE(gap, side.steps / 5) << side.name;
        }
        expect_pixels(image, { c.corner });
    }
}

TEST(PaintQuad, ScaleFactorDrawsInDevicePixels)
{
    auto quad = box({ { 5, 5 }, { 10, 10 } }, rgb(0xFF0000));
    quad.border_widths = Edges<Pixels>::all(1);
    quad.border_color = rgb(0x0000FF);
    // At scale 2 the box covers device pixels 10 to 29, and its 1 px border is two device rows
    // thick: rows 10 and 11, with the background starting at row 12.
    auto const image = render({ { quad, std::nullopt } }, { 20, 20 }, 2);
    ASSERT_EQ(image.size, (Size<int> { 40, 40 }));
    expect_pixels(image,
        {
            { "border, first device row", 20, 10, blue_px },
            { "border, second device row", 20, 11, blue_px },
            { "inside", 20, 12, red_px },
            { "outside", 9, 20, clear },
        });
}

TEST(PaintGradient, AngleTurnsClockwiseFromUpAndTheLineSpansTheBox)
{
    struct Case {
        float angle;
        Probe start; // red end
        Probe end; // blue end
    };
    // Each case names the pixel next to the red end and the one next to the blue end, so a
    // gradient that is reversed or turned the other way fails both probes.
    for (auto const& c : std::array<Case, 4> { {
             { 180, { "top", 20, 0, red_px }, { "bottom", 20, 39, blue_px } },
             { 0, { "bottom", 20, 39, red_px }, { "top", 20, 0, blue_px } },
             { 90, { "left", 0, 20, red_px }, { "right", 39, 20, blue_px } },
             { 270, { "right", 39, 20, red_px }, { "left", 0, 20, blue_px } },
         } }) {
        auto const quad
            = box({ { 0, 0 }, { 40, 40 } }, linear_gradient(c.angle, { rgb(0xFF0000), 0 }, { rgb(0x0000FF), 1 }));
        auto const image = render({ { quad, std::nullopt } }, { 40, 40 });
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        // The centre of an outermost pixel is half a pixel from the edge, 1/80 of the way along a
        // 40 px gradient, so its colour is not quite the end colour. The wider tolerance allows
        // for that.
        expect_pixels(image, { c.start, c.end }, 0.08f);
    }
    // At 45 degrees the far corners hold the end colours.
    auto const diagonal
        = box({ { 0, 0 }, { 40, 20 } }, linear_gradient(45, { rgb(0xFF0000), 0 }, { rgb(0x0000FF), 1 }));
    expect_pixels(render({ { diagonal, std::nullopt } }, { 40, 20 }),
        { { "bottom left", 0, 19, red_px }, { "top right", 39, 0, blue_px } }, 0.08f);
}

TEST(PaintClip, PrimitivesDrawOnlyInsideTheirClip)
{
    // Nested clips reach the scene intersected.
    auto const clip = intersect({ { 0, 0 }, { 30, 30 } }, { { 20, 20 }, { 20, 20 } });
    // No clip and an empty clip are opposites: std::nullopt lets a primitive paint everywhere,
    // while a clip of size zero hides it. The green box comes last and covers the surface, so if
    // its empty clip were taken for none, it would paint over all the other probes.
    auto const image = render({
        { box({ { 0, 0 }, { 60, 60 } }, rgb(0xFF0000)), clip },
        { box({ { 40, 40 }, { 10, 10 } }, rgb(0x0000FF)), std::nullopt },
        { box({ { 0, 0 }, { 60, 60 } }, rgb(0x00FF00)), Bounds { { 0, 0 }, { 0, 0 } } },
    });
    expect_pixels(image,
        {
            { "inside both clips", 25, 25, red_px },
            { "inside the outer clip only", 10, 10, clear },
            { "inside the inner clip only", 35, 35, clear },
            { "unclipped primitive", 45, 45, blue_px },
            { "empty clip draws nothing", 55, 5, clear },
        });
}

TEST(PaintQuad, BoxOnWholePixelsPaintsWhatAnAntialiasedFillOfItsOutlineWould)
{
    // Boxes on pixel edges (at 1.5 too: 2/3 of a logical pixel is one device pixel), opaque and
    // translucent, tall enough to be filled in bands, beside one just off the pixel grid.
    Hsla const translucent = hsla(0.3f, 0.8f, 0.4f, 0.45f);
    Hsla const opaque = rgb(0x2050C0);
    // The fifth box lies between pixels at scale 1, but at 1.5 it starts at 37 and is 7 × 92
    // device pixels. The one-pixel-wide box does the reverse: whole at scale 1, and from 30 to
    // 31.5 at 1.5. The last box is off the grid horizontally at both scales.
    std::vector<std::pair<Bounds, Hsla>> const boxes {
        { { { 2, 2 }, { 6, 100 } }, opaque },
        { { { 10, 4 }, { 4, 90 } }, translucent },
        { { { 16, 2 }, { 300, 2 } }, translucent },
        { { { 20, 10 }, { 1, 80 } }, opaque },
        { { { 24.0f + 2.0f / 3.0f, 10 }, { 4.0f + 2.0f / 3.0f, 60.0f + 4.0f / 3.0f } }, translucent },
        { { { 32.3f, 10.2f }, { 5, 70 } }, translucent },
    };
    for (float const scale : { 1.0f, 1.5f }) {
        SCOPED_TRACE(scale);
        std::vector<Primitive> primitives;
        for (auto const& [bounds, colour] : boxes)
            primitives.push_back({ box(bounds, colour), std::nullopt });
        auto const drawn = render(primitives, { 320, 110 }, scale);
        auto const reference = qt_reference({ 320, 110 }, scale, [&](QPainter& painter) {
            for (auto const& [bounds, colour] : boxes) {
                // The reference goes through a path, not a rectangle call, so that it comes from
                // Qt's antialiased path filling, which is what the painter's result has to equal.
                QPainterPath outline;
                outline.moveTo(bounds.left(), bounds.top());
                outline.lineTo(bounds.right(), bounds.top());
                outline.lineTo(bounds.right(), bounds.bottom());
                outline.lineTo(bounds.left(), bounds.bottom());
                outline.closeSubpath();
                painter.fillPath(outline, qt_colour(colour));
            }
        });
        // No tolerance: a single pixel that is one step off in one channel fails the test.
        EXPECT_EQ(differing_pixels(drawn, reference), 0u);
    }
}

TEST(PaintPath, LongPolylinePaintsWhatOneStrokeOfItWould)
{
    // Wide enough to be stroked in strips: sharp mitred turns, a stretch that runs back, a
    // segment shorter than a pixel, points outside the surface; opaque and translucent.
    std::vector<Point<Pixels>> points;
    // The points go from x = -10 to 639.7 on a surface 640 wide, so the first two lie left of it.
    // With a step of 7.3 px and the sine's 1.3 radians per point, the line turns sharply at many
    // of its points.
    for (int i = 0; i < 90; ++i) {
        float x = -10 + i * 7.3f;
        // For four points the growing offset outweighs the step: x goes from 274.7 at i = 39 to
        // 273.0, 271.3, 269.6 and 267.9, then jumps to 311.2. A division into strips that assumed
        // x always grows would go wrong on this stretch.
        if (i >= 40 && i < 44)
            x -= 9.0f * static_cast<float>(i - 39);
        float const y = 60 + 40 * std::sin(i * 1.3f) + (i % 7 == 0 ? 35.0f : 0.0f);
        points.push_back({ x, y });
        // Adds a point about 0.22 px from the last one, a segment with a direction of its own that
        // is still shorter than a device pixel at scale 1.5.
        if (i == 60)
            points.push_back({ x + 0.2f, y + 0.1f });
    }
    // The translucent case catches strips that paint a pixel twice: with alpha 0.6, a second layer
    // would give 0.84.
    for (auto const& [scale, colour, width] : { std::tuple { 1.0f, rgb(0x1060E0), 1.5f },
             std::tuple { 1.5f, hsla(0.05f, 0.9f, 0.5f, 0.6f), 1.5f }, std::tuple { 1.0f, rgb(0x10A040), 3.0f } }) {
        SCOPED_TRACE(testing::Message() << "scale " << scale << ", width " << width);
        // The scene's path and Qt's outline are built from the same points in step, so a
        // difference in the images comes from the drawing and not from the geometry.
        Path path;
        path.move_to(points.front());
        QPainterPath outline;
        outline.moveTo(points.front().x, points.front().y);
        for (std::size_t i = 1; i < points.size(); ++i) {
            path.line_to(points[i]);
            outline.lineTo(points[i].x, points[i].y);
        }
        auto const drawn = render(
            { { PathPrimitive { path, colour, StrokeStyle { width, {} } }, std::nullopt } }, { 640, 140 }, scale);
        auto const reference = qt_reference({ 640, 140 }, scale, [&](QPainter& painter) {
            painter.setBrush(Qt::NoBrush);
            // Flat caps and mitred joins have to match what the painter uses for a stroke with an
            // empty dash list; another cap or join changes pixels at the ends and at the sharp
            // turns.
            painter.strokePath(
                outline, QPen(QBrush(qt_colour(colour)), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        });
        EXPECT_EQ(differing_pixels(drawn, reference), 0u);
    }
}

TEST(PaintPath, FillsOrStrokesWithFlatCapsAndDashesInPixels)
{
    Path square;
    square.move_to({ 10, 10 }).line_to({ 50, 10 }).line_to({ 50, 50 }).line_to({ 10, 50 }).close();
    Path line;
    line.move_to({ 10, 30 }).line_to({ 50, 30 });

    struct Case {
        char const* name;
        // The optional stroke style chooses the mode: without one the path is filled, with one its
        // line is drawn, centred on the path.
        PathPrimitive path;
        std::vector<Probe> probes;
    };
    // Dashes of 6 and 4 px from x = 10 paint 10 to 16 and 20 to 26. QPen counts dashes in pen
    // widths, so the same numbers passed on unscaled at width 4 would paint up to 34 and cover the
    // first gap. The lone 5 stands for 5 on, 5 off. Square caps on the 4 px line would reach 8 and
    // 52, which the two probes past its ends would show.
    for (auto const& c : std::vector<Case> {
             { "fill", { square, rgb(0xFF0000), std::nullopt },
                 { { "inside", 30, 30, red_px }, { "outside", 5, 30, clear } } },
             { "stroke", { square, rgb(0xFF0000), StrokeStyle { 2, {} } },
                 { { "on the edge", 30, 10, red_px }, { "inside", 30, 30, clear }, { "outside", 30, 7, clear } } },
             { "flat caps end at the points", { line, rgb(0x0000FF), StrokeStyle { 4, {} } },
                 { { "on the line", 30, 30, blue_px }, { "past the start", 8, 30, clear },
                     { "past the end", 51, 30, clear } } },
             { "dashes in pixels", { line, rgb(0x0000FF), StrokeStyle { 4, { 6, 4 } } },
                 { { "first dash", 12, 30, blue_px }, { "first gap", 18, 30, clear },
                     { "second dash", 22, 30, blue_px }, { "second gap", 28, 30, clear } } },
             { "an odd dash list repeats", { line, rgb(0x0000FF), StrokeStyle { 2, { 5 } } },
                 { { "first dash", 12, 30, blue_px }, { "first gap", 17, 30, clear },
                     { "second dash", 22, 30, blue_px } } },
             { "gradient spans the path's bounds",
                 { square, linear_gradient(90, { rgb(0xFF0000), 0 }, { rgb(0x0000FF), 1 }), std::nullopt },
                 { { "left edge", 10, 30, red_px }, { "right edge", 49, 30, blue_px } } },
         }) {
        SCOPED_TRACE(c.name);
        expect_pixels(render({ { c.path, std::nullopt } }), c.probes, 0.08f);
    }
}

TEST(PaintShadow, BlursLikeAGaussianOfHalfTheBlurRadius)
{
    Shadow shadow;
    shadow.bounds = { { 30, 30 }, { 60, 60 } };
    shadow.color = black();
    // The box spans 30 to 90, so row 60 is six sigma from the top and bottom edges, and the alpha
    // sampled there depends on the distance to the left edge alone.
    shadow.blur_radius = 10; // sigma 5
    auto const image = render({ { shadow, std::nullopt } }, { 120, 120 });
    // Across a straight edge the coverage is the normal distribution's tail.
    struct Case {
        char const* where;
        int x;
        float alpha;
    };
    // The expected values are those at whole sigmas, while pixel centres are off by 0.1 sigma. On
    // the edge the true value is about 0.54 instead of 0.5, so a tolerance below 0.04 would fail
    // even for an exact blur.
    for (auto c : std::array<Case, 5> { {
             { "deep inside", 60, 1.0f },
             { "one sigma inside", 35, 0.841f },
             { "on the edge", 30, 0.5f },
             { "one sigma outside", 25, 0.159f },
             { "three sigma outside", 15, 0.0f },
         } }) {
        // Pixel centres sit half a pixel right of x.
        EXPECT_NEAR(pixel_at(image, c.x, 60).a, c.alpha, 0.05f) << c.where;
    }
}

TEST(PaintShadow, RoundedShapeIsTintedWithTheShadowColour)
{
    Shadow shadow;
    shadow.bounds = { { 10, 10 }, { 40, 40 } };
    // A radius of 20 on a 40 px box makes a circle. Pixel (12, 12) is almost 25 px from its centre
    // and stays clear, and a blur of 0 leaves no soft edge to reach it.
    shadow.corner_radii = Corners<Pixels>::all(20);
    shadow.color = hsla(0, 1, 0.5f, 0.5f);
    shadow.blur_radius = 0;
    auto const image = render({ { shadow, std::nullopt } });
    expect_pixels(image, { { "inside", 30, 30, { 1, 0, 0, 0.5f } }, { "cut corner", 12, 12, clear } }, 0.03f);
}

TEST(ShadowCache, SecondRenderOfTheSameShadowReusesItsBlurredMask)
{
    Shadow shadow;
    // The first render has to be a miss, so this combination of size, radius and blur must not be
    // drawn by another test of the process before this one. Keep it distinct when adding shadow
    // tests.
    shadow.bounds = { { 10, 10 }, { 37, 23 } };
    shadow.corner_radii = Corners<Pixels>::all(3);
    shadow.color = rgba(0x10203080);
    shadow.blur_radius = 7;
    // The counters run on across renders and tests, so the checks below use differences between
    // readings, not absolute values.
    auto const before = render_cache_stats();
    auto const first = render({ { shadow, std::nullopt } });
    auto const between = render_cache_stats();
    // Moves by whole pixels, 2 across and 4 down, so the shadow keeps its position within a pixel.
    // That is why pixel (20, 20) of the first image is compared with (22, 24) of the second.
    shadow.bounds.origin = { 12, 14 }; // moved, same shape
    auto const second = render({ { shadow, std::nullopt } });
    auto const after = render_cache_stats();

    EXPECT_EQ(between.shadow_blurs - before.shadow_blurs, 1u);
    EXPECT_EQ(after.shadow_blurs, between.shadow_blurs);
    EXPECT_EQ(after.shadow_hits - between.shadow_hits, 1u);
    EXPECT_FLOAT_EQ(pixel_at(first, 20, 20).a, pixel_at(second, 22, 24).a);
}

TEST(PaintShadow, HugeBoxDrawsTheCornerItShowsLikeASmallBox)
{
    // A 35 px box is drawn from one whole mask; a 100,000 px box from its corners with its
    // edges and middle stretched, which begin less than 18 px into the box.
    struct Case {
        Point<Pixels> origin;
        float scale;
    };
    for (auto c : std::array<Case, 2> { {
             { { 20.25f, 19.5f }, 1 },
             { { 20.3f, 19.6f }, 1.5f },
         } }) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin.x << ", " << c.origin.y << " at scale " << c.scale);
        Shadow shadow;
        shadow.bounds = { c.origin, { 35, 35 } };
        shadow.corner_radii = Corners<Pixels>::all(6);
        shadow.color = rgba(0x204080c0);
        shadow.blur_radius = 8;
        auto const small = render({ { shadow, std::nullopt } }, { 60, 60 }, c.scale);
        // Keeps the origin, radius, colour and blur, so the top left corner must look the same. A
        // mask of the whole box would need ten thousand million pixels.
        shadow.bounds.size = { 100'000, 100'000 };
        auto const huge = render({ { shadow, std::nullopt } }, { 60, 60 }, c.scale);

        // Up to 18 px into the box the small box's far corners do not reach through the blur.
        int const end_x = static_cast<int>((c.origin.x + 18) * c.scale);
        int const end_y = static_cast<int>((c.origin.y + 18) * c.scale);
        // Starts at the surface's corner and so includes the blur outside the box. ASSERT stops at
        // the first mismatch instead of reporting thousands of pixels.
        for (int y = 0; y < end_y; ++y) {
            for (int x = 0; x < end_x; ++x)
                ASSERT_NEAR(pixel_at(huge, x, y).a, pixel_at(small, x, y).a, 0.005f) << "at " << x << ", " << y;
        }
        // This point is about 30 px inside the huge box, in the stretched part, where the shadow
        // has its full colour.
        expect_pixels(huge,
            { { "inside", static_cast<int>(50 * c.scale), static_cast<int>(50 * c.scale),
                rgba(0x204080c0).to_rgba() } });
    }
}

TEST(ShadowCache, BoxesLongerThanTheirCornersNeedShareOneMask)
{
    Shadow shadow;
    shadow.bounds = { { 5, 5 }, { 200, 50 } };
    shadow.corner_radii = Corners<Pixels>::all(5);
    shadow.color = rgba(0x30507090);
    shadow.blur_radius = 9;
    auto const before = render_cache_stats();
    render({ { shadow, std::nullopt } });
    auto const between = render_cache_stats();
    // Both sides change while radius and blur stay the same. The second render must still be a
    // hit, which shows that the mask does not depend on the box's size once the sides are long
    // enough.
    shadow.bounds.size = { 5000, 80 };
    render({ { shadow, std::nullopt } });
    auto const after = render_cache_stats();

    EXPECT_EQ(between.shadow_blurs - before.shadow_blurs, 1u);
    EXPECT_EQ(after.shadow_blurs, between.shadow_blurs);
    EXPECT_EQ(after.shadow_hits - between.shadow_hits, 1u);
}

TEST(SpriteMonochrome, TintsPaintedPixelsAndRotatesAboutTheCentre)
{
    struct Case {
        char const* name;
        float rotation;
        float scale;
        Probe painted;
        Probe unpainted;
    };
    float const pi = std::numbers::pi_v<float>;
    // Rotation is in radians and turns clockwise: a quarter turn brings the painted left half to
    // the top. The SVG is filled black, so green pixels show that its coverage is used and its own
    // colour is replaced.
    for (auto const& c : std::array<Case, 4> { {
             { "upright", 0, 1, { "left half", 5, 10, green_px }, { "right half", 15, 10, clear } },
             { "half a turn", pi, 1, { "right half", 15, 10, green_px }, { "left half", 5, 10, clear } },
             { "quarter turn clockwise", pi / 2, 1, { "top half", 10, 5, green_px }, { "bottom half", 10, 15, clear } },
             { "device pixels", 0, 2, { "left half", 10, 20, green_px }, { "right half", 30, 20, clear } },
         } }) {
        MonochromeSprite sprite;
        sprite.bounds = { { 0, 0 }, { 20, 20 } };
        sprite.svg = asset("icons/left-half.svg", left_half_svg);
        sprite.color = rgb(0x00FF00);
        sprite.rotation = c.rotation;
        auto const image = render({ { sprite, std::nullopt } }, { 20, 20 }, c.scale);
        SCOPED_TRACE(c.name);
        expect_pixels(image, { c.painted, c.unpainted });
    }
}

TEST(SpriteMonochrome, AnIconAtSixteenPixelsPaintsOnlyItsTint)
{
    // A circle: antialiased edges, so that any colour other than the tint would show there.
    MonochromeSprite sprite;
    sprite.bounds = { { 0, 0 }, { 16, 16 } };
    // The radius of 9 in a 24-unit view box becomes 6 px at 16 px, an area of about 113 pixels.
    // That is where the minimum of 100 painted pixels comes from.
    sprite.svg = asset("icons/dot.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><circle cx="12" cy="12" r="9"/></svg>)");
    sprite.color = rgb(0x3399FF);
    auto const image = render({ { sprite, std::nullopt } }, { 16, 16 });
    // Leaves the picture under the current folder for a look by eye, and checks that writing it
    // succeeds.
    EXPECT_TRUE(write_png(image, (std::filesystem::current_path() / "test-artefacts" / "icon-tint.png").string()));
    int painted = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            auto const pixel = pixel_at(image, x, y);
            if (pixel.a < 0.02f)
                continue;
            ++painted;
            // The pixel's own alpha is put into the expected colour, so partly covered edge pixels
            // are judged by their colour alone. 0x3399FF is 0.2, 0.6, 1.0.
            EXPECT_TRUE(near(pixel, { 0.2f, 0.6f, 1.0f, pixel.a }, 0.02f)) << x << ", " << y;
        }
    }
    EXPECT_GT(painted, 100);
}

TEST(SpriteCache, SvgIsRasterisedOncePerSizeAndColour)
{
    MonochromeSprite sprite;
    sprite.bounds = { { 3, 3 }, { 13, 13 } };
    sprite.svg = asset("icons/cache-check.svg", left_half_svg);
    sprite.color = rgb(0x123456);
    // Three readings split the counts: the first two renders together must give one rasterisation
    // and one hit, and the change of colour must give one more rasterisation.
    auto const before = render_cache_stats();
    render({ { sprite, std::nullopt } });
    render({ { sprite, std::nullopt } });
    auto const same = render_cache_stats();
    sprite.color = rgb(0x654321);
    render({ { sprite, std::nullopt } });
    auto const recoloured = render_cache_stats();

    EXPECT_EQ(same.sprite_rasterisations - before.sprite_rasterisations, 1u);
    EXPECT_EQ(same.sprite_hits - before.sprite_hits, 1u);
    EXPECT_EQ(recoloured.sprite_rasterisations - same.sprite_rasterisations, 1u);
}

// A sprite under a rectangle drawn after it: the sprite is rasterised only when some of it can
// show, and the pixels are the same either way.
TEST(PaintScene, WhatAnOpaqueRectangleDrawnLaterHidesIsNotDrawn)
{
    struct Case {
        char const* name;
        Bounds cover;
        Fill background;
        Pixels radius;
        std::optional<Bounds> clip;
        bool drawn;
        Rgba at_centre;
    };
    Bounds const all { { 0, 0 }, { 40, 40 } };
    Rgba const half_red { 1, 0, 0, 0.5f };
    // Gives every case its own asset key. With a shared key a cached sprite from an earlier case
    // would count as zero rasterisations even though it was drawn.
    int index = 0;
    // The sprite may be skipped only if the cover is opaque, square-cornered, unclipped and at
    // least as large as the surface. Each of the last four cases breaks one of these conditions,
    // so the sprite has to be rasterised there.
    for (auto const& c : std::array<Case, 6> { {
             { "opaque over the whole surface", all, rgb(0xFF0000), 0, std::nullopt, false, red_px },
             { "larger than the surface", { { -5, -5 }, { 50, 50 } }, rgb(0xFF0000), 0, std::nullopt, false, red_px },
             { "translucent", all, rgba(0xFF000080), 0, std::nullopt, true, half_red },
             { "rounded corners", all, rgb(0xFF0000), 4, std::nullopt, true, red_px },
             { "part of the surface", { { 0, 0 }, { 40, 30 } }, rgb(0xFF0000), 0, std::nullopt, true, red_px },
             { "clipped to part of the surface", all, rgb(0xFF0000), 0, Bounds { { 0, 0 }, { 30, 40 } }, true, red_px },
         } }) {
        MonochromeSprite sprite;
        sprite.bounds = { { 0, 0 }, { 40, 40 } };
        sprite.svg = asset("icons/hidden-" + std::to_string(index++) + ".svg", left_half_svg);
        sprite.color = rgb(0x0000FF);
        Quad cover = box(c.cover, c.background);
        cover.corner_radii = { c.radius, c.radius, c.radius, c.radius };
        auto const before = render_cache_stats();
        // The order matters: the cover comes after the sprite and so paints over it.
        auto const image = render({ { sprite, std::nullopt }, { cover, c.clip } }, { 40, 40 });
        EXPECT_EQ(render_cache_stats().sprite_rasterisations - before.sprite_rasterisations, c.drawn ? 1u : 0u)
            << c.name;
        // The sprite paints columns 0 to 19, so the centre pixel lies just right of it. Under the
        // translucent cover it therefore shows half red over nothing, not a mix with blue.
        EXPECT_TRUE(near(pixel_at(image, 20, 20), c.at_centre, 0.06f)) << c.name;
    }
}

TEST(PaintScene, WhollyTransparentPrimitivesAreNotDrawn)
{
    // Renders one sprite in the given colour and returns how many rasterisations that took. The
    // pixel check uses the colour's own alpha, so for alpha 0 it accepts any clear pixel.
    auto const rasterised = [](std::string const& key, Hsla color) {
        MonochromeSprite sprite;
        sprite.bounds = { { 0, 0 }, { 20, 20 } };
        sprite.svg = asset(key, left_half_svg);
        sprite.color = color;
        auto const before = render_cache_stats();
        auto const image = render({ { sprite, std::nullopt } }, { 20, 20 });
        EXPECT_TRUE(near(pixel_at(image, 5, 10), { 0, 0, 1, color.a }, 0.06f)) << key;
        return render_cache_stats().sprite_rasterisations - before.sprite_rasterisations;
    };
    EXPECT_EQ(rasterised("icons/transparent.svg", rgba(0x0000FF00)), 0u);
    // An alpha of 8/255, about 0.03, is faint but not zero and must still be drawn. The pixel
    // tolerance is wider than that, so it is the rasterisation count that tells the two cases
    // apart.
    EXPECT_EQ(rasterised("icons/faint.svg", rgba(0x0000FF08)), 1u);
}

TEST(SpriteCache, SameKeyWithOtherBytesIsNotConfused)
{
    auto const image_of = [](std::string const& svg) {
        MonochromeSprite sprite;
        sprite.bounds = { { 0, 0 }, { 20, 20 } };
        sprite.svg = asset("icons/shared-key.svg", svg);
        sprite.color = rgb(0x00FF00);
        return render({ { sprite, std::nullopt } }, { 20, 20 });
    };
    // The image is discarded; this render is here to fill the cache under the shared key. Size and
    // colour are the same in the second render, so a cache that compared keys without the bytes
    // would return the left half again.
    image_of(left_half_svg);
    auto const right_half = image_of(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2 2"><rect x="1" y="0" width="1" height="2"/></svg>)");
    expect_pixels(right_half, { { "right half", 15, 10, green_px }, { "left half", 5, 10, clear } });
}

TEST(SpritePolychrome, ScalesThePictureIntoItsBoundsWithRoundedCornersAndOpacity)
{
    // Two by two: red, green / blue, white.
    auto picture = std::make_shared<Image>();
    picture->size = { 2, 2 };
    // Four bytes per pixel, row by row from the top.
    picture->rgba = { 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255 };

    // The same picture again, PNG-encoded as an asset.
    ScratchFolder const scratch;
    auto const png_path = scratch.path / "picture.png";
    ASSERT_TRUE(write_png(*picture, png_path.string()));
    std::vector<std::uint8_t> bytes;
    {
        // The block closes the file before the scratch folder is removed at the end of the test.
        std::ifstream file(png_path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), {});
    }
    auto const encoded = std::make_shared<AssetData const>(AssetData { "pictures/four.png", bytes });

    struct Case {
        char const* name;
        // Takes the type of the sprite's own field, so that one table can hold both kinds of
        // source: a decoded image and an encoded asset.
        decltype(PolychromeSprite::image) source;
    };
    for (auto const& c : std::array<Case, 2> { {
             { "decoded image", std::shared_ptr<Image const>(picture) },
             { "encoded asset", encoded },
         } }) {
        SCOPED_TRACE(c.name);
        PolychromeSprite sprite;
        sprite.bounds = { { 0, 0 }, { 40, 40 } };
        sprite.image = c.source;
        // Each source pixel becomes 20 × 20. The probes stay 3 px from the corners because smooth
        // scaling mixes neighbouring colours towards the middle.
        expect_pixels(render({ { sprite, std::nullopt } }, { 40, 40 }),
            {
                { "top left", 3, 3, red_px },
                { "top right", 36, 3, green_px },
                { "bottom left", 3, 36, blue_px },
                { "bottom right", 36, 36, { 1, 1, 1, 1 } },
            });

        // A radius of 20 turns the picture into a circle: (8, 8) is about 16 px from its centre
        // and inside, (1, 1) about 26 px and outside. Opacity changes the alpha and leaves the red
        // as it is.
        sprite.corner_radii = Corners<Pixels>::all(20);
        sprite.opacity = 0.5f;
        expect_pixels(render({ { sprite, std::nullopt } }, { 40, 40 }),
            {
                { "half opaque", 8, 8, { 1, 0, 0, 0.5f } },
                { "rounded-off corner", 1, 1, clear },
            });
    }
}

namespace {

// A scene of the text shaped in the text system's first face, its baseline starting at `origin`.
Scene shaped_text(TextSystem& text_system, std::string const& text, Pixels size, Point<Pixels> origin, Hsla color)
{
    // One run covers the whole text, its length counted in bytes, and keeps the default font.
    TextRun run;
    run.length = text.size();
    auto const line = text_system.shape_line(text, size, std::span(&run, 1));
    GlyphRun glyphs;
    // Text that shapes to nothing leaves the glyph run empty, but it is still added to the scene.
    // The first primitive is therefore always a GlyphRun, and a caller can check its glyphs for
    // emptiness.
    if (!line.layout().runs.empty()) {
        // The font id comes from this text system, so the scene has to be rendered with the same
        // one.
        glyphs.font = line.layout().runs[0].font;
        glyphs.font_size = size;
        glyphs.color = color;
        // Ids and positions are parallel lists: entry i of one belongs to entry i of the other, so
        // both are extended together. Positions are made absolute by adding the origin.
        for (auto const& glyph : line.layout().runs[0].glyphs) {
            glyphs.glyphs.push_back(glyph.id);
            glyphs.positions.push_back(origin + glyph.position);
        }
    }
    Scene scene;
    scene.primitives.push_back({ glyphs, std::nullopt });
    return scene;
}

} // namespace

TEST(PaintGlyphRun, DrawsGlyphsOfARegisteredFontAtTheirPositions)
{
    TextSystem text_system;
    // A result that tests as true means failure here, hence ASSERT_FALSE. Without the font there
    // would be no glyphs to check, so the test stops.
    ASSERT_FALSE(text_system.add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-Regular.otf"));
    ASSERT_TRUE(text_system.font_id(Font {}));
    auto const scene = shaped_text(text_system, "II", 20, { 10, 30 }, rgb(0x0000FF));
    ASSERT_FALSE(std::get<GlyphRun>(scene.primitives[0].kind).glyphs.empty());
    auto const image = render_scene(scene, { 60, 40 }, 1, text_system);

    // Capital I stands on the baseline, about 0.73 em tall: inked above y 30, nothing below.
    int inked_above = 0, inked_below = 0;
    // Counts just the pixels that are at least half covered, so a faint antialiased fringe at the
    // baseline is not taken for ink below it.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            auto const pixel = pixel_at(image, x, y);
            if (pixel.a < 0.5f)
                continue;
            EXPECT_TRUE(near(pixel, { 0, 0, 1, pixel.a }, 0.02f)) << x << ", " << y;
            (y < 30 ? inked_above : inked_below) += 1;
        }
    }
    EXPECT_GT(inked_above, 30);
    EXPECT_EQ(inked_below, 0);
}

// Renders keep their fonts for the next: a face whose bytes changed at the same place (another
// text system's, made where the last one's lay) is drawn from its new bytes, as from any other.
TEST(PaintGlyphRun, AFaceWhoseBytesChangedInPlaceIsDrawnFromItsNewBytes)
{
    auto const read = [](char const* face) {
        std::ifstream file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-" + face + ".otf", std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
    };
    auto const regular = read("Regular");
    auto const bold = read("Bold");
    ASSERT_FALSE(regular.empty() || bold.empty());
    // Both faces fit the same bytes; what follows a font file's tables is never read.
    std::size_t const size = std::max(regular.size(), bold.size());
    // Builds a new text system for each drawing and drops it on return, so the next may well lie
    // at the same address. The bytes are handed over as a span, and the caller's buffer outlives
    // the call.
    auto const draw = [](std::vector<std::uint8_t> const& bytes) {
        TextSystem text_system;
        EXPECT_FALSE(text_system.add_fonts({ std::span<std::uint8_t const>(bytes) }));
        return render_scene(
            shaped_text(text_system, "WMWM", 24, { 4, 30 }, rgb(0x000000)), { 100, 40 }, 1, text_system);
    };
    // Takes the face by value and fills it up with zeros to the common size, leaving the original
    // as it was.
    auto padded = [&](std::vector<std::uint8_t> face) {
        face.resize(size);
        return face;
    };
    // This buffer is drawn from twice, first with the regular face and then with the bold one in
    // it.
    std::vector<std::uint8_t> place = padded(regular);
    auto const drawn_regular = draw(place);
    auto const* const where = place.data();
    // Copies into the existing storage; assigning a new vector could move the data to another
    // address. The check that follows makes sure that the address has stayed the same, as the test
    // depends on it.
    std::ranges::copy(padded(bold), place.begin());
    ASSERT_EQ(place.data(), where);
    auto const drawn_in_place = draw(place);
    // The padded copy lives until the end of this statement. It lies elsewhere because `place`
    // still holds its own memory, so it gives the bold face as drawn from fresh bytes.
    auto const drawn_elsewhere = draw(padded(bold));
    // If both faces drew the same picture, the equality below would hold even for a stale font, so
    // their difference is checked first.
    EXPECT_NE(drawn_regular.rgba, drawn_elsewhere.rgba) << "the faces draw differently";
    EXPECT_EQ(drawn_in_place.rgba, drawn_elsewhere.rgba);
}

TEST(Snapshot, WritesPngIntoNewFoldersAndReadsPixelsSafely)
{
    Image image;
    image.size = { 2, 1 };
    image.rgba = { 255, 0, 0, 255, 0, 0, 255, 128 };
    ScratchFolder const scratch;
    auto const folder = scratch.path / "new" / "folders";
    EXPECT_TRUE(write_png(image, (folder / "two.png").string()));
    EXPECT_TRUE(std::filesystem::exists(folder / "two.png"));
    // An image without pixels cannot be written, and the caller learns it from the result.
    EXPECT_FALSE(write_png(Image {}, (folder / "empty.png").string()));

    EXPECT_EQ(pixel_at(image, 0, 0), red_px);
    EXPECT_NEAR(pixel_at(image, 1, 0).a, 128.0f / 255, 1e-6);
    // One past the width and one before the start both read as transparent, which lets tests probe
    // near the borders without checking ranges themselves.
    EXPECT_EQ(pixel_at(image, 2, 0), clear);
    EXPECT_EQ(pixel_at(image, -1, 0), clear);
    // One side of zero gives a wholly empty image, 0 × 0 and not 0 × 10.
    EXPECT_EQ(render_scene(Scene {}, { 0, 10 }, 1, no_fonts()).size, (Size<int> { 0, 0 }));
}

namespace {

// One icon, served from memory.
class IconAssets : public AssetSource {
public:
    // An unknown path gives no value, as distinct from an empty file. The bytes are copied out, so
    // the result does not depend on the local string.
    std::optional<std::vector<std::uint8_t>> load(std::string_view path) override
    {
        if (path != "icons/wallet.svg")
            return std::nullopt;
        std::string const svg
            = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><rect x="1" y="1" width="14" height="14" rx="2"/></svg>)";
        return std::vector<std::uint8_t>(svg.begin(), svg.end());
    }
};

// Weighted brightness of the stored channel values, from 0 for black to 1 for white; alpha is
// ignored, so it is meant for opaque pixels. The page colour comes to about 0.96, which is why the
// limit of 0.97 tells it from the white card at the rounded corner.
float luminance(Rgba c)
{
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

} // namespace

TEST(Snapshot, CardWithBorderShadowTextAndIconPaintsTheExpectedPixels)
{
    TestApp t;
    // The font and the asset source are set up before the first draw, because the frame needs
    // both: the font to shape the label, the source to load the icon.
    ASSERT_FALSE(t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-Regular.otf"));
    t.app().set_asset_source(std::make_shared<IconAssets>());
    Hsla const page = rgb(0xF4F5F7);
    Hsla const border = rgb(0x8090A0);
    Hsla const icon = rgb(0x2F6FEB);
    auto& window = t.draw({ 240, 130 }, [&] {
        return div().size_full().p(px(24)).bg(page).child(
            div()
                .id("card")
                .w(px(180))
                .h(px(64))
                .p(px(12))
                .flex()
                .items_center()
                .gap_x(px(8))
                .bg(white())
                .border(px(1))
                .border_color(border)
                .rounded(px(8))
                .shadow({ BoxShadow { hsla(0, 0, 0, 0.3f), { 0, 4 }, 12, 0 },
                    BoxShadow { hsla(0, 0, 0, 0.15f), { 0, 1 }, 2, 0 } })
                .text_color(rgb(0x1A1F2B))
                .text_size(px(14))
                .child(svg().id("icon").path("icons/wallet.svg").size(px(16)).text_color(icon))
                .child("Account value"));
    });
    auto const image = snapshot(window);
    EXPECT_TRUE(write_png(image, (std::filesystem::current_path() / "test-artefacts" / "snapshot-card.png").string()));

    // Positions are read back from the laid-out frame and not computed here, so the probes follow
    // the layout.
    auto const card = t.bounds(window, "card");
    auto const glyph_box = t.bounds(window, "icon");
    ASSERT_TRUE(card && glyph_box);
    ASSERT_EQ(image.size, (Size<int> { 240, 130 }));
    auto const at = [](Pixels v) { return static_cast<int>(std::floor(v)); };
    // The right and bottom edges are exclusive, so 1 is taken off to land on the last column and
    // row of the border.
    int const left = at(card->left()), top = at(card->top()), right = at(card->right()) - 1,
              bottom = at(card->bottom()) - 1, middle_x = at(card->center().x), middle_y = at(card->center().y);
    auto const page_px = page.to_rgba();
    expect_pixels(image,
        {
            { "inside, clear of text", right - 10, top + 10, white().to_rgba() },
            { "top border", middle_x, top, border.to_rgba() },
            { "left border", left, middle_y, border.to_rgba() },
            { "right border", right, middle_y, border.to_rgba() },
            { "icon", at(glyph_box->center().x), at(glyph_box->center().y), icon.to_rgba() },
            { "outside, beyond the shadow", 4, 4, page_px },
            { "outside, beyond the shadow", 236, 126, page_px },
        },
        0.03f);

    // The shadow darkens the page below the card, less and less further away.
    auto const near_shadow = pixel_at(image, middle_x, bottom + 3);
    auto const far_shadow = pixel_at(image, middle_x, bottom + 12);
    // The page is opaque, so the shadow may change its colour but not its alpha.
    EXPECT_NEAR(near_shadow.a, 1, 0.01);
    // Compares rows 3 and 12 below the card. The margins make sure that the shadow fades visibly
    // and that some of it still reaches the further row.
    EXPECT_LT(luminance(near_shadow), luminance(far_shadow) - 0.02f) << testing::PrintToString(near_shadow);
    EXPECT_LT(luminance(far_shadow), luminance(page_px) - 0.005f) << testing::PrintToString(far_shadow);
    // The rounded corner lets the page (and shadow) through instead of the white card.
    EXPECT_LT(luminance(pixel_at(image, left, top)), 0.97f);

    // The text is drawn right of the icon, in the text colour, and nowhere else.
    int inked = 0, stray = 0;
    for (int y = 0; y < image.size.height; ++y) {
        for (int x = 0; x < image.size.width; ++x) {
            // At 0.3 the limit separates the text from everything else: the text colour comes to
            // about 0.12, the icon to about 0.42 and the border to about 0.56.
            if (luminance(pixel_at(image, x, y)) > 0.3f)
                continue;
            // The area lies between the icon's right edge and the card's 12 px padding, strictly
            // inside the top and bottom borders. A dark pixel anywhere else in the image counts as
            // stray.
            bool const in_text = x > at(glyph_box->right()) && x < right - 12 && y > top && y < bottom;
            (in_text ? inked : stray) += 1;
        }
    }
    EXPECT_GT(inked, 40);
    EXPECT_EQ(stray, 0);
}

// The GPU renderer on Mesa's software OpenGL under a virtual display: its pixels against the Qt
// painter's for every kind of primitive at three scales, clearing, resizing, and a lost context.
#include "backend/gl/gl_device.h"
#include "backend/gl/gl_renderer.h"

#include <gui/damage.h>
#include <gui/scene.h>
#include <gui/snapshot.h>
#include <gui/text.h>

#include <kovex/testing/virtual_display.h>

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <unistd.h>

using namespace gui;
using namespace gui::gl;

namespace {

// One display and one QGuiApplication on it for the whole test process.
class GlEnvironment {
public:
    // The first call builds the environment and later calls return the same object, so a failed
    // start is not tried again: each test then meets the same error in SetUp.
    static GlEnvironment& get()
    {
        static auto* environment = new GlEnvironment(); // never destroyed: Qt's statics outlive it
        return *environment;
    }
    std::string const& error() const { return m_error; }
    std::shared_ptr<GlDevice> const& device() const { return m_device; }

private:
    // The steps build on one another: the display is started, the environment variables point Qt
    // at it, the application is made, then the device. The first failure leaves its text in
    // m_error and returns, with m_device still null. An empty m_error therefore means that the
    // device is there.
    GlEnvironment()
    {
        auto xvfb = kovex::testing::find_on_path("Xvfb");
        if (!xvfb) {
            m_error = "no Xvfb";
            return;
        }
        // The process id keeps the logs of two test runs at the same time apart.
        auto const logs = std::filesystem::temp_directory_path() / ("kovex-gl-test-" + std::to_string(::getpid()));
        // An empty string from start means that the display is up.
        m_error = m_display.start(*xvfb, logs);
        if (!m_error.empty())
            return;
        ::setenv("DISPLAY", m_display.display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::unsetenv("WAYLAND_DISPLAY");
        // Qt keeps referring to argc and argv for as long as the application lives, so they are
        // static rather than locals of this constructor. The name is an array because argv takes
        // pointers to writable characters.
        static int argc = 1;
        static char name[] = "gl-tests";
        static char* argv[] = { name, nullptr };
        // Qt picks its platform plugin while the application is constructed, so the variables
        // above have to be set by now. Nothing deletes the application; Qt keeps its own pointer
        // to it.
        new QGuiApplication(argc, argv);
        auto device = GlDevice::create();
        if (!device) {
            m_error = device.error();
            return;
        }
        m_device = *device;
    }

    // A member rather than a local, so that the display outlasts the constructor: the application
    // and the device go on using it through all the tests.
    kovex::testing::VirtualDisplay m_display;
    std::string m_error;
    std::shared_ptr<GlDevice> m_device;
};

// The GPU renderer and the painter are both given this one object, so the same font and the same
// shaping stand behind both pictures and a difference comes from the drawing. It is made at the
// first call and never destroyed.
TextSystem& text_system()
{
    static auto* text = [] {
        auto* system = new TextSystem();
        // add_font_file gives something false on success. The check is an EXPECT because an ASSERT
        // returns without a value, which this lambda, returning a pointer, does not allow.
        EXPECT_FALSE(system->add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-Regular.otf"));
        return system;
    }();
    return *text;
}

// Gives each test the shared device and a way to make renderers on it. Tests run in one process
// use the same device, so what one does to it, such as losing its context, is seen by those after
// it.
class GlRendererTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto& environment = GlEnvironment::get();
        // A fatal failure in SetUp keeps the test's body from running, so the tests use m_device
        // without checking it for null.
        ASSERT_TRUE(environment.error().empty()) << environment.error();
        m_device = environment.device();
    }

    // Gives null when creation fails, after reporting why. A function that returns a value cannot
    // use ASSERT, so the caller has to check the pointer before using it.
    std::unique_ptr<GlRenderer> renderer()
    {
        auto made = GlRenderer::create(m_device);
        EXPECT_TRUE(made) << (made ? "" : made.error());
        return made ? std::move(*made) : nullptr;
    }

    std::shared_ptr<GlDevice> m_device;
};

// Weighs the colour by its alpha, so that a colour nobody can see does not count: red at alpha 0
// and blue at alpha 0 both become four zeros. Compared unweighted, they would lie a full 1 apart.
Rgba premultiplied_at(Image const& image, int x, int y)
{
    auto const c = pixel_at(image, x, y);
    return { c.r * c.a, c.g * c.a, c.b * c.a, c.a };
}

// How far two images lie apart: the largest difference of a premultiplied channel, and how many
// pixels differ by more than `loose` in some channel.
struct Difference {
    float largest { 0 };
    int pixels_over { 0 };
    int pixels { 0 };
};

// Walks the size of the first image, so the second must be at least as large. For each pixel the
// channel that differs most decides: with differences of 0.02, 0.2, 0 and 0 and a `loose` of 0.1,
// the pixel counts once and 0.2 is its share in `largest`.
Difference compare(Image const& a, Image const& b, float loose)
{
    Difference difference;
    difference.pixels = a.size.width * a.size.height;
    for (int y = 0; y < a.size.height; ++y) {
        for (int x = 0; x < a.size.width; ++x) {
            auto const p = premultiplied_at(a, x, y), q = premultiplied_at(b, x, y);
            float const d
                = std::max({ std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a) });
            difference.largest = std::max(difference.largest, d);
            // The comparison adds 0 or 1. It is strict, so a difference of exactly `loose` is not
            // counted.
            difference.pixels_over += d > loose;
        }
    }
    return difference;
}

Bounds box(float x, float y, float w, float h)
{
    return { { x, y }, { w, h } };
}

// What is left out gives square corners, no borders and no clip, so a call with bounds and a fill
// is a plain box. The clip is not part of the Quad: it travels beside it in the Primitive.
Primitive quad(Bounds bounds, Fill fill, Corners<Pixels> radii = {}, Edges<Pixels> borders = {},
    Hsla border = transparent_black(), BorderStyle style = BorderStyle::Solid, std::optional<Bounds> clip = {})
{
    Quad q;
    q.bounds = bounds;
    q.background = fill;
    q.corner_radii = radii;
    q.border_widths = borders;
    q.border_color = border;
    q.border_style = style;
    return { q, clip };
}

// One scene for the kinds of boxes the renderer tells apart. Everything lies within 124 × 110, the
// logical size the tests draw it at; a box placed outside would be compared nowhere. The order of
// the list is the order of drawing.
Scene quads_scene()
{
    Scene scene;
    scene.primitives.push_back(quad(box(4, 4, 60, 30), rgba(0x3366ccff)));
    scene.primitives.push_back(quad(box(70, 4.5f, 50.5f, 30), rgba(0xee8833ff), { 8, 8, 8, 8 }));
    // Four different radii and four different widths, so that two corners or two sides taken for
    // one another change the pixels.
    scene.primitives.push_back(
        quad(box(4, 40, 60, 40), rgba(0xffffffff), { 0, 12, 4, 20 }, { 1, 2, 3, 4 }, rgba(0x222222ff)));
    scene.primitives.push_back(quad(
        box(70, 40, 50, 40), rgba(0x00000000), { 6, 6, 6, 6 }, { 2, 2, 2, 2 }, rgba(0x119944ff), BorderStyle::Dashed));
    scene.primitives.push_back(
        quad(box(4, 86, 116, 20), linear_gradient(90, { rgba(0xff0000ff), 0 }, { rgba(0x0000ffff), 1 })));
    // Lies over the bordered box, the dashed one and the gradient at once, so a wrong order or a
    // wrong blend shows in its colour.
    scene.primitives.push_back(quad(box(20, 60, 80, 40), rgba(0x80808080), { 4, 4, 4, 4 }));
    // Square boxes of one colour without borders that are not clears: translucent, or off whole
    // pixels.
    scene.primitives.push_back(quad(box(30.25f, 20.5f, 40, 25), rgba(0x3366cc80)));
    scene.primitives.push_back(quad(box(100.4f, 4.3f, 20.2f, 10.5f), rgba(0x119944ff)));
    // Square boxes without fill: their borders are drawn side by side, as clears where opaque on
    // whole pixels.
    scene.primitives.push_back(quad(box(90, 58, 30, 22), rgba(0x00000000), {}, { 1, 2, 1, 3 }, rgba(0x222222ff)));
    scene.primitives.push_back(
        quad(box(92.5f, 88.5f, 26, 16), rgba(0x00000000), {}, { 1, 1.5f, 1, 1 }, rgba(0x22882280)));
    return scene;
}

// The white box has the shadow's size but lies 4 higher, at 16 instead of 20. It hides most of the
// shadow and leaves the lower edge and the blurred rim to compare.
Scene shadows_scene()
{
    Scene scene;
    Shadow shadow;
    shadow.bounds = box(20, 20, 60, 40);
    shadow.corner_radii = { 6, 6, 6, 6 };
    shadow.color = rgba(0x00000080);
    shadow.blur_radius = 8;
    scene.primitives.push_back({ shadow, std::nullopt });
    scene.primitives.push_back(quad(box(20, 16, 60, 40), rgba(0xffffffff), { 6, 6, 6, 6 }));
    return scene;
}

// A closed, translucent shape with a curve in it, and an open line of width 2.5 with a bend.
Scene paths_scene()
{
    Scene scene;
    PathPrimitive filled;
    filled.path.move_to({ 10, 60 }).line_to({ 50, 10 }).curve_to({ 70, 30 }, { 90, 80 }, { 110, 60 }).close();
    filled.paint = rgba(0x2288ffc0);
    scene.primitives.push_back({ filled, std::nullopt });
    PathPrimitive stroked;
    stroked.path.move_to({ 10, 90 }).line_to({ 60, 70 }).line_to({ 110, 95 });
    stroked.paint = rgba(0xcc2222ff);
    stroked.stroke = StrokeStyle { 2.5f, { 6, 3 } };
    scene.primitives.push_back({ stroked, std::nullopt });
    return scene;
}

// Other tests rely on the order here: the first primitive is the white box over the whole 124 ×
// 110 frame and the second is a run of glyphs. They also count the places where text lies over
// something other than that white, which are two. Adding a box under a line, or moving one,
// changes those counts.
Scene text_scene()
{
    Scene scene;
    scene.primitives.push_back(quad(box(0, 0, 124, 110), rgba(0xffffffff)));
    auto add_line = [&](std::string const& text, Pixels size, Point<Pixels> origin, Hsla color,
                        std::optional<Bounds> clip = std::nullopt) {
        TextRun run;
        run.length = text.size();
        // The single run spans the whole text, and the glyphs are taken from the layout's first
        // run alone. The text must not be empty and must be covered by the one font: at(0) throws
        // where there is no run, and glyphs of a second run would be left out.
        auto const line = text_system().shape_line(text, size, std::span(&run, 1));
        GlyphRun glyphs;
        glyphs.font = line.layout().runs.at(0).font;
        glyphs.font_size = size;
        glyphs.color = color;
        // The glyphs come with positions relative to the line, so the origin is added to each. Ids
        // and positions are filled in step, as entry i of one belongs to entry i of the other.
        for (auto const& glyph : line.layout().runs[0].glyphs) {
            glyphs.glyphs.push_back(glyph.id);
            glyphs.positions.push_back(origin + glyph.position);
        }
        scene.primitives.push_back({ glyphs, clip });
    };
    add_line("Bid 101.25", 14, { 4, 20 }, rgba(0x111111ff));
    // An origin off whole pixels, so that placing glyphs at fractions of a pixel is compared as
    // well.
    add_line("Ask 101.27 x 300", 11, { 4.3f, 45.6f }, rgba(0xaa2222ff));
    add_line("AAPL", 24, { 4, 90 }, rgba(0x2255bbff));
    // Over a rounded box and over a half-transparent strip the pixels below are read from the
    // frame buffer; elsewhere they are the clear's known colour.
    scene.primitives.push_back(quad(box(60, 52, 60, 24), rgba(0x2a6b3aff), Corners<Pixels>::all(6)));
    add_line("+0.42", 13, { 66, 68 }, rgba(0xf0f0f0ff));
    // The strip covers the frame from 96 down to its lower edge at 110, and the line drawn next
    // has its origin inside it, at 106.
    scene.primitives.push_back(quad(box(0, 96, 124, 14), rgba(0x00000080)));
    add_line("Last 99.5", 10, { 4, 106 }, rgba(0xffffffcc));
    // A clip through the middle of glyphs, off the pixel grid.
    add_line("Vol 12,500", 12, { 62, 34 }, rgba(0x333333ff), box(66.3f, 24.6f, 31.5f, 8.2f));
    return scene;
}

// Each call gives the same asset, so a scene made twice holds equal sprites. The triangle is
// taller than it is regular in no direction but left to right, so a picture turned upside down is
// seen.
std::shared_ptr<AssetData const> icon_svg()
{
    static auto const svg = std::make_shared<AssetData const>(
        AssetData { "icons/test-triangle.svg", [] {
                       std::string const text
                           = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
                             "<path d='M2 14 L8 2 L14 14 Z' fill='black'/></svg>";
                       return std::vector<std::uint8_t>(text.begin(), text.end());
                   }() });
    return svg;
}

// Red grows by 8 with each column and green by 10 with each row, so a picture that is flipped,
// shifted or has its sides exchanged gives other pixels. The largest values, 31 × 8 = 248 and 23 ×
// 10 = 230, still fit in a byte.
std::shared_ptr<Image const> picture()
{
    static auto const image = [] {
        auto made = std::make_shared<Image>();
        made->size = { 32, 24 };
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 32; ++x) {
                made->rgba.push_back(static_cast<std::uint8_t>(x * 8));
                made->rgba.push_back(static_cast<std::uint8_t>(y * 10));
                made->rgba.push_back(160);
                made->rgba.push_back(255);
            }
        }
        return std::shared_ptr<Image const>(made);
    }();
    return image;
}

// Each source is drawn twice. The icon goes at 16 and at 24, the picture at its own 32 × 24 and at
// 64 × 48 with rounded corners, so that both plain copying and enlarging are compared.
Scene sprites_scene()
{
    Scene scene;
    scene.primitives.push_back(
        { MonochromeSprite { box(8, 8, 16, 16), icon_svg(), rgba(0x3344ccff), 0 }, std::nullopt });
    scene.primitives.push_back(
        { MonochromeSprite { box(40, 8, 24, 24), icon_svg(), rgba(0xcc4433ff), 0.5f }, std::nullopt });
    scene.primitives.push_back({ PolychromeSprite { box(8, 44, 32, 24), {}, picture(), 1 }, std::nullopt });
    scene.primitives.push_back(
        { PolychromeSprite { box(50, 44, 64, 48), { 10, 10, 10, 10 }, picture(), 0.75f }, std::nullopt });
    return scene;
}

Scene clips_and_layers_scene()
{
    Scene scene;
    // The edges lie at 10.4, 10.6, 60.4 and 50.6, between pixels at scale 1, so the clip has to
    // cut pixels in part.
    auto const clip = box(10.4f, 10.6f, 50, 40);
    scene.primitives.push_back(
        quad(box(0, 0, 80, 80), rgba(0x33aa33ff), {}, {}, transparent_black(), BorderStyle::Solid, clip));
    // An inner layer at half opacity: its colours come with the opacity multiplied in.
    scene.primitives.push_back(quad(box(30, 30, 60, 60), rgba(0x0000ff80), { 10, 10, 10, 10 }, { 2, 2, 2, 2 },
        rgba(0x00000080), BorderStyle::Solid, intersect(clip, box(20, 20, 100, 100))));
    // This clip starts at 45 while the icon starts at 40, so the icon loses its leftmost 5 units
    // and nothing else: its other edges end at 70, well inside.
    scene.primitives.push_back(
        { MonochromeSprite { box(40, 40, 30, 30), icon_svg(), rgba(0xffffff80), 0 }, box(45, 0, 100, 100) });
    return scene;
}

// Holds a function rather than a finished scene, so that a test can make the same scene as often
// as it needs: once per scale, or as a before and an after.
struct NamedScene {
    char const* name;
    Scene (*make)();
};

} // namespace

TEST_F(GlRendererTest, ReportsTheGpuInUse)
{
    EXPECT_FALSE(m_device->renderer_string().empty());
}

TEST_F(GlRendererTest, DrawsEveryKindOfPrimitiveAsThePainterDoesAtEachScale)
{
    // One renderer serves all scenes and scales, so what it keeps from one frame to the next must
    // not show in the following pictures.
    auto gpu = renderer();
    ASSERT_TRUE(gpu);
    Size<int> const logical { 124, 110 };
    for (auto [name, make] : std::array<NamedScene, 6> { {
             { "quads", quads_scene },
             { "shadows", shadows_scene },
             { "paths", paths_scene },
             { "text", text_scene },
             { "sprites", sprites_scene },
             { "clips and layers", clips_and_layers_scene },
         } }) {
        for (float scale : { 1.0f, 1.5f, 2.0f }) {
            Scene const scene = make();
            // The painter's image decides the size in pixels and the renderer is resized to it, so
            // rounding is done in one place: at 1.5 the 124 × 110 frame becomes 186 × 165.
            Image const expected = render_scene(scene, logical, scale, text_system());
            gpu->resize(expected.size.width, expected.size.height);
            // The painter starts from a transparent image, so the window has to be transparent as
            // well, or the white clear would differ wherever the scene draws nothing.
            auto drawn = gpu->draw(scene, text_system(), scale, Transparency::Transparent);
            ASSERT_TRUE(drawn) << drawn.error();
            auto image = gpu->read_pixels();
            ASSERT_TRUE(image) << image.error();
            // Must come before compare, which reads both images by the size of the first.
            ASSERT_EQ(image->size, expected.size);
            auto const difference = compare(*image, expected, 0.1f);
            // Edges may be smoothed a little differently, so two limits hold together: no channel
            // may be off by more than 0.3, and at most one pixel in 200 by more than 0.1. At scale
            // 1 that is 13640 / 200 = 68 pixels.
            EXPECT_LE(difference.largest, 0.3f) << name << " at " << scale;
            EXPECT_LE(difference.pixels_over, difference.pixels / 200) << name << " at " << scale;
            // With the variable set, both pictures are written for looking at, before the next
            // scene is drawn. The scale is written with six decimals, as in
            // quads-1.500000-gpu.png. The folder is not made here, so it has to exist.
            if (std::getenv("KOVEX_GL_TEST_IMAGES")) {
                std::string const base
                    = std::string(std::getenv("KOVEX_GL_TEST_IMAGES")) + "/" + name + "-" + std::to_string(scale);
                write_png(*image, base + "-gpu.png");
                write_png(expected, base + "-painter.png");
            }
        }
    }
}

// Text blends with what lies below it: a copy of the frame buffer is read only where that is not
// a known clear (here the rounded box under "+0.42" and the strip under "Last 99.5"); the pixels
// of both are the painter's (the test above).
TEST_F(GlRendererTest, GlyphsReadACopyOfTheFrameBufferOnlyWhereWhatLiesBelowIsNotAKnownClear)
{
    auto gpu = renderer();
    ASSERT_TRUE(gpu);
    Scene const scene = text_scene();
    for (auto transparency : { Transparency::Opaque, Transparency::Transparent }) {
        gpu->resize(124, 110);
        ASSERT_TRUE(gpu->draw(scene, text_system(), 1, transparency));
        // The count is the same for both kinds of window because the scene's first box paints the
        // whole frame white, so the colour under the other lines is known even where the window
        // itself is transparent.
        EXPECT_EQ(gpu->last_frame().copied_glyph_batches, 2u);
        EXPECT_GE(gpu->last_frame().sprite_batches, 2u);
    }
    // With the box and the strip gone every glyph lies over the clear.
    Scene only_text;
    // The white box is recognised by its address, which works because the loop variable is a
    // reference to the element; a copy would have an address of its own and the box would be
    // dropped. The glyph runs keep their order.
    for (auto const& primitive : scene.primitives)
        if (std::holds_alternative<GlyphRun>(primitive.kind) || &primitive == &scene.primitives.front())
            only_text.primitives.push_back(primitive);
    ASSERT_TRUE(gpu->draw(only_text, text_system(), 1, Transparency::Opaque));
    EXPECT_EQ(gpu->last_frame().copied_glyph_batches, 0u);
}

TEST_F(GlRendererTest, ARunOfGlyphsIsOneSpriteComposedOfItsGlyphsAndALoneGlyphIsItsOwn)
{
    auto gpu = renderer();
    ASSERT_TRUE(gpu);
    gpu->resize(124, 110);
    Scene const scene = text_scene();
    ASSERT_TRUE(gpu->draw(scene, text_system(), 1, Transparency::Opaque));
    // Every line of the scene is a run of several glyphs.
    std::size_t runs = 0;
    // The comparison counts as 0 or 1, giving 6 for the six lines of the scene. Counting here
    // keeps the test right when a line is added, provided the line has several glyphs.
    for (auto const& primitive : scene.primitives)
        runs += std::holds_alternative<GlyphRun>(primitive.kind);
    EXPECT_EQ(gpu->last_frame().composed_runs, runs);
    // The same again: the page is filled from the top anew and the pixels do not change.
    auto first = gpu->read_pixels();
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(gpu->draw(scene, text_system(), 1, Transparency::Opaque));
    auto second = gpu->read_pixels();
    ASSERT_TRUE(second) << second.error();
    // Both pictures come from the same renderer, so no difference at all is allowed, unlike in the
    // comparison with the painter.
    EXPECT_EQ(compare(*first, *second, 0).largest, 0.0f);

    Scene lone;
    lone.primitives.push_back(scene.primitives.front());
    // std::get throws unless the scene's second primitive is a run of glyphs, so text_scene must
    // keep it there.
    auto glyph = std::get<GlyphRun>(scene.primitives[1].kind);
    // Glyphs and positions belong together by index, so both are cut to the same length.
    glyph.glyphs.resize(1);
    glyph.positions.resize(1);
    lone.primitives.push_back({ glyph, std::nullopt });
    ASSERT_TRUE(gpu->draw(lone, text_system(), 1, Transparency::Opaque));
    EXPECT_EQ(gpu->last_frame().composed_runs, 0u);
    // The lone glyph is still drawn, as one batch of sprites; it just does not go through
    // composing first.
    EXPECT_EQ(gpu->last_frame().sprite_batches, 1u);
}

TEST_F(GlRendererTest, TheOpaqueBordersOfASquareBoxOnWholePixelsAreDrawnWithoutTheQuadPipeline)
{
    auto gpu = renderer();
    ASSERT_TRUE(gpu);
    gpu->resize(64, 48);
    Scene scene;
    // A filled line one pixel high, then a box with one side, then a box with four. That makes 1 +
    // 1 + 4 = 6 rectangles, which the fill count below expects in a single draw.
    scene.primitives.push_back(quad(box(4, 4, 50, 1), rgba(0x2a2a2aff)));
    scene.primitives.push_back(quad(box(8, 10, 40, 30), rgba(0x00000000), {}, { 0, 0, 1, 0 }, rgba(0x2a2a2aff)));
    scene.primitives.push_back(quad(box(10, 12, 30, 20), rgba(0x00000000), {}, { 2, 1, 3, 4 }, rgba(0x3366ccff)));
    auto drawn = gpu->draw(scene, text_system(), 1, Transparency::Transparent);
    ASSERT_TRUE(drawn) << drawn.error();
    EXPECT_EQ(gpu->last_frame().quad_batches, 0u);
    EXPECT_EQ(gpu->last_frame().fill_draws, 1u); // every side of both boxes and the line in one draw
    auto image = gpu->read_pixels();
    ASSERT_TRUE(image) << image.error();
    auto const expected = render_scene(scene, { 64, 48 }, 1, text_system());
    // Opaque rectangles on whole pixels have no smoothed edges, so the picture must equal the
    // painter's exactly. The 0.1 plays no part here, as only the largest difference is read.
    EXPECT_EQ(compare(*image, expected, 0.1f).largest, 0.0f);
}

TEST_F(GlRendererTest, SquareBoxesOfOneColourWithoutBordersTakeThePlainPipelineAndOthersTheQuadOne)
{
    auto gpu = renderer();
    ASSERT_TRUE(gpu);
    gpu->resize(64, 48);
    // Opaque boxes on whole pixels are fills: the frame's whole is a clear, smaller ones are drawn
    // together as plain quads.
    struct Case {
        char const* name;
        Primitive primitive;
        std::size_t quad_batches;
        std::size_t plain_quad_batches;
        std::size_t fill_draws;
    };
    // The three numbers are the expected quad batches, plain quad batches and fill draws, in that
    // order. The box over the whole frame has none of them, since it becomes the clear itself; at
    // 64 × 48 it has to match the size given to resize above.
    for (auto const& [name, primitive, quads, plain, fills] : std::vector<Case> {
             { "opaque on whole pixels", quad(box(4, 4, 40, 20), rgba(0x3366ccff)), 0, 0, 1 },
             { "opaque over the whole frame", quad(box(0, 0, 64, 48), rgba(0x3366ccff)), 0, 0, 0 },
             { "translucent", quad(box(4, 4, 40, 20), rgba(0x3366cc80)), 0, 1, 0 },
             { "off whole pixels", quad(box(4.5f, 4.25f, 40, 20), rgba(0x3366ccff)), 0, 1, 0 },
             { "a translucent border", quad(box(4, 4, 40, 20), rgba(0x00000000), {}, { 1, 1, 1, 1 }, rgba(0x22222280)),
                 0, 1, 0 },
             { "rounded", quad(box(4, 4, 40, 20), rgba(0x3366ccff), { 4, 4, 4, 4 }), 1, 0, 0 },
             { "filled and bordered", quad(box(4, 4, 40, 20), rgba(0x3366ccff), {}, { 1, 1, 1, 1 }, rgba(0x222222ff)),
                 1, 0, 0 },
             { "a gradient",
                 quad(box(4, 4, 40, 20), linear_gradient(90, { rgba(0xff0000ff), 0 }, { rgba(0x0000ffff), 1 })), 1, 0,
                 0 },
         }) {
        Scene scene;
        scene.primitives.push_back(primitive);
        auto drawn = gpu->draw(scene, text_system(), 1, Transparency::Transparent);
        ASSERT_TRUE(drawn) << drawn.error();
        // The counts are those of the last draw and do not add up over the loop: the rounded box
        // expects 0 plain batches right after cases that each had 1.
        EXPECT_EQ(gpu->last_frame().quad_batches, quads) << name;
        EXPECT_EQ(gpu->last_frame().plain_quad_batches, plain) << name;
        EXPECT_EQ(gpu->last_frame().fill_draws, fills) << name;
    }
}

TEST_F(GlRendererTest, ClearsATransparentWindowToNothingAndAnOpaqueOneToWhite)
{
    auto gpu = renderer();
    ASSERT_TRUE(gpu);
    gpu->resize(8, 8);
    struct Case {
        Transparency transparency;
        Rgba expected;
    };
    for (auto [transparency, expected] : std::array<Case, 2> { {
             { Transparency::Transparent, { 0, 0, 0, 0 } },
             { Transparency::Opaque, { 1, 1, 1, 1 } },
         } }) {
        // With nothing in the scene the pixels are those of the clear alone.
        ASSERT_TRUE(gpu->draw(Scene {}, text_system(), 1, transparency));
        auto image = gpu->read_pixels();
        ASSERT_TRUE(image);
        // Two opposite corners and a point between them, so that a clear reaching over just a part
        // of the frame is noticed.
        for (auto [x, y] : { std::pair(0, 0), std::pair(7, 7), std::pair(3, 5) }) {
            auto const c = pixel_at(*image, x, y);
            EXPECT_EQ(c.r, expected.r);
            EXPECT_EQ(c.g, expected.g);
            EXPECT_EQ(c.b, expected.b);
            EXPECT_EQ(c.a, expected.a);
        }
    }
}

TEST_F(GlRendererTest, FramesInTurnClearedToOtherColoursEachHaveThePaintersPixels)
{
    // A frame is cleared to the colour the last one was before it is built; one whose first fill
    // covers it in another colour, or with none, is cleared again to its own.
    auto gpu = renderer();
    ASSERT_TRUE(gpu);
    gpu->resize(64, 48);
    // Without a background the frame shows its clear between the boxes, which is what tells a
    // wrong clear from a right one.
    auto scene_over = [](std::optional<Hsla> background) {
        Scene scene;
        if (background)
            scene.primitives.push_back(quad(box(0, 0, 64, 48), *background));
        scene.primitives.push_back(quad(box(4, 4, 20, 10), rgba(0x3366ccff)));
        // Half transparent, so the colour below shows through: a frame that kept the last one's
        // clear would be off here as well as around the box.
        scene.primitives.push_back(quad(box(30.5f, 20, 12, 12), rgba(0xcc663380), { 3, 3, 3, 3 }));
        return scene;
    };
    struct Case {
        char const* name;
        std::optional<Hsla> background;
        Transparency transparency;
    };
    // The order is part of the test, as each frame begins with what the one before left behind.
    // The list goes through the same colour twice, a change of colour, a change to none and back
    // to a colour. The renderer is made and resized once, outside the loop.
    for (auto const& [name, background, transparency] : std::vector<Case> {
             { "a dark background", rgba(0x101010ff), Transparency::Opaque },
             { "the same again", rgba(0x101010ff), Transparency::Opaque },
             { "another background", rgba(0x2a6040ff), Transparency::Opaque },
             { "none, opaque", std::nullopt, Transparency::Opaque },
             { "none, transparent", std::nullopt, Transparency::Transparent },
             { "a background over a transparent window", rgba(0x101010ff), Transparency::Transparent },
         }) {
        auto const scene = scene_over(background);
        auto drawn = gpu->draw(scene, text_system(), 1, transparency);
        ASSERT_TRUE(drawn) << drawn.error();
        auto image = gpu->read_pixels();
        ASSERT_TRUE(image) << image.error();
        auto expected = render_scene(scene, { 64, 48 }, 1, text_system());
        if (!background && transparency == Transparency::Opaque) {
            // The painter's scene starts transparent; an opaque window's clear is white.
            Scene const over_white = scene_over(rgba(0xffffffff));
            expected = render_scene(over_white, { 64, 48 }, 1, text_system());
        }
        auto const difference = compare(*image, expected, 0.1f);
        EXPECT_LE(difference.largest, 0.3f) << name;
        EXPECT_LE(difference.pixels_over, difference.pixels / 200) << name;
    }
}

TEST_F(GlRendererTest, ResizesToAtLeastOnePixelAndIgnoresTheSameSize)
{
    auto gpu = renderer();
    ASSERT_TRUE(gpu);
    // A new renderer already has a size of one pixel, which is why the request for 0 × 0 below,
    // raised to 1 × 1, changes nothing and makes no new target.
    EXPECT_EQ(gpu->size(), (Size<int> { 1, 1 }));
    auto const made = gpu->target_count();
    gpu->resize(0, 0);
    EXPECT_EQ(gpu->size(), (Size<int> { 1, 1 }));
    EXPECT_EQ(gpu->target_count(), made);
    gpu->resize(40, 30);
    gpu->resize(40, 30);
    EXPECT_EQ(gpu->size(), (Size<int> { 40, 30 }));
    // Two requests for 40 × 30 add one target: the second finds the size already in place.
    EXPECT_EQ(gpu->target_count(), made + 1);
    ASSERT_TRUE(gpu->draw(Scene {}, text_system(), 1, Transparency::Opaque));
    auto image = gpu->read_pixels();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size, (Size<int> { 40, 30 }));
}

// A window's next frame is drawn only where it differs from the last one: within its damage.
TEST_F(GlRendererTest, AFrameDrawnWithinItsDamageHasThePixelsOfAWholeFrameAndANewFrameBufferIsDrawnWhole)
{
    // Two renderers, because a partial frame depends on what its frame buffer held before. `whole`
    // draws full frames for comparison and leaves the contents of `gpu` alone.
    auto gpu = renderer();
    auto whole = renderer();
    ASSERT_TRUE(gpu && whole);
    Size<int> const logical { 124, 110 };
    Bounds const added { { 30, 30 }, { 40, 20 } };
    for (auto [name, make] : std::array<NamedScene, 3> { {
             { "quads", quads_scene },
             { "shadows", shadows_scene },
             { "text", text_scene },
         } }) {
        // The two scales take turns, so each pass asks for another size than the last and `gpu`
        // gets a new frame buffer. With a single scale the second scene would find the old buffer
        // still there, and the check of a new one would test nothing.
        for (float scale : { 1.0f, 1.5f }) {
            Scene const before = make();
            Scene after = make();
            // Translucent and rounded, so the pixels below it matter: they have to be drawn again
            // from the bottom up, since blending over the wrong ones would give another colour.
            after.primitives.push_back(quad(added, rgba(0xcc3399c0), { 5, 5, 5, 5 }));
            auto const damage = scene_damage(before, after,
                { static_cast<Pixels>(logical.width), static_cast<Pixels>(logical.height) }, scale, text_system());
            ASSERT_FALSE(damage.empty()) << name;
            // draw takes one area, so the damage rectangles are joined into the smallest box
            // around them all. Joining 0..10 by 0..10 with 20..30 by 5..15 gives 0..30 by 0..15.
            // The check above makes front() valid.
            auto within = damage.rectangles.front();
            for (auto const& r : damage.rectangles) {
                auto const left = std::min(within.left(), r.left()), top = std::min(within.top(), r.top());
                within = { { left, top },
                    { std::max(within.right(), r.right()) - left, std::max(within.bottom(), r.bottom()) - top } };
            }
            Size<int> const size { static_cast<int>(std::lround(logical.width * scale)),
                static_cast<int>(std::lround(logical.height * scale)) };
            whole->resize(size.width, size.height);
            ASSERT_TRUE(whole->draw(after, text_system(), scale, Transparency::Opaque));
            auto const expected = whole->read_pixels();
            ASSERT_TRUE(expected);

            // A new frame buffer is drawn whole whatever part is asked for.
            gpu->resize(size.width, size.height);
            Bounds const corner { { 0, 0 }, { 1, 1 } };
            // The area asked for is a single unit in the corner, yet the whole picture is
            // expected, since a new buffer holds no earlier frame to keep.
            ASSERT_TRUE(gpu->draw(after, text_system(), scale, Transparency::Opaque, corner));
            auto const fresh = gpu->read_pixels();
            ASSERT_TRUE(fresh);
            EXPECT_EQ(fresh->rgba, expected->rgba) << name << " at " << scale << ": a new frame buffer";

            // The last frame, then the next within its damage: the pixels of the whole next frame.
            ASSERT_TRUE(gpu->draw(before, text_system(), scale, Transparency::Opaque));
            auto const last = gpu->read_pixels();
            ASSERT_TRUE(last);
            // This depends on the draw of `before` just above it: the damage describes the step
            // from `before` to `after`, so the pixels outside it are right only if that frame is
            // in the buffer.
            ASSERT_TRUE(gpu->draw(after, text_system(), scale, Transparency::Opaque, within));
            auto const next = gpu->read_pixels();
            ASSERT_TRUE(next);
            EXPECT_EQ(next->rgba, expected->rgba) << name << " at " << scale << ": drawn within the damage";

            // Outside the part asked for nothing is drawn.
            ASSERT_TRUE(gpu->draw(before, text_system(), scale, Transparency::Opaque));
            // The area is too small on purpose. The added box lies outside it, so the buffer must
            // go on showing the old frame there.
            ASSERT_TRUE(gpu->draw(after, text_system(), scale, Transparency::Opaque, corner));
            auto const kept = gpu->read_pixels();
            ASSERT_TRUE(kept);
            // The middle of the added box, clear of its rounded corners: at 1.5 it is (30 + 20) ×
            // 1.5 = 75 across and (30 + 10) × 1.5 = 60 down.
            int const x = static_cast<int>((added.left() + 20) * scale),
                      y = static_cast<int>((added.top() + 10) * scale);
            auto const shown = pixel_at(*kept, x, y), old = pixel_at(*last, x, y), fill = pixel_at(*expected, x, y);
            EXPECT_EQ(std::tuple(shown.r, shown.g, shown.b), std::tuple(old.r, old.g, old.b))
                << name << " at " << scale;
            // Keeps the check above from holding for nothing: if the added box left this pixel as
            // it was, an unchanged pixel would prove nothing about the area.
            EXPECT_NE(std::tuple(fill.r, fill.g, fill.b), std::tuple(old.r, old.g, old.b)) << name << " at " << scale;
        }
    }
}

TEST_F(GlRendererTest, ASpriteBatchOfAMissingPageIsSkippedWithoutError)
{
    auto gpu = renderer();
    ASSERT_TRUE(gpu);
    gpu->resize(8, 8);
    // The empty scene puts nothing in the atlas, so the page with index 7 named below does not
    // exist.
    ASSERT_TRUE(gpu->draw(Scene {}, text_system(), 1, Transparency::Transparent));
    GlRenderer::SpriteBatch batch { { 7, AtlasTextureKind::Polychrome }, { SpriteRecord {} } };
    // The skipped batch counts as a success, so one missing page does not make the frame fail; the
    // counter is what tells that something was left out.
    EXPECT_TRUE(gpu->draw_sprite_batch(batch));
    EXPECT_EQ(gpu->last_frame().skipped_batches, 1u);
}

TEST_F(GlRendererTest, ALostContextIsMadeAgainAndTheNextFrameDrawsTheSamePixels)
{
    auto gpu = renderer();
    ASSERT_TRUE(gpu);
    Scene scene = text_scene();
    // The loop's range is a member of the scene just returned, which keeps that whole scene alive
    // until the loop ends. With the sprites added, glyphs, icons and pictures all have to be there
    // again after the loss.
    for (auto& primitive : sprites_scene().primitives)
        scene.primitives.push_back(primitive);
    gpu->resize(124, 110);
    ASSERT_TRUE(gpu->draw(scene, text_system(), 1, Transparency::Opaque));
    auto before = gpu->read_pixels();
    ASSERT_TRUE(before);
    // The device is shared with the other tests, so its generation may already have gone up; it is
    // compared with this value rather than with a fixed number.
    auto const generation = m_device->generation();

    m_device->lose_context();
    EXPECT_TRUE(m_device->is_lost());
    // The caller does nothing to recover: draw finds the context lost, has it made again and draws
    // the frame in the same call.
    auto drawn = gpu->draw(scene, text_system(), 1, Transparency::Opaque);
    ASSERT_TRUE(drawn) << drawn.error();
    EXPECT_EQ(gpu->recoveries(), 1u);
    EXPECT_GT(m_device->generation(), generation);
    auto after = gpu->read_pixels();
    ASSERT_TRUE(after);
    // Compared byte for byte, so text and pictures loaded anew must land exactly as they did
    // before the loss.
    EXPECT_EQ(after->rgba, before->rgba);
}

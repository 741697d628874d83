// The real window under a virtual display: it shows its root view on screen, repaints when the
// view's entity notifies, follows the native window's size and ends the loop when closed; the
// executor's timers and cross-thread posts run inside the Qt loop.
#include <gui/elements/div.h>
#include <gui/elements/text.h>
#include <gui/elements/web_view.h>
#include <gui/image_decode.h>
#include <gui/log.h>
#include <gui/platform.h>
#include <gui/snapshot.h>
#include <kovex/core/fs_atomic.h>
#include <kovex/testing/temp_folder.h>
#include <kovex/testing/virtual_display.h>

// Before Qt's headers, whose keyword macros (`slots`) its names would meet.
#include "backend/qt/gl_surface.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include "backend/gl/gl_device.h"
#include "backend/gl/gpu_probe_record.h"
#include "backend/qt/qt_web_view.h"
#include "backend/qt/qt_window.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace {

// The tests rely on this size: they take a picture's scale as its width divided by 320, and the
// panel of `Swatch`, which ends at (220, 120), has to fit inside.
gui::WindowOptions small_window(std::string title)
{
    gui::WindowOptions options;
    options.title = std::move(title);
    options.size = { 320, 200 };
    return options;
}

using namespace std::chrono_literals;
using kovex::testing::find_on_path;
using kovex::testing::VirtualDisplay;

std::filesystem::path artefact_folder()
{
    // Relative to the directory the tests are started in. An existing folder is no error for
    // create_directories; a folder that cannot be made throws.
    auto folder = std::filesystem::current_path() / "test-artefacts";
    std::filesystem::create_directories(folder);
    return folder;
}

// A coloured panel with the word "Kovex" on it, on a white window.
struct Swatch {
    gui::Hsla color;

    // The window's padding of 20 puts the 200 by 100 panel at (20, 20), which `swatch_bounds`
    // repeats, so the two must change together. The text is white like the window: any pixel of
    // another colour inside the panel comes from the word, and the panel's colour should appear
    // nowhere else.
    gui::AnyElement render(gui::Window&, gui::Context<Swatch>&)
    {
        return gui::div()
            .size_full()
            .bg(gui::white())
            .p(gui::px(20))
            .child(gui::div()
                       .id("swatch")
                       .w(gui::px(200))
                       .h(gui::px(100))
                       .p(gui::px(10))
                       .bg(color)
                       .text_color(gui::white())
                       .text_size(gui::px(20))
                       .child(gui::text("Kovex")));
    }
};

struct Rgb8 {
    int r;
    int g;
    int b;
};

// Adding a half before the cast rounds to the nearest value. The colour has passed through
// floating point as hue, saturation and lightness, so a channel of 30 may come back as 29.999,
// which the cast alone would turn into 29.
Rgb8 rgb8(gui::Hsla color)
{
    auto const rgba = color.to_rgba();
    return { static_cast<int>(rgba.r * 255 + 0.5f), static_cast<int>(rgba.g * 255 + 0.5f),
        static_cast<int>(rgba.b * 255 + 0.5f) };
}

// Rows lie one after another with four bytes to a pixel: in an image 320 wide, (5, 2) starts at
// byte (2 * 320 + 5) * 4 = 2580. Nothing checks the range, so `x` and `y` must lie inside the
// image. The alpha byte is dropped.
Rgb8 pixel(gui::Image const& image, int x, int y)
{
    auto const* p = &image.rgba[(static_cast<std::size_t>(y) * image.size.width + x) * 4];
    return { p[0], p[1], p[2] };
}

// Each channel may be off by two, which absorbs rounding in the colour conversions. Against (30,
// 100, 200), the pixel (32, 98, 200) matches and (33, 100, 200) does not.
bool close_to(Rgb8 a, Rgb8 b)
{
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

// What a screenshot shows: how many pixels have the colour, inside the rectangle and in all.
struct ColourCount {
    std::size_t total { 0 };
    std::size_t inside { 0 };
    std::size_t other_inside { 0 }; // pixels of another colour inside the rectangle
    // Stays true while every pixel is close to the top left one, which is how an empty or
    // unpainted window would look.
    bool single_colour { true };
};

ColourCount count_colour(gui::Image const& image, Rgb8 colour, gui::Bounds rect, float scale)
{
    ColourCount count;
    auto const first = pixel(image, 0, 0);
    for (int y = 0; y < image.size.height; ++y) {
        for (int x = 0; x < image.size.width; ++x) {
            auto const here = pixel(image, x, y);
            bool const same = close_to(here, colour);
            bool const in_rect = rect.contains({ (x + 0.5f) / scale, (y + 0.5f) / scale });
            // A bool adds 0 or 1, so the three counts need no branches. The pixels in the
            // rectangle are `inside` plus `other_inside`.
            count.total += same;
            count.inside += same && in_rect;
            count.other_inside += !same && in_rect;
            count.single_colour = count.single_colour && close_to(here, first);
        }
    }
    return count;
}

// One virtual display serves the whole suite, while each test gets an application and a platform
// of its own. A test opens its windows from the callback given to `run`, which blocks until
// something calls `quit`; the checks come after it.
class WindowOnScreen : public ::testing::Test {
protected:
    // Leaves its outcome in `s_skip` and `s_error`, which SetUp reads for each test: a machine
    // without Xvfb skips the tests, a display that would not start fails them. The environment has
    // to be set here, before the first platform is made, because Qt picks its platform plugin when
    // its application object is created.
    static void SetUpTestSuite()
    {
        auto xvfb = find_on_path("Xvfb");
        if (!xvfb) {
            s_skip = "Xvfb is not on PATH";
            return;
        }
        s_display = new VirtualDisplay;
        // An empty string means that the display runs. After an error the environment stays
        // untouched, and SetUp fails before a platform is made.
        s_error = s_display->start(*xvfb, artefact_folder());
        if (!s_error.empty())
            return;
        ::setenv("DISPLAY", s_display->display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        // The web engine learns its schemes when the first web view is made.
        gui::register_web_scheme("kovex");
        ::unsetenv("WAYLAND_DISPLAY");
    }

    // Qt's application object stays connected to the display until the process ends, so the
    // display goes with the last test of the process.
    static void TearDownTestSuite()
    {
        // The pointer is still null when Xvfb was not found, and deleting null does nothing.
        delete s_display;
        s_display = nullptr;
    }

    void SetUp() override
    {
        // The skip comes before the check of the error, and both before the platform is made, so
        // that Qt is not started without a display.
        if (!s_skip.empty())
            GTEST_SKIP() << s_skip;
        ASSERT_EQ(s_error, "");
        // The result holds a value on failure, not on success. The font is added for each test,
        // since each has a new `app`.
        auto const font = app.text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-Regular.otf");
        ASSERT_FALSE(font.has_value()) << font->message;
        platform = gui::make_qt_platform(app);
        // Nothing here may hang: the loop ends after thirty seconds whatever happens. A web
        // engine's first page, under a sanitizer on a machine busy with other tests, can take
        // more than ten.
        app.foreground().schedule_at(app.clock().now() + 30s, [this] {
            // The flag tells this end of the loop from a normal one, which looks the same to code
            // after `run`. The tests check it first, because the results they would look at next
            // may not have been set.
            timed_out = true;
            platform->quit();
        });
    }

    // The platform was made from `app`, so it goes while `app` is still alive. It may be null
    // here, when SetUp skipped or failed early, and resetting null does nothing.
    void TearDown() override { platform.reset(); }

    // The builder ignores the window it is handed and returns a view made beforehand, so a test
    // can keep the entity behind the view and change it while the window is open.
    gui::Window& open(gui::WindowOptions const& options, gui::AnyView root)
    {
        auto* window = app.open_window(options, [&](gui::Window&, gui::App&) { return root; });
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // What draws a small window of `root`, and its capture, once it is first presented.
    struct Presented {
        // Stays empty when the window was never presented or its native window is not a QtWindow,
        // and so differs from any renderer a test expects.
        std::optional<gui::gl::RendererKind> kind;
        std::optional<gui::Image> captured;
    };
    // Runs the loop from opening the window to its first presentation and returns once it has
    // ended. The window is left open. If the thirty seconds run out first, both fields are still
    // empty, so callers check `timed_out` before them.
    Presented present_once(std::string title, gui::AnyView root)
    {
        Presented presented;
        platform->run([&](gui::App&) {
            auto& window = open(small_window(std::move(title)), root);
            platform->on_window_presented(window, [&](gui::Window& shown) {
                // An empty callback replaces this one, so that a further paint before the loop
                // ends does not take the picture again.
                platform->on_window_presented(shown, {});
                if (auto* native = dynamic_cast<gui::qt::QtWindow*>(shown.native()))
                    presented.kind = native->surface().kind();
                presented.captured = platform->capture_window(shown);
                platform->quit();
            });
        });
        return presented;
    }

    // Shows a small window of `root` until `done` holds, asked every 20 ms from its first frame
    // on, then closes it: what drew it, and whether the probe's cache file was there at the
    // first frame.
    struct Shown {
        std::optional<gui::gl::RendererKind> kind;
        // Also false when no cache path was given, so it says something only to a caller that
        // passed one.
        bool cache_at_first_frame { false };
    };
    // The first call of `done` comes in the callback of the first frame, the later ones from the
    // timer. When `done` never holds, the fixture's time limit ends the loop and the window is not
    // closed here.
    Shown show_until(
        std::string title, gui::AnyView root, std::function<bool()> done, std::filesystem::path const& cache = {})
    {
        Shown shown;
        gui::Window* window = nullptr;
        // A std::function because the lambda hands itself to the timer, and a lambda held in an
        // `auto` variable cannot name itself. It is captured by reference, which works because
        // `run` blocks while this frame holds it.
        std::function<void()> check = [&] {
            if (done()) {
                // Closed here because the tests call this several times with one `app`, and no
                // window of an earlier round should be left for the next.
                app.close_window(*window);
                platform->quit();
                return;
            }
            app.foreground().schedule_at(app.clock().now() + 20ms, check);
        };
        platform->run([&](gui::App&) {
            window = &open(small_window(std::move(title)), root);
            platform->on_window_presented(*window, [&](gui::Window& presented) {
                platform->on_window_presented(presented, {});
                if (auto* native = dynamic_cast<gui::qt::QtWindow*>(presented.native()))
                    shown.kind = native->surface().kind();
                // Read before `check` is first called, so it tells the state at the first frame
                // and not after something that `done` waited for.
                shown.cache_at_first_frame = !cache.empty() && std::filesystem::exists(cache);
                check();
            });
        });
        return shown;
    }

    // Static, as the suite's setup has no fixture object to write to; the tests of the suite share
    // these three.
    inline static std::string s_skip;
    inline static std::string s_error;
    inline static VirtualDisplay* s_display { nullptr };

    // Declared before `platform`, so it is destroyed after it.
    gui::App app;
    std::unique_ptr<gui::Platform> platform;
    bool timed_out { false };
};

// Waits on the executor's clock, then hands the rest of the work to another thread, which
// reaches the UI thread again only through a cross-thread post.
gui::Task<> wait_then_post_from_a_thread(gui::App& app, std::thread& worker, std::function<void()> on_posted)
{
    // A free function and not a coroutine lambda: a parameter passed by value, like `on_posted`,
    // lives in the coroutine's own frame across this wait, while a lambda's captures would go with
    // the lambda. `app` and `worker` are references and must outlive the task.
    co_await gui::timer(20ms);
    // The caller has to join the thread. `worker` must not hold a running one yet, since assigning
    // over a joinable std::thread ends the program.
    worker
        = std::thread([&app, on_posted = std::move(on_posted)] { app.foreground().post_from_any_thread(on_posted); });
}

// In logical pixels, origin then size: the padding and the panel of `Swatch`.
gui::Bounds const swatch_bounds { { 20, 20 }, { 200, 100 } };

// What the X server shows of the window: its pixels as they reached the screen.
std::optional<gui::Image> screen_pixels(gui::Window& window)
{
    auto* native = dynamic_cast<QWindow*>(window.native());
    if (!native || !native->screen())
        return std::nullopt;
    // Grabbing by window id reads from the X server and not from the renderer's buffers, so a
    // frame that was drawn but never shown would not pass. The conversion fixes the byte order to
    // red, green, blue, alpha, which `pixel` expects.
    auto const picture
        = native->screen()->grabWindow(native->winId()).toImage().convertToFormat(QImage::Format_RGBA8888);
    if (picture.isNull())
        return std::nullopt;
    gui::Image image { { picture.width(), picture.height() }, {} };
    // Each row is asked for by itself and cut to width times four bytes, so the result is packed
    // whatever the stride of the picture. The cast keeps the product out of int.
    for (int y = 0; y < picture.height(); ++y) {
        auto const* row = picture.constScanLine(y);
        image.rgba.insert(image.rgba.end(), row, row + static_cast<std::ptrdiff_t>(picture.width()) * 4);
    }
    return image;
}

// Null means that the window is not drawn through OpenGL: either its native window is not a
// QtWindow, or its surface is of another kind, as with the painter. The tests use that as their
// check for the GPU renderer. The pointer does not own the surface and must not be used once the
// window is gone.
gui::qt::GlSurface* gl_surface_of(gui::Window& window)
{
    auto* native = dynamic_cast<gui::qt::QtWindow*>(window.native());
    return native ? dynamic_cast<gui::qt::GlSurface*>(&native->surface()) : nullptr;
}

// How far two opaque images lie apart, as the GPU renderer's tests measure it: the largest
// difference of a channel and how many pixels differ by more than a tenth.
struct Difference {
    int largest { 0 };
    int pixels_over { 0 };
    int pixels { 0 };
};

// A pixel counts by its worst channel, alpha left out. Channels that differ by 3, 30 and 12 give
// 30, which is over the limit of 25; a difference of exactly 25 is not. Only the bytes both images
// have are compared, and the pixel count is that of `a`, so callers assert equal sizes first.
Difference compare(gui::Image const& a, gui::Image const& b)
{
    Difference difference;
    difference.pixels = a.size.width * a.size.height;
    for (std::size_t i = 0; i + 3 < std::min(a.rgba.size(), b.rgba.size()); i += 4) {
        int d = 0;
        for (std::size_t c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        difference.largest = std::max(difference.largest, d);
        difference.pixels_over += d > 25;
    }
    return difference;
}

TEST_F(WindowOnScreen, ShowsTheRootViewAndRepaintsWhenItsEntityNotifies)
{
    auto const blue = gui::rgb(0x1e64c8);
    auto const red = gui::rgb(0xc8321e);
    auto swatch = app.new_entity(Swatch { blue });
    std::optional<gui::Image> first;
    std::optional<gui::Image> repainted;
    std::uint64_t changed_at_frame = 0;

    platform->run([&](gui::App&) {
        auto& window = open(small_window("Kovex e2e"), gui::AnyView(swatch));
        platform->on_window_presented(window, [&](gui::Window& shown) {
            // The first presentation takes the picture of the old colour and then makes the
            // change, so the change cannot slip into the first picture.
            if (!first) {
                first = platform->capture_window(shown);
                if (!first) {
                    platform->quit();
                    return;
                }
                // Read before the update, so that the frame built for the change has a higher
                // count. A repaint of the old frame, for instance after an expose, keeps the count
                // and is passed over below.
                changed_at_frame = shown.frame_count();
                swatch.update(app, [&](Swatch& state, gui::Context<Swatch>& cx) {
                    state.color = red;
                    cx.notify();
                });
                return;
            }
            // Only a paint of a frame built after the change shows it.
            if (shown.frame_count() > changed_at_frame) {
                repainted = platform->capture_window(shown);
                platform->quit();
            }
        });
    });

    ASSERT_FALSE(timed_out) << "the window was not painted twice within thirty seconds";
    ASSERT_TRUE(first.has_value()) << "the screen could not be read";
    ASSERT_TRUE(repainted.has_value()) << "the screen could not be read after the repaint";
    auto const folder = artefact_folder();
    EXPECT_TRUE(write_png(*first, (folder / "window_e2e_first.png").string()));
    EXPECT_TRUE(write_png(*repainted, (folder / "window_e2e_repainted.png").string()));

    ASSERT_GE(first->size.width, 320);
    ASSERT_GE(first->size.height, 200);
    // The window is 320 logical pixels wide, so a picture of 640 means a scale of 2. Areas grow
    // with its square, hence the `scale * scale` in the limits below: at scale 1 more than 10000
    // of the panel's 20000 pixels must have its colour.
    float const scale = first->size.width / 320.0f;
    auto const before = count_colour(*first, rgb8(blue), swatch_bounds, scale);
    EXPECT_FALSE(before.single_colour) << "the window shows one colour only";
    // The panel shows its colour except where the word is written on it.
    EXPECT_GT(before.inside, 200 * 100 * scale * scale / 2) << "the panel's colour is missing";
    EXPECT_EQ(before.total, before.inside) << "the panel's colour appears outside the panel";
    EXPECT_GT(before.other_inside, 0u) << "no text was drawn on the panel";

    // Both colours are counted in the second picture: red must have arrived and blue must be gone
    // everywhere, so a partial repaint fails too.
    auto const after_red = count_colour(*repainted, rgb8(red), swatch_bounds, scale);
    auto const after_blue = count_colour(*repainted, rgb8(blue), swatch_bounds, scale);
    EXPECT_GT(after_red.inside, 200 * 100 * scale * scale / 2) << "the new colour is missing after the notify";
    EXPECT_EQ(after_blue.total, 0u) << "the old colour is still on screen after the notify";
}

TEST_F(WindowOnScreen, FollowsTheNativeWindowSize)
{
    auto swatch = app.new_entity(Swatch { gui::rgb(0x1e64c8) });
    gui::Window* opened = nullptr;
    std::optional<gui::Image> resized;
    bool asked = false;
    gui::Size<gui::Pixels> const larger { 480, 300 };

    platform->run([&](gui::App&) {
        auto& window = open(small_window("Kovex e2e"), gui::AnyView(swatch));
        opened = &window;
        platform->on_window_presented(window, [&](gui::Window& shown) {
            if (!asked) {
                // Without this flag the resize would be asked for again at each presentation until
                // the new size arrives.
                asked = true;
                shown.request_resize(larger);
                return;
            }
            // A presentation at the old size, or at one in between, is ignored. If the new size
            // never comes, the time limit ends the loop.
            if (shown.viewport_size() == larger) {
                resized = platform->capture_window(shown);
                platform->quit();
            }
        });
    });

    ASSERT_FALSE(timed_out) << "the window was not painted at its new size within thirty seconds";
    ASSERT_NE(opened, nullptr);
    // The window is still open after the loop, as nothing closed it, so the pointer may be
    // followed here.
    EXPECT_EQ(opened->viewport_size(), larger);
    ASSERT_TRUE(resized.has_value()) << "the screen could not be read";
    EXPECT_TRUE(write_png(*resized, (artefact_folder() / "window_e2e_resized.png").string()));
    float const scale = opened->scale_factor();
    // The capture is in device pixels: 480 by 300 at scale 1, 960 by 600 at scale 2.
    EXPECT_EQ(resized->size.width, static_cast<int>(larger.width * scale));
    EXPECT_EQ(resized->size.height, static_cast<int>(larger.height * scale));
}

TEST_F(WindowOnScreen, RunsTimersAndCrossThreadPostsInsideTheLoop)
{
    std::thread worker;
    bool launched_when_post_ran = false;
    bool posted_ran = false;
    bool launched = false;
    // Posted before the loop exists. When it runs it copies `launched`, so it records which came
    // first, the launch callback or the queued work.
    app.foreground().post([&] { launched_when_post_ran = launched; });

    platform->run([&](gui::App&) {
        launched = true;
        app.spawn([&](gui::App& app) {
               return wait_then_post_from_a_thread(app, worker, [&] {
                   posted_ran = true;
                   platform->quit();
               });
           })
            .detach();
    });
    // Done before the assertions: a failed ASSERT leaves the test at once, and destroying a thread
    // that is still joinable ends the program. When the time limit came before the timer, no
    // thread was started and there is nothing to join.
    if (worker.joinable())
        worker.join();

    EXPECT_TRUE(launched_when_post_ran) << "work queued before the loop ran ahead of the launch callback";
    ASSERT_FALSE(timed_out) << "the timer or the cross-thread post did not run within thirty seconds";
    EXPECT_TRUE(posted_ran);
}

TEST_F(WindowOnScreen, AClosedWindowIsHeardOnceAndAHandlerThatRefusesKeepsItOpen)
{
    auto swatch = app.new_entity(Swatch { gui::rgb(0x1e64c8) });
    int closed = 0;
    bool refused = false;
    auto const subscription = app.on_window_closed([&](gui::WindowId, gui::App&) {
        ++closed;
        platform->quit();
    });

    platform->run([&](gui::App&) {
        auto& window = open(small_window("Kovex e2e"), gui::AnyView(swatch));
        window.on_should_close([&](gui::Window&, gui::App&) {
            // The first close is refused, the second allowed.
            refused = !refused;
            // The first close flips `refused` from false to true, so this returns false and the
            // window stays. The second flips it back and returns true.
            return !refused;
        });
        platform->on_window_presented(window, [&](gui::Window& shown) {
            auto* native = dynamic_cast<QWindow*>(shown.native());
            // Inside the lambda a failed ASSERT leaves the callback and not the test.
            ASSERT_NE(native, nullptr);
            // Qt delivers the close event inside this call, so the handler has answered by the
            // next line and the number of windows can be checked straight away.
            native->close();
            EXPECT_EQ(app.windows().size(), 1u) << "the handler kept it open";
            // Removed before the close that goes through, since this callback would close the
            // window again if it ran once more. `shown` is not touched after that close.
            platform->on_window_presented(shown, {});
            native->close();
        });
    });

    ASSERT_FALSE(timed_out) << "the window did not close";
    // The refused close must not be reported, so two attempts give one notice.
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(app.windows().empty());
}

TEST_F(WindowOnScreen, AFramelessWindowOpensCentredAtItsSizeAndKeepsItsMinimum)
{
    auto swatch = app.new_entity(Swatch { gui::rgb(0x1e64c8) });
    gui::Bounds opened;
    gui::Size<gui::Pixels> shrunk;
    int frames = 0;

    platform->run([&](gui::App&) {
        gui::WindowOptions options;
        options.size = { 1600, 900 };
        options.min_size = gui::Size<gui::Pixels> { 1360, 720 };
        options.frameless = true;
        auto& window = open(options, gui::AnyView(swatch));
        platform->on_window_presented(window, [&](gui::Window& shown) {
            // Only the first frame counts: later ones would overwrite `opened` with the bounds
            // after the resize and ask for the resize again.
            if (++frames == 1) {
                opened = shown.screen_bounds();
                shown.request_resize({ 800, 600 });
                // A resize held at the minimum gives no clear moment to wait for, so the size is
                // read after a fixed 300 ms. The 800 by 600 asked for is below the minimum both
                // ways, so both sides have to be held.
                app.foreground().schedule_at(app.clock().now() + 300ms, [&] {
                    shrunk = shown.viewport_size();
                    platform->quit();
                });
            }
        });
    });

    ASSERT_FALSE(timed_out);
    EXPECT_EQ(opened.size, (gui::Size<gui::Pixels> { 1600, 900 }));
    // (1920 - 1600) / 2 = 160 and (1080 - 900) / 2 = 90.
    EXPECT_EQ(opened.origin, (gui::Point<gui::Pixels> { 160, 90 })) << "centred on the 1920 by 1080 screen";
    EXPECT_EQ(shrunk, (gui::Size<gui::Pixels> { 1360, 720 })) << "never below the minimum size";
}

TEST_F(WindowOnScreen, AnOwnedWindowIsAToolWindowOfItsOwner)
{
    auto swatch = app.new_entity(Swatch { gui::rgb(0x1e64c8) });
    QWindow const* owner_native = nullptr;
    QWindow const* owned_parent = nullptr;
    bool owned_tool = false;
    QWindow const* free_parent = nullptr;
    // Starts with the value the test does not expect, as `owned_tool` does, so a native window
    // that is not found fails the check instead of passing it by default.
    bool free_tool = true;

    platform->run([&](gui::App&) {
        auto& main = open(small_window("Kovex owner"), gui::AnyView(swatch));
        auto options = small_window("Kovex owned");
        options.owner = main.id();
        auto& owned = open(options, gui::AnyView(swatch));
        // An owner that is not open gives a window of its own.
        options.owner = gui::WindowId { 999'999 };
        auto& free = open(options, gui::AnyView(swatch));
        owner_native = dynamic_cast<QWindow const*>(main.native());
        auto const* owned_window = dynamic_cast<QWindow const*>(owned.native());
        auto const* free_window = dynamic_cast<QWindow const*>(free.native());
        if (owned_window) {
            owned_parent = owned_window->transientParent();
            // Qt::Tool is made of several bits, one of which an ordinary window has too. Comparing
            // the masked flags with the whole value is therefore needed; a test for non-zero would
            // be true for the window without an owner.
            owned_tool = (owned_window->flags() & Qt::Tool) == Qt::Tool;
        }
        if (free_window) {
            free_parent = free_window->transientParent();
            free_tool = (free_window->flags() & Qt::Tool) == Qt::Tool;
        }
        platform->quit();
    });

    ASSERT_FALSE(timed_out);
    ASSERT_TRUE(owner_native);
    EXPECT_EQ(owned_parent, owner_native) << "the desktop keeps it above its owner";
    EXPECT_TRUE(owned_tool) << "no taskbar entry of its own";
    EXPECT_EQ(free_parent, nullptr);
    EXPECT_FALSE(free_tool);
}

// The program's page files, as an asset source.
class PageAssets final : public gui::AssetSource {
public:
    // The test serves the folder `web/chart`, so the page lies inside the root and
    // `web/secret.txt` one level above it. The secret really exists in this source: if the path
    // were followed upwards, the request would succeed and the test would notice.
    std::optional<std::vector<std::uint8_t>> load(std::string_view path) override
    {
        std::string text;
        if (path == "web/chart/index.html") {
            // `answer` is defined before `ready` is posted, because the test calls it on hearing
            // that message. The request asks for a path with `..` written in percent escapes. Both
            // of its outcomes post a message that starts with `secret`, so the test hears one
            // whether the request is answered or refused.
            text = R"(<html><body style="margin:0;background:#1e64c8"><script>
window.answer = function () { return String(6 * 7); };
window.ipc.postMessage('ready');
var request = new XMLHttpRequest();
request.open('GET', 'kovex://chart/%2E%2E/secret.txt');
request.onload = function () { window.ipc.postMessage('secret ' + request.status); };
request.onerror = function () { window.ipc.postMessage('secret refused'); };
request.send();
</script></body></html>)";
        } else if (path == "web/secret.txt") {
            text = "not for the page";
        } else {
            return std::nullopt;
        }
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
};

// `view` is null for as long as the test has not created the web view, which needs the open window
// first; until then a plain white page is drawn.
struct PageHost {
    std::shared_ptr<gui::PlatformWebView> view;

    gui::AnyElement render(gui::Window&, gui::Context<PageHost>&)
    {
        auto body = gui::div().size_full().bg(gui::white());
        if (view) {
            // The web view covers the whole small window. The red box over it, 60 by 40 at (100,
            // 50), is marked to cut web views, and the test looks for just that rectangle missing
            // from the view's mask.
            body.child(gui::web_view(view).absolute().top(gui::px(0)).left(gui::px(0)).w(gui::px(320)).h(gui::px(200)));
            body.child(gui::div()
                           .absolute()
                           .top(gui::px(50))
                           .left(gui::px(100))
                           .w(gui::px(60))
                           .h(gui::px(40))
                           .bg(gui::rgb(0xff0000))
                           .occlude_web_views());
        }
        return body;
    }
};

TEST_F(WindowOnScreen, APageFromTheSchemePostsAnswersScriptsShowsAHoleUnderAnOverlayAndIsCaptured)
{
    app.set_asset_source(std::make_shared<PageAssets>());
    auto host = app.new_entity(PageHost {});
    std::vector<std::string> messages;
    std::optional<std::string> answer;
    std::optional<std::string> object;
    std::shared_ptr<gui::PlatformWebView> view;
    // The page loads in its own process and may answer before the window has drawn a frame,
    // so the test ends only once a presented frame has also placed the view.
    bool placed = false;
    // Then the page's picture is taken, and the test ends with its answer.
    bool capture_asked = false;
    // The outer optional says whether the capture has answered, the inner one whether it gave a
    // picture. A capture that answers with nothing is thus told from one that never answers.
    std::optional<std::optional<std::vector<std::uint8_t>>> captured;
    auto const finish_when_done = [&] {
        bool const secret_heard = std::any_of(
            messages.begin(), messages.end(), [](std::string const& m) { return m.starts_with("secret"); });
        // The exchange has to stand last. It is evaluated only when all the conditions before it
        // hold, so it marks the one call that asks for the capture, and later calls return here.
        // Placed first, it would set the flag too early and the capture would never be asked for.
        if (!answer || !object || !secret_heard || !placed || std::exchange(capture_asked, true))
            return;
        view->capture_png([&](std::optional<std::vector<std::uint8_t>> png) {
            captured = std::move(png);
            platform->quit();
        });
        // The answer has to come later, through the loop, so nothing may have been stored by the
        // time the call returns.
        EXPECT_FALSE(captured.has_value()) << "answered inside the call";
    };

    platform->run([&](gui::App&) {
        auto& window = open(small_window("Kovex e2e web"), gui::AnyView(host));
        gui::WebViewOptions options;
        options.scheme = "kovex";
        options.handler = gui::serve_assets(app, "web/chart");
        options.url = "kovex://chart/index.html";
        // `view` is captured by reference because the view is created from these options and is
        // assigned only afterwards. The callback uses it when the page reports `ready`.
        options.on_message = [&](std::string const& message) {
            messages.push_back(message);
            if (message == "ready") {
                view->evaluate_script("answer()", [&](std::optional<std::string> result) {
                    // A script without a result is stored as `none`, so the test goes on and fails
                    // on the comparison instead of waiting for the time limit.
                    answer = result.value_or("none");
                    finish_when_done();
                });
                view->evaluate_script("({ a: 1, b: [2, 'x'] })", [&](std::optional<std::string> result) {
                    object = result.value_or("none");
                    finish_when_done();
                });
            }
            finish_when_done();
        };
        view = app.create_web_view(window, options);
        // Hands the view to the entity that draws it; the notify asks for the frame that puts it
        // in the window.
        host.update(app, [&](PageHost& state, gui::Context<PageHost>& cx) {
            state.view = view;
            cx.notify();
        });
        platform->on_window_presented(window, [&](gui::Window&) {
            auto const* qt_view = dynamic_cast<gui::qt::QtWebView const*>(view.get());
            // The mask is empty until a frame has laid the view out, so a mask with something in
            // it shows that the view was placed. `placed` keeps later frames from reporting it
            // again.
            if (!placed && qt_view && !qt_view->mask().isEmpty()) {
                placed = true;
                finish_when_done();
            }
        });
    });

    ASSERT_FALSE(timed_out) << "the page did not load, post and answer within thirty seconds";
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "ready");
    EXPECT_EQ(answer, "42");
    EXPECT_EQ(object, R"({"a":1,"b":[2,"x"]})") << "an object comes back as JSON text";
    // A refused request and any status but 200 are both accepted; what matters is that the text
    // above the root was not served.
    for (auto const& message : messages)
        EXPECT_NE(message, "secret 200") << "a path above the page's root was served";
    auto* qt_view = dynamic_cast<gui::qt::QtWebView*>(view.get());
    ASSERT_NE(qt_view, nullptr);
    EXPECT_EQ(qt_view->mask(), QRegion(0, 0, 320, 200) - QRegion(100, 50, 60, 40))
        << "the overlay's rectangle is a hole in the view";
    ASSERT_TRUE(captured.has_value()) << "the capture did not answer";
    ASSERT_TRUE(captured->has_value()) << "no picture of the page";
    ASSERT_EQ(gui::sniff_image_format(**captured), gui::ImageFormat::Png);
    auto const picture = gui::decode_image(**captured);
    ASSERT_TRUE(std::holds_alternative<gui::Image>(picture));
    EXPECT_EQ(std::get<gui::Image>(picture).size, (gui::Size<int> { 320, 200 })) << "the view's size";
    view.reset();
}

// The platform made again with KOVEX_RENDERER set to `variable` (unset when none) while it
// chooses its renderer; the renderer's log lines but its debug ones are kept in `lines` until
// the test ends.
struct RendererLog {
    std::vector<std::string> lines;
    RendererLog()
    {
        // The sink is shared by the whole program and holds `this`, so the object has to stay
        // where it was made until the destructor takes the sink away.
        gui::set_log_sink([this](gui::LogLevel level, std::string_view target, std::string_view message) {
            if (target == "gui::renderer" && level != gui::LogLevel::Debug)
                lines.emplace_back(message);
        });
    }
    // The log is a local of the test and goes before TearDown resets the platform. Without this, a
    // line logged then would be written to a destroyed vector.
    ~RendererLog() { gui::set_log_sink({}); }
};

void remake_platform(gui::App& app, std::unique_ptr<gui::Platform>& platform, std::optional<std::string> variable,
    gui::QtPlatformOptions options = {})
{
    // The platform made by SetUp goes first, so that two never exist side by side. This also makes
    // the function fit for several calls within one test.
    platform.reset();
    if (variable)
        ::setenv("KOVEX_RENDERER", variable->c_str(), 1);
    // The variable has to be set just while this call runs. It is taken away right after, so that
    // it does not reach the tests that follow in the same process.
    platform = gui::make_qt_platform(app, std::move(options));
    ::unsetenv("KOVEX_RENDERER");
}

TEST_F(WindowOnScreen, AGlWindowShowsOnScreenThePixelsThePainterDrawsAndItsCaptureReadsThem)
{
    RendererLog log;
    remake_platform(app, platform, "gpu");
    auto const blue = gui::rgb(0x1e64c8);
    auto swatch = app.new_entity(Swatch { blue });
    bool gpu = false;
    std::optional<gui::Image> on_screen, captured, painted;
    platform->run([&](gui::App&) {
        auto& window = open(small_window("Kovex e2e GL"), gui::AnyView(swatch));
        platform->on_window_presented(window, [&](gui::Window& shown) {
            platform->on_window_presented(shown, {});
            gpu = gl_surface_of(shown) != nullptr;
            // The three pictures are taken in one callback and so show the same state: what the X
            // server has, what the renderer reads back, and what the painter draws for the same
            // window.
            on_screen = screen_pixels(shown);
            captured = platform->capture_window(shown);
            painted = gui::snapshot(shown);
            platform->quit();
        });
    });

    ASSERT_FALSE(timed_out) << "the window was not shown within thirty seconds";
    // Exactly one line: the choice of renderer is logged once, with no warning beside it.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.lines[0].starts_with("renderer: GPU (OpenGL on ")) << log.lines[0];
    ASSERT_TRUE(gpu) << "the window does not draw with the GPU renderer";
    ASSERT_TRUE(on_screen && captured && painted);
    auto const folder = artefact_folder();
    EXPECT_TRUE(write_png(*on_screen, (folder / "window_e2e_gl_screen.png").string()));
    EXPECT_TRUE(write_png(*painted, (folder / "window_e2e_gl_painter.png").string()));
    // What reached the screen is the renderer's frame, pixel for pixel.
    ASSERT_EQ(on_screen->size, captured->size);
    EXPECT_EQ(compare(*on_screen, *captured).largest, 0) << "the screen differs from the renderer's frame";
    // The painter's pixels within the renderer's tests' share of differing pixels; the edges of
    // white glyphs on the panel differ a little more than those of the tests' dark text on white.
    ASSERT_EQ(on_screen->size, painted->size);
    auto const difference = compare(*on_screen, *painted);
    EXPECT_LE(difference.largest, 90);
    // One pixel in two hundred may differ by more than a tenth: at 320 by 200 that is 64000 / 200
    // = 320 pixels.
    EXPECT_LE(difference.pixels_over, difference.pixels / 200);
    float const scale = on_screen->size.width / 320.0f;
    auto const panel = count_colour(*on_screen, rgb8(blue), swatch_bounds, scale);
    EXPECT_GT(panel.inside, 200 * 100 * scale * scale / 2) << "the panel's colour is missing on screen";
    EXPECT_GT(panel.other_inside, 0u) << "no text was drawn on the panel";
}

TEST_F(WindowOnScreen, WithKovexRendererPainterTheWindowDrawsWithThePainterAndTheLogSaysSo)
{
    RendererLog log;
    remake_platform(app, platform, "painter");
    auto const blue = gui::rgb(0x1e64c8);
    auto swatch = app.new_entity(Swatch { blue });
    auto const [kind, captured] = present_once("Kovex e2e painter", gui::AnyView(swatch));

    ASSERT_FALSE(timed_out) << "the window was not shown within thirty seconds";
    // Comparing the whole list also rules out a second line, such as a warning.
    EXPECT_EQ(log.lines, std::vector<std::string> { "renderer: Qt painter (KOVEX_RENDERER=painter)" });
    EXPECT_EQ(kind, gui::gl::RendererKind::Painter);
    ASSERT_TRUE(captured.has_value()) << "the screen could not be read";
    float const scale = captured->size.width / 320.0f;
    EXPECT_GT(count_colour(*captured, rgb8(blue), swatch_bounds, scale).inside, 200 * 100 * scale * scale / 2);
}

// Unset, KOVEX_RENDERER leaves the windows to the painter while nothing is known of the GPU;
// without a cache file nothing is probed.
TEST_F(WindowOnScreen, WithoutKovexRendererTheWindowDrawsWithThePainterAndTheLogSaysSo)
{
    RendererLog log;
    remake_platform(app, platform, std::nullopt);
    auto swatch = app.new_entity(Swatch { gui::rgb(0x1e64c8) });
    auto const kind = present_once("Kovex e2e default", gui::AnyView(swatch)).kind;

    ASSERT_FALSE(timed_out) << "the window was not shown within thirty seconds";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "renderer: Qt painter (GPU not yet probed)");
    EXPECT_EQ(kind, gui::gl::RendererKind::Painter);
}

// Probe options with `command` as the probe, its answer kept in `cache` as the program keeps it.
gui::QtPlatformOptions probe_options(
    std::filesystem::path cache, std::vector<std::string> command, std::chrono::milliseconds limit = 20s)
{
    gui::QtPlatformOptions options;
    auto& probe = options.gpu_probe;
    probe.cache_file = std::move(cache);
    probe.build = "e2e";
    probe.command = std::move(command);
    // The default of 20 seconds is below the fixture's thirty, so a probe that hangs can be
    // reported by its own warning before the whole test times out.
    probe.limit = limit;
    // The result holds the error's message on failure and is empty on success.
    probe.save = [](std::filesystem::path const& file, std::string_view text) -> std::optional<std::string> {
        if (auto written = kovex::core::write_file_atomic(file, text, kovex::core::system_clock()); !written)
            return written.error().message;
        return std::nullopt;
    };
    return options;
}

// A file that cannot be opened gives an empty string, so a comparison with expected text fails
// rather than throws.
std::string file_text(std::filesystem::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The first start draws with the painter and probes once its first frame is on screen; the next
// start reads the answer, and a hardware GPU's answer has it make the context, which on this
// machine is Mesa's software one: the painter, for that reason, and a probe again.
TEST_F(WindowOnScreen, WithoutKovexRendererAProbeAfterTheFirstFrameKeepsItsAnswerForTheNextStart)
{
    RendererLog log;
    kovex::testing::TempFolder const folder;
    auto const cache = folder.path() / "gpu-probe.txt";
    std::string const fake = "Kovex Test GPU 9000 (PCIe)";
    // The single quotes are for the shell: the name contains parentheses, which would be a syntax
    // error without them.
    auto const options = probe_options(cache, { "/bin/sh", "-c", "echo 'renderer: " + fake + "'" });
    std::string const probed = "GPU probed for the next start: renderer: " + fake;
    auto swatch = app.new_entity(Swatch { gui::rgb(0x1e64c8) });
    // Counts whole lines equal to `probed`, so another message, such as a warning about the probe,
    // does not end the wait.
    auto const probe_count = [&] { return std::ranges::count(log.lines, probed); };

    remake_platform(app, platform, std::nullopt, options);
    auto const first = show_until(
        "Kovex e2e probe", gui::AnyView(swatch), [&] { return probe_count() == 1; }, cache);
    ASSERT_FALSE(timed_out) << "no answer of the probe within thirty seconds";
    EXPECT_EQ(first.kind, gui::gl::RendererKind::Painter);
    EXPECT_FALSE(first.cache_at_first_frame) << "probed before the first frame";
    EXPECT_EQ(log.lines, (std::vector<std::string> { "renderer: Qt painter (GPU not yet probed)", probed }));
    auto const record = gui::gl::read_probe_record(cache);
    ASSERT_TRUE(record.has_value()) << file_text(cache);
    // qVersion gives the version of the Qt in use at run time. The record names platform and build
    // beside the answer, and the next test shows that an answer of another platform is not used.
    EXPECT_EQ(record->platform, std::string("xcb, Qt ") + qVersion());
    EXPECT_EQ(record->build, "e2e");
    EXPECT_EQ(record->answer, gui::gl::GpuProbeAnswer(fake));

    // Without this the line of the first start would still be counted, and the second start would
    // be taken as finished at its first frame.
    log.lines.clear();
    remake_platform(app, platform, std::nullopt, options);
    auto const second = show_until("Kovex e2e probed", gui::AnyView(swatch), [&] { return probe_count() == 1; });
    ASSERT_FALSE(timed_out) << "no second answer of the probe within thirty seconds";
    EXPECT_EQ(second.kind, gui::gl::RendererKind::Painter);
    ASSERT_EQ(log.lines.size(), 2u);
    std::string const software = "renderer: Qt painter (software OpenGL: ";
    ASSERT_TRUE(log.lines[0].starts_with(software)) << log.lines[0];
    // What follows the prefix is the renderer's name with the closing parenthesis. The exact name
    // depends on the machine, so it is checked by its kind and not by its text.
    EXPECT_TRUE(gui::gl::is_software_renderer(log.lines[0].substr(software.size()))) << log.lines[0];
    EXPECT_EQ(log.lines[1], probed) << "the context made did not name the GPU found, so it is probed again";
}

// Whatever goes wrong with the probe, the answer kept stays as it was and one warning says why.
TEST_F(WindowOnScreen, AProbeThatFailsHangsOrPrintsNoAnswerLeavesTheCacheFileWithOneWarning)
{
    RendererLog log;
    kovex::testing::TempFolder const folder;
    // An answer of another platform: kept, but not used.
    std::string const kept = "platform: elsewhere, Qt 6.0.0\nbuild: e2e\nrenderer: Kovex Test GPU 9000\n";
    // The build matches the one in `probe_options`, so the platform line alone keeps this answer
    // from being used. Each case therefore starts as if nothing were known and probes.
    auto const cache = folder.write("gpu-probe.txt", kept);
    auto swatch = app.new_entity(Swatch { gui::rgb(0x1e64c8) });
    struct Case {
        std::vector<std::string> command;
        std::chrono::milliseconds limit;
        // The start of the reason only: what follows, as after `it could not start: `, may depend
        // on the system.
        std::string why;
    };
    // The first two cases print a valid answer and still have to fail, which shows that the way
    // the process ends counts as well. Where `exec` is used, the command replaces the shell, so
    // the process that is stopped is the one that hangs or floods. The sleep has a short limit of
    // 300 ms so that the case does not take the default 20 seconds.
    for (auto const& [command, limit, why] : std::vector<Case> {
             { { "/bin/sh", "-c", "echo 'renderer: x'; exit 3" }, 20s, "it ended with code 3" },
             { { "/bin/sh", "-c", "echo 'renderer: x'; kill -SEGV $$" }, 20s, "it crashed" },
             { { "/bin/sh", "-c", "exec sleep 30" }, 300ms, "it gave no answer within 300 ms and was killed" },
             { { "/bin/sh", "-c", "echo hello" }, 20s, "it printed no answer: \"hello\n\"" },
             { { "/bin/sh", "-c", "exec yes 'renderer: x'" }, 20s, "it printed more than an answer" },
             { { (folder.path() / "no-such-probe").string() }, 20s, "it could not start: " },
         }) {
        SCOPED_TRACE(why);
        log.lines.clear();
        remake_platform(app, platform, std::nullopt, probe_options(cache, command, limit));
        // The first line is the choice of renderer, the second the warning. Waiting for a count
        // and not for the text means that a wrong warning is seen and shown at once.
        auto const warned = [&] { return log.lines.size() >= 2; };
        show_until("Kovex e2e failing probe", gui::AnyView(swatch), warned);
        // The fixture's thirty seconds start in SetUp and are shared by all the cases, so a slow
        // case takes time from those after it.
        ASSERT_FALSE(timed_out) << "no warning within thirty seconds";
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_EQ(log.lines[0], "renderer: Qt painter (GPU not yet probed)");
        std::string const warning = "the GPU probe failed (the cached answer stays as it was): ";
        EXPECT_TRUE(log.lines[1].starts_with(warning + why)) << log.lines[1];
        // Checked after each case, so that the trace names the one that changed the file.
        EXPECT_EQ(file_text(cache), kept);
    }
}

TEST_F(WindowOnScreen, AnIdleGlWindowAsksForNoFramesAndAChangeDrawsOne)
{
    remake_platform(app, platform, "gpu");
    auto swatch = app.new_entity(Swatch { gui::rgb(0x1e64c8) });
    // Also marks that the first frame was seen: while it is null the callback looks for the
    // surface, afterwards it leaves the frames before the change alone.
    gui::qt::GlSurface* surface = nullptr;
    struct Counts {
        std::uint64_t drawn { 0 };
        std::uint64_t requested { 0 };
    };
    // Follows `surface`, so it may be called only once that is set; each call below comes after
    // the check for null.
    auto const counts = [&] { return Counts { surface->frames_drawn(), surface->updates_requested() }; };
    Counts at_rest, after_idle, after_change;
    bool changed = false;
    platform->run([&](gui::App&) {
        auto& window = open(small_window("Kovex e2e idle"), gui::AnyView(swatch));
        platform->on_window_presented(window, [&](gui::Window& shown) {
            if (changed) {
                after_change = counts();
                platform->quit();
                return;
            }
            // More than one frame may come while the window settles. The timers are to be started
            // once, by the first.
            if (surface)
                return;
            surface = gl_surface_of(shown);
            if (!surface) {
                platform->quit();
                return;
            }
            // Once the first frames have settled, half a second without a change.
            app.foreground().schedule_at(app.clock().now() + 200ms, [&] {
                at_rest = counts();
                app.foreground().schedule_at(app.clock().now() + 500ms, [&] {
                    // Read before the update in the same callback, so that the frame and the
                    // request caused by the change are not counted as idle work.
                    after_idle = counts();
                    changed = true;
                    swatch.update(app, [&](Swatch& state, gui::Context<Swatch>& cx) {
                        state.color = gui::rgb(0xc8321e);
                        cx.notify();
                    });
                });
            });
        });
    });

    ASSERT_FALSE(timed_out) << "the window did not draw the change within thirty seconds";
    ASSERT_NE(surface, nullptr) << "the window does not draw with the GPU renderer";
    EXPECT_GE(at_rest.drawn, 1u);
    EXPECT_EQ(after_idle.drawn, at_rest.drawn) << "an idle window drew frames";
    EXPECT_EQ(after_idle.requested, at_rest.requested) << "an idle window asked for update requests";
    // With 2 frames drawn at rest, 2 are expected after the idle time and 3 after the change.
    EXPECT_EQ(after_change.drawn, after_idle.drawn + 1) << "one change, one frame";
}

TEST_F(WindowOnScreen, AGlWindowWhoseContextIsLostDrawsItsNextFrameOnANewOne)
{
    remake_platform(app, platform, "gpu");
    auto const blue = gui::rgb(0x1e64c8);
    auto const red = gui::rgb(0xc8321e);
    auto swatch = app.new_entity(Swatch { blue });
    gui::qt::GlSurface* surface = nullptr;
    std::optional<gui::Image> after;
    std::uint64_t recoveries = 0;
    platform->run([&](gui::App&) {
        auto& window = open(small_window("Kovex e2e lost"), gui::AnyView(swatch));
        platform->on_window_presented(window, [&](gui::Window& shown) {
            // A surface already known means that this is a later presentation, the first one after
            // the loss.
            if (surface) {
                recoveries = surface->renderer().recoveries();
                after = screen_pixels(shown);
                platform->quit();
                return;
            }
            surface = gl_surface_of(shown);
            if (!surface) {
                platform->quit();
                return;
            }
            // The loss comes before the change, so the frame that the notify asks for is the first
            // to meet the lost context. Changing the colour as well lets the new frame be told
            // from the old one still on screen.
            surface->renderer().device().lose_context();
            swatch.update(app, [&](Swatch& state, gui::Context<Swatch>& cx) {
                state.color = red;
                cx.notify();
            });
        });
    });

    ASSERT_FALSE(timed_out) << "the window drew nothing after the loss within thirty seconds";
    ASSERT_NE(surface, nullptr) << "the window does not draw with the GPU renderer";
    EXPECT_EQ(recoveries, 1u);
    ASSERT_TRUE(after.has_value()) << "the screen could not be read";
    EXPECT_TRUE(write_png(*after, (artefact_folder() / "window_e2e_gl_recovered.png").string()));
    float const scale = after->size.width / 320.0f;
    EXPECT_GT(count_colour(*after, rgb8(red), swatch_bounds, scale).inside, 200 * 100 * scale * scale / 2)
        << "the frame after the loss is not on screen";
    // Any blue left would mean that the screen still shows the frame from before the loss.
    EXPECT_EQ(count_colour(*after, rgb8(blue), swatch_bounds, scale).total, 0u);
}

} // namespace

// Records the keys its window gets while focused and its clicks.
struct InputProbe {
    gui::FocusHandle field;
    std::function<void(std::string)> seen;

    // The element fills the window, so the click that the test sends to (60, 60) lands on it, and
    // it tracks `field`, so focusing that handle brings the keys here. The listeners hold copies
    // of `seen` and do not refer back to this object.
    gui::AnyElement render(gui::Window&, gui::Context<InputProbe>&)
    {
        return gui::div()
            .size_full()
            .bg(gui::white())
            .track_focus(field)
            .on_key_down([seen = seen](gui::KeyDownEvent const& event, gui::Window&, gui::App&) {
                seen("key " + event.keystroke.to_string());
            })
            .on_click([seen = seen](gui::ClickEvent const&, gui::Window&, gui::App&) { seen("click"); });
    }
};

// A click and a key press sent to the X server reach, through Qt, the listeners of the element
// under the pointer and of the focused element.
TEST_F(WindowOnScreen, AClickAndAKeyPressThroughQtReachTheListeners)
{
    auto const xdotool = find_on_path("xdotool");
    if (!xdotool)
        GTEST_SKIP() << "xdotool is not installed";
    std::vector<std::string> seen;
    bool sent = false;
    int xdotool_status = 0;
    platform->run([&](gui::App&) {
        auto probe = app.new_entity(InputProbe { {}, [&](std::string event) {
                                                    seen.push_back(std::move(event));
                                                    // Two events are expected, one click and one key
                                                    // press, so the second ends the loop.
                                                    if (seen.size() == 2)
                                                        platform->quit();
                                                } });
        auto& window = open(small_window("Kovex e2e input"), gui::AnyView(probe));
        platform->on_window_presented(window, [&, probe](gui::Window& shown) {
            // Handling the input may present the window again; the input must be sent once.
            if (sent)
                return;
            sent = true;
            // Focused before the input is sent, as a key press goes to the focused element.
            app.read(probe).field.focus(shown);
            // The loop waits while xdotool runs; the server queues the events for the window.
            std::string const command = *xdotool
                + " search --sync --name 'Kovex e2e input' windowfocus --sync mousemove --window %1 60 60 click 1"
                  " key ctrl+a >/dev/null 2>&1";
            // Blocks the callback until xdotool has ended. A status other than zero ends the loop
            // at once instead of leaving it to wait for input that will not come.
            xdotool_status = std::system(command.c_str());
            if (xdotool_status != 0)
                platform->quit();
        });
    });
    ASSERT_TRUE(sent) << "the window was not shown";
    ASSERT_EQ(xdotool_status, 0) << "xdotool failed";
    // The text ends in a character outside ASCII, three bytes in UTF-8, so a loss in the
    // conversion to and from the clipboard would show.
    app.write_to_clipboard("ctrl-a \xe2\x86\x91");
    EXPECT_EQ(app.read_from_clipboard(), "ctrl-a \xe2\x86\x91") << "through the system clipboard";
    ASSERT_FALSE(timed_out) << "the click and the key did not arrive within thirty seconds";
    // xdotool's `ctrl+a` is reported as `ctrl-a`. The order is also checked: the click was sent
    // first.
    EXPECT_EQ(seen, (std::vector<std::string> { "click", "key ctrl-a" }));
}

// Closes its own window on a click or a key press.
struct ClosingProbe {
    gui::FocusHandle field;

    // Both listeners ask for the close while their own event is still being handled, so the window
    // and this element are in use at that moment.
    gui::AnyElement render(gui::Window&, gui::Context<ClosingProbe>&)
    {
        return gui::div()
            .size_full()
            .bg(gui::white())
            .track_focus(field)
            .on_key_down([](gui::KeyDownEvent const&, gui::Window& window, gui::App&) { window.request_close(); })
            .on_click([](gui::ClickEvent const&, gui::Window& window, gui::App&) { window.request_close(); });
    }
};

// A window closed by the click or the key press that it is handling goes, and the loop goes on.
TEST_F(WindowOnScreen, AWindowClosedByItsOwnClickOrKeyPressGoesAndTheLoopGoesOn)
{
    auto const xdotool = find_on_path("xdotool");
    if (!xdotool)
        GTEST_SKIP() << "xdotool is not installed";
    std::vector<std::string> closed;
    int xdotool_status = 0;
    // Shows a window titled `title` that xdotool then clicks or types into.
    std::function<void(std::string const&, std::string const&)> show;
    // A std::function declared ahead of the other callbacks, since it is called both at launch and
    // from the handler of a closed window. The title doubles as the name xdotool searches for, so
    // the two windows must have different ones.
    show = [&](std::string const& title, std::string const& input) {
        auto probe = app.new_entity(ClosingProbe {});
        auto& window = open(small_window(title), gui::AnyView(probe));
        // `title` and `input` are captured by copy because this runs after `show` has returned and
        // its arguments are gone. The copy of `probe` serves to reach the focus handle.
        platform->on_window_presented(window, [&, probe, title, input](gui::Window& shown) {
            // Removed first, so that a further paint does not send the input a second time,
            // perhaps to a window that is already closing.
            platform->on_window_presented(shown, {});
            app.read(probe).field.focus(shown);
            std::string const command = *xdotool + " search --sync --name '" + title
                + "' windowfocus --sync mousemove --window %1 60 60 " + input + " >/dev/null 2>&1";
            xdotool_status = std::system(command.c_str());
            if (xdotool_status != 0)
                platform->quit();
        });
    };
    auto const subscription = app.on_window_closed([&](gui::WindowId, gui::App&) {
        // The label follows from the order of the closes: the first window is clicked, the second
        // typed into.
        closed.push_back(closed.empty() ? "clicked" : "typed");
        // The second window is opened only from here, after the first has closed. If the loop
        // ended together with the first window, `typed` would be missing from the list.
        if (closed.size() == 1)
            show("Kovex e2e closed by a key", "key x");
        else
            platform->quit();
    });
    platform->run([&](gui::App&) { show("Kovex e2e closed by a click", "click 1"); });
    ASSERT_EQ(xdotool_status, 0) << "xdotool failed";
    ASSERT_FALSE(timed_out) << "the windows did not close within thirty seconds";
    EXPECT_EQ(closed, (std::vector<std::string> { "clicked", "typed" }));
    EXPECT_TRUE(app.windows().empty());
}

// The frame ticker: frames only while something is to be drawn, visibility changes once.
#include "backend/gl/gl_frame_ticker.h"
#include "backend/gl/renderer_choice.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gui::gl;

namespace {

struct Counted {
    int frames { 0 };
    std::vector<bool> visibility;
    FrameTicker::Callbacks callbacks()
    {
        return { [this] { ++frames; }, [this](bool visible) { visibility.push_back(visible); } };
    }
};

} // namespace

TEST(GlFrameTicker, AnInvalidatedWindowDrawsOneFrameAndAnIdleOneNone)
{
    FrameTicker ticker;
    Counted window;
    ticker.add_window(1, window.callbacks());
    ticker.tick(); // the first frame of a new window
    EXPECT_EQ(window.frames, 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ticker.tick(), 0u);
    EXPECT_EQ(window.frames, 1);
    ticker.invalidate(1);
    ticker.invalidate(1);
    ticker.tick();
    ticker.tick();
    EXPECT_EQ(window.frames, 2);
}

TEST(GlFrameTicker, AnAnimatingWindowDrawsAtEveryTickUntilItStops)
{
    FrameTicker ticker;
    Counted animated, idle;
    ticker.add_window(1, animated.callbacks());
    ticker.add_window(2, idle.callbacks());
    ticker.tick();
    ticker.set_animating(1, true);
    for (int i = 0; i < 3; ++i)
        ticker.tick();
    ticker.set_animating(1, false);
    ticker.tick();
    EXPECT_EQ(animated.frames, 4);
    EXPECT_EQ(idle.frames, 1);
}

TEST(GlFrameTicker, AVisibilityChangeIsReportedOnceAndAHiddenWindowDrawsWhenShownAgain)
{
    FrameTicker ticker;
    Counted window;
    ticker.add_window(1, window.callbacks());
    ticker.tick();
    ticker.set_visible(1, false);
    ticker.invalidate(1);
    ticker.tick();
    ticker.tick();
    EXPECT_EQ(window.visibility, std::vector<bool> { false });
    EXPECT_EQ(window.frames, 1);
    ticker.set_visible(1, true);
    ticker.tick();
    ticker.tick();
    EXPECT_EQ(window.visibility, (std::vector<bool> { false, true }));
    EXPECT_EQ(window.frames, 2);
}

TEST(RendererChoice, TheGpuWhereAContextIsMadeThePainterOtherwiseOrWhenAskedFor)
{
    struct Case {
        std::optional<std::string_view> variable;
        std::optional<std::string> context_error;
        RendererKind kind;
        std::string line;
    };
    for (auto const& [variable, error, kind, line] : std::vector<Case> {
             { std::nullopt, std::nullopt, RendererKind::Gpu, "renderer: GPU (OpenGL on llvmpipe)" },
             { "gpu", std::nullopt, RendererKind::Gpu, "renderer: GPU (OpenGL on llvmpipe)" },
             { "painter", std::nullopt, RendererKind::Painter, "renderer: Qt painter (KOVEX_RENDERER=painter)" },
             { std::nullopt, "no display", RendererKind::Painter,
                 "renderer: Qt painter (no OpenGL context: no display)" },
         }) {
        auto const choice = choose_renderer(variable, error);
        EXPECT_EQ(choice.kind, kind);
        EXPECT_EQ(renderer_log_line(choice, "llvmpipe"), line);
    }
}

TEST(RendererChoice, LiveWindowsTakeTheGpuWhenAContextIsMadeAndAskForNoneWhenThePainterIsAskedFor)
{
    struct Case {
        std::optional<std::string_view> variable;
        std::optional<std::string> context_error;
        bool asked;
        std::string line;
    };
    for (auto const& [variable, error, asked, line] : std::vector<Case> {
             { std::nullopt, std::nullopt, true, "renderer: GPU (OpenGL on llvmpipe)" },
             { std::nullopt, "no display", true, "renderer: Qt painter (no OpenGL context: no display)" },
             { "painter", std::nullopt, false, "renderer: Qt painter (KOVEX_RENDERER=painter)" },
         }) {
        bool was_asked = false;
        auto const choice = live_window_renderer(variable, [&, error = error] {
            was_asked = true;
            return error;
        });
        EXPECT_EQ(was_asked, asked) << line;
        EXPECT_EQ(renderer_log_line(choice, "llvmpipe"), line);
    }
}

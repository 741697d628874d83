// The choice of the live windows' renderer: KOVEX_RENDERER against the GL context that could be
// made, and the start-up log line that names the choice.
#include "backend/gl/renderer_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace gui::gl;

TEST(RendererChoice, MesasSoftwareRasterizersAreKnownByTheirRendererString)
{
    struct Case {
        std::string_view renderer;
        bool software;
    };
    for (auto const& [renderer, software] : std::vector<Case> {
             { "llvmpipe (LLVM 15.0.6, 256 bits)", true },
             { "softpipe", true },
             { "Software Rasterizer (SWRAST)", true },
             { "LLVMPIPE", true },
             { "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false },
             { "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false },
             { "NVIDIA GeForce GTX 1080/PCIe/SSE2", false },
             { "", false },
         })
        EXPECT_EQ(is_software_renderer(renderer), software) << renderer;
}

TEST(RendererChoice, LiveWindowsTakeTheGpuOnlyWhenAskedForAndMakeNoContextOtherwise)
{
    std::string const hardware = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";
    std::string const software = "llvmpipe (LLVM 15.0.6, 256 bits)";
    GlResult<std::string> const none = gl_fail("creating the OpenGL context failed");
    std::string const by_default = "the default; KOVEX_RENDERER=gpu draws with the GPU renderer";
    struct Case {
        std::optional<std::string_view> variable;
        GlResult<std::string> context;
        RendererKind kind;
        bool context_asked;
        std::string line;
    };
    for (auto const& [variable, context, kind, asked, line] : std::vector<Case> {
             { std::nullopt, hardware, RendererKind::Painter, false, "renderer: Qt painter (" + by_default + ")" },
             { std::nullopt, software, RendererKind::Painter, false, "renderer: Qt painter (" + by_default + ")" },
             { std::nullopt, none, RendererKind::Painter, false, "renderer: Qt painter (" + by_default + ")" },
             { "", hardware, RendererKind::Painter, false, "renderer: Qt painter (" + by_default + ")" },
             { "painter", hardware, RendererKind::Painter, false, "renderer: Qt painter (KOVEX_RENDERER=painter)" },
             { "painter", software, RendererKind::Painter, false, "renderer: Qt painter (KOVEX_RENDERER=painter)" },
             { "painter", none, RendererKind::Painter, false, "renderer: Qt painter (KOVEX_RENDERER=painter)" },
             { "gpu", hardware, RendererKind::Gpu, true, "renderer: GPU (OpenGL on " + hardware + ")" },
             { "gpu", software, RendererKind::Gpu, true, "renderer: GPU (OpenGL on " + software + ")" },
             { "gpu", none, RendererKind::Painter, true,
                 "renderer: Qt painter (no OpenGL context: creating the OpenGL context failed)" },
         }) {
        bool was_asked = false;
        auto const choice = live_window_renderer(variable, [&, context = context] {
            was_asked = true;
            return context;
        });
        EXPECT_EQ(choice.kind, kind) << line;
        EXPECT_EQ(was_asked, asked) << line;
        EXPECT_EQ(renderer_log_line(choice), line);
    }
}

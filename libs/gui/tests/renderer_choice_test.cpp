// The choice of the live windows' renderer: KOVEX_RENDERER and what an earlier probe found against
// the GL context that could be made, and the start-up log line that names the choice.
#include "backend/gl/renderer_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace gui::gl;

// Runs two tables of cases through the renderer choice. The first sorts renderer strings into
// software and hardware. The second feeds the variable, an earlier probe's answer and a stand-by
// context result to live_window_renderer, then checks the kind chosen, whether a context was made,
// whether a probe is asked for, and the log line built from the choice. No case needs a real GL
// context, since the context comes from a lambda that returns the table's value.
TEST(RendererChoice, MesasSoftwareRasterizersAreKnownByTheirRendererString)
{
    struct Case {
        std::string_view renderer;
        bool software;
    };
    // The AMD string contains "LLVM 15.0.6" yet is hardware, so a match on "llvm" alone would fail
    // here. "LLVMPIPE" must match whatever its case, and an empty string counts as not software.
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

TEST(RendererChoice, LiveWindowsTakeTheGpuWhereAnEarlierProbeFoundAHardwareOneOrKovexRendererAsksForIt)
{
    std::string const hardware = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";
    std::string const other_hardware = "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)";
    std::string const software = "llvmpipe (LLVM 15.0.6, 256 bits)";
    std::string const failed = "creating the OpenGL context failed";
    // A failed result, used both as a context that can't be made now and as an earlier answer. As
    // an earlier answer it differs from unprobed: it settles on the painter without a new probe,
    // while unprobed asks for one.
    GlResult<std::string> const none = gl_fail(failed);
    std::optional<GlResult<std::string>> const unprobed;
    // Ends the reason only when the choice rests on the earlier answer. With hardware found
    // earlier but software made now, the line goes without it.
    std::string const earlier = ", found at an earlier start";
    std::string const gpu_line = "renderer: GPU (OpenGL on " + hardware + ")";
    std::string const software_line = "renderer: Qt painter (software OpenGL: " + software + ")";
    std::string const none_line = "renderer: Qt painter (no OpenGL context: " + failed + ")";
    std::string const painter_line = "renderer: Qt painter (KOVEX_RENDERER=painter)";
    std::string const unprobed_line = "renderer: Qt painter (GPU not yet probed)";
    struct Case {
        std::optional<std::string_view> variable;
        std::optional<GlResult<std::string>> cached; // the earlier probe's answer
        // Filled in even where no context may be made: with software found earlier and hardware
        // here, the painter must still win.
        GlResult<std::string> context; // what making a context now gives
        RendererKind kind;
        bool context_made;
        // Expected true when the variable decides nothing and the earlier answer is absent or
        // differs from the context just made, even if that is another GPU.
        bool probe;
        std::string line;
    };
    for (auto const& [variable, cached, context, kind, made, probe, line] :
        std::vector<Case> {
            // Unset: by the earlier probe's answer.
            { std::nullopt, unprobed, hardware, RendererKind::Painter, false, true, unprobed_line },
            { std::nullopt, unprobed, none, RendererKind::Painter, false, true, unprobed_line },
            { std::nullopt, hardware, hardware, RendererKind::Gpu, true, false, gpu_line },
            { std::nullopt, hardware, other_hardware, RendererKind::Gpu, true, true,
                "renderer: GPU (OpenGL on " + other_hardware + ")" },
            { std::nullopt, hardware, software, RendererKind::Painter, true, true, software_line },
            { std::nullopt, hardware, none, RendererKind::Painter, true, true, none_line },
            { std::nullopt, software, hardware, RendererKind::Painter, false, false,
                "renderer: Qt painter (software OpenGL: " + software + earlier + ")" },
            { std::nullopt, none, hardware, RendererKind::Painter, false, false,
                "renderer: Qt painter (no OpenGL context: " + failed + earlier + ")" },
            // Any other value counts as unset.
            { "", unprobed, hardware, RendererKind::Painter, false, true, unprobed_line },
            { "vulkan", hardware, hardware, RendererKind::Gpu, true, false, gpu_line },
            // "painter": no context and no probe, whatever was found.
            { "painter", unprobed, hardware, RendererKind::Painter, false, false, painter_line },
            { "painter", hardware, hardware, RendererKind::Painter, false, false, painter_line },
            { "painter", software, software, RendererKind::Painter, false, false, painter_line },
            { "painter", none, none, RendererKind::Painter, false, false, painter_line },
            // "gpu": the context made now, software rasterizers too, and no probe.
            { "gpu", unprobed, hardware, RendererKind::Gpu, true, false, gpu_line },
            { "gpu", software, hardware, RendererKind::Gpu, true, false, gpu_line },
            { "gpu", hardware, software, RendererKind::Gpu, true, false, "renderer: GPU (OpenGL on " + software + ")" },
            { "gpu", unprobed, none, RendererKind::Painter, true, false, none_line },
        }) {
        bool was_made = false;
        // The init-capture copies the structured binding, which lambdas can't capture directly
        // before C++20. was_made is held by reference, so a call shows after the choice returns.
        auto const [choice, probes] = live_window_renderer(variable, cached, [&, context = context] {
            was_made = true;
            return context;
        });
        EXPECT_EQ(choice.kind, kind) << line;
        // The kind alone would not reveal a needless context in the painter rows.
        EXPECT_EQ(was_made, made) << line;
        EXPECT_EQ(probes, probe) << line;
        EXPECT_EQ(renderer_log_line(choice), line);
    }
}

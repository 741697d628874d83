// Which renderer draws: the GPU renderer where a GL context on a hardware GPU can be made, the
// Qt painter where none can, where the context's renderer is a software rasterizer (unless
// KOVEX_RENDERER is "gpu"), where KOVEX_RENDERER is "painter" or where the machine's OpenGL is
// not known yet; and the start-up log line that names it.
#pragma once

#include "gl_result.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace gui::gl {

enum class RendererKind { Gpu, Painter };

struct RendererChoice {
    RendererKind kind { RendererKind::Painter };
    std::string reason; // why the painter was chosen; empty for the GPU
    std::string gpu; // the context's GL_RENDERER, when one was made
};

// True for Mesa's software rasterizers (llvmpipe, softpipe, swrast), by GL_RENDERER: drawing
// on them costs the CPU more than the painter does.
bool is_software_renderer(std::string_view renderer);

// `variable` is KOVEX_RENDERER's value (absent when unset); `context` is the GL_RENDERER of the
// context made, or why none could be.
RendererChoice choose_renderer(std::optional<std::string_view> variable, GlResult<std::string> const& context);

// What the live windows draw with, and whether the machine's OpenGL is to be probed once the
// first frame is on screen.
struct LiveWindowChoice {
    RendererChoice choice;
    bool probe { false };
};

// With KOVEX_RENDERER "painter" the painter; with "gpu" `choose_renderer`'s choice on the context
// `make_context` makes (it answers its GL_RENDERER or why it could not). Otherwise by `cached`,
// what a probe found at an earlier start (none when nothing current was found): a hardware GPU
// has the context made and `choose_renderer` choose on it, with a probe again should the context
// not name that GPU; software OpenGL or no context gives the painter without making a context;
// nothing gives the painter and a probe.
LiveWindowChoice live_window_renderer(std::optional<std::string_view> variable,
    std::optional<GlResult<std::string>> const& cached, std::function<GlResult<std::string>()> const& make_context);

// "renderer: GPU (OpenGL on …)" or "renderer: Qt painter (<reason>)".
std::string renderer_log_line(RendererChoice const& choice);

// KOVEX_RENDERER of the environment as it is now.
std::optional<std::string_view> renderer_variable();

} // namespace gui::gl

// Which renderer draws: the GPU renderer where a GL context can be made, the Qt painter where
// none can or where KOVEX_RENDERER is "painter"; and the start-up log line that names it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace gui::gl {

enum class RendererKind { Gpu, Painter };

struct RendererChoice {
    RendererKind kind { RendererKind::Painter };
    std::string reason; // why the painter was chosen; empty for the GPU
};

// `variable` is KOVEX_RENDERER's value (absent when unset); `context_error` says why no GL
// context could be made, absent when one was.
RendererChoice choose_renderer(std::optional<std::string_view> variable, std::optional<std::string> context_error);

// What the live windows draw with: the GPU when `make_context` makes a GL context (it answers
// why it could not), the painter otherwise; `make_context` is not called when KOVEX_RENDERER
// is "painter".
RendererChoice live_window_renderer(
    std::optional<std::string_view> variable, std::function<std::optional<std::string>()> const& make_context);

// "renderer: GPU (OpenGL on llvmpipe …)" or "renderer: Qt painter (KOVEX_RENDERER=painter)".
std::string renderer_log_line(RendererChoice const& choice, std::string_view gpu);

// KOVEX_RENDERER of the environment as it is now.
std::optional<std::string_view> renderer_variable();

} // namespace gui::gl

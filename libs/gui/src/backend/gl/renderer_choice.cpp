// The choice between the GPU renderer and the Qt painter.
#include "renderer_choice.h"

#include <cstdlib>

namespace gui::gl {

RendererChoice choose_renderer(std::optional<std::string_view> variable, std::optional<std::string> context_error)
{
    if (variable && *variable == "painter")
        return { RendererKind::Painter, "KOVEX_RENDERER=painter" };
    if (context_error)
        return { RendererKind::Painter, "no OpenGL context: " + *context_error };
    return { RendererKind::Gpu, {} };
}

RendererChoice live_window_renderer(
    std::optional<std::string_view> variable, std::function<std::optional<std::string>()> const& make_context)
{
    if (variable && *variable == "painter")
        return choose_renderer(variable, std::nullopt);
    return choose_renderer(variable, make_context());
}

std::string renderer_log_line(RendererChoice const& choice, std::string_view gpu)
{
    if (choice.kind == RendererKind::Gpu)
        return "renderer: GPU (OpenGL on " + std::string(gpu) + ")";
    return "renderer: Qt painter (" + choice.reason + ")";
}

std::optional<std::string_view> renderer_variable()
{
    char const* const value = std::getenv("KOVEX_RENDERER");
    if (!value)
        return std::nullopt;
    return std::string_view(value);
}

} // namespace gui::gl

// The choice between the GPU renderer and the Qt painter.
#include "renderer_choice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace gui::gl {

// Picks the GPU renderer or the Qt painter from KOVEX_RENDERER, an earlier probe's answer and,
// where needed, a context made on the spot. live_window_renderer settles the cases that need no
// context and leaves the others to choose_renderer. Software OpenGL is recognised by a name found
// anywhere in the lower-cased renderer string.
bool is_software_renderer(std::string_view renderer)
{
    std::string lower(renderer);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    constexpr std::array<std::string_view, 3> software { "llvmpipe", "softpipe", "swrast" };
    return std::ranges::any_of(software, [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

// The order matters: "painter" wins before the context is looked at, and "gpu" lifts only the
// refusal of software OpenGL, not a missing context. Other values count as unset.
RendererChoice choose_renderer(std::optional<std::string_view> variable, GlResult<std::string> const& context)
{
    if (variable && *variable == "painter")
        return { RendererKind::Painter, "KOVEX_RENDERER=painter", {} };
    if (!context)
        return { RendererKind::Painter, "no OpenGL context: " + context.error(), {} };
    if (is_software_renderer(*context) && !(variable && *variable == "gpu"))
        return { RendererKind::Painter, "software OpenGL: " + *context, *context };
    return { RendererKind::Gpu, {}, *context };
}

LiveWindowChoice live_window_renderer(std::optional<std::string_view> variable,
    std::optional<GlResult<std::string>> const& cached, std::function<GlResult<std::string>()> const& make_context)
{
    // The failure only fills the parameter; "painter" returns before it is read.
    if (variable && *variable == "painter")
        return { choose_renderer(variable, gl_fail("none asked for")), false };
    if (variable && *variable == "gpu")
        return { choose_renderer(variable, make_context()), false };
    // Making a GL context loads the driver (about 75 ms and 55 MB on Mesa), which is worth it
    // only for a hardware GPU: the first start draws with the painter and probes afterwards.
    if (!cached)
        return { { RendererKind::Painter, "GPU not yet probed", {} }, true };
    std::string const earlier = ", found at an earlier start";
    if (!*cached)
        return { { RendererKind::Painter, "no OpenGL context: " + cached->error() + earlier, {} }, false };
    if (is_software_renderer(**cached))
        return { { RendererKind::Painter, "software OpenGL: " + **cached + earlier, {} }, false };
    auto const context = make_context();
    // Should the cache name one GPU and the context another, the new context decides this start
    // and the probe renews the cache.
    return { choose_renderer(std::nullopt, context), !context || *context != **cached };
}

std::string renderer_log_line(RendererChoice const& choice)
{
    if (choice.kind == RendererKind::Gpu)
        return "renderer: GPU (OpenGL on " + choice.gpu + ")";
    return "renderer: Qt painter (" + choice.reason + ")";
}

// The view points into the environment itself, so a later change of the variable can invalidate
// it. A variable set to nothing gives an empty view, not none.
std::optional<std::string_view> renderer_variable()
{
    char const* const value = std::getenv("KOVEX_RENDERER");
    if (!value)
        return std::nullopt;
    return std::string_view(value);
}

} // namespace gui::gl

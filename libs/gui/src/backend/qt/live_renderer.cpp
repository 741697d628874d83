// The live windows' renderer: the process's one GL device, made when a platform first chooses the GPU.
#include "backend/qt/live_renderer.h"

#include "backend/gl/gl_device.h"

#include <gui/log.h>

#include <optional>
#include <string>

namespace gui::qt {

namespace {

// Kept from the first platform that chose the GPU; a device that could not be made is not
// tried again.
struct LiveDevice {
    std::shared_ptr<gl::GlDevice> device;
    std::optional<std::string> error;
    bool tried { false };
};

// Never destroyed: a context destroyed after the Qt application would find no display.
LiveDevice& live_device()
{
    static auto* const live = new LiveDevice();
    return *live;
}

} // namespace

LiveRenderer choose_live_renderer(std::optional<gl::GlResult<std::string>> const& cached)
{
    auto& live = live_device();
    auto const [choice, probe]
        = gl::live_window_renderer(gl::renderer_variable(), cached, [&]() -> gl::GlResult<std::string> {
              if (!live.tried) {
                  live.tried = true;
                  auto made = gl::GlDevice::create();
                  if (made)
                      live.device = std::move(*made);
                  else
                      live.error = made.error();
              }
              if (live.error)
                  return gl::gl_fail(*live.error);
              return live.device->renderer_string();
          });
    log(LogLevel::Info, "gui::renderer", gl::renderer_log_line(choice));
    if (choice.kind == gl::RendererKind::Gpu)
        return { choice, live.device, probe };
    // A context on a software rasterizer that no window draws with goes at once, and is made
    // again should a later platform ask for the GPU.
    if (live.device)
        live = {};
    return { choice, nullptr, probe };
}

void release_live_device()
{
    live_device() = {};
}

} // namespace gui::qt

// The live windows' renderer: the process's one GL device, made when the GPU is first chosen.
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

LiveRenderer choose_live_renderer()
{
    auto& live = live_device();
    auto const choice = gl::live_window_renderer(gl::renderer_variable(), [&]() -> std::optional<std::string> {
        if (!live.tried) {
            live.tried = true;
            auto made = gl::GlDevice::create();
            if (made)
                live.device = std::move(*made);
            else
                live.error = made.error();
        }
        return live.error;
    });
    bool const gpu = choice.kind == gl::RendererKind::Gpu;
    log(LogLevel::Info, "gui::renderer", gl::renderer_log_line(choice, gpu ? live.device->renderer_string() : ""));
    return { choice, gpu ? live.device : nullptr };
}

void release_live_device()
{
    live_device() = {};
}

} // namespace gui::qt

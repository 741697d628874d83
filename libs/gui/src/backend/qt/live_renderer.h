// The renderer the live windows draw with, chosen as a platform starts: the GPU renderer on the
// process's GL device (made on the first choice of it and kept until the Qt application ends)
// with KOVEX_RENDERER "gpu", or where an earlier start's probe found a hardware GPU; otherwise,
// or where no GL context can be made, the Qt painter.
#pragma once

#include "backend/gl/renderer_choice.h"

#include <memory>
#include <optional>
#include <string>

namespace gui::gl {
class GlDevice;
}

namespace gui::qt {

struct LiveRenderer {
    gl::RendererChoice choice;
    std::shared_ptr<gl::GlDevice> device; // none for the painter
    bool probe { false }; // the machine's OpenGL is to be probed after the first frame
};

// Chooses by KOVEX_RENDERER and `cached`, the current answer of an earlier probe (as
// `gl::live_window_renderer` does), and logs the choice as "renderer: …". Needs the Qt
// application.
LiveRenderer choose_live_renderer(std::optional<gl::GlResult<std::string>> const& cached);

// The process's GL device goes before the Qt application does.
void release_live_device();

} // namespace gui::qt

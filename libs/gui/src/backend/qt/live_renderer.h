// The renderer the live windows draw with, chosen as a platform starts: with KOVEX_RENDERER "gpu"
// the GPU renderer on the process's GL device (made on the first choice of it and kept until the
// Qt application ends), or the Qt painter where no GL context can be made; otherwise the painter,
// without a GL context.
#pragma once

#include "backend/gl/renderer_choice.h"

#include <memory>

namespace gui::gl {
class GlDevice;
}

namespace gui::qt {

struct LiveRenderer {
    gl::RendererChoice choice;
    std::shared_ptr<gl::GlDevice> device; // none for the painter
};

// Chooses, and logs the choice as "renderer: …". Needs the Qt application.
LiveRenderer choose_live_renderer();

// The process's GL device goes before the Qt application does.
void release_live_device();

} // namespace gui::qt

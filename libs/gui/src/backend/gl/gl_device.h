// The GL device: an OpenGL 3.3 core (or OpenGL ES 3.0) context of Qt's on an offscreen surface,
// the GPU it runs on, and its loss. Every renderer of the process draws with one device.
#pragma once

#include "gl_result.h"

#include <cstdint>
#include <memory>
#include <string>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLExtraFunctions;
class QSurfaceFormat;
class QWindow;

namespace gui::gl {

class GlDevice {
public:
    // Needs a QGuiApplication whose platform gives OpenGL; fails with the step that failed
    // ("creating the OpenGL context: …").
    static GlResult<std::shared_ptr<GlDevice>> create();
    ~GlDevice();
    GlDevice(GlDevice const&) = delete;
    GlDevice& operator=(GlDevice const&) = delete;

    // The GPU in use, as the driver names it ("llvmpipe (LLVM 15.0.6, 256 bits)"), and the
    // version string of its GL.
    std::string const& renderer_string() const { return m_renderer; }
    std::string const& version_string() const { return m_version; }
    bool is_gles() const { return m_gles; }

    // Makes the context current on its surface; false when the context is gone or was reset.
    bool make_current();
    // The same on a live window made with `window_format`, whose default frame buffer is then
    // `window_framebuffer`; `swap_buffers` shows what was drawn into it.
    bool make_current(QWindow& window);
    unsigned window_framebuffer() const;
    void swap_buffers(QWindow& window);
    // What a window that the context draws into is made with: the context's own format.
    QSurfaceFormat window_format() const;
    QOpenGLExtraFunctions& functions();

    // True when the driver reported a reset or the context is gone; the renderers then make
    // everything they had again on the context `recreate` makes.
    bool is_lost();
    GlResult<void> recreate();
    // Counts the contexts made, so that a renderer knows its objects belong to an old one.
    std::uint64_t generation() const { return m_generation; }

    // Destroys the context as a driver reset would, with every object made in it. Tests force a
    // loss with it.
    void lose_context();

private:
    GlDevice();
    GlResult<void> make_context();

    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    std::string m_renderer;
    std::string m_version;
    bool m_gles { false };
    bool m_lost { false };
    std::uint64_t m_generation { 0 };
};

} // namespace gui::gl

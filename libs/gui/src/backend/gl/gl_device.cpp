// The GL device: context creation on an offscreen surface, the GPU's name and context loss.
#include "gl_device.h"

#include <gui/log.h>

#include <utility>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QSurfaceFormat>
#include <QWindow>

namespace gui::gl {

namespace {

constexpr std::string_view kLogTarget = "gui::gl::device";

// The one format asked for by the surface, the context and, before there is a context, windows. It
// is only a request, so make_context checks what the driver gave.
QSurfaceFormat wanted_format()
{
    QSurfaceFormat format;
    if (QOpenGLContext::openGLModuleType() == QOpenGLContext::LibGLES) {
        format.setRenderableType(QSurfaceFormat::OpenGLES);
        format.setVersion(3, 0);
    } else {
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
    }
    // Asks the driver to report a reset instead of going on with a broken context.
    format.setOption(QSurfaceFormat::ResetNotification);
    format.setAlphaBufferSize(8);
    return format;
}

std::string gl_string(QOpenGLExtraFunctions& gl, unsigned name)
{
    // glGetString gives null when it fails, as with no context current, and a std::string must not
    // be built from null.
    auto const* text = reinterpret_cast<char const*>(gl.glGetString(name));
    return text ? std::string(text) : std::string();
}

} // namespace

GlDevice::GlDevice() = default;

GlDevice::~GlDevice()
{
    // Released while the surface still exists; the members then go in reverse order of
    // declaration, the context before its surface.
    if (m_context && m_surface)
        m_context->doneCurrent();
}

GlResult<std::shared_ptr<GlDevice>> GlDevice::create()
{
    // The constructor is private, which std::make_shared cannot reach.
    std::shared_ptr<GlDevice> device(new GlDevice());
    if (auto made = device->make_context(); !made)
        return gl_fail(in_context("creating the GL device", made.error()));
    log(LogLevel::Info, kLogTarget, "Using GPU: " + device->m_renderer + " (" + device->m_version + ")");
    return device;
}

GlResult<void> GlDevice::make_context()
{
    if (!QGuiApplication::instance())
        return gl_fail("no QGuiApplication");
    auto const format = wanted_format();
    if (!m_surface) {
        m_surface = std::make_unique<QOffscreenSurface>();
        m_surface->setFormat(format);
        m_surface->create();
        if (!m_surface->isValid())
            return gl_fail("creating the offscreen surface failed");
    }
    // Held in a local until each check has passed, so that a failure leaves m_context, m_lost and
    // m_generation as they were.
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    if (!context->create())
        return gl_fail("creating the OpenGL context failed");
    auto const made = context->format();
    bool const gles = context->isOpenGLES();
    auto const version = std::pair(made.majorVersion(), made.minorVersion());
    // Pairs compare the major number first: desktop 3.2 is below (3, 3) and refused, while 4.1
    // passes although its minor number is smaller.
    if (version < (gles ? std::pair(3, 0) : std::pair(3, 3)))
        return gl_fail("the OpenGL context is version " + std::to_string(version.first) + "."
            + std::to_string(version.second) + ", below what the renderer needs");
    if (!context->makeCurrent(m_surface.get()))
        return gl_fail("making the OpenGL context current failed");
    m_context = std::move(context);
    m_gles = gles;
    m_lost = false;
    ++m_generation;
    auto& gl = functions();
    m_renderer = gl_string(gl, 0x1F01); // GL_RENDERER
    m_version = gl_string(gl, 0x1F02); // GL_VERSION
    return {};
}

bool GlDevice::make_current()
{
    if (!m_context || m_lost)
        return false;
    // A failure on the device's own surface counts as a loss at once, unlike one on a window.
    if (!m_context->makeCurrent(m_surface.get())) {
        m_lost = true;
        return false;
    }
    return true;
}

bool GlDevice::make_current(QWindow& window)
{
    if (!m_context || m_lost)
        return false;
    if (!m_context->makeCurrent(&window)) {
        // A window can refuse on its own account, as when it is not exposed; only a context that
        // is no longer valid counts as lost.
        m_lost = !m_context->isValid();
        return false;
    }
    return true;
}

unsigned GlDevice::window_framebuffer() const
{
    // Qt answers for the surface that is current, so make_current on the window comes first.
    return m_context ? m_context->defaultFramebufferObject() : 0;
}

void GlDevice::swap_buffers(QWindow& window)
{
    if (m_context && !m_lost)
        m_context->swapBuffers(&window);
}

QSurfaceFormat GlDevice::window_format() const
{
    return m_context ? m_context->format() : wanted_format();
}

QOpenGLExtraFunctions& GlDevice::functions()
{
    return *m_context->extraFunctions();
}

bool GlDevice::is_lost()
{
    // The loss sticks: once seen, it is reported until make_context succeeds.
    if (!m_context || m_lost || !m_context->isValid())
        m_lost = true;
    return m_lost;
}

GlResult<void> GlDevice::recreate()
{
    if (m_context)
        m_context->doneCurrent();
    // Dropped before the new one is tried: if make_context fails, the null context keeps is_lost
    // true.
    m_context.reset();
    if (auto made = make_context(); !made)
        return gl_fail(in_context("recreating the GL device", made.error()));
    log(LogLevel::Info, kLogTarget, "GL context recreated after a loss");
    return {};
}

void GlDevice::lose_context()
{
    if (m_context)
        m_context->doneCurrent();
    m_context.reset();
    // m_generation stays as it is; it moves on when make_context succeeds again.
    m_lost = true;
}

} // namespace gui::gl

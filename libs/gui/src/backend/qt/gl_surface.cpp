// The GPU renderer's window surface: frames drawn offscreen where they changed, copied whole into
// the window's default frame buffer and swapped; frames asked for through the frame pacer.
#include "backend/qt/gl_surface.h"

#include "backend/gl/gl_device.h"

#include <gui/log.h>

#include <QWindow>

#include <algorithm>
#include <cmath>

namespace gui::qt {

namespace {

constexpr std::string_view kLogTarget = "gui::gl::window";

} // namespace

GlSurface::GlSurface(std::unique_ptr<gl::GlRenderer> renderer, FramePacer& pacer)
    : m_renderer(std::move(renderer))
    , m_pacer(pacer)
{
}

GlSurface::~GlSurface()
{
    m_pacer.remove_window(id());
}

void GlSurface::attach(QWindow& window)
{
    m_window = &window;
    window.setSurfaceType(QSurface::OpenGLSurface);
    // The context of the renderer's device draws into it: the window takes the context's format.
    window.setFormat(m_renderer->device().window_format());
    m_pacer.add_window(id(),
        { [this] {
             ++m_updates_requested;
             m_window->requestUpdate();
         },
            // A window shown again is drawn whole by its expose.
            [](bool visible) { log(LogLevel::Debug, kLogTarget, visible ? "window shown" : "window hidden"); } },
        window.isExposed());
}

void GlSurface::request_frame()
{
    m_pacer.invalidate(id());
}

void GlSurface::exposure_changed()
{
    m_pacer.set_visible(id(), m_window->isExposed());
}

void GlSurface::add_damage(Damage const& damage)
{
    for (auto const& r : damage.rectangles) {
        if (!m_dirty) {
            m_dirty = r;
            continue;
        }
        auto const left = std::min(m_dirty->left(), r.left()), top = std::min(m_dirty->top(), r.top());
        auto const right = std::max(m_dirty->right(), r.right()), bottom = std::max(m_dirty->bottom(), r.bottom());
        m_dirty = Bounds { { left, top }, { right - left, bottom - top } };
    }
}

void GlSurface::damage_all()
{
    m_dirty_all = true;
}

bool GlSurface::present(Window* content)
{
    if (!content || !(m_dirty_all || m_dirty) || !m_window->isExposed())
        return false;
    std::optional<Bounds> const within = m_dirty_all ? std::nullopt : m_dirty;
    m_dirty_all = false;
    m_dirty.reset();
    double const ratio = m_window->devicePixelRatio();
    m_renderer->resize(static_cast<int>(std::lround(m_window->width() * ratio)),
        static_cast<int>(std::lround(m_window->height() * ratio)));
    if (auto drawn = m_renderer->draw(
            content->scene(), content->app().text_system(), content->scale_factor(), gl::Transparency::Opaque, within);
        !drawn) {
        log(LogLevel::Error, kLogTarget, "the frame is dropped: " + drawn.error());
        damage_all();
        return false;
    }
    auto& device = m_renderer->device();
    if (!device.make_current(*m_window)) {
        log(LogLevel::Error, kLogTarget, "the frame is dropped: the GL context cannot draw into the window");
        damage_all();
        return false;
    }
    auto const copied = m_renderer->copy_to(device.window_framebuffer());
    if (copied)
        device.swap_buffers(*m_window);
    // The context goes back to its own surface, so that nothing is left current on a window that
    // may go.
    device.make_current();
    if (!copied) {
        log(LogLevel::Error, kLogTarget, "the frame is dropped: " + copied.error());
        return false;
    }
    ++m_frames;
    return true;
}

std::optional<Image> GlSurface::read_back()
{
    auto pixels = m_renderer->read_pixels();
    if (!pixels) {
        log(LogLevel::Error, kLogTarget, "the window's pixels cannot be read: " + pixels.error());
        return std::nullopt;
    }
    return std::move(*pixels);
}

} // namespace gui::qt

// The native window of a gui::Window: keeps the window's size and scale in step with the
// native one, builds a frame on each update request and paints the frame's scene.
#include "backend/qt/qt_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QResizeEvent>

namespace gui::qt {

int presented_event_type()
{
    static int const type = QEvent::registerEventType();
    return type;
}

QtWindow::Link::~Link()
{
    if (native)
        native->window_gone();
}

QtWindow::QtWindow(gui::Window& window, WindowHost& host)
    : m_window(&window)
    , m_host(host)
{
    auto link = std::make_shared<Link>();
    link->native = this;
    m_link = link;
    // A window that starts wanting a frame gets an update request; the frame is built then.
    m_window->set_frame_requested_callback([this, link] { request_frame(); });
    QObject::connect(this, &QWindow::screenChanged, this, [this](QScreen*) { sync_geometry(); });
}

QtWindow::~QtWindow()
{
    // Going first: the window keeps no callback into this, and the host hears nothing.
    if (auto link = m_link.lock())
        link->native = nullptr;
    if (m_window)
        m_window->set_frame_requested_callback({});
}

void QtWindow::window_gone()
{
    m_window = nullptr;
    m_host.window_gone(*this);
}

void QtWindow::request_frame()
{
    // update() marks the window dirty and asks for an update request: a bare requestUpdate()
    // would not paint a window with nothing dirty.
    update();
}

void QtWindow::sync_geometry()
{
    if (!m_window)
        return;
    auto const logical = size();
    Size<Pixels> const size { static_cast<Pixels>(logical.width()), static_cast<Pixels>(logical.height()) };
    if (m_window->viewport_size() != size)
        m_window->resize(size);
    m_window->set_scale_factor(static_cast<float>(devicePixelRatio()));
}

void QtWindow::draw_frame_if_needed()
{
    if (!m_window || !m_window->needs_draw())
        return;
    // Every window that waits for a frame is drawn together: one frame of the App's caches.
    auto& app = m_window->app();
    app.draw_windows();
    app.flush();
}

bool QtWindow::event(QEvent* event)
{
    if (event->type() == presented_event_type()) {
        m_presented_posted = false;
        m_host.window_presented(*this);
        return true;
    }
    switch (event->type()) {
    case QEvent::UpdateRequest:
        // Build the frame first; the base class then paints what is dirty.
        sync_geometry();
        draw_frame_if_needed();
        break;
    case QEvent::Close: m_host.window_closed(*this); break;
    default: break;
    }
    return QRasterWindow::event(event);
}

void QtWindow::resizeEvent(QResizeEvent* event)
{
    sync_geometry();
    QRasterWindow::resizeEvent(event);
}

void QtWindow::paintEvent(QPaintEvent*)
{
    // An expose paints without an update request: build the frame here when one is due.
    sync_geometry();
    draw_frame_if_needed();

    // The window's background shows where the scene paints nothing.
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(0, 0), size()), Qt::white);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (m_window)
        paint_scene(painter, m_window->scene(), m_window->app().text_system(), m_caches, m_window->scale_factor());
    painter.end();

    // The backing store is flushed to the screen after this returns, so tell the host from a
    // posted event.
    if (!m_presented_posted) {
        m_presented_posted = true;
        QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(presented_event_type())));
    }
}

} // namespace gui::qt

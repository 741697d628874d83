// The painter's window surface: damage gathered into a region, painted into the backing store
// and flushed to the screen.
#include "backend/qt/painter_surface.h"

#include <QPainter>
#include <QWindow>

#include <cmath>
#include <vector>

namespace gui::qt {

void PainterSurface::attach(QWindow& window)
{
    m_window = &window;
    window.setSurfaceType(QSurface::RasterSurface);
    m_store = std::make_unique<QBackingStore>(&window);
}

void PainterSurface::request_frame()
{
    // Nothing is marked dirty yet: the frame built on the update request says what to paint, and
    // a frame that changed nothing paints nothing.
    m_window->requestUpdate();
}

void PainterSurface::add_damage(Damage const& damage)
{
    // Qt rounds logical rectangles to device pixels at fractional scales: a pixel more on each
    // side keeps every touched device pixel inside.
    for (auto const& r : damage.rectangles) {
        // Out to whole logical pixels on every side, so no touched part is left out.
        auto const left = static_cast<int>(std::floor(r.left()));
        auto const top = static_cast<int>(std::floor(r.top()));
        auto const right = static_cast<int>(std::ceil(r.right()));
        auto const bottom = static_cast<int>(std::ceil(r.bottom()));
        m_dirty += QRect(left, top, right - left, bottom - top).adjusted(-1, -1, 1, 1);
    }
}

void PainterSurface::damage_all()
{
    m_dirty += QRect(QPoint(0, 0), m_window->size());
}

bool PainterSurface::present(Window* content)
{
    if (!m_window->isExposed())
        return false;
    // A new size is a new store, painted whole.
    if (m_store->size() != m_window->size()) {
        m_store->resize(m_window->size());
        damage_all();
    }
    QRegion const region = m_dirty & QRect(QPoint(0, 0), m_window->size());
    m_dirty = {};
    if (region.isEmpty())
        return false;
    m_store->beginPaint(region);
    paint(region, content);
    m_store->endPaint();
    m_store->flush(region);
    return true;
}

void PainterSurface::paint(QRegion const& region, Window* content)
{
    // Only the region is painted; the backing store keeps the rest. The window's background
    // shows where the scene paints nothing.
    QRect const all(QPoint(0, 0), m_window->size());
    QPainter painter(m_store->paintDevice());
    if (!content || region.contains(all)) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(all, Qt::white);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (content) {
            // The window in the scene's logical pixels.
            auto const scene_pixels = static_cast<Pixels>(m_window->devicePixelRatio()) / content->scale_factor();
            Bounds const shown { {},
                { static_cast<Pixels>(m_window->width()) * scene_pixels,
                    static_cast<Pixels>(m_window->height()) * scene_pixels } };
            paint_scene(
                painter, content->scene(), content->app().text_system(), m_caches, content->scale_factor(), shown);
        }
        return;
    }
    // A pixel more on each side allows for the clip's rounding to device pixels at fractional
    // scales; pixels painted outside the region get the values they had.
    std::vector<Bounds> rectangles;
    for (QRect const& r : region) {
        auto const grown = r.adjusted(-1, -1, 1, 1);
        rectangles.push_back({ { static_cast<Pixels>(grown.x()), static_cast<Pixels>(grown.y()) },
            { static_cast<Pixels>(grown.width()), static_cast<Pixels>(grown.height()) } });
    }
    paint_scene_inside(painter, content->scene(), rectangles, Qt::white, content->app().text_system(), m_caches,
        content->scale_factor());
}

} // namespace gui::qt

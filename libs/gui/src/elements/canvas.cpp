// The canvas element: a styled box whose contents its callbacks paint.
#include <gui/elements/canvas.h>

#include <gui/window.h>

namespace gui {

Canvas::Canvas(PrepaintFn prepaint, PaintFn paint)
    : m_prepaint(std::move(prepaint))
    , m_paint(std::move(paint))
{
}

LayoutId Canvas::request_layout(Window& window, App&)
{
    return window.request_layout(resolve_style(window), {});
}

void Canvas::prepaint(Bounds bounds, Window& window, App& app)
{
    // The callbacks paint in the inherited text style.
    record(bounds, window);
    m_prepainted = m_prepaint ? m_prepaint(bounds, window, app) : std::any {};
}

void Canvas::paint(Bounds bounds, Window& window, App& app)
{
    if (m_paint)
        m_paint(bounds, m_prepainted, window, app);
}

} // namespace gui

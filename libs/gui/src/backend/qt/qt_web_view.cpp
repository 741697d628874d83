// Web views through Qt WebEngine: the backend's side of a page view.
#include "backend/qt/qt_web_view.h"

#include "backend/qt/qt_window.h"
#include "backend/qt/web_engine_loader.h"

#include <QColor>

#include <cmath>

namespace gui::qt {

namespace {

QColor qcolor_of(Hsla color)
{
    auto const rgb = color.to_rgba();
    return QColor::fromRgbF(rgb.r, rgb.g, rgb.b, rgb.a);
}

// Origin and size are rounded separately, halves away from zero: x 10.5 with width 20.4 gives 11
// and 20.
QRect rect_of(Bounds bounds)
{
    return QRect(static_cast<int>(std::lround(bounds.origin.x)), static_cast<int>(std::lround(bounds.origin.y)),
        static_cast<int>(std::lround(bounds.size.width)), static_cast<int>(std::lround(bounds.size.height)));
}

} // namespace

std::shared_ptr<QtWebView> QtWebView::make(WebViewOptions options, std::function<void()> flush)
{
    // Callers must expect null: there is no web view when the engine's module cannot be had.
    auto const* module = web_engine_module();
    if (!module)
        return nullptr;
    std::optional<QColor> background;
    if (options.background)
        background = qcolor_of(*options.background);
    return std::make_shared<QtWebView>(module->make_view(options, background, std::move(flush)));
}

// `view` must not be null, as the methods below use it unchecked.
QtWebView::QtWebView(std::unique_ptr<EngineView> view)
    : m_view(std::move(view))
{
}

void QtWebView::place(Window& window, Bounds bounds, std::vector<Bounds> const& holes)
{
    // The cast gives null for a window that has no native window or one of another kind; the view
    // and its stored mask then stay as they were.
    auto* native = dynamic_cast<QtWindow*>(window.native());
    if (!native)
        return;
    auto const rect = rect_of(bounds);
    m_view->place(*native, rect);
    // The mask is in the view's own coordinates, while the holes come in those of `bounds`. For a
    // view at (100, 50), a hole at (120, 60) is cut at (20, 10).
    QRegion mask(0, 0, rect.width(), rect.height());
    for (auto const& hole : holes)
        mask -= rect_of(hole).translated(-rect.x(), -rect.y());
    // The last mask is remembered so that placing the view again with the same size and holes does
    // not set it anew.
    if (mask != m_mask) {
        m_mask = mask;
        // A mask of the whole view is no mask.
        m_view->set_mask(holes.empty() ? std::nullopt : std::optional(mask));
    }
}

void QtWebView::set_visible(bool visible)
{
    m_view->set_visible(visible);
}

void QtWebView::set_zoom(double factor)
{
    m_view->set_zoom(factor);
}

void QtWebView::load(std::string const& url)
{
    m_view->load(url);
}

void QtWebView::evaluate_script(std::string const& script, std::function<void(std::optional<std::string>)> done)
{
    m_view->evaluate_script(script, std::move(done));
}

void QtWebView::focus_parent()
{
    m_view->focus_parent();
}

bool QtWebView::has_keyboard_focus() const
{
    return m_view->has_keyboard_focus();
}

void QtWebView::set_background(Hsla color)
{
    // The same conversion as for the background given to make(), alpha included.
    m_view->set_background(qcolor_of(color));
}

void QtWebView::capture_png(CaptureAnswer done)
{
    m_view->capture_png(std::move(done));
}

} // namespace gui::qt
